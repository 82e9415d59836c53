#pragma once

// Anti-aliased vector drawing on a device context: ARGB pens and brushes, float coordinates, paths,
// world transforms and a clip rectangle.
//
// Coordinates follow the convention the drawing code was written for: pixel centres lie on integer
// coordinates, so pixel (x, y) covers [x − ½, x + ½] × [y − ½, y + ½] and a 1-pixel line from (0, 5) to
// (10, 5) covers row 5 exactly. (The toolkit puts pixel centres at half-integers; the graphics object
// maps every drawing through a translation by half a pixel, after the world transform.)

#include "platform/graphics/TDeviceContext.h"
#include "platform/graphics/TFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov {

struct TGPPointF {
    float X = 0, Y = 0;
};

struct TGPRectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

enum class TGPDashStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };
enum class TGPLineJoin : uint8_t { Miter, Bevel, Round, MiterClipped };
enum class TGPLineCap : uint8_t { Flat, Square, Round, Triangle };
enum class TGPHatch : uint8_t {
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross
};
enum class TGPFillMode : uint8_t { Alternate, Winding };
enum class TGPCompositing : uint8_t { SourceOver, SourceCopy };

// A colour as 0xAARRGGBB.
using TARGB = uint32_t;

class TGPPen {
public:
    TGPPen(TARGB aColor, float aWidth) : fColor(aColor), fWidth(aWidth) {}
    TARGB GetColor() const { return fColor; }
    void SetColor(TARGB aColor) { fColor = aColor; }
    float GetWidth() const { return fWidth; }
    void SetWidth(float aWidth) { fWidth = aWidth; }
    TGPDashStyle GetDashStyle() const { return fDashStyle; }
    void SetDashStyle(TGPDashStyle aStyle) { fDashStyle = aStyle; }
    // On and off lengths in pen widths; sets the custom dash style.
    void SetDashPattern(std::vector<float> aPattern) {
        fDashPattern = std::move(aPattern);
        fDashStyle = TGPDashStyle::Custom;
    }
    const std::vector<float>& GetDashPattern() const { return fDashPattern; }
    TGPLineJoin GetLineJoin() const { return fLineJoin; }
    void SetLineJoin(TGPLineJoin aJoin) { fLineJoin = aJoin; }
    TGPLineCap GetStartCap() const { return fStartCap; }
    void SetStartCap(TGPLineCap aCap) { fStartCap = aCap; }
    TGPLineCap GetEndCap() const { return fEndCap; }
    void SetEndCap(TGPLineCap aCap) { fEndCap = aCap; }

private:
    TARGB fColor;
    float fWidth;
    TGPDashStyle fDashStyle = TGPDashStyle::Solid;
    std::vector<float> fDashPattern;
    TGPLineJoin fLineJoin = TGPLineJoin::Miter;
    TGPLineCap fStartCap = TGPLineCap::Flat, fEndCap = TGPLineCap::Flat;
};

class TGPBrush {
public:
    enum class TKind : uint8_t { Solid, Hatch, LinearGradient };
    static TGPBrush Solid(TARGB aColor) { return TGPBrush(TKind::Solid, aColor, 0); }
    static TGPBrush Hatch(TGPHatch aHatch, TARGB aFore, TARGB aBack) {
        TGPBrush b(TKind::Hatch, aFore, aBack);
        b.fHatch = aHatch;
        return b;
    }
    // From aColor1 at aPoint1 to aColor2 at aPoint2, repeated mirrored beyond them.
    static TGPBrush LinearGradient(TGPPointF aPoint1, TGPPointF aPoint2, TARGB aColor1, TARGB aColor2) {
        TGPBrush b(TKind::LinearGradient, aColor1, aColor2);
        b.fPoint1 = aPoint1;
        b.fPoint2 = aPoint2;
        return b;
    }
    TKind GetKind() const { return fKind; }
    TARGB GetColor1() const { return fColor1; }
    TARGB GetColor2() const { return fColor2; }
    TGPHatch GetHatch() const { return fHatch; }
    TGPPointF GetPoint1() const { return fPoint1; }
    TGPPointF GetPoint2() const { return fPoint2; }

private:
    TGPBrush(TKind aKind, TARGB aColor1, TARGB aColor2) : fKind(aKind), fColor1(aColor1), fColor2(aColor2) {}
    TKind fKind;
    TARGB fColor1, fColor2;
    TGPHatch fHatch = TGPHatch::Horizontal;
    TGPPointF fPoint1, fPoint2;
};

enum class TGPStringAlignment : uint8_t { Near, Center, Far };

// How a string is laid out in its rectangle. Typographic: no padding, the glyphs' own extent; the
// default format keeps a sixth of the em free on either side. Trailing spaces are never measured.
// Lines wrap at word boundaries (anywhere inside a word longer than the line) when the rectangle has
// a width; a rectangle of 0 x 0 is unbounded, the alignment then relative to its origin.
struct TGPStringFormat {
    bool Typographic = true;
    TGPStringAlignment Alignment = TGPStringAlignment::Near;
};

// A font for strings: the platform font as a device context selects it (face substitution included),
// or a family, style bits (bold 1, italic 2, underline 4, strike-out 8) and an em size in pixels.
class TGPFont {
public:
    explicit TGPFont(const TFont& aFont);
    TGPFont(const std::string& aFamily, int32_t aStyle, float aEmSize);
    ~TGPFont();
    TGPFont(const TGPFont&) = delete;
    TGPFont& operator=(const TGPFont&) = delete;

