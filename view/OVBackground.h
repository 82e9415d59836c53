#pragma once

#include "graphics/TOVBitmap.h"
#include "graphics/canvas/TOVCanvasTypes.h"
#include "view/OVViewTypes.h"

#include <cstdint>

namespace ov {

enum class TOVWallpaperStyle : uint8_t { ovwoNormal, ovwoStretch, ovwoTile };

// What the view's background painting needs: the style and its colours, the area painted, and where
// the canvas lands on screen (the image rectangle, for the styles that frame it).
struct TOVBackgroundParams {
    TOVBackgroundStyle Style = TOVBackgroundStyle::ovbsSolid;
    TColor Color1 = clBtnFace;
    TColor Color2 = clNone;
    TColor GradientEndColor = clBtnShadow;
    TOVGDIPlusGradient GradientDir = TOVGDIPlusGradient::gpgVertical;
    int32_t ChessboardSize = 16;
    TRect Area;
    TRect ImageRect;
    // Painting stays inside this rectangle of the destination (none: the whole area).
    const TRect* Clip = nullptr;
    // The blurred copy of the background layer for ovbsBlurredImage (none: colour 1).
    const TOVBitmap* LiveBackground = nullptr;
    const TOVBitmap* Wallpaper = nullptr;
    TOVWallpaperStyle WallpaperStyle = TOVWallpaperStyle::ovwoNormal;
};

// The chessboard's second colour: Color2 when set; white on button face, grey 238 on other system
// colours; the complement of each channel for a plain colour.
TRGB OVChessboardSecondColor(TColor aColor1, TColor aColor2);

// Paints the style, then the wallpaper, into aDest (ov24RGB). True when the result is one uniform colour
// per row that a layer may rely on (solid style, no wallpaper).
bool OVPaintBackground(TOVBitmap& aDest, const TOVBackgroundParams& aParams);

// A soft blurred copy of aSource at aWidth x aHeight for ovbsBlurredImage.
void OVBuildLiveBackground(TOVBitmap& aSource, int32_t aWidth, int32_t aHeight, TOVBitmap& aDest);

} // namespace ov
