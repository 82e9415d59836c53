/*
 * Reads and writes one set of character formats in the owning TOVRichEdit's engine, translating
 * between font terms (points, pixels, style sets, pitch, colours) and the engine's character
 * format. The attribute type picks the set: the default text, the selection, or the selection and
 * word. Nothing is cached: each getter reads the whole format from the engine. Each setter reads
 * the current format, changes some fields and writes it back naming only those fields.
 */
#include "text/TOVTextAttributes.h"

#include "platform/richedit/TRichEditEngine.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "text/TOVRichEdit.h"

namespace ov {

namespace {

using enum TFontStyle;

// Pixel heights convert at this resolution whatever device the text is painted on: 12 points give
// MulDiv(12, 96, 72) = 16 pixels, and 16 pixels give 12 points.
constexpr int32_t kScreenPixelsPerInch = 96;
// A face name field holds 31 characters and its terminating zero.
constexpr int32_t kFaceNameLength = 31;

// Any type other than selected or word, atDefaultText included, falls to the default scope.
TRichScope ScopeOf(TOVAttributeType aType) {
    switch (aType) {
    case TOVAttributeType::atSelected:
        return TRichScope::Selection;
    case TOVAttributeType::atWord:
        return TRichScope::SelectionAndWord;
    default:
        return TRichScope::Default;
    }
}

TRichPitch ToRichPitch(TFontPitch aPitch) {
    switch (aPitch) {
    case TFontPitch::fpFixed:
        return TRichPitch::fpFixed;
    case TFontPitch::fpVariable:
        return TRichPitch::fpVariable;
    default:
        return TRichPitch::fpDefault;
    }
}

TFontPitch FromRichPitch(TRichPitch aPitch) {
    switch (aPitch) {
    case TRichPitch::fpFixed:
        return TFontPitch::fpFixed;
    case TRichPitch::fpVariable:
        return TFontPitch::fpVariable;
    default:
        return TFontPitch::fpDefault;
    }
}

} // namespace

TRichCharFormat TOVTextAttributes::Read() const {
    return fRichEdit->GetEngine().GetCharFormat(ScopeOf(fType));
}

void TOVTextAttributes::Write(const TRichCharFormat& aFormat, TRichCharFields aFields) {
    fRichEdit->GetEngine().SetCharFormat(ScopeOf(fType), aFormat, aFields);
}

std::string TOVTextAttributes::GetName() const {
    return Read().Name;
}

void TOVTextAttributes::SetName(const std::string& aName) {
    TRichCharFormat f = Read();
    // Longer face names are cut to kFaceNameLength UTF-16 units before they reach the fixed-size
    // field.
    f.Name = Utf16Left(aName, kFaceNameLength);
    Write(f, {TRichCharField::Name});
}

// The engine keeps sizes in twips, 20 per point, and the division truncates: 230 twips read as 11
// points.
int32_t TOVTextAttributes::GetSize() const {
    return Read().SizeTwips / 20;
}

void TOVTextAttributes::SetSize(int32_t aPoints) {
    TRichCharFormat f = Read();
    f.SizeTwips = aPoints * 20;
    Write(f, {TRichCharField::Size});
}

int32_t TOVTextAttributes::GetHeight() const {
    return MulDiv(GetSize(), kScreenPixelsPerInch, 72);
}

// The pixel value goes through whole points, so a height set and read back can differ from the
// value given.
void TOVTextAttributes::SetHeight(int32_t aPixels) {
    SetSize(MulDiv(aPixels, 72, kScreenPixelsPerInch));
}

// A format with AutoColor reads as clWindowText. Setting clWindowText or clDefault turns AutoColor
// on and stores 0, so a colour set to clDefault reads back as clWindowText.
TColor TOVTextAttributes::GetColor() const {
    const TRichCharFormat f = Read();
    return f.AutoColor ? clWindowText : f.Color;
}

void TOVTextAttributes::SetColor(TColor aColor) {
    TRichCharFormat f = Read();
    f.AutoColor = aColor == clWindowText || aColor == clDefault;
    f.Color = f.AutoColor ? 0 : ColorToRGB(aColor);
    Write(f, {TRichCharField::Color});
}

// The same pairing for the back colour, with clNone for the automatic colour: clDefault also reads
// back as clNone.
TColor TOVTextAttributes::GetBackColor() const {
    const TRichCharFormat f = Read();
    return f.AutoBackColor ? clNone : f.BackColor;
}

void TOVTextAttributes::SetBackColor(TColor aColor) {
    TRichCharFormat f = Read();
    f.AutoBackColor = aColor == clNone || aColor == clDefault;
    f.BackColor = f.AutoBackColor ? 0 : ColorToRGB(aColor);
    Write(f, {TRichCharField::BackColor});
}

uint8_t TOVTextAttributes::GetCharset() const {
    return static_cast<uint8_t>(Read().Charset);
}

void TOVTextAttributes::SetCharset(uint8_t aCharset) {
    TRichCharFormat f = Read();
    f.Charset = aCharset;
    Write(f, {TRichCharField::Charset});
}

TFontPitch TOVTextAttributes::GetPitch() const {
    return FromRichPitch(Read().Pitch);
}

void TOVTextAttributes::SetPitch(TFontPitch aPitch) {
    TRichCharFormat f = Read();
    f.Pitch = ToRichPitch(aPitch);
    Write(f, {TRichCharField::Pitch});
}

// Every underline type other than none reports as fsUnderline.
TFontStyles TOVTextAttributes::GetStyle() const {
    const TRichCharFormat f = Read();
    TFontStyles style;
    if (f.Bold)
        style.Include(fsBold);
    if (f.Italic)
        style.Include(fsItalic);
    if (f.Underline != TRichUnderline::utNone)
        style.Include(fsUnderline);
    if (f.StrikeOut)
        style.Include(fsStrikeOut);
    return style;
}

// When underline stays on, an existing type such as a dotted one is kept. A solid underline is set
// only when there was none.
void TOVTextAttributes::SetStyle(TFontStyles aStyle) {
    TRichCharFormat f = Read();
    f.Bold = aStyle.Contains(fsBold);
    f.Italic = aStyle.Contains(fsItalic);
    if (!aStyle.Contains(fsUnderline))
        f.Underline = TRichUnderline::utNone;
    else if (f.Underline == TRichUnderline::utNone)
        f.Underline = TRichUnderline::utSolid;
    f.StrikeOut = aStyle.Contains(fsStrikeOut);
    Write(f, {TRichCharField::Bold, TRichCharField::Italic, TRichCharField::Underline,
              TRichCharField::StrikeOut});
}

// Unlike SetStyle, switching underline on here always makes it solid, replacing any other type.
// Only the one changed field is written.
void TOVTextAttributes::SetStyleBit(TFontStyle aStyle, bool aValue) {
    TRichCharFormat f = Read();
    switch (aStyle) {
    case fsBold:
        f.Bold = aValue;
        Write(f, {TRichCharField::Bold});
        break;
    case fsItalic:
        f.Italic = aValue;
        Write(f, {TRichCharField::Italic});
        break;
    case fsUnderline:
        f.Underline = aValue ? TRichUnderline::utSolid : TRichUnderline::utNone;
        Write(f, {TRichCharField::Underline});
        break;
    case fsStrikeOut:
        f.StrikeOut = aValue;
        Write(f, {TRichCharField::StrikeOut});
        break;
    }
}

bool TOVTextAttributes::GetHidden() const {
    return Read().Hidden;
}

void TOVTextAttributes::SetHidden(bool aValue) {
    TRichCharFormat f = Read();
    f.Hidden = aValue;
    Write(f, {TRichCharField::Hidden});
}

// Only the sign of Script counts: any positive value is superscript and any negative value is
// subscript.
TOVSubscriptStyle TOVTextAttributes::GetSubscriptStyle() const {
    const int8_t script = Read().Script;
    return script > 0   ? TOVSubscriptStyle::sbSuperscript
           : script < 0 ? TOVSubscriptStyle::sbSubscript
                        : TOVSubscriptStyle::sbNone;
}

void TOVTextAttributes::SetSubscriptStyle(TOVSubscriptStyle aStyle) {
    TRichCharFormat f = Read();
    f.Script = aStyle == TOVSubscriptStyle::sbSuperscript ? 1
               : aStyle == TOVSubscriptStyle::sbSubscript ? -1
                                                          : 0;
    Write(f, {TRichCharField::Script});
}

TOVUnderlineType TOVTextAttributes::GetUnderlineType() const {
    return Read().Underline;
}

void TOVTextAttributes::SetUnderlineType(TOVUnderlineType aType) {
    TRichCharFormat f = Read();
    f.Underline = aType;
    Write(f, {TRichCharField::Underline});
}

// Size, styles, name, charset, pitch and colour come from the font. The back colour, hidden and
// script fields are not written and keep their values. A font's underline becomes solid.
void TOVTextAttributes::Assign(const TFont& aFont) {
    TRichCharFormat f = Read();
    f.SizeTwips = aFont.GetSize() * 20;
    f.Bold = aFont.GetStyle().Contains(fsBold);
    f.Italic = aFont.GetStyle().Contains(fsItalic);
    f.Underline = aFont.GetStyle().Contains(fsUnderline) ? TRichUnderline::utSolid : TRichUnderline::utNone;
    f.StrikeOut = aFont.GetStyle().Contains(fsStrikeOut);
    f.Name = Utf16Left(aFont.GetName(), kFaceNameLength);
    f.Charset = aFont.GetCharset();
    f.Pitch = ToRichPitch(aFont.GetPitch());
    const TColor color = aFont.GetColor();
    f.AutoColor = color == clWindowText || color == clDefault;
    f.Color = f.AutoColor ? 0 : ColorToRGB(color);
    using enum TRichCharField;
    Write(f, {Size, Bold, Italic, Underline, StrikeOut, Name, Charset, Pitch, Color});
}

// Copies every field of the source's format into this scope, for example the selection's format
// into the default text.
void TOVTextAttributes::Assign(const TOVTextAttributes& aSource) {
    Write(aSource.Read(), kAllRichCharFields);
}

// Back colour, hidden, script and underline type have no place in the font and are not copied. Any
// underline type reaches the font as fsUnderline.
void TOVTextAttributes::AssignTo(TFont& aFont) const {
    aFont.SetColor(GetColor());
    aFont.SetName(GetName());
    aFont.SetCharset(GetCharset());
    aFont.SetStyle(GetStyle());
    aFont.SetSize(GetSize());
    aFont.SetPitch(GetPitch());
}

} // namespace ov
