/*
 * Provides a 2D drawing API on top of a QPainter that belongs to a device context. TGPPath builds
 * figures in a QPainterPath and turns clockwise angles into the toolkit's counter-clockwise ones.
 * TGraphics keeps its world transform and clip in its TImpl, and Begin pushes them to the shared
 * painter only when they changed or another drawer has claimed the painter's state since. The
 * constructor saves the painter and records the surface's clip, and the destructor restores the
 * painter. Every drawing method goes through OV_BEGIN, and fills go through Fill, which handles
 * solid, hatched and gradient brushes.
 */
#include "platform/vector/TGraphics.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/vector/TextLayout_p.h"

#include <QBrush>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QRegion>
#include <functional>

namespace ov {

// NewFigure makes the next segment open a new subpath instead of joining the previous one; it
// starts true, so the first segment opens a figure.
class TGPPath::TImpl {
public:
    QPainterPath Path;
    bool NewFigure = true;

    // Continues the current figure to aPoint, or starts a new figure there.
    void Reach(QPointF aPoint) {
        // An empty path also starts a figure. Joining adds a line only when the point differs, so
        // AddLine(0,0,5,0) followed by AddLine(5,0,5,5) gives one polyline with no zero-length
        // segment.
        if (NewFigure || Path.elementCount() == 0)
            Path.moveTo(aPoint);
        else if (Path.currentPosition() != aPoint)
            Path.lineTo(aPoint);
        NewFigure = false;
    }
};

TGPPath::TGPPath() : fImpl(std::make_unique<TImpl>()) {}
TGPPath::~TGPPath() = default;

void TGPPath::StartFigure() {
    // Only the flag changes: the current figure stays open, and the next segment starts a new
    // subpath.
    fImpl->NewFigure = true;
}

void TGPPath::CloseFigure() {
    // Closing draws back to the figure's start; the flag keeps the next segment from continuing
    // from that point.
    fImpl->Path.closeSubpath();
    fImpl->NewFigure = true;
}

void TGPPath::AddLine(float aX1, float aY1, float aX2, float aY2) {
    fImpl->Reach(QPointF(aX1, aY1));
    fImpl->Path.lineTo(aX2, aY2);
}

void TGPPath::AddArc(const TGPRectF& aRect, float aStartAngle, float aSweepAngle) {
    const QRectF r(aRect.X, aRect.Y, aRect.Width, aRect.Height);
    // Angles run clockwise here and counter-clockwise in the toolkit.
    QPainterPath arc;
    // A scratch path finds the arc's starting point, so the current figure can be joined to it
    // before the arc is added; a start of 90 becomes -90 for the toolkit.
    arc.arcMoveTo(r, -aStartAngle);
    fImpl->Reach(arc.currentPosition());
    // Negating the sweep as well keeps the arc running clockwise on screen.
    fImpl->Path.arcTo(r, -aStartAngle, -aSweepAngle);
}

void TGPPath::AddBezier(TGPPointF aP1, TGPPointF aP2, TGPPointF aP3, TGPPointF aP4) {
    fImpl->Reach(QPointF(aP1.X, aP1.Y));
    fImpl->Path.cubicTo(QPointF(aP2.X, aP2.Y), QPointF(aP3.X, aP3.Y), QPointF(aP4.X, aP4.Y));
}

TGPRectF TGPPath::GetBounds() const {
    const QRectF r = fImpl->Path.boundingRect();
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}

void TGPPath::AddString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                        const TGPStringFormat& aFormat) {
    const QFont& font = aFont.Impl().Font;
    // Uses the same layout as MeasureString and DrawString, so the outlines fall where drawn text
    // would.
    const TLaidText laid = LayOutString(QString::fromStdString(aText), font,
                                        QRectF(aLayout.X, aLayout.Y, aLayout.Width, aLayout.Height), aFormat);
    for (const TLaidLine& line : laid.Lines)
        fImpl->Path.addText(line.Baseline, font, line.Text);
    // Text outlines end at no useful point, so the next segment opens its own figure.
    fImpl->NewFigure = true;
}

