/*
 * Paints a view's background into a 24-bit bitmap: the chosen style first (solid, hatch,
 * chessboard, diagonal lines, framed or shadowed image, gradient, texture or a blurred copy), then
 * an optional wallpaper on top. Every write goes through TPainter, which cuts the requested area
 * down to the bitmap and an optional clip rectangle, so no helper writes outside it. Helpers
 * either fill rectangles or compute a colour for each pixel through TPainter::Each, and
 * OVPaintBackground picks them by style. OVBuildLiveBackground makes the blurred bitmap that is
 * passed in as LiveBackground; without one, that style falls back to colour 1.
 */
#include "view/OVBackground.h"

#include "graphics/TOVPixmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ov {

using enum TOVBackgroundStyle;

namespace {

TRGB Rgb(TColor aColor) {
    return TColor2TRGB(ColorToRGB(aColor));
}

// Linear blend per channel, a + (b - a) * aWeight / aTotal: weight 0 gives a, weight equal to the
// total gives b. For example, a 0, b 200, weight 1 of 4 gives 50. The total is raised to at least
// 1 so it is never divided by zero. The blue, green, red brace order matches the literal colours
// used below.
TRGB Mix(TRGB a, TRGB b, int32_t aWeight, int32_t aTotal) {
    const auto mix = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(x + (static_cast<int32_t>(y) - x) * aWeight / std::max(aTotal, 1));
    };
    return {mix(a.b, b.b), mix(a.g, b.g), mix(a.r, b.r)};
}

// Writes pixels of aDest inside the clip; rows are fetched once each.
class TPainter {
public:
    // The clip is the area cut down to the bitmap, then to the caller's clip. For example, a clip
    // of (10, 10, 20, 20) becomes (10, 10, 21, 21), so 11 columns.
    TPainter(TOVBitmap& aDest, const TOVBackgroundParams& aParams) : fPixels(aDest.Pixmap()) {
        fClip = IntersectRect(aParams.Area, Rect(0, 0, aDest.GetWidth(), aDest.GetHeight()));
        // The update rectangle includes its right and bottom edge.
        if (const TRect* clip = aParams.Clip)
            fClip = IntersectRect(fClip, Rect(clip->Left, clip->Top, clip->Right + 1, clip->Bottom + 1));
    }
    const TRect& Clip() const { return fClip; }
    // Treats the row as packed TRGB values, which holds only for the 24-bit format that
    // OVPaintBackground checks before building a painter.
    TRGB* Row(int32_t y) { return reinterpret_cast<TRGB*>(fPixels.Row(y)); }
    // A bounds check for each pixel, so a line that runs past the clip is cut pixel by pixel
    // instead of being written out of range.
    void Set(int32_t x, int32_t y, TRGB aColor) {
        if (fClip.Contains(Point(x, y)))
            Row(y)[x] = aColor;
    }
    void Fill(const TRect& aRect, TRGB aColor) {
        const TRect r = IntersectRect(aRect, fClip);
        if (r.IsEmpty())
            return;
        // One prepared row, copied into each row.
        std::vector<TRGB> span(static_cast<size_t>(r.Width()), aColor);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::memcpy(Row(y) + r.Left, span.data(), span.size() * sizeof(TRGB));
    }
    // Every pixel of the area for which aPick answers a colour.
    template <class F> void Each(F aPick) {
        for (int32_t y = fClip.Top; y < fClip.Bottom; ++y) {
            TRGB* row = Row(y);
            for (int32_t x = fClip.Left; x < fClip.Right; ++x)
                row[x] = aPick(x, y, row[x]);
        }
    }

private:
    TOVPixmap fPixels;
    TRect fClip;
};

// A size below 1 is raised to 1 so the square index below never divides by zero.
void Chessboard(TPainter& aPainter, const TRect& aArea, int32_t aSize, TRGB aFirst, TRGB aSecond) {
    aSize = std::max(aSize, 1);
    // The top-left square of the area takes the second colour.
    aPainter.Each([&](int32_t x, int32_t y, TRGB) {
        // The square index comes from the offset inside the area. With size 16, the pixel 17 right
        // and 3 down gives 1 + 0 = 1, which is odd, so it takes the first colour.
        const bool odd = (((x - aArea.Left) / aSize) + ((y - aArea.Top) / aSize)) % 2 != 0;
        return odd ? aFirst : aSecond;
    });
}

