// The whole-image resampler: the separable convolution with its threads, and the routing between the
// scalers.

#include "graphics/resampling/OVResample.h"

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/OVSourceRows.h"
#include "graphics/resampling/OVConvolution.h"
#include "graphics/resampling/OVStretchNearest.h"
#include "platform/rtl/Math.h"
#include "platform/system/MemoryBlocks.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <numeric>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TResampleFilter;

namespace {

// The memory of rows [aFirst, aEnd) that stay put, backed ahead of the first writes.
void PrefaultRows(const TOVPixmap& aDest, int32_t aFirst, int32_t aEnd) {
    if (!aDest.RowsStay() || aFirst >= aEnd)
        return;
    const uint8_t* first = aDest.Row(aFirst);
    const uint8_t* last = aDest.Row(aEnd - 1);
    const uint8_t* low = std::min(first, last);
    PrefaultForWriting(const_cast<uint8_t*>(low), static_cast<size_t>(std::max(first, last) - low) +
                                                      static_cast<size_t>(aDest.UsedRowBytes()));
}

} // namespace

int32_t OVResampleThreads(const TOVPixmap& aSource) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    const int64_t pixels = static_cast<int64_t>(aSource.GetWidth()) * aSource.GetHeight();
    if (!aSource.IsShared() || pixels < settings.GetImageProcThreadsMinSize())
        return 1;
    return std::max(1, std::min(settings.GetImageProcMaxThreads(), settings.GetCoreCount()));
}

void OVResampleConvolution(const TOVPixmap& aSource, const TOVPixmap& aDest, TResampleFilter aFilter,
                           int32_t aThreads) {
    const TOVFilterKernel* kernel = OVFilterKernel(aFilter);
    if (!kernel)
        kernel = OVFilterKernel(rfTriangle);
    const int32_t channels = aSource.GetFormat() == ov8g ? 1 : 3;
    const int32_t height = aSource.GetHeight(), destHeight = aDest.GetHeight();
    // The vector horizontal pass reads its weights from a plan laid out once.
    const TOVKernels& kernels = OVKernels();
    const bool planned = kernels.HasHorizontalRows(channels);
    const int32_t threads =
        std::clamp(aThreads > 0 ? aThreads : OVResampleThreads(aSource), 1, std::max(height, 1));
    // The vertical pass shares the threads when the destination's rows are plain memory too.
    const bool verticalShared = aDest.IsShared() && destHeight >= threads;
    TOVContributors columns, rows;
    TOVHorizontalPlan plan;
    TOVWorkImage work(static_cast<size_t>(aDest.GetWidth()) * channels, height);
    // Rows in chunks that the threads take in turn, each the next until none are left: a thread that
    // started late or was held up by the system takes fewer, so neither waits long at the barriers.
    // Horizontal chunks are even (the pass works in pairs of rows).
    constexpr int32_t kSourceChunk = 32, kDestChunk = 16;
    std::atomic<int32_t> nextSource{0}, nextDest{0};
    auto chunks = [](std::atomic<int32_t>& aNext, int32_t aSize, int32_t aEnd, const auto& aDo) {
        for (int32_t first = aNext.fetch_add(aSize, std::memory_order_relaxed); first < aEnd;
             first = aNext.fetch_add(aSize, std::memory_order_relaxed))
            aDo(first, std::min(aEnd, first + aSize));
    };
    // One parallel step. The first thread lays out the column weights and starts the horizontal pass;
    // the others wait for those weights and join it, the second having laid out the row weights and asked
    // for the destination's memory first. The system backs new pages one at a time however many threads
    // ask, so one thread doing it while another filters beats both stopping for them in the vertical
    // pass. That pass waits for all rows of the first.
    std::barrier phase(threads);
    std::atomic<bool> columnsReady{false};
    RunInParallel(threads, [&](int aIndex) {
        if (aIndex == 0) {
            columns = OVBuildContributors(aSource.GetWidth(), aDest.GetWidth(), *kernel);
            if (planned)
                plan = OVPlanHorizontal(columns, aSource.GetWidth(), channels);
            columnsReady.store(true, std::memory_order_release);
            columnsReady.notify_all();
        }
        if (aIndex == std::min(1, threads - 1)) {
            rows = OVBuildContributors(height, destHeight, *kernel);
            if (aIndex == 1 && verticalShared)
                PrefaultRows(aDest, 0, destHeight);
        }
        if (aIndex != 0)
            columnsReady.wait(false, std::memory_order_acquire);
        chunks(nextSource, kSourceChunk, height, [&](int32_t aFirst, int32_t aEnd) {
            OVHorizontalPass(aSource, work, columns, planned ? &plan : nullptr, channels, aFirst, aEnd);
        });
        phase.arrive_and_wait();
        if (verticalShared) {
            chunks(nextDest, kDestChunk, destHeight, [&](int32_t aFirst, int32_t aEnd) {
                OVVerticalPass(work, aDest, rows, channels, aFirst, aEnd);
            });
        } else if (aIndex == 0) {
            OVVerticalPass(work, aDest, rows, channels, 0, destHeight);
        }
    });
}

