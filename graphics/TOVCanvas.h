#pragma once

#include "graphics/canvas/OVLineTypes.h"
#include "graphics/canvas/TOVCanvasTextStyling.h"
#include "graphics/canvas/TOVCanvasTypes.h"
#include "graphics/canvas/TOVTextTypes.h"
#include "graphics/shapes/TOVShapeDrawParams.h"
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"
#include "platform/vector/TGraphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

enum class TOVAngleMode : uint8_t;

class TOVBitmap;

// A colour with a transparency (0..255, 255 opaque) as ARGB; clNone is transparent white.
TARGB OVColorToARGB(TColor aColor, int32_t aTransparency);

// The canvas pen: the platform pen kept in step, and its vector twin.
class TOVPen {
public:
    // Over the platform pen, or (null) with one of its own: white, width 1, solid, copy mode.
    explicit TOVPen(TPen* aPlatformPen);
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aValue);
    int32_t GetTransparency() const { return fTransparency; }
    void SetTransparency(int32_t aValue);
    float GetWidth() const { return fWidth; }
    void SetWidth(float aValue);
    TPenStyle GetStyle() const { return fStyle; }
    void SetStyle(TPenStyle aValue);
    TPenMode GetMode() const { return fMode; }
    void SetMode(TPenMode aValue);
    TOVCanvasPenLineJoin GetLineJoin() const { return fLineJoin; }
    void SetLineJoin(TOVCanvasPenLineJoin aValue);
    TOVCanvasPenLineCap GetLineStartCap() const { return fStartCap; }
    void SetLineStartCap(TOVCanvasPenLineCap aValue);
    TOVCanvasPenLineCap GetLineEndCap() const { return fEndCap; }
    void SetLineEndCap(TOVCanvasPenLineCap aValue);
    TPen* GetHandle() const { return fPlatform; }
    // The vector pen as the state stands.
    TGPPen VectorPen() const;

private:
    void Changed();

    TPen fOwn;
    TPen* fPlatform;
    TColor fColor = clWhite;
    int32_t fTransparency = 255;
    float fWidth = 1;
    TPenStyle fStyle = TPenStyle::psSolid;
    TPenMode fMode = TPenMode::pmCopy;
    TOVCanvasPenLineJoin fLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    TOVCanvasPenLineCap fStartCap = TOVCanvasPenLineCap::ovlcFlat, fEndCap = TOVCanvasPenLineCap::ovlcFlat;
};

// The canvas brush: the platform brush kept in step, and its vector twin.
class TOVBrush {
public:
    explicit TOVBrush(TBrush* aPlatformBrush);
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aValue);
    int32_t GetTransparency() const { return fTransparency; }
    void SetTransparency(int32_t aValue);
    TColor GetBackColor() const { return fBackColor; }
    void SetBackColor(TColor aValue);
    int32_t GetBackTransparency() const { return fBackTransparency; }
    void SetBackTransparency(int32_t aValue);
    TBrushStyle GetStyle() const { return fStyle; }
    void SetStyle(TBrushStyle aValue);
    TOVFillMode GetFillMode() const { return fFillMode; }
    void SetFillMode(TOVFillMode aValue) { fFillMode = aValue; }
    // The two points of the linear gradient (the second zero: no gradient).
    TOVGPPointF GetGradientPoint1() const { return fPoint1; }
    TOVGPPointF GetGradientPoint2() const { return fPoint2; }
    void SetGradientPoints(TOVGPPointF aFirst, TOVGPPointF aSecond);
    // The gradient points of aDirection over a rectangle (right and bottom exclusive).
    void SetGradient(TOVGDIPlusGradient aDirection, const TRect& aRect);
    void SetGradient(TOVGDIPlusGradient aDirection, int32_t aWidth, int32_t aHeight);
    TBrush* GetHandle() const { return fPlatform; }
    // The vector brush as the state stands: the gradient when its points are set, else by style (a
    // clear brush is transparent).
    TGPBrush VectorBrush() const;

private:
    void Changed();

    TBrush fOwn;
    TBrush* fPlatform;
    TColor fColor = clWhite;
    int32_t fTransparency = 255;
    TColor fBackColor = 0;
    int32_t fBackTransparency = 0;
    TBrushStyle fStyle = TBrushStyle::bsSolid;
    TOVFillMode fFillMode = TOVFillMode::ovfmFillModeAlternate;
    TOVGPPointF fPoint1, fPoint2;
};

