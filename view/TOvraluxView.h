#pragma once

#include "graphics/TOVBitmap.h"
#include "view/TOVView.h"
#include "view/TOVViewport.h"

#include <functional>
#include <memory>
#include <vector>

namespace ov {

class TOVLayer;
class TTimer;

// The layered image view: owns its layers (index 0 is the background image layer, which owns the
// view's background bitmap), the back buffer and the update protocol by which every change ends up on
// screen: a change calls Update, which lays out, marks the back buffer stale and invalidates; the
// paint handler composites later. User-interface thread only.
class TOvraluxView : public TOVView {
public:
    explicit TOvraluxView(TComponent* aOwner);
    ~TOvraluxView() override;

    // ---- Update protocol ------------------------------------------------------------------------------
    void Update() override;
    // Update without invalidating the window.
    void UpdateNoPaint();
    void ImageChange(int aChangeSource) override;
    void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) override;
    void WndProc(TMessage& aMessage) override;
    // Set by a layer's change notification; the next Update turns it into ImageChange(3).
    void SetPendingLayersChange() { fPendingLayersChange = true; }
    bool GetPendingLayersChange() const { return fPendingLayersChange; }
    bool GetIsUpdating() const { return fIsUpdating; }
    bool GetUpdateBackBuffer() const { return fUpdateBackBuffer; }
    bool GetFullUpdateRequest() const { return fFullUpdateRequest; }

    // ---- Layers ---------------------------------------------------------------------------------------
    // Raises "Index out of bounds (%d)" outside the list.
    TOVLayer* GetLayer(int aIndex) const;
    int GetLayersCount() const { return static_cast<int>(fLayers.size()); }
    int GetLayersCurrent() const { return fLayersCurrent; }
    virtual void SetLayersCurrent(int aValue);
    TOVLayer* GetCurrentLayer() const { return GetLayer(fLayersCurrent); }
    // Frees every layer above 0 and makes layer 0 current; with aClearLayer0 also resets layer 0 and
    // clears the image.
    void LayersClear(bool aClearLayer0);
    TOVLayerOptions GetLayerOptions() const { return fLayerOptions; }
    void SetLayerOptions(TOVLayerOptions aValue) { fLayerOptions = aValue; }
    bool GetLayerEditingMode() const { return fLayerEditingMode; }
    void SetLayerEditingMode(bool aValue) { fLayerEditingMode = aValue; }
    // The layers are in editing use: editing mode is on, or there is more than one layer, or the
    // background layer is moved, rotated or resized.
    bool IsLayerEditingMode() const;
    // Layers below this index keep content caches; -1: every layer.
    int32_t GetLayersCaching() const { return fLayersCaching; }
    void SetLayersCaching(int32_t aValue) { fLayersCaching = aValue; }
    // Whether copies of layers (CopyToBitmap) are drawn without anti-aliasing.
    bool GetLayersFastOutput() const { return fLayersFastOutput; }
    void SetLayersFastOutput(bool aValue) { fLayersFastOutput = aValue; }
    TOVFastDrawing GetLayersFastDrawing() const { return fLayersFastDrawing; }
    void SetLayersFastDrawing(TOVFastDrawing aValue) { fLayersFastDrawing = aValue; }
    // Whether the layers draw at reduced quality now.
    bool LayersFastDrawingActive() const;
    // Layers are clipped to the background layer.
    bool GetLayersCropped() const { return fLayersCropped; }
    void SetLayersCropped(bool aValue);
    TOVInteractionState GetInteractionState() const { return fInteractionState; }
    // Index of aLayer in the list, -1 when it is not there.
    int IndexOfLayer(const TOVLayer* aLayer) const;
    // Moves the layer at aCurIndex to aNewIndex; the current layer stays the same layer.
    void LayersArrange(int aCurIndex, int aNewIndex, bool aSwapBackgroundProps = false);
    // The selection of a layer changed.
    void LayerSelectionChange(TOVLayer* aLayer);

    // ---- Image ----------------------------------------------------------------------------------------
    // The current layer's bitmap when it is an image layer, else layer 0's.
    TOVBitmap* GetCurrentImage() override { return fOVBitmap; }
    TOVBitmap* GetIEBitmap() { return fOVBitmap; }
    TOVBitmap* GetBackBuffer() const { return fBackBuffer.get(); }
    // Fills the current image with Background and drops its alpha channel.
    void Clear();
    // Shrinks the current image to 1 x 1, clears it and forgets that it had content.
    void Blank();
    void ClearAll();
    bool IsEmpty(bool aQuickCheck = false);
    bool GetModified() const { return fModified; }
    void SetModified(bool aValue) { fModified = aValue; }
    bool GetImageHasContent() const { return fImageHasContent; }