// 8 x 8 hatch patterns anchored at the area's corner.
bool HatchLine(TOVBackgroundStyle aStyle, int32_t x, int32_t y) {
    // Only the low three bits of each offset count, so the pattern repeats every 8 pixels. For the
    // forward diagonal, px 3 and py 3 lie on the line; for the backward diagonal, px 3 and py 4
    // sum to 7.
    const int32_t px = x & 7, py = y & 7;
    switch (aStyle) {
    case ovbsHorizontal:
        return py == 0;
    case ovbsVertical:
        return px == 0;
    case ovbsFDiagonal:
        return ((px - py) & 7) == 0;
    case ovbsBDiagonal:
        return ((px + py) & 7) == 7;
    case ovbsCross:
        return px == 0 || py == 0;
    case ovbsDiagCross:
        return ((px - py) & 7) == 0 || ((px + py) & 7) == 7;
    default:
        return false;
    }
}

// A line of one pixel from (x0, y0) to (x1, y1).
void Line(TPainter& aPainter, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TRGB aColor) {
    // Bresenham's integer line: dy is kept negative, and err tracks which axis to step next so the
    // line never skips a pixel.
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        aPainter.Set(x0, y0, aColor);
        // Both endpoints are drawn, because the pixel is set before the end test.
        if (x0 == x1 && y0 == y1)
            break;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// A shadow band of aDepth pixels outside aRect, darkest next to it: along the right and bottom (shifted
// by half the depth), or with aAround on every side.
void Shadow(TPainter& aPainter, const TRect& aRect, int32_t aDepth, bool aAround) {
    const TRGB dark{0, 0, 0};
    aPainter.Each([&](int32_t x, int32_t y, TRGB aPixel) {
        if (aRect.Contains(Point(x, y)))
            return aPixel;
        // Distance outside the rectangle, the shadow shifted down and right when not all around.
        const int32_t shift = aAround ? 0 : aDepth / 2;
        // The distance to the shifted rectangle along each axis is zero inside it. The larger of
        // the two gives square corners to the band.
        const int32_t dx = std::max({aRect.Left + shift - x, 0, x - (aRect.Right - 1 + shift)});
        const int32_t dy = std::max({aRect.Top + shift - y, 0, y - (aRect.Bottom - 1 + shift)});
        const int32_t d = std::max(dx, dy);
        if (d == 0 || d > aDepth)
            return aPixel;
        // Darker near the edge.
        return Mix(aPixel, dark, (aDepth + 1 - d) * 96 / (aDepth + 1), 255);
    });
}

// A small deterministic noise for textures.
uint32_t Hash(int32_t x, int32_t y) {
    // The same coordinates always give the same value, so the textures match whatever clip a
    // repaint uses.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

void Gradient(TPainter& aPainter, const TRect& aArea, TOVGDIPlusGradient aDir, TRGB aStart, TRGB aEnd) {
    using enum TOVGDIPlusGradient;
    // The spans are one less than the size, so the last pixel reaches the end colour exactly. They
    // are kept at least 1 for one-pixel areas.
    const int32_t w = std::max(aArea.Width() - 1, 1), h = std::max(aArea.Height() - 1, 1);
    aPainter.Each([&](int32_t x, int32_t y, TRGB) {
        const int32_t fx = x - aArea.Left, fy = y - aArea.Top;
        int32_t t = 0, total = 1;
        switch (aDir) {
        case gpgHorizontal:
        case gpgLeft:
            t = fx, total = w;
            break;
        case gpgRight:
            t = w - fx, total = w;
            break;
        case gpgDiagonal:
            t = fx + fy, total = w + h;
            break;
        case gpgDiagonal2:
            t = (w - fx) + fy, total = w + h;
            break;
        case gpgHorzCenter:
            // The start colour sits at the centre and the end colour at both edges. For example, w
            // 100 and fx 50 give t 0.
            t = std::abs(2 * fx - w), total = w;
            break;
        case gpgVertCenter:
            t = std::abs(2 * fy - h), total = h;
            break;
        case gpgTop:
            t = h - fy, total = h;
            break;
        default:
            // Vertical and any other direction run top to bottom; gpgTop reverses that.
            t = fy, total = h;
        }
        return Mix(aStart, aEnd, t, total);
    });
}

void Wallpaper(TPainter& aPainter, const TRect& aArea, const TOVBitmap& aWallpaper,
               TOVWallpaperStyle aStyle) {
    auto& wallpaper = const_cast<TOVBitmap&>(aWallpaper);
    const int32_t ww = wallpaper.GetWidth(), wh = wallpaper.GetHeight();
    if (ww < 1 || wh < 1)
        return;
    // Placed at (0, 0) of the destination, over the area's size.
    const int32_t aw = aArea.Width(), ah = aArea.Height();
    aPainter.Each([&](int32_t x, int32_t y, TRGB aPixel) {
        const int32_t fx = x, fy = y;
        // Destination pixels past the area's width or height keep their colour.
        if (fx >= aw || fy >= ah)
            return aPixel;
        int32_t sx = fx, sy = fy;
        switch (aStyle) {
        case TOVWallpaperStyle::ovwoNormal:
            if (fx >= ww || fy >= wh)
                return aPixel;
            break;
        case TOVWallpaperStyle::ovwoStretch:
            // 64-bit arithmetic keeps the product in range for large bitmaps. For example, area
            // width 200 and wallpaper width 100 map fx 150 to column 75.
            sx = static_cast<int32_t>(int64_t{fx} * ww / std::max(aw, 1));
            sy = static_cast<int32_t>(int64_t{fy} * wh / std::max(ah, 1));
            break;
        case TOVWallpaperStyle::ovwoTile:
            // Tiling repeats from the destination origin; fx 250 with a width of 100 reads column
            // 50.
            sx = fx % ww;
            sy = fy % wh;
            break;
        }
        return wallpaper.GetPixels(sx, sy);
    });
}

} // namespace

TRGB OVChessboardSecondColor(TColor aColor1, TColor aColor2) {
    if (aColor2 != clNone)
        return Rgb(aColor2);
    if (aColor1 == clBtnFace)
        return {255, 255, 255};
    if (IsSystemColor(aColor1))
        return {238, 238, 238};
    // For example, red 200, green 100, blue 0 gives red 55, green 155, blue 255.
    const TRGB c = Rgb(aColor1);
    return {static_cast<uint8_t>(255 - c.b), static_cast<uint8_t>(255 - c.g),
            static_cast<uint8_t>(255 - c.r)};
}

bool OVPaintBackground(TOVBitmap& aDest, const TOVBackgroundParams& aParams) {
    // Nothing is painted unless the bitmap has pixels in the 24-bit format that the row access
    // relies on.
    if (aDest.IsEmpty() || aDest.GetPixelFormat() != TOVPixelFormat::ov24RGB)
        return false;
    TPainter painter(aDest, aParams);
    const TRGB color1 = Rgb(aParams.Color1);
    const TRGB second = OVChessboardSecondColor(aParams.Color1, aParams.Color2);
    const TRect& area = aParams.Area;
    const TRect& image = aParams.ImageRect;
    const bool imageShown = image.Width() >= 2 && image.Height() >= 2;
    // Paper and metal cover the whole bitmap whatever the area.
    TOVBackgroundParams wholeParams = aParams;
    wholeParams.Area = Rect(0, 0, aDest.GetWidth(), aDest.GetHeight());
    TPainter whole(aDest, wholeParams);
    // Only the solid style sets this to true; a wallpaper clears it again below.
    bool uniform = false;
    switch (aParams.Style) {
    case ovbsSolid:
        painter.Fill(area, color1);
        uniform = true;
        break;
    case ovbsHorizontal:
    case ovbsVertical:
    case ovbsFDiagonal:
    case ovbsBDiagonal:
    case ovbsCross:
    case ovbsDiagCross: {
        // Lines in colour 2 on colour 1; without colour 2, lines in colour 1 on white.
        const TRGB line = aParams.Color2 == clNone ? color1 : Rgb(aParams.Color2);
        const TRGB ground = aParams.Color2 == clNone ? TRGB{255, 255, 255} : color1;
        painter.Each([&](int32_t x, int32_t y, TRGB) {
            return HatchLine(aParams.Style, x - area.Left, y - area.Top) ? line : ground;
        });
        break;
    }
    case ovbsChessboard:
        Chessboard(painter, area, aParams.ChessboardSize, color1, second);
        break;
    case ovbsDiagonals:
        painter.Fill(area, color1);
        // The corners are Right - 1 and Bottom - 1 because the area excludes its right and bottom
        // edges.
        Line(painter, area.Left, area.Top, area.Right - 1, area.Bottom - 1, second);
        Line(painter, area.Right - 1, area.Top, area.Left, area.Bottom - 1, second);
        break;
    case ovbsCropped: {
        painter.Fill(area, Rgb(clBtnFace));
        if (imageShown) {
            // A sunken edge of two pixels around the image.
            const TRGB shadow = Rgb(clBtnShadow), dark = Rgb(cl3DDkShadow), light = Rgb(clBtnHighlight);
            // Ring 1, next to the image, is dark at the top left and button face at the bottom
            // right. The outer ring is shadow and highlight.
            for (int ring = 1; ring <= 2; ++ring) {
                const TRect r{image.Left - ring, image.Top - ring, image.Right + ring, image.Bottom + ring};
                const TRGB topLeft = ring == 2 ? shadow : dark,
                           bottomRight = ring == 2 ? light : Rgb(clBtnFace);
                painter.Fill(Rect(r.Left, r.Top, r.Right, r.Top + 1), topLeft);
                painter.Fill(Rect(r.Left, r.Top, r.Left + 1, r.Bottom), topLeft);
                painter.Fill(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
                // The right edge starts one row down, so the top-right corner keeps the top-left
                // colour. The bottom edge, drawn after the left one, takes the bottom-left corner.
                painter.Fill(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom), bottomRight);
            }
        }
        break;
    }
    case ovbsCropShadow:
        painter.Fill(area, color1);
        if (imageShown)
            Shadow(painter, image, 5, false);
        break;
    case ovbsGradient:
        Gradient(painter, area, aParams.GradientDir, color1, Rgb(aParams.GradientEndColor));
        break;
    case ovbsSoftShadow:
        painter.Fill(area, color1);
        if (imageShown)
            Shadow(painter, image, 9, true);
        break;
    case ovbsPhotoLike: {
        const bool replaced =
            aParams.Color1 == clBlack || aParams.Color1 == clNone || aParams.Color1 == clBtnFace;
        // Black, no colour and button face are swapped for grey 176.
        painter.Fill(area, replaced ? TRGB{176, 176, 176} : color1);
        if (imageShown) {
            const TRect frame{image.Left - 1, image.Top - 1, image.Right + 1, image.Bottom + 1};
            painter.Fill(Rect(frame.Left, frame.Top, frame.Right, frame.Top + 1), {0, 0, 0});
            painter.Fill(Rect(frame.Left, frame.Bottom - 1, frame.Right, frame.Bottom), {0, 0, 0});
            painter.Fill(Rect(frame.Left, frame.Top, frame.Left + 1, frame.Bottom), {0, 0, 0});
            painter.Fill(Rect(frame.Right - 1, frame.Top, frame.Right, frame.Bottom), {0, 0, 0});
            TOVBackgroundParams inside = aParams;
            inside.Area = image;
            TRect clip = IntersectRect(image, painter.Clip());
            inside.Clip = &clip;
            // A second painter bounded by the image draws the chessboard inside the black frame,
            // with button face and white squares.
            TPainter board(aDest, inside);
            Chessboard(board, image, aParams.ChessboardSize, Rgb(clBtnFace), TRGB{255, 255, 255});
        }
        break;
    }
    case ovbsBlurredImage:
        if (aParams.LiveBackground && !aParams.LiveBackground->IsEmpty()) {
            auto& live = const_cast<TOVBitmap&>(*aParams.LiveBackground);
            painter.Each([&](int32_t x, int32_t y, TRGB aPixel) {
                // Live pixels are copied at the same destination coordinates; pixels beyond the
                // live bitmap keep what they had.
                return x < live.GetWidth() && y < live.GetHeight() ? live.GetPixels(x, y) : aPixel;
            });
        } else {
            painter.Fill(area, color1);
        }
        break;
    case ovbsPaper:
        // Warm off-white with fine fibres.
        whole.Each([&](int32_t x, int32_t y, TRGB) {
            const int32_t n =
                static_cast<int32_t>(Hash(x, y) % 13) + static_cast<int32_t>(Hash(x / 3, y) % 5);
            return TRGB{static_cast<uint8_t>(226 - n), static_cast<uint8_t>(236 - n),
                        static_cast<uint8_t>(242 - n)};
        });
        break;
    case ovbsMetal:
        // Brushed steel: streaks along the rows.
        whole.Each([&](int32_t x, int32_t y, TRGB) {
            // The streak stays the same for a whole row, and the grain changes every 16 columns.
            // That gives v from 150 to 197, with blue 8 above green and red.
            const int32_t streak = static_cast<int32_t>(Hash(0, y) % 40);
            const int32_t grain = static_cast<int32_t>(Hash(x / 16, y) % 9);
            const auto v = static_cast<uint8_t>(150 + streak + grain);
            return TRGB{static_cast<uint8_t>(std::min(255, v + 8)), v, v};
        });
        break;
    }
    if (aParams.Wallpaper && !aParams.Wallpaper->IsEmpty()) {
        // The wallpaper is drawn over any style, through the area painter.
        Wallpaper(painter, area, *aParams.Wallpaper, aParams.WallpaperStyle);
        uniform = false;
    }
    aDest.Changed();
    return uniform;
}

// On an empty source or a size below 1, the destination is freed and left empty.
void OVBuildLiveBackground(TOVBitmap& aSource, int32_t aWidth, int32_t aHeight, TOVBitmap& aDest) {
    if (aSource.IsEmpty() || aWidth < 1 || aHeight < 1) {
        aDest.FreeImage(true);
        return;
    }
    // Down to an eighth and back up: a soft blur at little cost.
    aDest.Assign(&aSource);
    aDest.SetPixelFormat(TOVPixelFormat::ov24RGB);
    aDest.RemoveAlphaChannel(true, clWhite);
    // At least one pixel in each direction survives the shrink. For example, 800 x 600 drops to
    // 100 x 75 and is stretched back, which softens the detail.
    aDest.Resample(std::max(1, aWidth / 8), std::max(1, aHeight / 8), TResampleFilter::rfFastLinear);
    aDest.Resample(aWidth, aHeight, TResampleFilter::rfFastLinear);
}

} // namespace ov