// The two gradient points of a direction over the rectangle (aLeft, aTop)–(aRight, aBottom).
std::pair<TOVGPPointF, TOVGPPointF> OVGradientPoints(TOVGDIPlusGradient aDirection, int32_t aLeft,
                                                     int32_t aTop, int32_t aRight, int32_t aBottom);

// The vector library's process-wide reference count: every canvas on the vector path holds one
// reference. The library is always there on this platform; the count is kept, under one lock, for the
// callers that look at it.
int32_t OVVectorLibraryReferences();

// A world transform made by CreateMatrix.
struct TOVMatrix {
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

// The drawing surface: anti-aliased vector drawing on a platform canvas, or (without the vector path)
// the plain canvas. Integer rectangles exclude their right and bottom edges.
class TOVCanvas {
public:
    // The vector path is used when aUseGDIPlus and the global UseGDIPlus setting allow it.
    TOVCanvas(TCanvas* aCanvas, bool aAntiAlias = true, bool aUseGDIPlus = true);
    ~TOVCanvas();
    TOVCanvas(const TOVCanvas&) = delete;
    TOVCanvas& operator=(const TOVCanvas&) = delete;

    TCanvas* GetGDICanvas() const { return fCanvas; }
    bool GetUseGDIPlus() const { return fGraphics != nullptr; }
    TOVPen& GetPen() { return *fPen; }
    TOVBrush& GetBrush() { return *fBrush; }
    TFont& GetFont() { return fCanvas->GetFont(); }
    TDeviceContext* GetHandle() const { return fCanvas->GetHandle(); }
    const TNotifyEvent& GetOnDestroy() const { return fOnDestroy; }
    void SetOnDestroy(TNotifyEvent aEvent) { fOnDestroy = std::move(aEvent); }

    TOVCanvasSmoothingMode GetSmoothingMode() const { return fSmoothingMode; }
    void SetSmoothingMode(TOVCanvasSmoothingMode aValue);
    TOVCanvasInterpolationMode GetInterpolationMode() const { return fInterpolationMode; }
    void SetInterpolationMode(TOVCanvasInterpolationMode aValue);
    TOVTextRenderingHintMode GetTextRendering() const { return fTextRendering; }
    void SetTextRendering(TOVTextRenderingHintMode aValue);
    bool GetTypographicDrawText() const { return fTypographicDrawText; }
    void SetTypographicDrawText(bool aValue) { fTypographicDrawText = aValue; }
    void SetCompositingMode(TOVCanvasCompositingMode aMode, TOVCanvasCompositingQuality aQuality);
    void SetClipRect(const TRect& aRect);
    void Flush();

    // World transforms (the vector path only: "Method requires GDI+" otherwise); each new one applies
    // before those already set.
    void Rotate(double aAngle);
    void ResetTransform();
    TOVMatrix CreateMatrix(float aM11, float aM12, float aM21, float aM22, float aDx, float aDy);
    void MatrixTransform(const TOVMatrix& aMatrix);
    void DeleteMatrix(TOVMatrix& aMatrix);
    // Moves vector drawing by (aDx, aDy) and the plain canvas's text by the truncated amounts.
    void Translate(double aDx, double aDy);

