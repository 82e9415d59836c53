#pragma once

#include "graphics/OVTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// The temporary file behind a file-backed bitmap, and the rows paged in from it. The file has no name
// on disk once created, so it disappears when released or when the process ends. One per bitmap; not
// thread-safe.
class TOVFileBuffer {
public:
    explicit TOVFileBuffer(std::string aDescriptor = "~ovtemp");
    ~TOVFileBuffer();
    TOVFileBuffer(const TOVFileBuffer&) = delete;
    TOVFileBuffer& operator=(const TOVFileBuffer&) = delete;

    // Creates the file (TempPath or the system's directory, Descriptor, '-', eight hexadecimal digits,
    // ".tmp"; new digits while the name is taken) and reserves its space on the disk. False when it
    // cannot be created or the disk cannot hold it.
    bool AllocateFile(int64_t aSize);
    // Drops what is paged in (the file goes with it) and closes the file.
    void DeAllocate();
    bool IsAllocated() const { return fHandle >= 0; }
    const std::string& GetFileName() const { return fFileName; }
    int64_t GetSize() const { return fSize; }

    // A buffer holding aSize bytes at aOffset: read from the file when aAccess has ovdRead; written
    // back by UnMap, Remap and UnMapAll when it has ovdWrite. A failed read raises "Read Error" and a
    // failed write-back "Write Error" (after the buffers are freed), so no row is lost silently.
    // DeAllocate drops what is paged in.
    // aCapacity (at least aSize) sizes the buffer for later Remaps.
    uint8_t* Map(int64_t aOffset, int64_t aSize, TOVDataAccess aAccess, int64_t aCapacity = 0);
    void UnMap(uint8_t* aBuffer);
    // UnMap and Map again into the same buffer (no new allocation), for at most the bytes it was first
    // mapped with: the working rows of a bitmap.
    uint8_t* Remap(uint8_t* aBuffer, int64_t aOffset, int64_t aSize, TOVDataAccess aAccess);
    void UnMapAll();
    // aSize bytes at aOffset straight between the file and the caller's memory, past whatever is paged
    // in (which its owner writes back first); "Read Error" and "Write Error" as above.
    void ReadAt(int64_t aOffset, int64_t aSize, uint8_t* aOut) const;
    void WriteAt(int64_t aOffset, int64_t aSize, const uint8_t* aIn);
    int MappedCount() const { return static_cast<int>(fMapped.size()); }

    // Streams this file's contents into aDest (same size) in 1 MiB chunks; both must have nothing
    // paged in.
    bool CopyTo(TOVFileBuffer& aDest) const;

private:
    struct TMapping {
        int64_t Offset;
        int64_t Size;
        int64_t Capacity;
        uint8_t* Block; // from OVAllocateRowBuffer; the buffer is its aligned start
        TOVDataAccess Access;
    };
    // Writes the buffer back as its access allows and frees it; false when the write failed.
    bool Release(TMapping& aMapping);

    std::string fDescriptor;
    std::string fFileName;
    int fHandle = -1;
    int64_t fSize = 0;
    std::vector<TMapping> fMapped;
};

} // namespace ov
