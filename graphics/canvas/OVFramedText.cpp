/*
 * Lays out and draws a text inside a framing shape. DrawFramedText bounds the parameters, then
 * sets the canvas's text styling, font and rendering hint. It finds the area and margins the text
 * may use and measures the text; it may then grow the frame around the text, or truncate, shrink
 * or hide text that does not fit. From the turned text's extent it places the text rectangle by
 * alignment and layout. Purposes with an ordinal below 2 draw the frame through DrawShapeFrame and
 * then the text, while every purpose fills the result's size, text rectangle, extent and final
 * text. The AdvancedDrawText overloads map flat argument lists onto these parameters.
 */
#include "graphics/canvas/OVFramedText.h"

#include "graphics/OVGeometry.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ov {

using enum TOVAlignment;
using enum TOVLayout;
using enum TOVTextOverflow;
using enum TOVDrawPurpose;

namespace {

// Puts back the canvas's text rendering hint and clears the styling's outline, however the engine
// ends.
class TCanvasTextRestore {
public:
    // Captures the hint at construction, so it has to be built before the engine changes the hint.
    // Copying is deleted so the restore runs once.
    explicit TCanvasTextRestore(TOVCanvas& aCanvas)
        : fCanvas(aCanvas), fRendering(aCanvas.GetTextRendering()) {}
    ~TCanvasTextRestore() {
        fCanvas.SetTextRendering(fRendering);
        fCanvas.GetTextStyling().SetBorderWidth(0);
    }
    TCanvasTextRestore(const TCanvasTextRestore&) = delete;
    TCanvasTextRestore& operator=(const TCanvasTextRestore&) = delete;

private:
    TOVCanvas& fCanvas;
    TOVTextRenderingHintMode fRendering;
};

// Results are held to half the int32 range, so the sum or difference of two of them still fits an
// int32.
int32_t RoundI(double aValue) {
    return static_cast<int32_t>(std::clamp<int64_t>(Round(aValue), INT32_MIN / 2, INT32_MAX / 2));
}

// Like RoundI, but truncating.
int32_t TruncI(double aValue) {
    return static_cast<int32_t>(std::clamp<int64_t>(Trunc(aValue), INT32_MIN / 2, INT32_MAX / 2));
}

// Byte offsets where the UTF-8 characters of aText start, and its length at the end.
std::vector<size_t> CharacterStarts(const std::string& aText) {
    std::vector<size_t> starts;
    // A byte is a start unless it is a UTF-8 continuation byte (10xxxxxx). "aé" (61 C3 A9) gives
    // {0, 1, 3}, and an empty text gives {0}.
    for (size_t i = 0; i < aText.size(); ++i)
        if ((static_cast<unsigned char>(aText[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(aText.size());
    return starts;
}

// aText without its trailing spaces and control characters.
std::string TrimEnd(std::string aText) {
    // Bytes below 33 are the space and the control characters. UTF-8 multibyte sequences use only
    // bytes from 0x80 up, so no character is cut.
    while (!aText.empty() && static_cast<unsigned char>(aText.back()) < 33)
        aText.pop_back();
    return aText;
}

// Margins of a hundred frames, borders of ten thousand pixels and places 2^28 pixels away are more than
// any label shows; bounded there, whatever a property or a file gave, the frame's sums stay within
// integers.
TOVFramedTextParams Bounded(const TOVFramedTextParams& aParams) {
    TOVFramedTextParams bounded = aParams;
    constexpr int32_t kFar = 1 << 28;
    bounded.X = std::clamp(aParams.X, -kFar, kFar);
    bounded.Y = std::clamp(aParams.Y, -kFar, kFar);
    bounded.X2 = std::clamp(aParams.X2, -kFar, kFar);
    bounded.Y2 = std::clamp(aParams.Y2, -kFar, kFar);
    // NaN and infinite margins become 0.
    const auto fraction = [](double aValue) {
        return std::isfinite(aValue) ? std::clamp(aValue, -100.0, 100.0) : 0.0;
    };
    bounded.HorzMargin = fraction(aParams.HorzMargin);
    bounded.VertMargin = fraction(aParams.VertMargin);
    bounded.BorderWidth = std::clamp(aParams.BorderWidth, 0, 10000);
    bounded.TextBorderWidth = std::clamp(aParams.TextBorderWidth, 0, 10000);
    return bounded;
}

} // namespace

TOVFramedTextResult DrawFramedText(TOVCanvas& aCanvas, const TOVFramedTextParams& aGivenParams,
                                   TOVDPointsList& aDrawnPoints, TOVDPointsList& aShapePoints) {
    // Everything below reads the bounded copy, so a border of a million pixels from a file draws
    // as one of 10000.
    const TOVFramedTextParams aParams = Bounded(aGivenParams);
    TOVFramedTextResult result;
    // Declared before any change to the rendering hint, so its destructor restores the hint the
    // caller had.
    TCanvasTextRestore restore(aCanvas);
    const TOVDrawPurpose purpose = aParams.Purpose;
    const bool sizing = purpose == ovdpMeasure;
    int32_t x = aParams.X, y = aParams.Y, x2 = aParams.X2, y2 = aParams.Y2;
    std::string text = aParams.Text;
    TOVAlignment alignment = aParams.Alignment;
    TOVLayout layout = aParams.Layout;

    // Font and border share one scale, the smaller of the two, so text keeps its proportions when
    // the axes are scaled differently.
    const double scale = std::min(aParams.ScaleX, aParams.ScaleY);
    const double fontScale = aParams.ScaleFont ? scale : 1.0;
    const double borderScale = aParams.ScaleBorder ? scale : 1.0;

    TOVCanvasTextStyling& styling = aCanvas.GetTextStyling();
    styling.SetBorderWidth(RoundI(aParams.TextBorderWidth * fontScale));
    styling.BorderColor = aParams.TextBorderColor;
    styling.BorderLineJoin = aParams.TextBorderLineJoin;
    styling.FillTransparency1 = aParams.TextFillTransparency1;
    styling.FillTransparency2 = aParams.TextFillTransparency2;
    styling.FillColor2 = aParams.TextFillColor2;
    styling.FillGradient = aParams.TextFillGradient;
    aCanvas.SetTextRendering(aParams.AntiAlias
                                 ? TOVTextRenderingHintMode::ovtrTextRenderingHintAntiAlias
                                 : TOVTextRenderingHintMode::ovtrTextRenderingHintSingleBitPerPixel);

    const bool hasBorder = aParams.BorderColor != clNone && aParams.BorderWidth >= 1;
    const bool framed = hasBorder || aParams.FillColor != clNone;
    // The frame's inset is the border width plus 3, scaled: width 2 at scale 2 gives 10. Without a
    // visible border the inset is 0.
    const int32_t bw = hasBorder ? RoundI((aParams.BorderWidth + 3) * borderScale) : 0;
    int32_t pad;
    // Centred text drawn for these purposes gets no padding, and a measurement pads by 2 scaled
    // pixels. Otherwise a text outline eats into the padding, so an outline of 3 at scale 1 gives
    // -1.
    if (static_cast<int>(purpose) < 2 && alignment == ovjCenter)
        pad = 0;
    else if (sizing)
        pad = RoundI(2.0 * fontScale);
    else
        pad = RoundI(2.0 - aParams.TextBorderWidth * fontScale);
    // Reduced in 64 bits into [0, 360), so -90 becomes 270 and INT32_MIN does not overflow.
    const int32_t textAngle = static_cast<int32_t>(((int64_t{aParams.TextAngle} % 360) + 360) % 360);
    const int32_t shapeAngle = static_cast<int32_t>(((int64_t{aParams.ShapeAngle} % 360) + 360) % 360);
    TFont& font = aCanvas.GetFont();
    // The height is scaled only when a font is given; otherwise the canvas's current font is used
    // as it is.
    if (aParams.Font) {
        font.Assign(*aParams.Font);
        font.SetHeight(RoundI(aParams.Font->GetHeight() * fontScale));
    }

    // The area the text may use.
    int32_t fx = x, fy = y, fw = std::max(0, x2 - x), fh = std::max(0, y2 - y);
    if (aParams.AspectRatio != 0 && std::isfinite(aParams.AspectRatio) && alignment == ovjCenter &&
        layout == ovlCenter) {
        OVFitToAspectRatio(aParams.AspectRatio, fx, fy, fw, fh);
        if (shapeAngle != 0 && fw > 0 && fh > 0) {
            // Shrunk so that the area, turned with the shape, stays inside the frame.
            const TOVTurnedExtent turned = OVTurnedExtent(fw, fh, shapeAngle);
            // A turned extent of 125 by 80 in a 100 by 100 frame gives fit 0.8, so the area's
            // width and height shrink by 0.8 about the frame's centre. The fit can also exceed 1
            // and grow the area.
            const double fit =
                std::min(std::max(0, x2 - x) / turned.Width, std::max(0, y2 - y) / turned.Height);
            const double cx = x + std::max(0, x2 - x) / 2.0, cy = y + std::max(0, y2 - y) / 2.0;
            fx = TruncI(cx - fw * fit / 2);
            fy = TruncI(cy - fh * fit / 2);
            fw = TruncI(fw * fit);
            fh = TruncI(fh * fit);
        }
    }
    int32_t mx = 0, my = 0;
    // Margins are fractions of the area: 0.1 of a 200-pixel width is 20 pixels. They are 0 when
    // measuring or when nothing frames the text.
    if (!sizing && framed) {
        mx = RoundI(fw * aParams.HorzMargin);
        my = RoundI(fh * aParams.VertMargin);
    }

    TSize measured;
    // Without wrapping, the text is measured against a rectangle 10000 pixels across, or against
    // the wrap width when one is given. With wrapping it is measured within the area.
    if (sizing || !aParams.WordWrap) {
        const int32_t right = aParams.WordWrap && aParams.WrapWidth > 0 ? fx + aParams.WrapWidth : 10000;
        measured = aCanvas.MeasureText(text, Rect(fx, fy, right, 10000), -textAngle);
    } else {
        measured = aCanvas.MeasureText(text, Rect(fx, fy, fx + fw, fy + fh), -textAngle);
        // When measuring within the area gives 0 by 0, the text is measured again with a
        // 10000-pixel bottom, and the frame's bottom moves to y plus the text's height.
        if (measured == TSize{0, 0}) {
            measured = aCanvas.MeasureText(text, Rect(fx, fy, fx + fw, 10000), -textAngle);
            y2 = y + measured.cy;
        }
    }
    // The text's width includes the padding on both sides; its height does not.
    int32_t tw = 2 * pad + measured.cx, th = measured.cy;

    // The margins become fractions of the text's shorter side: text measured 80 by 20 with margin
    // 0.25 gets 5 on each side. The frame grows to at least the padded text plus both margins,
    // with the text centred both ways.
    if (aParams.AutoFrame) {
        const int32_t shorter = std::min(measured.cx, measured.cy);
        mx = RoundI(shorter * aParams.HorzMargin);
        my = RoundI(shorter * aParams.VertMargin);
        fw = std::max(fw, tw) + 2 * mx;
        fh = std::max(fh, th) + 2 * my;
        x2 = x + fw;
        y2 = y + fh;
        alignment = ovjCenter;
        layout = ovlCenter;
    }

    int32_t shiftX = 0, shiftY = 0;
    // Overflow handling applies only to single-line text that is drawn; measured and wrapped text
    // keep their size.
    if (!sizing && !aParams.WordWrap) {
        double avail;
        // A fixed fit width wins, and level text gets the area's width. Turned text gets the line
        // through the centre at its angle to the shape: 45° in a 100 by 50 area gives min(141.4,
        // 70.7), truncated to 70.
        if (aParams.FitWidth >= 1) {
            avail = aParams.FitWidth;
        } else if (textAngle % 180 == 0) {
            avail = fw;
        } else {
            // The chord through the area's centre along the text.
            const double a = DegToRad(textAngle - shapeAngle);
            const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
            avail = Trunc(std::min(c > 1e-9 ? fw / c : 1e300, s > 1e-9 ? fh / s : 1e300));
        }
        // Twice the frame's inset and one margin come off the available width.
        avail -= 2 * bw + mx;
        const double availH = fh;
        const int32_t measureAngle = shapeAngle - textAngle;
        // Candidate widths are measured at the shape's angle less the text's angle, unbounded by
        // the area, and padded like tw.
        const auto widthOf = [&](const std::string& aCandidate) {
            return 2 * pad + aCanvas.MeasureText(aCandidate, Rect(fx, fy, 10000, 10000), measureAngle).cx;
        };
        switch (aParams.TextOverflow) {
        case ovoTruncate:
            if (avail < tw && !text.empty()) {
                // The longest prefix that fits with "..." (widths grow with the prefix), found by halving
                // rather than by dropping one character at a time.
                const std::vector<size_t> starts = CharacterStarts(text);
                const auto candidate = [&](size_t aChars) {
                    return TrimEnd(text.substr(0, starts[aChars]));
                };
                // low is a count known to fit, or 0. high is the largest untested count and starts
                // one character short of the whole text, which did not fit. Rounding mid up makes
                // every pass shrink the range.
                size_t low = 0, high = starts.size() - 2; // characters kept: the answer lies in [low, high]
                while (low < high) {
                    const size_t mid = (low + high + 1) / 2;
                    const std::string kept = candidate(mid);
                    // A candidate that trimming leaves empty counts as not fitting, so "..." is
                    // never shown alone. In "Hello world", 6 characters trim to "Hello" and are
                    // tried as "Hello...".
                    if (!kept.empty() && widthOf(kept + "...") <= avail)
                        low = mid;
                    else
                        high = mid - 1;
                }
                const std::string kept = candidate(low);
                // When no prefix fits, text becomes empty and nothing is drawn.
                text = kept.empty() ? std::string() : kept + "...";
                if (!text.empty())
                    tw = widthOf(text);
            }
            break;
        case ovoShrink:
            if (avail < tw || th > availH) {
                // h0 keeps the height before shrinking, for the anchor shift below.
                const int32_t h0 = th;
                // The largest font height below the current one that fits, found by halving (text grows
                // with its font), so that a font of any size shrinks in a few measurements; at 7 pixels
                // and below the text goes.
                const int64_t start = font.GetHeight();
                // The sign of the font height is kept while its magnitude is searched.
                const int64_t sign = start > 0 ? 1 : -1;
                const auto measureAt = [&](int64_t aMagnitude) {
                    font.SetHeight(static_cast<int32_t>(sign * aMagnitude));
                    const TSize size = aCanvas.MeasureText(text, Rect(fx, fy, 10000, 10000), measureAngle);
                    tw = 2 * pad + size.cx;
                    th = size.cy;
                    return avail >= tw && th <= availH;
                };
                // fitting starts at 7, untested, and tooLarge at the current magnitude, which does
                // not fit. From 40 the first try is 23. A magnitude of 8 or less skips the search,
                // and the text goes.
                int64_t fitting = 7, tooLarge = std::abs(start);
                while (tooLarge - fitting > 1) {
                    const int64_t middle = fitting + (tooLarge - fitting) / 2;
                    (measureAt(middle) ? fitting : tooLarge) = middle;
                }
                if (fitting <= 7) {
                    font.SetHeight(static_cast<int32_t>(sign * std::min<int64_t>(7, std::abs(start))));
                    text.clear();
                } else {
                    // Measured again at the fitting size, because the last try may have been too
                    // large and left font, tw and th at that size.
                    measureAt(fitting);
                }
                // With an anchor, shrunk text moves by the height it lost, split by the sine and
                // cosine of the text angle. At angle 0, shrinking from 30 to 20 with anchor 1
                // gives shiftX 0 and shiftY 10; any other nonzero anchor shifts the opposite way.
                if (static_cast<int>(purpose) < 2 && aParams.ShrinkAnchor != 0) {
                    const double a = DegToRad(textAngle);
                    const int32_t sign = aParams.ShrinkAnchor == 1 ? 1 : -1;
                    shiftX = sign * TruncI(std::sin(a) * (h0 - th));
                    shiftY = sign * TruncI(std::cos(a) * (h0 - th));
                }
            }
            break;
        case ovoHide:
            // With AutoFrame the frame grows to the text, so hiding never applies.
            if ((avail < tw || th > availH) && !aParams.AutoFrame)
                text.clear();
            break;
        }
    }

    // The turned text's extent.
    const double a = DegToRad(-textAngle);
    // Bounding box of the tw by th text turned by its angle: 100 by 20 at 90° gives 20 by 100.
    const double rw = std::fabs(std::cos(a) * tw) + std::fabs(std::sin(a) * th);
    const double rh = std::fabs(std::sin(a) * tw) + std::fabs(std::cos(a) * th);
    int32_t r = x2, b = y2;
    // When measuring, the right and bottom edges come from the text: its turned extent plus the
    // inset, three times across and twice down, plus margins that are fractions of the text's own
    // size.
    if (sizing) {
        mx = RoundI(tw * aParams.HorzMargin);
        my = RoundI(th * aParams.VertMargin);
        r = TruncI(x + rw) + 3 * bw + 2 * mx;
        b = TruncI(y + rh) + 2 * bw + 2 * my;
    }
    int32_t l = x;
    bool rightTakenIn = false;
    // Left alignment keeps the inset and margin from x, and right alignment takes them off the
    // right edge. Any other alignment centres the turned text between x and the right edge: x 0,
    // right 200 and width 100 give l 50.
    switch (alignment) {
    case ovjLeft:
        l = x + bw + mx;
        break;
    case ovjRight:
        if (!sizing) {
            r = x2 - bw - mx;
            rightTakenIn = true;
        }
        break;
    default:
        l = x + TruncI(r - x - rw) / 2;
        break;
    }
    int32_t t;
    // Top and bottom layouts keep the inset and margin from their edge; any other layout centres
    // the turned text between y and the bottom edge.
    switch (layout) {
    case ovlTop:
        t = y + bw + my;
        break;
    case ovlBottom:
        t = TruncI(b - rh) - bw - my;
        break;
    default:
        t = y + TruncI(b - y - rh) / 2;
        break;
    }
    // Sizing: room for the frame's shape and margins.
    int32_t ew = 0, eh = 0;
    // Shapes other than rectangles get the size of a "W" as extra room. A frame adds margins as
    // fractions of the measured edges, scaled by the font scale.
    if (sizing) {
        if (aParams.Shape != TOVShape::ovsRectangle && aParams.Shape != TOVShape::ovsRoundRect) {
            const TSize w = aCanvas.MeasureText("W", 0);
            ew = w.cx;
            eh = w.cy;
        }
        if (framed) {
            ew += RoundI(2.0 * aParams.HorzMargin * (r + 1 + ew) * fontScale);
            eh += RoundI(2.0 * aParams.VertMargin * (b + 1 + eh) * fontScale);
        }
    }
    // The right edge is taken in once, so that right-aligned text keeps the distance left-aligned text
    // keeps from the left.
    if (alignment == ovjRight && !rightTakenIn && !(sizing && framed))
        r -= bw + mx;
    // Right-aligned text ends at the right edge.
    if (alignment == ovjRight)
        l = r - TruncI(rw);
    // Size counts from the canvas origin, not from x: the right and bottom edges plus the extra
    // room, plus 1.
    result.Size = TSize{r + ew + 1, b + eh + 1};

    TRect d = Rect(l, t, r, b);
    // Centred rectangles are mirrored about the area's centre: x 0, l 50 and r 200 give a
    // rectangle from 50 to 150.
    if (alignment == ovjCenter || alignment == ovjJustify)
        d.Right = r + x - l;
    if (layout == ovlCenter)
        d.Bottom = b + y - t;
    if (textAngle == 0)
        d.Bottom += measured.cy;
    // The anchor shift moves only the drawn rectangle; TextRect below stays unshifted.
    d = Rect(d.Left + shiftX, d.Top + shiftY, d.Right + shiftX, d.Bottom + shiftY);
    // TextRect is given in coordinates divided by each axis's own scale.
    result.TextRect = Rect(RoundI(l / aParams.ScaleX), RoundI(t / aParams.ScaleY), RoundI(r / aParams.ScaleX),
                           RoundI(b / aParams.ScaleY));

    // The frame uses the given border and fill, not the scaled inset. Its right and bottom may
    // have moved with wrapping or auto-framing.
    if (static_cast<int>(purpose) < 2) {
        TOVShapeDrawParams frame;
        frame.X = x;
        frame.Y = y;
        frame.W = x2 - x;
        frame.H = y2 - y;
        frame.ScaleX = aParams.ScaleX;
        frame.ScaleY = aParams.ScaleY;
        frame.Shape = aParams.Shape;
        frame.ShapeAngle = aParams.ShapeAngle;
        frame.AspectRatio = aParams.AspectRatio;
        frame.BorderColor = aParams.BorderColor;
        frame.BorderWidth = aParams.BorderWidth;
        frame.BorderOpacity = aParams.BorderOpacity;
        frame.ScaleBorder = aParams.ScaleBorder;
        frame.FillColor = aParams.FillColor;
        frame.FillColor2 = aParams.FillColor2;
        frame.FillGradient = aParams.FillGradient;
        frame.FillOpacity = aParams.FillOpacity;
        frame.AntiAlias = aParams.AntiAlias;
        frame.Purpose = purpose;
        aCanvas.DrawShapeFrame(frame, aShapePoints, aDrawnPoints);
        if (!text.empty()) {
            aCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
            aCanvas.GetBrush().SetColor(font.GetColor());
            // The text offset is a fraction of the frame's size: 0.1 of a 50-pixel height moves
            // the text 5 pixels down.
            const int32_t ox = RoundI((x2 - x) * aParams.TextOffsetX),
                          oy = RoundI((y2 - y) * aParams.TextOffsetY);
            aCanvas.DrawText(text, Rect(d.Left + ox, d.Top + oy, d.Right + ox, d.Bottom + oy), -textAngle,
                             alignment);
        }
    }
    // A frame's extent includes its right and bottom pixel, and bare text uses its drawn
    // rectangle. With neither, the extent is (-1, -1, -1, -1).
    if (framed)
        result.Extent = Rect(x, y, x2 + 1, y2 + 1);
    else if (!text.empty())
        result.Extent = d;
    else
        result.Extent = Rect(-1, -1, -1, -1);
    // The text is returned as drawn, after truncation, shrinking or hiding.
    result.Text = text;
    return result;
}

// A width or height below 1 is passed on as the right or bottom edge itself. A width below 1 also
// turns on auto-framing, so the frame grows to fit the text and hiding never clears it. Margins
// count only when the frame is visible; the result is then the frame's extent, otherwise the
// layout's Size.
TSize TOVCanvas::AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                                  const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                                  TOVLayout aTextLayout, int32_t aTextBorderWidth, TColor aTextBorderColor,
                                  int32_t aTextFillTransparency1, int32_t aTextFillTransparency2,
                                  TColor aTextFillColor2, TOVGDIPlusGradient aTextFillGradient,
                                  TOVShape aFrameShape, int32_t aFrameBorderWidth, TColor aFrameBorderColor,
                                  TColor aFrameFillColor, TColor aFrameFillColor2,
                                  TOVGDIPlusGradient aFrameFillGradient, double aFrameMargin,
                                  double aTextVertOffset, bool aWordWrap, bool aAutoShrink, bool aAntiAlias,
                                  bool aCalculateOnly) {
    const bool frameVisible =
        aFrameFillColor != clNone || (aFrameBorderWidth > 0 && aFrameBorderColor != clNone);
    TOVFramedTextParams p;
    p.X = aX;
    p.Y = aY;
    p.X2 = aW > 0 ? aX + aW : aW;
    p.Y2 = aH > 0 ? aY + aH : aH;
    p.Text = aText;
    p.Font = aFont;
    p.Alignment = aTextAlign;
    p.Layout = aTextLayout;
    p.TextAngle = aTextAngle;
    p.TextOverflow = aW < 1 ? ovoHide : aAutoShrink ? ovoShrink : ovoTruncate;
    p.WordWrap = aWordWrap;
    p.BorderColor = aFrameBorderColor;
    p.BorderWidth = aFrameBorderWidth;
    p.FillColor = aFrameFillColor;
    p.FillColor2 = aFrameFillColor2;
    p.FillGradient = aFrameFillGradient;
    p.HorzMargin = p.VertMargin = frameVisible ? aFrameMargin : 0;
    p.TextOffsetY = aTextVertOffset;
    p.AutoSize = aW < 1;
    p.AntiAlias = aAntiAlias;
    p.TextBorderWidth = aTextBorderWidth;
    p.TextBorderColor = aTextBorderColor;
    p.TextFillTransparency1 = aTextFillTransparency1;
    p.TextFillTransparency2 = aTextFillTransparency2;
    p.TextFillColor2 = aTextFillColor2;
    p.TextFillGradient = aTextFillGradient;
    p.Shape = aFrameShape;
    p.Purpose = aCalculateOnly ? ovdpGeometry : ovdpCopy;
    p.AutoFrame = aW < 1;
    TOVDPointsList drawn, shape;
    const TOVFramedTextResult r = DrawFramedText(*this, p, drawn, shape);
    return frameVisible ? TSize{r.Extent.Width(), r.Extent.Height()} : r.Size;
}

// Without text styling: no text outline, fill transparencies of 255 and no gradient.
TSize TOVCanvas::AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                                  const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                                  TOVLayout aTextLayout, TOVShape aFrameShape, int32_t aFrameBorderWidth,
                                  TColor aFrameBorderColor, TColor aFrameFillColor, TColor aFrameFillColor2,
                                  TOVGDIPlusGradient aFrameFillGradient, double aFrameMargin,
                                  double aTextVertOffset, bool aWordWrap, bool aAutoShrink, bool aAntiAlias,
                                  bool aCalculateOnly) {
    return AdvancedDrawText(aX, aY, aW, aH, aText, aFont, aTextAngle, aTextAlign, aTextLayout, 0, clBlack,
                            255, 255, clRed, TOVGDIPlusGradient::gpgNone, aFrameShape, aFrameBorderWidth,
                            aFrameBorderColor, aFrameFillColor, aFrameFillColor2, aFrameFillGradient,
                            aFrameMargin, aTextVertOffset, aWordWrap, aAutoShrink, aAntiAlias,
                            aCalculateOnly);
}

// Without a frame: a rectangle with no border, fill, margin or vertical offset.
TSize TOVCanvas::AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                                  const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                                  TOVLayout aTextLayout, int32_t aTextBorderWidth, TColor aTextBorderColor,
                                  int32_t aTextFillTransparency1, int32_t aTextFillTransparency2,
                                  TColor aTextFillColor2, TOVGDIPlusGradient aTextFillGradient,
                                  bool aWordWrap, bool aAutoShrink, bool aAntiAlias, bool aCalculateOnly) {
    return AdvancedDrawText(aX, aY, aW, aH, aText, aFont, aTextAngle, aTextAlign, aTextLayout,
                            aTextBorderWidth, aTextBorderColor, aTextFillTransparency1,
                            aTextFillTransparency2, aTextFillColor2, aTextFillGradient,
                            TOVShape::ovsRectangle, 0, clBlack, clNone, clNone, TOVGDIPlusGradient::gpgNone,
                            0.0, 0.0, aWordWrap, aAutoShrink, aAntiAlias, aCalculateOnly);
}

} // namespace ov