    TPoint GetPenPos() const { return fPenPos; }
    void SetPenPos(TPoint aValue) { MoveTo(aValue.X, aValue.Y); }
    void MoveTo(int32_t aX, int32_t aY);
    void LineTo(int32_t aX, int32_t aY);
    void DrawLine(double aX1, double aY1, double aX2, double aY2);
    void FillRect(const TRect& aRect);
    void Rectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2);
    void Rectangle(const TRect& aRect) { Rectangle(aRect.Left, aRect.Top, aRect.Right, aRect.Bottom); }
    void RectangleEx(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aPenColor, int32_t aPenWidth,
                     int32_t aPenTransparency, TColor aBrushColor, int32_t aBrushTransparency);
    void Ellipse(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2);
    void Ellipse(const TRect& aRect) { Ellipse(aRect.Left, aRect.Top, aRect.Right, aRect.Bottom); }
    void RoundRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3);
    void Polygon(const std::vector<TPoint>& aPoints) {
        Polygon(aPoints, static_cast<int32_t>(aPoints.size()));
    }
    // Without the vector path a count other than the array's length raises "Invalid polygon array".
    void Polygon(const std::vector<TPoint>& aPoints, int32_t aPointCount);
    void PolygonD(const std::vector<TOVGPPointF>& aPoints);
    void Polyline(const std::vector<TPoint>& aPoints) {
        Polyline(aPoints, static_cast<int32_t>(aPoints.size()));
    }
    void Polyline(const std::vector<TPoint>& aPoints, int32_t aPointCount);
    void PolylineD(const std::vector<TOVGPPointF>& aPoints, bool aPolylineClosed);
    // A path through the points, each reached as its format says (moves, lines, cubic and quadratic
    // Béziers, elliptical arcs, closed figures; missing formats make lines), filled by the brush's fill
    // mode and outlined. Break and close points end figures.
    void DrawLinesPath(const std::vector<TDPoint>& aPoints, const std::vector<TOVPointFormat>& aFormats);
    // The circular arc from (aX1, aY1) to (aX2, aY2) of a line curved by aCurve, with the pen; a positive
    // curve bulges to the left of the way from the first point to the second as seen on screen.
    void DrawCurvedLine(double aX1, double aY1, double aX2, double aY2, double aCurve);
    // A gradient from aFromColor to aToColor in aDirection (gpgNone: aFromColor only); the brush is left
    // as it was.
    void GradientFillRect(const TRect& aRect, TColor aFromColor, TColor aToColor,
                          TOVGDIPlusGradient aDirection);

    // The ellipse in the rectangle from the ray through (aX3, aY3) counter-clockwise to the ray through
    // (aX4, aY4): the curve, or the pie slice filled and outlined.
    void Arc(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
             int32_t aY4);
    void Pie(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
             int32_t aY4);
    // The shorter arc of radius aRadius from (aX1, aY1) to (aX2, aY2), its centre left of the way from
    // the first point to the second, so that it bulges to the right (the other way with aInvert); a
    // radius below half the distance becomes half the distance. Answers the circle's bounding
    // rectangle; with aCalcOnly nothing is drawn.
    TRect Arc(double aX1, double aY1, double aX2, double aY2, double aRadius, bool aInvert, bool aCalcOnly);
    TRect Pie(double aX1, double aY1, double aX2, double aY2, double aRadius, bool aInvert, bool aCalcOnly);

    // A line from (aX1, aY1) to (aX2, aY2), straight or curved by aLineCurve, with its end shapes and a
    // label; answers the rectangle of everything drawn (with aCalculateOnly nothing is drawn).
    TRect AdvancedDrawLine(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor,
                           int32_t aLineWidth, TOVGPPenStyle aLineStyle, TOVLineEndShape aStartingShape,
                           TOVLineEndShape aEndingShape, int32_t aShapeSize, TColor aShapeFillColor,
                           TOVLineLabelPos aLabelPosition, const std::string& aLabelText,
                           const TFont* aLabelFont, bool aLabelAutoShrink, TOVShape aLabelShape,
                           int32_t aLabelBorderWidth, TColor aLabelBorderColor, TColor aLabelFillColor,
                           TColor aLabelFillColor2, TOVGDIPlusGradient aLabelFillGradient,
                           double aLabelOpacity, double aLabelHorzMargin, double aLabelVertMargin,
                           int32_t aTextBorderWidth, TColor aTextBorderColor, int32_t aTextFillTransparency1,
                           int32_t aTextFillTransparency2, TColor aTextFillColor2,
                           TOVGDIPlusGradient aTextFillGradient, double aLineCurve, bool aAntiAlias,
                           bool aCalculateOnly);
    // Without the label's border and the text's styling: a black border of 1, plain opaque text.
    TRect AdvancedDrawLine(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor,
                           int32_t aLineWidth, TOVGPPenStyle aLineStyle, TOVLineEndShape aStartingShape,
                           TOVLineEndShape aEndingShape, int32_t aShapeSize, TColor aShapeFillColor,
                           TOVLineLabelPos aLabelPosition, const std::string& aLabelText,
                           const TFont* aLabelFont, bool aLabelAutoShrink, TOVShape aLabelShape,
                           TColor aLabelFillColor, TColor aLabelFillColor2,
                           TOVGDIPlusGradient aLabelFillGradient, double aLabelOpacity, double aLineCurve,
                           bool aAntiAlias, bool aCalculateOnly);
    // Without a label.
    TRect AdvancedDrawLine(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aLineColor,
                           int32_t aLineWidth, TOVGPPenStyle aLineStyle, TOVLineEndShape aStartingShape,
                           TOVLineEndShape aEndingShape, int32_t aShapeSize, TColor aShapeFillColor,
                           double aLineCurve, bool aAntiAlias, bool aCalculateOnly);

    // Two arms through up to three points meeting at the second, the arc between them and the angle as
    // a label ("%s" takes it); answers the rectangle of everything drawn.
    TRect AdvancedDrawAngle(const std::vector<TPoint>& aAnglePoints, TColor aLineColor, int32_t aLineWidth,
                            const std::string& aLabelText, const TFont* aLabelFont,
                            int32_t aLabelDecimalPlaces, TOVAngleMode aAngleMode, bool aAntiAlias,
                            bool aCalculateOnly);

    // Images (the vector path only): at (aX, aY) scaled to aWidth x aHeight, or at their natural size
    // when either is below 1. A bitmap draws with its alpha (channel or fourth bytes); a file or a
    // block of encoded bytes answers whether it could be decoded.
    void DrawImage(TOVBitmap* aBitmap, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight);
    bool DrawImage(const std::string& aFileName, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight);
    bool DrawImage(const std::vector<uint8_t>& aEncoded, int32_t aX, int32_t aY, int32_t aWidth,
                   int32_t aHeight);

    // Shapes. The shape engine: ellipses, rectangles and round rectangles that are neither turned nor
    // locked nor curved take the canvas primitives; every other shape is outlined once into
    // aShapePoints (kept by the caller, filled only when empty) and drawn by the point engine.
    void DrawShapeFrame(const TOVShapeDrawParams& aParams, TOVDPointsList& aShapePoints,
                        TOVDPointsList& aDrawnPoints);
    // The primitives' path: the pen inset into the frame, a gradient only between two colours.
    void DrawSimpleShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TColor aBorderColor,
                         int32_t aBorderWidth, double aBorderOpacity, TColor aFillColor, TColor aFillColor2,
                         TOVGDIPlusGradient aFillGradient, double aFillOpacity, TOVShape aShape,
                         int32_t aCornerSize, bool aAntiAlias);
    // The point engine: aShapePoints mapped onto the frame, turned, curved and drawn as runs split at
    // the special points; aDrawnPoints receives them as drawn, unscaled.
    void DrawPointsShape(const TOVShapeDrawParams& aParams, const TOVDPointsList& aShapePoints,
                         TOVDPointsList& aDrawnPoints);
    // A shape in the frame, optionally fitted to its preferred proportions first; answers the frame's
    // size. With aCalculateOnly nothing is drawn.
    TSize AdvancedDrawShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TOVShape aShape,
                            int32_t aShapeModifier, int32_t aShapeAngle, TColor aBorderColor,
                            int32_t aBorderWidth, double aBorderOpacity, TColor aFillColor,
                            TColor aFillColor2, TOVGDIPlusGradient aFillGradient, double aFillOpacity,
                            bool aUsePreferedAR, bool aAntiAlias, bool aCalculateOnly);
    TSize AdvancedDrawShape(int32_t aX, int32_t aY, int32_t aW, int32_t aH, TOVShape aShape,
                            bool aUsePreferedAR, TColor aBorderColor, int32_t aBorderWidth, TColor aFillColor,
                            TColor aFillColor2, TOVGDIPlusGradient aFillGradient, bool aAntiAlias,
                            bool aCalculateOnly);
    // Points drawn where they are (their bounding box is the frame); answers that bounding box.
    TRect AdvancedDrawPolyline(const std::vector<TPoint>& aPoints, bool aPolylineClosed, TColor aLineColor,
                               int32_t aLineWidth, TOVGPPenStyle aLineStyle, double aLineOpacity,
                               TColor aFillColor, TColor aFillColor2, TOVGDIPlusGradient aFillGradient,
                               double aFillOpacity, int32_t aAngle, double aAspectRatio, bool aAntiAlias,
                               bool aCalculateOnly);
    // The shape's outline in the rectangle, closed, with the current pen and brush.
    void DrawShape(const TRect& aRect, TOVShape aShape) {
        DrawShape(aRect.Left, aRect.Top, aRect.Right, aRect.Bottom, aShape);
    }
    void DrawShape(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TOVShape aShape);

    // Text. On the vector path a string is measured and drawn in a layout box, as plain text or, with
    // the styling's outline, gradient or translucency, as glyph outlines; the plain path keeps the
    // platform canvas's text.
    TOVCanvasTextStyling& GetTextStyling() { return fTextStyling; }
    // The unrotated size of aText laid out in a box of aBoundingRect's width + 1 and height + 1 (at an
    // angle that is not a multiple of 180, the box turned by it first).
    TSize MeasureText(const std::string& aText, const TRect& aBoundingRect, int32_t aAngle);
    // The size of aText unbounded, or the extent it occupies turned by aAngle degrees.
    TSize MeasureText(const std::string& aText, int32_t aAngle);
    void DrawText(const std::string& aText, const TRect& aBoundingRect, TOVAlignment aAlignment);
    // Turned by aAngle degrees about the centre of its turned extent, placed at the box's top left.
    void DrawText(const std::string& aText, const TRect& aBoundingRect, int32_t aAngle,
                  TOVAlignment aAlignment);
    void DrawText(const std::string& aText, int32_t aX, int32_t aY, int32_t aAngle, TOVAlignment aAlignment);
    // Text in a frame through the framed-text engine; answers the frame's size when it is visible, else
    // the size that holds the text. W below 1 grows the frame round the text, centres it and hides what
    // does not fit. Without styling: no outline, opaque, no gradient; without a frame: a bare rectangle.
    TSize AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                           const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                           TOVLayout aTextLayout, int32_t aTextBorderWidth, TColor aTextBorderColor,
                           int32_t aTextFillTransparency1, int32_t aTextFillTransparency2,
                           TColor aTextFillColor2, TOVGDIPlusGradient aTextFillGradient, TOVShape aFrameShape,
                           int32_t aFrameBorderWidth, TColor aFrameBorderColor, TColor aFrameFillColor,
                           TColor aFrameFillColor2, TOVGDIPlusGradient aFrameFillGradient,
                           double aFrameMargin, double aTextVertOffset, bool aWordWrap, bool aAutoShrink,
                           bool aAntiAlias, bool aCalculateOnly);
    TSize AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                           const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                           TOVLayout aTextLayout, TOVShape aFrameShape, int32_t aFrameBorderWidth,
                           TColor aFrameBorderColor, TColor aFrameFillColor, TColor aFrameFillColor2,
                           TOVGDIPlusGradient aFrameFillGradient, double aFrameMargin, double aTextVertOffset,
                           bool aWordWrap, bool aAutoShrink, bool aAntiAlias, bool aCalculateOnly);
    TSize AdvancedDrawText(int32_t aX, int32_t aY, int32_t aW, int32_t aH, const std::string& aText,
                           const TFont* aFont, int32_t aTextAngle, TOVAlignment aTextAlign,
                           TOVLayout aTextLayout, int32_t aTextBorderWidth, TColor aTextBorderColor,
                           int32_t aTextFillTransparency1, int32_t aTextFillTransparency2,
                           TColor aTextFillColor2, TOVGDIPlusGradient aTextFillGradient, bool aWordWrap,
                           bool aAutoShrink, bool aAntiAlias, bool aCalculateOnly);
    int32_t TextWidth(const std::string& aText);
    int32_t TextHeight(const std::string& aText);
    TSize TextExtent(const std::string& aText);
    void TextOut(int32_t aX, int32_t aY, const std::string& aText);

    // Text through the plain canvas, with or without the vector path.
    void GDITextOut(int32_t aX, int32_t aY, const std::string& aText);
    // Text clipped to aRect.
    void GDITextRect(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText);
    // GDITextRect for callers that also serve right-to-left canvases (this platform has none).
    void GDITextRectEx(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText);
    int32_t GDITextWidth(const std::string& aText) const;
    int32_t GDITextHeight(const std::string& aText) const;
    TSize GDITextExtent(const std::string& aText) const;

