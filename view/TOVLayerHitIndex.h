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

    // The indices, ascending, of the layers whose reach holds aPoint. The answer lives until the next
    // call.
    const std::vector<int32_t>& Candidates(const std::vector<std::unique_ptr<TOVLayer>>& aLayers,
                                           const TKey& aKey, TPoint aPoint);
    // Grids made so far.
    int64_t GetBuilds() const { return fBuilds; }

private:
    void Build(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, const TKey& aKey);

    bool fBuilt = false;
    TKey fKey;
    int64_t fBuilds = 0;
    std::vector<TRect> fReaches;
    // The grid covers fArea in square cells of fCell pixels.
    TRect fArea;
    int32_t fCell = 64, fColumns = 0, fRows = 0;
    std::vector<std::vector<int32_t>> fCells;
    // Reaches too large to file cell by cell.
    std::vector<int32_t> fLarge;
    std::vector<int32_t> fAnswer;
};

} // namespace ov
