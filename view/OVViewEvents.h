/*
 * Declares callback types for the view's events as std::function aliases, and TOVViewEventProps,
 * which holds one handler per event. Each setter replaces the stored handler by moving its
 * argument in, so passing an empty function clears that event. The fields are protected and only
 * stored here. A derived view reads and invokes them, so the order in which events fire is decided
 * there, not in this class.
 */
#pragma once

// The events of the view, raised with the sender first and skipped while empty.

#include "layers/OVLayerTypes.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"
#include "view/OVViewTypes.h"
#include "view/TOVCompositor.h"
#include "view/TOVLayerList.h"

#include <functional>

namespace ov {

class TCanvas;
class TObject;
class TOVBitmap;
class TOVLayer;

using TImageChangeExEvent = std::function<void(TObject* aSender, int aChangeSource)>;
using TViewChangeEvent = std::function<void(TObject* aSender, int aChange)>;
using TViewChangingEvent = std::function<void(TObject* aSender, int aChange, double aNewValue)>;
using TOVBeforeDrawLayerEvent = std::function<void(TObject* aSender, TOVBitmap* aDest, int aLayerIndex)>;
using TOVLayerNotifyEvent = std::function<void(TObject* aSender, TOVLayer* aLayer)>;
using TOVDrawCanvasEvent = std::function<void(TObject* aSender, TCanvas* aCanvas, TRect aRect)>;
using TOVLayerNotifyExEvent = std::function<void(TObject* aSender, int aLayer, TOVLayerEvent aEvent)>;
using TOVProgressEvent = std::function<void(TObject* aSender, int aPercent)>;
using TOVNewLayerEvent = std::function<void(TObject* aSender, int aLayerIdx, TOVLayerKind aKind)>;
using TOVFinishSmoothTaskEvent = std::function<void(TObject* aSender, TOVSmoothTask aTask)>;
using TOVZoomEvent = std::function<void(TObject* aSender, double& aNewZoom)>;

// The view's events, shown as its own.
class TOVViewEventProps {
public:
    // Each setter overwrites any earlier handler for that event; handlers are never chained.
    void SetOnImageChange(TNotifyEvent aEvent) { fOnImageChange = std::move(aEvent); }
    void SetOnImageChangeEx(TImageChangeExEvent aEvent) { fOnImageChangeEx = std::move(aEvent); }
    void SetOnViewChange(TViewChangeEvent aEvent) { fOnViewChange = std::move(aEvent); }
    void SetOnViewChanging(TViewChangingEvent aEvent) { fOnViewChanging = std::move(aEvent); }
    void SetOnBeforeDrawLayer(TOVBeforeDrawLayerEvent aEvent) { fOnBeforeDrawLayer = std::move(aEvent); }
    void SetOnLayerSelectionChange(TOVLayerNotifyEvent aEvent) {
        fOnLayerSelectionChange = std::move(aEvent);
    }
    void SetOnDrawBackground(TOVDrawBackgroundEvent aEvent) { fOnDrawBackground = std::move(aEvent); }
    void SetOnDrawLayer(TOVDrawLayerEvent aEvent) { fOnDrawLayer = std::move(aEvent); }
    void SetOnDrawBackBuffer(TNotifyEvent aEvent) { fOnDrawBackBuffer = std::move(aEvent); }
    void SetOnDrawCanvas(TOVDrawCanvasEvent aEvent) { fOnDrawCanvas = std::move(aEvent); }
    void SetOnPaint(TNotifyEvent aEvent) { fOnPaint = std::move(aEvent); }
    // fOnLayerNotify and fOnLayerNotifyEx take the same type, so a handler can be moved from one
    // to the other unchanged.
    void SetOnLayerNotify(TOVLayerNotifyExEvent aEvent) { fOnLayerNotify = std::move(aEvent); }
    void SetOnLayerNotifyEx(TOVLayerNotifyExEvent aEvent) { fOnLayerNotifyEx = std::move(aEvent); }
    void SetOnProgress(TOVProgressEvent aEvent) { fOnProgress = std::move(aEvent); }
    void SetOnFinishWork(TNotifyEvent aEvent) { fOnFinishWork = std::move(aEvent); }
    void SetOnNewLayer(TOVNewLayerEvent aEvent) { fOnNewLayer = std::move(aEvent); }
    void SetOnFinishSmoothTask(TOVFinishSmoothTaskEvent aEvent) { fOnFinishSmoothTask = std::move(aEvent); }
    void SetOnZoomIn(TOVZoomEvent aEvent) { fOnZoomIn = std::move(aEvent); }
    void SetOnZoomOut(TOVZoomEvent aEvent) { fOnZoomOut = std::move(aEvent); }

protected:
    // Plain notify events that carry only the sender.
    TNotifyEvent fOnImageChange;
    TImageChangeExEvent fOnImageChangeEx;
    TViewChangeEvent fOnViewChange;
    TViewChangingEvent fOnViewChanging;
    TOVBeforeDrawLayerEvent fOnBeforeDrawLayer;
    TOVLayerNotifyEvent fOnLayerSelectionChange;
    TOVFinishSmoothTaskEvent fOnFinishSmoothTask;
    // Two separate slots of one type, set independently through their two setters.
    TOVLayerNotifyExEvent fOnLayerNotify, fOnLayerNotifyEx;
    TOVNewLayerEvent fOnNewLayer;
    TOVProgressEvent fOnProgress;
    TNotifyEvent fOnFinishWork;
    // These two types come from an included header, not from the aliases above.
    TOVDrawBackgroundEvent fOnDrawBackground;
    TOVDrawLayerEvent fOnDrawLayer;
    TNotifyEvent fOnDrawBackBuffer;
    TOVDrawCanvasEvent fOnDrawCanvas;
    TNotifyEvent fOnPaint;
    // A TOVZoomEvent receives the new zoom by reference, so a handler can write a different value
    // back to its caller.
    TOVZoomEvent fOnZoomIn, fOnZoomOut;
};

} // namespace ov
