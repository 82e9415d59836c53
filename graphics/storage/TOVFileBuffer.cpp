/*
 * Backs a bitmap with a temporary file and hands out heap buffers that stand for byte ranges of
 * it. AllocateFile creates and sizes the file. Map, Remap, UnMap and UnMapAll track each buffer in
 * fMapped with its offset, size, capacity and access: they read it in when mapping under ovdRead
 * and write it back on release under ovdWrite. ReadAt and WriteAt go around the buffers.
 * DeAllocate drops the buffers unwritten and closes the handle, and it runs first in AllocateFile
 * and in the destructor.
 */
#include "graphics/storage/TOVFileBuffer.h"

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/OVMemoryBlock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/TempFiles.h"

#include <algorithm>

namespace ov {

using enum TOVDataAccessItem;

TOVFileBuffer::TOVFileBuffer(std::string aDescriptor)
    : fDescriptor(aDescriptor.empty() ? std::string("~ovtemp") : std::move(aDescriptor)) {}

TOVFileBuffer::~TOVFileBuffer() {
    DeAllocate();
}

bool TOVFileBuffer::AllocateFile(int64_t aSize) {
    DeAllocate();
    const std::string& setting = OVGlobalSettings().GetTempPath();
    const std::string prefix = setting.empty() ? GetTempDirectory() : setting;
    try {
        for (;;) {
            fFileName =
                prefix + fDescriptor + "-" + IntToHex(static_cast<uint32_t>(Random(0x7FFFFFFF)), 8) + ".tmp";
            // Created ends the loop and Failed gives up; any other result draws fresh digits and
            // tries again.
            const TTempFileResult result = CreateTemporaryFile(fFileName, fHandle);
            if (result == TTempFileResult::Created)
                break;
            if (result == TTempFileResult::Failed)
                throw EInOutError("Unable to create " + fFileName);
        }
        if (!ReserveFileLength(fHandle, aSize))
            throw EInOutError("Unable to create " + fFileName);
    } catch (const EInOutError&) {
        CloseFile(fHandle);
        fHandle = -1;
        return false;
    }
    fSize = aSize;
    return true;
}

void TOVFileBuffer::DeAllocate() {
    // The file goes away with its handle: what is paged in is dropped, not written back.
    for (TMapping& m : fMapped)
        OVFreeBlock(m.Block);
    fMapped.clear();
    CloseFile(fHandle);
    fHandle = -1;
    fSize = 0;
}

uint8_t* TOVFileBuffer::Map(int64_t aOffset, int64_t aSize, TOVDataAccess aAccess, int64_t aCapacity) {
    // The default aCapacity of 0 gives exactly aSize; a larger one leaves room for a later Remap
    // to a longer range.
    const int64_t capacity = std::max(aSize, aCapacity);
    uint8_t* block = OVAllocateRowBuffer(static_cast<uint64_t>(capacity));
    if (!block)
        return nullptr;
    uint8_t* buffer = OVAlignedStart(block);
    // Without ovdRead the buffer is not filled from the file. On a failed read the block is freed
    // before raising and never enters fMapped.
    if (aAccess.Contains(ovdRead) && !ReadFileAt(fHandle, buffer, aSize, aOffset)) {
        OVFreeBlock(block);
        RaiseOV(TOVMessage::ovmReadError);
    }
    fMapped.push_back({aOffset, aSize, capacity, block, aAccess});
    return buffer;
}

bool TOVFileBuffer::Release(TMapping& aMapping) {
    const bool written = !aMapping.Access.Contains(ovdWrite) ||
                         WriteFileAt(fHandle, OVAlignedStart(aMapping.Block), aMapping.Size, aMapping.Offset);
    OVFreeBlock(aMapping.Block);
    return written;
}

void TOVFileBuffer::UnMap(uint8_t* aBuffer) {
    auto it = std::find_if(fMapped.begin(), fMapped.end(),
                           [aBuffer](const TMapping& m) { return OVAlignedStart(m.Block) == aBuffer; });
    if (it == fMapped.end())
        return;
    const bool written = Release(*it);
    // The entry is erased before raising, so a failed write-back leaves no stale mapping behind.
    fMapped.erase(it);
    if (!written)
        RaiseOV(TOVMessage::ovmWriteError);
}

uint8_t* TOVFileBuffer::Remap(uint8_t* aBuffer, int64_t aOffset, int64_t aSize, TOVDataAccess aAccess) {
    auto it = std::find_if(fMapped.begin(), fMapped.end(),
                           [aBuffer](const TMapping& m) { return OVAlignedStart(m.Block) == aBuffer; });
    if (it == fMapped.end() || aSize > it->Capacity)
        return nullptr;
    // The old range is written back under the old access first; if that raises, the entry keeps
    // its old offset, size and access.
    if (it->Access.Contains(ovdWrite) && !WriteFileAt(fHandle, aBuffer, it->Size, it->Offset))
        RaiseOV(TOVMessage::ovmWriteError);
    it->Offset = aOffset;
    it->Size = aSize;
    it->Access = aAccess;
    if (aAccess.Contains(ovdRead) && !ReadFileAt(fHandle, aBuffer, aSize, aOffset)) {
        it->Access = {}; // nothing valid to write back
        RaiseOV(TOVMessage::ovmReadError);
    }
    return aBuffer;
}

void TOVFileBuffer::UnMapAll() {
    bool written = true;
    for (TMapping& m : fMapped)
        written = Release(m) && written;
    fMapped.clear();
    if (!written)
        RaiseOV(TOVMessage::ovmWriteError);
}

void TOVFileBuffer::ReadAt(int64_t aOffset, int64_t aSize, uint8_t* aOut) const {
    if (!ReadFileAt(fHandle, aOut, aSize, aOffset))
        RaiseOV(TOVMessage::ovmReadError);
}

void TOVFileBuffer::WriteAt(int64_t aOffset, int64_t aSize, const uint8_t* aIn) {
    if (!WriteFileAt(fHandle, aIn, aSize, aOffset))
        RaiseOV(TOVMessage::ovmWriteError);
}

bool TOVFileBuffer::CopyTo(TOVFileBuffer& aDest) const {
    constexpr int64_t kChunk = 1048576;
    // At least one byte so data() is usable for an empty file, and at most one chunk; a 2.5 MiB
    // file goes as 1 MiB, 1 MiB and 0.5 MiB at offsets 0, 1048576 and 2097152.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(kChunk, std::max<int64_t>(fSize, 1))));
    for (int64_t offset = 0; offset < fSize; offset += kChunk) {
        const int64_t n = std::min(kChunk, fSize - offset);
        // The first failed read or write stops the copy with false; nothing is raised.
        if (!ReadFileAt(fHandle, chunk.data(), n, offset) ||
            !WriteFileAt(aDest.fHandle, chunk.data(), n, offset))
            return false;
    }
    return true;
}

} // namespace ov
