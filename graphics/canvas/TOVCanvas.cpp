/*
 * Wraps a platform TCanvas so that shapes can be drawn either through it or, when the constructor
 * flag and the global switch allow it and a valid TGraphics can be made on the canvas handle,
 * through that vector graphics object. Most drawing methods test fGraphics and fall back to the
 * platform call when it is absent. Transforms, matrices, DrawImage and the radius-based Arc and
 * Pie (when drawing) throw instead, through RequireVector. TOVPen and TOVBrush hold the state both
 * paths share, and Outline and FillShape turn that state into a vector pen or brush on each call.
 * A mutex-guarded count, taken in the constructor and returned in the destructor, records how many
 * canvases hold a vector graphics object.
 */
#include "graphics/TOVCanvas.h"

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>

namespace ov {

namespace {

bool VectorAllowed() {
    return OVGlobalSettings().GetUseGDIPlus();
}

// Guards gLibraryReferences, the count of canvases currently holding a vector TGraphics.
std::mutex gLibraryLock;
int32_t gLibraryReferences = 0;

// Takes a reference when the global switch allows the library; answers whether it did.
bool AcquireLibrary() {
    // The switch is read and the count is raised under the same lock.
    std::lock_guard lock(gLibraryLock);
    if (!VectorAllowed())
        return false;
    ++gLibraryReferences;
    return true;
}

// Must be paired with a successful AcquireLibrary; the count is not checked here.
void ReleaseLibrary() {
    std::lock_guard lock(gLibraryLock);
    --gLibraryReferences;
}

// A sorted integer rectangle as the vector library's (Left, Top, Right − Left − 1, Bottom − Top − 1).
TGPRectF VectorRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    // Example: (10, 20, 5, 8) sorts to l = 5, t = 8, r = 10, b = 20 and gives {5, 8, 4, 11}. The
    // 64-bit subtraction keeps extreme coordinates from overflowing; equal coordinates give a size
    // of −1.
    const int32_t l = std::min(aX1, aX2), t = std::min(aY1, aY2);
    const int32_t r = std::max(aX1, aX2), b = std::max(aY1, aY2);
    return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(int64_t{r} - l - 1),
            static_cast<float>(int64_t{b} - t - 1)};
}

} // namespace

int32_t OVVectorLibraryReferences() {
    std::lock_guard lock(gLibraryLock);
    return gLibraryReferences;
}

// Transparency becomes the alpha byte after clamping to 0..255, so 255 is opaque and 300 acts as
// 255. clNone gives alpha 0, which draws nothing.
TARGB OVColorToARGB(TColor aColor, int32_t aTransparency) {
    if (aColor == clNone)
        return 0x00FFFFFF;
    const TColor c = ColorToRGB(aColor);
    return (static_cast<TARGB>(std::clamp(aTransparency, 0, 255)) << 24) | (TARGB{GetRValue(c)} << 16) |
           (TARGB{GetGValue(c)} << 8) | TARGB{GetBValue(c)};
}

// ---- Canvas ---------------------------------------------------------------------------------------------

TOVCanvas::TOVCanvas(TCanvas* aCanvas, bool aAntiAlias, bool aUseGDIPlus) : fCanvas(aCanvas) {
    // A null canvas is rejected before anything is created.
    if (!aCanvas)
        RaiseOV(TOVMessage::ovmGdiPlusObject, 21001);
    // The pen and brush wrap the canvas's own, so both drawing paths share their settings.
    fPen = std::make_unique<TOVPen>(&aCanvas->GetPen());
    fBrush = std::make_unique<TOVBrush>(&aCanvas->GetBrush());
    // The vector path needs the caller's flag, the global switch and a valid TGraphics on the
    // canvas handle. If that object is invalid, the reference just taken is returned before
    // raising.
    if (aUseGDIPlus && AcquireLibrary()) {
        fGraphics = std::make_unique<TGraphics>(aCanvas->GetHandle());
        if (!fGraphics->IsValid()) {
            fGraphics.reset();
            ReleaseLibrary();
            fPen.reset();
            fBrush.reset();
            RaiseOV(TOVMessage::ovmGdiPlusObject, 21001);
        }
    }
    using enum TOVCanvasSmoothingMode;
    using enum TOVTextRenderingHintMode;
    // With aAntiAlias the canvas uses quality smoothing and antialiased text; without it, the
    // performance and system-default modes.
    SetSmoothingMode(aAntiAlias ? ovsmBestRenderingQuality : ovsmBestPerformance);
    SetTextRendering(aAntiAlias ? ovtrTextRenderingHintAntiAlias : ovtrTextRenderingHintSystemDefault);
}

