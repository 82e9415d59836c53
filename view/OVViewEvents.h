#pragma once

// The events of the view, raised with the sender first and skipped while empty.

#include "layers/OVLayerTypes.h"
#include "platform/rtl/Types.h"
#include "view/OVViewTypes.h"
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

} // namespace ov
