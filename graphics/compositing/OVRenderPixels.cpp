// The render operations that mix channels, over a row at a time: the HSL family eight pixels at a
// time (AVX2, the single-precision model of OVHSL.h step for step), the channel pickers with byte
// masks, the others as plain loops.

#include "graphics/TOVGlobalSettings.h"
#include "graphics/compositing/OVBlendKernels.h"
#include "graphics/conversion/OVHSL.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace ov {

using enum TOVRenderOperation;

namespace {

bool IsHSL(TOVRenderOperation aOp) {
    return aOp == ovlHue || aOp == ovlSaturation || aOp == ovlColor || aOp == ovlLuminosity;
}

// Which of the two pixels gives hue, saturation and lightness.
struct TMix {
    bool HueOfS, SaturationOfS, LightnessOfS;
};

TMix MixOf(TOVRenderOperation aOp) {
    switch (aOp) {
    case ovlHue:
        return {true, false, false};
    case ovlSaturation:
        return {false, true, false};
    case ovlColor:
        return {true, true, false};
    default: // ovlLuminosity
        return {false, false, true};
    }
}

#define OV_AVX2 __attribute__((target("avx2"))) inline

struct TPlanes {
    __m256 R, G, B;
};

struct TVectorHSL {
    __m256 H, S, Sum;
};

// Eight three-byte pixels (24 bytes) into channel planes: byte shuffles gather each channel's bytes
// from the first 16 and the last 8 bytes.
struct TShuffles {
    __m128i FromLow[3], FromHigh[3], ToLow[3], ToHigh[3];
};

const TShuffles& Shuffles() {
    static const TShuffles shuffles = [] {
        TShuffles t{};
        for (int c = 0; c < 3; ++c) {
            alignas(16) int8_t fromLow[16], fromHigh[16], toLow[16], toHigh[16];
            std::fill_n(fromLow, 16, -1);
            std::fill_n(fromHigh, 16, -1);
            std::fill_n(toLow, 16, -1);
            std::fill_n(toHigh, 16, -1);
            for (int i = 0; i < 8; ++i) {
                const int at = 3 * i + c; // byte of pixel i, channel c
                if (at < 16)
                    fromLow[i] = static_cast<int8_t>(at), toLow[at] = static_cast<int8_t>(i);
                else
                    fromHigh[i] = static_cast<int8_t>(at - 16), toHigh[at - 16] = static_cast<int8_t>(i);
            }
            t.FromLow[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(fromLow));
            t.FromHigh[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(fromHigh));
            t.ToLow[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(toLow));
            t.ToHigh[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(toHigh));
        }
        return t;
    }();
    return shuffles;
}

OV_AVX2 TPlanes LoadPixels(const TRGB* aPixels, const TShuffles& aShuffles) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aPixels));
    const __m128i high =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reinterpret_cast<const uint8_t*>(aPixels) + 16));
    __m256 planes[3];
    for (int c = 0; c < 3; ++c) {
        const __m128i bytes = _mm_or_si128(_mm_shuffle_epi8(low, aShuffles.FromLow[c]),
                                           _mm_shuffle_epi8(high, aShuffles.FromHigh[c]));
        planes[c] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
    }
    return {planes[2], planes[1], planes[0]}; // memory order is b, g, r
}

// Rounded half to even and clamped to 0..255, then eight bytes in the low half.
OV_AVX2 __m128i ToBytes(__m256 aValue) {
    const __m256 rounded = _mm256_round_ps(aValue, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256i v =
        _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(rounded, _mm256_setzero_ps()), _mm256_set1_ps(255)));
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

OV_AVX2 void StorePixels(TRGB* aPixels, const TPlanes& aPlanes, const TShuffles& aShuffles) {
    const __m128i bytes[3] = {ToBytes(aPlanes.B), ToBytes(aPlanes.G), ToBytes(aPlanes.R)};
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    for (int c = 0; c < 3; ++c) {
        low = _mm_or_si128(low, _mm_shuffle_epi8(bytes[c], aShuffles.ToLow[c]));
        high = _mm_or_si128(high, _mm_shuffle_epi8(bytes[c], aShuffles.ToHigh[c]));
    }
    auto* out = reinterpret_cast<uint8_t*>(aPixels);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), high);
}

OV_AVX2 __m256 Select(__m256 aWhere, __m256 aValue, __m256 aOther) {
    return _mm256_blendv_ps(aOther, aValue, aWhere);
}

OV_AVX2 __m256 Less(__m256 a, __m256 b) {
    return _mm256_cmp_ps(a, b, _CMP_LT_OQ);
}

