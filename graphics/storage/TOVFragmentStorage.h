#pragma once

#include "graphics/storage/TOVStorage.h"

#include <memory>
#include <vector>

namespace ov {

// Several blocks from the operating system when one cannot be had, rows top-down, an equal number in
// each.
class TOVFragmentStorage final : public TOVStorage {
public:
    // 4 fragments to start with, doubled while one of them fails, and never more than 4 below 10 MiB
    // each; null when no split works.
    static std::unique_ptr<TOVFragmentStorage> Allocate(int32_t aHeight, int64_t aRowLen);
    ~TOVFragmentStorage() override;
    TOVFragmentStorage(const TOVFragmentStorage&) = delete;
    TOVFragmentStorage& operator=(const TOVFragmentStorage&) = delete;

    TOVLocation GetLocation() const override { return TOVLocation::ovMemory; }
    uint8_t* Row(int32_t aStored, TOVDataAccess) override {
        return fFragments[aStored / fRowsPerFragment] +
               static_cast<int64_t>(aStored % fRowsPerFragment) * fRowLen;
    }
    int32_t GetCount() const { return static_cast<int32_t>(fFragments.size()); }
    int32_t GetRowsPerFragment() const { return fRowsPerFragment; }

private:
    TOVFragmentStorage(std::vector<uint8_t*> aFragments, int32_t aRowsPerFragment, int64_t aFragmentSize,
                       int64_t aRowLen)
        : fFragments(std::move(aFragments)), fRowsPerFragment(aRowsPerFragment), fFragmentSize(aFragmentSize),
          fRowLen(aRowLen) {}

    std::vector<uint8_t*> fFragments;
    int32_t fRowsPerFragment;
    int64_t fFragmentSize;
    int64_t fRowLen;
};

} // namespace ov
