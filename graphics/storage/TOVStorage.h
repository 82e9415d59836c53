#pragma once

#include "graphics/OVTypes.h"

#include <cstdint>
#include <cstring>

namespace ov {

// Where a bitmap's pixels lie: a memory block, fragments, a temporary file paged through a window, or
// a platform bitmap. Rows are addressed by their stored index (the bitmap maps displayed rows to stored
// ones by its origin). Owned by one bitmap; not thread-safe.
class TOVStorage {
public:
    virtual ~TOVStorage() = default;
    virtual TOVLocation GetLocation() const = 0;

    // Stored row aStored under aAccess (what a paged row reads from and writes back to its file); null
    // when it cannot be had. Valid until the next row request unless pinned.
    virtual uint8_t* Row(int32_t aStored, TOVDataAccess aAccess) = 0;
    // Row, and valid until UnpinRow of the same row whatever is asked meanwhile.
    virtual uint8_t* PinRow(int32_t aStored, TOVDataAccess aAccess) { return Row(aStored, aAccess); }
    // Ignored for a row that is not pinned.
    virtual void UnpinRow(int32_t) {}
    // Every row stays where it is for the storage's lifetime, so the bitmap may address them directly.
    virtual bool RowsStay() const { return false; }
    // The start of the one block the rows lie in (the lowest stored row's block), or null.
    virtual uint8_t* Memory() const { return nullptr; }
    // Writes every paged-in row back as its access allows and forgets it; raises "Write Error" when the
    // file does not take them.
    virtual void PageOut() {}
    // aBytes of stored row aStored from byte aOffset on, copied out or in without paging the row: a file
    // is read and written where the bytes lie (after what is paged in has gone back to it), so that
    // parts of many rows cost their own bytes only.
    virtual void ReadPart(int32_t aStored, int64_t aOffset, int64_t aBytes, uint8_t* aOut) {
        if (const uint8_t* row = Row(aStored, {TOVDataAccessItem::ovdRead}))
            std::memcpy(aOut, row + aOffset, static_cast<size_t>(aBytes));
    }
    virtual void WritePart(int32_t aStored, int64_t aOffset, int64_t aBytes, const uint8_t* aIn) {
        if (uint8_t* row = Row(aStored, {TOVDataAccessItem::ovdRead, TOVDataAccessItem::ovdWrite}))
            std::memcpy(row + aOffset, aIn, static_cast<size_t>(aBytes));
    }
};

} // namespace ov
