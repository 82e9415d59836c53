#pragma once

#include <cstddef>

namespace ov {

// Large blocks straight from the operating system, zero-filled and returned to it when freed. Null
// when the system refuses (also for a size of 0).
void* AllocateZeroedBlock(size_t aSize);
void FreeZeroedBlock(void* aBlock, size_t aSize);

// Asks the system to back the writable memory [aStart, aStart + aSize) now, so that a later first write
// does not stop for it; the contents stay. Does nothing where the system cannot.
void PrefaultForWriting(void* aStart, size_t aSize);

} // namespace ov
