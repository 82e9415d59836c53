// TOVBitmap's pixels one at a time in any format, its format changes and its palette.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/conversion/OVColorConversion.h"
#include "graphics/storage/TOVPlatformStorage.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

// An empty bitmap records the format (and allocates when it has a size); a bitmap with pixels is
// converted through CopyAndConvertFormat, keeping its alpha channel.
void TOVBitmap::SetPixelFormat(TOVPixelFormat aValue) {
    // An unsupported format raises before anything is changed.
    if (!IsPixelFormat(aValue))
        RaiseOV(TOVMessage::ovmUnsupportedPixelFormat);
    TChangeBatch batch(*this);
    if (aValue == fImage.fPixelFormat)
        return;
    // Only ov32RGB can keep alpha inside its pixels, so alpha is moved out to a separate channel
    // before any other format is set.
    if (aValue != ov32RGB)
        SetAlphaLocation(iaAlphaChannel);
    // An empty bitmap only records the new format, allocating when it already has a size.
    if (IsEmpty()) {
        SetFormatFields(aValue);
        fImage.fFullReallocate = true;
        if (fImage.fWidth > 0 && fImage.fHeight > 0)
            Allocate(fImage.fWidth, fImage.fHeight, aValue);
        return;
    }
    const TOVPixelFormat from = fImage.fPixelFormat;
    TOVBitmap old;
    // old now owns the pixels, and this bitmap is reallocated in the new format below.
    MoveImageAside(old);
    const TImage& was = old.fImage;
    // The display window of a gray image is applied by the conversion, so it is not applied again.
    const bool windowed = (from == ov8g || from == ov16g) && GetWhiteValue() != GetBlackValue();
    // The window is copied onto old so the conversion applies it. The result is then reset to
    // black = white = 0, so it is not windowed a second time.
    if (windowed) {
        old.SetBlackValue(GetBlackValue());
        old.SetWhiteValue(GetWhiteValue());
    }
    // If allocation fails, no conversion runs, but the alpha channel is still moved back.
    if (Allocate(was.fWidth, was.fHeight, aValue)) {
        CopyAndConvertFormat(&old);
        if (windowed) {
            SetBlackValue(0);
            SetWhiteValue(0);
        }
    }
    // The alpha channel taken aside with the old image is handed back to this bitmap.
    fImage.fAlphaChannel = std::move(old.fImage.fAlphaChannel);
    Changed();
}

uint8_t* TOVBitmap::GetSegment(int32_t aRow, int32_t aCol, int32_t) {
    // The column offset is aCol times whole bytes per pixel; the third argument is not used.
    return GetScanLine(aRow) + static_cast<int64_t>(aCol) * (fImage.fBitCount / 8);
}

void TOVBitmap::SetPixels_ov1g(int32_t x, int32_t y, bool aWhite) {
    uint8_t& byte = GetScanLine(y)[x >> 3];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    // Example: x = 10 changes byte 1 with mask 0x80 >> 2 = 0x20.
    byte = aWhite ? (byte | mask) : (byte & ~mask);
}

TRGB TOVBitmap::GetPixels(int32_t x, int32_t y) {
    switch (fImage.fPixelFormat) {
    case ovNull:
        return TRGB{0, 0, 0};
    case ov1g: {
        const uint8_t v = GetPixels_ov1g(x, y) ? 255 : 0;
        return TRGB{v, v, v};
    }
    case ov8p:
        return GetPalette(PixelAt<uint8_t>(x, y));
    case ov8g: {
        const uint8_t v = PixelAt<uint8_t>(x, y);
        return TRGB{v, v, v};
    }
    case ov16g: {
        const uint8_t v = static_cast<uint8_t>(PixelAt<uint16_t>(x, y) >> 8);
        return TRGB{v, v, v};
    }
    case ov24RGB:
        return PixelAt<TRGB>(x, y);
    case ov32f: {
        const uint8_t v =
            static_cast<uint8_t>(std::clamp<int64_t>(Trunc(PixelAt<float>(x, y) * 255.0), 0, 255));
        return TRGB{v, v, v};
    }
    case ovCMYK:
        return CMYK2RGB(PixelAt<TCMYK>(x, y));
    case ov48RGB: {
        const TRGB48 p = PixelAt<TRGB48>(x, y);
        return CreateRGB(static_cast<uint8_t>(p.r >> 8), static_cast<uint8_t>(p.g >> 8),
                         static_cast<uint8_t>(p.b >> 8));
    }
    case ovCIELab:
        return CIELab2RGB(PixelAt<TCIELab>(x, y));
    case ov32RGB: {
        const TRGBA p = PixelAt<TRGBA>(x, y);
        return TRGB{p.b, p.g, p.r};
    }
    }
    return TRGB{0, 0, 0};
}

