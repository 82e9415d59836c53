/*
 * Draws decorations into a 24-bit frame of the composite. OVDrawOnCanvas lets platform canvas
 * drawing reach only a clip by drawing on a scratch copy of those pixels and then writing the copy
 * back. OVBlendRect mixes a colour straight into the pixels. OVHintBounds and OVDrawHint share one
 * font setup, so the measured box fits the drawn text.
 */
#include "view/OVDecorationCanvas.h"

#include "graphics/TOVBitmap.h"
#include "graphics/TOVPixmap.h"
#include "platform/graphics/TBitmap.h"

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// Padding between the hint's border and its text on every side, used by both measuring and
// drawing.
constexpr int32_t kHintMargin = 3;

// Shared by OVHintBounds and OVDrawHint. Changing the font in only one of them would make the box
// no longer match the text.
void UseHintFont(TCanvas& aCanvas) {
    aCanvas.GetFont().SetName("Arial");
    aCanvas.GetFont().SetSize(9);
    aCanvas.GetFont().SetColor(clBlack);
}

} // namespace

void OVDrawOnCanvas(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip,
                    const std::function<void(TCanvas& aCanvas, TBitmap* aBitmap)>& aDraw) {
    if (aClip.IsEmpty())
        return;
    // Drawn on a copy of the clip's pixels, so that nothing outside it changes.
    TOVBitmap scratch;
    scratch.SetLocation(TOVLocation::ovTBitmap);
    // The scratch must be a platform bitmap to have a canvas. If allocation fails, nothing is
    // drawn.
    if (!scratch.Allocate(aClip.Width(), aClip.Height(), TOVPixelFormat::ov24RGB))
        return;
    const size_t bytes = 3 * static_cast<size_t>(aClip.Width());
    // With aIn true, aDest's rows under the clip are copied into the scratch; with aIn false, they
    // are copied back. There is no bounds check, so aClip must lie within aDest's client area. For
    // example, clip Left 50 with origin X 10 starts at byte 3 * 40 of the row.
    const auto copy = [&](bool aIn) {
        const TOVPixmap dest = aDest.Pixmap(), here = scratch.Pixmap();
        for (int32_t y = 0; y < aClip.Height(); ++y) {
            uint8_t* there = dest.Row(aClip.Top - aOrigin.Y + y) + 3 * (int64_t{aClip.Left} - aOrigin.X);
            std::memcpy(aIn ? here.Row(y) : there, aIn ? there : here.Row(y), bytes);
        }
    };
    copy(true);
    TCanvas& canvas = *scratch.GetCanvas();
    // Shifts drawing so that client point (aClip.Left, aClip.Top) lands on scratch pixel (0, 0).
    // Marks outside the clip fall off the scratch.
    canvas.SetViewportOrg(Point(-aClip.Left, -aClip.Top));
    aDraw(canvas, scratch.VclBitmap());
    copy(false);
}

void OVBlendRect(TOVBitmap& aDest, TPoint aOrigin, const TRect& aRect, TColor aColor, int aAlpha) {
    // Clipping to aDest's client area keeps the row pointers inside the bitmap.
    const TRect area = IntersectRect(
        aRect, Rect(aOrigin.X, aOrigin.Y, aOrigin.X + aDest.GetWidth(), aOrigin.Y + aDest.GetHeight()));
    if (area.IsEmpty())
        return;
    const int a = std::clamp(aAlpha, 0, 255);
    // Listed as blue, green, red to match the byte order within each pixel.
    const int c[3] = {GetBValue(aColor), GetGValue(aColor), GetRValue(aColor)};
    const TOVPixmap pixels = aDest.Pixmap();
    // Each channel becomes (p * (255 - a) + c * a + 127) / 255, where the 127 rounds to nearest.
    // With p = 0, c = 255 and a = 128: 32767 / 255 = 128.
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        uint8_t* p = pixels.Row(y - aOrigin.Y) + 3 * (int64_t{area.Left} - aOrigin.X);
        for (int32_t x = area.Left; x < area.Right; ++x, p += 3)
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uint8_t>((p[i] * (255 - a) + c[i] * a + 127) / 255);
    }
}

TRect OVHintBounds(const std::string& aText, TPoint aAt) {
    TBitmap measure;
    // A 1 x 1 bitmap exists only to provide a canvas carrying the hint font for measuring.
    measure.SetSize(1, 1);
    UseHintFont(*measure.GetCanvas());
    const int32_t w = measure.GetCanvas()->TextWidth(aText), h = measure.GetCanvas()->TextHeight(aText);
    return Rect(aAt.X, aAt.Y, aAt.X + w + 2 * kHintMargin, aAt.Y + h + 2 * kHintMargin);
}

void OVDrawHint(TCanvas& aCanvas, const std::string& aText, const TRect& aBounds) {
    aCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    aCanvas.GetBrush().SetColor(0xE1FFFF);
    aCanvas.GetPen().SetStyle(TPenStyle::psSolid);
    aCanvas.GetPen().SetMode(TPenMode::pmCopy);
    aCanvas.GetPen().SetWidth(1);
    aCanvas.GetPen().SetColor(0x767676);
    aCanvas.Rectangle(aBounds.Left, aBounds.Top, aBounds.Right, aBounds.Bottom);
    UseHintFont(aCanvas);
    // The brush was solid for the box's fill. It is cleared before the text so the text does not
    // paint its own background.
    aCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
    aCanvas.TextOut(aBounds.Left + kHintMargin, aBounds.Top + kHintMargin, aText);
}

} // namespace ov
