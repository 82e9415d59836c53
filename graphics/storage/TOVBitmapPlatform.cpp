// TOVBitmap and the platform bitmap: the platform place, its canvases, and copies both ways.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/TOVCanvas.h"
#include "graphics/conversion/OVColorConversion.h"
#include "graphics/storage/TOVPlatformStorage.h"
#include "platform/graphics/TBitmap.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

// Switches the pixel format to 24-bit RGB when it is 32f, CMYK, 48RGB or CIELab, and moves the
// image into the platform place. A top-left origin means a mirrored platform canvas. When the
// mirroring changes, the cached TOVCanvas is dropped so that it is rebuilt around the new canvas.
TBitmap* TOVBitmap::VclBitmap() {
    const TOVPixelFormat format = fImage.fPixelFormat;
    if (format == ov32f || format == ovCMYK || format == ov48RGB || format == ovCIELab)
        SetPixelFormat(ov24RGB);
    SetLocation(ovTBitmap);
    if (!Platform()) // an empty image still has a (0 x 0) platform bitmap
        fImage.fStorage = std::make_unique<TOVPlatformStorage>();
    TBitmap* bitmap = Platform()->GetBitmap();
    const bool mirrored = fImage.fOrigin == TOVBitmapOrigin::ovboTOPLEFT;
    if (bitmap->GetCanvasMirrored() != mirrored)
        fImage.fOVCanvas.reset(); // the platform canvas is made again
    bitmap->SetCanvasMirrored(mirrored);
    return bitmap;
}

void TOVCanvasDeleter::operator()(TOVCanvas* aCanvas) const {
    delete aCanvas;
}

// GetCanvas runs even when a TOVCanvas is cached, since it may drop that cache through VclBitmap.
// Changed is signalled on every call because the caller may draw through the canvas.
TOVCanvas* TOVBitmap::GetOVCanvas() {
    TCanvas* canvas = GetCanvas();
    if (!fImage.fOVCanvas)
        fImage.fOVCanvas.reset(new TOVCanvas(canvas));
    Changed();
    return fImage.fOVCanvas.get();
}

TCanvas* TOVBitmap::GetCanvas() {
    // An image outside the platform place with no pixel format gets 24-bit RGB first, so there is
    // a canvas to draw on.
    if (fImage.fLocation != ovTBitmap && fImage.fPixelFormat == ovNull)
        SetPixelFormat(ov24RGB);
    return VclBitmap()->GetCanvas();
}

