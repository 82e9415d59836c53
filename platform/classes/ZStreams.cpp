/*
 * Wraps zlib's deflate and inflate as a write-only and a read-only TStream. Compression passes
 * written bytes through deflate in pieces and writes each output chunk straight to the
 * destination. Finish drives Z_FINISH until the stream ends, and the destructor calls Finish.
 * Decompression pulls compressed chunks from the source, never beyond the given count, and
 * inflates into the caller's buffer. At the end it seeks the source back over bytes read past the
 * zlib stream. ZDecompressAll reads through that stream into a realloc-grown TZBytes, capped at a
 * limit.
 */
#include "platform/classes/ZStreams.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>
#include <zlib.h>

namespace ov {

namespace {

constexpr size_t kChunk = 64 * 1024;

// zlib counts in uInt: larger requests go through in pieces.
constexpr int64_t kMaxPiece = std::numeric_limits<uInt>::max() / 2;

} // namespace

// ---- Compression --------------------------------------------------------------------------------------

struct TZCompressionStream::TState {
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream Z{};
    std::array<Bytef, kChunk> Out;
    bool Finished = false;
};

TZCompressionStream::TZCompressionStream(TStream& aDest, int aLevel)
    : fState(std::make_unique<TState>()), fDest(aDest) {
    if (deflateInit(&fState->Z, aLevel) != Z_OK)
        throw EZCompressionError("Compression error");
}

TZCompressionStream::~TZCompressionStream() {
    // A destructor must not throw: a write error at the end shows only to a caller of Finish.
    try {
        Finish();
    } catch (const Exception&) {
    }
    // deflateEnd runs whether or not Finish succeeded, releasing zlib's state.
    deflateEnd(&fState->Z);
}

int64_t TZCompressionStream::Read(void*, int64_t) {
    throw EZCompressionError("Invalid stream operation");
}

int64_t TZCompressionStream::Write(const void* aBuffer, int64_t aCount) {
    // After Finish, every write raises, even a write of zero bytes.
    if (fState->Finished)
        throw EZCompressionError("Invalid stream operation");
    z_stream& z = fState->Z;
    const auto* data = static_cast<const Bytef*>(aBuffer);
    int64_t left = std::max<int64_t>(aCount, 0);
    while (left > 0) {
        // A 5 GiB write goes in pieces of 2147483647, 2147483647 and 1073741826 bytes.
        const int64_t piece = std::min(left, kMaxPiece);
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(piece);
        // Each pass gives deflate a fresh 64 KiB output chunk and writes what it produced. That
        // can be nothing while deflate is still gathering input, and WriteBuffer then does
        // nothing.
        while (z.avail_in > 0) {
            z.next_out = fState->Out.data();
            z.avail_out = kChunk;
            if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR)
                throw EZCompressionError("Compression error");
            fDest.WriteBuffer(fState->Out.data(), static_cast<int64_t>(kChunk - z.avail_out));
        }
        data += piece;
        left -= piece;
    }
    // The uncompressed count serves as both position and size.
    fWritten += std::max<int64_t>(aCount, 0);
    return std::max<int64_t>(aCount, 0);
}

void TZCompressionStream::Finish() {
    if (fState->Finished)
        return;
    // The flag is set before the loop, so after a write error neither a later Finish nor the
    // destructor tries again.
    fState->Finished = true;
    z_stream& z = fState->Z;
    z.next_in = nullptr;
    z.avail_in = 0;
    int result = Z_OK;
    // deflate with Z_FINISH returns Z_OK while more output remains, so chunks are written until
    // Z_STREAM_END.
    while (result != Z_STREAM_END) {
        z.next_out = fState->Out.data();
        z.avail_out = kChunk;
        result = deflate(&z, Z_FINISH);
        if (result == Z_STREAM_ERROR)
            throw EZCompressionError("Compression error");
        fDest.WriteBuffer(fState->Out.data(), static_cast<int64_t>(kChunk - z.avail_out));
    }
}

int64_t TZCompressionStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
    if (aOffset == 0 && aOrigin == TSeekOrigin::soCurrent)
        return fWritten;
    throw EZCompressionError("Invalid stream operation");
}

void TZCompressionStream::SetSize(int64_t) {
    throw EZCompressionError("Invalid stream operation");
}

// ---- Decompression ------------------------------------------------------------------------------------

struct TZDecompressionStream::TState {
    z_stream Z{};
    std::array<Bytef, kChunk> In;
};

TZDecompressionStream::TZDecompressionStream(TStream& aSource, int64_t aSourceCount)
    : fState(std::make_unique<TState>()), fSource(aSource), fSourceLeft(std::max<int64_t>(aSourceCount, 0)) {
    if (inflateInit(&fState->Z) != Z_OK)
        throw EZDecompressionError("Decompression error");
}

