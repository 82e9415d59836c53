// RenderToTOVBitmap and its forms: clipping, then either the filtered path (resample, then draw at
// 1:1) or the rows through the coordinate tables.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "graphics/operations/OVCopyRect.h"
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

// The filtered path: the clipped source rectangle resampled to the clipped destination size, with the
// display adjustments (the mask translated and scaled by nearest pixel), then drawn at 1:1 through the
// tables.
void RenderFiltered(TOVBitmap& aSource, TOVBitmap& aDest, const TOVRenderParams& aParams,
                    const TOVRenderGeometry& aGeometry) {
    const int32_t aXDst = aGeometry.XDst, aYDst = aGeometry.YDst, aDxDst = aGeometry.DxDst,
                  aDyDst = aGeometry.DyDst;
    const int32_t aXSrc = aGeometry.XSrc, aYSrc = aGeometry.YSrc, aDxSrc = aGeometry.DxSrc,
                  aDySrc = aGeometry.DySrc;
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
        TOVAccessScope readOnly(aSource, {TOVDataAccessItem::ovdRead});
        OVCopySubRect(aSource, aXSrc, aYSrc, aDxSrc, aDySrc, aEnableAlpha, sub);
    }
    scaled.Allocate(aDxDst, aDyDst, sub.GetPixelFormat());
    const bool enlarging = aDxSrc < aDxDst;
    if (aSource.GetPixelFormat() == ov1g && !enlarging && !(hasAlpha && aEnableAlpha) && !projection) {
        // The dedicated 1-bit shrink: gray levels from the share of white pixels in each box.
        scaled.Allocate(aDxDst, aDyDst, ov24RGB);
        OVResampleEx(sub, scaled, TResampleFilter::rfFastLinear);
    } else {
        // An image with alpha in its fourth bytes takes the area-averaging scaler.
        OVResampleInto(sub, scaled, rgba ? TResampleFilter::rfWICFant : aFilter);
    }
    scaled.SetBlackValue(aSource.GetBlackValue());
    scaled.SetWhiteValue(aSource.GetWhiteValue());
    scaled.SetContrast(aSource.GetContrast());
    for (int c = 0; c < 3; ++c)
        scaled.SetChannelOffset(c, aSource.GetChannelOffset()[c]);
    scaled.SetEnableChannelOffset(aSource.GetEnableChannelOffset());
    scaled.SetColorMap(aSource.GetColorMap());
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
    atScale.XLUT = atScale.YLUT = nullptr;
    scaled.RenderToTOVBitmap(&aDest, atScale);
}

} // namespace

void TOVBitmap::RenderToTOVBitmap(TOVBitmap* aDest, const TOVRenderParams& aParams) {
    if (!aDest || aDest->GetPixelFormat() != ov24RGB)
        throw EOVException("Dest bitmap must be ov24RGB");
    TOVRenderGeometry geometry;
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

    if (aParams.Filter != TResampleFilter::rfNone &&
        (geometry.DxSrc != geometry.DxDst || geometry.DySrc != geometry.DyDst)) {
        RenderFiltered(*this, *aDest, aParams, geometry);
        return;
    }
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
    RenderToTOVBitmap(aDest,
                      {aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc, aUpdRect, aEnableAlpha,
                       aSolidBackground, aTransparency, aOpacity, aFilter, aOp, &aXLUT, &aYLUT, aFreeTables});
}

void TOVBitmap::RenderToTOVBitmapEx(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                    int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                    int32_t aDySrc, bool aEnableAlpha, int32_t aTransparency,
                                    TResampleFilter aFilter, TOVRenderOperation aOp, double aOpacity) {
    RenderToTOVBitmap(aDest, {aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc, nullptr,
                              aEnableAlpha, false, aTransparency, aOpacity, aFilter, aOp});
}

// aSrcRect's fields are x, y, width and height here, not its corners.
void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, const TRect& aSrcRect) {
    const int64_t left = std::max<int64_t>(aSrcRect.Left, 0), top = std::max<int64_t>(aSrcRect.Top, 0);
    const int64_t right = std::min<int64_t>(int64_t{aSrcRect.Left} + aSrcRect.Right, GetWidth());
    const int64_t bottom = std::min<int64_t>(int64_t{aSrcRect.Top} + aSrcRect.Bottom, GetHeight());
    if (right <= left || bottom <= top)
        return;
    const auto x = static_cast<int32_t>(left), y = static_cast<int32_t>(top);
    const auto width = static_cast<int32_t>(right - left), height = static_cast<int32_t>(bottom - top);
    RenderToTOVBitmapEx(aDest, aXDest, aYDest, width, height, x, y, width, height, true, 255,
                        TResampleFilter::rfNone, ovlNormal, 1.0);
}

void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, const TRect& aDestRect, const TRect& aSrcRect,
                                TResampleFilter aFilter) {
    const TRect r = IntersectRect(aSrcRect, Rect(aSrcRect.Left, aSrcRect.Top, GetWidth(), GetHeight()));
    if (r.IsEmpty() || aDestRect.IsEmpty())
        return;
    RenderToTOVBitmapEx(aDest, aDestRect.Left, aDestRect.Top, aDestRect.Width(), aDestRect.Height(), r.Left,
                        r.Top, r.Width(), r.Height(), true, 255, aFilter, ovlNormal, 1.0);
}

void TOVBitmap::DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, int32_t aTransparency,
                                TOVRenderOperation aRenderOperation) {
    RenderToTOVBitmapEx(aDest, aXDest, aYDest, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), true,
                        aTransparency, TResampleFilter::rfNone, aRenderOperation, 1.0);
}

} // namespace ov
