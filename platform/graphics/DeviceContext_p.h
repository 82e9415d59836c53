#pragma once

// Platform-internal: the Qt side of a device context.

#include "platform/graphics/TDeviceContext.h"

#include <QPainter>
#include <QTransform>

namespace ov {

class TDeviceContext::TImpl {
public:
    explicit TImpl(QPaintDevice* aDevice) : fPainter(aDevice) {}
    QPainter& Painter() { return fPainter; }

    // The surface's own mapping (a bitmap drawn bottom-up is mirrored) and the viewport origin; every
    // drawing API maps its logical coordinates through both.
    void SetBase(const QTransform& aBase) { fBase = aBase; }
    QPoint ViewportOrg() const { return fViewportOrg; }
    void SetViewportOrg(QPoint aOrigin) {
        fViewportOrg = aOrigin;
        fStateOwner = nullptr;
    }
    QTransform DeviceTransform() const {
        return QTransform::fromTranslate(fViewportOrg.x(), fViewportOrg.y()) * fBase;
    }
    // The drawing API whose settings the painter holds now; another one sets its own before drawing.
    const void* StateOwner() const { return fStateOwner; }
    void SetStateOwner(const void* aOwner) { fStateOwner = aOwner; }

private:
    QPainter fPainter;
    QTransform fBase;
    QPoint fViewportOrg;
    const void* fStateOwner = nullptr;
};

inline QPainter& PainterOf(TDeviceContext& aDC) {
    return aDC.Impl().Painter();
}

} // namespace ov
