/*
 * Gives each image one block. The raw pointer from OVAllocateBlock is kept beside its aligned
 * start, so that the destructor frees the raw one.
 */
#include "graphics/storage/TOVMemoryStorage.h"

#include "graphics/storage/OVMemoryBlock.h"

namespace ov {

std::unique_ptr<TOVMemoryStorage> TOVMemoryStorage::Allocate(int32_t aHeight, int64_t aRowLen,
                                                             TOVMemoryAllocator aAllocator) {
    uint8_t* block =
        OVAllocateBlock(static_cast<uint64_t>(aRowLen) * static_cast<uint64_t>(aHeight), aAllocator);
    if (!block)
        return nullptr;
    return std::unique_ptr<TOVMemoryStorage>(
        new TOVMemoryStorage(block, OVAlignedStart(block), aHeight, aRowLen));
}

std::unique_ptr<TOVMemoryStorage> TOVMemoryStorage::Adopt(uint8_t* aMemory, int32_t aHeight,
                                                          int64_t aRowLen) {
    // A null block marks adopted memory, so the caller's pointer never reaches OVFreeBlock.
    return std::unique_ptr<TOVMemoryStorage>(new TOVMemoryStorage(nullptr, aMemory, aHeight, aRowLen));
}

TOVMemoryStorage::~TOVMemoryStorage() {
    OVFreeBlock(fBlock);
}

} // namespace ov
