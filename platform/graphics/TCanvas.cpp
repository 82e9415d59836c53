#include "platform/graphics/TCanvas.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"

#include <QImage>
#include <cstring>

namespace ov {

TDeviceContext::TDeviceContext(std::unique_ptr<TImpl> aImpl) : fImpl(std::move(aImpl)) {}
TDeviceContext::~TDeviceContext() = default;

TRect TCanvas::GetClipRect() const {
    QPainter& p = PainterOf(*fHandle);
    if (!p.isActive())
        return TRect{};
    const QRect r = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : p.viewport();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TCanvas::FillRect(const TRect& aRect) {
    if (fBrush.GetStyle() == TBrushStyle::bsClear || aRect.IsEmpty())
        return;
    QPainter& p = PainterOf(*fHandle);
    if (p.isActive())
        p.fillRect(ToQRect(aRect), ToQColor(fBrush.GetColor()));
}

bool TCanvas::CopyPixels(const TRect& aRect, uint8_t* aBGR, int64_t aStride) const {
    if (aRect.IsEmpty())
        return true;
    QPainter& p = PainterOf(*fHandle);
    const QImage* image = p.isActive() && p.device() && p.device()->devType() == QInternal::Image
                              ? static_cast<const QImage*>(p.device())
                              : nullptr;
    const QRect area = p.isActive() ? p.combinedTransform().mapRect(ToQRect(aRect)) : ToQRect(aRect);
    if (image && image->rect().contains(area) && area.size() == QSize(aRect.Width(), aRect.Height())) {
        const QImage part = image->copy(area).convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(aBGR + y * aStride, part.constScanLine(y), static_cast<size_t>(part.width()) * 3);
        return true;
    }
    const QColor fill = ToQColor(fBrush.GetColor());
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
    return image != nullptr;
}

void TCanvas::DrawPixels(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight, const uint8_t* aBGR,
                         int64_t aStride) {
    QPainter& p = PainterOf(*fHandle);
    if (!p.isActive() || aWidth <= 0 || aHeight <= 0)
        return;
    const QImage pixels(aBGR, aWidth, aHeight, static_cast<qsizetype>(aStride), QImage::Format_BGR888);
    p.drawImage(QPoint(aX, aY), pixels);
}

} // namespace ov
