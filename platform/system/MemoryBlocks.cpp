#include "platform/system/MemoryBlocks.h"

#include <sys/mman.h>

namespace ov {

void* AllocateZeroedBlock(size_t aSize) {
    if (aSize == 0)
        return nullptr;
    // MAP_NORESERVE is not used: a block the machine cannot back is refused here, not at first touch.
    void* block = ::mmap(nullptr, aSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeZeroedBlock(void* aBlock, size_t aSize) {
    if (aBlock)
        ::munmap(aBlock, aSize);
}

} // namespace ov
