#include "platform/system/MemoryBlocks.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace ov {

void* AllocateZeroedBlock(size_t aSize) {
    if (aSize == 0)
        return nullptr;
    // MAP_NORESERVE is not used: a block the machine cannot back is refused here, not at first touch.
    void* block = ::mmap(nullptr, aSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    // Large images in huge pages where the system allows them: a first touch of their pixels then
    // faults once per 2 MB instead of once per 4 KB.
    constexpr size_t kHuge = size_t{4} << 20;
    if (aSize >= kHuge)
        ::madvise(block, aSize, MADV_HUGEPAGE);
    return block;
}

void FreeZeroedBlock(void* aBlock, size_t aSize) {
    if (aBlock)
        ::munmap(aBlock, aSize);
}

void PrefaultForWriting(void* aStart, size_t aSize) {
#ifdef MADV_POPULATE_WRITE
    if (aSize == 0)
        return;
    static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(aStart) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(aStart) + aSize;
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)aStart;
    (void)aSize;
#endif
}

} // namespace ov
