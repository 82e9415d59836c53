// TOVBitmap's alpha: the separate channel, the fourth bytes of ov32RGB, and whole-image checks.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/resampling/OVResample.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

namespace {

// Bytes of a row that hold pixels (the padding excluded).
int64_t UsedRowBytes(int32_t aWidth, int32_t aBitCount) {
    // Rounds the pixel bits of a row up to whole bytes, in 64 bits so that width × bit count
    // cannot overflow. For example, width 10 at 1 bit gives (10 + 7) / 8 = 2 bytes, and width 3 at
    // 24 bits gives 9.
    return (static_cast<int64_t>(aWidth) * aBitCount + 7) / 8;
}

} // namespace

// The location is forced to the separate channel first, so an ov32RGB image in iaRGBA has its
// fourth bytes moved into the channel before the channel is returned. An alpha bitmap has no
// channel of its own, so it gets nullptr. Otherwise a channel of the image's size is created on
// first use.
TOVBitmap* TOVBitmap::GetAlphaChannel() {
    SetAlphaLocation(iaAlphaChannel);
    if (fIsAlpha)
        return nullptr;
    if (!fImage.fAlphaChannel)
        fImage.fAlphaChannel = CreateOwnAlphaChannel(fImage.fWidth, fImage.fHeight);
    return fImage.fAlphaChannel.get();
}

bool TOVBitmap::HasAlphaChannel(bool aValidate) {
    // With aValidate, a channel whose every used byte is 255 is dropped as adding nothing. An
    // empty channel is kept, because SyncFull reports false for it.
    if (aValidate && fImage.fAlphaChannel && fImage.fAlphaChannel->SyncFull())
        fImage.fAlphaChannel.reset();
    return fImage.fAlphaChannel != nullptr;
}

void TOVBitmap::ReplaceAlphaChannel(std::unique_ptr<TOVBitmap> aValue) {
    // Move-assigning the pointer we already hold would delete the bitmap while it is still in use.
    // A null argument with no channel also lands here, so nothing is signalled.
    if (aValue.get() == fImage.fAlphaChannel.get()) {
        (void)aValue.release(); // already ours: never own it twice
        return;
    }
    if (aValue)
        aValue->fIsAlpha = true;
    fImage.fAlphaChannel = std::move(aValue);
    Changed();
}

std::unique_ptr<TOVBitmap> TOVBitmap::DetachAlphaChannel(bool aCreateIfNotExists) {
    // Returns ownership and leaves this image without a channel; with aCreateIfNotExists the
    // caller gets a channel even when none existed.
    if (aCreateIfNotExists && !fIsAlpha)
        GetAlphaChannel();
    return std::move(fImage.fAlphaChannel);
}

void TOVBitmap::SyncAlphaChannel(bool aAntiAlias, bool aClearHiddenContent) {
    TOVBitmap* alpha = fImage.fAlphaChannel.get();
    if (!alpha) {
        // With no channel, one is created unless the call only asked to clear hidden content,
        // which needs existing alpha.
        if (!aClearHiddenContent && !fIsAlpha)
            GetAlphaChannel();
        return;
    }
    // Only a non-empty 8-bit channel of the wrong size is resampled: bicubic when anti-aliasing,
    // rfNone otherwise.
    if (!alpha->IsSize(fImage.fWidth, fImage.fHeight, ov8g) && alpha->GetPixelFormat() == ov8g &&
        !alpha->IsEmpty()) {
        TOVBitmap scaled(fImage.fWidth, fImage.fHeight, ov8g);
        OVResampleEx(*alpha, scaled, aAntiAlias ? TResampleFilter::rfBicubic : TResampleFilter::rfNone);
        scaled.SwitchTo(alpha);
    }
    // Refreshes the channel's cached full flag, since resampling or outside writes may have
    // changed it.
    alpha->SyncFull();
    // Pixels whose alpha is 0 are set to black, so invisible colour carries no leftover content.
    if (aClearHiddenContent)
        for (int32_t y = 0; y < fImage.fHeight; ++y) {
            const uint8_t* a = alpha->GetScanLine(y);
            for (int32_t x = 0; x < fImage.fWidth; ++x)
                if (a[x] == 0)
                    SetPixels(x, y, TRGB{0, 0, 0});
        }
}

