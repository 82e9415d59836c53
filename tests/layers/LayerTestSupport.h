#pragma once

// A vector-like layer kind for tests, a small host and a view that take layers, and a guard for the
// global settings the layers read.

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ov::test {

// Renders a solid colour with a uniform alpha at whatever size it is asked, and counts its renders.
class TTestVectorLayer : public TOVLayer {
public:
    explicit TTestVectorLayer(TOVLayerHost* aOwner, TOVLayerKind aKind = TOVLayerKind::ovlkShape)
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

// A host without any window: the canvas at the client's top left, mapped by the zoom alone, with
// the options a test sets and a record of what its layers report.
class TTestLayerHost : public TOVLayerHost {
public:
    // Layer 0 is a white background image of aWidth x aHeight, as in a view.
    explicit TTestLayerHost(int32_t aWidth = 60, int32_t aHeight = 50) {
        Add<TOVImageLayer>(aWidth, aHeight)->GetBitmap()->Fill(static_cast<double>(clWhite));
    }
    TTestLayerHost(const TTestLayerHost&) = delete;
    TTestLayerHost& operator=(const TTestLayerHost&) = delete;
    ~TTestLayerHost() {
        // Layers may ask their host about their neighbours while they go.
        while (!Layers.empty())
            Layers.pop_back();
    }
    template <class L, class... A> L* Add(A&&... aArgs) {
        auto layer = std::make_unique<L>(this, std::forward<A>(aArgs)...);
        L* result = layer.get();
        Layers.push_back(std::move(layer));
        return result;
    }

    double GetZoom() const override { return ZoomX; }
    double GetZoomX() const override { return ZoomX; }
    double GetZoomY() const override { return ZoomY; }
    // Scrolled by ScrollX, ScrollY screen pixels.
    int32_t XBmp2Scr(int32_t x, bool = false) const override { return Scale(x, ZoomX / 100) - ScrollX; }
    int32_t YBmp2Scr(int32_t y, bool = false) const override { return Scale(y, ZoomY / 100) - ScrollY; }
    int32_t XScr2Bmp(int32_t x, bool = false) const override { return Scale(x + ScrollX, 100 / ZoomX); }
    int32_t YScr2Bmp(int32_t y, bool = false) const override { return Scale(y + ScrollY, 100 / ZoomY); }
    int32_t GetClientWidth() const override { return ClientWidth; }
    int32_t GetClientHeight() const override { return ClientHeight; }
    int32_t GetOffsetX() const override { return 0; }
    int32_t GetOffsetY() const override { return 0; }
    int32_t GetViewX() const override { return 0; }
    int32_t GetViewY() const override { return 0; }

    TOVLayerOptions GetLayerOptions() const override { return Options; }
    bool IsLayerEditingMode() const override { return true; }
    bool LayersFastDrawingActive() const override { return FastDrawing; }
    bool GetLayersFastOutput() const override { return false; }
    bool GetEnableAlphaChannel() const override { return EnableAlpha; }
    bool GetLayersCropped() const override { return false; }
    double GetLayersRotateStep() const override { return RotateStep; }
    int32_t GetLayersCaching() const override { return LayersCaching; }
    int32_t GetMinBitmapSize() const override { return 2; }
    int32_t GetEditingLayer() const override { return -1; }
    TOVInteractionState GetInteractionState() const override { return TOVInteractionState::ovisNone; }

    int GetLayersCount() const override { return static_cast<int>(Layers.size()); }
    TOVLayer* GetLayer(int aIndex) const override { return Layers.at(static_cast<size_t>(aIndex)).get(); }
    int IndexOfLayer(const TOVLayer* aLayer) const override {
        for (size_t i = 0; i < Layers.size(); ++i)
            if (Layers[i].get() == aLayer)
                return static_cast<int>(i);
        return -1;
    }
    int GetLayersCurrent() const override { return Current; }

    void LayerChanged(TOVLayer& aLayer, TOVLayerChange aChange) override {
        Changes.emplace_back(IndexOfLayer(&aLayer), aChange);
    }
    bool HasOnBeforeDrawLayer() const override { return BeforeDrawLayerHandled; }
    void DoBeforeDrawLayer(TOVBitmap*, int aLayerIndex) override { Drawn.push_back(aLayerIndex); }
    void ArrangeLayer(int aCurIndex, int aNewIndex) override { Arranged.emplace_back(aCurIndex, aNewIndex); }
    void ConvertLayerToImage(int aIndex, double, bool) override { Converted.push_back(aIndex); }
    void PromptForFont(TOVTextAdjustment aPrompt, TFont&, int32_t) override { Prompts.push_back(aPrompt); }
    void LayersActivateTextEditor(int aIndex) override { EditRequests.push_back(aIndex); }

    void SetZoom(double aZoom) { ZoomX = ZoomY = aZoom; }
    TOVImageLayer* Background() { return static_cast<TOVImageLayer*>(Layers[0].get()); }

    std::vector<std::unique_ptr<TOVLayer>> Layers;
    int Current = 0;
    double ZoomX = 100, ZoomY = 100;
    int32_t LayersCaching = -1;
    int32_t ClientWidth = 400, ClientHeight = 300;
    TOVLayerOptions Options;
    double RotateStep = 45;
    int32_t ScrollX = 0, ScrollY = 0;
    bool FastDrawing = false;
    bool EnableAlpha = true;
    // Whether the host has a handler to hand each layer's drawn content to.
    bool BeforeDrawLayerHandled = false;
    // What the layers reported: (index, change); the indexes whose content was drawn; the requests.
    std::vector<std::pair<int, TOVLayerChange>> Changes;
    std::vector<int> Drawn;
    std::vector<std::pair<int, int>> Arranged;
    std::vector<int> Converted;
    std::vector<TOVTextAdjustment> Prompts;
    std::vector<int> EditRequests;

private:
    static int32_t Scale(int32_t aValue, double aFactor) {
        return static_cast<int32_t>(Trunc(aValue * aFactor));
    }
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
        LayersAdopt(std::move(layer));
        return result;
    }
    TOVImageLayer* Background() { return static_cast<TOVImageLayer*>(GetLayer(0)); }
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

// A point equal to another within aTolerance on both axes.
inline void ExpectPoint(TDPoint aActual, TDPoint aExpected, double aTolerance = 1e-9) {
    EXPECT_NEAR(aActual.X, aExpected.X, aTolerance);
    EXPECT_NEAR(aActual.Y, aExpected.Y, aTolerance);
}

// The message aAction raises, or empty when it raises nothing.
inline std::string Raised(const std::function<void()>& aAction) {
    try {
        aAction();
    } catch (const EOVException& e) {
        return e.what();
    }
    return {};
}

} // namespace ov::test
