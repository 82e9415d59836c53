/*
 * Draws through the QPainter of a canvas's device context. Every drawing call first runs Prepare,
 * which loads the context's device transform into the shared painter, names this canvas as state
 * owner and sets pen, brush and composition mode from the canvas's TPen and TBrush. The call then
 * issues one QPainter primitive. Bounding corners pass through OutlineRect and arc end points
 * through ArcAngles before reaching Qt. Pixels can be read back only from a painter whose device
 * is a QImage.
 */
#include "platform/graphics/TCanvas.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace ov {

TDeviceContext::TDeviceContext(std::unique_ptr<TImpl> aImpl) : fImpl(std::move(aImpl)) {}
// Defaulted here, where TImpl is a complete type, so that the unique_ptr can destroy it.
TDeviceContext::~TDeviceContext() = default;

// An inactive painter gives an empty rectangle. Otherwise the answer is the clip's bounds rounded
// outward to whole pixels, or the whole viewport when nothing clips.
TRect TCanvas::GetClipRect() const {
    QPainter& p = PainterOf(*fHandle);
    if (!p.isActive())
        return TRect{};
    const QRect r = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : p.viewport();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

// Prepare is asked for no outline, so fillRect covers exactly aRect with the brush Prepare just
// built. In black and white pen modes that brush takes the pen's colour.
void TCanvas::FillRect(const TRect& aRect) {
    if (fBrush.GetStyle() == TBrushStyle::bsClear || aRect.IsEmpty() || !Prepare(false, true))
        return;
    PainterOf(*fHandle).fillRect(ToQRect(aRect), PainterOf(*fHandle).brush());
}

bool TCanvas::CopyPixels(const TRect& aRect, uint8_t* aBGR, int64_t aStride) const {
    if (aRect.IsEmpty())
        return true;
    QPainter& p = PainterOf(*fHandle);
    const QImage* image = p.isActive() && p.device() && p.device()->devType() == QInternal::Image
                              ? static_cast<const QImage*>(p.device())
                              : nullptr;
    // Logical coordinates map through the painter's transform: with a translation of (10, 5),
    // logical (0, 0, 4, 4) reads device pixels (10, 5) to (13, 8). An inactive painter uses aRect
    // as it stands.
    const QRect area = p.isActive() ? p.combinedTransform().mapRect(ToQRect(aRect)) : ToQRect(aRect);
    // The fast path applies when the area lies wholly on the image at unchanged size. Each row
    // copies width times 3 bytes, leaving any stride padding in aBGR untouched.
    if (image && image->rect().contains(area) && area.size() == QSize(aRect.Width(), aRect.Height())) {
        const QImage part = image->copy(area).convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(aBGR + y * aStride, part.constScanLine(y), static_cast<size_t>(part.width()) * 3);
        return true;
    }
    const QColor fill = ToQColor(fBrush.GetColor());
    // Otherwise the pixels are read one by one from the area's top left. Pixels off the image, or
    // all of them when there is no image, take the brush colour.
    for (int y = 0; y < aRect.Height(); ++y) {
        uint8_t* out = aBGR + y * aStride;
        for (int x = 0; x < aRect.Width(); ++x) {
            const QPoint at(area.x() + x, area.y() + y);
            const QColor c = image && image->rect().contains(at) ? image->pixelColor(at) : fill;
            out[3 * x] = static_cast<uint8_t>(c.blue());
            out[3 * x + 1] = static_cast<uint8_t>(c.green());
            out[3 * x + 2] = static_cast<uint8_t>(c.red());
        }
    }
    // True whenever an image backs the painter, even if part of the area fell outside it.
    return image != nullptr;
}

// The QImage wraps the caller's buffer without copying it, so aBGR must stay valid until drawImage
// returns. Prepare is not called, so whatever transform, composition mode and clip are on the
// painter apply.
void TCanvas::DrawPixels(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, const uint8_t* aBGR,
                         int64_t aStride) {
    QPainter& p = PainterOf(*fHandle);
    if (!p.isActive() || aWidth <= 0 || aHeight <= 0)
        return;
    const QImage pixels(aBGR, aWidth, aHeight, static_cast<qsizetype>(aStride), QImage::Format_BGR888);
    p.drawImage(QPoint(aX, aY), pixels);
}

namespace {

QPainter::CompositionMode CompositionFor(TPenMode aMode) {
    using enum TPenMode;
    switch (aMode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default: // copy, and black, white and no-op through the colour
        return QPainter::CompositionMode_SourceOver;
    }
}

Qt::BrushStyle BrushStyleFor(TBrushStyle aStyle) {
    using enum TBrushStyle;
    switch (aStyle) {
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsClear:
        return Qt::NoBrush;
    default:
        return Qt::SolidPattern;
    }
}

// A sorted rectangle without its right and bottom edges, as Qt's outline rectangle.
QRect OutlineRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    const int32_t l = std::min(aX1, aX2), t = std::min(aY1, aY2);
    // Qt outlines a rectangle over width plus one pixels, so one is taken off. Corners (10, 20)
    // and (0, 5) give QRect(0, 5, 9, 14), outlined over x 0 to 9 and y 5 to 19.
    return QRect(l, t, std::max(aX1, aX2) - l - 1, std::max(aY1, aY2) - t - 1);
}

} // namespace

