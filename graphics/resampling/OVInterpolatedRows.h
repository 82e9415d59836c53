#pragma once

#include "graphics/TOVPixmap.h"
#include "graphics/resampling/OVResample.h"

#include <cstdint>
#include <vector>

namespace ov {

// The dedicated rfBilinear / rfBicubic scaler on 8-bit channels (ov8g, ov24RGB, ov32RGB with all four
// bytes), producing the destination rows strip by strip from the top, so that a caller can use each
// strip while it is still in cache.
class TOVInterpolatedRows {
public:
    // Contributions along one axis: for each destination index, source indexes and their weights.
    struct TTaps {
        std::vector<int32_t> Start; // per destination index, into Pixel and Weight; one more at the end
        std::vector<int32_t> Pixel;
        std::vector<float> Weight;
    };

    TOVInterpolatedRows(const TOVPixmap& aSource, int32_t aWidth, int32_t aHeight, bool aBicubic);
    TOVInterpolatedRows(const TOVInterpolatedRows&) = delete; // its kernel view points into its tables
    TOVInterpolatedRows& operator=(const TOVInterpolatedRows&) = delete;
    // Destination rows aFirst … aFirst + aCount − 1 into rows 0 … aCount − 1 of aOut (aWidth pixels of the
    // source's format). Each call starts below the rows of the one before.
    void Rows(int32_t aFirst, int32_t aCount, const TOVPixmap& aOut);

private:
    void BuildWindows(int32_t aWidth, int32_t aRowBytes);
    void BuildQuarters(int32_t aWidth, int32_t aRowBytes);
    void PrefetchNewRows(int32_t aY, size_t aRowBytes) const;
    bool RowsUnshared(int32_t aY) const;
    void PairRow(int32_t aY, size_t aRowBytes, uint8_t* aOut);

    TOVPixmap fSource;
    TTaps fRows;
    // The column taps, tap-major and padded with zero weights to the most taps of any column: the byte
    // offset of each source pixel, and a weight for each of its channels.
    int32_t fColumnTaps = 0;
    std::vector<int32_t> fColumnIndex;
    std::vector<float> fColumnWeight;
    std::vector<int32_t> fWindowBase;
    std::vector<uint8_t> fWindowMask;
    std::vector<int32_t> fQuarterBase;
    std::vector<uint8_t> fQuarterMask;
    // Bilinear works in fixed point: the column and row weights as pairs of whole numbers, and the
    // quarter windows' shuffles into pairs.
    bool fPairs = false;
    std::vector<int32_t> fPairWeight;
    std::vector<int32_t> fRowPairs;
    std::vector<uint8_t> fPairMask;
    std::vector<std::vector<int16_t>> fPairRing;
    TOVPixelTaps fColumns; // the kernel's view of the tables
    bool fPrefetch = false;
    bool fFilterInPlace = false;
    size_t fCount = 0; // values in a destination row
    // The filtered source rows one destination row needs; source row r in slot r mod size.
    std::vector<std::vector<float>> fRing;
    std::vector<int32_t> fRingRow;
    std::vector<const float*> fRowPointers;
    std::vector<const uint8_t*> fSourceRows;
};

} // namespace ov