TOVCanvas::~TOVCanvas() {
    // Listeners hear of the destruction while the canvas can still draw.
    Fire(fOnDestroy, nullptr);
    // The graphics object is released before its library reference is returned.
    if (fGraphics) {
        fGraphics.reset(); // restores the surface's state
        ReleaseLibrary();
    }
}

// Guards the methods that have no platform fallback.
void TOVCanvas::RequireVector() const {
    if (!fGraphics)
        throw EOVException("Method requires GDI+");
}

void TOVCanvas::SetSmoothingMode(TOVCanvasSmoothingMode aValue) {
    // Setting the current mode again does nothing.
    if (aValue == fSmoothingMode)
        return;
    fSmoothingMode = aValue;
    using enum TOVCanvasSmoothingMode;
    // Three modes turn antialiasing on and every other mode turns it off; without a vector
    // graphics object the mode is only stored.
    if (fGraphics)
        fGraphics->SetAntialias(aValue == ovsmBestRenderingQuality || aValue == ovsmAntialias ||
                                aValue == ovsmAntialias8x8);
}

void TOVCanvas::SetInterpolationMode(TOVCanvasInterpolationMode aValue) {
    if (aValue == fInterpolationMode)
        return;
    fInterpolationMode = aValue;
    // Nearest-neighbour and low quality draw images unsmoothed; every other mode smooths them.
    if (fGraphics)
        fGraphics->SetSmoothImages(aValue != TOVCanvasInterpolationMode::oviiNearestNeighbor &&
                                   aValue != TOVCanvasInterpolationMode::oviiLowQuality);
}

void TOVCanvas::SetTextRendering(TOVTextRenderingHintMode aValue) {
    // Unlike the other setters, this one stores and applies the value even when it is unchanged.
    // Only the two single-bit modes turn text antialiasing off.
    fTextRendering = aValue;
    using enum TOVTextRenderingHintMode;
    if (fGraphics)
        fGraphics->SetTextAntialias(aValue != ovtrTextRenderingHintSingleBitPerPixel &&
                                    aValue != ovtrTextRenderingHintSingleBitPerPixelGridFit);
}

void TOVCanvas::SetCompositingMode(TOVCanvasCompositingMode aMode, TOVCanvasCompositingQuality) {
    // Source copy replaces destination pixels, alpha included, and every other mode blends over
    // them; the platform canvas is not affected.
    if (fGraphics)
        fGraphics->SetCompositing(aMode == TOVCanvasCompositingMode::ovCompositingModeSourceCopy
                                      ? TGPCompositing::SourceCopy
                                      : TGPCompositing::SourceOver);
}

void TOVCanvas::SetClipRect(const TRect& aRect) {
    // Clips only the vector graphics object, using width Right − Left without the −1 of
    // VectorRect; platform drawing is not clipped.
    if (fGraphics)
        fGraphics->SetClipRect({static_cast<float>(aRect.Left), static_cast<float>(aRect.Top),
                                static_cast<float>(aRect.Right - aRect.Left),
                                static_cast<float>(aRect.Bottom - aRect.Top)});
}

void TOVCanvas::Flush() {
    if (fGraphics)
        fGraphics->Flush();
}

