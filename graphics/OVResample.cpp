// The whole-image resampler: the separable convolution, the fast linear scaler and the routing
// between them.

#include "graphics/OVResample.h"

#include "graphics/OVBlendKernels.h"
#include "graphics/OVConvolution.h"
#include "graphics/OVSourceRows.h"
#include "graphics/OVStretchNearest.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "platform/rtl/Math.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TResampleFilter;

namespace {

// Saturates an int32_t to a byte; the fast scaler's vertical pass stores through it, so a value
// outside 0..255 is clamped rather than wrapped.
uint8_t ClampByte(int32_t aValue) {
    return static_cast<uint8_t>(std::clamp(aValue, 0, 255));
}

} // namespace

// One thread when the source lives in a file or has fewer pixels than the settings' threshold.
// Otherwise it is the smaller of the thread cap and the core count, never below 1: a cap of 8 on 4
// cores gives 4. The pixel count is taken in 64 bits so width × height cannot overflow.
int32_t OVResampleThreads(const TOVBitmap& aSource) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    const int64_t pixels = static_cast<int64_t>(aSource.GetWidth()) * aSource.GetHeight();
    if (aSource.GetLocation() == TOVLocation::ovFile || pixels < settings.GetImageProcThreadsMinSize())
        return 1;
    return std::max(1, std::min(settings.GetImageProcMaxThreads(), settings.GetCoreCount()));
}

// A horizontal pass from aSource into a work image of destination width and source height, split
// over threads by blocks of rows, then one vertical pass into aDest. A filter without a kernel
// uses rfTriangle's. A non-positive aThreads asks OVResampleThreads.
void OVResampleConvolution(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter, int32_t aThreads,
                           bool aVector) {
    const TOVFilterKernel* kernel = OVFilterKernel(aFilter);
    if (!kernel)
        kernel = OVFilterKernel(rfTriangle);
    // Any format but ov8g is treated as three bytes per pixel, so callers bring the source to
    // ov24RGB first.
    const int32_t channels = aSource.GetPixelFormat() == ov8g ? 1 : 3;
    const int32_t height = aSource.GetHeight();
    const TOVContributors columns = OVBuildContributors(aSource.GetWidth(), aDest.GetWidth(), *kernel);
    const TOVContributors rows = OVBuildContributors(height, aDest.GetHeight(), *kernel);
    TOVWorkImage work;
    // Work rows are packed without padding: a destination 100 pixels wide with 3 channels gives a
    // 300-byte stride.
    work.Stride = static_cast<size_t>(aDest.GetWidth()) * channels;
    work.Height = height;
    work.Bytes.resize(work.Stride * height);

    const bool vector = aVector && OVHasAVX2() && !OVScalarKernelsForced();
    const TOVHorizontalPlan plan =
        vector ? OVPlanHorizontal(columns, aSource.GetWidth(), channels) : TOVHorizontalPlan{};
    // A plan that is not exact sends the horizontal pass to the scalar kernel, while the vertical
    // pass still uses AVX2 whenever vector is set.
    const bool horizontalVector = vector && plan.Exact;
    // At most one thread per row, so no block is empty; a height of 0 leaves a single thread with
    // nothing to do.
    const int32_t threads =
        std::clamp(aThreads > 0 ? aThreads : OVResampleThreads(aSource), 1, std::max(height, 1));
    // Equal blocks of rows, the last one taking the remainder.
    RunInParallel(threads, [&](int aIndex) {
        // With 10 rows and 4 threads the block is 2: threads 0 to 2 take rows 0–1, 2–3 and 4–5,
        // and the last takes 6–9.
        const int32_t block = height / threads;
        const int32_t first = aIndex * block, end = aIndex == threads - 1 ? height : first + block;
        if (horizontalVector)
            OVHorizontalPassAVX2(aSource, work, plan, first, end);
        else
            OVHorizontalPassScalar(aSource, work, columns, channels, first, end);
    });
    if (vector)
        OVVerticalPassAVX2(work, aDest, rows, channels);
    else
        OVVerticalPassScalar(work, aDest, rows, channels);
}

