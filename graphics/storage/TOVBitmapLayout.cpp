// TOVBitmap's size, row alignment, origin and place: the pixels re-laid or moved, content kept.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/storage/TOVPlatformStorage.h"
#include "platform/graphics/TBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

void TOVBitmap::SetWidth(int32_t aValue) {
    if (aValue != fImage.fWidth)
        Resize(aValue, fImage.fHeight);
}

void TOVBitmap::SetHeight(int32_t aValue) {
    if (aValue != fImage.fHeight)
        Resize(fImage.fWidth, aValue);
}

void TOVBitmap::Resize(int32_t aWidth, int32_t aHeight) {
    TChangeBatch batch(*this);
    if (fImage.fAlphaChannel)
        fImage.fAlphaChannel->Resize(aWidth, aHeight);
    const bool hasPixels = !IsEmpty();
    if (hasPixels && aWidth > 0 && aHeight > 0 && Platform()) {
        // The platform bitmap keeps its content while it changes size (its canvas does not).
        fImage.fOVCanvas.reset();
        Platform()->GetBitmap()->SetSize(aWidth, aHeight);
        fImage.fWidth = aWidth;
        fImage.fHeight = aHeight;
        ShapeTBitmap();
        UpdateRowAddressing();
        fImage.fFull = false;
    } else if (hasPixels && aWidth > 0 && aHeight > 0) {
        TOVBitmap old;
        MoveImageAside(old);
        const TImage& was = old.fImage;
        TakeContentFrom(old, Allocate(aWidth, aHeight, was.fPixelFormat));
        fImage.fFull = false;
    } else {
        // Without pixels only the numbers change.
        const TOVPixelFormat format = fImage.fPixelFormat;
        if (!IsEmpty())
            FreeImage(false);
        fImage.fWidth = aWidth;
        fImage.fHeight = aHeight;
        SetFormatFields(format);
        fImage.fFullReallocate = true;
    }
    Changed();
}

// Moves the image into aOld (SwitchTo) and keeps the settings that shape the next allocation.
void TOVBitmap::MoveImageAside(TOVBitmap& aOld) {
    SwitchTo(&aOld);
    const TImage& was = aOld.fImage;
    fImage.fBitAlignment = was.fBitAlignment;
    fImage.fOrigin = was.fOrigin;
    fImage.fMemoryAllocator = was.fMemoryAllocator;
    fImage.fLocation = was.fLocation;
    fImage.fAlphaLocation = was.fAlphaLocation;
    fImage.fPaletteUsed = was.fPaletteUsed;
}

// After a re-allocation: the old rows and palette come back when storage was had, the alpha channel in
// any case.
void TOVBitmap::TakeContentFrom(TOVBitmap& aOld, bool aAllocated) {
    if (aAllocated) {
        CopyRowsFrom(aOld);
        fImage.fRGBPalette = aOld.fImage.fRGBPalette;
        if (fImage.fLocation == ovTBitmap)
            PushPaletteToTBitmap();
    }
    fImage.fAlphaChannel = std::move(aOld.fImage.fAlphaChannel);
}

// Copies the rows both images have, min(row lengths) bytes each.
void TOVBitmap::CopyRowsFrom(TOVBitmap& aSource) {
    const int32_t rows = std::min(fImage.fHeight, aSource.fImage.fHeight);
    const size_t bytes = static_cast<size_t>(std::min(fImage.fRowLen, aSource.fImage.fRowLen));
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(GetScanLine(y), aSource.GetScanLine(y), bytes);
}

void TOVBitmap::SetBitAlignment(int32_t aValue) {
    TChangeBatch batch(*this);
    if (aValue == fImage.fBitAlignment || aValue <= 0 || aValue % 8 != 0)
        return;
    if (IsEmpty()) {
        fImage.fBitAlignment = aValue;
        fImage.fRowLen = RowLength(fImage.fWidth, fImage.fBitCount, aValue);
        return;
    }
    if (fImage.fLocation != ovMemory) {
        fImage.fBitAlignment = aValue; // the next allocation uses it
        return;
    }
    // Re-lay the rows: same size, new row length, content, palette and alpha kept.
    TOVBitmap old;
    MoveImageAside(old);
    const TImage& was = old.fImage;
    fImage.fBitAlignment = aValue;
    TakeContentFrom(old, Allocate(was.fWidth, was.fHeight, was.fPixelFormat));
    Changed();
}

void TOVBitmap::SetOrigin(TOVBitmapOrigin aValue) {
    if (aValue == fImage.fOrigin)
        return;
    FlipStoredRows();
    fImage.fOrigin = aValue;
    UpdateRowAddressing();
    if (fImage.fAlphaChannel)
        fImage.fAlphaChannel->SetOrigin(aValue);
    Changed();
}

// Reverses the stored rows, so that the rows seen through GetScanLine stay the same when the origin
// turns.
void TOVBitmap::FlipStoredRows() {
    if (IsEmpty())
        return;
    std::vector<uint8_t> swap(static_cast<size_t>(fImage.fRowLen));
    for (int32_t top = 0, bottom = fImage.fHeight - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = GetRow(top);
        uint8_t* b = GetRow(bottom);
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
        FreeRow(bottom);
        FreeRow(top);
    }
}

void TOVBitmap::SetLocation(TOVLocation aValue) {
    if (aValue == fImage.fLocation)
        return;
    if (IsEmpty()) {
        fImage.fLocation = aValue; // remembered for the next allocation
        fImage.fFullReallocate = true;
        return;
    }
    TChangeBatch batch(*this);
    TOVBitmap old;
    MoveImageAside(old);
    fImage.fLocation = aValue;
    fImage.fFullReallocate = true;
    const TImage& was = old.fImage;
    if (Allocate(was.fWidth, was.fHeight, was.fPixelFormat) && fImage.fLocation == was.fLocation) {
        // The allocation ended where the image already was: keep the old storage.
        old.SwitchTo(this);
        return;
    }
    TakeContentFrom(old, !IsEmpty());
    Changed();
}

void TOVBitmap::SetMemoryAllocator(TOVMemoryAllocator aValue) {
    if (aValue == fImage.fMemoryAllocator)
        return;
    FreeImage(true);
    fImage.fMemoryAllocator = aValue;
    fImage.fFullReallocate = true;
}

} // namespace ov