namespace {

// aSource as a 24-bit copy (the plain conversion of its format, no display adjustments).
void CopyAs24(TOVBitmap& aSource, TOVBitmap& aCopy) {
    aCopy.Allocate(aSource.GetWidth(), aSource.GetHeight(), ov24RGB);
    std::vector<int32_t> columns(static_cast<size_t>(aSource.GetWidth()));
    std::iota(columns.begin(), columns.end(), 0);
    const TAdjust none;
    for (int32_t y = 0; y < aSource.GetHeight(); ++y)
        FetchRow(aSource, y, columns.data(), aSource.GetWidth(), none,
                 reinterpret_cast<TRGB*>(aCopy.GetScanLine(y)), true);
}

// The scalers of the platform imaging filters, mapped onto our own: nearest pixel, the tent (linear
// with area coverage when shrinking), the bicubic scaler, Mitchell's filter for the high-quality cubic,
// and the area average of the fast linear scaler for Fant.
TResampleFilter OwnScalerFor(TResampleFilter aFilter) {
    switch (aFilter) {
    case rfWICNearestNeighbor:
        return rfNone;
    case rfWICLinear:
        return rfTriangle;
    case rfWICFant:
        return rfFastLinear;
    case rfWICCubic:
        return rfBicubic;
    case rfWICCubicHQ:
        return rfMitchell;
    default:
        return aFilter;
    }
}

} // namespace

void OVResampleEx(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter) {
    aFilter = OwnScalerFor(aFilter);
    if (aFilter == rfNone) {
        if (aSource.GetPixelFormat() == ov8p)
            aSource.CopyPaletteTo(&aDest);
        OVStretchNearest(aSource.Pixmap(), aDest.Pixmap());
        return;
    }
    // Bilinear and bicubic have their own scaler for the formats it serves; other formats take the
    // default filter.
    if (aFilter == rfBilinear || aFilter == rfBicubic) {
        if (OVHasInterpolatedScaler(aSource.GetPixelFormat(), aDest.GetPixelFormat())) {
            OVResampleInterpolated(aSource.Pixmap(), aDest.Pixmap(), aFilter == rfBicubic);
            return;
        }
        aFilter = OVGlobalSettings().GetDefaultResampleFilter();
        if (aFilter == rfBilinear || aFilter == rfBicubic || aFilter == rfNone)
            aFilter = rfFastLinear;
    }
    const bool project = aFilter == rfProjectBW || aFilter == rfProjectWB;
    // Gray into the same gray (alpha channels among them) stays single-channel; everything else goes
    // through ov24RGB.
    const TOVPixelFormat format = aSource.GetPixelFormat();
    if (format == ov16g && aDest.GetPixelFormat() == ov16g) {
        if (project)
            OVProject(aSource.Pixmap(), aDest.Pixmap(), aFilter == rfProjectWB);
        else if (aFilter == rfFastLinear)
            OVResampleFastLinearReference(aSource.Pixmap(), aDest.Pixmap());
        else
            OVResampleConvolution16(aSource.Pixmap(), aDest.Pixmap(), aFilter);
        return;
    }
    TOVBitmap converted;
    TOVBitmap* source = &aSource;
    if (!(format == ov8g && aDest.GetPixelFormat() == ov8g)) {
        if (format != ov24RGB) {
            CopyAs24(aSource, converted);
            source = &converted;
        }
        if (aDest.GetPixelFormat() != ov24RGB)
            aDest.Allocate(aDest.GetWidth(), aDest.GetHeight(), ov24RGB);
    }
    if (project)
        OVProject(source->Pixmap(), aDest.Pixmap(), aFilter == rfProjectWB);
    else if (aFilter == rfFastLinear)
        OVResampleFastLinear(source->Pixmap(), aDest.Pixmap());
    else
        OVResampleConvolution(source->Pixmap(), aDest.Pixmap(), aFilter);
}

void OVResampleInto(TOVBitmap& aSource, TOVBitmap& aDest, TResampleFilter aFilter) {
    if (aSource.GetWidth() == aDest.GetWidth() && aSource.GetHeight() == aDest.GetHeight()) {
        aDest.AssignEx(&aSource, true);
        return;
    }
    if (aSource.GetPixelFormat() == ov1g && (aFilter == rfProjectBW || aFilter == rfProjectWB)) {
        // Line art stays 1-bit.
        if (aDest.GetPixelFormat() != ov1g)
            aDest.Allocate(aDest.GetWidth(), aDest.GetHeight(), ov1g);
        OVProject(aSource.Pixmap(), aDest.Pixmap(), aFilter == rfProjectWB);
    } else {
        OVResampleEx(aSource, aDest, aFilter);
    }
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    if (!alpha)
        return;
    TOVBitmap* destAlpha = aDest.GetAlphaChannel();
    destAlpha->Allocate(aDest.GetWidth(), aDest.GetHeight(), ov8g);
    OVResampleEx(*alpha, *destAlpha, aFilter);
    destAlpha->SetFull(alpha->GetFull());
}

} // namespace ov
