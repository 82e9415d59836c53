/*
 * Turns layer property values into the text of "key=value" lines and back, and handles the fields
 * that span several keys under one prefix. Writers append through Add with the list's own
 * separator, and readers convert a value string and raise EConvertError on bad numbers. For
 * shadow, text styling and font, Put writes the keys, Matches decides whether a key belongs to the
 * field, and Take then applies it, so Take relies on Matches having accepted the key first.
 */
#include "layers/OVLayerProperties.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace ov::props {

bool SameKey(std::string_view a, std::string_view b) {
    // Each character goes through unsigned char so that bytes above 127 do not reach tolower as
    // negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trimmed(std::string_view aText) {
    size_t first = 0, last = aText.size();
    // Characters below 33 are the space and the control characters, tabs and line breaks included.
    while (first < last && static_cast<unsigned char>(aText[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(aText[last - 1]) < 33)
        --last;
    return std::string(aText.substr(first, last - first));
}

void Add(TStringList& aProps, std::string_view aKey, const std::string& aValue) {
    std::string line(aKey);
    // The separator comes from the list, so a list with another separator still splits these lines
    // into key and value.
    line += aProps.GetNameValueSeparator();
    line += aValue;
    aProps.Add(line);
}

std::string BoolText(bool aValue) {
    return aValue ? "True" : "False";
}

std::string DoubleText(double aValue) {
    std::string text = FloatToStr(aValue);
    // FloatToStr may give a decimal comma, which is turned into a point; e.g. 1,5 is written 1.5.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string ColourText(TColor aValue) {
    return ColorToString(aValue);
}

std::string TextText(const std::string& aValue) {
    // A lone line feed or carriage return is a line break too: none may reach the list's lines.
    std::string text;
    for (size_t i = 0; i < aValue.size(); ++i) {
        if (aValue[i] == '\r' || aValue[i] == '\n') {
            text += "/**/";
            if (aValue[i] == '\r' && i + 1 < aValue.size() && aValue[i + 1] == '\n')
                ++i;
        } else {
            text += aValue[i];
        }
    }
    return text;
}

bool ReadBool(const std::string& aValue) {
    return aValue == "1" || SameKey(aValue, "TRUE") || SameKey(aValue, "T");
}

int32_t ReadInt(const std::string& aValue) {
    return StrToInt(aValue);
}

double ReadDouble(const std::string& aValue) {
    try {
        // The value is first read as written; only a conversion error leads to the retry, and
        // other exceptions pass through.
        return StrToFloat(aValue);
    } catch (const EConvertError&) {
    }
    // Written with the other decimal separator.
    std::string other = aValue;
    // Only the first comma or, failing that, the first point is swapped; e.g. "2,5" is retried as
    // "2.5".
    if (const size_t comma = other.find(','); comma != std::string::npos)
        other[comma] = '.';
    else if (const size_t point = other.find('.'); point != std::string::npos)
        other[point] = ',';
    try {
        return StrToFloat(other);
    } catch (const EConvertError&) {
        throw EConvertError("Not a float");
    }
}

TColor ReadColour(const std::string& aValue) {
    if (aValue == "-1")
        return RGB(Random(255), Random(255), Random(255));
    if (aValue == "-2")
        return RGB(105 + Random(150), 105 + Random(150), 105 + Random(150));
    return StringToColor(aValue);
}

std::string ReadText(const std::string& aValue) {
    std::string text;
    for (size_t i = 0; i < aValue.size(); ++i) {
        // compare stops at the string's end, so a marker cut short at the end is kept as plain
        // characters.
        if (aValue.compare(i, 4, "/**/") == 0) {
            text += "\r\n";
            i += 3;
        } else {
            text += aValue[i];
        }
    }
    return text;
}

std::vector<int32_t> ReadIntegers(const std::string& aValue) {
    std::vector<int32_t> values;
    size_t start = 0;
    // The <= test lets the part after the last comma be read too; e.g. "1, 2" gives {1, 2}, and a
    // trailing comma leaves an empty part for StrToInt.
    while (start <= aValue.size()) {
        size_t end = aValue.find(',', start);
        if (end == std::string::npos)
            end = aValue.size();
        values.push_back(StrToInt(Trimmed(std::string_view(aValue).substr(start, end - start))));
        start = end + 1;
    }
    return values;
}

namespace {

// The key's part after aPrefix, when it starts with it.
bool Suffix(std::string_view aKey, std::string_view aPrefix, std::string_view& aSuffix) {
    // The key must be longer than the prefix, so the bare prefix itself never matches.
    if (aKey.size() <= aPrefix.size() || !SameKey(aKey.substr(0, aPrefix.size()), aPrefix))
        return false;
    aSuffix = aKey.substr(aPrefix.size());
    return true;
}

bool OneOf(std::string_view aSuffix, std::initializer_list<const char*> aNames) {
    return std::any_of(aNames.begin(), aNames.end(), [&](const char* n) { return SameKey(aSuffix, n); });
}

std::string Key(const char* aPrefix, const char* aName) {
    return std::string(aPrefix) + aName;
}

bool IsGlow(const char* aPrefix) {
    return std::strcmp(aPrefix, kInnerGlowKey) == 0;
}

} // namespace

// ---- Shadow and glow ----------------------------------------------------------------------------

void Put(TStringList& l, const char* aPrefix, const TOVVSoftShadow& v) {
    Add(l, Key(aPrefix, "Enabled"), BoolText(v.Enabled));
    Add(l, Key(aPrefix, "Radius"), DoubleText(v.Radius));
    Add(l, Key(aPrefix, "OffsetX"), std::to_string(v.GetOffsetX()));
    Add(l, Key(aPrefix, "OffsetY"), std::to_string(v.GetOffsetY()));
    // The inner glow's keys carry no intensity; every other prefix writes one.
    if (!IsGlow(aPrefix))
        Add(l, Key(aPrefix, "Intensity"), std::to_string(v.Intensity));
    Add(l, Key(aPrefix, "Color"), ColourText(RGB(v.ShadowColor.r, v.ShadowColor.g, v.ShadowColor.b)));
}

bool Matches(std::string_view aKey, const char* aPrefix, const TOVVSoftShadow&) {
    std::string_view s;
    if (!Suffix(aKey, aPrefix, s))
        return false;
    return OneOf(s, {"Enabled", "Radius", "OffsetX", "OffsetY", "Color"}) ||
           (!IsGlow(aPrefix) && SameKey(s, "Intensity"));
}

void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, TOVVSoftShadow& v) {
    // The prefix length is cut off unchecked because Matches has already accepted aKey for this
    // prefix.
    const std::string_view s = aKey.substr(std::strlen(aPrefix));
    if (SameKey(s, "Enabled")) {
        v.Enabled = ReadBool(aValue);
    } else if (SameKey(s, "Radius")) {
        v.Radius = ReadDouble(aValue);
    } else if (SameKey(s, "OffsetX")) {
        v.SetOffsetX(ReadInt(aValue));
    } else if (SameKey(s, "OffsetY")) {
        v.SetOffsetY(ReadInt(aValue));
    } else if (SameKey(s, "Intensity")) {
        v.Intensity = ReadInt(aValue);
    } else {
        // Any other suffix is taken as the colour, and after Matches only "Color" reaches this
        // branch; ColorToRGB first turns a system colour into plain RGB.
        const TColor c = ColorToRGB(ReadColour(aValue));
        // The channels fill TRGB's members in their declaration order, with the blue value going
        // into the first one.
        v.ShadowColor = TRGB{GetBValue(c), GetGValue(c), GetRValue(c)};
    }
}

// ---- Text styling ------------------------------------------------------------------------------

void Put(TStringList& l, const char* aPrefix, const TOVCanvasTextStyling& v) {
    Add(l, Key(aPrefix, "BorderWidth"), std::to_string(v.GetBorderWidth()));
    Add(l, Key(aPrefix, "BorderColor"), ColourText(v.BorderColor));
    // Enumerations are written as ordinals, which Read checks against OVIsEnumValue on the way
    // back.
    Add(l, Key(aPrefix, "BorderLineJoin"), std::to_string(static_cast<int>(v.BorderLineJoin)));
    Add(l, Key(aPrefix, "FillTransparency1"), std::to_string(v.FillTransparency1));
    Add(l, Key(aPrefix, "FillTransparency2"), std::to_string(v.FillTransparency2));
    Add(l, Key(aPrefix, "FillColor2"), ColourText(v.FillColor2));
    Add(l, Key(aPrefix, "FillGradient"), std::to_string(static_cast<int>(v.FillGradient)));
}

bool Matches(std::string_view aKey, const char* aPrefix, const TOVCanvasTextStyling&) {
    std::string_view s;
    return Suffix(aKey, aPrefix, s) &&
           OneOf(s, {"BorderWidth", "BorderColor", "BorderLineJoin", "FillTransparency1", "FillTransparency2",
                     "FillColor2", "FillGradient"});
}

void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, TOVCanvasTextStyling& v) {
    const std::string_view s = aKey.substr(std::strlen(aPrefix));
    // The final else reads FillGradient, the only suffix left once Matches has accepted the key.
    if (SameKey(s, "BorderWidth"))
        v.SetBorderWidth(ReadInt(aValue));
    else if (SameKey(s, "BorderColor"))
        v.BorderColor = ReadColour(aValue);
    else if (SameKey(s, "BorderLineJoin"))
        Read(aValue, v.BorderLineJoin);
    else if (SameKey(s, "FillTransparency1"))
        v.FillTransparency1 = ReadInt(aValue);
    else if (SameKey(s, "FillTransparency2"))
        v.FillTransparency2 = ReadInt(aValue);
    else if (SameKey(s, "FillColor2"))
        v.FillColor2 = ReadColour(aValue);
    else
        Read(aValue, v.FillGradient);
}

// ---- Font --------------------------------------------------------------------------------------

void Put(TStringList& l, const char* aPrefix, const std::unique_ptr<TFont>& v) {
    // A layer without a font writes no font keys, and Matches refuses them too, so Take, called
    // after Matches, does not meet a null font.
    if (!v)
        return;
    Add(l, Key(aPrefix, "Name"), v->GetName());
    Add(l, Key(aPrefix, "Size"), std::to_string(v->GetSize()));
    Add(l, Key(aPrefix, "Color"), ColourText(v->GetColor()));
}

bool Matches(std::string_view aKey, const char* aPrefix, const std::unique_ptr<TFont>& v) {
    std::string_view s;
    return v && Suffix(aKey, aPrefix, s) && OneOf(s, {"Name", "Size", "Color"});
}

void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, std::unique_ptr<TFont>& v) {
    const std::string_view s = aKey.substr(std::strlen(aPrefix));
    if (SameKey(s, "Name"))
        v->SetName(aValue);
    else if (SameKey(s, "Size"))
        v->SetSize(ReadInt(aValue));
    else
        v->SetColor(ReadColour(aValue));
}

} // namespace ov::props
