/*
 * Steps the shared RandSeed on every Random call, even when aRange <= 0. The new seed maps to [0,
 * aRange) as the high half of seed times range.
 */
#include "platform/rtl/Random.h"

#include <chrono>

namespace ov {

uint32_t RandSeed = 0;

void Randomize() {
    RandSeed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int32_t Random(int32_t aRange) {
    RandSeed = RandSeed * 0x08088405u + 1;
    if (aRange <= 0)
        return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(aRange)) >> 32);
}

} // namespace ov
