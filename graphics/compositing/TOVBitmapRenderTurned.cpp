// Drawing a turned image without turning a copy of it: the rows a render reads are turned into a band
// of working rows and blended from there.

#include "graphics/OVGeometry.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "graphics/operations/OVTurnRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVAntialiasMode;

namespace {

// Destination rows blended per band: a band's working rows stay in the cache between their turn and
// their blend.
constexpr int32_t kBandRows = 32;

// Whether every byte of an alpha channel is 255, read rather than taken from its flag.
bool AllOpaque(const TOVPixmap& aAlpha) {
    for (int32_t y = 0; y < aAlpha.GetHeight(); ++y) {
        const uint8_t* row = aAlpha.Row(y);
        if (!std::all_of(row, row + aAlpha.GetWidth(), [](uint8_t a) { return a == 255; }))
            return false;
    }
    return true;
}

// Whether every pixel of a aTurnedW × aTurnedH turn of a aW × aH image has alpha 255, as a turned copy
// would find it: only when each of its corners lies on the image, whose alpha (aAlpha, an empty view
// meaning opaque) is all 255. A pixel lies on the image when its running position is within half a pixel
// of it; the corners' positions are computed directly, so one too near that edge for the running sums'
// rounding leaves the answer unknown, as does an alpha with other values, of which the turn may skip
// some, unless aEveryPixelRead (a quarter turn to nearest pixels reads each source pixel once).
std::optional<bool> TurnedAlphaFull(const TOVTurnMapping& aMap, int32_t aW, int32_t aH, int32_t aTurnedW,
                                    int32_t aTurnedH, const TOVPixmap& aAlpha, bool aEveryPixelRead) {
    const double margin = (aTurnedW + 1.0) * (std::max(aW, aH) + 2.0) * 0x1p-50;
    bool sure = true;
    for (const int32_t y : {0, aTurnedH - 1})
        for (const int32_t x : {0, aTurnedW - 1}) {
            double sx, sy;
            aMap.Start(y, sx, sy);
            sx += x * aMap.Cos;
            sy += x * aMap.Sin;
            const double inside = std::min({sx + 0.5, aW - 0.5 - sx, sy + 0.5, aH - 0.5 - sy});
            if (inside < -margin)
                return false;
            sure = sure && inside > margin;
        }
    if (!sure)
        return std::nullopt;
    if (aAlpha.GetHeight() == 0 || AllOpaque(aAlpha))
        return true;
    return aEveryPixelRead ? std::optional<bool>(false) : std::nullopt;
}

} // namespace

