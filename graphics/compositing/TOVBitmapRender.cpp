// RenderToTOVBitmap and its forms: clipping, then either the filtered path (resample, then draw at
// 1:1) or the rows through the coordinate tables.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "graphics/operations/OVCopyRect.h"
#include "graphics/resampling/OVInterpolatedRows.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVRenderOperation;

namespace {

// The display adjustments a resampled copy keeps (the mask aside).
void CopyDisplayAdjustments(const TOVBitmap& aSource, TOVBitmap& aScaled) {
    // The resampled copy is what gets drawn, and the row render takes display adjustments from the
    // bitmap it draws, so without these the copy would draw unadjusted.
    aScaled.SetBlackValue(aSource.GetBlackValue());
    aScaled.SetWhiteValue(aSource.GetWhiteValue());
    aScaled.SetContrast(aSource.GetContrast());
    for (int c = 0; c < 3; ++c)
        aScaled.SetChannelOffset(c, aSource.GetChannelOffset()[c]);
    aScaled.SetEnableChannelOffset(aSource.GetEnableChannelOffset());
    aScaled.SetColorMap(aSource.GetColorMap());
}

// The part of aBitmap's rows in view, without a copy; empty when its rows may move.
TOVPixmap SubView(TOVBitmap& aBitmap, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight) {
    const TOVPixmap whole = aBitmap.Pixmap();
    // Callers test RowsStay on the result and fall back to the copying path when it is empty.
    if (!whole.RowsStay())
        return {};
    const int32_t bytes = BitsPerPixel(whole.GetFormat()) / 8;
    // Stride is the distance between the first two rows; a one-row bitmap gets 0, since only its
    // row 0 is read.
    const int64_t stride = aBitmap.GetHeight() > 1 ? whole.Row(1) - whole.Row(0) : 0;
    // Example: 24-bit gives 3 bytes, so aX 10 starts 30 bytes into row aY.
    return {whole.Row(aY) + int64_t{aX} * bytes, stride, aWidth, aHeight, whole.GetFormat()};
}

// Bilinear and bicubic on the formats their scaler keeps, without a mask of adjustments: the visible
// part is scaled strip by strip straight from the source's rows and each strip drawn while it is in
// cache, with no scaled copy of the whole. False when this does not apply.
bool RenderInterpolatedStrips(TOVBitmap& aSource, TOVBitmap& aDest, const TOVRenderParams& aParams,
                              const TOVRenderGeometry& aGeometry) {
    const TOVPixelFormat format = aSource.GetPixelFormat();
    // Other filters, other formats, 32-bit with alpha in its fourth bytes, or a non-empty
    // adjustments mask all decline, and RenderFiltered then resamples a copy.
    if ((aParams.Filter != TResampleFilter::rfBilinear && aParams.Filter != TResampleFilter::rfBicubic) ||
        !(format == ov8g || format == ov24RGB ||
          (format == ov32RGB && aSource.GetAlphaLocation() != TOVAlphaLocation::iaRGBA)) ||
        (aSource.GetAdjustmentsMask().GetWidth() > 0 && !aSource.GetAdjustmentsMask().IsEmpty()))
        return false;
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    // Alpha is dropped when disabled or when it differs in size from the image.
    if (!aParams.EnableAlpha || (alpha && !alpha->IsSize(aSource.GetWidth(), aSource.GetHeight())))
        alpha = nullptr;
    const TOVPixmap colours =
        SubView(aSource, aGeometry.XSrc, aGeometry.YSrc, aGeometry.DxSrc, aGeometry.DySrc);
    const TOVPixmap alphas =
        alpha ? SubView(*alpha, aGeometry.XSrc, aGeometry.YSrc, aGeometry.DxSrc, aGeometry.DySrc)
              : TOVPixmap();
    if (!colours.RowsStay() || (alpha && !alphas.RowsStay()))
        return false;

    const bool bicubic = aParams.Filter == TResampleFilter::rfBicubic;
    const int32_t width = aGeometry.DxDst;
    TOVInterpolatedRows colourRows(colours, width, aGeometry.DyDst, bicubic);
    std::optional<TOVInterpolatedRows> alphaRows;
    if (alpha)
        alphaRows.emplace(alphas, width, aGeometry.DyDst, bicubic);
    // Strips of about 64 KB.
    const int32_t stripRows = std::clamp<int32_t>(65536 / std::max(1, width * 4), 1, 64);
    TOVBitmap strip(width, stripRows, format);
    // A strip that could not be allocated makes the caller take the copying path.
    if (strip.IsEmpty())
        return false;
    CopyDisplayAdjustments(aSource, strip);
    if (alpha) {
        strip.GetAlphaChannel()->Allocate(width, stripRows, ov8g);
        // The strip's alpha keeps the source's full flag, so the row render treats it the same.
        strip.GetAlphaChannel()->SetFull(alpha->GetFull());
    }
    TOVRenderParams atScale = aParams;
    atScale.XDst = aGeometry.XDst;
    atScale.DxDst = atScale.DxSrc = width;
    atScale.XSrc = atScale.YSrc = 0;
    atScale.UpdRect = &aGeometry.Painted;
    // With no filter and equal sizes, the inner call goes straight to the table path and never
    // back here.
    atScale.Filter = TResampleFilter::rfNone;
    // Every full strip maps its columns and rows alike: the tables are built once.
    std::vector<int32_t> xlut, ylut;
    atScale.XLUT = &xlut;
    atScale.YLUT = &ylut;
    // The tables are local and kept between strips: the first call builds them, later calls reuse
    // them.
    atScale.FreeTables = false;
    // Only the rows of the painted area are scaled.
    const int32_t firstRow = std::max(0, aGeometry.Painted.Top - aGeometry.YDst);
    // Example: Painted rows 120..250, YDst 100, DyDst 300 give scaled rows 20..149.
    const int32_t endRow = std::min(aGeometry.DyDst, aGeometry.Painted.Bottom - aGeometry.YDst);
    for (int32_t y = firstRow; y < endRow; y += stripRows) {
        const int32_t rows = std::min(stripRows, endRow - y);
        if (rows != stripRows)
            xlut.clear();
        // Fills the strip's first rows with scaled rows y..y+rows-1.
        colourRows.Rows(y, rows, strip.Pixmap());
        if (alphaRows)
            alphaRows->Rows(y, rows, strip.GetAlphaChannel()->Pixmap());
        // Each strip lands at its own destination row, and Painted clips it.
        atScale.YDst = aGeometry.YDst + y;
        atScale.DyDst = atScale.DySrc = rows;
        strip.RenderToTOVBitmap(&aDest, atScale);
    }
    return true;
}

// The filtered path: the clipped source rectangle resampled to the clipped destination size, with the
// display adjustments (the mask translated and scaled by nearest pixel), then drawn at 1:1 through the
// tables.
void RenderFiltered(TOVBitmap& aSource, TOVBitmap& aDest, const TOVRenderParams& aParams,
                    const TOVRenderGeometry& aGeometry) {
    const int32_t aXDst = aGeometry.XDst, aYDst = aGeometry.YDst, aDxDst = aGeometry.DxDst,
                  aDyDst = aGeometry.DyDst;
    const int32_t aXSrc = aGeometry.XSrc, aYSrc = aGeometry.YSrc, aDxSrc = aGeometry.DxSrc,
                  aDySrc = aGeometry.DySrc;
    // The strip path is tried first and returns false when it does not apply.
    if (RenderInterpolatedStrips(aSource, aDest, aParams, aGeometry))
        return;
    const bool aEnableAlpha = aParams.EnableAlpha;
    const TResampleFilter aFilter = aParams.Filter;
    const bool projection =
        aFilter == TResampleFilter::rfProjectBW || aFilter == TResampleFilter::rfProjectWB;
    const bool rgba =
        aSource.GetPixelFormat() == ov32RGB && aSource.GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    const bool hasAlpha = rgba || (alpha && alpha->IsSize(aSource.GetWidth(), aSource.GetHeight()));
    TOVBitmap sub, scaled;
    {
        // Read access is held only while the sub-rectangle is copied.
        TOVAccessScope readOnly(aSource, {TOVDataAccessItem::ovdRead});
        OVCopySubRect(aSource, aXSrc, aYSrc, aDxSrc, aDySrc, aEnableAlpha, sub);
    }
    scaled.Allocate(aDxDst, aDyDst, sub.GetPixelFormat());
    const bool enlarging = aDxSrc < aDxDst;
    // The horizontal sizes alone decide enlarging. The 1-bit shrink needs no used alpha and no
    // projection filter; it writes a 24-bit copy, hence the second Allocate.
    if (aSource.GetPixelFormat() == ov1g && !enlarging && !(hasAlpha && aEnableAlpha) && !projection) {
        // The dedicated 1-bit shrink: gray levels from the share of white pixels in each box.
        scaled.Allocate(aDxDst, aDyDst, ov24RGB);
        OVResampleEx(sub, scaled, TResampleFilter::rfFastLinear);
    } else {
        // An image with alpha in its fourth bytes takes the area-averaging scaler.
        OVResampleInto(sub, scaled, rgba ? TResampleFilter::rfWICFant : aFilter);
    }
    CopyDisplayAdjustments(aSource, scaled);
    const TOVMask& mask = aSource.GetAdjustmentsMask();
    if (mask.GetWidth() > 0 && !mask.IsEmpty()) {
        TOVMask& scaledMask = scaled.GetAdjustmentsMask();
        scaledMask.AllocateBits(aDxDst, aDyDst, mask.GetBitsPerPixel());
        for (int32_t y = 0; y < aDyDst; ++y)
            for (int32_t x = 0; x < aDxDst; ++x)
                scaledMask.SetPixel(
                    x, y,
                    mask.GetPixel(aXSrc + static_cast<int32_t>(static_cast<int64_t>(x) * aDxSrc / aDxDst),
                                  aYSrc + static_cast<int32_t>(static_cast<int64_t>(y) * aDySrc / aDyDst)));
    }
    TOVRenderParams atScale = aParams;
    atScale.XDst = aXDst;
    atScale.YDst = aYDst;
    atScale.DxDst = atScale.DxSrc = aDxDst;
    atScale.DyDst = atScale.DySrc = aDyDst;
    atScale.XSrc = atScale.YSrc = 0;
    atScale.UpdRect = &aGeometry.Painted;
    atScale.Filter = TResampleFilter::rfNone;
    // Null tables make the inner call build private ones; the scaled copy is drawn 1:1 from its
    // origin.
    atScale.XLUT = atScale.YLUT = nullptr;
    scaled.RenderToTOVBitmap(&aDest, atScale);
}

} // namespace

