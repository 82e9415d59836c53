/*
 * Splits one image into equal, full-size fragments from OVAllocateFragment, trying more and
 * smaller ones in turn. The destructor frees each with the size it was allocated with.
 */
#include "graphics/storage/TOVFragmentStorage.h"

#include "graphics/storage/OVMemoryBlock.h"

namespace ov {

std::unique_ptr<TOVFragmentStorage> TOVFragmentStorage::Allocate(int32_t aHeight, int64_t aRowLen) {
    constexpr int64_t kMinFragment = 0xA00000;
    for (int64_t count = 4; count < aHeight; count *= 2) {
        // Rows per fragment round up: 1001 rows in 4 fragments gives 251 each, so the last
        // fragment holds only 248 of them.
        const int64_t rowsPerFragment = (aHeight + count - 1) / count;
        const int64_t fragmentSize = aRowLen * rowsPerFragment;
        if (fragmentSize < kMinFragment && count > 4)
            return nullptr;
        std::vector<uint8_t*> fragments;
        for (int64_t i = 0; i < count; ++i) {
            uint8_t* fragment = OVAllocateFragment(static_cast<uint64_t>(fragmentSize));
            if (!fragment)
                break;
            fragments.push_back(fragment);
        }
        if (static_cast<int64_t>(fragments.size()) == count)
            return std::unique_ptr<TOVFragmentStorage>(new TOVFragmentStorage(
                std::move(fragments), static_cast<int32_t>(rowsPerFragment), fragmentSize, aRowLen));
        // A partial set is freed before the next, doubled try.
        for (uint8_t* fragment : fragments)
            OVFreeFragment(fragment, static_cast<uint64_t>(fragmentSize));
    }
    return nullptr;
}

TOVFragmentStorage::~TOVFragmentStorage() {
    for (uint8_t* fragment : fFragments)
        OVFreeFragment(fragment, static_cast<uint64_t>(fFragmentSize));
}

} // namespace ov