void TOVCanvas::Rotate(double aAngle) {
    RequireVector();
    fGraphics->Rotate(static_cast<float>(aAngle));
}

void TOVCanvas::ResetTransform() {
    RequireVector();
    fGraphics->ResetTransform();
}

// Only builds the value, but still demands the vector path like the other matrix methods.
TOVMatrix TOVCanvas::CreateMatrix(float aM11, float aM12, float aM21, float aM22, float aDx, float aDy) {
    RequireVector();
    return TOVMatrix{aM11, aM12, aM21, aM22, aDx, aDy};
}

void TOVCanvas::MatrixTransform(const TOVMatrix& aMatrix) {
    RequireVector();
    fGraphics->SetTransform(aMatrix.M11, aMatrix.M12, aMatrix.M21, aMatrix.M22, aMatrix.Dx, aMatrix.Dy);
}

// Resets the matrix to its default value.
void TOVCanvas::DeleteMatrix(TOVMatrix& aMatrix) {
    RequireVector();
    aMatrix = TOVMatrix{};
}

// Shifts both paths: the vector transform by the exact amounts and the platform viewport origin by
// truncated ones, so Translate(2.7, −1.2) moves the origin by (2, −1).
void TOVCanvas::Translate(double aDx, double aDy) {
    if (fGraphics)
        fGraphics->Translate(static_cast<float>(aDx), static_cast<float>(aDy));
    const TPoint origin = fCanvas->GetViewportOrg();
    fCanvas->SetViewportOrg(
        TPoint{origin.X + static_cast<int32_t>(Trunc(aDx)), origin.Y + static_cast<int32_t>(Trunc(aDy))});
}

void TOVCanvas::MoveTo(int32_t aX, int32_t aY) {
    // fPenPos is always kept, because vector drawing has no pen position of its own; the platform
    // pen moves only when the platform draws.
    fPenPos = TPoint{aX, aY};
    if (!fGraphics)
        fCanvas->MoveTo(aX, aY);
}

// Outline and FillShape build a fresh vector pen or brush from the current state on every call;
// fGraphics must be set.
void TOVCanvas::Outline(const std::function<void(TGraphics&, const TGPPen&)>& aDraw) {
    aDraw(*fGraphics, fPen->VectorPen());
}

void TOVCanvas::FillShape(const std::function<void(TGraphics&, const TGPBrush&)>& aDraw) {
    aDraw(*fGraphics, fBrush->VectorBrush());
}

void TOVCanvas::LineTo(int32_t aX, int32_t aY) {
    if (fGraphics) {
        // Draws from the stored position and then moves it there, as the platform LineTo does.
        const TPoint from = fPenPos;
        Outline([&](TGraphics& g, const TGPPen& p) {
            g.DrawLine(p, static_cast<float>(from.X), static_cast<float>(from.Y), static_cast<float>(aX),
                       static_cast<float>(aY));
        });
    } else {
        fCanvas->LineTo(aX, aY);
    }
    fPenPos = TPoint{aX, aY};
}

void TOVCanvas::DrawLine(double aX1, double aY1, double aX2, double aY2) {
    if (fGraphics) {
        Outline([&](TGraphics& g, const TGPPen& p) {
            g.DrawLine(p, static_cast<float>(aX1), static_cast<float>(aY1), static_cast<float>(aX2),
                       static_cast<float>(aY2));
        });
        return;
    }
    // Without vectors the line is drawn as a two-point polygon, which leaves the pen position
    // unchanged.
    const TPoint line[] = {{static_cast<int32_t>(Trunc(aX1)), static_cast<int32_t>(Trunc(aY1))},
                           {static_cast<int32_t>(Trunc(aX2)), static_cast<int32_t>(Trunc(aY2))}};
    fCanvas->Polygon(line, 2);
}

void TOVCanvas::FillRect(const TRect& aRect) {
    if (fGraphics)
        FillShape([&](TGraphics& g, const TGPBrush& b) {
            g.FillRectangle(b, VectorRect(aRect.Left, aRect.Top, aRect.Right, aRect.Bottom));
        });
    else
        fCanvas->FillRect(aRect);
}

