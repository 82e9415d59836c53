/*
 * Holds two constant tables of kernel function pointers and hands one of them out: the plain table
 * always, and the AVX2 table when the build enables it. Best makes its choice once, on the first
 * call, by asking the processor about AVX2, and keeps it for the life of the process. OVKernels
 * returns the table a test scope has forced, if there is one, and otherwise the best table.
 * TOVPlainKernelsScope puts the plain table into the forced slot and puts back the previous value
 * when it ends, so scopes must end in reverse order of creation.
 */
#include "graphics/OVKernels.h"

#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/resampling/OVResample.h"

#include <atomic>

#if OV_SIMD_AVX2
#include "graphics/OVKernelsAVX2.h"
#endif

namespace ov {

namespace {

// Entries that exist only as vector code are null here, which sends callers to their general path.
constexpr TOVKernels kPlain{
    .Name = "plain",
    .BlendBytes = OVBlendBytesScalar,
    .ExpandWeights = OVExpandWeightsScalar,
    .WeighAlphas = OVWeighAlphasScalar,
    .BlendRow24 = OVBlendRow24Scalar,
    .RenderBytes = OVRenderBytesScalar,
    .RenderBlendRow24 = OVRenderBlendRow24Scalar,
    .RenderHSL = OVRenderHSLScalar,
    .MixChannels = OVMixChannelsScalar,
    .RenderLinear = OVRenderLinearScalar,
    .GatherPixels24 = nullptr,
    .GatherBytes = nullptr,
    .TurnBilinear24 = nullptr,
    .TurnBilinear24A = nullptr,
    .TurnNearest24Rows4 = nullptr,
    .Row24To32 = nullptr,
    .Row32To24 = nullptr,
    .Row24To8g = nullptr,
    .Row32To8g = nullptr,
    .HorizontalRow1 = nullptr,
    .HorizontalRows3 = nullptr,
    .VerticalRow = nullptr,
    .InterpolateRow = nullptr,
    .InterpolatePixels = nullptr,
    .HorizontalTapsToFloat = OVHorizontalTapsToFloatScalar,
    .CombineRows = OVCombineRowsScalar,
    .FilterAndCombineRows = OVFilterAndCombineRowsScalar,
    .HorizontalPairs = OVHorizontalPairsScalar,
    .CombinePairRows = OVCombinePairRowsScalar,
    .FilterAndCombinePairs = OVFilterAndCombinePairsScalar,
};

#if OV_SIMD_AVX2
// Fills every entry, and is compiled only when OV_SIMD_AVX2 is set.
constexpr TOVKernels kAVX2{
    .Name = "avx2",
    .BlendBytes = avx2::BlendBytes,
    .ExpandWeights = avx2::ExpandWeights,
    .WeighAlphas = avx2::WeighAlphas,
    .BlendRow24 = avx2::BlendRow24,
    .RenderBytes = avx2::RenderBytes,
    .RenderBlendRow24 = avx2::RenderBlendRow24,
    .RenderHSL = avx2::RenderHSL,
    .MixChannels = avx2::MixChannels,
    .RenderLinear = avx2::RenderLinear,
    .GatherPixels24 = avx2::GatherPixels24,
    .GatherBytes = avx2::GatherBytes,
    .TurnBilinear24 = avx2::TurnBilinear24,
    .TurnBilinear24A = avx2::TurnBilinear24A,
    .TurnNearest24Rows4 = avx2::TurnNearest24Rows4,
    .Row24To32 = avx2::Row24To32,
    .Row32To24 = avx2::Row32To24,
    .Row24To8g = avx2::Row24To8g,
    .Row32To8g = avx2::Row32To8g,
    .HorizontalRow1 = avx2::HorizontalRow1,
    .HorizontalRows3 = avx2::HorizontalRows3,
    .VerticalRow = avx2::VerticalRow,
    .InterpolateRow = avx2::InterpolateRow,
    .InterpolatePixels = avx2::InterpolatePixels,
    .HorizontalTapsToFloat = avx2::HorizontalTapsToFloat,
    .CombineRows = avx2::CombineRows,
    .FilterAndCombineRows = avx2::FilterAndCombineRows,
    .HorizontalPairs = avx2::HorizontalPairs,
    .CombinePairRows = avx2::CombinePairRows,
    .FilterAndCombinePairs = avx2::FilterAndCombinePairs,
};
#endif

// Chosen at the first call, which may come from a static constructor: the processor's features are
// read explicitly there.
const TOVKernels* Best() {
    // A function-local static is initialised exactly once, even when threads race, so every caller
    // sees the same table.
    static const TOVKernels* const best = [] {
#if OV_SIMD_AVX2
        // The feature query must be initialised explicitly here, because this may run from a
        // static constructor before the runtime has done so.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return &kAVX2;
#endif
        return &kPlain;
    }();
    return best;
}

// A test's choice; null for the best table.
std::atomic<const TOVKernels*> gForced{nullptr};

} // namespace

const TOVKernels& OVKernels() {
    // A relaxed load is enough: the tables are constexpr data, so only the pointer itself is read.
    const TOVKernels* forced = gForced.load(std::memory_order_relaxed);
    return forced ? *forced : *Best();
}

const TOVKernels& OVPlainKernels() {
    return kPlain;
}

const TOVKernels& OVBestKernels() {
    return *Best();
}

// Exchange keeps the prior value, which may be null or an outer scope's choice.
TOVPlainKernelsScope::TOVPlainKernelsScope() : fSaved(gForced.exchange(&kPlain)) {}

TOVPlainKernelsScope::~TOVPlainKernelsScope() {
    // Restoring the saved value, rather than clearing it, leaves an enclosing scope in force when
    // this one ends.
    gForced.store(fSaved);
}

} // namespace ov
