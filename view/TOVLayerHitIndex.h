#pragma once

#include "platform/rtl/Types.h"
#include "view/TOVViewport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

class TOVLayer;

// Which layers may lie under a client point. Each layer's reach (its client area box, or the bounds of
// its turned corners, with its rotation centre, grown by a margin that holds its grips) is filed in a
// grid of cells; the grid is made again when any layer changed, the stack changed or the view moved.
// It only narrows the search: the caller tests each candidate as it would without it.
class TOVLayerHitIndex {
public:
    struct TKey {
        // The newest layer revision and the list's structure count when the grid was made.
        uint64_t Revision = 0, Structure = 0;
        TOVViewport::TPlacement Placement;
        int32_t Grow = 0;
        bool operator==(const TKey&) const = default;
    };

    // The indices, ascending, of the layers whose reach holds aPoint: with aGrips the reach of their
    // grips, else only their box (or turned corners) grown by aHitTolerance. The answer lives until the
    // next call.
    const std::vector<int32_t>& Candidates(const std::vector<std::unique_ptr<TOVLayer>>& aLayers,
                                           const TKey& aKey, TPoint aPoint, bool aGrips,
                                           int32_t aHitTolerance);
    // Grids made so far, and grids brought up to date by filing the revised layers again.
    int64_t GetBuilds() const { return fBuilds; }
    int64_t GetRefreshes() const { return fRefreshes; }

private:
    void Build(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey);
    // Files again only the layers revised since the grid was made.
    void Refresh(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey);
    void File(int32_t aIndex, bool aAdd);
    void Measure(TOVLayer& aLayer, size_t aIndex);

    bool fBuilt = false;
    TKey fKey;
    int64_t fBuilds = 0, fRefreshes = 0;
    // By layer: the reach of its grips, of its body, and its revision when measured.
    std::vector<TRect> fReaches, fBodies;
    std::vector<uint64_t> fRevisions;
    // The grid covers fArea in square cells of fCell pixels.
    TRect fArea;
    int32_t fCell = 64, fColumns = 0, fRows = 0;
    std::vector<std::vector<int32_t>> fCells;
    // Reaches too large to file cell by cell.
    std::vector<int32_t> fLarge;
    std::vector<int32_t> fAnswer;
};

} // namespace ov
