/*
 * Pairs a TOVFileBuffer with a TOVFileRows pager, and lists each pin it hands out in fPinned so
 * that UnpinRow forwards only those. Partial reads and writes page everything out first, then go
 * straight to the file.
 */
#include "graphics/storage/TOVFileStorage.h"

#include <algorithm>

namespace ov {

std::unique_ptr<TOVFileStorage> TOVFileStorage::Allocate(int32_t aHeight, int64_t aRowLen) {
    std::unique_ptr<TOVFileStorage> storage(new TOVFileStorage(aHeight, aRowLen));
    if (!storage->fFile.AllocateFile(aRowLen * aHeight))
        return nullptr;
    return storage;
}

TOVFileStorage::~TOVFileStorage() {
    fFile.DeAllocate();
}

uint8_t* TOVFileStorage::PinRow(int32_t aStored, TOVDataAccess aAccess) {
    uint8_t* row = fRows.Pin(fFile, fHeight, fRowLen, aStored, aAccess);
    if (row)
        fPinned.push_back(aStored);
    return row;
}

void TOVFileStorage::UnpinRow(int32_t aStored) {
    auto it = std::find(fPinned.begin(), fPinned.end(), aStored);
    // A row not pinned through PinRow is ignored; one call removes one pin.
    if (it == fPinned.end())
        return;
    fPinned.erase(it);
    fRows.Unpin(aStored);
}

void TOVFileStorage::PageOut() {
    // Whatever the file says, no paged row is valid afterwards.
    struct TForget {
        TOVFileStorage& fStorage;
        // Runs even when UnMapAll raises, so the windows and pins are forgotten either way.
        ~TForget() {
            fStorage.fRows.Forget();
            fStorage.fPinned.clear();
        }
    } forget{*this};
    fFile.UnMapAll();
}

void TOVFileStorage::ReadPart(int32_t aStored, int64_t aOffset, int64_t aBytes, uint8_t* aOut) {
    if (fFile.MappedCount() > 0)
        PageOut();
    // For example, row 3 of 4096-byte rows at offset 10 is file byte 12298.
    fFile.ReadAt(static_cast<int64_t>(aStored) * fRowLen + aOffset, aBytes, aOut);
}

void TOVFileStorage::WritePart(int32_t aStored, int64_t aOffset, int64_t aBytes, const uint8_t* aIn) {
    if (fFile.MappedCount() > 0)
        PageOut();
    fFile.WriteAt(static_cast<int64_t>(aStored) * fRowLen + aOffset, aBytes, aIn);
}

} // namespace ov