TGPRectF TGPPath::GetBounds(const TGPPen& aPen) const {
    QPainterPathStroker stroker;
    stroker.setWidth(aPen.GetWidth());
    stroker.setJoinStyle(aPen.GetLineJoin() == TGPLineJoin::Round   ? Qt::RoundJoin
                         : aPen.GetLineJoin() == TGPLineJoin::Bevel ? Qt::BevelJoin
                                                                    : Qt::MiterJoin);
    // The stroke outline includes the pen width and joins, so a 10-wide pen along (0,0) to (100,0)
    // gives bounds about 10 high. An empty path gives an empty rectangle.
    const QRectF r = fImpl->Path.isEmpty() ? QRectF() : stroker.createStroke(fImpl->Path).boundingRect();
    return {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
            static_cast<float>(r.height())};
}

// Holds the state this object imposes on the shared painter: World is the user transform, and Clip
// is a rectangle in the coordinates that were in force when it was set. HadClip and DeviceClip
// keep the surface's clip from construction, so Begin can restore it before intersecting. Dirty
// makes Begin apply everything again.
class TGraphics::TImpl {
public:
    TDeviceContext* DC = nullptr;
    QTransform World;
    bool HasClip = false;
    QRectF Clip;
    QTransform ClipWorld; // the world transform the clip was set under
    bool HadClip = false;
    QRegion DeviceClip; // the surface's own clip, in device pixels
    QTransform Device;  // logical to device pixels, as the surface stood when this object was made
    // Starts true, so the first drawing call pushes the state.
    bool Dirty = true;
};