void TOVCanvas::Rectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    if (!fGraphics) {
        fCanvas->Rectangle(aX1, aY1, aX2, aY2);
        return;
    }
    // Fills first, then outlines only when the pen width is positive.
    const TGPRectF r = VectorRect(aX1, aY1, aX2, aY2);
    FillShape([&](TGraphics& g, const TGPBrush& b) { g.FillRectangle(b, r); });
    if (fPen->GetWidth() > 0)
        Outline([&](TGraphics& g, const TGPPen& p) { g.DrawRectangle(p, r); });
}

void TOVCanvas::RectangleEx(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aPenColor,
                            int32_t aPenWidth, int32_t aPenTransparency, TColor aBrushColor,
                            int32_t aBrushTransparency) {
    // Nothing is drawn when there is neither a visible pen nor a brush colour. The new settings
    // stay on the pen and brush after the call.
    const bool noPen = aPenWidth <= 0 || aPenColor == clNone;
    if (noPen && aBrushColor == clNone)
        return;
    if (aPenColor == clNone) {
        fPen->SetStyle(TPenStyle::psClear);
    } else {
        fPen->SetColor(aPenColor);
        fPen->SetStyle(TPenStyle::psSolid);
    }
    fPen->SetWidth(static_cast<float>(aPenWidth));
    fPen->SetTransparency(aPenTransparency);
    if (aBrushColor == clNone) {
        fBrush->SetStyle(TBrushStyle::bsClear);
    } else {
        fBrush->SetColor(aBrushColor);
        fBrush->SetStyle(TBrushStyle::bsSolid);
    }
    fBrush->SetTransparency(aBrushTransparency);
    Rectangle(aX1, aY1, aX2, aY2);
}

void TOVCanvas::Ellipse(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    if (!fGraphics) {
        fCanvas->Ellipse(aX1, aY1, aX2, aY2);
        return;
    }
    TGPRectF r = VectorRect(aX1, aY1, aX2, aY2);
    // A thick pen would turn a degenerate ellipse inside out: it gets at least half the pen's width,
    // around the same centre.
    const float half = fPen->GetWidth() / 2;
    // Example: a pen width of 6 gives half = 3, so a box 1 wide moves left by 1 and becomes 3
    // wide, keeping its centre at X + 0.5.
    if (fPen->GetWidth() > 1) {
        if (r.Width < half) {
            r.X -= (half - r.Width) / 2;
            r.Width = half;
        }
        if (r.Height < half) {
            r.Y -= (half - r.Height) / 2;
            r.Height = half;
        }
    }
    FillShape([&](TGraphics& g, const TGPBrush& b) { g.FillEllipse(b, r); });
    if (fPen->GetWidth() > 0)
        Outline([&](TGraphics& g, const TGPPen& p) { g.DrawEllipse(p, r); });
}

void TOVCanvas::RoundRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3) {
    if (!fGraphics) {
        fCanvas->RoundRect(aX1, aY1, aX2, aY2, aX3, aY3);
        return;
    }
    const TGPRectF r = VectorRect(aX1, aY1, aX2, aY2);
    // Corner sizes are capped at the box's size.
    const float cw = std::min(static_cast<float>(aX3), r.Width),
                ch = std::min(static_cast<float>(aY3), r.Height);
    // The drawing code this follows drew the last three corners one pixel larger at exactly 20.
    const float cw2 = aX3 == 20 ? std::min(21.0f, r.Width) : cw,
                ch2 = aY3 == 20 ? std::min(21.0f, r.Height) : ch;
    TGPPath path;
    // The corners go clockwise from the top-left, with angles measured clockwise from the positive
    // x axis. The first arc is cw × ch and the other three are cw2 × ch2.
    path.AddArc({r.X, r.Y, cw, ch}, 180, 90);
    path.AddArc({r.X + r.Width - cw2, r.Y, cw2, ch2}, 270, 90);
    path.AddArc({r.X + r.Width - cw2, r.Y + r.Height - ch2, cw2, ch2}, 0, 90);
    path.AddArc({r.X, r.Y + r.Height - ch2, cw2, ch2}, 90, 90);
    path.CloseFigure();
    FillShape([&](TGraphics& g, const TGPBrush& b) {
        g.FillPath(b, path, static_cast<TGPFillMode>(fBrush->GetFillMode()));
    });
    if (fPen->GetWidth() > 0)
        Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPath(p, path); });
}