void TOVBitmap::RenderToTOVBitmap(TOVBitmap* aDest, const TOVRenderParams& aParams) {
    // Only 24-bit RGB destinations are drawn into; others throw.
    if (!aDest || aDest->GetPixelFormat() != ov24RGB)
        throw EOVException("Dest bitmap must be ov24RGB");
    TOVRenderGeometry geometry;
    // Nothing painted means no Changed notification.
    if (IsEmpty() ||
        !OVClipRender(aParams, GetWidth(), GetHeight(), aDest->GetWidth(), aDest->GetHeight(), geometry))
        return;
    std::vector<int32_t> ownX, ownY;
    std::vector<int32_t>& xlut = aParams.XLUT ? *aParams.XLUT : ownX;
    std::vector<int32_t>& ylut = aParams.YLUT ? *aParams.YLUT : ownY;
    // The caller's tables are cleared on the way out when asked, whatever happens.
    struct TFreeTables {
        std::vector<int32_t>& X;
        std::vector<int32_t>& Y;
        bool Free;
        ~TFreeTables() {
            if (Free) {
                X.clear();
                Y.clear();
            }
        }
    } freeTables{xlut, ylut, aParams.FreeTables};

    // A filter matters only when the scale changes; at 1:1 it is ignored and the tables are used.
    if (aParams.Filter != TResampleFilter::rfNone &&
        (geometry.DxSrc != geometry.DxDst || geometry.DySrc != geometry.DyDst)) {
        RenderFiltered(*this, *aDest, aParams, geometry);
        return;
    }
    // Filled tables are reused unchecked, so the caller must keep them matching the geometry.
    if (xlut.empty())
        OVBuildRenderTables(geometry, GetWidth(), GetHeight(), xlut, ylut);
    {
        TOVAccessScope readOnly(*this, {TOVDataAccessItem::ovdRead});
        OVRenderRows(*this, aDest->Pixmap(), aParams, geometry, xlut, ylut);
    }
    aDest->Changed();
}

