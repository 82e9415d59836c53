/*
 * Narrows the search for layers under a client point with a grid of cells over the layers'
 * reaches. Build measures each layer's body and its reach (the body with its rotation centre,
 * grown by the key's Grow) and files each index into every cell its reach overlaps, or into fLarge
 * when the reach covers too many cells. Candidates compares the caller's key with the stored one:
 * a changed count, structure, placement or Grow rebuilds, while a newer revision only refiles
 * revised layers. A point inside the grid reads one cell merged with fLarge; any other point is
 * checked against every layer.
 */
#include "view/TOVLayerHitIndex.h"

#include "graphics/OVGeometry.h"
#include "layers/TOVLayer.h"
#include "view/TOVLayerGrips.h"

#include <algorithm>

namespace ov {

namespace {

// The grid never spans more than this many pixels each way, nor holds more than this many cells.
constexpr int64_t kMaxSpan = int64_t{1} << 16;
// The cell size doubles until the cell count fits within this.
constexpr int64_t kMaxCells = int64_t{1} << 16;
// A reach over more cells than this is kept apart and checked on every query.
constexpr int64_t kLargeCells = 1024;

// Inclusive on all four edges.
bool Holds(const TRect& aRect, TPoint aPoint) {
    return aPoint.X >= aRect.Left && aPoint.X <= aRect.Right && aPoint.Y >= aRect.Top &&
           aPoint.Y <= aRect.Bottom;
}

TRect Include(const TRect& aRect, TPoint aPoint) {
    return Rect(std::min(aRect.Left, aPoint.X), std::min(aRect.Top, aPoint.Y),
                std::max(aRect.Right, aPoint.X), std::max(aRect.Bottom, aPoint.Y));
}

// Asking a layer for its box may bring it up to date: a grid stands for the layers as it leaves them.
struct TStamp {
    uint64_t& Revision;
    // Runs on every return from Build or Refresh, including early ones, so the stored revision is
    // taken after measuring, which may itself raise revisions.
    ~TStamp() { Revision = TOVLayer::LastRevision(); }
};

} // namespace

void TOVLayerHitIndex::Measure(TOVLayer& aLayer, size_t aIndex) {
    fBodies[aIndex] = OVLayerScreenBounds(aLayer);
    // The rotation centre may lie outside the box; including it keeps its grip inside the reach.
    fReaches[aIndex] = OVGrownRect(Include(fBodies[aIndex], OVRotationCentreOnScreen(aLayer)), fKey.Grow);
    fRevisions[aIndex] = aLayer.GetRevision();
}

// Removal must use the reach the index was filed with, so Refresh removes before Measure
// overwrites it.
void TOVLayerHitIndex::File(int32_t aIndex, bool aAdd) {
    const TRect& r = fReaches[static_cast<size_t>(aIndex)];
    // Outside the grid: only points outside it can reach the layer, and those are checked one by one.
    if (fColumns == 0 || r.Right < fArea.Left || r.Left > fArea.Right || r.Bottom < fArea.Top ||
        r.Top > fArea.Bottom)
        return;
    const int64_t cell = fCell;
    // Clamping files a reach that lies partly outside the grid into edge cells. With cell 32, area
    // Left 0 and reach 70..130, this gives columns 2 to 4.
    const int64_t x0 = std::clamp<int64_t>((int64_t{r.Left} - fArea.Left) / cell, 0, fColumns - 1);
    const int64_t x1 = std::clamp<int64_t>((int64_t{r.Right} - fArea.Left) / cell, 0, fColumns - 1);
    const int64_t y0 = std::clamp<int64_t>((int64_t{r.Top} - fArea.Top) / cell, 0, fRows - 1);
    const int64_t y1 = std::clamp<int64_t>((int64_t{r.Bottom} - fArea.Top) / cell, 0, fRows - 1);
    // Every list stays in ascending order.
    const auto file = [&](std::vector<int32_t>& aList) {
        const auto at = std::lower_bound(aList.begin(), aList.end(), aIndex);
        // A repeated add and the removal of an absent index both leave the list unchanged.
        if (aAdd && (at == aList.end() || *at != aIndex))
            aList.insert(at, aIndex);
        else if (!aAdd && at != aList.end() && *at == aIndex)
            aList.erase(at);
    };
    // For example, a reach of 40 × 30 cells (1200) goes to fLarge.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells) {
        file(fLarge);
        return;
    }
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x)
            file(fCells[static_cast<size_t>(y * fColumns + x)]);
}

