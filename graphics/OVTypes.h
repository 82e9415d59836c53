#pragma once

#include "platform/rtl/Colors.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/TSet.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ov {

// Ordinals of these enumerations are stored in files: never reorder.
enum class TOVPixelFormat : uint8_t {
    ovNull,
    ov1g,
    ov8p,
    ov8g,
    ov16g,
    ov24RGB,
    ov32f,
    ovCMYK,
    ov48RGB,
    ovCIELab,
    ov32RGB
};
inline constexpr int kOVPixelFormatCount = 11;

enum class TOVLocation : uint8_t { ovMemory, ovFile, ovTBitmap };
enum class TOVBitmapOrigin : uint8_t { ovboBOTTOMLEFT, ovboTOPLEFT };
enum class TOVMemoryAllocator : uint8_t { ovmaVCL, ovmaSystem, ovmaAuto };
enum class TOVAlphaLocation : uint8_t { iaAlphaChannel, iaRGBA };
enum class TOVDitherMethod : uint8_t { ovOrdered, ovThreshold, ovDithering };
enum class TOVDataAccessItem : uint8_t { ovdRead, ovdWrite };
using TOVDataAccess = TSet<TOVDataAccessItem>;

enum class TResampleFilter : uint8_t {
    rfNone,
    rfTriangle,
    rfHermite,
    rfBell,
    rfBSpline,
    rfLanczos3,
    rfMitchell,
    rfNearest,
    rfLinear,
    rfFastLinear,
    rfBilinear,
    rfBicubic,
    rfProjectBW,
    rfProjectWB,
    rfWICNearestNeighbor,
    rfWICLinear,
    rfWICCubic,
    rfWICFant,
    rfWICCubicHQ
};

enum class TOVAntialiasMode : uint8_t { ovrNone, ovrFast, ovrBilinear, ovrBicubic };
enum class TOVFlipDir : uint8_t { fdNone, fdHorizontal, fdVertical };
enum class TOVHAlign : uint8_t { ovhLeft, ovhCenter, ovhRight };
enum class TOVVAlign : uint8_t { ovvTop, ovvCenter, ovvBottom };
enum class TOVMergeMethod : uint8_t { ovmmMax, ovmmMin, ovmmAdd, ovmmSubtract, ovmmReplaceWithSrc };
enum class TOVGradientDir : uint8_t { gdHorizontal, gdVertical };
using TOVPixelFormatSet = TSet<TOVPixelFormat>;

// The pixel records, packed as they lie in rows.
#pragma pack(push, 1)
struct TRGB {
    uint8_t b, g, r;
    constexpr bool operator==(const TRGB&) const = default;
};
struct TRGBA {
    uint8_t b, g, r, a;
    constexpr bool operator==(const TRGBA&) const = default;
};
struct TRGB48 {
    uint16_t r, g, b;
    constexpr bool operator==(const TRGB48&) const = default;
};
struct TCMYK {
    uint8_t c, m, y, k;
    constexpr bool operator==(const TCMYK&) const = default;
};
struct TCIELab {
    uint8_t l;
    int8_t a, b;
    constexpr bool operator==(const TCIELab&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3 && sizeof(TRGBA) == 4 && sizeof(TRGB48) == 6 && sizeof(TCMYK) == 4 &&
              sizeof(TCIELab) == 3);

constexpr TRGB CreateRGB(uint8_t r, uint8_t g, uint8_t b) {
    return TRGB{b, g, r};
}

// Bits per pixel and channel count, by format.
inline constexpr std::array<int32_t, kOVPixelFormatCount> kOVBitsPerPixel = {0,  1,  8,  8,  16, 24,
                                                                             32, 32, 48, 24, 32};
inline constexpr std::array<int32_t, kOVPixelFormatCount> kOVChannelCount = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};

// Whether aFormat is one of the enumeration's values (a number cast to a format may be anything).
constexpr bool IsPixelFormat(TOVPixelFormat aFormat) {
    return static_cast<size_t>(aFormat) < kOVPixelFormatCount;
}
// 0 for a value outside the enumeration.
constexpr int32_t BitsPerPixel(TOVPixelFormat aFormat) {
    return IsPixelFormat(aFormat) ? kOVBitsPerPixel[static_cast<size_t>(aFormat)] : 0;
}
constexpr int32_t ChannelCount(TOVPixelFormat aFormat) {
    return IsPixelFormat(aFormat) ? kOVChannelCount[static_cast<size_t>(aFormat)] : 0;
}

// Bytes of one row: whole units of aBitAlignment bits (32 unless said otherwise). 0 for a non-positive
// width, a zero bit count or an alignment that is not a positive multiple of 8.
constexpr int64_t RowLength(int64_t aWidth, int32_t aBitCount, int32_t aBitAlignment = 32) {
    if (aWidth <= 0 || aBitCount <= 0 || aBitAlignment <= 0 || aBitAlignment % 8 != 0)
        return 0;
    return (aWidth * aBitCount + aBitAlignment - 1) / aBitAlignment * (aBitAlignment / 8);
}

// A channel value from a real computation: rounded to nearest (halves to even), clamped to 0..255.
inline uint8_t RoundToByte(double aValue) {
    const int64_t v = Round(aValue);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A platform colour (system colours resolved) as a pixel: r from bits 0..7, g from 8..15, b from 16..23.
inline TRGB TColor2TRGB(TColor aColor) {
    const TColor c = ColorToRGB(aColor);
    return TRGB{GetBValue(c), GetGValue(c), GetRValue(c)};
}
constexpr TColor TRGB2TColor(TRGB aPixel) {
    return RGB(aPixel.r, aPixel.g, aPixel.b);
}

} // namespace ov