void TOVBitmap::RenderToTOVBitmap(TOVBitmap* aDest, std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT,
                                  const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                  int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                  int32_t aDySrc, bool aEnableAlpha, bool aSolidBackground,
                                  int32_t aTransparency, TResampleFilter aFilter, bool aFreeTables,
                                  TOVRenderOperation aOp, double aOpacity) {
    // Arguments are placed in the struct's field order: rectangles, UpdRect, the flags,
    // Transparency, Opacity, Filter, Operation, tables and FreeTables.
    RenderToTOVBitmap(aDest,
                      {aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc, aUpdRect, aEnableAlpha,
                       aSolidBackground, aTransparency, aOpacity, aFilter, aOp, &aXLUT, &aYLUT, aFreeTables});
}

void TOVBitmap::RenderToTOVBitmapEx(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                    int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                    int32_t aDySrc, bool aEnableAlpha, int32_t aTransparency,
                                    TResampleFilter aFilter, TOVRenderOperation aOp, double aOpacity) {
    // No update rectangle, no solid-background promise and no tables, so private tables are built
    // on each call.
    RenderToTOVBitmap(aDest, {aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc, nullptr,
                              aEnableAlpha, false, aTransparency, aOpacity, aFilter, aOp});
}

// aSrcRect's fields are x, y, width and height here, not its corners.
void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, const TRect& aSrcRect) {
    const int64_t left = std::max<int64_t>(aSrcRect.Left, 0), top = std::max<int64_t>(aSrcRect.Top, 0);
    // Example: Left -5, width 20 on a 100-wide bitmap gives left 0 and right 15, so 15 columns
    // from column 0, still drawn at aXDest.
    const int64_t right = std::min<int64_t>(int64_t{aSrcRect.Left} + aSrcRect.Right, GetWidth());
    const int64_t bottom = std::min<int64_t>(int64_t{aSrcRect.Top} + aSrcRect.Bottom, GetHeight());
    if (right <= left || bottom <= top)
        return;
    const auto x = static_cast<int32_t>(left), y = static_cast<int32_t>(top);
    const auto width = static_cast<int32_t>(right - left), height = static_cast<int32_t>(bottom - top);
    // Drawn 1:1 with the source's alpha, no extra transparency and the normal operation.
    RenderToTOVBitmapEx(aDest, aXDest, aYDest, width, height, x, y, width, height, true, 255,
                        TResampleFilter::rfNone, ovlNormal, 1.0);
}

void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, const TRect& aDestRect, const TRect& aSrcRect,
                                TResampleFilter aFilter) {
    const TRect r = IntersectRect(aSrcRect, Rect(aSrcRect.Left, aSrcRect.Top, GetWidth(), GetHeight()));
    // Nothing is drawn when the clipped source or the destination rectangle is empty.
    if (r.IsEmpty() || aDestRect.IsEmpty())
        return;
    // A destination size different from the source's is scaled with aFilter.
    RenderToTOVBitmapEx(aDest, aDestRect.Left, aDestRect.Top, aDestRect.Width(), aDestRect.Height(), r.Left,
                        r.Top, r.Width(), r.Height(), true, 255, aFilter, ovlNormal, 1.0);
}

void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, int32_t aTransparency,
                                TOVRenderOperation aRenderOperation) {
    // The whole bitmap at 1:1, with the given transparency and operation.
    RenderToTOVBitmapEx(aDest, aXDest, aYDest, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), true,
                        aTransparency, TResampleFilter::rfNone, aRenderOperation, 1.0);
}

} // namespace ov
