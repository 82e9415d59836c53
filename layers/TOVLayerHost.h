#pragma once

#include "layers/OVLayerTypes.h"

#include <cstdint>

namespace ov {

class TFont;
class TOVBitmap;
class TOVLayer;

// What a layer tells its host, or asks the host to do with it.
enum class TOVLayerChange : uint8_t {
    // A property changed: the host repaints at its next update.
    ovlcProperty,
    // The layer's own selection flag changed (with multi-selection).
    ovlcSelected,
    // The layer joined a group other than 0: the host applies the group's selection rules.
    ovlcGroupIndex,
    // A text adjustment changed the layer's font: an open in-place editor of it follows.
    ovlcFont
};

// The document side of a layer: everything a layer may ask of whoever holds it (the view, a headless
// renderer, a test). Mapping between bitmap and client coordinates, the options the layers read, the
// neighbours in the list, and the notifications by which a layer reports a change. A layer never
// repaints, never opens a dialog and never changes the list itself; it tells its host. The host
// outlives its layers. User-interface thread only.
class TOVLayerHost {
public:
    // ---- Mapping and zoom ---------------------------------------------------------------------------------
    // Zoom in percent (GetZoom is the horizontal one).
    virtual double GetZoom() const = 0;
    virtual double GetZoomX() const = 0;
    virtual double GetZoomY() const = 0;
    // Bitmap (canvas) pixels to client pixels and back; with aCurrentLayer through the current layer's
    // own pixels.
    virtual int32_t XBmp2Scr(int32_t x, bool aCurrentLayer = false) const = 0;
    virtual int32_t YBmp2Scr(int32_t y, bool aCurrentLayer = false) const = 0;
    virtual int32_t XScr2Bmp(int32_t x, bool aCurrentLayer = false) const = 0;
    virtual int32_t YScr2Bmp(int32_t y, bool aCurrentLayer = false) const = 0;
    virtual int32_t GetClientWidth() const = 0;
    virtual int32_t GetClientHeight() const = 0;
    // Where the visible image starts on the client, and the view origin in screen pixels of the image.
    virtual int32_t GetOffsetX() const = 0;
    virtual int32_t GetOffsetY() const = 0;
    virtual int32_t GetViewX() const = 0;
    virtual int32_t GetViewY() const = 0;

    // ---- Options the layers read --------------------------------------------------------------------------
    virtual TOVLayerOptions GetLayerOptions() const = 0;
    // The layers are in editing use (more than the plain background shown as it is).
    virtual bool IsLayerEditingMode() const = 0;
    // The layers draw at reduced quality now.
    virtual bool LayersFastDrawingActive() const = 0;
    // Copies of layers are drawn without anti-aliasing.
    virtual bool GetLayersFastOutput() const = 0;
    virtual bool GetEnableAlphaChannel() const = 0;
    // Layers are clipped to the background layer.
    virtual bool GetLayersCropped() const = 0;
    // The step, in degrees, that turned directions snap to.
    virtual double GetLayersRotateStep() const = 0;
    // Layers below this index keep content caches; -1: every layer.
    virtual int32_t GetLayersCaching() const = 0;
    // Images smaller than this on either side map their pixels through the view's own tables.
    virtual int32_t GetMinBitmapSize() const = 0;
    // The index of the layer in the in-place editor, -1 when none.
    virtual int32_t GetEditingLayer() const = 0;
    virtual TOVInteractionState GetInteractionState() const = 0;

    // ---- Neighbours ---------------------------------------------------------------------------------------
    virtual int GetLayersCount() const = 0;
    // Raises "Index out of bounds (%d)" outside the list.
    virtual TOVLayer* GetLayer(int aIndex) const = 0;
    // -1 when aLayer is not in the list.
    virtual int IndexOfLayer(const TOVLayer* aLayer) const = 0;
    virtual int GetLayersCurrent() const = 0;

    // ---- Notifications and requests -----------------------------------------------------------------------
    // Every change a layer reports ends here; see TOVLayerChange.
    virtual void LayerChanged(TOVLayer& aLayer, TOVLayerChange aChange) = 0;
    // aLayer is new, or has work for its next Update (see TOVLayer::UpdatePending): a host that updates
    // only the layers that need it keeps it in mind until then, or until aLayer is gone.
    virtual void LayerNeedsUpdate(TOVLayer& /*aLayer*/) {}
    virtual void LayerGone(TOVLayer& /*aLayer*/) {}
    // A layer drew fresh content: the host's before-draw event may change it.
    virtual bool HasOnBeforeDrawLayer() const = 0;
    virtual void DoBeforeDrawLayer(TOVBitmap* aDest, int aLayerIndex) = 0;
    // Moves the layer at aCurIndex to aNewIndex (the list's arrange rules).
    virtual void ArrangeLayer(int aCurIndex, int aNewIndex) = 0;
    // Replaces the layer at aIndex by an image layer of its content; the old layer is freed.
    virtual void ConvertLayerToImage(int aIndex, double aQualityFactor, bool aCropAlpha) = 0;
    // Asks the user for a font, a font colour or a font size (aPrompt says which) and writes the answer
    // into aFont; aValue packs the dialog's position (0: its own place).
    virtual void PromptForFont(TOVTextAdjustment aPrompt, TFont& aFont, int32_t aValue) = 0;
    // Opens the in-place text editor on layer aIndex.
    virtual void LayersActivateTextEditor(int aIndex) = 0;

protected:
    ~TOVLayerHost() = default;
};

} // namespace ov
