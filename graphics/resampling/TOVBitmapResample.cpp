#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace ov {

namespace {

// The target size rules: 0 keeps a side, −1 follows the other side's proportion (width first),
// other negatives count as their absolute value, and nothing ends below 1.
void NormaliseTargetSize(int32_t aWidth, int32_t aHeight, int32_t& aNewWidth, int32_t& aNewHeight) {
    auto plain = [](int32_t aValue, int32_t aCurrent) -> int64_t {
        return aValue == 0 ? aCurrent : aValue < -1 ? -static_cast<int64_t>(aValue) : aValue;
    };
    int64_t w = plain(aNewWidth, aWidth), h = plain(aNewHeight, aHeight);
    if (w == -1)
        w = static_cast<int64_t>(aWidth) * h / aHeight;
    if (h == -1)
        h = static_cast<int64_t>(aHeight) * w / aWidth;
    aNewWidth = static_cast<int32_t>(std::clamp<int64_t>(w, 1, INT32_MAX));
    aNewHeight = static_cast<int32_t>(std::clamp<int64_t>(h, 1, INT32_MAX));
}

} // namespace

void TOVBitmap::Resample(int32_t aNewWidth, int32_t aNewHeight, TResampleFilter aFilterType,
                         bool aMaintainAspectRatio, bool aShrinkOnly) {
    if (IsEmpty())
        return;
    const int32_t w = GetWidth(), h = GetHeight();
    const bool fitting = aMaintainAspectRatio && aNewWidth > 0 && aNewHeight > 0;
    NormaliseTargetSize(w, h, aNewWidth, aNewHeight);
    if (fitting) {
        // The side with the smaller ratio decides; the other follows, rounded.
        if (static_cast<double>(aNewWidth) / w < static_cast<double>(aNewHeight) / h)
            aNewHeight =
                std::max<int32_t>(1, static_cast<int32_t>(Round(static_cast<double>(h) * aNewWidth / w)));
        else
            aNewWidth =
                std::max<int32_t>(1, static_cast<int32_t>(Round(static_cast<double>(w) * aNewHeight / h)));
    }
    if ((aNewWidth == w && aNewHeight == h) || (aShrinkOnly && (aNewWidth >= w || aNewHeight >= h)))
        return;
    // The image is replaced only once the new one is complete: a size that cannot be had leaves it.
    TOVBitmap resized(aNewWidth, aNewHeight, GetPixelFormat(), *this);
    if (resized.IsEmpty())
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    try {
        OVResampleInto(*this, resized, aFilterType);
    } catch (const std::bad_alloc&) {
        RaiseOV(TOVMessage::ovmBitmapUnavailable); // the working rows did not fit
    }
    if (!resized.IsSize(aNewWidth, aNewHeight))
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    std::swap(fImage, resized.fImage); // the old image goes with the temporary; listeners stay here
    Changed();
}

void TOVBitmap::Resample(double aScaleBy, TResampleFilter aFilterType) {
    if (IsEmpty() || aScaleBy == 0)
        return;
    // A side beyond Integer (or a scale that is no number) is no bitmap: refused before anything changes,
    // instead of wrapping to some small size.
    const double w = aScaleBy * GetWidth(), h = aScaleBy * GetHeight();
    if (!std::isfinite(w) || !std::isfinite(h) || std::fabs(w) > INT32_MAX || std::fabs(h) > INT32_MAX)
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    Resample(static_cast<int32_t>(Round(w)), static_cast<int32_t>(Round(h)), aFilterType, false, false);
}

void TOVBitmap::ResampleTo(TOVBitmap& aDest, int32_t aWidth, int32_t aHeight, TResampleFilter aFilterType) {
    if (&aDest == this) {
        Resample(aWidth, aHeight, aFilterType);
        return;
    }
    if (IsEmpty() || IsSize(aWidth, aHeight)) {
        aDest.AssignEx(this, true);
        return;
    }
    TChangeBatch batch(aDest);
    aDest.fImage.fAlphaChannel.reset();
    if (!aDest.Allocate(aWidth, aHeight, GetPixelFormat()) || !aDest.IsSize(aWidth, aHeight))
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    try {
        OVResampleInto(*this, aDest, aFilterType);
    } catch (const std::bad_alloc&) {
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    }
    aDest.fAdjust = fAdjust;
    aDest.Changed();
}

TOVBitmap* TOVBitmap::GetAtSize(int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat, bool aRecreate,
                                bool aApplyFilter) {
    if (IsSize(aWidth, aHeight, aPixelFormat))
        return this;
    const TOVPixelFormat format = aPixelFormat == TOVPixelFormat::ovNull ? GetPixelFormat() : aPixelFormat;
    if (fTempOVBitmap && !aRecreate && fTempOVBitmap->IsSize(aWidth, aHeight, format))
        return fTempOVBitmap.get();
    TOVBitmap converted;
    TOVBitmap* source = this;
    if (format != GetPixelFormat()) {
        converted.AssignEx(this, true);
        converted.SetPixelFormat(format);
        source = &converted;
    }
    auto copy = std::make_unique<TOVBitmap>(aWidth, aHeight, format, *this);
    const TResampleFilter filter = !aApplyFilter                    ? TResampleFilter::rfNone
                                   : format == TOVPixelFormat::ov8g ? TResampleFilter::rfBicubic
                                                                    : TResampleFilter::rfFastLinear;
    OVResampleInto(*source, *copy, filter);
    if (copy->GetPixelFormat() != format) // the filters work on 24-bit colour
        copy->SetPixelFormat(format);
    fTempOVBitmap = std::move(copy);
    return fTempOVBitmap.get();
}

} // namespace ov
