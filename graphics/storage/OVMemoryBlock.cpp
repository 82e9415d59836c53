/*
 * Allocates pixel blocks from the runtime or system heap behind a 16-byte header that records the
 * block's total size and its heap. OVFreeBlock and OVBlockFromSystemHeap read that header back
 * later. OVAllocateBlock and OVAllocateRowBuffer both go through AllocateFrom, which adds the
 * header and spare bytes and picks the heap. Only OVAllocateBlock and OVAllocateFragment honour
 * the testing limit in gBlockLimit. Fragments carry no header, so their size must be passed again
 * to OVFreeFragment.
 */
#include "graphics/storage/OVMemoryBlock.h"

#include "platform/system/MemoryBlocks.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ov {

namespace {

enum class THeap : uint8_t { Runtime, System };

struct THeader {
    uint64_t fTotal; // bytes of the whole block, header included
    THeap fHeap;
};
constexpr uint64_t kHeaderSize = 16;
// The header may be smaller than the 16 bytes reserved for it, never larger.
static_assert(sizeof(THeader) <= kHeaderSize);
// Room to push the usable start, which lies 16 bytes into the block, forward by up to 63 bytes to
// a 64-byte boundary.
constexpr uint64_t kSpare = 128;
constexpr uint64_t kSystemHeapThreshold = 1048576;

uint8_t* FromHeap(THeap aHeap, uint64_t aTotal) {
    void* block = aHeap == THeap::Runtime ? std::malloc(aTotal) : AllocateZeroedBlock(aTotal);
    if (block) {
        const THeader header{aTotal, aHeap};
        std::memcpy(block, &header, sizeof header);
    }
    return static_cast<uint8_t*>(block);
}

uint64_t gBlockLimit = 0;

// A limit of 0 means no limit.
bool OverLimit(uint64_t aSize) {
    return gBlockLimit != 0 && aSize > gBlockLimit;
}

} // namespace

void OVSetBlockLimitForTesting(uint64_t aBytes) {
    gBlockLimit = aBytes;
}

uint8_t* OVAllocateFragment(uint64_t aSize) {
    if (OverLimit(aSize) || aSize > std::numeric_limits<size_t>::max())
        return nullptr;
    return static_cast<uint8_t*>(AllocateZeroedBlock(static_cast<size_t>(aSize)));
}

void OVFreeFragment(uint8_t* aFragment, uint64_t aSize) {
    FreeZeroedBlock(aFragment, static_cast<size_t>(aSize));
}

namespace {

uint8_t* AllocateFrom(uint64_t aSize, TOVMemoryAllocator aAllocator) {
    // Comparing against the maximum minus the extra bytes keeps the addition below from wrapping.
    if (aSize > std::numeric_limits<size_t>::max() - kHeaderSize - kSpare)
        return nullptr;
    const uint64_t total = aSize + kHeaderSize + kSpare;
    switch (aAllocator) {
    case TOVMemoryAllocator::ovmaVCL:
        return FromHeap(THeap::Runtime, total);
    case TOVMemoryAllocator::ovmaSystem:
        return FromHeap(THeap::System, total);
    case TOVMemoryAllocator::ovmaAuto:
        // The block of the rule is the pixels and the spare bytes; the header is ours.
        if (aSize + kSpare >= kSystemHeapThreshold)
            return FromHeap(THeap::System, total);
        // The runtime heap is tried first for smaller blocks; a failure there falls back to the
        // system heap.
        if (uint8_t* block = FromHeap(THeap::Runtime, total))
            return block;
        return FromHeap(THeap::System, total);
    }
    return nullptr;
}

} // namespace

uint8_t* OVAllocateBlock(uint64_t aSize, TOVMemoryAllocator aAllocator) {
    return OverLimit(aSize) ? nullptr : AllocateFrom(aSize, aAllocator);
}

uint8_t* OVAllocateRowBuffer(uint64_t aSize) {
    return AllocateFrom(aSize, TOVMemoryAllocator::ovmaAuto);
}

uint8_t* OVAlignedStart(uint8_t* aBlock) {
    const uintptr_t usable = reinterpret_cast<uintptr_t>(aBlock) + kHeaderSize;
    // For example, a block at 0x1000 has its usable area at 0x1010, rounded up to 0x1040, so the
    // start lies 64 bytes in; at most 79 bytes in, within the 144 extra bytes.
    return aBlock + ((usable + 63) & ~uintptr_t{63}) - reinterpret_cast<uintptr_t>(aBlock);
}

bool OVBlockFromSystemHeap(const uint8_t* aBlock) {
    THeader header;
    std::memcpy(&header, aBlock, sizeof header);
    return header.fHeap == THeap::System;
}

void OVFreeBlock(uint8_t* aBlock) {
    if (!aBlock)
        return;
    THeader header;
    std::memcpy(&header, aBlock, sizeof header);
    // The tag picks the release path; the system heap needs the total size recorded at allocation.
    if (header.fHeap == THeap::Runtime)
        std::free(aBlock);
    else
        FreeZeroedBlock(aBlock, header.fTotal);
}

} // namespace ov
