// The separable render operations on 32 channels at a time (AVX2). Each formula is checked against
// OVRenderChannel on all 65,536 (S, D) pairs by the tests.

#include "graphics/OVKernelsAVX2.h"
#include "graphics/compositing/OVBlendSteps_avx2.h"

#include <immintrin.h>

namespace ov::avx2 {

namespace {

using enum TOVRenderOperation;

inline __m256i Set16(int16_t aValue) {
    return _mm256_set1_epi16(aValue);
}

inline __m256i DivEight(__m128i aNum, __m128i aDen) {
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(aNum)),
                                   _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(aDen)));
    return _mm256_cvttps_epi32(q);
}

// min(255, ⌊n ÷ d⌋) on sixteen 16-bit lanes, n ≤ 65280 and 1 ≤ d ≤ 255. The single-precision quotient
// is exact enough: it lies at least 1 ÷ 255 below the next integer, more than half a unit in the last
// place at any n below 65536, so rounding never carries it over and truncation gives the integer part.
inline __m256i DivLanes(__m256i aNum, __m256i aDen) {
    const __m256i lo = DivEight(_mm256_castsi256_si128(aNum), _mm256_castsi256_si128(aDen));
    const __m256i hi = DivEight(_mm256_extracti128_si256(aNum, 1), _mm256_extracti128_si256(aDen, 1));
    // Packing interleaves the 128-bit halves; the permutation puts lanes 0..15 back in order.
    return _mm256_min_epu16(_mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8), Set16(255));
}

inline __m256i AtLeastOne(__m256i aValue) {
    return _mm256_max_epi16(aValue, Set16(1));
}

// aWhere ? aValue : aOther, per lane.
inline __m256i Pick(__m256i aWhere, __m256i aValue, __m256i aOther) {
    return _mm256_blendv_epi8(aOther, aValue, aWhere);
}

inline __m256i Is(__m256i aLanes, int16_t aValue) {
    return _mm256_cmpeq_epi16(aLanes, Set16(aValue));
}

// ovlScreen: 255 − ⌈(255 − d)(255 − s) ÷ 255⌉, the division by 255 of p + 254 (at most 65279) as a
// multiply-high by 0x8081 and a shift by 7.
inline __m256i ScreenLanes(__m256i aS, __m256i aD) {
    const __m256i k255 = Set16(255);
    const __m256i p = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_sub_epi16(k255, aS), _mm256_sub_epi16(k255, aD)), Set16(254));
    return _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mulhi_epu16(p, Set16(-32639)), 7));
}

