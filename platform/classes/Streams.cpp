/*
 * Implements the byte streams declared in Streams.h. TStream's GetSize, ReadBuffer, WriteBuffer
 * and CopyFrom work only through the virtual Read, Write and Seek, so each subclass supplies those
 * and inherits the rest. TMemoryStream keeps its bytes in a vector with its own position, and
 * TStringStream fills that vector from a string. TFileStream maps the calls onto a POSIX file
 * descriptor and retries interrupted transfers. TWriteBufferStream sits in front of another stream
 * and keeps fBase as the target position of its first gathered byte, so its own position is fBase
 * plus the bytes gathered.
 */
#include "platform/classes/Streams.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ov {

using enum TSeekOrigin;

// Seeks to the end for the size, then back to the saved position. This costs three seeks, so
// subclasses that know their size override it.
int64_t TStream::GetSize() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* aBuffer, int64_t aCount) {
    // A zero count never calls Read, so an empty request succeeds even on a stream that cannot
    // read. A short read raises: asking for 10 bytes with 6 left throws EReadError.
    if (aCount != 0 && Read(aBuffer, aCount) != aCount)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* aBuffer, int64_t aCount) {
    if (aCount != 0 && Write(aBuffer, aCount) != aCount)
        throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& aSource, int64_t aCount) {
    // Zero means the whole source. The source is rewound, so one positioned at 100 of 300 bytes
    // still copies all 300, and an empty copy cannot be requested.
    if (aCount == 0) {
        aSource.SetPosition(0);
        aCount = aSource.GetSize();
    }
    // Each pass moves at most 64 KiB: a count of 150000 goes as 65536, 65536 and 18928.
    std::array<uint8_t, 65536> buffer;
    int64_t left = aCount;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, buffer.size());
        // ReadBuffer and WriteBuffer raise on any short transfer, so the copy either finishes or
        // throws. The returned count is therefore always the full amount.
        aSource.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return aCount;
}

TWriteBufferStream::TWriteBufferStream(TStream& aTarget, size_t aBlockSize)
    : fTarget(aTarget), fBlock(std::max<size_t>(aBlockSize, 1)), fBase(aTarget.GetPosition()) {}

TWriteBufferStream::~TWriteBufferStream() {
    try {
        // Only errors derived from Exception are swallowed here.
        Flush();
    } catch (const Exception&) {
    }
}

void TWriteBufferStream::Flush() {
    if (fUsed == 0)
        return;
    // If WriteBuffer raises, fUsed and fBase stay unchanged, so the gathered bytes remain for a
    // later Flush.
    fTarget.WriteBuffer(fBlock.data(), static_cast<int64_t>(fUsed));
    fBase += static_cast<int64_t>(fUsed);
    fUsed = 0;
}

int64_t TWriteBufferStream::Read(void*, int64_t) {
    // Always reports zero bytes, so ReadBuffer on this stream raises EReadError for any nonzero
    // count.
    return 0;
}

int64_t TWriteBufferStream::Write(const void* aBuffer, int64_t aCount) {
    if (aCount <= 0)
        return 0;
    const auto* data = static_cast<const uint8_t*>(aBuffer);
    auto count = static_cast<size_t>(aCount);
    // Blocks larger than the buffer go straight through.
    if (count >= fBlock.size()) {
        // Gathered bytes are flushed first, so they reach the target before this larger write and
        // the order is kept.
        Flush();
        const int64_t written = fTarget.Write(data, aCount);
        // A negative result from the target does not move fBase back. A short write advances fBase
        // only by what was written.
        fBase += std::max<int64_t>(written, 0);
        return written;
    }
    // Flushes only when the new bytes would not fit. With a block of 8, 5 used and 4 new, the 5
    // are written and the 4 stored. With 3 new, the block fills exactly and the next write flushes
    // it.
    if (fUsed + count > fBlock.size())
        Flush();
    std::memcpy(fBlock.data() + fUsed, data, count);
    fUsed += count;
    return aCount;
}

int64_t TWriteBufferStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
    if (aOffset == 0 && aOrigin == soCurrent)
        return fBase + static_cast<int64_t>(fUsed);
    Flush();
    fBase = fTarget.Seek(aOffset, aOrigin);
    return fBase;
}

int64_t TWriteBufferStream::GetSize() {
    // Flushing first makes the size include bytes still gathered here.
    Flush();
    return fTarget.GetSize();
}

