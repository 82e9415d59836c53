// The raw bitmap record: header, palette, display adjustments, rows and alpha rows, little-endian.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "platform/classes/Streams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ov {

namespace {

constexpr char kSignature[12] = {'T', 'O', 'V', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W'};
constexpr int32_t kVersion = 13610;
// Records up to this version keep 16 bytes for the three channel offsets.
constexpr int32_t kWideOffsetsVersion = 13609;

// Where the record goes: a stream, or a caller's buffer of the record's size.
class TSink {
public:
    TSink(uint8_t* aBuffer, TStream* aStream) : fBuffer(aBuffer), fStream(aStream) {}
    void Write(const void* aData, size_t aCount) {
        if (fStream) {
            fStream->WriteBuffer(aData, static_cast<int64_t>(aCount));
        } else {
            std::memcpy(fBuffer + fWritten, aData, aCount);
        }
        fWritten += aCount;
    }
    template <class T> void Put(T aValue) { Write(&aValue, sizeof aValue); }
    size_t Written() const { return fWritten; }

private:
    uint8_t* fBuffer;
    TStream* fStream;
    size_t fWritten = 0;
};

// Where the record comes from, with the bytes left (a stream's size, or the buffer's).
class TSource {
public:
    TSource(const uint8_t* aBuffer, size_t aSize, TStream* aStream)
        : fBuffer(aBuffer), fSize(aSize), fStream(aStream) {}
    void Read(void* aData, size_t aCount) {
        if (aCount == 0)
            return;
        if (fStream) {
            fStream->ReadBuffer(aData, static_cast<int64_t>(aCount));
            return;
        }
        if (aCount > fSize - fRead)
            throw EReadError("Stream read error");
        std::memcpy(aData, fBuffer + fRead, aCount);
        fRead += aCount;
    }
    template <class T> T Get() {
        T value{};
        Read(&value, sizeof value);
        return value;
    }
    int64_t Left() {
        if (fStream)
            return fStream->GetSize() - fStream->GetPosition();
        return static_cast<int64_t>(fSize - fRead);
    }
    // Back to where reading began (a refused record leaves the stream as it found it).
    void Rewind(int64_t aStart) {
        if (fStream)
            fStream->SetPosition(aStart);
        else
            fRead = 0;
    }

private:
    const uint8_t* fBuffer;
    size_t fSize;
    TStream* fStream;
    size_t fRead = 0;
};

// The rows with their padding, which is written as zeros: whatever memory held there stays out of
// the record.
void WriteRows(TOVBitmap& aBitmap, TSink& aOut) {
    const size_t rowLen = static_cast<size_t>(aBitmap.GetRowLen());
    const size_t used =
        static_cast<size_t>((static_cast<int64_t>(aBitmap.GetWidth()) * aBitmap.GetBitCount() + 7) / 8);
    std::vector<uint8_t> row(rowLen, 0);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        std::memcpy(row.data(), aBitmap.GetScanLine(y), std::min(used, rowLen));
        aOut.Write(row.data(), rowLen);
    }
}

[[noreturn]] void Corrupt() {
    RaiseOV(TOVMessage::ovmFileStreamCorrupt);
}

} // namespace

int64_t TOVBitmap::CalcRawSize() {
    int64_t size = static_cast<int64_t>(GetPaletteLength()) * 3 + GetRowLen() * GetHeight() + 72;
    if (TOVBitmap* alpha = GetAlphaChannelOpt())
        size += alpha->GetRowLen() * alpha->GetHeight() + 1;
    return size;
}

