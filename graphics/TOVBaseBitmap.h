#pragma once

#include "graphics/OVTypes.h"
#include "platform/rtl/TObject.h"

#include <cstdint>

namespace ov {

// The abstract raster: rows reached through GetScanLine, a format, an optional palette. Not thread-safe.
class TOVBaseBitmap : public TObject {
public:
    ~TOVBaseBitmap() override = default;

    // Address of a row, 0 being the top row as displayed. No bounds check.
    virtual uint8_t* GetScanLine(int32_t aRow) = 0;
    // Like GetScanLine, but the row stays valid until FreeRow for that row (TOVRowPin pairs the two).
    virtual uint8_t* GetRow(int32_t aRow) { return GetScanLine(aRow); }
    virtual void FreeRow(int32_t) {}
    virtual int32_t GetBitCount() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetWidth(int32_t aValue) = 0;
    virtual void SetHeight(int32_t aValue) = 0;
    virtual TOVPixelFormat GetPixelFormat() const = 0;
    virtual int64_t GetRowLen() const = 0;
    virtual TRGB* GetPaletteBuffer() = 0;
    virtual TRGB GetPalette(int aIndex) const = 0;
    virtual void SetPalette(int aIndex, TRGB aValue) = 0;
    virtual int GetPaletteLength() const = 0;
    virtual int GetPaletteUsed() const = 0;
    virtual void SetPaletteUsed(int aValue) = 0;
    virtual bool Allocate(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat) = 0;
    virtual bool Allocate(int32_t aImageWidth, int32_t aImageHeight, TColor aFillColor, int32_t aAlpha) = 0;
    virtual void Assign(TObject* aSource) = 0;
    virtual void AssignImage(TOVBaseBitmap* aSource) = 0;
    virtual void CopyPaletteTo(TOVBaseBitmap* aDest) const = 0;

    TOVDataAccess GetAccess() const { return fAccess; }
    void SetAccess(TOVDataAccess aAccess) { fAccess = aAccess; }

protected:
    TOVDataAccess fAccess{TOVDataAccessItem::ovdRead, TOVDataAccessItem::ovdWrite};
};

} // namespace ov
