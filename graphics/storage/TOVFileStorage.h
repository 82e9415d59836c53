#pragma once

#include "graphics/storage/TOVFileBuffer.h"
#include "graphics/storage/TOVFileRows.h"
#include "graphics/storage/TOVStorage.h"

#include <memory>
#include <vector>

namespace ov {

// A temporary file, its rows paged into memory through windows (see TOVFileRows). Giving the storage
// up drops what is paged in without writing it.
class TOVFileStorage final : public TOVStorage {
public:
    // A file for aHeight rows of aRowLen bytes, its space reserved on the disk; null when it cannot be
    // created or the disk cannot hold it.
    static std::unique_ptr<TOVFileStorage> Allocate(int32_t aHeight, int64_t aRowLen);
    ~TOVFileStorage() override;
    TOVFileStorage(const TOVFileStorage&) = delete;
    TOVFileStorage& operator=(const TOVFileStorage&) = delete;

    TOVLocation GetLocation() const override { return TOVLocation::ovFile; }
    uint8_t* Row(int32_t aStored, TOVDataAccess aAccess) override {
        return fRows.Row(fFile, fHeight, fRowLen, aStored, aAccess);
    }
    uint8_t* PinRow(int32_t aStored, TOVDataAccess aAccess) override;
    void UnpinRow(int32_t aStored) override;
    void PageOut() override;
    void ReadPart(int32_t aStored, int64_t aOffset, int64_t aBytes, uint8_t* aOut) override;
    void WritePart(int32_t aStored, int64_t aOffset, int64_t aBytes, const uint8_t* aIn) override;

    TOVFileBuffer& GetFile() { return fFile; }
    const TOVFileBuffer& GetFile() const { return fFile; }

private:
    TOVFileStorage(int32_t aHeight, int64_t aRowLen) : fFile("IMG"), fHeight(aHeight), fRowLen(aRowLen) {}

    TOVFileBuffer fFile;
    TOVFileRows fRows;
    std::vector<int32_t> fPinned; // stored rows, once per pin
    int32_t fHeight;
    int64_t fRowLen;
};

} // namespace ov
