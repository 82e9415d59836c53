/*
 * Each setter changes its field and fires OnChange only when the new value differs. Assign copies
 * every field except the OnChange handler and fires once. Size and Height convert at 96 pixels per
 * inch.
 */
#include "platform/graphics/TFont.h"

#include "platform/rtl/Math.h"

namespace ov {

namespace {
constexpr int kPixelsPerInch = 96;
}

void TFont::Assign(const TFont& aSource) {
    fName = aSource.fName;
    fHeight = aSource.fHeight;
    fStyle = aSource.fStyle;
    fColor = aSource.fColor;
    fCharset = aSource.fCharset;
    fPitch = aSource.fPitch;
    Changed();
}

#define OV_FONT_SETTER(Name, Type)                                                                           \
    void TFont::Set##Name(Type aValue) {                                                                     \
        if (f##Name == aValue)                                                                               \
            return;                                                                                          \
        f##Name = aValue;                                                                                    \
        Changed();                                                                                           \
    }
OV_FONT_SETTER(Name, const std::string&)
OV_FONT_SETTER(Height, int32_t)
OV_FONT_SETTER(Style, TFontStyles)
OV_FONT_SETTER(Color, TColor)
OV_FONT_SETTER(Charset, uint8_t)
OV_FONT_SETTER(Pitch, TFontPitch)
#undef OV_FONT_SETTER

int32_t TFont::GetSize() const {
    // A height of -16 gives MulDiv(-16, 72, 96) = -12, so the size is 12; a positive cell height
    // gives a negative size.
    return -MulDiv(fHeight, 72, kPixelsPerInch);
}

void TFont::SetSize(int32_t aSize) {
    // A size of 9 gives a height of -12, a character height of 12 pixels.
    SetHeight(-MulDiv(aSize, kPixelsPerInch, 72));
}

} // namespace ov