// Each axis is scaled separately: W × h int32_t values per channel, then the vertical pass through
// ClampByte. a and b exceed 1 on an axis that grows.
void OVResampleFastLinear(TOVBitmap& aSource, TOVBitmap& aDest) {
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    const int32_t W = aDest.GetWidth(), H = aDest.GetHeight();
    const double a = static_cast<double>(W) / w, b = static_cast<double>(H) / h;
    const int32_t n = aSource.GetPixelFormat() == ov8g ? 1 : 3;
    // Horizontal, row by row, into integers per channel.
    std::vector<int32_t> work(static_cast<size_t>(W) * h * n);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = aSource.GetScanLine(y);
        int32_t* out = work.data() + static_cast<size_t>(y) * W * n;
        for (int32_t i = 0; i < W; ++i) {
            // Enlarging: output i sits at p = i / a. With w = 2 and W = 5, i = 1 gives p = 0.4,
            // mixing 60% of column 0 and 40% of column 1. At i = 3, p = 1.2 and right is clipped
            // to column 1, so the edge column repeats.
            if (a > 1) {
                const double p = i / a;
                const int32_t left = std::min(static_cast<int32_t>(Trunc(p)), w - 1);
                const int32_t right = std::min(left + 1, w - 1);
                const double f = p - left;
                for (int c = 0; c < n; ++c) {
                    const int32_t l = row[left * n + c], r = row[right * n + c];
                    out[i * n + c] = static_cast<int32_t>(Round(l + f * (r - l)));
                }
            } else {
                // Otherwise output i averages columns first..last inclusive, truncating. With w =
                // 10 and W = 4, i = 0 covers 0–3 and i = 1 covers 2–5, so neighbouring boxes can
                // share columns. The last output uses W − 1 in place of i + 1, so i = 3 covers
                // column 8 alone.
                const int32_t first = std::min(static_cast<int32_t>(Round(i / a)), w - 1);
                // The 1e-10 lifts an exact half so Round, which sends halves to even, rounds it
                // up: 2.5 gives 3, not 2.
                const int32_t last =
                    std::clamp(static_cast<int32_t>(Round(std::min(i + 1, W - 1) / a + 1e-10)), first, w - 1);
                for (int c = 0; c < n; ++c) {
                    int32_t sum = 0;
                    for (int32_t j = first; j <= last; ++j)
                        sum += row[j * n + c];
                    out[i * n + c] = sum / (last - first + 1);
                }
            }
        }
    }
    // Vertical.
    const size_t bytes = static_cast<size_t>(W) * n;
    for (int32_t y = 0; y < H; ++y) {
        uint8_t* out = aDest.GetScanLine(y);
        if (b > 1) {
            const double p = y / b;
            const int32_t top = std::min(static_cast<int32_t>(Trunc(p)), h - 1);
            const int32_t bottom = top + 1 < h ? top + 1 : top;
            const double f = p - top;
            const int32_t* t = work.data() + static_cast<size_t>(top) * bytes;
            const int32_t* u = work.data() + static_cast<size_t>(bottom) * bytes;
            for (size_t x = 0; x < bytes; ++x)
                out[x] = ClampByte(static_cast<int32_t>(Round(t[x] + f * (u[x] - t[x]))));
        } else {
            // Rows are averaged the same way but without the 1e-10, so an exact half rounds to
            // even here.
            const int32_t first = std::min(static_cast<int32_t>(Round(y / b)), h - 1);
            const int32_t last =
                std::clamp(static_cast<int32_t>(Round(std::min(y + 1, H - 1) / b)), first, h - 1);
            for (size_t x = 0; x < bytes; ++x) {
                int32_t sum = 0;
                for (int32_t r = first; r <= last; ++r)
                    sum += work[static_cast<size_t>(r) * bytes + x];
                out[x] = ClampByte(sum / (last - first + 1));
            }
        }
    }
}