namespace {

// Pixel centres on integer coordinates: everything moves by half a pixel after the world transform.
const QTransform kHalfPixel = QTransform::fromTranslate(0.5, 0.5);

QColor ColorOf(TARGB aColor) {
    // The value is read in Qt's 0xAARRGGBB layout, alpha included.
    return QColor::fromRgba(aColor);
}

QPen PenOf(const TGPPen& aPen) {
    QPen pen(ColorOf(aPen.GetColor()), aPen.GetWidth());
    // The dash patterns of the drawing code's library, in pen widths.
    switch (aPen.GetDashStyle()) {
    case TGPDashStyle::Dash:
        // Qt dash lengths are also in pen widths: {3, 1} with a 2-pixel pen gives 6-pixel dashes
        // and 2-pixel gaps.
        pen.setDashPattern({3, 1});
        break;
    case TGPDashStyle::Dot:
        pen.setDashPattern({1, 1});
        break;
    case TGPDashStyle::DashDot:
        pen.setDashPattern({3, 1, 1, 1});
        break;
    case TGPDashStyle::DashDotDot:
        pen.setDashPattern({3, 1, 1, 1, 1, 1});
        break;
    case TGPDashStyle::Custom: {
        QList<qreal> pattern;
        for (float v : aPen.GetDashPattern())
            pattern.push_back(v);
        // Qt needs dash and gap pairs, so an odd pattern repeats its last entry: {4, 2, 1} becomes
        // {4, 2, 1, 1}.
        if (pattern.size() % 2)
            pattern.push_back(pattern.back());
        if (!pattern.empty())
            pen.setDashPattern(pattern);
        break;
    }
    default:
        break;
    }
    // One cap for both ends here: the start cap when they differ. Dashes end flat.
    const TGPLineCap cap = aPen.GetDashStyle() != TGPDashStyle::Solid ? TGPLineCap::Flat : aPen.GetStartCap();
    // Triangle has no toolkit cap and is drawn round.
    pen.setCapStyle(cap == TGPLineCap::Round || cap == TGPLineCap::Triangle ? Qt::RoundCap
                    : cap == TGPLineCap::Square                             ? Qt::SquareCap
                                                                            : Qt::FlatCap);
    switch (aPen.GetLineJoin()) {
    case TGPLineJoin::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case TGPLineJoin::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case TGPLineJoin::MiterClipped:
        pen.setJoinStyle(Qt::MiterJoin); // clipped at the limit
        break;
    default:
        pen.setJoinStyle(Qt::SvgMiterJoin); // bevelled beyond the limit
        break;
    }
    // The limit counts in pen widths: a miter longer than 10 widths is clipped or bevelled, as
    // chosen above.
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

// Saves the painter so that the destructor can hand it back unchanged. The surface clip is read
// under an identity transform so that it is captured in device pixels, and then the transform is
// put back.
TGraphics::TGraphics(TDeviceContext* aDC) : fImpl(std::make_unique<TImpl>()) {
    fImpl->DC = aDC;
    if (!IsValid())
        return;
    // In Qt's row-vector order the half-pixel shift is applied before the device transform, so it
    // is half a logical pixel.
    fImpl->Device = kHalfPixel * aDC->Impl().DeviceTransform();
    QPainter& p = PainterOf(*aDC);
    p.save();
    const QTransform before = p.transform();
    p.setTransform(QTransform());
    fImpl->HadClip = p.hasClipping();
    if (fImpl->HadClip)
        fImpl->DeviceClip = p.clipRegion();
    p.setTransform(before);
}

TGraphics::~TGraphics() {
    if (!IsValid())
        return;
    // Undoes the save from the constructor. Clearing the owner makes the next drawer apply its own
    // state again instead of relying on what this object left.
    PainterOf(*fImpl->DC).restore();
    fImpl->DC->Impl().SetStateOwner(nullptr);
}

bool TGraphics::IsValid() const {
    // With an inactive painter every drawing call returns without drawing.
    return fImpl->DC && PainterOf(*fImpl->DC).isActive();
}

void TGraphics::Flush() {
    // Drawing reaches the surface as it is issued.
}

void TGraphics::Rotate(float aDegrees) {
    // Placing the new matrix first applies it before the existing world transform: Translate(10,0)
    // followed by Rotate(90) rotates points and then moves them by 10.
    fImpl->World = QTransform().rotate(aDegrees) * fImpl->World;
    fImpl->Dirty = true;
}

void TGraphics::Translate(float aDx, float aDy) {
    fImpl->World = QTransform::fromTranslate(aDx, aDy) * fImpl->World;
    fImpl->Dirty = true;
}

void TGraphics::Scale(float aSx, float aSy) {
    fImpl->World = QTransform::fromScale(aSx, aSy) * fImpl->World;
    fImpl->Dirty = true;
}

void TGraphics::ResetTransform() {
    fImpl->World = QTransform();
    fImpl->Dirty = true;
}

void TGraphics::SetTransform(float aM11, float aM12, float aM21, float aM22, float aDx, float aDy) {
    fImpl->World = QTransform(aM11, aM12, aM21, aM22, aDx, aDy);
    fImpl->Dirty = true;
}

void TGraphics::GetTransform(float aElements[6]) const {
    const QTransform& w = fImpl->World;
    const float values[6] = {static_cast<float>(w.m11()), static_cast<float>(w.m12()),
                             static_cast<float>(w.m21()), static_cast<float>(w.m22()),
                             static_cast<float>(w.dx()),  static_cast<float>(w.dy())};
    std::copy(values, values + 6, aElements);
}

void TGraphics::SetClipRect(const TGPRectF& aRect) {
    fImpl->HasClip = true;
    fImpl->Clip = QRectF(aRect.X, aRect.Y, aRect.Width, aRect.Height);
    // The clip keeps the transform it was set under, so later changes to World do not move it.
    fImpl->ClipWorld = fImpl->World;
    fImpl->Dirty = true;
}

void TGraphics::ResetClip() {
    fImpl->HasClip = false;
    fImpl->Dirty = true;
}

namespace {

// The painter with this object's transform, clip and settings (set again only when something changed
// or another drawing API used the surface meanwhile).
QPainter& Begin(TGraphics::TImpl& aImpl, const void* aOwner, bool aAntialias, bool aSmooth, bool aText,
                TGPCompositing aCompositing) {
    QPainter& p = PainterOf(*aImpl.DC);
    auto& dc = aImpl.DC->Impl();
    // The painter is left as it is only when nothing changed and no other drawer has taken its
    // state since this object last set it.
    if (!aImpl.Dirty && dc.StateOwner() == aOwner)
        return p;
    const QTransform& device = aImpl.Device;
    // An identity transform first, so the device-pixel clip region applies exactly as captured.
    p.setTransform(QTransform());
    if (aImpl.HadClip)
        p.setClipRegion(aImpl.DeviceClip);
    else
        p.setClipping(false);
    if (aImpl.HasClip) {
        p.setTransform(aImpl.ClipWorld * device);
        // Intersecting keeps drawing inside the surface's own clip; when the surface had none, the
        // rectangle replaces the cleared clip.
        p.setClipRect(aImpl.Clip, aImpl.HadClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p.setTransform(aImpl.World * device);
    p.setRenderHint(QPainter::Antialiasing, aAntialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, aSmooth);
    p.setRenderHint(QPainter::TextAntialiasing, aText);
    // SourceCopy replaces destination pixels, alpha included; every other mode blends over them.
    p.setCompositionMode(aCompositing == TGPCompositing::SourceCopy ? QPainter::CompositionMode_Source
                                                                    : QPainter::CompositionMode_SourceOver);
    dc.SetStateOwner(aOwner);
    aImpl.Dirty = false;
    return p;
}

// Fills with a brush: hatches paint their background colour first, then the pattern.
void Fill(QPainter& aPainter, const TGPBrush& aBrush, const std::function<void(QPainter&)>& aShape) {
    // No outline: a fill covers only the interior.
    aPainter.setPen(Qt::NoPen);
    switch (aBrush.GetKind()) {
    case TGPBrush::TKind::Solid:
        aPainter.setBrush(ColorOf(aBrush.GetColor1()));
        break;
    case TGPBrush::TKind::Hatch: {
        // Color2 is the hatch background, painted as a solid pass before the pattern in Color1.
        aPainter.setBrush(ColorOf(aBrush.GetColor2()));
        aShape(aPainter);
        static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch's ordinal indexes these six toolkit patterns, so the hatch values must run
        // from 0 to 5 in this order.
        aPainter.setBrush(QBrush(ColorOf(aBrush.GetColor1()), styles[static_cast<int>(aBrush.GetHatch())]));
        break;
    }
    case TGPBrush::TKind::LinearGradient: {
        QLinearGradient gradient(QPointF(aBrush.GetPoint1().X, aBrush.GetPoint1().Y),
                                 QPointF(aBrush.GetPoint2().X, aBrush.GetPoint2().Y));
        gradient.setColorAt(0, ColorOf(aBrush.GetColor1()));
        gradient.setColorAt(1, ColorOf(aBrush.GetColor2()));
        // Reflect spread mirrors the colours beyond the two points instead of holding the end
        // colours.
        gradient.setSpread(QGradient::ReflectSpread);
        aPainter.setBrush(gradient);
        break;
    }
    }
    // For a hatch this is the second pass, which lays the pattern over the background.
    aShape(aPainter);
}

QRectF ToQRectF(const TGPRectF& aRect) {
    return QRectF(aRect.X, aRect.Y, aRect.Width, aRect.Height);
}

QPolygonF ToPolygon(const TGPPointF* aPoints, int32_t aCount) {
    QPolygonF polygon;
    polygon.reserve(aCount);
    for (int32_t i = 0; i < aCount; ++i)
        polygon << QPointF(aPoints[i].X, aPoints[i].Y);
    return polygon;
}

} // namespace

// Each drawing method returns at once when the painter is inactive and otherwise gets it as p,
// with this object's transform, clip and render settings applied.
#define OV_BEGIN                                                                                             \
    if (!IsValid())                                                                                          \
        return;                                                                                              \
    QPainter& p = Begin(*fImpl, this, fAntialias, fSmoothImages, fTextAntialias, fCompositing)

void TGraphics::DrawLine(const TGPPen& aPen, float aX1, float aY1, float aX2, float aY2) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    p.drawLine(QPointF(aX1, aY1), QPointF(aX2, aY2));
}

void TGraphics::DrawLines(const TGPPen& aPen, const TGPPointF* aPoints, int32_t aCount) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    // An open polyline: unlike DrawPolygon, the last point is not joined back to the first.
    p.drawPolyline(ToPolygon(aPoints, aCount));
}

void TGraphics::DrawRectangle(const TGPPen& aPen, const TGPRectF& aRect) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    // The brush may still hold an earlier fill, so outline calls clear it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRectF(aRect));
}

void TGraphics::FillRectangle(const TGPBrush& aBrush, const TGPRectF& aRect) {
    OV_BEGIN;
    Fill(p, aBrush, [&](QPainter& q) { q.drawRect(ToQRectF(aRect)); });
}

void TGraphics::DrawEllipse(const TGPPen& aPen, const TGPRectF& aRect) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ToQRectF(aRect));
}