namespace {

std::vector<TGPPointF> VectorPoints(const TPoint* aPoints, int32_t aCount) {
    // A negative count gives no points.
    std::vector<TGPPointF> points(static_cast<size_t>(std::max(aCount, 0)));
    for (int32_t i = 0; i < aCount; ++i)
        points[i] = {static_cast<float>(aPoints[i].X), static_cast<float>(aPoints[i].Y)};
    return points;
}

std::vector<TGPPointF> VectorPoints(const std::vector<TOVGPPointF>& aPoints) {
    std::vector<TGPPointF> points(aPoints.size());
    for (size_t i = 0; i < aPoints.size(); ++i)
        points[i] = {aPoints[i].X, aPoints[i].Y};
    return points;
}

} // namespace

void TOVCanvas::Polygon(const std::vector<TPoint>& aPoints, int32_t aPointCount) {
    if (!fGraphics) {
        // The platform path requires aPointCount to match the vector's size; the vector path draws
        // the smaller of the two instead.
        if (aPointCount != static_cast<int32_t>(aPoints.size()))
            throw EOVException("Invalid polygon array");
        fCanvas->Polygon(aPoints.data(), aPointCount);
        return;
    }
    const auto points =
        VectorPoints(aPoints.data(), std::min<int32_t>(aPointCount, static_cast<int32_t>(aPoints.size())));
    const auto count = static_cast<int32_t>(points.size());
    FillShape([&](TGraphics& g, const TGPBrush& b) {
        g.FillPolygon(b, points.data(), count, static_cast<TGPFillMode>(fBrush->GetFillMode()));
    });
    // The outline is drawn even at pen width 0, unlike Rectangle and Ellipse.
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPolygon(p, points.data(), count); });
}

void TOVCanvas::PolygonD(const std::vector<TOVGPPointF>& aPoints) {
    if (!fGraphics) {
        std::vector<TPoint> points;
        for (const TOVGPPointF& p : aPoints)
            points.push_back(TPoint{static_cast<int32_t>(Trunc(p.X)), static_cast<int32_t>(Trunc(p.Y))});
        fCanvas->Polygon(points.data(), static_cast<int32_t>(points.size()));
        return;
    }
    const auto points = VectorPoints(aPoints);
    const auto count = static_cast<int32_t>(points.size());
    FillShape([&](TGraphics& g, const TGPBrush& b) {
        g.FillPolygon(b, points.data(), count, static_cast<TGPFillMode>(fBrush->GetFillMode()));
    });
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPolygon(p, points.data(), count); });
}

void TOVCanvas::Polyline(const std::vector<TPoint>& aPoints, int32_t aPointCount) {
    // The count is clamped to 0..size on both paths.
    const int32_t count = std::clamp<int32_t>(aPointCount, 0, static_cast<int32_t>(aPoints.size()));
    if (!fGraphics) {
        fCanvas->Polyline(aPoints.data(), count);
        return;
    }
    const auto points = VectorPoints(aPoints.data(), count);
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawLines(p, points.data(), count); });
}