bool TOVBitmap::SyncFull() {
    const int64_t bytes = UsedRowBytes(fImage.fWidth, fImage.fBitCount);
    // An empty image is never full. The scan stops at the first row holding a byte other than 255,
    // and the padding is excluded because its bytes are not pixels.
    bool full = !IsEmpty();
    for (int32_t y = 0; full && y < fImage.fHeight; ++y) {
        const uint8_t* row = GetScanLine(y);
        full = std::all_of(row, row + bytes, [](uint8_t b) { return b == 255; });
    }
    fImage.fFull = full;
    return full;
}

bool TOVBitmap::IsBlank() {
    if (IsEmpty())
        return true;
    // Compares bytes, not pixels. A 24-bit grey (all three bytes equal) counts as blank, but a
    // uniform red, stored as bytes 0, 0, 255, does not.
    const int64_t bytes = UsedRowBytes(fImage.fWidth, fImage.fBitCount);
    const uint8_t first = GetScanLine(0)[0];
    for (int32_t y = 0; y < fImage.fHeight; ++y) {
        const uint8_t* row = GetScanLine(y);
        if (!std::all_of(row, row + bytes, [first](uint8_t b) { return b == first; }))
            return false;
    }
    return true;
}

TOVAlphaLocation TOVBitmap::GetAlphaLocation() {
    // Only ov32RGB can keep alpha in its fourth bytes, so any other format has its stored location
    // reset to the separate channel.
    if (fImage.fPixelFormat != ov32RGB)
        fImage.fAlphaLocation = iaAlphaChannel;
    return fImage.fAlphaLocation;
}

void TOVBitmap::SetAlphaLocation(TOVAlphaLocation aValue) {
    TChangeBatch batch(*this);
    // An alpha bitmap never moves its own alpha, and asking for the current location does nothing.
    if (fIsAlpha || aValue == GetAlphaLocation())
        return;
    if (aValue == iaRGBA) {
        if (!IsEmpty()) {
            // The format must be ov32RGB before the fourth bytes exist to write into.
            SetPixelFormat(ov32RGB);
            // The alpha moves into the fourth bytes; without one (or with an opaque one) they are 255.
            TOVBitmap* alpha = fImage.fAlphaChannel.get();
            // A missing or fully opaque channel is not read: every fourth byte simply becomes 255.
            const bool opaque = !alpha || alpha->SyncFull();
            for (int32_t y = 0; y < fImage.fHeight; ++y) {
                TRGBA* row = reinterpret_cast<TRGBA*>(GetScanLine(y));
                const uint8_t* a = opaque ? nullptr : alpha->GetScanLine(y);
                for (int32_t x = 0; x < fImage.fWidth; ++x)
                    row[x].a = a ? a[x] : 255;
            }
            // The channel is dropped once its values live in the fourth bytes. An empty image only
            // records the new location.
            fImage.fAlphaChannel.reset();
        }
        fImage.fAlphaLocation = iaRGBA;
    } else {
        // The fourth bytes become the separate alpha channel.
        fImage.fAlphaLocation = iaAlphaChannel;
        if (!IsEmpty()) {
            // The location was set just above, so GetAlphaChannel's own SetAlphaLocation call
            // returns at once instead of re-entering this branch.
            TOVBitmap* alpha = GetAlphaChannel();
            for (int32_t y = 0; y < fImage.fHeight; ++y) {
                const TRGBA* row = reinterpret_cast<const TRGBA*>(GetScanLine(y));
                uint8_t* a = alpha->GetScanLine(y);
                for (int32_t x = 0; x < fImage.fWidth; ++x)
                    a[x] = row[x].a;
            }
            // Records whether the copied alpha is all 255.
            alpha->SyncFull();
        }
    }
    Changed();
}

} // namespace ov
