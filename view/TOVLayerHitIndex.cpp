#include "view/TOVLayerHitIndex.h"

#include "graphics/OVGeometry.h"
#include "layers/TOVLayer.h"

#include <algorithm>

namespace ov {

namespace {

// The grid never spans more than this many pixels each way, nor holds more than this many cells.
constexpr int64_t kMaxSpan = int64_t{1} << 16;
constexpr int64_t kMaxCells = int64_t{1} << 16;
// A reach over more cells than this is kept apart and checked on every query.
constexpr int64_t kLargeCells = 1024;

bool Holds(const TRect& aRect, TPoint aPoint) {
    return aPoint.X >= aRect.Left && aPoint.X <= aRect.Right && aPoint.Y >= aRect.Top &&
           aPoint.Y <= aRect.Bottom;
}

TRect Include(const TRect& aRect, TPoint aPoint) {
    return Rect(std::min(aRect.Left, aPoint.X), std::min(aRect.Top, aPoint.Y),
                std::max(aRect.Right, aPoint.X), std::max(aRect.Bottom, aPoint.Y));
}

TRect Reach(TOVLayer& aLayer, int32_t aGrow) {
    TRect reach;
    if (const std::array<TPoint, 4>* corners = aLayer.TurnedCorners()) {
        reach = Rect((*corners)[0].X, (*corners)[0].Y, (*corners)[0].X, (*corners)[0].Y);
        for (const TPoint& corner : *corners)
            reach = Include(reach, corner);
        // The box is what a hit test falls back on when the corners go.
        const TRect box = aLayer.GetClientAreaBox();
        reach = Include(Include(reach, Point(box.Left, box.Top)), Point(box.Right, box.Bottom));
    } else {
        reach = aLayer.GetClientAreaBox();
    }
    reach = Include(
        reach,
        Point(aLayer.ConvXBmp2Scr(RoundToInt32(aLayer.GetOriginalWidth() * aLayer.GetRotateCenterX())),
              aLayer.ConvYBmp2Scr(RoundToInt32(aLayer.GetOriginalHeight() * aLayer.GetRotateCenterY()))));
    return Rect(ClampToInt32(int64_t{reach.Left} - aGrow), ClampToInt32(int64_t{reach.Top} - aGrow),
                ClampToInt32(int64_t{reach.Right} + aGrow), ClampToInt32(int64_t{reach.Bottom} + aGrow));
}

} // namespace

void TOVLayerHitIndex::Build(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey) {
    fKey = aKey;
    fBuilt = true;
    ++fBuilds;
    // Asking a layer for its box may bring it up to date: the grid stands for the layers as it leaves them.
    struct TStamp {
        TKey& Key;
        ~TStamp() { Key.Revision = TOVLayer::LastRevision(); }
    } stamp{fKey};
    fReaches.resize(aLayers.size());
    fLarge.clear();
    fCells.clear();
    fColumns = fRows = 0;
    if (aLayers.empty())
        return;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (size_t i = 0; i < aLayers.size(); ++i) {
        const TRect& r = fReaches[i] = Reach(*aLayers[i], aKey.Grow);
        left = std::min<int64_t>(left, r.Left);
        top = std::min<int64_t>(top, r.Top);
        right = std::max<int64_t>(right, r.Right);
        bottom = std::max<int64_t>(bottom, r.Bottom);
    }
    // Around the client: points far beyond it are answered by the reaches alone.
    left = std::max(left, -kMaxSpan / 2);
    top = std::max(top, -kMaxSpan / 2);
    right = std::min(right, kMaxSpan / 2);
    bottom = std::min(bottom, kMaxSpan / 2);
    if (right < left || bottom < top)
        return;
    const int64_t width = right - left + 1, height = bottom - top + 1;
    int64_t cell = 32;
    while ((width + cell - 1) / cell * ((height + cell - 1) / cell) > kMaxCells)
        cell *= 2;
    fCell = static_cast<int32_t>(cell);
    fColumns = static_cast<int32_t>((width + cell - 1) / cell);
    fRows = static_cast<int32_t>((height + cell - 1) / cell);
    fArea = Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                 static_cast<int32_t>(bottom));
    fCells.assign(static_cast<size_t>(fColumns) * fRows, {});
    for (size_t i = 0; i < fReaches.size(); ++i) {
        const TRect& r = fReaches[i];
        const int64_t x0 = std::clamp<int64_t>((int64_t{r.Left} - left) / cell, 0, fColumns - 1);
        const int64_t x1 = std::clamp<int64_t>((int64_t{r.Right} - left) / cell, 0, fColumns - 1);
        const int64_t y0 = std::clamp<int64_t>((int64_t{r.Top} - top) / cell, 0, fRows - 1);
        const int64_t y1 = std::clamp<int64_t>((int64_t{r.Bottom} - top) / cell, 0, fRows - 1);
        if (r.Right < fArea.Left || r.Left > fArea.Right || r.Bottom < fArea.Top || r.Top > fArea.Bottom)
            continue; // outside the grid: only points outside it can reach it
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells) {
            fLarge.push_back(static_cast<int32_t>(i));
            continue;
        }
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                fCells[static_cast<size_t>(y * fColumns + x)].push_back(static_cast<int32_t>(i));
    }
}

const std::vector<int32_t>&
TOVLayerHitIndex::Candidates(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey,
                             TPoint aPoint) {
    if (!fBuilt || !(fKey == aKey) || fReaches.size() != aLayers.size())
        Build(aLayers, aKey);
    fAnswer.clear();
    if (fColumns == 0 || !Holds(fArea, aPoint)) {
        for (size_t i = 0; i < fReaches.size(); ++i)
            if (Holds(fReaches[i], aPoint))
                fAnswer.push_back(static_cast<int32_t>(i));
        return fAnswer;
    }
    const int64_t column = (int64_t{aPoint.X} - fArea.Left) / fCell,
                  row = (int64_t{aPoint.Y} - fArea.Top) / fCell;
    const std::vector<int32_t>& cell = fCells[static_cast<size_t>(row * fColumns + column)];
    // Both lists ascend: merged, they ascend too.
    auto a = cell.cbegin(), b = fLarge.cbegin();
    while (a != cell.cend() || b != fLarge.cend()) {
        const int32_t next = b == fLarge.cend() || (a != cell.cend() && *a < *b) ? *a++ : *b++;
        if (Holds(fReaches[static_cast<size_t>(next)], aPoint))
            fAnswer.push_back(next);
    }
    return fAnswer;
}

} // namespace ov