// Returns false, changing nothing, for an inactive painter. The transform is set on every call,
// replacing whatever another user of the shared painter left.
bool TCanvas::Prepare(bool aOutline, bool aFill) const {
    QPainter& p = PainterOf(*fHandle);
    if (!p.isActive())
        return false;
    p.setTransform(fHandle->Impl().DeviceTransform());
    fHandle->Impl().SetStateOwner(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const TPenMode mode = fPen.GetMode();
    // Raster operations exist only on the raster engine; elsewhere the composition mode is left as
    // it is.
    if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster)
        p.setCompositionMode(CompositionFor(mode));
    QColor penColor = mode == TPenMode::pmBlack   ? QColor(Qt::black)
                      : mode == TPenMode::pmWhite ? QColor(Qt::white)
                                                  : ToQColor(fPen.GetColor());
    if (!aOutline || fPen.GetStyle() == TPenStyle::psClear || mode == TPenMode::pmNop) {
        p.setPen(Qt::NoPen);
    } else {
        QPen pen(penColor, fPen.GetWidth());
        using enum TPenStyle;
        // Solid, inside-frame and user styles keep QPen's default solid line.
        switch (fPen.GetStyle()) {
        case psDash:
            pen.setStyle(Qt::DashLine);
            break;
        case psDot:
        case psAlternate:
            pen.setStyle(Qt::DotLine);
            break;
        case psDashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case psDashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
        // Wide pens end and join round, as the platform's geometric pens do.
        pen.setCapStyle(fPen.GetWidth() > 1 ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(fPen.GetWidth() > 1 ? Qt::RoundJoin : Qt::MiterJoin);
        p.setPen(pen);
    }
    // In black and white modes the brush takes the pen's fixed colour too.
    if (!aFill || mode == TPenMode::pmNop)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(QBrush(
            mode == TPenMode::pmBlack || mode == TPenMode::pmWhite ? penColor : ToQColor(fBrush.GetColor()),
            BrushStyleFor(fBrush.GetStyle())));
    return true;
}

void TCanvas::LineTo(int32_t aX, int32_t aY) {
    const TPoint from = fPenPos;
    // The position moves before Prepare, so it advances even when nothing can be drawn.
    fPenPos = TPoint{aX, aY};
    if (!Prepare(true, false))
        return;
    // A flat-capped line ends at the end point's edge, so that pixel is not drawn.
    PainterOf(*fHandle).drawLine(QPoint(from.X, from.Y), QPoint(aX, aY));
}

void TCanvas::Rectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    if (Prepare(true, true))
        PainterOf(*fHandle).drawRect(OutlineRect(aX1, aY1, aX2, aY2));
}

void TCanvas::Ellipse(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2) {
    if (Prepare(true, true))
        PainterOf(*fHandle).drawEllipse(OutlineRect(aX1, aY1, aX2, aY2));
}

// aX3 and aY3 are full ellipse sizes and Qt wants radii: an aX3 of 10 gives a corner radius of 5.
void TCanvas::RoundRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3) {
    if (Prepare(true, true))
        PainterOf(*fHandle).drawRoundedRect(OutlineRect(aX1, aY1, aX2, aY2), aX3 / 2.0, aY3 / 2.0);
}

