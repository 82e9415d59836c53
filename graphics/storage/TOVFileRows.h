#pragma once

#include "graphics/OVTypes.h"

#include <cstdint>
#include <vector>

namespace ov {

class TOVFileBuffer;

// The rows of a file-backed image paged into memory, in windows of up to 1 MiB of stored rows that
// start on window boundaries (so windows never overlap, and scans in either direction read and write
// the file in large pieces). A row handed out by Row lives until the next request; a pinned window
// stays where it is until its last pin goes, while requests elsewhere page another window. Owned by
// the bitmap whose file it pages; not thread-safe.
class TOVFileRows {
public:
    // Stored row aStored of aFile (aHeight rows of aRowLen bytes), paged under aAccess.
    uint8_t* Row(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen, int32_t aStored,
                 TOVDataAccess aAccess);
    // Row, and its window kept until Unpin of the same row.
    uint8_t* Pin(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen, int32_t aStored,
                 TOVDataAccess aAccess);
    void Unpin(int32_t aStored);
    // Drops every window without writing; for after the file has written back or dropped its buffers.
    void Forget() {
        fWindows.clear();
        fSurplus = false;
    }
    int32_t WindowCount() const { return static_cast<int32_t>(fWindows.size()); }

    // The window size in bytes (1 MiB); 0 restores it. Tests page small images through many windows.
    static void SetWindowBytesForTesting(int64_t aBytes);

private:
    struct TWindow {
        int32_t First = 0, Rows = 0;
        uint8_t* Buffer = nullptr;
        TOVDataAccess Access;
        int32_t Pins = 0;
    };
    TWindow* Find(int32_t aStored);
    TWindow* Page(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen, int32_t aStored,
                  TOVDataAccess aAccess);

    void Trim(TOVFileBuffer& aFile, int32_t aStored);

    std::vector<TWindow> fWindows;
    bool fSurplus = false; // a pin went while other windows were paged in
};

} // namespace ov