void TOVBitmap::CopyFromTBitmap(TBitmap& aSource, bool aSyncRGBA) {
    TChangeBatch batch(*this);
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    auto copyRows = [&](TBitmap& aFrom) {
        // Each row copies the shorter of the source's bytes per line and this bitmap's row length.
        const size_t bytes = static_cast<size_t>(std::min<int64_t>(aFrom.GetBytesPerLine(), fImage.fRowLen));
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(GetScanLine(y), aFrom.GetScanLine(y), bytes);
    };
    switch (aSource.GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        // A monochrome source keeps its packed bits. Any other 1-bit source is spread to one
        // palette index per byte, with its two palette entries.
        if (aSource.GetMonochrome()) {
            if (Allocate(w, h, ov1g))
                copyRows(aSource);
        } else if (Allocate(w, h, ov8p)) {
            for (int i = 0; i < 2; ++i)
                fImage.fRGBPalette[i] = TColor2TRGB(aSource.GetPaletteEntry(i));
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* s = aSource.GetScanLine(y);
                uint8_t* d = GetScanLine(y);
                for (int32_t x = 0; x < w; ++x)
                    d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        break;
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
        if (Allocate(w, h, ov8p)) {
            for (int i = 0; i < std::min(aSource.GetPaletteSize(), 256); ++i)
                fImage.fRGBPalette[i] = TColor2TRGB(aSource.GetPaletteEntry(i));
            copyRows(aSource);
            PushPaletteToTBitmap();
        }
        break;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
        if (Allocate(w, h, ov24RGB)) {
            // 16-bit is 5-6-5 with red at bit 11; 15-bit is 5-5-5 with red at bit 10. Each channel
            // is shifted up to 8 bits, so a 5-bit 31 becomes 248 and a 6-bit 63 becomes 252.
            const bool sixBitGreen = aSource.GetPixelFormat() == TPixelFormat::pf16bit;
            for (int32_t y = 0; y < h; ++y) {
                const uint16_t* s = reinterpret_cast<const uint16_t*>(aSource.GetScanLine(y));
                TRGB* d = reinterpret_cast<TRGB*>(GetScanLine(y));
                for (int32_t x = 0; x < w; ++x) {
                    const uint16_t v = s[x];
                    d[x].b = static_cast<uint8_t>((v & 0x1F) << 3);
                    d[x].g = sixBitGreen ? static_cast<uint8_t>(((v >> 5) & 0x3F) << 2)
                                         : static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
                    d[x].r = static_cast<uint8_t>(((v >> (sixBitGreen ? 11 : 10)) & 0x1F) << 3);
                }
            }
        }
        break;
    case TPixelFormat::pf32bit:
        if (Allocate(w, h, ov32RGB)) {
            copyRows(aSource);
            // The alpha stays inside the 32-bit pixels. With aSyncRGBA it is split into a separate
            // channel and the pixels drop to 24-bit RGB.
            fImage.fAlphaLocation = iaRGBA;
            if (aSyncRGBA) {
                SetAlphaLocation(iaAlphaChannel);
                SetPixelFormat(ov24RGB);
            }
        }
        break;
    case TPixelFormat::pf24bit:
    case TPixelFormat::pfDevice:
    case TPixelFormat::pfCustom:
        // Device and custom formats are allocated as 24-bit RGB and copied row by row.
        if (Allocate(w, h, ov24RGB))
            copyRows(aSource);
        break;
    }
    fImage.fFull = false;
    Changed();
}

void TOVBitmap::CopyToTBitmap(TBitmap& aDest, bool aAlphaToRGBA) {
    // Only a 24-bit image with a separate alpha channel is merged into RGBA before copying.
    if (aAlphaToRGBA && fImage.fPixelFormat == ov24RGB && HasAlphaChannel())
        SetAlphaLocation(iaRGBA);
    const int32_t w = fImage.fWidth, h = fImage.fHeight;
    // Gray formats go out as 8-bit with a linear ramp palette, from entry 0 at black to entry 255
    // at white.
    auto gray = [&aDest] {
        aDest.SetPixelFormat(TPixelFormat::pf8bit);
        std::vector<TColor> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[i] = RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        aDest.SetPalette(ramp);
    };
    switch (fImage.fPixelFormat) {
    case ovCMYK:
        throw EOVException("CMYK to TBitmap not supported");
    case ov48RGB:
        throw EOVException("RGB48 to TBitmap not supported");
    case ovCIELab:
        throw EOVException("CIELab to TBitmap not supported");
    case ovNull:
        aDest.SetSize(0, 0);
        return;
    case ov1g:
        aDest.SetPixelFormat(TPixelFormat::pf1bit);
        aDest.SetPalette({clBlack, clWhite});
        break;
    case ov8p: {
        aDest.SetPixelFormat(TPixelFormat::pf8bit);
        std::vector<TColor> entries;
        for (TRGB c : fImage.fRGBPalette)
            entries.push_back(TRGB2TColor(c));
        aDest.SetPalette(entries);
        break;
    }
    case ov8g:
    case ov16g:
    case ov32f:
        gray();
        break;
    case ov24RGB:
        aDest.SetPixelFormat(TPixelFormat::pf24bit);
        break;
    case ov32RGB:
        aDest.SetPixelFormat(TPixelFormat::pf32bit);
        break;
    }
    // The destination is sized only after its format is set. Each row is then converted or copied
    // by the shorter row length.
    aDest.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = GetScanLine(y);
        uint8_t* d = aDest.GetScanLine(y);
        if (fImage.fPixelFormat == ov16g) {
            for (int32_t x = 0; x < w; ++x)
                d[x] = static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(s)[x] >> 8);
        } else if (fImage.fPixelFormat == ov32f) {
            for (int32_t x = 0; x < w; ++x)
                d[x] = static_cast<uint8_t>(
                    std::clamp<int64_t>(Trunc(reinterpret_cast<const float*>(s)[x] * 255.0), 0, 255));
        } else {
            std::memcpy(d, s,
                        static_cast<size_t>(std::min<int64_t>(fImage.fRowLen, aDest.GetBytesPerLine())));
        }
    }
}

// Takes the caller's bitmap as the storage in the platform place. The bitmap's own format is first
// forced to 24-bit unless it is 1, 8, 24 or 32 bits. Palettes are read for 8-bit only, and the row
// addressing is rebuilt for the new storage.
void TOVBitmap::EncapsulateTBitmap(TBitmap* aBitmap, bool aDoFreeImage) {
    if (!aBitmap)
        return;
    TOVPixelFormat format = ov24RGB;
    switch (aBitmap->GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        format = ov1g;
        break;
    case TPixelFormat::pf8bit:
        format = ov8p;
        break;
    case TPixelFormat::pf32bit:
        format = ov32RGB;
        break;
    case TPixelFormat::pf24bit:
        break;
    default:
        aBitmap->SetPixelFormat(TPixelFormat::pf24bit);
        break;
    }
    // The same bitmap already wrapped with a matching size and format needs no work.
    if (Platform() && aBitmap == Platform()->GetBitmap() &&
        IsSize(aBitmap->GetWidth(), aBitmap->GetHeight(), format))
        return;
    FreeImage(aDoFreeImage);
    TImage& im = fImage;
    im.fStorage = std::make_unique<TOVPlatformStorage>(aBitmap);
    im.fLocation = ovTBitmap;
    im.fWidth = aBitmap->GetWidth();
    im.fHeight = aBitmap->GetHeight();
    SetFormatFields(format);
    if (format == ov8p) {
        // The palette is padded to 256 black entries, then filled with as many source entries as
        // exist, up to 256.
        im.fRGBPalette.assign(256, TRGB{0, 0, 0});
        for (int i = 0; i < std::min(aBitmap->GetPaletteSize(), 256); ++i)
            im.fRGBPalette[i] = TColor2TRGB(aBitmap->GetPaletteEntry(i));
    }
    ShapeTBitmap();
    im.fFullReallocate = true;
    UpdateRowAddressing();
    Changed();
}

} // namespace ov
