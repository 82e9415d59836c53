#pragma once

#include "graphics/storage/TOVStorage.h"

#include <memory>

namespace ov {

// One block of process memory, bottom row first (stored row 0 is the last row of the block), or a
// caller's block adopted without copying and never freed here.
class TOVMemoryStorage final : public TOVStorage {
public:
    // aHeight rows of aRowLen bytes from aAllocator; null when no heap gives the block.
    static std::unique_ptr<TOVMemoryStorage> Allocate(int32_t aHeight, int64_t aRowLen,
                                                      TOVMemoryAllocator aAllocator);
    static std::unique_ptr<TOVMemoryStorage> Adopt(uint8_t* aMemory, int32_t aHeight, int64_t aRowLen);
    ~TOVMemoryStorage() override;
    TOVMemoryStorage(const TOVMemoryStorage&) = delete;
    TOVMemoryStorage& operator=(const TOVMemoryStorage&) = delete;

    TOVLocation GetLocation() const override { return TOVLocation::ovMemory; }
    uint8_t* Row(int32_t aStored, TOVDataAccess) override {
        return fMemory + (static_cast<int64_t>(fHeight) - 1 - aStored) * fRowLen;
    }
    bool RowsStay() const override { return true; }
    uint8_t* Memory() const override { return fMemory; }
    bool Adopted() const { return fBlock == nullptr; }

private:
    TOVMemoryStorage(uint8_t* aBlock, uint8_t* aMemory, int32_t aHeight, int64_t aRowLen)
        : fBlock(aBlock), fMemory(aMemory), fHeight(aHeight), fRowLen(aRowLen) {}

    uint8_t* fBlock;  // as allocated; null when adopted
    uint8_t* fMemory; // the aligned start
    int32_t fHeight;
    int64_t fRowLen;
};

} // namespace ov
