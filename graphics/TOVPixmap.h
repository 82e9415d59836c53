#pragma once

#include "graphics/OVTypes.h"
#include "graphics/TOVBaseBitmap.h"

#include <cstdint>
#include <utility>

namespace ov {

// A non-owning view of pixels, as kernels take them: width, height, format and the rows. Rows that
// stay put are the first row's address and a signed stride; the rows of a bitmap that pages them (a
// temporary file) or splits them (fragments) are reached through the bitmap, one at a time, under
// GetScanLine's lifetime rule (TOVRowPin holds more). Copy freely; valid while its pixels are.
class TOVPixmap {
public:
    TOVPixmap() = default;
    TOVPixmap(uint8_t* aRowZero, int64_t aStride, int32_t aWidth, int32_t aHeight, TOVPixelFormat aFormat)
        : fRowZero(aRowZero), fStride(aStride), fWidth(aWidth), fHeight(aHeight), fFormat(aFormat) {}
    // The rows of aBitmap one at a time; aShared when they may be read from several threads at once.
    TOVPixmap(TOVBaseBitmap& aBitmap, bool aShared)
        : fWidth(aBitmap.GetWidth()), fHeight(aBitmap.GetHeight()), fFormat(aBitmap.GetPixelFormat()),
          fBitmap(&aBitmap), fShared(aShared) {}

    uint8_t* Row(int32_t aRow) const {
        return fRowZero ? fRowZero + aRow * fStride : fBitmap->GetScanLine(aRow);
    }
    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    TOVPixelFormat GetFormat() const { return fFormat; }
    // Every row stays where it is while the view lives.
    bool RowsStay() const { return fRowZero != nullptr; }
    // Bytes from one row to the next, negative for rows stored bottom-up (0 unless the rows stay).
    int64_t GetStride() const { return fStride; }
    // Rows may be read (and disjoint rows written) from several threads at once (an empty view too).
    bool IsShared() const { return fRowZero != nullptr || fShared || fBitmap == nullptr; }
    // The bitmap behind a view of paged or split rows (null for rows that stay put).
    TOVBaseBitmap* GetBitmap() const { return fBitmap; }
    // Bytes of a row that hold pixels.
    int64_t UsedRowBytes() const { return (static_cast<int64_t>(fWidth) * BitsPerPixel(fFormat) + 7) / 8; }

private:
    uint8_t* fRowZero = nullptr;
    int64_t fStride = 0;
    int32_t fWidth = 0, fHeight = 0;
    TOVPixelFormat fFormat = TOVPixelFormat::ovNull;
    TOVBaseBitmap* fBitmap = nullptr;
    bool fShared = false;
};

// Keeps a row valid, whatever other rows of the same pixels are asked for meanwhile, until it goes.
// Costs nothing beyond a row request for rows that stay put.
class TOVRowPin {
public:
    TOVRowPin(TOVBaseBitmap& aBitmap, int32_t aRow)
        : fBitmap(&aBitmap), fRow(aRow), fData(aBitmap.GetRow(aRow)) {}
    TOVRowPin(const TOVPixmap& aPixmap, int32_t aRow)
        : fBitmap(aPixmap.GetBitmap()), fRow(aRow),
          fData(fBitmap ? fBitmap->GetRow(aRow) : aPixmap.Row(aRow)) {}
    ~TOVRowPin() {
        if (fBitmap)
            fBitmap->FreeRow(fRow);
    }
    TOVRowPin(TOVRowPin&& aOther) noexcept
        : fBitmap(std::exchange(aOther.fBitmap, nullptr)), fRow(aOther.fRow), fData(aOther.fData) {}
    TOVRowPin& operator=(TOVRowPin&& aOther) noexcept {
        if (this != &aOther) {
            if (fBitmap)
                fBitmap->FreeRow(fRow);
            fBitmap = std::exchange(aOther.fBitmap, nullptr);
            fRow = aOther.fRow;
            fData = aOther.fData;
        }
        return *this;
    }
    uint8_t* Data() const { return fData; }
    template <class T> T* As() const { return reinterpret_cast<T*>(fData); }

private:
    TOVBaseBitmap* fBitmap;
    int32_t fRow;
    uint8_t* fData;
};

} // namespace ov
