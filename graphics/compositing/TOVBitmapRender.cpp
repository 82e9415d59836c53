// RenderToTOVBitmap: which source pixel lands on which destination pixel (clipping, coordinate tables,
// the row shortcuts), and the per-format source rows with their display adjustments. Each source row
// in use is converted once into a BGR working row; one routine then copies or blends it.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/compositing/OVSourceRows.h"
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
void RenderFiltered(TOVBitmap& aSource, TOVBitmap& aDest, const TRect& aPainted, int32_t aXDst, int32_t aYDst,
                    int32_t aDxDst, int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                    int32_t aDySrc, bool aEnableAlpha, bool aSolidBackground, int32_t aTransparency,
                    TResampleFilter aFilter, TOVRenderOperation aOp, double aOpacity) {
    const bool projection =
        aFilter == TResampleFilter::rfProjectBW || aFilter == TResampleFilter::rfProjectWB;
    const bool rgba =
        aSource.GetPixelFormat() == ov32RGB && aSource.GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    const bool hasAlpha = rgba || (alpha && alpha->IsSize(aSource.GetWidth(), aSource.GetHeight()));
    TOVBitmap sub, scaled;
    const TOVDataAccess access = aSource.GetAccess();
    aSource.SetAccess({TOVDataAccessItem::ovdRead});
    OVCopySubRect(aSource, aXSrc, aYSrc, aDxSrc, aDySrc, aEnableAlpha, sub);
    aSource.SetAccess(access);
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
    std::vector<int32_t> xlut, ylut;
    scaled.RenderToTOVBitmap(&aDest, xlut, ylut, &aPainted, aXDst, aYDst, aDxDst, aDyDst, 0, 0, aDxDst,
                             aDyDst, aEnableAlpha, aSolidBackground, aTransparency, TResampleFilter::rfNone,
                             true, aOp, aOpacity);
}

} // namespace