    // ---- Properties -----------------------------------------------------------------------------------
    void SetBackground(TColor aValue) override;
    int32_t GetClientWidth() const override;
    int32_t GetClientHeight() const override;
    double GetZoom() const { return fViewport.GetZoomX(); }
    double GetZoomX() const { return fViewport.GetZoomX(); }
    double GetZoomY() const { return fViewport.GetZoomY(); }
    // Sets both zooms, in percent, and updates.
    void SetZoom(double aValue);
    void SetZoomXY(double aZoomX, double aZoomY);
    int32_t GetViewX() const { return fViewport.fViewX; }
    int32_t GetViewY() const { return fViewport.fViewY; }
    int32_t GetOffsetX() const { return fViewport.fOffX; }
    int32_t GetOffsetY() const { return fViewport.fOffY; }
    // Canvas pixel to client coordinate and back; with aCurrentLayer, in the current layer's own pixels.
    int32_t XBmp2Scr(int32_t x, bool aCurrentLayer = false) const;
    int32_t YBmp2Scr(int32_t y, bool aCurrentLayer = false) const;
    int32_t XScr2Bmp(int32_t x, bool aCurrentLayer = false) const;
    int32_t YScr2Bmp(int32_t y, bool aCurrentLayer = false) const;
    TRect GetLayersRect() const { return fLayersRect; }
    bool GetCenter() const { return fCenter; }
    bool GetAutoShrink() const { return fAutoShrink; }
    bool GetAutoStretch() const { return fAutoStretch; }
    bool GetEnableAlphaChannel() const { return fEnableAlphaChannel; }
    bool GetAutoCursors() const { return fAutoCursors; }
    int32_t GetMinBitmapSize() const { return fMinBitmapSize; }
    int32_t GetEditingLayer() const { return fEditingLayer; }
    bool GetInitialized() const { return fInitialized; }

    // ---- Events ---------------------------------------------------------------------------------------
    using TImageChangeExEvent = std::function<void(TObject* aSender, int aChangeSource)>;
    using TViewChangeEvent = std::function<void(TObject* aSender, int aChange)>;
    using TViewChangingEvent = std::function<void(TObject* aSender, int aChange, double aNewValue)>;
    void SetOnImageChange(TNotifyEvent aEvent) { fOnImageChange = std::move(aEvent); }
    void SetOnImageChangeEx(TImageChangeExEvent aEvent) { fOnImageChangeEx = std::move(aEvent); }
    void SetOnViewChange(TViewChangeEvent aEvent) { fOnViewChange = std::move(aEvent); }
    void SetOnViewChanging(TViewChangingEvent aEvent) { fOnViewChanging = std::move(aEvent); }
    using TOVBeforeDrawLayerEvent = std::function<void(TObject* aSender, TOVBitmap* aDest, int aLayerIndex)>;
    void SetOnBeforeDrawLayer(TOVBeforeDrawLayerEvent aEvent) { fOnBeforeDrawLayer = std::move(aEvent); }
    bool HasOnBeforeDrawLayer() const { return static_cast<bool>(fOnBeforeDrawLayer); }
    // Raised by a layer with its freshly drawn content.
    void DoBeforeDrawLayer(TOVBitmap* aDest, int aLayerIndex);
    using TOVLayerNotifyEvent = std::function<void(TObject* aSender, TOVLayer* aLayer)>;
    void SetOnLayerSelectionChange(TOVLayerNotifyEvent aEvent) {
        fOnLayerSelectionChange = std::move(aEvent);
    }

protected:
    void ViewChange(int aChange) override;
    void Paint() override;
    // Shows or hides the scroll bars for the current layout; the base view leaves them as they are.
    virtual void SetupScrollBars() {}
    // Re-reads the current image after the current layer or its bitmap changed.
    void UpdateCurrentImage();

    std::vector<std::unique_ptr<TOVLayer>> fLayers;
    int fLayersCurrent = 0;
    TOVBitmap* fOVBitmap = nullptr; // a layer's bitmap, never owned here
    bool fOVBitmapValid = true;
    int32_t fBitmapWidth = 0, fBitmapHeight = 0;
    TRect fLayersRect = Rect(0, 0, 1, 1);
    TOVLayerOptions fLayerOptions;
    int32_t fNextLayerPosition = 0;
    int32_t fEditingLayer = -1;
    std::unique_ptr<TOVBitmap> fBackBuffer;
    bool fUpdateBackBuffer = true;
    bool fFullUpdateRequest = true;
    bool fBlockPaint = false;
    bool fUpdateInvalidate = true;
    bool fIsUpdating = false;
    bool fUpdateInsideUpdate = false;
    bool fPendingLayersChange = false;
    int32_t fUpdate_MaskCache = -1;
    bool fNeedUpdateLiveBackground = true;
    bool fImageHasContent = false;
    bool fModified = false;
    bool fLayerEditingMode = false;
    TOVViewport fViewport;
    int32_t fLayersCaching = -1;
    bool fLayersFastOutput = false;
    TOVFastDrawing fLayersFastDrawing = TOVFastDrawing::ovfDelayed;
    bool fLayersCropped = false;
    TOVInteractionState fInteractionState = TOVInteractionState::ovisNone;
    bool fCenter = true;
    bool fAutoShrink = false;
    bool fAutoStretch = false;
    bool fEnableAlphaChannel = true;
    TColor fBackgroundOuter = clNone;
    TTimer* fDrawSelTimer = nullptr; // owned as a component
    int32_t fSmoothScrollValue = 8, fSmoothZoomValue = 8;
    bool fAutoCursors = false;
    bool fFirstTimeSetCursor = true;
    int32_t fMinBitmapSize = 2;
    int32_t fDelayZoomTicks = 4;
    int32_t fDelayAniSelTicks = 2;
    int32_t fViewStable = 0, fSelStable = 0;

private:
    void RegisterViewCursors();

    TNotifyEvent fOnImageChange;
    TImageChangeExEvent fOnImageChangeEx;
    TViewChangeEvent fOnViewChange;
    TViewChangingEvent fOnViewChanging;
    TOVBeforeDrawLayerEvent fOnBeforeDrawLayer;
    TOVLayerNotifyEvent fOnLayerSelectionChange;
};

} // namespace ov