    class TImpl;
    TImpl& Impl() const { return *fImpl; }

private:
    std::unique_ptr<TImpl> fImpl;
};

// A figure list: lines, arcs and Bézier curves, figures closed or left open.
class TGPPath {
public:
    TGPPath();
    ~TGPPath();
    TGPPath(const TGPPath&) = delete;
    TGPPath& operator=(const TGPPath&) = delete;

    void StartFigure();
    void CloseFigure();
    void AddLine(float aX1, float aY1, float aX2, float aY2);
    // Angles in degrees, clockwise from the x axis (y grows downwards).
    void AddArc(const TGPRectF& aRect, float aStartAngle, float aSweepAngle);
    void AddBezier(TGPPointF aP1, TGPPointF aP2, TGPPointF aP3, TGPPointF aP4);
    // The glyph outlines of aText laid out in aLayout, as figures of the path.
    void AddString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                   const TGPStringFormat& aFormat);
    TGPRectF GetBounds() const;
    // The bounds of the path as aPen would stroke it.
    TGPRectF GetBounds(const TGPPen& aPen) const;

    class TImpl;
    TImpl& Impl() const { return *fImpl; }

private:
    std::unique_ptr<TImpl> fImpl;
};

class TGraphics {
public:
    // Draws on aDC's surface, mapped as the surface stands now (a later viewport origin change does not
    // move vector drawing); the surface's painter state is saved here and restored on destruction.
    explicit TGraphics(TDeviceContext* aDC);
    ~TGraphics();
    TGraphics(const TGraphics&) = delete;
    TGraphics& operator=(const TGraphics&) = delete;

    bool IsValid() const;
    void SetAntialias(bool aOn) { fAntialias = aOn; }
    bool GetAntialias() const { return fAntialias; }
    void SetSmoothImages(bool aOn) { fSmoothImages = aOn; }
    void SetTextAntialias(bool aOn) { fTextAntialias = aOn; }
    void SetCompositing(TGPCompositing aMode) { fCompositing = aMode; }
    void Flush();

    // World transforms; each new one applies before the ones already there.
    void Rotate(float aDegrees);
    void Translate(float aDx, float aDy);
    void Scale(float aSx, float aSy);
    void ResetTransform();
    void SetTransform(float aM11, float aM12, float aM21, float aM22, float aDx, float aDy);
    void GetTransform(float aElements[6]) const;

    // In world coordinates, replacing any clip set before.
    void SetClipRect(const TGPRectF& aRect);
    void ResetClip();

    void DrawLine(const TGPPen& aPen, float aX1, float aY1, float aX2, float aY2);
    void DrawLines(const TGPPen& aPen, const TGPPointF* aPoints, int32_t aCount);
    void DrawRectangle(const TGPPen& aPen, const TGPRectF& aRect);
    void FillRectangle(const TGPBrush& aBrush, const TGPRectF& aRect);
    void DrawEllipse(const TGPPen& aPen, const TGPRectF& aRect);
    void FillEllipse(const TGPBrush& aBrush, const TGPRectF& aRect);
    void DrawPolygon(const TGPPen& aPen, const TGPPointF* aPoints, int32_t aCount);
    void FillPolygon(const TGPBrush& aBrush, const TGPPointF* aPoints, int32_t aCount, TGPFillMode aMode);
    // Angles in degrees, clockwise from the x axis.
    void DrawArc(const TGPPen& aPen, const TGPRectF& aRect, float aStartAngle, float aSweepAngle);
    void DrawPie(const TGPPen& aPen, const TGPRectF& aRect, float aStartAngle, float aSweepAngle);
    void FillPie(const TGPBrush& aBrush, const TGPRectF& aRect, float aStartAngle, float aSweepAngle);
    void DrawPath(const TGPPen& aPen, const TGPPath& aPath);
    // Pixels of 3 (b, g, r) or 4 (b, g, r, straight alpha) bytes, rows aStride bytes apart, scaled into
    // aRect (smoothed as SetSmoothImages says).
    void DrawPixels(const uint8_t* aPixels, int32_t aWidth, int32_t aHeight, int64_t aStride,
                    int32_t aBytesPerPixel, const TGPRectF& aRect);
    // An encoded image (PNG, JPEG, BMP, GIF …) at aRect, or at its natural size at the rectangle's
    // origin when its width or height is below 1. False when it cannot be decoded.
    bool DrawEncodedImage(const uint8_t* aData, size_t aSize, const TGPRectF& aRect);
    void FillPath(const TGPBrush& aBrush, const TGPPath& aPath, TGPFillMode aMode);

    // The box aText occupies laid out in aLayout; false when it cannot be laid out (then aBounds is
    // empty). A layout with a height counts only the lines that fit in it whole.
    bool MeasureString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                       const TGPStringFormat& aFormat, TGPRectF& aBounds) const;
    void DrawString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                    const TGPStringFormat& aFormat, const TGPBrush& aBrush);

    class TImpl;

private:
    std::unique_ptr<TImpl> fImpl;
    bool fAntialias = true, fSmoothImages = true, fTextAntialias = true;
    TGPCompositing fCompositing = TGPCompositing::SourceOver;
};

} // namespace ov
