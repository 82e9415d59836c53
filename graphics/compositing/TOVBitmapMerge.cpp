// MergeWithAlpha: straight-alpha compositing of a layer bitmap onto a bitmap with alpha.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/operations/OVCopyRect.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <memory>

namespace ov {

using enum TOVPixelFormat;
using enum TOVAlphaLocation;

namespace {

// A copy of aSource, pixels and alpha, resampled to aWidth x aHeight. Alpha in the fourth bytes
// travels as an alpha channel, so that every filter keeps it.
std::unique_ptr<TOVBitmap> ScaledCopy(TOVBitmap& aSource, int32_t aWidth, int32_t aHeight,
                                      TResampleFilter aFilter) {
    TOVBitmap plain;
    OVCopySubRect(aSource, 0, 0, aSource.GetWidth(), aSource.GetHeight(), true, plain);
    auto copy = std::make_unique<TOVBitmap>(aWidth, aHeight, plain.GetPixelFormat());
    OVResampleInto(plain, *copy, aFilter);
    return copy;
}

} // namespace

// Blends aBitmap over this bitmap with the straight-alpha "over" rule, writing colour and alpha in
// place. Source alpha is the pixel's alpha capped by aTransparency and scaled by aOpacity. Result
// alpha is alphaS + (1 - alphaS)·alphaD. Result colour is the alpha-weighted mean of the
// operation's colour and the destination colour.
void TOVBitmap::MergeWithAlpha(TOVBitmap* aBitmap, int32_t aDstX, int32_t aDstY, int32_t aDstWidth,
                               int32_t aDstHeight, int32_t aTransparency, TResampleFilter aResampleFilter,
                               TOVRenderOperation aOperation, bool aResample, int32_t aSrcX, int32_t aSrcY,
                               double aOpacity) {
    // Only 24- and 32-bit RGB sources are accepted; a null or other source raises before anything
    // is touched.
    if (!aBitmap || (aBitmap->GetPixelFormat() != ov24RGB && aBitmap->GetPixelFormat() != ov32RGB))
        RaiseOV(TOVMessage::ovmUnsupportedPixelFormat);
    TOVBitmap* source = aBitmap;
    // A negative size means the source's own size: aDstWidth -1 with a 200-wide source gives width
    // 200.
    const int32_t width = aDstWidth < 0 ? source->GetWidth() : aDstWidth;
    const int32_t height = aDstHeight < 0 ? source->GetHeight() : aDstHeight;
    std::unique_ptr<TOVBitmap> scaled;
    // Without resampling, or when either size is not positive, source pixels map 1:1, so a size
    // different from the source's only limits the area.
    if (aResample && (width != source->GetWidth() || height != source->GetHeight()) && width > 0 &&
        height > 0) {
        scaled = ScaledCopy(*source, width, height, aResampleFilter);
        // scaled owns the resampled copy until the end of the call, and source points into it.
        source = scaled.get();
    }

    // The area: [DstX, DstX + width) x [DstY, DstY + height) inside this bitmap, a negative start
    // skipping as many source columns or rows, and no further than the source reaches.
    const int32_t skipX = std::max(-aDstX, 0), skipY = std::max(-aDstY, 0);
    const int32_t x0 = std::max(aDstX, 0), y0 = std::max(aDstY, 0);
    const int32_t srcX0 = aSrcX + skipX, srcY0 = aSrcY + skipY;
    // Example: aDstX -10, aSrcX 0, width 100, this bitmap 50 wide, source 100 wide. Then skipX 10,
    // x0 0, srcX0 10, and x1 = min(50, 90, 90) = 50, so columns 0..49 take source columns 10..59.
    const int32_t x1 = std::min({GetWidth(), aDstX + width, x0 + source->GetWidth() - srcX0});
    const int32_t y1 = std::min({GetHeight(), aDstY + height, y0 + source->GetHeight() - srcY0});
    // A source start still negative after the skip draws nothing.
    if (x1 <= x0 || y1 <= y0 || srcX0 < 0 || srcY0 < 0 || IsEmpty())
        return;

    const bool sourceRGBA = source->GetPixelFormat() == ov32RGB && source->GetAlphaLocation() == iaRGBA;
    TOVBitmap* sourceAlpha = sourceRGBA ? nullptr : source->GetAlphaChannel();
    const TOVPixelFormat format = GetPixelFormat();
    const bool destRGBA = format == ov32RGB && GetAlphaLocation() == iaRGBA;
    TOVBitmap* destAlpha = destRGBA ? nullptr : GetAlphaChannel();
    // Bytes per source pixel: 3 for 24-bit, 4 for 32-bit.
    const int64_t sourceStep = source->GetBitCount() / 8;
    // Stays true only while every alpha written is 255.
    bool opaqueResult = true;

    const TOVPixmap sourcePixels = source->Pixmap(), destPixels = Pixmap();
    const TOVPixmap sourceAlphaPixels = sourceAlpha ? sourceAlpha->Pixmap() : TOVPixmap();
    const TOVPixmap destAlphaPixels = destAlpha ? destAlpha->Pixmap() : TOVPixmap();
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t sy = srcY0 + (y - y0);
        const uint8_t* srcRow = sourcePixels.Row(sy);
        const uint8_t* srcAlphaRow = sourceAlpha ? sourceAlphaPixels.Row(sy) : nullptr;
        uint8_t* dstAlphaRow = destAlpha ? destAlphaPixels.Row(y) : nullptr;
        const int32_t destStep = format == ov32RGB ? 4 : 3;
        // Other destination formats have no direct row and go through GetPixels and SetPixels per
        // pixel.
        uint8_t* dstRow = format == ov24RGB || format == ov32RGB ? destPixels.Row(y) : nullptr;
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t sx = srcX0 + (x - x0);
            const uint8_t* sp = srcRow + sx * sourceStep;
            // Bytes are stored blue, green, red, as the writes below show.
            const TRGB s{sp[0], sp[1], sp[2]};
            const uint8_t as = sourceRGBA ? sp[3] : srcAlphaRow[sx];
            uint8_t* dp = dstRow ? dstRow + x * destStep : nullptr;
            const TRGB d = dp ? TRGB{dp[0], dp[1], dp[2]} : GetPixels(x, y);
            // A reference, so the assignment after the blend updates the destination alpha in
            // place.
            uint8_t& ad = destRGBA ? dp[3] : dstAlphaRow[x];

            const double alphaD = ad / 255.0;
            // Example: as 200, aTransparency 128, aOpacity 0.5 give 128/255 · 0.5 ≈ 0.251.
            const double alphaS = std::min<int32_t>(as, aTransparency) / 255.0 * aOpacity;
            // Example: alphaS 0.5, alphaD 0.5 give w 0.25 and alphaO 0.75, so the colour is two
            // thirds op and one third d.
            const double w = (1 - alphaS) * alphaD;
            const double alphaO = alphaS + w;
            const TRGB op = OVRenderPixel(aOperation, s, d, y);
            TRGB result = d;
            // A fully transparent result keeps the destination colour on 32-bit bitmaps and takes
            // the operation's colour otherwise.
            if (alphaO == 0) {
                if (format != ov32RGB)
                    result = op;
            } else {
                result = TRGB{RoundToByte((op.b * alphaS + d.b * w) / alphaO),
                              RoundToByte((op.g * alphaS + d.g * w) / alphaO),
                              RoundToByte((op.r * alphaS + d.r * w) / alphaO)};
            }
            if (dp) {
                dp[0] = result.b;
                dp[1] = result.g;
                dp[2] = result.r;
            } else {
                SetPixels(x, y, result);
            }
            ad = RoundToByte(alphaO * 255);
            opaqueResult = opaqueResult && ad == 255;
        }
    }
    // The full flag is cleared only when some alpha fell below 255; it is never set here.
    if (destAlpha && !opaqueResult)
        destAlpha->SetFull(false);
    Changed();
}

} // namespace ov