bool TOVBitmap::RenderTurnedToTOVBitmap(TOVBitmap* aDest, double aAngle, TOVAntialiasMode aAntialiasMode,
                                        const TOVRenderParams& aParams) {
    if (!aDest || aDest->GetPixelFormat() != ov24RGB || GetPixelFormat() != ov24RGB || IsEmpty() ||
        aAngle == 0 || TurnsByShears(ov24RGB, aAngle, aAntialiasMode) || aParams.XLUT || aParams.YLUT)
        return false;
    const int32_t w = GetWidth(), h = GetHeight();
    const TSize turnedSize = OVTurnedSize(w, h, aAngle);
    const int32_t newW = turnedSize.cx, newH = turnedSize.cy;
    if (newW <= 0 || newH <= 0)
        return false;
    TOVBitmap* alpha = GetAlphaChannelOpt();
    if (alpha && !alpha->IsSize(w, h))
        alpha = nullptr;
    const TOVPixmap source = Pixmap(), sourceAlpha = alpha ? alpha->Pixmap() : TOVPixmap();
    if (!source.RowsStay() || (alpha && !sourceAlpha.RowsStay()))
        return false;
    TOVRenderGeometry geometry;
    if (!OVClipRender(aParams, newW, newH, aDest->GetWidth(), aDest->GetHeight(), geometry))
        return true;
    if (aParams.Filter != TResampleFilter::rfNone &&
        (geometry.DxSrc != geometry.DxDst || geometry.DySrc != geometry.DyDst))
        return false;
    const TOVTurnMapping map = OVTurnMappingOf(aAngle, w, h, newW, newH);
    const std::optional<bool> full = TurnedAlphaFull(
        map, w, h, newW, newH, sourceAlpha, aAntialiasMode == ovrNone && std::fmod(aAngle, 90.0) == 0);
    if (!full)
        return false;

    std::vector<int32_t> xlut, ylut;
    OVBuildRenderTables(geometry, newW, newH, xlut, ylut);
    const int32_t rows = std::min<int32_t>(geometry.Painted.Height(), static_cast<int32_t>(ylut.size()));
    if (xlut.empty() || rows <= 0)
        return true;
    // The turned columns the tables read, and the tables in the band's columns.
    const int32_t left = xlut.front(), right = xlut.back() + 1;
    for (int32_t& x : xlut)
        x -= left;
    TOVBitmap band(right - left, kBandRows, ov24RGB);
    band.ReplaceAlphaChannel(CreateAsAlphaChannel(right - left, kBandRows, TOVLocation::ovMemory));
    TOVBitmap& bandAlpha = *band.GetAlphaChannelOpt();
    const TOVPixmap bandPixels = band.Pixmap(), bandAlphaPixels = bandAlpha.Pixmap();
    if (!bandPixels.RowsStay() || !bandAlphaPixels.RowsStay())
        return false;
    const int64_t stride = bandPixels.Row(1) - bandPixels.Row(0);
    const int64_t alphaStride = bandAlphaPixels.Row(1) - bandAlphaPixels.Row(0);
    bandAlpha.SetFull(*full);

    TOVTurn turn{source,
                 sourceAlpha,
                 {},
                 {},
                 left,
                 0,
                 newW,
                 map,
                 aAntialiasMode != ovrNone,
                 aAntialiasMode == ovrBicubic,
                 {},
                 {}};
    if (turn.Interpolate && !turn.Bicubic)
        for (int32_t y = 0; y < h; ++y) {
            turn.Rows.push_back(source.Row(y));
            turn.AlphaRows.push_back(alpha ? sourceAlpha.Row(y) : nullptr);
        }
    // Turned rows [aFirst, aEnd) into the band from its row aAt.
    auto turnRun = [&](int32_t aFirst, int32_t aEnd, int32_t aAt) {
        const auto bytes = static_cast<size_t>(right - left);
        for (int32_t r = aAt; r < aAt + aEnd - aFirst; ++r) {
            std::memset(bandPixels.Row(r), 0, 3 * bytes);
            std::memset(bandAlphaPixels.Row(r), 0, bytes);
        }
        turn.Dest = TOVPixmap(bandPixels.Row(aAt), stride, right - left, aEnd - aFirst, ov24RGB);
        turn.DestAlpha = TOVPixmap(bandAlphaPixels.Row(aAt), alphaStride, right - left, aEnd - aFirst,
                                   bandAlpha.GetPixelFormat());
        turn.Top = aFirst;
        OVTurnRows(turn, aFirst, aEnd, left, right, nullptr);
    };

    const TOVPixmap dest = aDest->Pixmap();
    std::vector<int32_t> bandTable;
    for (int32_t i0 = 0; i0 < rows;) {
        // A band ends where the source row changes, so that rows repeated from the one above stay so.
        int32_t i1 = i0, used = 0;
        while (i1 < rows) {
            const bool newRow = i1 == i0 || ylut[i1] != ylut[i1 - 1];
            if (newRow && used == kBandRows)
                break;
            used += newRow ? 1 : 0;
            ++i1;
        }
        // The band holds each turned row the band's rows read once, in order; runs of consecutive ones
        // are turned together.
        bandTable.clear();
        int32_t runFirst = ylut[i0], runAt = 0, at = -1;
        for (int32_t i = i0; i < i1; ++i) {
            if (i == i0 || ylut[i] != ylut[i - 1]) {
                ++at;
                if (i != i0 && ylut[i] != ylut[i - 1] + 1) {
                    turnRun(runFirst, ylut[i - 1] + 1, runAt);
                    runFirst = ylut[i];
                    runAt = at;
                }
            }
            bandTable.push_back(at);
        }
        turnRun(runFirst, ylut[i1 - 1] + 1, runAt);

        TOVRenderGeometry part = geometry;
        part.Painted.Top = geometry.Painted.Top + i0;
        part.Painted.Bottom = geometry.Painted.Top + i1;
        part.XSrc = geometry.XSrc - left;
        // At 1:1 rows are moved by position rather than through the tables.
        part.YSrc = geometry.YSrc - ylut[i0];
        OVRenderRows(band, dest, aParams, part, xlut, bandTable);
        i0 = i1;
    }
    aDest->Changed();
    return true;
}

} // namespace ov
