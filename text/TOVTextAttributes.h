#pragma once

#include "platform/graphics/TFont.h"
#include "platform/richedit/TRichEditEngine.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"

#include <cstdint>
#include <string>

namespace ov {

class TOVRichEdit;

enum class TOVAttributeType : uint8_t { atDefaultText, atSelected, atWord };
enum class TOVSubscriptStyle : uint8_t { sbNone, sbSubscript, sbSuperscript };
// The rich text engine's underline styles, in the same order.
using TOVUnderlineType = TRichUnderline;

// The character format of a rich edit control's default text, selection, or selection and word.
// Every property reads or writes the control's format at once.
class TOVTextAttributes : public TObject {
public:
    TOVTextAttributes(TOVRichEdit* aRichEdit, TOVAttributeType aType) : fRichEdit(aRichEdit), fType(aType) {}

    TOVAttributeType GetType() const { return fType; }

    std::string GetName() const;
    void SetName(const std::string& aName); // cut to the 31 characters a face name holds
    // Whole points (truncated).
    int32_t GetSize() const;
    void SetSize(int32_t aPoints);
    // Pixels at the screen's 96 pixels per inch.
    int32_t GetHeight() const;
    void SetHeight(int32_t aPixels);
    // clWindowText for the automatic colour.
    TColor GetColor() const;
    void SetColor(TColor aColor);
    // clNone without a background.
    TColor GetBackColor() const;
    void SetBackColor(TColor aColor);
    uint8_t GetCharset() const;
    void SetCharset(uint8_t aCharset);
    TFontPitch GetPitch() const;
    void SetPitch(TFontPitch aPitch);
    TFontStyles GetStyle() const;
    void SetStyle(TFontStyles aStyle);
    bool GetBold() const { return GetStyle().Contains(TFontStyle::fsBold); }
    void SetBold(bool aValue) { SetStyleBit(TFontStyle::fsBold, aValue); }
    bool GetItalic() const { return GetStyle().Contains(TFontStyle::fsItalic); }
    void SetItalic(bool aValue) { SetStyleBit(TFontStyle::fsItalic, aValue); }
    bool GetUnderline() const { return GetStyle().Contains(TFontStyle::fsUnderline); }
    void SetUnderline(bool aValue) { SetStyleBit(TFontStyle::fsUnderline, aValue); }
    bool GetStrikeOut() const { return GetStyle().Contains(TFontStyle::fsStrikeOut); }
    void SetStrikeOut(bool aValue) { SetStyleBit(TFontStyle::fsStrikeOut, aValue); }
    bool GetHidden() const;
    void SetHidden(bool aValue);
    TOVSubscriptStyle GetSubscriptStyle() const;
    void SetSubscriptStyle(TOVSubscriptStyle aStyle);
    TOVUnderlineType GetUnderlineType() const;
    void SetUnderlineType(TOVUnderlineType aType);

    // One format write with size, style, face, charset, pitch and colour of the font (its window-text
    // and default colours become the automatic colour).
    void Assign(const TFont& aFont);
    void Assign(const TOVTextAttributes& aSource);
    void AssignTo(TFont& aFont) const;

private:
    TRichCharFormat Read() const;
    void Write(const TRichCharFormat& aFormat, TRichCharFields aFields);
    void SetStyleBit(TFontStyle aStyle, bool aValue);

    TOVRichEdit* fRichEdit;
    TOVAttributeType fType;
};

} // namespace ov