OV_AVX2 __m256 Const(float aValue) {
    return _mm256_set1_ps(aValue);
}

// OVToHSL on eight pixels. Divisions by a zero Δ happen in the gray lanes and are discarded there.
OV_AVX2 TVectorHSL ToHSL(const TPlanes& p) {
    const __m256 mx = _mm256_max_ps(_mm256_max_ps(p.R, p.G), p.B);
    const __m256 mn = _mm256_min_ps(_mm256_min_ps(p.R, p.G), p.B);
    const __m256 sum = _mm256_add_ps(mx, mn), delta = _mm256_sub_ps(mx, mn);
    const __m256 gray = _mm256_cmp_ps(delta, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 s = _mm256_div_ps(delta, Select(Less(sum, Const(255)), sum, _mm256_sub_ps(Const(510), sum)));
    const __m256 hr = _mm256_div_ps(_mm256_sub_ps(p.G, p.B), delta);
    const __m256 hg = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(p.B, p.R), delta), Const(2));
    const __m256 hb = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(p.R, p.G), delta), Const(4));
    __m256 h =
        Select(_mm256_cmp_ps(mx, p.R, _CMP_EQ_OQ), hr, Select(_mm256_cmp_ps(mx, p.G, _CMP_EQ_OQ), hg, hb));
    h = Select(Less(h, _mm256_setzero_ps()), _mm256_add_ps(h, Const(6)), h);
    return {_mm256_andnot_ps(gray, h), _mm256_andnot_ps(gray, s), sum};
}

OV_AVX2 __m256 HueToChannel(__m256 aP, __m256 aQ, __m256 aT) {
    aT = Select(Less(aT, _mm256_setzero_ps()), _mm256_add_ps(aT, Const(6)), aT);
    aT = Select(Less(Const(6), aT), _mm256_sub_ps(aT, Const(6)), aT);
    const __m256 span = _mm256_sub_ps(aQ, aP);
    const __m256 rising = _mm256_add_ps(aP, _mm256_mul_ps(span, aT));
    const __m256 falling = _mm256_add_ps(aP, _mm256_mul_ps(span, _mm256_sub_ps(Const(4), aT)));
    return Select(Less(aT, Const(1)), rising,
                  Select(Less(aT, Const(3)), aQ, Select(Less(aT, Const(4)), falling, aP)));
}

OV_AVX2 TPlanes FromHSL(const TVectorHSL& aHSL) {
    const __m256 l = _mm256_mul_ps(aHSL.Sum, Const(0.5f));
    const __m256 q = Select(Less(aHSL.Sum, Const(255)), _mm256_mul_ps(l, _mm256_add_ps(Const(1), aHSL.S)),
                            _mm256_add_ps(l, _mm256_mul_ps(aHSL.S, _mm256_sub_ps(Const(255), l))));
    const __m256 p = _mm256_sub_ps(aHSL.Sum, q);
    return {HueToChannel(p, q, _mm256_add_ps(aHSL.H, Const(2))), HueToChannel(p, q, aHSL.H),
            HueToChannel(p, q, _mm256_sub_ps(aHSL.H, Const(2)))};
}

void RenderHSLScalar(TMix aMix, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    for (size_t i = 0; i < aCount; ++i) {
        const TOVHSL s = OVToHSL(aSource[i]), d = OVToHSL(aDest[i]);
        aSource[i] = OVFromHSL(
            {aMix.HueOfS ? s.H : d.H, aMix.SaturationOfS ? s.S : d.S, aMix.LightnessOfS ? s.Sum : d.Sum});
    }
}

__attribute__((target("avx2"))) void RenderHSLAVX2(TMix aMix, TRGB* aSource, const TRGB* aDest,
                                                   size_t aCount) {
    const TShuffles& shuffles = Shuffles();
    size_t i = 0;
    // Each step reads 24 bytes through a 16-byte and an 8-byte load: no reads past the run.
    for (; i + 8 <= aCount; i += 8) {
        const TVectorHSL s = ToHSL(LoadPixels(aSource + i, shuffles));
        const TVectorHSL d = ToHSL(LoadPixels(aDest + i, shuffles));
        StorePixels(aSource + i,
                    FromHSL({aMix.HueOfS ? s.H : d.H, aMix.SaturationOfS ? s.S : d.S,
                             aMix.LightnessOfS ? s.Sum : d.Sum}),
                    shuffles);
    }
    RenderHSLScalar(aMix, aSource + i, aDest + i, aCount - i);
}

// Per channel (b, g, r) where the result comes from: the source, the destination, or zero.
enum class TFrom : uint8_t { Source, Dest, Zero };