TZDecompressionStream::~TZDecompressionStream() {
    inflateEnd(&fState->Z);
}

int64_t TZDecompressionStream::SourceUsed() const {
    // total_in counts bytes inflate consumed, which can be fewer than were read from the source.
    return static_cast<int64_t>(fState->Z.total_in);
}

int64_t TZDecompressionStream::Read(void* aBuffer, int64_t aCount) {
    z_stream& z = fState->Z;
    auto* out = static_cast<Bytef*>(aBuffer);
    int64_t done = 0;
    // Stops once the request is met or the stream has ended, so a Read after the end returns 0.
    while (done < aCount && !fEnded) {
        if (z.avail_in == 0) {
            // Refills only when inflate has used all its input. A count of 100000 is read as 65536
            // and then 34464.
            const int64_t n = std::min<int64_t>(fSourceLeft, kChunk);
            if (n == 0)
                throw EZDecompressionError("Decompression error: the data ends early");
            fSource.ReadBuffer(fState->In.data(), n);
            fSourceLeft -= n;
            z.next_in = fState->In.data();
            z.avail_in = static_cast<uInt>(n);
        }
        // Each inflate call gets at most kMaxPiece bytes of output room.
        const int64_t piece = std::min(aCount - done, kMaxPiece);
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(piece);
        const int result = inflate(&z, Z_NO_FLUSH);
        // Advances by the output actually produced.
        done += piece - z.avail_out;
        if (result == Z_STREAM_END) {
            fEnded = true;
            // What the source holds beyond the zlib stream is left unread.
            fSource.Seek(-static_cast<int64_t>(z.avail_in), TSeekOrigin::soCurrent);
            // With 100 unused bytes left in the last chunk, the source seeks back 100 and those
            // bytes count as available again.
            fSourceLeft += z.avail_in;
            z.avail_in = 0;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            throw EZDecompressionError("Decompression error");
        }
    }
    fRead += done;
    return done;
}

int64_t TZDecompressionStream::Write(const void*, int64_t) {
    throw EZDecompressionError("Invalid stream operation");
}

int64_t TZDecompressionStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
    if (aOffset == 0 && aOrigin == TSeekOrigin::soCurrent)
        return fRead;
    throw EZDecompressionError("Invalid stream operation");
}

void TZDecompressionStream::SetSize(int64_t) {
    throw EZDecompressionError("Invalid stream operation");
}

TZBytes::TZBytes(TZBytes&& aOther) noexcept
    : fData(std::exchange(aOther.fData, nullptr)), fSize(std::exchange(aOther.fSize, 0)),
      fCapacity(std::exchange(aOther.fCapacity, 0)) {}

TZBytes& TZBytes::operator=(TZBytes&& aOther) noexcept {
    if (this != &aOther) {
        // Frees its own block before taking the other's.
        std::free(fData);
        fData = std::exchange(aOther.fData, nullptr);
        fSize = std::exchange(aOther.fSize, 0);
        fCapacity = std::exchange(aOther.fCapacity, 0);
    }
    return *this;
}

TZBytes::~TZBytes() {
    std::free(fData);
}

TZBytes ZDecompressAll(TStream& aSource, int64_t aSourceCount, int64_t aLimit) {
    TZDecompressionStream in(aSource, aSourceCount);
    TZBytes bytes;
    const auto grow = [&](size_t aCapacity) {
        auto* data = static_cast<uint8_t*>(std::realloc(bytes.fData, aCapacity));
        // A failed realloc leaves the old block in bytes, so the destructor still frees it.
        if (!data)
            throw std::bad_alloc();
        bytes.fData = data;
        bytes.fCapacity = aCapacity;
    };
    // Start from what the compressed size suggests and grow only as the data produces more.
    grow(static_cast<size_t>(std::clamp<int64_t>(aSourceCount * 2, 4096, std::max<int64_t>(aLimit, 1))));
    while (!in.AtEnd()) {
        if (bytes.fSize == bytes.fCapacity) {
            if (static_cast<int64_t>(bytes.fCapacity) >= aLimit) {
                // Full: only the end of the zlib stream may follow.
                uint8_t probe = 0;
                // The probe returns 0 only if the stream ends without producing another byte.
                if (in.Read(&probe, 1) != 0 || !in.AtEnd())
                    throw EZDecompressionError("Decompression error: the data is larger than its record");
                break;
            }
            // Doubling stops at the limit: 20000 with a limit of 30000 grows to 30000.
            grow(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes.fCapacity) * 2, aLimit)));
        }
        // Read falls short only at the stream's end, and AtEnd then ends the loop.
        bytes.fSize += static_cast<size_t>(
            in.Read(bytes.fData + bytes.fSize, static_cast<int64_t>(bytes.fCapacity - bytes.fSize)));
    }
    return bytes;
}

} // namespace ov
