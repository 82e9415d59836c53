#pragma once

#include <cstddef>

namespace ov {

// Large blocks straight from the operating system, zero-filled and returned to it when freed. Null
// when the system refuses (also for a size of 0).
void* AllocateZeroedBlock(size_t aSize);
void FreeZeroedBlock(void* aBlock, size_t aSize);

} // namespace ov
