// Drawing a bitmap on platform surfaces: platform bitmaps, canvases, and a resampled copy into another
// bitmap.

#include "graphics/TOVBitmap.h"
#include "graphics/operations/OVCopyRect.h"
#include "graphics/resampling/OVResample.h"
#include "platform/graphics/TBitmap.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

// Moves aImage's rows to the canvas at (aX, aY), a strip at a time (the rows need not be consecutive
// in memory).
void DrawRows(TOVBitmap& aImage, TCanvas& aCanvas, int32_t aX, int32_t aY) {
    // Rows go out in strips of up to 64, packed into one buffer whose stride is exactly one row; a
    // 150-row image is sent as strips of 64, 64 and 22 rows.
    constexpr int32_t kStripRows = 64;
    const int32_t width = aImage.GetWidth();
    // Three bytes per pixel, so aImage must be 24-bit; both callers here pass ov24RGB bitmaps.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> strip(rowBytes * kStripRows);
    for (int32_t top = 0; top < aImage.GetHeight(); top += kStripRows) {
        const int32_t rows = std::min(kStripRows, aImage.GetHeight() - top);
        for (int32_t r = 0; r < rows; ++r)
            std::copy_n(aImage.GetScanLine(top + r), rowBytes, strip.data() + r * rowBytes);
        // Each strip lands at aY + top, directly below the previous one.
        aCanvas.DrawPixels(aX, aY + top, width, rows, strip.data(), static_cast<int64_t>(rowBytes));
    }
}

} // namespace

// Renders into a platform bitmap by wrapping it in a temporary TOVBitmap and handing every other
// argument unchanged to RenderToTOVBitmap; a null aDest draws nothing.
void TOVBitmap::RenderToTBitmap(TBitmap* aDest, std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT,
                                const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc,
                                bool aEnableAlpha, bool aSolidBackground, int32_t aTransparency,
                                TResampleFilter aFilter, bool aFreeTables,
                                TOVRenderOperation aRenderOperation, double aOpacity) {
    if (!aDest)
        return;
    TOVBitmap adopted;
    adopted.EncapsulateTBitmap(aDest, false);
    RenderToTOVBitmap(&adopted, aXLUT, aYLUT, aUpdRect, aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc,
                      aDySrc, aEnableAlpha, aSolidBackground, aTransparency, aFilter, aFreeTables,
                      aRenderOperation, aOpacity);
}

void TOVBitmap::StretchRectTo(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                              int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc,
                              TResampleFilter aFilter, int32_t aTransparency, double aOpacity) {
    // The requested source rectangle is clipped to this bitmap first, so an out-of-range source
    // shrinks instead of failing. Nothing is drawn if nothing remains, or if the destination is
    // null, is this bitmap itself, is empty, or has a non-positive size.
    const TRect source =
        IntersectRect(Bounds(aXSrc, aYSrc, aDxSrc, aDySrc), Rect(0, 0, GetWidth(), GetHeight()));
    if (!aDest || aDest == this || source.IsEmpty() || aDxDst <= 0 || aDyDst <= 0 || aDest->IsEmpty())
        return;
    // The clipped source is copied out and resampled to the full destination size before clipping
    // against aDest, so pixel (sx, sy) of scaled belongs at (aXDst + sx, aYDst + sy).
    TOVBitmap part, scaled;
    OVCopySubRect(*this, source.Left, source.Top, source.Width(), source.Height(), true, part);
    scaled.Allocate(aDxDst, aDyDst, part.GetPixelFormat());
    OVResampleInto(part, scaled, aFilter);
    TOVBitmap* alpha = scaled.GetAlphaChannelOpt();
    const bool destRGBA =
        aDest->GetPixelFormat() == ov32RGB && aDest->GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    TOVBitmap* destAlpha = destRGBA ? nullptr : aDest->GetAlphaChannel();
    bool opaque = true;
    // Only the part of the destination rectangle inside aDest is written: with aXDst = −5, aDxDst
    // = 20 and a destination 10 wide, x runs 0..9 and sx runs 5..14.
    const int32_t x0 = std::max(aXDst, 0), y0 = std::max(aYDst, 0);
    const int32_t x1 = std::min(aXDst + aDxDst, aDest->GetWidth()),
                  y1 = std::min(aYDst + aDyDst, aDest->GetHeight());
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t sx = x - aXDst, sy = y - aYDst;
            // The colour overwrites the destination pixel rather than blending with it; the blend
            // weight goes into the destination's alpha instead.
            aDest->SetPixels(x, y, scaled.GetPixels(sx, sy));
            const int32_t a = alpha ? alpha->GetScanLine(sy)[sx] : 255;
            // The weight combines opacity, transparency and the scaled source's own alpha (255
            // when it has none), clamped to a byte. It goes into the embedded alpha of a 32-bit
            // RGBA destination, or else into its separate alpha channel.
            const auto weight =
                static_cast<uint8_t>(std::clamp(OVBlendWeight(aOpacity, aTransparency, a), 0, 255));
            if (destRGBA)
                aDest->PixelAt<TRGBA>(x, y).a = weight;
            else
                destAlpha->GetScanLine(y)[x] = weight;
            opaque = opaque && weight == 255;
        }
    // A separate alpha channel is marked as not full once any written weight is below 255.
    if (destAlpha && !opaque)
        destAlpha->SetFull(false);
    aDest->Changed();
}

