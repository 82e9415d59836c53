// The render operations that mix channels, eight pixels at a time for the HSL family (the
// single-precision model of OVHSL.h step for step) and the linear mixes (single precision where it
// rounds as double precision does, double precision near a half), and 32 for the channel pickers
// (AVX2).

#include "graphics/OVKernelsAVX2.h"

#include <cstring>
#include <immintrin.h>

namespace ov::avx2 {

using enum TOVRenderOperation;

namespace {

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
            std::memset(fromLow, -1, 16);
            std::memset(fromHigh, -1, 16);
            std::memset(toLow, -1, 16);
            std::memset(toHigh, -1, 16);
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

inline TPlanes LoadPixels(const TRGB* aPixels, const TShuffles& aShuffles) {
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
inline __m128i ToBytes(__m256 aValue) {
    const __m256 rounded = _mm256_round_ps(aValue, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256i v =
        _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(rounded, _mm256_setzero_ps()), _mm256_set1_ps(255)));
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

inline void StorePixels(TRGB* aPixels, const TPlanes& aPlanes, const TShuffles& aShuffles) {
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

inline __m256 Select(__m256 aWhere, __m256 aValue, __m256 aOther) {
    return _mm256_blendv_ps(aOther, aValue, aWhere);
}

inline __m256 Less(__m256 a, __m256 b) {
    return _mm256_cmp_ps(a, b, _CMP_LT_OQ);
}

inline __m256 Const(float aValue) {
    return _mm256_set1_ps(aValue);
}

// OVToHSL on eight pixels. Divisions by a zero Δ happen in the gray lanes and are discarded there.
inline TVectorHSL ToHSL(const TPlanes& p) {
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

inline __m256 HueToChannel(__m256 aP, __m256 aQ, __m256 aT) {
    aT = Select(Less(aT, _mm256_setzero_ps()), _mm256_add_ps(aT, Const(6)), aT);
    aT = Select(Less(Const(6), aT), _mm256_sub_ps(aT, Const(6)), aT);
    const __m256 span = _mm256_sub_ps(aQ, aP);
    const __m256 rising = _mm256_add_ps(aP, _mm256_mul_ps(span, aT));
    const __m256 falling = _mm256_add_ps(aP, _mm256_mul_ps(span, _mm256_sub_ps(Const(4), aT)));
    return Select(Less(aT, Const(1)), rising,
                  Select(Less(aT, Const(3)), aQ, Select(Less(aT, Const(4)), falling, aP)));
}

inline TPlanes FromHSL(const TVectorHSL& aHSL) {
    const __m256 l = _mm256_mul_ps(aHSL.Sum, Const(0.5f));
    const __m256 q = Select(Less(aHSL.Sum, Const(255)), _mm256_mul_ps(l, _mm256_add_ps(Const(1), aHSL.S)),
                            _mm256_add_ps(l, _mm256_mul_ps(aHSL.S, _mm256_sub_ps(Const(255), l))));
    const __m256 p = _mm256_sub_ps(aHSL.Sum, q);
    return {HueToChannel(p, q, _mm256_add_ps(aHSL.H, Const(2))), HueToChannel(p, q, aHSL.H),
            HueToChannel(p, q, _mm256_sub_ps(aHSL.H, Const(2)))};
}

// A·x + B·y + C·z, multiplied and added in that order.
inline __m256 Mix(float aA, __m256 aX, float aB, __m256 aY, float aC, __m256 aZ) {
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(Const(aA), aX), _mm256_mul_ps(Const(aB), aY)),
                         _mm256_mul_ps(Const(aC), aZ));
}

// The linear mixes in single precision: the values stay below 600 and take at most a dozen roundings,
// so they are within 1e-3 of the double-precision ones.
inline TPlanes Linear(TOVRenderOperation aOp, const TPlanes& s, const TPlanes& d) {
    if (aOp == ovlLuminosity2) {
        const __m256 y = Mix(0.299f, s.R, 0.587f, s.G, 0.114f, s.B);
        const __m256 cb = Mix(-0.168736f, d.R, -0.331264f, d.G, 0.5f, d.B);
        const __m256 cr = Mix(0.5f, d.R, -0.418688f, d.G, -0.081312f, d.B);
        return {_mm256_add_ps(y, _mm256_mul_ps(Const(1.402f), cr)),
                _mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(Const(0.344136f), cb)),
                              _mm256_mul_ps(Const(0.714136f), cr)),
                _mm256_add_ps(y, _mm256_mul_ps(Const(1.772f), cb))};
    }
    // ovlStereoColorDubois
    return {_mm256_add_ps(Mix(0.4561f, d.R, 0.500484f, d.G, 0.176381f, d.B),
                          Mix(-0.0434706f, s.R, -0.0879388f, s.G, -0.00155529f, s.B)),
            _mm256_add_ps(Mix(-0.0400822f, d.R, -0.0378246f, d.G, -0.0157589f, d.B),
                          Mix(0.378476f, s.R, 0.73364f, s.G, -0.0184503f, s.B)),
            _mm256_add_ps(Mix(-0.0152161f, d.R, -0.0205971f, d.G, -0.00546856f, d.B),
                          Mix(-0.0721527f, s.R, -0.112961f, s.G, 1.2264f, s.B))};
}

// The lanes whose value lies within 1e-3 of a rounding boundary (a half): there single and double
// precision may round apart.
inline __m256 NearHalf(__m256 aValue) {
    const __m256 fraction = _mm256_sub_ps(aValue, _mm256_floor_ps(aValue));
    const __m256 offHalf = _mm256_andnot_ps(Const(-0.0f), _mm256_sub_ps(fraction, Const(0.5f)));
    return Less(offHalf, Const(1e-3f));
}

} // namespace

