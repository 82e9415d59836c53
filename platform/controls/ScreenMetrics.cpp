#include "platform/controls/ScreenMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cstdlib>

namespace ov {

TScreenMetrics GetScreenMetrics() {
    TScreenMetrics m;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return m;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m.BitsPerPixel = screen->depth();
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (extent > 0)
        m.VScrollWidth = m.HScrollHeight = extent;
    // A display forwarded over the network (ssh -X) counts as a remote session.
    const char* display = std::getenv("DISPLAY");
    m.RemoteSession = display && display[0] != ':' && display[0] != '\0';
    return m;
}

} // namespace ov