// The operations on 16-bit lanes (values 0..255 each); results outside 0..255 are clamped by packing.
template <TOVRenderOperation Op> inline __m256i Lanes16(__m256i aS, __m256i aD) {
    const __m256i k255 = Set16(255);
    const __m256i invS = _mm256_sub_epi16(k255, aS), invD = _mm256_sub_epi16(k255, aD);
    if constexpr (Op == ovlMul)
        return _mm256_srli_epi16(_mm256_mullo_epi16(aS, aD), 8);
    else if constexpr (Op == ovlDiv)
        return DivLanes(aD, AtLeastOne(aS));
    else if constexpr (Op == ovlScreen)
        return ScreenLanes(aS, aD);
    else if constexpr (Op == ovlNegation) // 255 − |255 − S − D|
        return _mm256_sub_epi16(k255, _mm256_abs_epi16(_mm256_sub_epi16(invS, aD)));
    else if constexpr (Op == ovlExclusion) // D + S − (S × D div 128)
        return _mm256_sub_epi16(_mm256_add_epi16(aS, aD), _mm256_srli_epi16(_mm256_mullo_epi16(aS, aD), 7));
    else if constexpr (Op == ovlStamp) // D + 2S − 256
        return _mm256_sub_epi16(_mm256_add_epi16(aD, _mm256_add_epi16(aS, aS)), Set16(256));
    else if constexpr (Op == ovlOverlay || Op == ovlHardLight) {
        // Overlay picks by D, hard light by S: below 128 S × D div 128, else the screen-like form.
        const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(aS, aD), 7);
        const __m256i high = _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mullo_epi16(invS, invD), 7));
        const __m256i pick = Op == ovlOverlay ? aD : aS;
        return Pick(_mm256_cmpgt_epi16(Set16(128), pick), low, high);
    } else if constexpr (Op == ovlXFader) {
        // t ≥ m always, so every product here is a non-negative value below 65536.
        const __m256i m = _mm256_srli_epi16(_mm256_mullo_epi16(aS, aD), 8);
        const __m256i t = _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mullo_epi16(invD, invS), 8));
        return _mm256_add_epi16(m, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(t, m), aD), 8));
    } else if constexpr (Op == ovlColorEdge)
        return Pick(Is(aS, 255), k255, DivLanes(_mm256_slli_epi16(aD, 8), AtLeastOne(invS)));
    else if constexpr (Op == ovlColorBurn)
        return Pick(Is(aS, 0), aS,
                    _mm256_sub_epi16(k255, DivLanes(_mm256_slli_epi16(invD, 8), AtLeastOne(aS))));
    else if constexpr (Op == ovlInverseColorDodge)
        return Pick(Is(aD, 255), k255, DivLanes(_mm256_slli_epi16(aS, 8), AtLeastOne(invD)));
    else if constexpr (Op == ovlInverseColorBurn)
        return Pick(Is(aD, 0), aD,
                    _mm256_sub_epi16(k255, DivLanes(_mm256_slli_epi16(invS, 8), AtLeastOne(aD))));
    else if constexpr (Op == ovlSoftDodge || Op == ovlSoftBurn) {
        // Both branches divide; one division serves the branch each lane takes. Soft burn is soft dodge
        // with S and D exchanged.
        const __m256i a = Op == ovlSoftDodge ? aS : aD, b = Op == ovlSoftDodge ? aD : aS;
        const __m256i invA = Op == ovlSoftDodge ? invS : invD;
        const __m256i over = _mm256_cmpgt_epi16(_mm256_add_epi16(aS, aD), k255);
        const __m256i q =
            DivLanes(_mm256_slli_epi16(Pick(over, invA, b), 7), AtLeastOne(Pick(over, b, invA)));
        return Pick(over, _mm256_sub_epi16(k255, q), Pick(Is(a, 255), k255, q));
    } else if constexpr (Op == ovlReflect)
        return Pick(Is(aS, 255), k255, DivLanes(_mm256_mullo_epi16(aD, aD), AtLeastOne(invS)));
    else if constexpr (Op == ovlGlow)
        return Pick(Is(aD, 255), k255, DivLanes(_mm256_mullo_epi16(aS, aS), AtLeastOne(invD)));
    else if constexpr (Op == ovlFreeze)
        return Pick(Is(aS, 0), aS,
                    _mm256_sub_epi16(k255, DivLanes(_mm256_mullo_epi16(invD, invD), AtLeastOne(aS))));
    else // ovlEat
        return Pick(Is(aD, 0), aD,
                    _mm256_sub_epi16(k255, DivLanes(_mm256_mullo_epi16(invS, invS), AtLeastOne(aD))));
}

// One 32-byte step of a vector operation.
template <TOVRenderOperation Op> inline __m256i RenderStep(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (Op == ovlAdd)
        return _mm256_adds_epu8(s, d);
    else if constexpr (Op == ovlSub)
        return _mm256_or_si256(_mm256_subs_epu8(d, s), _mm256_subs_epu8(s, d));
    else if constexpr (Op == ovlOR)
        return _mm256_or_si256(s, d);
    else if constexpr (Op == ovlAND)
        return _mm256_and_si256(s, d);
    else if constexpr (Op == ovlXOR)
        return _mm256_xor_si256(s, d);
    else if constexpr (Op == ovlMAX)
        return _mm256_max_epu8(s, d);
    else if constexpr (Op == ovlMIN)
        return _mm256_min_epu8(s, d);
    else if constexpr (Op == ovlAverage) // (s + d) div 2: the rounding-up average less the odd bit
        return _mm256_sub_epi8(_mm256_avg_epu8(s, d),
                               _mm256_and_si256(_mm256_xor_si256(s, d), _mm256_set1_epi8(1)));
    else if constexpr (Op == ovlSubtractive) // max(0, s + d − 256)
        return _mm256_subs_epu8(_mm256_subs_epu8(s, _mm256_sub_epi8(_mm256_set1_epi8(-1), d)),
                                _mm256_set1_epi8(1));
    else { // the others work on 16-bit lanes
        const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
        return _mm256_packus_epi16(Lanes16<Op>(sl, dl), Lanes16<Op>(sh, dh)); // packing clamps to 0..255
    }
}