void TGraphics::FillEllipse(const TGPBrush& aBrush, const TGPRectF& aRect) {
    OV_BEGIN;
    Fill(p, aBrush, [&](QPainter& q) { q.drawEllipse(ToQRectF(aRect)); });
}

void TGraphics::DrawPolygon(const TGPPen& aPen, const TGPPointF* aPoints, int32_t aCount) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(ToPolygon(aPoints, aCount));
}

void TGraphics::FillPolygon(const TGPBrush& aBrush, const TGPPointF* aPoints, int32_t aCount,
                            TGPFillMode aMode) {
    OV_BEGIN;
    const QPolygonF polygon = ToPolygon(aPoints, aCount);
    // With even-odd filling a self-crossing star leaves its centre empty; with winding filling the
    // centre is filled.
    const Qt::FillRule rule = aMode == TGPFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    Fill(p, aBrush, [&](QPainter& q) { q.drawPolygon(polygon, rule); });
}

void TGraphics::DrawArc(const TGPPen& aPen, const TGPRectF& aRect, float aStartAngle, float aSweepAngle) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    QPainterPath arc;
    arc.arcMoveTo(ToQRectF(aRect), -aStartAngle);
    // Same angle conversion as TGPPath::AddArc; arcMoveTo places the start on the ellipse, so no
    // line is drawn from the origin.
    arc.arcTo(ToQRectF(aRect), -aStartAngle, -aSweepAngle);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
}