void TOVBitmap::SetPixels(int32_t x, int32_t y, TRGB aValue) {
    switch (fImage.fPixelFormat) {
    case ovNull:
        return;
    case ov1g:
        // 1-bit pixels use a fixed threshold of 128 on the gray level, with no dithering.
        SetPixels_ov1g(x, y, OVGrayOf(aValue) >= 128);
        return;
    case ov8p:
        // The search covers the whole palette vector, not only the entries in use.
        PixelAt<uint8_t>(x, y) = OVNearestPaletteIndex(fImage.fRGBPalette, aValue);
        return;
    case ov8g:
        PixelAt<uint8_t>(x, y) = OVGrayOf(aValue);
        return;
    case ov16g:
        PixelAt<uint16_t>(x, y) =
            static_cast<uint16_t>((aValue.r * 257 * 212 + aValue.g * 257 * 713 + aValue.b * 257 * 75) / 1000);
        return;
    case ov24RGB:
        PixelAt<TRGB>(x, y) = aValue;
        return;
    case ov32f:
        PixelAt<float>(x, y) =
            static_cast<float>((0.2126 * aValue.r + 0.7152 * aValue.g + 0.0722 * aValue.b) / 255);
        return;
    case ovCMYK:
        PixelAt<TCMYK>(x, y) = RGB2CMYK(aValue);
        return;
    case ov48RGB:
        PixelAt<TRGB48>(x, y) =
            TRGB48{static_cast<uint16_t>(aValue.r * 257), static_cast<uint16_t>(aValue.g * 257),
                   static_cast<uint16_t>(aValue.b * 257)};
        return;
    case ovCIELab:
        PixelAt<TCIELab>(x, y) = RGB2CIELab(aValue);
        return;
    // Only the colour bytes are written; the pixel's alpha byte keeps its value.
    case ov32RGB: {
        TRGBA& p = PixelAt<TRGBA>(x, y);
        p.b = aValue.b;
        p.g = aValue.g;
        p.r = aValue.r;
        return;
    }
    }
}

uint8_t TOVBitmap::GetAlpha(int32_t x, int32_t y) {
    // When fIsAlpha is set, the bitmap's own 8-bit pixels are the alpha values.
    if (fIsAlpha)
        return PixelAt<uint8_t>(x, y);
    if (fImage.fAlphaLocation == iaRGBA && fImage.fPixelFormat == ov32RGB)
        return PixelAt<TRGBA>(x, y).a;
    return GetAlphaChannel()->PixelAt<uint8_t>(x, y);
}

void TOVBitmap::SetAlpha(int32_t x, int32_t y, uint8_t aValue) {
    if (fIsAlpha) {
        PixelAt<uint8_t>(x, y) = aValue;
        // fFull is cleared by any value below 255 and is never set back here.
        if (aValue != 255)
            fImage.fFull = false;
    } else if (fImage.fAlphaLocation == iaRGBA && fImage.fPixelFormat == ov32RGB) {
        PixelAt<TRGBA>(x, y).a = aValue;
    } else {
        TOVBitmap* channel = GetAlphaChannel();
        channel->PixelAt<uint8_t>(x, y) = aValue;
        if (aValue != 255)
            channel->fImage.fFull = false;
    }
    Changed();
}

// ---- Palette ----------------------------------------------------------------------------------------

TRGB TOVBitmap::GetPalette(int aIndex) const {
    // An out-of-range index reads as black, and SetPalette ignores it.
    if (aIndex < 0 || aIndex >= GetPaletteLength())
        return TRGB{0, 0, 0};
    return fImage.fRGBPalette[aIndex];
}

void TOVBitmap::SetPalette(int aIndex, TRGB aValue) {
    if (aIndex < 0 || aIndex >= GetPaletteLength())
        return;
    fImage.fRGBPalette[aIndex] = aValue;
    // A bitmap held as a TBitmap gets the changed palette pushed to it immediately.
    if (fImage.fLocation == ovTBitmap)
        PushPaletteToTBitmap();
    Changed();
}

void TOVBitmap::CopyPaletteTo(TOVBaseBitmap* aDest) const {
    auto* dest = dynamic_cast<TOVBitmap*>(aDest);
    if (!dest || dest == this)
        return;
    dest->fImage.fRGBPalette = fImage.fRGBPalette;
    // An empty source palette makes the destination report 256 entries in use.
    dest->fImage.fPaletteUsed = fImage.fRGBPalette.empty() ? 256 : fImage.fPaletteUsed;
    if (dest->fImage.fLocation == ovTBitmap && dest->fImage.fPixelFormat == ov8p)
        dest->PushPaletteToTBitmap();
}

bool TOVBitmap::IsPaletteNull() const {
    // An empty palette counts as null, since all_of is true on an empty range.
    return std::all_of(fImage.fRGBPalette.begin(), fImage.fRGBPalette.end(), [](TRGB c) {
        return c == TRGB{0, 0, 0};
    });
}

} // namespace ov
