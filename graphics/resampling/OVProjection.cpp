// rfProjectBW and rfProjectWB: shrinking line art without losing thin lines (ov1g, ov8g or ov24RGB). Each
// destination pixel covers a block of source pixels and takes the winning colour when any of them has it.

#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"

#include <algorithm>
#include <vector>

namespace ov {

namespace {

// The source indexes destination index i covers: from T(i − 1) to T(i), T(i) = Trunc(i × w ÷ W), the
// first covering only index 0. The last one reaches the last source index as well, so that no source
// pixel is left out when shrinking.
std::vector<std::pair<int32_t, int32_t>> Coverage(int32_t aSourceSize, int32_t aDestSize) {
    auto t = [&](int32_t i) {
        return static_cast<int32_t>(static_cast<int64_t>(i) * aSourceSize / aDestSize);
    };
    std::vector<std::pair<int32_t, int32_t>> ranges(static_cast<size_t>(aDestSize));
    for (int32_t i = 0; i < aDestSize; ++i) {
        const int32_t first = i == 0 ? 0 : t(i - 1);
        const int32_t last = i == aDestSize - 1 ? aSourceSize - 1 : std::max(first, t(i));
        ranges[i] = {first, std::min(last, aSourceSize - 1)};
    }
    return ranges;
}

} // namespace

void OVProject(const TOVPixmap& aSource, const TOVPixmap& aDest, bool aWhiteWins) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const bool oneBit = aSource.GetFormat() == TOVPixelFormat::ov1g;
    const bool words = aSource.GetFormat() == TOVPixelFormat::ov16g;
    const int32_t channels = aSource.GetFormat() == TOVPixelFormat::ov24RGB ? 3 : 1;
    // Per source pixel: does it have the winning colour (every channel above 128 for white, every one
    // below for black; 16-bit samples by their high byte, as they convert to 8 bits)?
    auto wins = [&](const uint8_t* aRow, int32_t x) {
        if (oneBit)
            return ((aRow[x >> 3] & (0x80 >> (x & 7))) != 0) == aWhiteWins;
        if (words) {
            const int v = reinterpret_cast<const uint16_t*>(aRow)[x] >> 8;
            return aWhiteWins ? v > 128 : v < 128;
        }
        const uint8_t* p = aRow + static_cast<size_t>(x) * channels;
        return std::all_of(p, p + channels, [&](uint8_t v) { return aWhiteWins ? v > 128 : v < 128; });
    };
    const auto columns = Coverage(w, W), rows = Coverage(h, H);
    std::vector<uint8_t> rowWins(static_cast<size_t>(w));
    for (int32_t y = 0; y < H; ++y) {
        std::fill(rowWins.begin(), rowWins.end(), 0);
        for (int32_t sy = rows[y].first; sy <= rows[y].second; ++sy) {
            const uint8_t* row = aSource.Row(sy);
            for (int32_t x = 0; x < w; ++x)
                rowWins[x] |= wins(row, x) ? 1 : 0;
        }
        uint8_t* out = aDest.Row(y);
        const bool outOneBit = aDest.GetFormat() == TOVPixelFormat::ov1g;
        const int32_t outChannels = aDest.GetFormat() == TOVPixelFormat::ov24RGB ? 3 : 1;
        if (outOneBit)
            std::fill_n(out, (W + 7) / 8, 0);
        for (int32_t x = 0; x < W; ++x) {
            const auto begin = rowWins.begin() + columns[x].first,
                       end = rowWins.begin() + columns[x].second + 1;
            const bool white = (std::find(begin, end, 1) != end) == aWhiteWins;
            if (outOneBit) {
                if (white)
                    out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else if (words) {
                reinterpret_cast<uint16_t*>(out)[x] = white ? 65535 : 0;
            } else {
                std::fill_n(out + static_cast<size_t>(x) * outChannels, outChannels, white ? 255 : 0);
            }
        }
    }
}

} // namespace ov
