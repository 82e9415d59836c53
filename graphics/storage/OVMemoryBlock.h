#pragma once

#include "graphics/OVTypes.h"

#include <cstdint>

namespace ov {

// Pixel blocks: aSize usable bytes plus 128 spare, so that the usable area can start on a 64-byte
// boundary. A header in front of the usable area records the heap that owns the block (the tag) and
// its size, so that release goes back to the right heap.
//
// ovmaVCL takes the block from the runtime heap; ovmaSystem always from the operating system, zero-
// filled; ovmaAuto from the operating system for blocks of 1 MiB and more, else from the runtime heap,
// falling back to the operating system when the heap fails. Null when no heap can give the block.
uint8_t* OVAllocateBlock(uint64_t aSize, TOVMemoryAllocator aAllocator);
// A block for one paged-in row of a file-backed image (ovmaAuto), exempt from the testing limit below.
uint8_t* OVAllocateRowBuffer(uint64_t aSize);
// The first 64-byte boundary of the usable area.
uint8_t* OVAlignedStart(uint8_t* aBlock);
void OVFreeBlock(uint8_t* aBlock);
// Zero-filled fragment blocks from the operating system; null when refused.
uint8_t* OVAllocateFragment(uint64_t aSize);
void OVFreeFragment(uint8_t* aFragment, uint64_t aSize);

// Refuses every image block or fragment larger than aBytes (0: no limit), so that tests can walk the
// fall-backs of allocation (fragments, then a temporary file) on any machine.
void OVSetBlockLimitForTesting(uint64_t aBytes);

// The tag: the block came from the operating system (zero-filled) rather than the runtime heap.
bool OVBlockFromSystemHeap(const uint8_t* aBlock);

} // namespace ov