// Each step reads its 32 bytes of both inputs before it writes, so the output may be either input.
template <TOVRenderOperation Op>
void RenderRun(const uint8_t* aSource, const uint8_t* aDest, uint8_t* aOut, size_t aCount) {
    size_t i = 0;
    for (; i + 32 <= aCount; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aSource + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aDest + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(aOut + i), RenderStep<Op>(s, d));
    }
    const uint8_t* table = OVRenderTable(Op);
    for (; i < aCount; ++i)
        aOut[i] = table[(aSource[i] << 8) | aDest[i]];
}

// The operation and the normal blend of its results in one pass over 32 pixels at a time.
template <TOVRenderOperation Op>
void RenderBlendRun(uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha, uint8_t aLimit,
                    size_t aPixels) {
    auto value = [](__m256i aSource, __m256i aDest) __attribute__((always_inline)) {
        return RenderStep<Op>(aSource, aDest);
    };
    if (!BlendBlocks32(aDest, aSource, aAlpha, aLimit, aPixels, value))
        OVRenderBlendRow24Scalar(Op, aDest, aSource, aAlpha, aLimit, aPixels);
}

using TRenderRun = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);
using TRenderBlendRun = void (*)(uint8_t*, const uint8_t*, const uint8_t*, uint8_t, size_t);

// The operations with a vector formula, by ordinal. ovlSoftLight (square roots in double precision)
// and ovlInterpolation (a cosine curve) are left to the result tables: on the processors we measured,
// a vector lookup was no faster than reading the table.
struct TRuns {
    TRenderRun Runs[kOVRenderOperationCount] = {};
    TRenderBlendRun BlendRuns[kOVRenderOperationCount] = {};
    template <TOVRenderOperation... Ops> constexpr void Add() {
        ((Runs[static_cast<size_t>(Ops)] = RenderRun<Ops>), ...);
        ((BlendRuns[static_cast<size_t>(Ops)] = RenderBlendRun<Ops>), ...);
    }
};

constexpr TRuns kRuns = [] {
    TRuns runs;
    runs.Add<ovlAdd, ovlSub, ovlDiv, ovlMul, ovlOR, ovlAND, ovlXOR, ovlMAX, ovlMIN, ovlAverage, ovlScreen,
             ovlNegation, ovlExclusion, ovlOverlay, ovlHardLight, ovlXFader, ovlColorEdge, ovlColorBurn,
             ovlInverseColorDodge, ovlInverseColorBurn, ovlSoftDodge, ovlSoftBurn, ovlReflect, ovlGlow,
             ovlFreeze, ovlEat, ovlSubtractive, ovlStamp>();
    return runs;
}();

} // namespace

void RenderBlendRow24(TOVRenderOperation aOp, uint8_t* aDest, const uint8_t* aSource, const uint8_t* aAlpha,
                      uint8_t aLimit, size_t aPixels) {
    if (const TRenderBlendRun run = kRuns.BlendRuns[static_cast<size_t>(aOp)])
        run(aDest, aSource, aAlpha, aLimit, aPixels);
    else
        OVRenderBlendRow24Scalar(aOp, aDest, aSource, aAlpha, aLimit, aPixels);
}

bool RenderBytes(TOVRenderOperation aOp, const uint8_t* aSource, const uint8_t* aDest, uint8_t* aOut,
                 size_t aCount) {
    const TRenderRun run = kRuns.Runs[static_cast<size_t>(aOp)];
    if (run)
        run(aSource, aDest, aOut, aCount);
    return run != nullptr;
}

} // namespace ov::avx2
