// The rows of an unfiltered render. Each source row in use is converted once into a BGR working row;
// one routine then copies or blends it.

#include "graphics/OVKernels.h"
#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/compositing/OVSourceRows.h"
#include "graphics/compositing/TOVRenderParams.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVRenderOperation;

namespace {

// The bytes of row aRow from column aFirst to aLast, and of its alpha, asked of memory ahead of their use:
// a zoomed-out fetch reads rows sparsely, which the processor does not foresee.
void PrefetchColumns(TOVBitmap& aSource, int32_t aRow, int32_t aFirst, int32_t aLast) {
    // A file-backed image pages a window of rows: asking for the next row early could page this one out.
    if (aSource.GetLocation() == TOVLocation::ovFile)
        return;
    const int32_t bytes = BitsPerPixel(aSource.GetPixelFormat()) / 8;
    const uint8_t* row = aSource.GetScanLine(aRow);
    for (int64_t at = int64_t{aFirst} * bytes; at < int64_t{aLast + 1} * bytes; at += 64)
        __builtin_prefetch(row + at);
    if (TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
        alpha && alpha->GetLocation() != TOVLocation::ovFile) {
        const uint8_t* a = alpha->GetScanLine(aRow);
        for (int64_t at = aFirst; at <= aLast; at += 64)
            __builtin_prefetch(a + at);
    }
}

} // namespace

