#include "graphics/storage/TOVFileRows.h"

#include "graphics/storage/TOVFileBuffer.h"

#include <algorithm>
#include <utility>

namespace ov {

namespace {

constexpr int64_t kWindowBytes = 1048576;
int64_t gWindowBytes = kWindowBytes;

} // namespace

void TOVFileRows::SetWindowBytesForTesting(int64_t aBytes) {
    gWindowBytes = aBytes > 0 ? aBytes : kWindowBytes;
}

TOVFileRows::TWindow* TOVFileRows::Find(int32_t aStored) {
    for (TWindow& w : fWindows)
        if (aStored >= w.First && aStored < w.First + w.Rows)
            return &w;
    return nullptr;
}

uint8_t* TOVFileRows::Row(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen, int32_t aStored,
                          TOVDataAccess aAccess) {
    // A window paged in under another access is paged again, so that the access in force decides;
    // a pinned one stays as it is.
    if (fSurplus)
        Trim(aFile, aStored);
    TWindow* w = Find(aStored);
    if (!w || (w->Access != aAccess && w->Pins == 0))
        w = Page(aFile, aHeight, aRowLen, aStored, aAccess);
    return w ? w->Buffer + static_cast<int64_t>(aStored - w->First) * aRowLen : nullptr;
}

uint8_t* TOVFileRows::Pin(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen, int32_t aStored,
                          TOVDataAccess aAccess) {
    uint8_t* row = Row(aFile, aHeight, aRowLen, aStored, aAccess);
    if (row)
        ++Find(aStored)->Pins;
    return row;
}

void TOVFileRows::Unpin(int32_t aStored) {
    if (TWindow* w = Find(aStored); w && w->Pins > 0 && --w->Pins == 0)
        fSurplus = fWindows.size() > 1;
}

// Frees the unpinned windows beyond one, so that memory goes back to one window once pins go: the one
// holding aStored when it is among them, else the first. Written back as their access allows.
void TOVFileRows::Trim(TOVFileBuffer& aFile, int32_t aStored) {
    fSurplus = false;
    const TWindow* holder = Find(aStored);
    const TWindow* keep = holder && holder->Pins == 0 ? holder : nullptr;
    if (!keep)
        for (const TWindow& w : fWindows)
            if (w.Pins == 0) {
                keep = &w;
                break;
            }
    std::vector<uint8_t*> surplus;
    std::erase_if(fWindows, [&](const TWindow& w) {
        if (w.Pins > 0 || &w == keep)
            return false;
        surplus.push_back(w.Buffer);
        return true;
    });
    for (uint8_t* buffer : surplus)
        aFile.UnMap(buffer);
}

// Reuses the unpinned window's buffer when there is one (the previous window is written back as its
// access allows), else maps a new one. Null when the file cannot be read.
TOVFileRows::TWindow* TOVFileRows::Page(TOVFileBuffer& aFile, int32_t aHeight, int64_t aRowLen,
                                        int32_t aStored, TOVDataAccess aAccess) {
    const int32_t window = static_cast<int32_t>(std::clamp<int64_t>(gWindowBytes / aRowLen, 1, aHeight));
    const int32_t first = aStored / window * window;
    const int32_t rows = std::min(window, aHeight - first);
    const int64_t offset = static_cast<int64_t>(first) * aRowLen;
    const int64_t bytes = static_cast<int64_t>(rows) * aRowLen;

    auto reuse = std::find_if(fWindows.begin(), fWindows.end(), [](const TWindow& w) { return w.Pins == 0; });
    if (reuse != fWindows.end()) {
        // No window is valid until the new one is in (a failed write-back or read raises).
        reuse->Rows = 0;
        if (aFile.Remap(reuse->Buffer, offset, bytes, aAccess)) {
            *reuse = TWindow{first, rows, reuse->Buffer, aAccess, 0};
            return &*reuse;
        }
        uint8_t* buffer = reuse->Buffer;
        fWindows.erase(reuse);
        aFile.UnMap(buffer);
    }
    // Sized for a full window, so that the shorter last window can reuse it.
    uint8_t* buffer = aFile.Map(offset, bytes, aAccess, static_cast<int64_t>(window) * aRowLen);
    if (!buffer)
        return nullptr;
    fWindows.push_back(TWindow{first, rows, buffer, aAccess, 0});
    return &fWindows.back();
}

} // namespace ov
