#pragma once

// A vector-like layer kind for tests, a view that takes layers, and a guard for the global settings
// the layers read.

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "view/TOvraluxView.h"

#include <memory>
#include <new>
#include <vector>

namespace ov::test {

// Renders a solid colour with a uniform alpha at whatever size it is asked, and counts its renders.
class TTestVectorLayer : public TOVLayer {
public:
    explicit TTestVectorLayer(TOvraluxView* aOwner, TOVLayerKind aKind = TOVLayerKind::ovlkShape)
        : TOVLayer(aOwner, aKind) {
        fUpdating = true;
        SetDefaults();
        fResizedWidth = 100;
        fResizedHeight = 100;
        fUpdating = false;
    }
    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool /*aUseDisplayAR*/, uint8_t aPurpose) override {
        if (aPurpose == 2 || aPurpose == 3)
            return;
        if (OutOfMemory)
            throw std::bad_alloc();
        ++Renders;
        LastWidth = aWidth < 1 ? GetOriginalWidth() : aWidth;
        LastHeight = aHeight < 1 ? GetOriginalHeight() : aHeight;
        LastFast = aFastDrawing;
        if (!aDest)
            aDest = std::make_unique<TOVBitmap>();
        aDest->Allocate(LastWidth, LastHeight, Color, 255);
        if (aEnableAlpha)
            aDest->GetAlphaChannel()->Fill(static_cast<double>(Alpha));
        else
            aDest->DetachAlphaChannel(false);
        if (fOwner)
            fOwner->DoBeforeDrawLayer(aDest.get(), GetLayerIndex());
    }
    // Notifies as a setter of drawn content would.
    void Touch() { NotifyLayerChanged(true); }
    void BeginUpdate() { fUpdating = true; }
    void EndUpdate() { fUpdating = false; }
    bool ContentCacheValid() const { return fCachedLayerBitmapValid; }
    bool DrawCacheValid() const { return fCachedDrawBitmapValid; }
    const TOVBitmap* ContentCache() const { return fCachedLayerBitmap.get(); }
    const TOVBitmap* DrawCache() const { return fCachedDrawBitmap.get(); }
    void MarkCachesValid() {
        fCachedLayerBitmapValid = true;
        fCachedDrawBitmapValid = true;
    }

    TColor Color = RGB(200, 40, 10);
    int32_t Alpha = 255;
    int Renders = 0;
    int32_t LastWidth = 0, LastHeight = 0;
    bool LastFast = false;
    bool OutOfMemory = false;
};

// A view whose tests add layers directly, ahead of the layer collection.
class TLayerTestView : public TOvraluxView {
public:
    // The canvas at the client's top left, so that client and canvas coordinates agree at zoom 100.
    TLayerTestView() : TOvraluxView(nullptr) {
        SetImageHorizAlignment(TOVHAlign::ovhLeft);
        SetImageVertAlignment(TOVVAlign::ovvTop);
    }
    template <class L, class... A> L* Add(A&&... aArgs) {
        auto layer = std::make_unique<L>(this, std::forward<A>(aArgs)...);
        L* result = layer.get();
        fLayers.push_back(std::move(layer));
        return result;
    }
    TOVImageLayer* Background() { return static_cast<TOVImageLayer*>(GetLayer(0)); }
    void SetViewStable(int32_t aValue) { fViewStable = aValue; }
};

// Restores the layer settings of the process after each test.
class TLayerSettingsGuard {
public:
    TLayerSettingsGuard()
        : fCache(OVGlobalSettings().GetLayerCacheMethods()),
          fFast(OVGlobalSettings().GetLayerFastDrawingEffects()) {}
    ~TLayerSettingsGuard() {
        OVGlobalSettings().SetLayerCacheMethods(fCache);
        OVGlobalSettings().SetLayerFastDrawingEffects(fFast);
    }

private:
    TOVLayerCacheMethods fCache;
    TOVLayerFastDrawingEffects fFast;
};

inline TOVLayerCacheMethods AllCacheMethods() {
    using enum TOVLayerCacheMethod;
    return {ovcmImageLayerRendering, ovcmImageLayerContent, ovcmOtherLayerRendering, ovcmOtherLayerContent};
}

} // namespace ov::test