void TOVLayerHitIndex::Build(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey) {
    fKey = aKey;
    fBuilt = true;
    ++fBuilds;
    // The stamp is set in any case, even for an empty list or a grid that covers nothing.
    TStamp stamp{fKey.Revision};
    fReaches.resize(aLayers.size());
    fBodies.resize(aLayers.size());
    fRevisions.resize(aLayers.size());
    fLarge.clear();
    fCells.clear();
    // fColumns 0 means no grid; File and Candidates then fall back to checking reaches one by one.
    fColumns = fRows = 0;
    if (aLayers.empty())
        return;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (size_t i = 0; i < aLayers.size(); ++i) {
        Measure(*aLayers[i], i);
        const TRect& r = fReaches[i];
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
    // All reaches lie beyond that window: no grid is made.
    if (right < left || bottom < top)
        return;
    const int64_t width = right - left + 1, height = bottom - top + 1;
    // Starts at 32 pixels. For a 3000 × 2000 area this gives 94 × 63 = 5922 cells, within the
    // limit, so the size stays 32.
    int64_t cell = 32;
    while ((width + cell - 1) / cell * ((height + cell - 1) / cell) > kMaxCells)
        cell *= 2;
    fCell = static_cast<int32_t>(cell);
    fColumns = static_cast<int32_t>((width + cell - 1) / cell);
    fRows = static_cast<int32_t>((height + cell - 1) / cell);
    fArea = Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                 static_cast<int32_t>(bottom));
    fCells.assign(static_cast<size_t>(fColumns) * fRows, {});
    for (size_t i = 0; i < fReaches.size(); ++i)
        File(static_cast<int32_t>(i), true);
}

void TOVLayerHitIndex::Refresh(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey) {
    // The stored revision before it is replaced by the new key.
    const uint64_t since = fKey.Revision;
    fKey = aKey;
    ++fRefreshes;
    TStamp stamp{fKey.Revision};
    for (size_t i = 0; i < aLayers.size(); ++i) {
        const uint64_t revision = aLayers[i]->GetRevision();
        // Skipped only when the layer is no newer than the last stamp and unchanged since it was
        // measured.
        if (revision <= since && revision == fRevisions[i])
            continue;
        File(static_cast<int32_t>(i), false);
        Measure(*aLayers[i], i);
        File(static_cast<int32_t>(i), true);
    }
}

const std::vector<int32_t>&
TOVLayerHitIndex::Candidates(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey,
                             TPoint aPoint, bool aGrips, int32_t aHitTolerance) {
    // Anything that moves every reach, or changes which layer sits at an index, needs a full
    // build.
    if (!fBuilt || fReaches.size() != aLayers.size() || aKey.Structure != fKey.Structure ||
        !(aKey.Placement == fKey.Placement) || aKey.Grow != fKey.Grow)
        Build(aLayers, aKey);
    else if (aKey.Revision != fKey.Revision)
        Refresh(aLayers, aKey);
    // A layer's body counts aHitTolerance beyond it; its grips reach as far as the grid's margin.
    const auto reaches = [&](size_t aIndex) {
        // The body test ignores the grip margin, so layers under only a grip are left out when
        // aGrips is false.
        return aGrips ? Holds(fReaches[aIndex], aPoint)
                      : Holds(OVGrownRect(fBodies[aIndex], aHitTolerance), aPoint);
    };
    fAnswer.clear();
    // Points outside the grid: each stored reach is tested in index order, which keeps the answer
    // ascending.
    if (fColumns == 0 || !Holds(fArea, aPoint)) {
        for (size_t i = 0; i < fReaches.size(); ++i)
            if (reaches(i))
                fAnswer.push_back(static_cast<int32_t>(i));
        return fAnswer;
    }
    // The point lies inside fArea, so both row and column fall within the grid.
    const int64_t column = (int64_t{aPoint.X} - fArea.Left) / fCell;
    const int64_t row = (int64_t{aPoint.Y} - fArea.Top) / fCell;
    const std::vector<int32_t>& cell = fCells[static_cast<size_t>(row * fColumns + column)];
    // Both lists ascend: merged, they ascend too.
    auto a = cell.cbegin(), b = fLarge.cbegin();
    while (a != cell.cend() || b != fLarge.cend()) {
        // Takes the smaller head of the two lists, which keeps the answer ascending.
        const int32_t next = b == fLarge.cend() || (a != cell.cend() && *a < *b) ? *a++ : *b++;
        if (reaches(static_cast<size_t>(next)))
            fAnswer.push_back(next);
    }
    return fAnswer;
}

} // namespace ov