void TOVCanvas::PolylineD(const std::vector<TOVGPPointF>& aPoints, bool aPolylineClosed) {
    auto points = VectorPoints(aPoints);
    // Closing repeats the first point at the end, on both paths.
    if (aPolylineClosed && !points.empty())
        points.push_back(points.front());
    if (!fGraphics) {
        std::vector<TPoint> plain;
        for (const TGPPointF& p : points)
            plain.push_back(TPoint{static_cast<int32_t>(Trunc(p.X)), static_cast<int32_t>(Trunc(p.Y))});
        fCanvas->Polyline(plain.data(), static_cast<int32_t>(plain.size()));
        return;
    }
    const auto count = static_cast<int32_t>(points.size());
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawLines(p, points.data(), count); });
}

void TOVCanvas::GradientFillRect(const TRect& aRect, TColor aFromColor, TColor aToColor,
                                 TOVGDIPlusGradient aDirection) {
    // Without vectors there is no gradient: the rectangle is filled with aFromColor alone, and the
    // platform brush's colour is restored afterwards.
    if (!fGraphics) {
        const TColor before = fCanvas->GetBrush().GetColor();
        fCanvas->GetBrush().SetColor(aFromColor);
        fCanvas->FillRect(aRect);
        fCanvas->GetBrush().SetColor(before);
        return;
    }
    // The brush's colours, transparencies and gradient come back afterwards.
    const TColor color = fBrush->GetColor(), back = fBrush->GetBackColor();
    const int32_t transparency = fBrush->GetTransparency(), backTransparency = fBrush->GetBackTransparency();
    const TOVGPPointF p1 = fBrush->GetGradientPoint1(), p2 = fBrush->GetGradientPoint2();
    const TBrushStyle style = fBrush->GetStyle();
    // Both colours are made opaque; with gpgNone the fill is solid aFromColor.
    fBrush->SetStyle(TBrushStyle::bsSolid);
    fBrush->SetColor(aFromColor);
    fBrush->SetTransparency(255);
    fBrush->SetBackColor(aToColor);
    fBrush->SetBackTransparency(255);
    if (aDirection == TOVGDIPlusGradient::gpgNone)
        fBrush->SetGradientPoints({}, {});
    else
        fBrush->SetGradient(aDirection, aRect);
    FillRect(aRect);
    // Everything saved is restored, so the caller's brush comes back unchanged.
    fBrush->SetStyle(style);
    fBrush->SetColor(color);
    fBrush->SetTransparency(transparency);
    fBrush->SetBackColor(back);
    fBrush->SetBackTransparency(backTransparency);
    fBrush->SetGradientPoints(p1, p2);
}

