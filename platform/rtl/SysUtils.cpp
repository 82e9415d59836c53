/*
 * Text conversions used across the runtime. Format fills %s, %d, %u and %x specifiers from a typed
 * argument list. Integers and floats convert to and from text, and colours convert to and from
 * their identifiers through one name table. UTF-8 and UTF-16 are converted and measured against
 * each other, and Now gives local time as a day count. Every parse failure raises EConvertError,
 * and StrToIntDef relies on this to fall back to its default.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <string_view>

namespace ov {

namespace {

// This is Format's only error path, and its message carries the whole format string.
[[noreturn]] void BadFormat(const std::string& aFormat) {
    throw EConvertError("Format '" + aFormat + "' invalid or incompatible with argument");
}

[[noreturn]] void NotAnInteger(const std::string& aText) {
    throw EConvertError("'" + aText + "' is not a valid integer value");
}

// Pads with spaces up to aWidth, on the right when aLeft is set and on the left otherwise. Text
// that is already as wide or wider comes back whole and is never cut, so a width of 0 leaves it as
// it is.
std::string Pad(std::string aText, int aWidth, bool aLeft) {
    if (static_cast<int>(aText.size()) >= aWidth)
        return aText;
    const std::string fill(aWidth - aText.size(), ' ');
    return aLeft ? aText + fill : fill + aText;
}

// Only spaces and tabs count as blanks, so any other leading whitespace makes StrToInt64 and
// StrToFloat fail.
std::string_view TrimLeadingBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

struct TNamedColor {
    TColor Color;
    const char* Name;
};

// Each colour appears here once, so ColorToString's first match is the only one. StringToColor
// matches these same names with letter case ignored.
constexpr std::array<TNamedColor, 52> kColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

} // namespace

// Walks the format once, copying plain characters and taking one argument per specifier, in order.
// A specifier is '%', an optional '-' for left alignment, an optional width and a type letter.
// "%%" writes one '%' and takes no argument. Arguments left over when the format ends are ignored.
// A missing argument, a wrong alternative or an unknown type raises EConvertError.
std::string Format(const std::string& aFormat, std::initializer_list<TFormatArg> aArgs) {
    std::string out;
    auto arg = aArgs.begin();
    for (size_t i = 0; i < aFormat.size(); ++i) {
        const char c = aFormat[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone '%' at the very end of the format is an error.
        if (++i >= aFormat.size())
            BadFormat(aFormat);
        if (aFormat[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (aFormat[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        constexpr int kMaxWidth = 65535; // wider is a broken format, not a request for gigabytes
        while (i < aFormat.size() && aFormat[i] >= '0' && aFormat[i] <= '9') {
            width = width * 10 + (aFormat[i++] - '0');
            if (width > kMaxWidth)
                BadFormat(aFormat);
        }
        // This also catches a format that ends right after the '-' or the width digits, such as
        // "%5".
        if (i >= aFormat.size() || arg == aArgs.end())
            BadFormat(aFormat);
        // OR-ing 0x20 folds upper-case letters to lower case, so %S, %D, %U and %X act like their
        // lower-case forms.
        const char type = static_cast<char>(aFormat[i] | 0x20);
        const TFormatArg& value = *arg++;
        if (type == 's') {
            if (!std::holds_alternative<std::string>(value))
                BadFormat(aFormat);
            out += Pad(std::get<std::string>(value), width, left);
        } else if (type == 'd' || type == 'u' || type == 'x') {
            if (!std::holds_alternative<int64_t>(value))
                BadFormat(aFormat);
            const int64_t n = std::get<int64_t>(value);
            std::string text;
            // %u and %x keep only the low 32 bits, so -1 prints as 4294967295 with %u and as
            // FFFFFFFF with %x.
            if (type == 'd')
                text = IntToStr(n);
            else if (type == 'u')
                text = std::to_string(static_cast<uint32_t>(n));
            else
                text = IntToHex(static_cast<uint32_t>(n), 0);
            // For example, "%-4d|" with 7 gives "7   |", and "%3x" with 255 gives " FF".
            out += Pad(text, width, left);
        } else {
            BadFormat(aFormat);
        }
    }
    return out;
}

// Twenty-four characters hold any int64 in decimal (the minimum, the longest, needs 20), so
// to_chars cannot run out of room and its error code goes unchecked.
std::string IntToStr(int64_t aValue) {
    std::array<char, 24> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), aValue);
    return std::string(buf.data(), end);
}

// Converts to base 16, lifts a–f to upper case and left-pads with zeros to aDigits; a longer
// result is never cut. IntToHex(26, 4) gives "001A", and IntToHex(0, 0) gives "0".
std::string IntToHex(uint64_t aValue, int aDigits) {
    std::array<char, 24> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), aValue, 16);
    std::string text(buf.data(), end);
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'f')
            ch = static_cast<char>(ch - 'a' + 'A');
    if (static_cast<int>(text.size()) < aDigits)
        text.insert(0, aDigits - text.size(), '0');
    return text;
}

// Accepts leading blanks and one optional sign, then decimal digits or hexadecimal after '$' or
// "0x"/"0X". Any trailing character, blanks included, fails. The sign comes before the prefix, so
// "-$10" gives -16.
int64_t StrToInt64(const std::string& aText) {
    std::string_view s = TrimLeadingBlanks(aText);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // A bare sign or prefix, such as "-" or "$", leaves nothing to parse.
    if (s.empty())
        NotAnInteger(aText);
    uint64_t magnitude = 0;
    // Parsing into unsigned 64 bits rejects a second sign, and digits beyond 64 bits set an error
    // code; both raise EConvertError.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc{} || end != s.data() + s.size())
        NotAnInteger(aText);
    // Hexadecimal text may spell the full 64-bit pattern; decimal must fit the signed range.
    if (base == 10 && magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + negative)
        NotAnInteger(aText);
    const int64_t value = static_cast<int64_t>(magnitude);
    // 0 - magnitude is computed in unsigned arithmetic, so "-9223372036854775808" wraps to the
    // int64 minimum without signed overflow, and "-$1" gives -1.
    return negative ? static_cast<int64_t>(0 - magnitude) : value;
}

// Accepts values from -2^31 up to 2^32-1 and keeps the low 32 bits. Values above 2^31-1 therefore
// come back negative, whether written in decimal or hexadecimal: "2147483648" gives -2147483648.
int32_t StrToInt(const std::string& aText) {
    const int64_t value = StrToInt64(aText);
    // "$FFFFFFFF" is -1 as a 32-bit value, as colours and flags are written.
    if (value > std::numeric_limits<uint32_t>::max() || value < std::numeric_limits<int32_t>::min())
        NotAnInteger(aText);
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Every failure path of StrToInt64 and StrToInt raises EConvertError, so any text that is not a
// valid integer gives aDefault. Only that exception type is caught.
int32_t StrToIntDef(const std::string& aText, int32_t aDefault) {
    try {
        return StrToInt(aText);
    } catch (const EConvertError&) {
        return aDefault;
    }
}

// Gives "NAN", "INF" or "-INF" for non-finite values and "0" for either zero. Other values get up
// to 15 significant digits with trailing zeros dropped. The layout is fixed when the decimal
// exponent is below 15 and the magnitude is at least 1e-5; otherwise it is mantissa, 'E' and
// exponent.
std::string FloatToStr(double aValue) {
    if (std::isnan(aValue))
        return "NAN";
    if (std::isinf(aValue))
        return aValue < 0 ? "-INF" : "INF";
    if (aValue == 0)
        return "0";
    // 15 significant digits as d.dddddddddddddde±x, then decide between fixed and scientific layout.
    std::array<char, 40> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), aValue, std::chars_format::scientific, 14);
    std::string_view sci(buf.data(), end - buf.data());
    const bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(0, ePos))
        if (ch != '.')
            digits += ch;
    // Trailing zeros of the mantissa are dropped: 1234.5 leaves the digits "12345" with exponent
    // 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    if (expText.front() == '+')
        expText.remove_prefix(1);
    // to_chars writes the exponent with a sign and at least two digits, as in "+03" or "-05".
    // from_chars takes a leading '-' but not '+', which is why the '+' is stripped above.
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent < 15 && std::fabs(aValue) >= 1e-5) {
        // For a negative exponent, 0.001 has the digits "1" and exponent -3, giving "0." plus two
        // zeros plus "1", that is "0.001".
        if (exponent < 0) {
            out += "0.";
            out.append(-exponent - 1, '0');
            out += digits;
        } else {
            // An exponent e means e + 1 integer digits. 1234.5 splits "12345" after 4 digits into
            // "1234.5", and 1e14 pads "1" with 14 zeros.
            const size_t intDigits = exponent + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        }
        return out;
    }
    // In scientific form, 1e15 gives "1E15" and 0.0000015 gives "1.5E-6".
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'E';
    out += IntToStr(exponent);
    return out;
}

// Trims spaces and tabs at both ends and drops one leading '+', which from_chars does not accept.
// The rest must parse completely, or EConvertError is raised; "  +1.5e3 " gives 1500.
double StrToFloat(const std::string& aText) {
    std::string_view s = TrimLeadingBlanks(aText);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size())
        throw EConvertError("'" + aText + "' is not a valid floating point value");
    return value;
}

// A known colour gives its identifier. Any other value gives '$' and eight hexadecimal digits, so
// 0x123456 becomes "$00123456", which StringToColor reads back.
std::string ColorToString(TColor aColor) {
    for (const TNamedColor& entry : kColorNames)
        if (entry.Color == aColor)
            return entry.Name;
    std::string text = "$";
    text += IntToHex(aColor, 8);
    return text;
}

// Names match with ASCII letter case ignored, so "CLRED" gives clRed. Anything else goes to
// StrToInt, so "$0000FF" is also red, and non-numeric text raises EConvertError.
TColor StringToColor(const std::string& aText) {
    for (const TNamedColor& entry : kColorNames) {
        const std::string_view name = entry.Name;
        if (name.size() == aText.size() &&
            std::equal(name.begin(), name.end(), aText.begin(),
                       [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
            return entry.Color;
    }
    return static_cast<TColor>(StrToInt(aText));
}

namespace {

// Bytes of the UTF-8 sequence starting with aLead and the UTF-16 units of its character; bytes that
// start no sequence count as one unit each.
void SequenceOf(unsigned char aLead, size_t& aBytes, int32_t& aUnits) {
    aBytes = aLead < 0xC0 ? 1 : aLead < 0xE0 ? 2 : aLead < 0xF0 ? 3 : 4;
    aUnits = aBytes == 4 ? 2 : 1;
}

} // namespace

// Counts UTF-16 units from lead bytes alone, without checking continuation bytes: "é" (2 bytes)
// counts 1, and a 4-byte character counts 2. A sequence cut short at the end still counts its
// units.
int32_t Utf16Length(const std::string& aText) {
    int32_t units = 0;
    for (size_t i = 0; i < aText.size();) {
        size_t bytes = 0;
        int32_t count = 0;
        SequenceOf(static_cast<unsigned char>(aText[i]), bytes, count);
        units += count;
        i += bytes;
    }
    return units;
}

// Decodes each valid sequence. A byte that starts no valid sequence becomes one U+FFFD, and
// decoding resumes at the next byte. Such bytes include a stray continuation byte, a C0 or C1
// lead, an overlong form, a surrogate, a value above U+10FFFF, or a lead with too few bytes left.
std::u16string UTF8ToUTF16(const std::string& aText) {
    std::u16string out;
    out.reserve(aText.size());
    const auto* p = reinterpret_cast<const unsigned char*>(aText.data());
    const size_t n = aText.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            const size_t need = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            if (need > 0 && i + need <= n) {
                // For example, C3 A9 keeps 0x03 from the lead, shifts it to 0xC0 and adds 0x29,
                // giving U+00E9.
                uint32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (size_t k = 1; k < need && ok; ++k) {
                    ok = (p[i + k] & 0xC0) == 0x80;
                    v = (v << 6) | (p[i + k] & 0x3F);
                }
                const uint32_t least = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (ok && v >= least && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        // Code points above U+FFFF split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Surrogates and values above U+10FFFF are written as U+FFFD, the bytes EF BF BD. Other code
// points take 1 to 4 bytes by range; U+00E9 gives C3 A9.
void AppendUtf8(std::string& aOut, char32_t aCodePoint) {
    if (aCodePoint > 0x10FFFF || (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF))
        aCodePoint = 0xFFFD;
    if (aCodePoint < 0x80) {
        aOut += static_cast<char>(aCodePoint);
    } else if (aCodePoint < 0x800) {
        aOut += static_cast<char>(0xC0 | (aCodePoint >> 6));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    } else if (aCodePoint < 0x10000) {
        aOut += static_cast<char>(0xE0 | (aCodePoint >> 12));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    } else {
        aOut += static_cast<char>(0xF0 | (aCodePoint >> 18));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 12) & 0x3F));
        aOut += static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
        aOut += static_cast<char>(0x80 | (aCodePoint & 0x3F));
    }
}

// Joins a high surrogate and the low one after it into one code point. A surrogate without its
// partner reaches AppendUtf8 alone and becomes U+FFFD. D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = U+1F600.
std::string UTF16ToUTF8(const std::u16string& aText) {
    std::string out;
    out.reserve(aText.size());
    for (size_t i = 0; i < aText.size(); ++i) {
        uint32_t cp = aText[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 &&
            aText[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Returns the longest byte prefix whose UTF-16 length, counted as Utf16Length counts it, is at
// most aUnits, without splitting a sequence. "a" followed by a 4-byte character gives "a" for
// aUnits 2, because 1 + 2 exceeds 2. An aUnits of 0 or less gives an empty string.
std::string Utf16Left(const std::string& aText, int32_t aUnits) {
    int32_t units = 0;
    size_t i = 0;
    while (i < aText.size()) {
        size_t bytes = 0;
        int32_t count = 0;
        SequenceOf(static_cast<unsigned char>(aText[i]), bytes, count);
        if (units + count > aUnits)
            break;
        units += count;
        // The min keeps the index inside the text when the last sequence is cut short.
        i = std::min(aText.size(), i + bytes);
    }
    return aText.substr(0, i);
}

// Returns local time as days and fractions of a day since the system's day zero, to whole seconds.
// Each thread keeps its own cache.
double Now() {
    // Whole seconds: the local time is worked out once a second (it costs a time zone lookup), not for
    // every one of the many changes a second may stamp.
    thread_local std::time_t cachedSeconds = -1;
    thread_local double cachedNow = 0;
    const std::time_t seconds = std::time(nullptr);
    if (seconds != cachedSeconds) {
        std::tm local{};
        // tm_gmtoff is the local offset from UTC in seconds, daylight saving included. Adding it
        // turns the UTC second count into local wall-clock seconds before dividing into days; at
        // offset 0, 86400 seconds gives 25570.0.
        localtime_r(&seconds, &local);
        // Days from 1899-12-30 to 1970-01-01 are 25569.
        cachedNow = 25569.0 + static_cast<double>(seconds + local.tm_gmtoff) / 86400.0;
        cachedSeconds = seconds;
    }
    return cachedNow;
}

} // namespace ov