void RenderLinear(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    const TShuffles& shuffles = Shuffles();
    size_t i = 0;
    for (; i + 8 <= aCount; i += 8) {
        const TPlanes mixed = Linear(aOp, LoadPixels(aSource + i, shuffles), LoadPixels(aDest + i, shuffles));
        const int nearHalf = _mm256_movemask_ps(
            _mm256_or_ps(_mm256_or_ps(NearHalf(mixed.R), NearHalf(mixed.G)), NearHalf(mixed.B)));
        if (nearHalf == 0) { // the common case
            StorePixels(aSource + i, mixed, shuffles);
            continue;
        }
        TRGB exact[8];
        for (unsigned m = static_cast<unsigned>(nearHalf); m != 0; m &= m - 1) {
            const int k = __builtin_ctz(m);
            exact[k] = OVRenderPixel(aOp, aSource[i + k], aDest[i + k], 0);
        }
        StorePixels(aSource + i, mixed, shuffles);
        for (unsigned m = static_cast<unsigned>(nearHalf); m != 0; m &= m - 1) {
            const int k = __builtin_ctz(m);
            aSource[i + k] = exact[k];
        }
    }
    OVRenderLinearScalar(aOp, aSource + i, aDest + i, aCount - i);
}

void RenderHSL(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    const TOVHSLMix aMix = OVHSLMix(aOp);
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
    OVRenderHSLScalar(aOp, aSource + i, aDest + i, aCount - i);
}

// 96 bytes (32 pixels) per step, where the channel pattern repeats in whole registers.
void MixChannels(TOVRenderOperation aOp, TRGB* aSource, const TRGB* aDest, size_t aCount) {
    TOVChannelFrom aFrom[3];
    OVChannelSources(aOp, aFrom);
    alignas(32) uint8_t fromSource[96], fromDest[96];
    for (int i = 0; i < 96; ++i) {
        fromSource[i] = aFrom[i % 3] == TOVChannelFrom::Source ? 0xFF : 0;
        fromDest[i] = aFrom[i % 3] == TOVChannelFrom::Dest ? 0xFF : 0;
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
    OVMixChannelsScalar(aOp, aSource + i, aDest + i, aCount - i);
}

} // namespace ov::avx2
