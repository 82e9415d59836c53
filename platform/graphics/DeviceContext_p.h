#pragma once

// Platform-internal: the Qt side of a device context.

#include "platform/graphics/TDeviceContext.h"

#include <QPainter>

namespace ov {

class TDeviceContext::TImpl {
public:
    explicit TImpl(QPaintDevice* aDevice) : fPainter(aDevice) {}
    QPainter& Painter() { return fPainter; }

private:
    QPainter fPainter;
};

inline QPainter& PainterOf(TDeviceContext& aDC) {
    return aDC.Impl().Painter();
}

} // namespace ov
