#pragma once

#include <cstdint>

namespace ov {

// The framework's pseudo-random generator: a linear congruential sequence over the 32-bit RandSeed,
// so that a seed gives the same numbers every time. User-interface thread only.
extern uint32_t RandSeed;
// Initialises RandSeed from the clock.
void Randomize();
// 0 <= result < aRange (0 for aRange <= 0).
int32_t Random(int32_t aRange);

} // namespace ov