private:
    void RequireVector() const;
    // Measures (aMeasure) or draws one string in the layout box (aWidth = aHeight = 0: unbounded).
    TSize StringCore(const std::string& aText, float aX, float aY, float aWidth, float aHeight,
                     TOVAlignment aAlignment, bool aMeasure);
    void DrawTextRotated(const std::string& aText, const TRect& aBox, int32_t aAngle, TOVAlignment aAlignment,
                         bool aRemeasure);
    // One run of an outline: a filled and outlined polygon when closed, else connected lines.
    void DrawRun(const std::vector<TDPoint>& aRun, bool aClosed);
    void Outline(const std::function<void(TGraphics&, const TGPPen&)>& aDraw);
    void FillShape(const std::function<void(TGraphics&, const TGPBrush&)>& aDraw);

    TCanvas* fCanvas;
    std::unique_ptr<TGraphics> fGraphics;
    std::unique_ptr<TOVPen> fPen;
    std::unique_ptr<TOVBrush> fBrush;
    TPoint fPenPos{0, 0};
    TOVCanvasSmoothingMode fSmoothingMode = TOVCanvasSmoothingMode::ovsmDefault;
    TOVCanvasInterpolationMode fInterpolationMode = TOVCanvasInterpolationMode::oviiDefault;
    TOVTextRenderingHintMode fTextRendering = TOVTextRenderingHintMode::ovtrTextRenderingHintSystemDefault;
    bool fTypographicDrawText = true;
    TNotifyEvent fOnDestroy;
    TOVCanvasTextStyling fTextStyling;
};

} // namespace ov