void TOVBitmap::RenderToTOVBitmap(TOVBitmap* aDest, std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT,
                                  const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                  int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                  int32_t aDySrc, bool aEnableAlpha, bool aSolidBackground,
                                  int32_t aTransparency, TResampleFilter aFilter, bool aFreeTables,
                                  TOVRenderOperation aOp, double aOpacity) {
    if (!aDest || aDest->GetPixelFormat() != ov24RGB)
        throw EOVException("Dest bitmap must be ov24RGB");
    const int32_t destW = aDest->GetWidth(), destH = aDest->GetHeight();
    const int32_t srcW = GetWidth(), srcH = GetHeight();
    // Nothing to draw.
    if (aDxDst <= 0 || aDyDst <= 0 || aDxSrc <= 0 || aDySrc <= 0 || aXDst >= destW || aYDst >= destH ||
        IsEmpty())
        return;
    // Source pixels per destination pixel.
    const double ry = static_cast<double>(aDySrc) / aDyDst, rx = static_cast<double>(aDxSrc) / aDxDst;
    // Clip against the destination.
    if (aYDst < 0) {
        const int32_t cut = static_cast<int32_t>(Round(-aYDst * ry));
        aDyDst += aYDst;
        aYSrc += cut;
        aDySrc -= cut;
        aYDst = 0;
    }
    if (aXDst < 0) {
        const int32_t cut = static_cast<int32_t>(Round(-aXDst * rx));
        aDxDst += aXDst;
        aXSrc += cut;
        aDxSrc -= cut;
        aXDst = 0;
    }
    if (aYDst + aDyDst > destH) {
        const int32_t excess = aYDst + aDyDst - destH;
        aDyDst -= excess;
        aDySrc -= static_cast<int32_t>(Trunc(excess * ry));
    }
    if (aXDst + aDxDst > destW) {
        const int32_t excess = aXDst + aDxDst - destW;
        aDxDst -= excess;
        aDxSrc -= static_cast<int32_t>(Trunc(excess * rx));
    }
    // Clip against the source.
    if (aYSrc < 0) {
        const int32_t move = static_cast<int32_t>(Round(-aYSrc / ry));
        aYDst += move;
        aDyDst -= move;
        aDySrc += aYSrc;
        aYSrc = 0;
    }
    if (aXSrc < 0) {
        const int32_t move = static_cast<int32_t>(Round(-aXSrc / rx));
        aXDst += move;
        aDxDst -= move;
        aDxSrc += aXSrc;
        aXSrc = 0;
    }
    if (aYSrc + aDySrc > srcH) {
        const int32_t excess = aYSrc + aDySrc - srcH;
        aDySrc -= excess;
        aDyDst -= static_cast<int32_t>(Trunc(excess / ry));
    }
    if (aXSrc + aDxSrc > srcW) {
        const int32_t excess = aXSrc + aDxSrc - srcW;
        aDxSrc -= excess;
        aDxDst -= static_cast<int32_t>(Trunc(excess / rx));
    }
    // Keep every start inside its bitmap and every size within it.
    aXDst = std::clamp(aXDst, 0, destW - 1);
    aYDst = std::clamp(aYDst, 0, destH - 1);
    aXSrc = std::clamp(aXSrc, 0, srcW - 1);
    aYSrc = std::clamp(aYSrc, 0, srcH - 1);
    aDxDst = std::clamp(aDxDst, 0, destW);
    aDyDst = std::clamp(aDyDst, 0, destH);
    aDxSrc = std::clamp(aDxSrc, 0, srcW);
    aDySrc = std::clamp(aDySrc, 0, srcH);
    if (aDxDst == 0 || aDyDst == 0 || aDxSrc == 0 || aDySrc == 0)
        return;
    // The painted area.
    const int32_t zx = static_cast<int32_t>(Trunc(static_cast<double>(aDxSrc) / aDxDst * 16384));
    const int32_t zy = static_cast<int32_t>(Trunc(static_cast<double>(aDySrc) / aDyDst * 16384));
    TRect painted = IntersectRect(Bounds(aXDst, aYDst, aDxDst, aDyDst), Rect(0, 0, destW, destH));
    if (aUpdRect)
        painted = IntersectRect(painted, *aUpdRect);
    if (painted.IsEmpty())
        return;
    // Scaling with a filter resamples first.
    if (aFilter != TResampleFilter::rfNone && (aDxSrc != aDxDst || aDySrc != aDyDst)) {
        RenderFiltered(*this, *aDest, painted, aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc,
                       aEnableAlpha, aSolidBackground, aTransparency, aFilter, aOp, aOpacity);
        if (aFreeTables) {
            aXLUT.clear();
            aYLUT.clear();
        }
        return;
    }

    const TAdjust adjust = PrepareAdjust(*this, aOp);
    TOVBitmap* alpha = GetAlphaChannelOpt();
    const bool rgba = GetPixelFormat() == ov32RGB && GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    const bool alphaMatters =
        aEnableAlpha && (rgba || (alpha && !alpha->GetFull() && alpha->IsSize(srcW, srcH)));
    const bool blend = aTransparency < 255 || aOpacity < 1 || alphaMatters;
    const TOVDataAccess access = GetAccess();
    SetAccess({TOVDataAccessItem::ovdRead});

    // The row-move shortcut: whole rows, nothing to convert or weigh.
    if (GetPixelFormat() == ov24RGB && zx == 16384 && zy == 16384 && !blend && !adjust.Active) {
        const int64_t bytes = static_cast<int64_t>(painted.Width()) * 3;
        for (int32_t y = painted.Top; y < painted.Bottom; ++y) {
            const int32_t sy = aYSrc + (y - aYDst), sx = aXSrc + (painted.Left - aXDst);
            std::memcpy(aDest->GetScanLine(y) + painted.Left * 3, GetScanLine(sy) + sx * 3,
                        static_cast<size_t>(bytes));
        }
        SetAccess(access);
        aDest->Changed();
        return;
    }

    // The coordinate tables (reused when the caller kept them); entries beyond the source are clamped to
    // its last column or row.
    if (aXLUT.empty()) {
        for (int32_t x = painted.Left; x < painted.Right; ++x)
            aXLUT.push_back(
                std::clamp<int32_t>(static_cast<int32_t>(Trunc((x - aXDst) * rx + aXSrc)), 0, srcW - 1));
        for (int32_t y = painted.Top; y < painted.Bottom; ++y)
            aYLUT.push_back(
                std::clamp<int32_t>(static_cast<int32_t>(Trunc((y - aYDst) * ry + aYSrc)), 0, srcH - 1));
    }
    const int32_t columns = std::min<int32_t>(painted.Width(), static_cast<int32_t>(aXLUT.size()));
    const int32_t rows = std::min<int32_t>(painted.Height(), static_cast<int32_t>(aYLUT.size()));

    // A set, non-empty adjustments mask limits the adjustments and the operation to its pixels; the
    // others are drawn plain.
    const TOVMask& mask = GetAdjustmentsMask();
    const bool masked = adjust.Active && mask.GetWidth() > 0 && !mask.IsEmpty();
    std::vector<TRGB> source(static_cast<size_t>(columns)), plain(masked ? static_cast<size_t>(columns) : 0);
    std::vector<uint8_t> inside(masked ? static_cast<size_t>(columns) : 0);
    std::vector<uint8_t> sourceAlpha(static_cast<size_t>(columns), 255);
    std::vector<uint8_t> weights(blend ? static_cast<size_t>(columns) * 3 : 0);
    const TOVBlendBytes blendBytes = OVBlendBytes();
    const TOVExpandWeights expandWeights = OVExpandWeights();
    const TOVBlendRow24 blendRow24 = OVBlendRow24();
    // At 1:1 the table is a run of consecutive columns: rows are read in one piece.
    const bool contiguous = columns > 0 && aXLUT[columns - 1] - aXLUT[0] == columns - 1 && zx == 16384;
    // A 24-bit source with an alpha channel, read at 1:1 with nothing else to apply: no working rows.
    const bool directRows = contiguous && alphaMatters && !rgba && GetPixelFormat() == ov24RGB &&
                            aOp == ovlNormal && !adjust.Active && aOpacity == 1.0;
    int32_t previousRow = -1;
    // The interlaced stereo operations depend on the destination row, so their rows never repeat.
    const bool rowsRepeat = aSolidBackground && aOp != ovlStereoEven && aOp != ovlStereoOdd;
    // A repeated row copies the one above it, so the previous destination row stays pinned.
    std::optional<TOVRowPin> above;
    try {
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t y = painted.Top + i, sy = aYLUT[i];
            std::optional<TOVRowPin> current;
            if (rowsRepeat)
                current.emplace(*aDest, y);
            TRGB* dest =
                reinterpret_cast<TRGB*>(current ? current->Data() : aDest->GetScanLine(y)) + painted.Left;
            const bool repeat = rowsRepeat && sy == previousRow;
            if (rowsRepeat)
                std::swap(above, current);
            if (repeat) {
                std::memcpy(dest, current->As<TRGB>() + painted.Left, static_cast<size_t>(columns) * 3);
                continue;
            }
            previousRow = sy;
            if (directRows) { // the common layer case in one pass
                blendRow24(
                    reinterpret_cast<uint8_t*>(dest), GetScanLine(sy) + static_cast<int64_t>(aXLUT[0]) * 3,
                    alpha->GetScanLine(sy) + aXLUT[0],
                    static_cast<uint8_t>(std::clamp(aTransparency, 0, 255)), static_cast<size_t>(columns));
                continue;
            }
            FetchRow(*this, sy, aXLUT.data(), columns, adjust, source.data(), contiguous);
            if (alphaMatters) {
                if (rgba) {
                    const TRGBA* row = reinterpret_cast<const TRGBA*>(GetScanLine(sy));
                    for (int32_t x = 0; x < columns; ++x)
                        sourceAlpha[x] = row[aXLUT[x]].a;
                } else if (contiguous) {
                    std::memcpy(sourceAlpha.data(), alpha->GetScanLine(sy) + aXLUT[0],
                                static_cast<size_t>(columns));
                } else {
                    const uint8_t* row = alpha->GetScanLine(sy);
                    for (int32_t x = 0; x < columns; ++x)
                        sourceAlpha[x] = row[aXLUT[x]];
                }
            }
            bool anyInside = true;
            if (masked) {
                anyInside = false;
                for (int32_t x = 0; x < columns; ++x) {
                    inside[x] = mask.IsSelected(aXLUT[x], sy);
                    anyInside |= inside[x] != 0;
                }
                plain = source;
            }
            const bool adjustRow = adjust.Active && anyInside;
            // The operation's values, then one blend over the row's channels, then the colour map.
            if (adjust.ChannelsChange && adjustRow)
                for (int32_t x = 0; x < columns; ++x)
                    source[x] = TRGB{adjust.Channel(source[x].b, 2), adjust.Channel(source[x].g, 1),
                                     adjust.Channel(source[x].r, 0)};
            if (!adjustRow) {
                // drawn plain: the source as fetched
            } else if (aOp != ovlNormal && IsSeparable(aOp)) {
                uint8_t* s = reinterpret_cast<uint8_t*>(source.data());
                const uint8_t* d = reinterpret_cast<const uint8_t*>(dest);
                if (!OVRenderBytes(aOp, s, d, static_cast<size_t>(columns) * 3)) {
                    const uint8_t* table = OVRenderTable(aOp);
                    for (int32_t i = 0; i < columns * 3; ++i)
                        s[i] = table[(s[i] << 8) | d[i]];
                }
            } else if (aOp != ovlNormal) {
                OVRenderPixels(aOp, source.data(), dest, static_cast<size_t>(columns), y);
            }
            if (masked && adjustRow)
                for (int32_t x = 0; x < columns; ++x)
                    if (!inside[x])
                        source[x] = plain[x];
            if (blend) {
                // With full opacity Trunc(O × min(T, A)) is min(T, A): no floating point per pixel.
                const uint8_t limit = static_cast<uint8_t>(std::clamp(aTransparency, 0, 255));
                if (aOpacity == 1.0) {
                    expandWeights(sourceAlpha.data(), limit, weights.data(), static_cast<size_t>(columns));
                } else {
                    for (int32_t x = 0; x < columns; ++x) {
                        const uint8_t e =
                            static_cast<uint8_t>(OVBlendWeight(aOpacity, aTransparency, sourceAlpha[x]));
                        weights[3 * x] = weights[3 * x + 1] = weights[3 * x + 2] = e;
                    }
                }
                blendBytes(reinterpret_cast<uint8_t*>(dest), reinterpret_cast<const uint8_t*>(source.data()),
                           weights.data(), static_cast<size_t>(columns) * 3);
            } else {
                std::memcpy(dest, source.data(), static_cast<size_t>(columns) * 3);
            }
            if (adjust.ColorMap && adjustRow)
                for (int32_t x = 0; x < columns; ++x)
                    if (!masked || inside[x])
                        dest[x] = (*adjust.ColorMap)[std::clamp<int32_t>(
                            (dest[x].r * adjust.GrayR + dest[x].g * adjust.GrayG + dest[x].b * adjust.GrayB) /
                                100,
                            0, 255)];
        }
    } catch (...) {
        // A failing kernel never escapes; the tables and the access are put right below.
    }
    SetAccess(access);
    if (aFreeTables) {
        aXLUT.clear();
        aYLUT.clear();
    }
    aDest->Changed();
}

void TOVBitmap::RenderToTOVBitmapEx(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                                    int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc,
                                    int32_t aDySrc, bool aEnableAlpha, int32_t aTransparency,
                                    TResampleFilter aFilter, TOVRenderOperation aOp, double aOpacity) {
    std::vector<int32_t> xlut, ylut;
    RenderToTOVBitmap(aDest, xlut, ylut, nullptr, aXDst, aYDst, aDxDst, aDyDst, aXSrc, aYSrc, aDxSrc, aDySrc,
                      aEnableAlpha, false, aTransparency, aFilter, true, aOp, aOpacity);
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