void TOVBitmap::RenderToCanvas(TCanvas* aDestCanvas, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                               int32_t aDyDst, TResampleFilter aFilter, double aGamma,
                               TColor aBackgroundColor, bool aMaintainAR) {
    if (!aDestCanvas || IsEmpty() || aDxDst <= 0 || aDyDst <= 0)
        return;
    const int32_t w = GetWidth(), h = GetHeight();
    if (aMaintainAR) {
        // The side with the smaller ratio decides; the image is centred in the rectangle.
        int32_t fitW = aDxDst, fitH = aDyDst;
        // Example: a 200×100 image into 100×100 gives 0.5 < 1.0, so fitH = round(100·100/200) =
        // 50, fitW stays 100 and aYDst moves down by 25. The max with 1 stops a very thin result
        // from rounding to zero.
        if (static_cast<double>(aDxDst) / w < static_cast<double>(aDyDst) / h)
            fitH = std::max<int32_t>(1, static_cast<int32_t>(Round(static_cast<double>(h) * aDxDst / w)));
        else
            fitW = std::max<int32_t>(1, static_cast<int32_t>(Round(static_cast<double>(w) * aDyDst / h)));
        aXDst += (aDxDst - fitW) / 2;
        aYDst += (aDyDst - fitH) / 2;
        aDxDst = fitW;
        aDyDst = fitH;
    }
    // The image flattened onto the background at its own size, then resampled.
    TOVBitmap flat(w, h, aBackgroundColor, 255);
    flat.DetachAlphaChannel(false); // only the colour is resampled
    // Drawing at its own size with no filter composites the image's alpha over the background
    // colour, so the resample that follows sees only opaque colour.
    RenderToTOVBitmapEx(&flat, 0, 0, w, h, 0, 0, w, h, true, 255, TResampleFilter::rfNone,
                        TOVRenderOperation::ovlNormal, 1.0);
    // The resample target is 24-bit, the layout DrawRows expects.
    TOVBitmap sized(aDxDst, aDyDst, ov24RGB);
    OVResampleInto(flat, sized, aFilter);
    // A gamma of 0 or 1 leaves the colours as they are. Any other value maps each byte through v →
    // 255·(v/255)^gamma; with gamma 2, 128 becomes 64.
    if (aGamma != 0 && aGamma != 1) {
        std::array<uint8_t, 256> table{};
        for (int v = 0; v < 256; ++v)
            table[v] = RoundToByte(255 * std::pow(v / 255.0, aGamma));
        for (int32_t y = 0; y < aDyDst; ++y) {
            uint8_t* row = sized.GetScanLine(y);
            for (int32_t i = 0; i < aDxDst * 3; ++i)
                row[i] = table[row[i]];
        }
    }
    DrawRows(sized, *aDestCanvas, aXDst, aYDst);
}

void TOVBitmap::RenderToCanvas(TCanvas* aDestCanvas, const TRect& aDestRect, TResampleFilter aFilter,
                               double aGamma, TColor aBackgroundColor, bool aMaintainAR) {
    RenderToCanvas(aDestCanvas, aDestRect.Left, aDestRect.Top, aDestRect.Width(), aDestRect.Height(), aFilter,
                   aGamma, aBackgroundColor, aMaintainAR);
}

// Composites onto whatever the canvas already shows. The destination rectangle is read back into a
// 24-bit bitmap, this bitmap is rendered onto it with its alpha, transparency and opacity, and the
// result is drawn back in the same place.
void TOVBitmap::RenderToCanvasWithAlpha(TCanvas* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                        int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                        int32_t aDySrc, int32_t aTransparency, TResampleFilter aFilter,
                                        TOVRenderOperation aRenderOperation, double aOpacity) {
    if (!aDest || aDxDst <= 0 || aDyDst <= 0)
        return;
    TOVBitmap area(aDxDst, aDyDst, ov24RGB);
    std::vector<uint8_t> pixels(static_cast<size_t>(aDxDst) * aDyDst * 3);
    const size_t rowBytes = static_cast<size_t>(aDxDst) * 3;
    // The pixels are read into a packed buffer and then copied row by row, because the bitmap's
    // scan lines need not be consecutive in memory.
    aDest->CopyPixels(Bounds(aXDst, aYDst, aDxDst, aDyDst), pixels.data(), static_cast<int64_t>(rowBytes));
    for (int32_t y = 0; y < aDyDst; ++y)
        std::copy_n(pixels.data() + y * rowBytes, rowBytes, area.GetScanLine(y));
    RenderToTOVBitmapEx(&area, 0, 0, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc, true, aTransparency,
                        aFilter, aRenderOperation, aOpacity);
    DrawRows(area, *aDest, aXDst, aYDst);
}

// Draws the whole image at its own size, unscaled, with normal blending.
void TOVBitmap::DrawToCanvasWithAlpha(TCanvas* aDestCanvas, int32_t aXDst, int32_t aYDst,
                                      int32_t aTransparency, double aOpacity) {
    RenderToCanvasWithAlpha(aDestCanvas, aXDst, aYDst, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(),
                            aTransparency, TResampleFilter::rfNone, TOVRenderOperation::ovlNormal, aOpacity);
}

} // namespace ov