void TWriteBufferStream::SetSize(int64_t aSize) {
    Flush();
    fTarget.SetSize(aSize);
}

int64_t TMemoryStream::Read(void* aBuffer, int64_t aCount) {
    // The count is limited to the bytes left and to a non-negative request. With size 10, position
    // 7 and count 5, n is 3. A position past the end gives 0.
    const int64_t n = std::clamp<int64_t>(GetSize() - fPosition, 0, std::max<int64_t>(aCount, 0));
    if (n > 0)
        std::memcpy(aBuffer, fData.data() + fPosition, n);
    fPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* aBuffer, int64_t aCount) {
    if (aCount <= 0 || fPosition < 0)
        return 0;
    // Writing past the end grows the vector, and the gap is zero-filled. At position 12 of 10
    // bytes, a 3-byte write makes the size 15, with bytes 10 and 11 zero.
    if (fPosition + aCount > GetSize())
        fData.resize(fPosition + aCount);
    std::memcpy(fData.data() + fPosition, aBuffer, aCount);
    fPosition += aCount;
    return aCount;
}

int64_t TMemoryStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
    // Positions are not bounded here. Past the end, Read returns 0 and Write grows the data.
    switch (aOrigin) {
    case soBeginning:
        fPosition = aOffset;
        break;
    case soCurrent:
        fPosition += aOffset;
        break;
    case soEnd:
        fPosition = GetSize() + aOffset;
        break;
    }
    return fPosition;
}

void TMemoryStream::SetSize(int64_t aSize) {
    // A negative size is treated as 0. Shrinking pulls the position back to the new end: position
    // 50 with size 20 becomes 20.
    fData.resize(std::max<int64_t>(aSize, 0));
    fPosition = std::min(fPosition, GetSize());
}

void TMemoryStream::Clear() {
    fData.clear();
    fPosition = 0;
}

TStringStream::TStringStream(const std::string& aData) {
    // The position stays 0, so reading starts at the string's first byte.
    fData.assign(aData.begin(), aData.end());
}

TFileStream::TFileStream(const std::string& aFileName, TFileMode aMode) {
    // O_CLOEXEC keeps the descriptor from passing to programs started with exec.
    int flags = O_CLOEXEC;
    switch (aMode) {
    case TFileMode::fmCreate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case TFileMode::fmOpenRead:
        flags |= O_RDONLY;
        break;
    case TFileMode::fmOpenWrite:
        flags |= O_WRONLY;
        break;
    case TFileMode::fmOpenReadWrite:
        flags |= O_RDWR;
        break;
    }
    // Mode 0644 applies only when fmCreate actually creates the file.
    fHandle = ::open(aFileName.c_str(), flags, 0644);
    if (fHandle < 0)
        throw EInOutError("Cannot open file \"" + aFileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (fHandle >= 0)
        ::close(fHandle);
}

namespace {

// Repeats a read or write until the count is done, the file ends or an error other than an interrupted
// call occurs.
template <class TBuffer, class TCall> int64_t TransferAll(TBuffer* aBuffer, int64_t aCount, TCall aCall) {
    int64_t done = 0;
    while (done < aCount) {
        // Each call is given the remaining count, starting at the buffer offset already done.
        const ssize_t n = aCall(aBuffer + done, static_cast<size_t>(aCount - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero (end of file) or a real error stops the loop with the partial count.
        // ReadBuffer and WriteBuffer then turn a short count into an exception.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

int64_t TFileStream::Read(void* aBuffer, int64_t aCount) {
    return TransferAll(static_cast<uint8_t*>(aBuffer), aCount,
                       [this](uint8_t* p, size_t n) { return ::read(fHandle, p, n); });
}

int64_t TFileStream::Write(const void* aBuffer, int64_t aCount) {
    return TransferAll(static_cast<const uint8_t*>(aBuffer), aCount,
                       [this](const uint8_t* p, size_t n) { return ::write(fHandle, p, n); });
}

int64_t TFileStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
    const int whence = aOrigin == soBeginning ? SEEK_SET : aOrigin == soCurrent ? SEEK_CUR : SEEK_END;
    // lseek's result, including -1 on failure, is returned unchanged.
    return ::lseek(fHandle, aOffset, whence);
}

void TFileStream::SetSize(int64_t aSize) {
    // Growing a file this way makes the added bytes read as zero. Any failure raises EWriteError.
    if (::ftruncate(fHandle, aSize) != 0)
        throw EWriteError("Stream write error");
}

} // namespace ov
