#pragma once

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

// zlib (RFC 1950) streams over another stream. The compression stream only writes: what is written
// goes compressed to the destination, and the zlib stream ends with Finish or the destructor. The
// decompression stream only reads, and takes at most a given number of compressed bytes from its
// source; data that does not inflate raises EZDecompressionError.
class EZCompressionError : public Exception {
    using Exception::Exception;
};
class EZDecompressionError : public Exception {
    using Exception::Exception;
};

class TZCompressionStream : public TStream {
public:
    // aLevel: zlib's 0 … 9, or -1 for its default.
    explicit TZCompressionStream(TStream& aDest, int aLevel = -1);
    ~TZCompressionStream() override;

    int64_t Read(void* aBuffer, int64_t aCount) override;
    int64_t Write(const void* aBuffer, int64_t aCount) override;
    // Only the position can be asked for: the uncompressed bytes written so far.
    int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
    int64_t GetSize() override { return fWritten; }
    void SetSize(int64_t aSize) override;
    // Writes the end of the zlib stream; writing after it raises.
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> fState;
    TStream& fDest;
    int64_t fWritten = 0;
};

class TZDecompressionStream : public TStream {
public:
    // aSourceCount: compressed bytes available from aSource's position on.
    TZDecompressionStream(TStream& aSource, int64_t aSourceCount);
    ~TZDecompressionStream() override;

    // Reads fewer bytes than asked only at the end of the zlib stream.
    int64_t Read(void* aBuffer, int64_t aCount) override;
    int64_t Write(const void* aBuffer, int64_t aCount) override;
    // Only the position can be asked for: the uncompressed bytes read so far.
    int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
    int64_t GetSize() override { return fRead; }
    void SetSize(int64_t aSize) override;
    // Whether the zlib stream has ended (its checksum verified).
    bool AtEnd() const { return fEnded; }
    // Compressed bytes taken from the source so far.
    int64_t SourceUsed() const;

private:
    struct TState;
    std::unique_ptr<TState> fState;
    TStream& fSource;
    int64_t fSourceLeft;
    int64_t fRead = 0;
    bool fEnded = false;
};

// Bytes in a block of the C heap, so that growing it can move pages instead of copying them, and so
// that its bytes are never cleared before they are written.
class TZBytes {
public:
    TZBytes() = default;
    TZBytes(TZBytes&& aOther) noexcept;
    TZBytes& operator=(TZBytes&& aOther) noexcept;
    ~TZBytes();
    const uint8_t* Data() const { return fData; }
    size_t Size() const { return fSize; }
    std::vector<uint8_t> ToVector() const { return {fData, fData + fSize}; }

private:
    friend TZBytes ZDecompressAll(TStream&, int64_t, int64_t);
    uint8_t* fData = nullptr;
    size_t fSize = 0, fCapacity = 0;
};

// Inflates a whole zlib stream that lies within the next aSourceCount bytes of aSource. The buffer
// grows with what the data produces, never beyond aLimit bytes; data that does not inflate, does not
// end within aSourceCount bytes or would pass aLimit raises EZDecompressionError.
TZBytes ZDecompressAll(TStream& aSource, int64_t aSourceCount, int64_t aLimit);

} // namespace ov
