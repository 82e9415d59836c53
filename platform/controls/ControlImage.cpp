/*
 * Captures a windowed control's rendered look as RGB values, one row after another, each left to
 * right. A control without a host gives an empty result.
 */
#include "platform/controls/TControl.h"
#include "platform/controls/WidgetHost_p.h"

#include <QImage>

namespace ov {

TControlImage GetControlImage(const TWinControl& aControl) {
    TControlImage result;
    if (!aControl.Host())
        return result;
    // Converting to RGB32 gives every pixel the same layout before the colour parts are read.
    const QImage image = aControl.Host()->Outer()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    result.Width = image.width();
    result.Height = image.height();
    result.Pixels.reserve(static_cast<size_t>(result.Width) * result.Height);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each pixel's red, green and blue parts are passed to RGB.
            result.Pixels.push_back(RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                                        static_cast<uint8_t>(qBlue(p))));
        }
    return result;
}

} // namespace ov
