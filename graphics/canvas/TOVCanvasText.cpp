// The canvas's string operations: one string measured or drawn in a layout box, as plain text or as
// glyph outlines (outline, gradient or translucency), unrotated or turned about its extent.

#include "graphics/OVGeometry.h"
#include "graphics/TOVCanvas.h"
#include "platform/rtl/Math.h"

#include <cmath>

namespace ov {

using enum TOVAlignment;

namespace {

TGPStringAlignment AlignmentOf(TOVAlignment aAlignment) {
    switch (aAlignment) {
    // Right alignment maps to the far edge and centre alignment to the centre; anything else maps
    // to the near edge.
    case ovjRight:
        return TGPStringAlignment::Far;
    case ovjCenter:
        return TGPStringAlignment::Center;
    default: // left and justified
        return TGPStringAlignment::Near;
    }
}

TGPLineJoin LineJoinOf(TOVCanvasPenLineJoin aJoin) {
    switch (aJoin) {
    case TOVCanvasPenLineJoin::ovljBevel:
        return TGPLineJoin::Bevel;
    case TOVCanvasPenLineJoin::ovljRound:
        return TGPLineJoin::Round;
    case TOVCanvasPenLineJoin::ovljMiterClipped:
        return TGPLineJoin::MiterClipped;
    // Joins not listed map to Miter.
    default:
        return TGPLineJoin::Miter;
    }
}

// The rounded size of the bounding box of an aWidth x aHeight rectangle turned by aAngle degrees.
TSize TurnedSize(double aWidth, double aHeight, int32_t aAngle) {
    // The angle is reduced by modulo only, so -450 is passed on as -90.
    return OVTurnedSize(aWidth, aHeight, aAngle % 360);
}

int32_t Ceil(float aValue) {
    // Rounds up, and gives 0 for NaN or infinity. For example, 12.1 gives 13.
    return std::isfinite(aValue) ? static_cast<int32_t>(std::ceil(aValue)) : 0;
}

} // namespace

TSize TOVCanvas::StringCore(const std::string& aText, float aX, float aY, float aWidth, float aHeight,
                            TOVAlignment aAlignment, bool aMeasure) {
    TSize result{0, 0};
    TFont& font = GetFont();
    // Without a vector graphics object, the box and the alignment are ignored. Text goes through
    // GDI at the position truncated to integers.
    if (!fGraphics) {
        if (aMeasure)
            return GDITextExtent(aText);
        const auto x = static_cast<int32_t>(aX), y = static_cast<int32_t>(aY);
        GDITextOut(x, y, aText);
        return result;
    }
    // Text is anti-aliased unless one of the two single-bit rendering hints is chosen.
    fGraphics->SetTextAntialias(
        fTextRendering != TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixel &&
        fTextRendering != TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixelGridFit);
    const TGPStringFormat format{fTypographicDrawText, AlignmentOf(aAlignment)};
    const TOVCanvasTextStyling& styling = fTextStyling;
    const bool outline = styling.GetBorderWidth() >= 1 && styling.BorderColor != clNone;
    // With no outline, no gradient and FillTransparency1 of 255 or more, the text is measured or
    // drawn as a plain string in the font colour at full alpha.
    if (!outline && styling.FillGradient == TOVGDIPlusGradient::gpgNone && styling.FillTransparency1 >= 255) {
        // A lone space has the size of a hyphen, so that it is not measured as nothing.
        const std::string& text = aMeasure && aText == " " ? std::string("-") : aText;
        const TGPFont gpFont(font);
        if (aMeasure) {
            TGPRectF bounds;
            // If measuring fails, the result stays 0x0.
            if (fGraphics->MeasureString(text, gpFont, {aX, aY, aWidth, aHeight}, format, bounds))
                result = TSize{Ceil(bounds.Width), Ceil(bounds.Height)};
        } else {
            fGraphics->DrawString(text, gpFont, {aX, aY, aWidth, aHeight}, format,
                                  TGPBrush::Solid(OVColorToARGB(font.GetColor(), 255)));
        }
        return result;
    }

    // Glyph outlines: stroked with the outline pen, then filled.
    const int32_t outlineWidth = outline ? styling.GetBorderWidth() : 0;
    // The origin moves by half the outline width with integer division, so a width of 3 moves it
    // by 1.
    aX += static_cast<float>(outlineWidth / 2);
    aY += static_cast<float>(outlineWidth / 2);
    // Measuring without an outline: a transparent wide pen gives the glyphs room.
    TGPPen pen = !aMeasure || outline ? TGPPen(OVColorToARGB(styling.BorderColor, 255),
                                               static_cast<float>(styling.GetBorderWidth()))
                                      : TGPPen(0, 8.0f);
    pen.SetLineJoin(LineJoinOf(styling.BorderLineJoin));
    using enum TFontStyle;
    const TFontStyles style = font.GetStyle();
    // The font style is packed into bits: bold 1, italic 2, underline 4, strikeout 8. For example,
    // bold italic gives 3.
    const int32_t styleBits = (style.Contains(fsBold) ? 1 : 0) | (style.Contains(fsItalic) ? 2 : 0) |
                              (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0);
    const TGPFont pathFont(font.GetName(), styleBits,
                           static_cast<float>(std::abs(int64_t{font.GetHeight()})));
    TGPPath path;
    path.AddString(aText, pathFont, {aX, aY, aWidth, aHeight}, format);
    if (aMeasure) {
        // The measured size is the path's bounds widened by the pen, rounded up.
        const TGPRectF bounds = path.GetBounds(pen);
        return TSize{Ceil(bounds.Width), Ceil(bounds.Height)};
    }
    if (outline)
        fGraphics->DrawPath(pen, path);
    const bool gradient = styling.FillGradient != TOVGDIPlusGradient::gpgNone;
    // With no gradient, the fill is skipped when FillTransparency1 is 0 or the font colour is
    // clNone; only an outline is then left.
    if (!gradient && !(styling.FillTransparency1 > 0 && font.GetColor() != clNone))
        return result;
    const TARGB first = OVColorToARGB(font.GetColor(), styling.FillTransparency1);
    if (gradient) {
        const TGPRectF b = path.GetBounds(pen);
        // Gradient end points come from the pen-widened bounds, with the start rounded down and
        // the end rounded up.
        const auto [p1, p2] = OVGradientPoints(styling.FillGradient, static_cast<int32_t>(std::floor(b.X)),
                                               static_cast<int32_t>(std::floor(b.Y)), Ceil(b.X + b.Width),
                                               Ceil(b.Y + b.Height));
        fGraphics->FillPath(
            TGPBrush::LinearGradient({p1.X, p1.Y}, {p2.X, p2.Y}, first,
                                     OVColorToARGB(styling.FillColor2, styling.FillTransparency2)),
            path, TGPFillMode::Alternate);
    } else {
        fGraphics->FillPath(TGPBrush::Solid(first), path, TGPFillMode::Alternate);
    }
    return result;
}

TSize TOVCanvas::MeasureText(const std::string& aText, const TRect& aBoundingRect, int32_t aAngle) {
    // The box is one larger than the rectangle's extent. For angles that are not multiples of 180,
    // the box is replaced by its turned bounding size.
    TSize box{aBoundingRect.Width() + 1, aBoundingRect.Height() + 1};
    if (aAngle % 180 != 0)
        box = TurnedSize(box.cx, box.cy, aAngle);
    return StringCore(aText, static_cast<float>(aBoundingRect.Left), static_cast<float>(aBoundingRect.Top),
                      static_cast<float>(box.cx), static_cast<float>(box.cy), ovjLeft, true);
}

TSize TOVCanvas::MeasureText(const std::string& aText, int32_t aAngle) {
    const TSize size = StringCore(aText, 0, 0, 0, 0, ovjLeft, true);
    return aAngle % 180 != 0 ? TurnedSize(size.cx, size.cy, aAngle) : size;
}

void TOVCanvas::DrawText(const std::string& aText, const TRect& aBoundingRect, TOVAlignment aAlignment) {
    StringCore(aText, static_cast<float>(aBoundingRect.Left), static_cast<float>(aBoundingRect.Top),
               static_cast<float>(aBoundingRect.Width() + 1), static_cast<float>(aBoundingRect.Height() + 1),
               aAlignment, false);
}

void TOVCanvas::DrawText(const std::string& aText, const TRect& aBoundingRect, int32_t aAngle,
                         TOVAlignment aAlignment) {
    // The angle is ignored when there is no vector graphics object.
    if (aAngle == 0 || !fGraphics)
        DrawText(aText, aBoundingRect, aAlignment);
    else
        DrawTextRotated(aText, aBoundingRect, aAngle, aAlignment, false);
}

void TOVCanvas::DrawText(const std::string& aText, int32_t aX, int32_t aY, int32_t aAngle,
                         TOVAlignment aAlignment) {
    TSize measured{0, 0};
    // Text is measured only when it is turned or has a gradient. Otherwise a 0x0 layout box is
    // passed to StringCore.
    if (aAngle != 0 || fTextStyling.FillGradient != TOVGDIPlusGradient::gpgNone)
        measured = MeasureText(aText, aAngle);
    if (aAngle != 0 && fGraphics) {
        DrawTextRotated(aText, Bounds(aX, aY, measured.cx, measured.cy), aAngle, aAlignment, true);
        return;
    }
    StringCore(aText, static_cast<float>(aX), static_cast<float>(aY), static_cast<float>(measured.cx),
               static_cast<float>(measured.cy), aAlignment, false);
}

void TOVCanvas::DrawTextRotated(const std::string& aText, const TRect& aBox, int32_t aAngle,
                                TOVAlignment aAlignment, bool aRemeasure) {
    const int32_t x = aBox.Left, y = aBox.Top, w = aBox.Width(), h = aBox.Height();
    // The drawing is clipped to the box, and the clip and transform are reset at the end. A later
    // draw is then neither clipped nor turned by this one.
    fGraphics->SetClipRect(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
    const TSize layout = TurnedSize(w, h, aAngle);
    const auto lw = static_cast<float>(layout.cx), lh = static_cast<float>(layout.cy);
    // The first measure, before any transform, sizes the turned extent whose centre becomes the
    // rotation origin.
    TSize size = StringCore(aText, static_cast<float>(x), static_cast<float>(y), lw, lh, aAlignment, true);
    const TSize extent = TurnedSize(size.cx, size.cy, aAngle);
    fGraphics->Translate(static_cast<float>(x + extent.cx / 2), static_cast<float>(y + extent.cy / 2));
    fGraphics->Rotate(static_cast<float>(aAngle % 360));
    // Measured again at the origin after rotating, so the drawn text can be centred on that
    // origin.
    size = StringCore(aText, 0, 0, lw, lh, aAlignment, true);
    // When remeasuring and the result is 0x0, the layout is doubled and measured once more.
    if (aRemeasure && size == TSize{0, 0})
        size = StringCore(aText, 0, 0, 2 * lw, 2 * lh, aAlignment, true);
    // A box with no width or height passes 0 as the layout size instead of the measured one.
    const bool boxed = w >= 1 && h >= 1;
    StringCore(aText, static_cast<float>(-(size.cx / 2)), static_cast<float>(-(size.cy / 2)),
               boxed ? static_cast<float>(size.cx) : 0, boxed ? static_cast<float>(size.cy) : 0, aAlignment,
               false);
    fGraphics->ResetTransform();
    fGraphics->ResetClip();
}

int32_t TOVCanvas::TextWidth(const std::string& aText) {
    // With vector graphics, the width is an unturned measure through StringCore; otherwise it
    // comes from GDI.
    return fGraphics ? MeasureText(aText, 0).cx : GDITextWidth(aText);
}

int32_t TOVCanvas::TextHeight(const std::string& aText) {
    return fGraphics ? MeasureText(aText, 0).cy : GDITextHeight(aText);
}

TSize TOVCanvas::TextExtent(const std::string& aText) {
    return fGraphics ? MeasureText(aText, 0) : GDITextExtent(aText);
}

void TOVCanvas::TextOut(int32_t aX, int32_t aY, const std::string& aText) {
    // With vector graphics, the text goes through the unturned left-aligned DrawText; otherwise it
    // is written with GDI.
    if (fGraphics)
        DrawText(aText, aX, aY, 0, ovjLeft);
    else
        GDITextOut(aX, aY, aText);
}

} // namespace ov
