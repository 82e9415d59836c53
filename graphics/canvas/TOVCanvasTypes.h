/*
 * Byte-sized enumerations for canvas smoothing, interpolation, text hinting, compositing, pen
 * joins and caps, fill mode and gradients, plus a float point type with memberwise equality.
 */
#pragma once

// The state enumerations of the drawing canvas. Their orders are fixed: the first two map onto the
// vector library's values as ordinal − 1, the others by ordinal.

#include <cstdint>

namespace ov {

enum class TOVCanvasSmoothingMode : uint8_t {
    // Under the ordinal − 1 rule, ovsmInvalid (ordinal 0) gives −1 and ovsmDefault (ordinal 1)
    // gives 0.
    ovsmInvalid,
    ovsmDefault,
    ovsmBestPerformance,
    ovsmBestRenderingQuality,
    ovsmNone,
    ovsmAntialias,
    ovsmAntialias8x8
};

enum class TOVCanvasInterpolationMode : uint8_t {
    oviiInvalid,
    oviiDefault,
    oviiLowQuality,
    oviiHighQuality,
    oviiBilinear,
    oviiBicubic,
    oviiNearestNeighbor,
    oviiHighQualityBilinear,
    oviiHighQualityBicubic
};

enum class TOVTextRenderingHintMode : uint8_t {
    ovtrTextRenderingHintSystemDefault,
    ovtrTextRenderingHintSingleBitPerPixelGridFit,
    ovtrTextRenderingHintSingleBitPerPixel,
    ovtrTextRenderingHintAntiAliasGridFit,
    ovtrTextRenderingHintAntiAlias,
    ovtrTextRenderingHintClearTypeGridFit
};

enum class TOVCanvasCompositingMode : uint8_t { ovCompositingModeSourceOver, ovCompositingModeSourceCopy };

enum class TOVCanvasCompositingQuality : uint8_t {
    ovCompositingQualityDefault,
    ovCompositingQualityHighSpeed,
    ovCompositingQualityHighQuality,
    ovCompositingQualityGammaCorrected,
    ovCompositingQualityAssumeLinear
};

// TOVPen::VectorPen casts this ordinal straight to TGPLineJoin, so ovljMiter must stay 0 and the
// order must stay as it is.
enum class TOVCanvasPenLineJoin : uint8_t { ovljMiter, ovljBevel, ovljRound, ovljMiterClipped };

// TOVPen maps these caps by name, not ordinal: each anchor cap takes the basic cap of its shape,
// and ovlcNoAnchor, ovlcCustom and ovlcAnchorMask draw as flat.
enum class TOVCanvasPenLineCap : uint8_t {
    ovlcFlat,
    ovlcSquare,
    ovlcRound,
    ovlcTriangle,
    ovlcNoAnchor,
    ovlcSquareAnchor,
    ovlcRoundAnchor,
    ovlcDiamondAnchor,
    ovlcArrowAnchor,
    ovlcCustom,
    ovlcAnchorMask
};

enum class TOVFillMode : uint8_t { ovfmFillModeAlternate, ovfmFillModeWinding };

enum class TOVGDIPlusGradient : uint8_t {
    // gpgNone is the default fill of TOVCanvasTextStyling.
    gpgNone,
    gpgHorizontal,
    gpgVertical,
    gpgHorzCenter,
    gpgVertCenter,
    gpgDiagonal,
    gpgDiagonal2,
    gpgDiagCenter,
    gpgDiagCenter2,
    gpgLeft,
    gpgRight,
    gpgTop,
    gpgBottom,
    gpgTopLeft,
    gpgTopRight,
    gpgBottomLeft,
    gpgBottomRight
};

struct TOVGPPointF {
    float X = 0, Y = 0;
    // The defaulted comparison checks X and then Y, so two points are equal only when both
    // coordinates are.
    constexpr bool operator==(const TOVGPPointF&) const = default;
};

} // namespace ov