int64_t TOVBitmap::SaveRawToBufferOrStream(uint8_t* aBuffer, TStream* aStream, bool aStreamHasSize) {
    if (!aStream && !aBuffer)
        return 0;
    TSink out(aBuffer, aStream);
    const int64_t start = aStream ? aStream->GetPosition() : 0;
    const int32_t width = GetWidth(), height = GetHeight();
    const int32_t paletteCount = GetPaletteLength();
    out.Write(kSignature, sizeof kSignature);
    out.Put<int32_t>(kVersion);
    out.Put<int32_t>(paletteCount);
    for (int i = 0; i < paletteCount; ++i)
        out.Put<TRGB>(GetPalette(i));
    out.Put<int32_t>(width);
    out.Put<int32_t>(height);
    out.Put<uint8_t>(static_cast<uint8_t>(GetPixelFormat()));
    out.Put<uint8_t>(GetFull() ? 1 : 0);
    out.Put<int32_t>(GetPaletteUsed());
    out.Put<double>(GetBlackValue());
    out.Put<double>(GetWhiteValue());
    for (int c = 0; c < 3; ++c)
        out.Put<int32_t>(GetChannelOffset()[c]);
    out.Put<uint8_t>(GetEnableChannelOffset() ? 1 : 0);
    out.Put<int32_t>(GetContrast());
    out.Put<int32_t>(GetBitAlignment());
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // The stream takes its final size once, before the rows, instead of growing row by row.
    if (aStream && aStreamHasSize) {
        try {
            aStream->SetSize(std::max(aStream->GetSize(), start + CalcRawSize()));
        } catch (const Exception&) {
        }
    }
    const TOVDataAccess access = GetAccess();
    SetAccess({TOVDataAccessItem::ovdRead});
    WriteRows(*this, out);
    SetAccess(access);
    out.Put<uint8_t>(alpha ? 1 : 0);
    if (alpha) {
        WriteRows(*alpha, out);
        out.Put<uint8_t>(alpha->GetFull() ? 1 : 0);
    }
    return aStream ? static_cast<int64_t>(out.Written()) : 0;
}