void OVRenderRows(TOVBitmap& aSource, const TOVPixmap& aDest, const TOVRenderParams& aParams,
                  const TOVRenderGeometry& aGeometry, const std::vector<int32_t>& aXLUT,
                  const std::vector<int32_t>& aYLUT) {
    const TOVRenderOperation aOp = aParams.Operation;
    const TRect& painted = aGeometry.Painted;
    const int32_t srcW = aSource.GetWidth(), srcH = aSource.GetHeight();
    const TAdjust adjust = PrepareAdjust(aSource, aOp);
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    const bool rgba =
        aSource.GetPixelFormat() == ov32RGB && aSource.GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    const bool alphaMatters =
        aParams.EnableAlpha && (rgba || (alpha && !alpha->GetFull() && alpha->IsSize(srcW, srcH)));
    const bool blend = aParams.Transparency < 255 || aParams.Opacity < 1 || alphaMatters;

    // The row-move shortcut: whole rows, nothing to convert or weigh.
    if (aSource.GetPixelFormat() == ov24RGB && aGeometry.Zx == 16384 && aGeometry.Zy == 16384 && !blend &&
        !adjust.Active) {
        const int64_t bytes = static_cast<int64_t>(painted.Width()) * 3;
        for (int32_t y = painted.Top; y < painted.Bottom; ++y) {
            const int32_t sy = aGeometry.YSrc + (y - aGeometry.YDst),
                          sx = aGeometry.XSrc + (painted.Left - aGeometry.XDst);
            std::memcpy(aDest.Row(y) + painted.Left * 3, aSource.GetScanLine(sy) + sx * 3,
                        static_cast<size_t>(bytes));
        }
        return;
    }
    const int32_t columns = std::min<int32_t>(painted.Width(), static_cast<int32_t>(aXLUT.size()));
    const int32_t rows = std::min<int32_t>(painted.Height(), static_cast<int32_t>(aYLUT.size()));
    // A set, non-empty adjustments mask limits the adjustments and the operation to its pixels; the
    // others are drawn plain.
    const TOVMask& mask = aSource.GetAdjustmentsMask();
    const bool masked = adjust.Active && mask.GetWidth() > 0 && !mask.IsEmpty();
    std::vector<TRGB> source(static_cast<size_t>(columns)), plain(masked ? static_cast<size_t>(columns) : 0);
    std::vector<uint8_t> inside(masked ? static_cast<size_t>(columns) : 0);
    std::vector<uint8_t> sourceAlpha(static_cast<size_t>(columns), 255);
    std::vector<uint8_t> weights(blend ? static_cast<size_t>(columns) * 3 : 0);
    const TOVKernels& kernels = OVKernels();
    // At 1:1 the table is a run of consecutive columns: rows are read in one piece.
    const bool contiguous =
        columns > 0 && aXLUT[columns - 1] - aXLUT[0] == columns - 1 && aGeometry.Zx == 16384;
    // A 24-bit source blended at 1:1 by the normal operation, or by a separable one, with nothing else to
    // apply: one pass, no working rows. The weights are the alpha row limited by the transparency, or,
    // with an opacity or no alpha, a row of weights.
    const bool operationOnly = aOp != ovlNormal && IsSeparable(aOp) && !adjust.ChannelsChange &&
                               !adjust.Window && !adjust.ColorMap && !masked;
    const bool directRows = contiguous && blend && !rgba && aSource.GetPixelFormat() == ov24RGB &&
                            (aOp == ovlNormal ? !adjust.Active : operationOnly);
    const bool directAlpha = directRows && alphaMatters && aParams.Opacity == 1.0;
    std::vector<uint8_t> directWeights;
    if (directRows && !directAlpha) {
        // Without alpha every pixel has the weight of alpha 255, as the general path weighs it.
        const int32_t limit = std::clamp(aParams.Transparency, 0, 255);
        const uint8_t uniform = static_cast<uint8_t>(
            aParams.Opacity == 1.0 ? limit : OVBlendWeight(aParams.Opacity, aParams.Transparency, 255));
        directWeights.assign(static_cast<size_t>(columns), uniform);
    }
    // An opaque 24-bit source under a separable operation alone, at 1:1: the operation reads the source
    // row and writes the destination row in place, no working rows.
    const bool directOperation =
        contiguous && !blend && !rgba && aSource.GetPixelFormat() == ov24RGB && operationOnly;
    int32_t previousRow = -1;
    // The interlaced stereo operations depend on the destination row, so their rows never repeat.
    const bool rowsRepeat = aParams.SolidBackground && aOp != ovlStereoEven && aOp != ovlStereoOdd;
    // A repeated row copies the one above it, so the previous destination row stays pinned.
    std::optional<TOVRowPin> above;
    // Enlarged sources repeat their rows: a fetched row and its weights serve again while nothing
    // changes them in place.
    const bool keepFetched = !adjust.Active && !masked;
    int32_t fetchedRow = -1;
    bool weightsReady = false;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = painted.Top + i, sy = aYLUT[i];
        std::optional<TOVRowPin> current;
        if (rowsRepeat)
            current.emplace(aDest, y);
        TRGB* dest = reinterpret_cast<TRGB*>(current ? current->Data() : aDest.Row(y)) + painted.Left;
        const bool repeat = rowsRepeat && sy == previousRow;
        if (rowsRepeat)
            std::swap(above, current);
        if (repeat) {
            std::memcpy(dest, current->As<TRGB>() + painted.Left, static_cast<size_t>(columns) * 3);
            continue;
        }
        previousRow = sy;
        if (directRows) { // the common layer case in one pass
            const uint8_t* weights = nullptr;
            uint8_t limit = 255;
            if (directAlpha) {
                weights = alpha->GetScanLine(sy) + aXLUT[0];
                limit = static_cast<uint8_t>(std::clamp(aParams.Transparency, 0, 255));
            } else {
                if (alphaMatters)
                    kernels.WeighAlphas(alpha->GetScanLine(sy) + aXLUT[0], directWeights.data(),
                                        aParams.Opacity, aParams.Transparency, static_cast<size_t>(columns));
                weights = directWeights.data();
            }
            const uint8_t* from = aSource.GetScanLine(sy) + static_cast<int64_t>(aXLUT[0]) * 3;
            if (aOp == ovlNormal)
                kernels.BlendRow24(reinterpret_cast<uint8_t*>(dest), from, weights, limit,
                                   static_cast<size_t>(columns));
            else
                kernels.RenderBlendRow24(aOp, reinterpret_cast<uint8_t*>(dest), from, weights, limit,
                                         static_cast<size_t>(columns));
            continue;
        }
        if (directOperation) {
            const uint8_t* s = aSource.GetScanLine(sy) + static_cast<int64_t>(aXLUT[0]) * 3;
            uint8_t* d = reinterpret_cast<uint8_t*>(dest);
            const size_t bytes = static_cast<size_t>(columns) * 3;
            if (!kernels.RenderBytes(aOp, s, d, d, bytes)) {
                const uint8_t* table = OVRenderTable(aOp);
                for (size_t i = 0; i < bytes; ++i)
                    d[i] = table[(s[i] << 8) | d[i]];
            }
            continue;
        }
        // Nothing changes a fetched row in place when there are no adjustments: a repeated source row
        // keeps its pixels, alpha and weights.
        bool adjustRow = false;
        if (!(keepFetched && sy == fetchedRow)) {
            if (!contiguous && i + 1 < rows && aYLUT[i + 1] != sy)
                PrefetchColumns(aSource, aYLUT[i + 1], aXLUT[0], aXLUT[columns - 1]);
            FetchRow(aSource, sy, aXLUT.data(), columns, adjust, source.data(), contiguous);
            fetchedRow = keepFetched ? sy : -1;
            weightsReady = false;
            if (alphaMatters) {
                if (rgba) {
                    const TRGBA* row = reinterpret_cast<const TRGBA*>(aSource.GetScanLine(sy));
                    for (int32_t x = 0; x < columns; ++x)
                        sourceAlpha[x] = row[aXLUT[x]].a;
                } else if (contiguous) {
                    std::memcpy(sourceAlpha.data(), alpha->GetScanLine(sy) + aXLUT[0],
                                static_cast<size_t>(columns));
                } else {
                    const uint8_t* row = alpha->GetScanLine(sy);
                    const int32_t* table = aXLUT.data();
                    uint8_t* out = sourceAlpha.data();
                    int32_t x = kernels.GatherBytes
                                    ? kernels.GatherBytes(row, table, columns, alpha->GetWidth() - 3, out)
                                    : 0;
                    for (; x < columns; ++x)
                        out[x] = row[table[x]];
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
            adjustRow = adjust.Active && anyInside;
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
                if (!kernels.RenderBytes(aOp, s, d, s, static_cast<size_t>(columns) * 3)) {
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
        }
        if (blend) {
            // With full opacity Trunc(O × min(T, A)) is min(T, A): no floating point per pixel.
            const uint8_t limit = static_cast<uint8_t>(std::clamp(aParams.Transparency, 0, 255));
            if (weightsReady) {
                // the row's weights, as computed for the same source row
            } else if (aParams.Opacity == 1.0) {
                kernels.ExpandWeights(sourceAlpha.data(), limit, weights.data(),
                                      static_cast<size_t>(columns));
            } else {
                for (int32_t x = 0; x < columns; ++x) {
                    const uint8_t e = static_cast<uint8_t>(
                        OVBlendWeight(aParams.Opacity, aParams.Transparency, sourceAlpha[x]));
                    weights[3 * x] = weights[3 * x + 1] = weights[3 * x + 2] = e;
                }
            }
            weightsReady = keepFetched;
            kernels.BlendBytes(reinterpret_cast<uint8_t*>(dest),
                               reinterpret_cast<const uint8_t*>(source.data()), weights.data(),
                               static_cast<size_t>(columns) * 3);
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
}

} // namespace ov
