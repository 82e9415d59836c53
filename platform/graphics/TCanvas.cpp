#include "platform/graphics/TCanvas.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"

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

} // namespace ov