namespace {

// Clockwise angles in degrees from the centre of aBox to the two points, and the sweep that runs
// counter-clockwise from the first to the second (as the platform's arcs do).
std::pair<float, float> RayAngles(const TGPRectF& aBox, int32_t aX3, int32_t aY3, int32_t aX4, int32_t aY4) {
    // Example: centre (50, 50), start point (100, 50) and end point (50, 0) give start 0° and end
    // −90°. The span is 90, so the sweep is −90°, going up from the right. Equal rays give a full
    // 360° sweep.
    const double cx = aBox.X + aBox.Width / 2.0, cy = aBox.Y + aBox.Height / 2.0;
    const double start = RadToDeg(std::atan2(aY3 - cy, aX3 - cx));
    const double end = RadToDeg(std::atan2(aY4 - cy, aX4 - cx));
    double span = start - end;
    while (span <= 0)
        span += 360;
    return {static_cast<float>(start), static_cast<float>(-span)};
}

// The circle through two points with a radius, its centre on the chosen side of the chord, and the
// shorter arc's angles.
struct TChordArc {
    TGPRectF Box;
    float Start, Sweep;
};

TChordArc ChordArc(double aX1, double aY1, double aX2, double aY2, double aRadius, bool aInvert) {
    // Coincident points give a zero sweep, with the circle centred on them.
    const double dx = aX2 - aX1, dy = aY2 - aY1, chord = std::hypot(dx, dy);
    // The radius is raised to at least half the chord, so both points always lie on the circle.
    const double r = std::max(aRadius, chord / 2);
    // h is the distance from the chord's midpoint to the centre.
    const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
    const double side = aInvert ? -1 : 1;
    // Left of the direction of travel, with y growing downwards.
    const double nx = chord > 0 ? dy / chord : 0, ny = chord > 0 ? -dx / chord : 0;
    // Example: (0, 0) to (10, 0) with radius 13 gives h = 12 and the normal (0, −1), so the centre
    // is (5, −12); aInvert puts it at (5, 12). With radius 5, h = 0 and the arc is a half circle.
    const double cx = (aX1 + aX2) / 2 + side * h * nx, cy = (aY1 + aY2) / 2 + side * h * ny;
    const double a1 = RadToDeg(std::atan2(aY1 - cy, aX1 - cx)), a2 = RadToDeg(std::atan2(aY2 - cy, aX2 - cx));
    // The sweep is normalised to −180..180 so the shorter way round is taken; the (5, −12) example
    // runs from about 112.6° to 67.4°, a sweep of about −45.2°.
    double sweep = a2 - a1;
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    return {{static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(2 * r),
             static_cast<float>(2 * r)},
            static_cast<float>(a1),
            static_cast<float>(sweep)};
}

TRect BoundsOf(const TGPRectF& aBox) {
    // Rounded outward, covering the whole circle's box rather than only the arc.
    return Rect(static_cast<int32_t>(std::floor(aBox.X)), static_cast<int32_t>(std::floor(aBox.Y)),
                static_cast<int32_t>(std::ceil(aBox.X + aBox.Width)),
                static_cast<int32_t>(std::ceil(aBox.Y + aBox.Height)));
}

} // namespace

void TOVCanvas::Arc(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
                    int32_t aY4) {
    if (!fGraphics) {
        fCanvas->Arc(aX1, aY1, aX2, aY2, aX3, aY3, aX4, aY4);
        return;
    }
    const TGPRectF box = VectorRect(aX1, aY1, aX2, aY2);
    // The platform's start and end points become an angle and a sweep on the same box.
    const auto angles = RayAngles(box, aX3, aY3, aX4, aY4);
    const float start = angles.first, sweep = angles.second;
    Outline([&](TGraphics& g, const TGPPen& p) { g.DrawArc(p, box, start, sweep); });
}

void TOVCanvas::Pie(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
                    int32_t aY4) {
    if (!fGraphics) {
        fCanvas->Pie(aX1, aY1, aX2, aY2, aX3, aY3, aX4, aY4);
        return;
    }
    const TGPRectF box = VectorRect(aX1, aY1, aX2, aY2);
    const auto angles = RayAngles(box, aX3, aY3, aX4, aY4);
    const float start = angles.first, sweep = angles.second;
    FillShape([&](TGraphics& g, const TGPBrush& b) { g.FillPie(b, box, start, sweep); });
    if (fPen->GetWidth() > 0)
        Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPie(p, box, start, sweep); });
}

// With aCalcOnly nothing is drawn and no vector graphics object is needed; either way the bounds
// of the whole circle are returned.
TRect TOVCanvas::Arc(double aX1, double aY1, double aX2, double aY2, double aRadius, bool aInvert,
                     bool aCalcOnly) {
    const TChordArc arc = ChordArc(aX1, aY1, aX2, aY2, aRadius, aInvert);
    if (!aCalcOnly) {
        RequireVector();
        Outline([&](TGraphics& g, const TGPPen& p) { g.DrawArc(p, arc.Box, arc.Start, arc.Sweep); });
    }
    return BoundsOf(arc.Box);
}

TRect TOVCanvas::Pie(double aX1, double aY1, double aX2, double aY2, double aRadius, bool aInvert,
                     bool aCalcOnly) {
    const TChordArc arc = ChordArc(aX1, aY1, aX2, aY2, aRadius, aInvert);
    if (!aCalcOnly) {
        RequireVector();
        FillShape([&](TGraphics& g, const TGPBrush& b) { g.FillPie(b, arc.Box, arc.Start, arc.Sweep); });
        if (fPen->GetWidth() > 0)
            Outline([&](TGraphics& g, const TGPPen& p) { g.DrawPie(p, arc.Box, arc.Start, arc.Sweep); });
    }
    return BoundsOf(arc.Box);
}