namespace {

// aSource as a 24-bit copy (the plain conversion of its format, no display adjustments).
void CopyAs24(TOVBitmap& aSource, TOVBitmap& aCopy) {
    aCopy.Allocate(aSource.GetWidth(), aSource.GetHeight(), ov24RGB);
    // An identity column map: FetchRow is handed every column index 0..width−1 in order.
    std::vector<int32_t> columns(static_cast<size_t>(aSource.GetWidth()));
    std::iota(columns.begin(), columns.end(), 0);
    const TAdjust none;
    for (int32_t y = 0; y < aSource.GetHeight(); ++y)
        FetchRow(aSource, y, columns.data(), aSource.GetWidth(), none,
                 reinterpret_cast<TRGB*>(aCopy.GetScanLine(y)), true);
}

// The scalers of the platform imaging filters, mapped onto our own: nearest pixel, the tent (linear
// with area coverage when shrinking), Mitchell for both cubic kinds, and the area average of the fast
// linear scaler for Fant.
TResampleFilter OwnScalerFor(TResampleFilter aFilter) {
    switch (aFilter) {
    case rfWICNearestNeighbor:
        return rfNone;
    case rfWICLinear:
        return rfTriangle;
    case rfWICFant:
        return rfFastLinear;
    case rfWICCubic:
    case rfWICCubicHQ:
        return rfMitchell;
    default:
        return aFilter;
    }
}

} // namespace

void OVResampleEx(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter) {
    // Filters from the platform imaging set are mapped first, so rfWICNearestNeighbor also reaches
    // the nearest stretch, which keeps aDest's format.
    aFilter = OwnScalerFor(aFilter);
    if (aFilter == rfNone) {
        OVStretchNearest(aSource, aDest);
        return;
    }
    // Until the dedicated bilinear and bicubic scaler is there, those filters take the default.
    if (aFilter == rfBilinear || aFilter == rfBicubic) {
        // A default that is itself bilinear, bicubic or rfNone becomes rfFastLinear, so this
        // branch never ends in the nearest stretch.
        aFilter = OVGlobalSettings().GetDefaultResampleFilter();
        if (aFilter == rfBilinear || aFilter == rfBicubic || aFilter == rfNone)
            aFilter = rfFastLinear;
    }
    if (aSource.GetPixelFormat() == ov8g && aDest.GetPixelFormat() == ov8g) { // alpha channels
        if (aFilter == rfFastLinear)
            OVResampleFastLinear(aSource, aDest);
        else
            OVResampleConvolution(aSource, aDest, aFilter);
        return;
    }
    TOVBitmap converted;
    TOVBitmap* source = &aSource;
    // The converted copy lives until this function returns.
    if (aSource.GetPixelFormat() != ov24RGB) {
        CopyAs24(aSource, converted);
        source = &converted;
    }
    // This reallocation also drops aDest's alpha channel, as Allocate frees it whenever it
    // reallocates.
    if (aDest.GetPixelFormat() != ov24RGB)
        aDest.Allocate(aDest.GetWidth(), aDest.GetHeight(), ov24RGB);
    if (aFilter == rfFastLinear)
        OVResampleFastLinear(*source, aDest);
    else
        OVResampleConvolution(*source, aDest, aFilter);
}

void OVResampleInto(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter) {
    // Equal sizes copy pixels, format, palette and alpha channel through AssignEx; aFilter plays
    // no part.
    if (aSource.GetWidth() == aDest.GetWidth() && aSource.GetHeight() == aDest.GetHeight()) {
        aDest.AssignEx(&aSource, true);
        return;
    }
    OVResampleEx(aSource, aDest, aFilter);
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    if (!alpha)
        return;
    TOVBitmap* destAlpha = aDest.GetAlphaChannel();
    // Allocated as ov8g so OVResampleEx takes its ov8g-to-ov8g path; the Full flag is copied, not
    // recomputed.
    destAlpha->Allocate(aDest.GetWidth(), aDest.GetHeight(), ov8g);
    OVResampleEx(*alpha, *destAlpha, aFilter);
    destAlpha->SetFull(alpha->GetFull());
}

} // namespace ov