namespace {

QPainterPath PiePath(const TGPRectF& aRect, float aStartAngle, float aSweepAngle) {
    QPainterPath pie;
    // Starting at the centre and closing the subpath adds the two radii that make the wedge.
    pie.moveTo(ToQRectF(aRect).center());
    pie.arcTo(ToQRectF(aRect), -aStartAngle, -aSweepAngle);
    pie.closeSubpath();
    return pie;
}

} // namespace

void TGraphics::DrawPie(const TGPPen& aPen, const TGPRectF& aRect, float aStartAngle, float aSweepAngle) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(PiePath(aRect, aStartAngle, aSweepAngle));
}

void TGraphics::FillPie(const TGPBrush& aBrush, const TGPRectF& aRect, float aStartAngle, float aSweepAngle) {
    OV_BEGIN;
    const QPainterPath pie = PiePath(aRect, aStartAngle, aSweepAngle);
    Fill(p, aBrush, [&](QPainter& q) { q.drawPath(pie); });
}

void TGraphics::DrawPath(const TGPPen& aPen, const TGPPath& aPath) {
    OV_BEGIN;
    p.setPen(PenOf(aPen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(aPath.Impl().Path);
}

void TGraphics::FillPath(const TGPBrush& aBrush, const TGPPath& aPath, TGPFillMode aMode) {
    OV_BEGIN;
    // A local copy, so setting the fill rule leaves the caller's path as it was.
    QPainterPath path = aPath.Impl().Path;
    path.setFillRule(aMode == TGPFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    Fill(p, aBrush, [&](QPainter& q) { q.drawPath(path); });
}

void TGraphics::DrawPixels(const uint8_t* aPixels, int32_t aWidth, int32_t aHeight, int64_t aStride,
                           int32_t aBytesPerPixel, const TGPRectF& aRect) {
    OV_BEGIN;
    if (!aPixels || aWidth <= 0 || aHeight <= 0)
        return;
    // The image wraps the caller's pixels without copying them; 4 bytes per pixel means ARGB32,
    // and any other count is read as 3-byte BGR.
    const QImage image(aPixels, aWidth, aHeight, static_cast<qsizetype>(aStride),
                       aBytesPerPixel == 4 ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    p.drawImage(ToQRectF(aRect), image);
}

bool TGraphics::DrawEncodedImage(const uint8_t* aData, size_t aSize, const TGPRectF& aRect) {
    QImage image;
    // Decoding comes before the validity check, so undecodable data reports false even on an
    // inactive surface, while a valid image reports true there without being drawn.
    if (!aData || !image.loadFromData(aData, static_cast<int>(aSize)))
        return false;
    if (!IsValid())
        return true;
    QPainter& p = Begin(*fImpl, this, fAntialias, fSmoothImages, fTextAntialias, fCompositing);
    // A width or height under 1 means natural size: rect (5,5,0,0) with a 32x16 image draws into
    // (5,5,32,16).
    const QRectF target = aRect.Width < 1 || aRect.Height < 1
                              ? QRectF(aRect.X, aRect.Y, image.width(), image.height())
                              : ToQRectF(aRect);
    p.drawImage(target, image);
    return true;
}

bool TGraphics::MeasureString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                              const TGPStringFormat& aFormat, TGPRectF& aBounds) const {
    // Measures with the same layout DrawString uses, so the bounds match what would be drawn; it
    // always reports success.
    const TLaidText laid = LayOutString(QString::fromStdString(aText), aFont.Impl().Font,
                                        QRectF(aLayout.X, aLayout.Y, aLayout.Width, aLayout.Height), aFormat);
    const QRectF& r = laid.Bounds;
    aBounds = {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
               static_cast<float>(r.height())};
    return true;
}

void TGraphics::DrawString(const std::string& aText, const TGPFont& aFont, const TGPRectF& aLayout,
                           const TGPStringFormat& aFormat, const TGPBrush& aBrush) {
    OV_BEGIN;
    QFont font = aFont.Impl().Font;
    // NoAntialias goes onto the local copy and leaves the caller's font as it was.
    if (!fTextAntialias)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    const TLaidText laid = LayOutString(QString::fromStdString(aText), font,
                                        QRectF(aLayout.X, aLayout.Y, aLayout.Width, aLayout.Height), aFormat);
    // A solid colour can draw the laid-out lines directly with the pen, so the shaping done by the
    // layout is used as it is.
    if (aBrush.GetKind() == TGPBrush::TKind::Solid) {
        // The lines as laid out, without shaping them again.
        p.setPen(ColorOf(aBrush.GetColor1()));
        for (const TLaidLine& line : laid.Lines)
            line.Layout->lineAt(line.Index).draw(&p, QPointF(0, 0));
        return;
    }
    // Other brushes need a fillable shape, so the text becomes glyph outlines at each baseline and
    // is filled like any path.
    QPainterPath glyphs;
    for (const TLaidLine& line : laid.Lines)
        glyphs.addText(line.Baseline, font, line.Text);
    Fill(p, aBrush, [&](QPainter& q) { q.drawPath(glyphs); });
}

#undef OV_BEGIN

} // namespace ov
