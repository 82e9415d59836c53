#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// A byte stream with a 64-bit position. Read and Write move as many bytes as they can and return the
// count; ReadBuffer and WriteBuffer move exactly the count or raise EReadError / EWriteError.
class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* aBuffer, int64_t aCount) = 0;
    virtual int64_t Write(const void* aBuffer, int64_t aCount) = 0;
    virtual int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t aSize) = 0;

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t aPosition) { Seek(aPosition, TSeekOrigin::soBeginning); }

    void ReadBuffer(void* aBuffer, int64_t aCount);
    void WriteBuffer(const void* aBuffer, int64_t aCount);
    // Copies aCount bytes from aSource's position (the whole source from its start when aCount is 0).
    int64_t CopyFrom(TStream& aSource, int64_t aCount);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* aBuffer, int64_t aCount) override;
    int64_t Write(const void* aBuffer, int64_t aCount) override;
    int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
    int64_t GetSize() override { return static_cast<int64_t>(fData.size()); }
    void SetSize(int64_t aSize) override;

    const uint8_t* GetMemory() const { return fData.data(); }
    void Clear();

protected:
    std::vector<uint8_t> fData;
    int64_t fPosition = 0;
};

// A memory stream whose bytes are also a string (UTF-8 or raw bytes).
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const std::string& aData = std::string());
    std::string GetDataString() const { return std::string(fData.begin(), fData.end()); }
};

// Gathers writes to another stream into blocks, so that many small writes cost few system calls.
// Asking for the position costs nothing; any other seek, a size request or Flush passes the gathered
// bytes on first. The destructor flushes too (a write error then goes unreported: call Flush).
// Writing only.
class TWriteBufferStream : public TStream {
public:
    explicit TWriteBufferStream(TStream& aTarget, size_t aBlockSize = 1 << 20);
    ~TWriteBufferStream() override;

    int64_t Read(void* aBuffer, int64_t aCount) override;
    int64_t Write(const void* aBuffer, int64_t aCount) override;
    int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
    int64_t GetSize() override;
    void SetSize(int64_t aSize) override;
    void Flush();

private:
    TStream& fTarget;
    std::vector<uint8_t> fBlock;
    size_t fUsed = 0;
    int64_t fBase;
};

enum class TFileMode : uint8_t { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A stream over a file; raises EInOutError when the file cannot be opened or created.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& aFileName, TFileMode aMode);
    ~TFileStream() override;

    int64_t Read(void* aBuffer, int64_t aCount) override;
    int64_t Write(const void* aBuffer, int64_t aCount) override;
    int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
    void SetSize(int64_t aSize) override;

private:
    int fHandle = -1;
};

} // namespace ov