// Odd-even fill leaves unfilled the areas where the outline overlaps itself.
void TCanvas::Polygon(const TPoint* aPoints, int32_t aCount) {
    if (aCount < 2 || !Prepare(true, true))
        return;
    QPolygon polygon;
    for (int32_t i = 0; i < aCount; ++i)
        polygon << QPoint(aPoints[i].X, aPoints[i].Y);
    PainterOf(*fHandle).drawPolygon(polygon, Qt::OddEvenFill);
}

void TCanvas::Polyline(const TPoint* aPoints, int32_t aCount) {
    if (aCount < 2 || !Prepare(true, false))
        return;
    QPolygon line;
    for (int32_t i = 0; i < aCount; ++i)
        line << QPoint(aPoints[i].X, aPoints[i].Y);
    PainterOf(*fHandle).drawPolyline(line);
}

namespace {

// Start and sweep in sixteenths of a degree, counter-clockwise, from the rays through two points.
std::pair<int, int> ArcAngles(const QRect& aBox, int32_t aX3, int32_t aY3, int32_t aX4, int32_t aY4) {
    const QPointF c = QRectF(aBox).center();
    auto angle = [&](int32_t x, int32_t y) {
        // y is negated because screen y grows downward, which gives counter-clockwise degrees
        // measured from the right.
        return std::atan2(-(y - c.y()), x - c.x()) * 180 / M_PI;
    };
    const double start = angle(aX3, aY3);
    double sweep = angle(aX4, aY4) - start;
    // A start of 90 and an end of 0 give -90, which wraps to 270. Equal rays give a full ellipse.
    if (sweep <= 0)
        sweep += 360;
    // Qt takes sixteenths of a degree, so 90 becomes 1440.
    return {static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(sweep * 16))};
}

} // namespace

void TCanvas::Arc(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
                  int32_t aY4) {
    if (!Prepare(true, false))
        return;
    const QRect box = OutlineRect(aX1, aY1, aX2, aY2);
    const auto [start, sweep] = ArcAngles(box, aX3, aY3, aX4, aY4);
    PainterOf(*fHandle).drawArc(box, start, sweep);
}

void TCanvas::Pie(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aX3, int32_t aY3, int32_t aX4,
                  int32_t aY4) {
    if (!Prepare(true, true))
        return;
    const QRect box = OutlineRect(aX1, aY1, aX2, aY2);
    const auto [start, sweep] = ArcAngles(box, aX3, aY3, aX4, aY4);
    PainterOf(*fHandle).drawPie(box, start, sweep);
}

// The pen is set to the font colour because drawText paints with it. Qt places text by its
// baseline, so the ascent is added: an ascent of 11 with aY 0 puts the baseline at 11.
void TCanvas::TextOut(int32_t aX, int32_t aY, const std::string& aText) {
    if (!Prepare(false, false))
        return;
    QPainter& p = PainterOf(*fHandle);
    const QFont font = ToQFont(fFont);
    p.setFont(font);
    p.setPen(ToQColor(fFont.GetColor()));
    p.drawText(QPoint(aX, aY + QFontMetrics(font).ascent()), ToQString(aText));
}

// Prepare runs before save so that the logical clip rectangle maps through the device transform.
// restore undoes the clip, and the state owner recorded by Prepare is then cleared.
void TCanvas::TextRect(const TRect& aRect, int32_t aX, int32_t aY, const std::string& aText) {
    if (aRect.IsEmpty() || !Prepare(false, false))
        return;
    QPainter& p = PainterOf(*fHandle);
    p.save();
    p.setClipRect(ToQRect(aRect), Qt::IntersectClip);
    TextOut(aX, aY, aText);
    p.restore();
    fHandle->Impl().SetStateOwner(nullptr);
}

int32_t TCanvas::TextWidth(const std::string& aText) const {
    return QFontMetrics(ToQFont(fFont)).horizontalAdvance(ToQString(aText));
}

int32_t TCanvas::TextHeight(const std::string&) const {
    return QFontMetrics(ToQFont(fFont)).height();
}

TPoint TCanvas::GetViewportOrg() const {
    // The origin is held by the device context, not the canvas, so every canvas on the same
    // context shares it.
    const QPoint o = fHandle->Impl().ViewportOrg();
    return TPoint{o.x(), o.y()};
}

void TCanvas::SetViewportOrg(TPoint aOrigin) {
    fHandle->Impl().SetViewportOrg(QPoint(aOrigin.X, aOrigin.Y));
}

} // namespace ov