void TOVCanvas::DrawImage(TOVBitmap* aBitmap, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight) {
    // The vector path is required even for a null or empty bitmap.
    RequireVector();
    if (!aBitmap || aBitmap->IsEmpty())
        return;
    // Straight b, g, r, a rows with the bitmap's alpha, whatever its format.
    const int32_t w = aBitmap->GetWidth(), h = aBitmap->GetHeight();
    const bool rgba = aBitmap->GetPixelFormat() == TOVPixelFormat::ov32RGB &&
                      aBitmap->GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    TOVBitmap* alpha = aBitmap->GetAlphaChannelOpt();
    // A separate alpha channel is used only when it is 8-bit grey at the bitmap's size; otherwise,
    // as with no alpha at all, pixels are opaque.
    if (alpha && !alpha->IsSize(w, h, TOVPixelFormat::ov8g))
        alpha = nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const TRGB c = aBitmap->GetPixels(x, y);
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = rgba ? aBitmap->PixelAt<TRGBA>(x, y).a : alpha ? alpha->GetScanLine(y)[x] : 255;
        }
    // If either the width or the height is below 1, the bitmap's own size is used for both.
    const float width = aWidth < 1 || aHeight < 1 ? static_cast<float>(w) : static_cast<float>(aWidth);
    const float height = aWidth < 1 || aHeight < 1 ? static_cast<float>(h) : static_cast<float>(aHeight);
    // The image covers its pixels: the rectangle starts half a pixel before the first centre.
    fGraphics->DrawPixels(pixels.data(), w, h, static_cast<int64_t>(w) * 4, 4,
                          {aX - 0.5f, aY - 0.5f, width, height});
}

bool TOVCanvas::DrawImage(const std::string& aFileName, int32_t aX, int32_t aY, int32_t aWidth,
                          int32_t aHeight) {
    RequireVector();
    // A file that cannot be opened gives false; otherwise the whole file is read and passed to the
    // encoded overload.
    std::ifstream file(aFileName, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return DrawImage(bytes, aX, aY, aWidth, aHeight);
}

bool TOVCanvas::DrawImage(const std::vector<uint8_t>& aEncoded, int32_t aX, int32_t aY, int32_t aWidth,
                          int32_t aHeight) {
    RequireVector();
    // The size is passed as given, without the own-size fallback of the bitmap overload; the
    // result is whatever the graphics object's decoder reports.
    return fGraphics->DrawEncodedImage(
        aEncoded.data(), aEncoded.size(),
        {aX - 0.5f, aY - 0.5f, static_cast<float>(aWidth), static_cast<float>(aHeight)});
}

// Text always goes through the platform canvas, even when vector graphics are active.
void TOVCanvas::GDITextRect(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText) {
    fCanvas->TextRect(aRect, aX, aY, aText);
}

void TOVCanvas::GDITextRectEx(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText) {
    // Does the same as GDITextRect.
    GDITextRect(aRect, aX, aY, aText);
}

void TOVCanvas::GDITextOut(int32_t aX, int32_t aY, const std::string& aText) {
    fCanvas->TextOut(aX, aY, aText);
}

int32_t TOVCanvas::GDITextWidth(const std::string& aText) const {
    return fCanvas->TextWidth(aText);
}

int32_t TOVCanvas::GDITextHeight(const std::string& aText) const {
    return fCanvas->TextHeight(aText);
}

// Width and height are measured in two separate calls.
TSize TOVCanvas::GDITextExtent(const std::string& aText) const {
    return TSize{GDITextWidth(aText), GDITextHeight(aText)};
}

} // namespace ov