bool TOVBitmap::LoadRawFromBufferOrStream(const uint8_t* aBuffer, size_t aBufferSize, TStream* aStream) {
    if (!aStream && !aBuffer)
        return false;
    TSource in(aBuffer, aBufferSize, aStream);
    const int64_t start = aStream ? aStream->GetPosition() : 0;
    // A record that is foreign, damaged or cut short leaves this bitmap and the stream as they were.
    TOVBitmap loaded;
    int32_t width = 0, height = 0, contrast = 0;
    TOVPixelFormat pixelFormat = TOVPixelFormat::ovNull;
    double black = 0, white = 0;
    std::array<int32_t, 3> offsets{};
    uint8_t enableOffsets = 0;
    const auto read = [&]() -> bool {
        char signature[sizeof kSignature];
        in.Read(signature, sizeof signature);
        const auto version = in.Get<int32_t>();
        if (std::memcmp(signature, kSignature, sizeof kSignature) != 0 || version < 0)
            return false;
        // Every size is checked before anything is allocated: impossible values are corruption, values the
        // remaining bytes cannot hold are a short read.
        auto need = [&](int64_t aBytes) {
            if (aBytes > in.Left())
                throw EReadError("Stream read error");
        };
        // aRows rows of aRowLen bytes and one byte more, multiplied without overflow: declared sizes
        // may be anything.
        auto needRows = [&](int64_t aRowLen, int64_t aRows) {
            int64_t bytes = 0;
            if (__builtin_mul_overflow(aRowLen, aRows, &bytes) || bytes >= in.Left())
                throw EReadError("Stream read error");
        };
        const auto paletteCount = in.Get<int32_t>();
        if (paletteCount < 0 || paletteCount > 256)
            Corrupt();
        need(int64_t{paletteCount} * 3);
        std::vector<TRGB> palette(static_cast<size_t>(paletteCount));
        for (TRGB& entry : palette)
            entry = in.Get<TRGB>();
        width = in.Get<int32_t>();
        height = in.Get<int32_t>();
        const auto format = in.Get<uint8_t>();
        const auto full = in.Get<uint8_t>();
        const auto paletteUsed = in.Get<int32_t>();
        black = in.Get<double>();
        white = in.Get<double>();
        for (int32_t& offset : offsets)
            offset = in.Get<int32_t>();
        if (version <= kWideOffsetsVersion)
            in.Get<int32_t>(); // the fourth, unused
        enableOffsets = in.Get<uint8_t>();
        contrast = in.Get<int32_t>();
        const auto alignment = in.Get<int32_t>();
        if (width < 0 || height < 0 || (width == 0) != (height == 0) || format >= kOVPixelFormatCount ||
            full > 1 || enableOffsets > 1 || paletteUsed < 0 || paletteUsed > 256 || alignment <= 0 ||
            alignment > 1024 || alignment % 8 != 0)
            Corrupt();
        pixelFormat = static_cast<TOVPixelFormat>(format);
        const int64_t rowLen = RowLength(width, BitsPerPixel(pixelFormat), alignment);
        // The rows, the alpha flag and (at least) nothing else must fit in what is left.
        needRows(rowLen, height);

        // The record is read into a bitmap of its own, shaped as this one allocates, and taken over only
        // once it is whole.
        loaded.fMinFileSize = fMinFileSize;
        loaded.fIsAlpha = fIsAlpha;
        loaded.fImage.fOrigin = fImage.fOrigin;
        loaded.fImage.fLocation = fImage.fLocation;
        loaded.fImage.fMemoryAllocator = fImage.fMemoryAllocator;
        loaded.fImage.fBitAlignment = alignment;
        {
            if (width > 0 && height > 0 && pixelFormat != TOVPixelFormat::ovNull &&
                !loaded.Allocate(width, height, pixelFormat))
                RaiseOV(TOVMessage::ovmBitmapUnavailable);
            loaded.fImage.fFull = full != 0;
            loaded.fImage.fPaletteUsed = paletteUsed;
            for (int i = 0; i < paletteCount && i < loaded.GetPaletteLength(); ++i)
                loaded.fImage.fRGBPalette[i] = palette[i];
            loaded.PushPaletteToTBitmap();
            // Row buffers only for rows that exist: need() has bounded them by the bytes left.
            std::vector<uint8_t> row(height > 0 ? static_cast<size_t>(rowLen) : 0);
            const int64_t ownRowLen = loaded.GetRowLen();
            for (int32_t y = 0; y < height && rowLen > 0; ++y) { // a format without pixels has no rows
                in.Read(row.data(), row.size());
                if (y < loaded.GetHeight())
                    std::memcpy(loaded.GetScanLine(y), row.data(),
                                static_cast<size_t>(std::min(rowLen, ownRowLen)));
            }
            const auto hasAlpha = in.Get<uint8_t>();
            if (hasAlpha > 1)
                Corrupt();
            if (hasAlpha) {
                const int64_t alphaRowLen = RowLength(width, 8, 32);
                needRows(alphaRowLen, height);
                // An image without pixels reads the alpha rows but keeps no channel.
                auto alpha =
                    loaded.IsEmpty() ? nullptr : CreateAsAlphaChannel(width, height, TOVLocation::ovMemory);
                std::vector<uint8_t> alphaRow(height > 0 ? static_cast<size_t>(alphaRowLen) : 0);
                for (int32_t y = 0; y < height; ++y) {
                    in.Read(alphaRow.data(), alphaRow.size());
                    if (alpha && y < alpha->GetHeight())
                        std::memcpy(alpha->GetScanLine(y), alphaRow.data(),
                                    static_cast<size_t>(std::min(alphaRowLen, alpha->GetRowLen())));
                }
                const bool alphaFull = in.Get<uint8_t>() != 0;
                if (alpha) {
                    alpha->SetFull(alphaFull);
                    loaded.fImage.fAlphaChannel = std::move(alpha);
                }
            }
            loaded.PageOutRows();
        }
        return true;
    };
    bool recognised = false;
    try {
        recognised = read();
    } catch (...) {
        in.Rewind(start);
        throw;
    }
    if (!recognised) {
        in.Rewind(start);
        return false;
    }

    if (GetEncapsulatedFromTBitmap() && !loaded.IsEmpty()) {
        // A caller's platform bitmap stays this bitmap's storage: the pixels are copied into it.
        TOVAccessScope readOnly(loaded, {TOVDataAccessItem::ovdRead});
        if (Allocate(width, height, pixelFormat)) {
            CopyRowsFrom(loaded);
            fImage.fRGBPalette = loaded.fImage.fRGBPalette;
            PushPaletteToTBitmap();
        }
        fImage.fFull = loaded.fImage.fFull;
        fImage.fPaletteUsed = loaded.fImage.fPaletteUsed;
        fImage.fAlphaChannel = std::move(loaded.fImage.fAlphaChannel);
    } else {
        std::swap(fImage, loaded.fImage);
    }
    SetBlackValue(black);
    SetWhiteValue(white);
    for (int c = 0; c < 3; ++c)
        SetChannelOffset(c, offsets[c]);
    SetEnableChannelOffset(enableOffsets != 0);
    SetContrast(contrast);
    Changed();
    SetModified(false);
    return true;
}

} // namespace ov