void MixChannelsScalar(const TFrom aFrom[3], TRGB* aSource, const TRGB* aDest, size_t aCount) {
    for (size_t i = 0; i < aCount; ++i) {
        uint8_t* s = &aSource[i].b;
        const uint8_t* d = &aDest[i].b;
        for (int c = 0; c < 3; ++c)
            s[c] = aFrom[c] == TFrom::Source ? s[c] : aFrom[c] == TFrom::Dest ? d[c] : 0;
    }
}

// 96 bytes (32 pixels) per step, where the channel pattern repeats in whole registers.
__attribute__((target("avx2"))) void MixChannelsAVX2(const TFrom aFrom[3], TRGB* aSource, const TRGB* aDest,
                                                     size_t aCount) {
    alignas(32) uint8_t fromSource[96], fromDest[96];
    for (int i = 0; i < 96; ++i) {
        fromSource[i] = aFrom[i % 3] == TFrom::Source ? 0xFF : 0;
        fromDest[i] = aFrom[i % 3] == TFrom::Dest ? 0xFF : 0;
    }
    __m256i maskS[3], maskD[3];
    for (int k = 0; k < 3; ++k) {
        maskS[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(fromSource + 32 * k));
        maskD[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(fromDest + 32 * k));
    }
    auto* s = reinterpret_cast<uint8_t*>(aSource);
    const auto* d = reinterpret_cast<const uint8_t*>(aDest);
    size_t i = 0;
    for (; i + 32 <= aCount; i += 32)
        for (int k = 0; k < 3; ++k) {
            auto* sv = reinterpret_cast<__m256i*>(s + 3 * i + 32 * k);
            const auto* dv = reinterpret_cast<const __m256i*>(d + 3 * i + 32 * k);
            _mm256_storeu_si256(sv, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(sv), maskS[k]),
                                                    _mm256_and_si256(_mm256_loadu_si256(dv), maskD[k])));
        }
    MixChannelsScalar(aFrom, aSource + i, aDest + i, aCount - i);
}

} // namespace

void OVMixChannels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount, bool aVector) {
    using enum TFrom;
    TFrom from[3] = {Dest, Dest, Dest}; // b, g, r
    switch (aOp) {
    case ovlRed:
        from[2] = Source;
        break;
    case ovlGreen:
        from[1] = Source;
        break;
    case ovlBlue:
        from[0] = Source;
        break;
    case ovlStereoColor:
        from[0] = from[1] = Source;
        break;
    default: // ovlStereoRedGreen
        from[0] = Zero;
        from[1] = Source;
        break;
    }
    if (aVector && OVHasAVX2())
        MixChannelsAVX2(from, aSource, aDest, aCount);
    else
        MixChannelsScalar(from, aSource, aDest, aCount);
}

void OVRenderHSL(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount, bool aVector) {
    if (aVector && OVHasAVX2())
        RenderHSLAVX2(MixOf(aOp), aSource, aDest, aCount);
    else
        RenderHSLScalar(MixOf(aOp), aSource, aDest, aCount);
}

void OVRenderPixels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount,
                    int32_t aDestRow) {
    if (IsHSL(aOp)) {
        OVRenderHSL(aOp, aSource, aDest, aCount, !OVScalarKernelsForced());
        return;
    }
    switch (aOp) {
    case ovlRed:
    case ovlGreen:
    case ovlBlue:
    case ovlStereoColor:
    case ovlStereoRedGreen:
        OVMixChannels(aOp, aSource, aDest, aCount, !OVScalarKernelsForced());
        return;
    case ovlStereoEven:
    case ovlStereoOdd:
        // Rows of the other parity keep the destination.
        if ((aDestRow % 2 == 0) != (aOp == ovlStereoEven))
            std::memcpy(aSource, aDest, aCount * sizeof(TRGB));
        return;
    case ovlStereoBW: {
        int32_t cr = 0, cg = 0, cb = 0;
        OVGlobalSettings().GetColorToGrayCoefficients(cr, cg, cb);
        auto gray = [&](TRGB p) {
            return static_cast<uint8_t>(std::clamp((p.r * cr + p.g * cg + p.b * cb) / 100, 0, 255));
        };
        for (size_t i = 0; i < aCount; ++i) {
            const uint8_t left = gray(aDest[i]), right = gray(aSource[i]);
            aSource[i] = CreateRGB(left, right, right);
        }
        return;
    }
    default:
        for (size_t i = 0; i < aCount; ++i)
            aSource[i] = OVRenderPixel(aOp, aSource[i], aDest[i], aDestRow);
        return;
    }
}

} // namespace ov
