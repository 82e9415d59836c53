#pragma once

#include "layers/TOVLayer.h"

#include <array>
#include <memory>

namespace ov {

// The image layer's own properties (see OV_LAYER_FIELDS); its bitmap is copied and swapped besides.
#define OV_IMAGE_LAYER_FIELDS(X)                                                                             \
    X(fResampleFilter, TResampleFilter, TResampleFilter::rfFastLinear, ovfeRedraw,                           \
      "OVLP_ImageResampleFilter")                                                                            \
    X(fUseResampleFilter, bool, false, ovfeRedraw, "OVLP_ImageUseResampleFilter")                            \
    X(fApplySmoothing, TColor, kOVKept, ovfeSilent, nullptr)                                                 \
    X(Magnify, TOVLayerMagnification, TOVLayerMagnification{}, ovfeSilent, nullptr)

// A layer whose content is a raster bitmap. The view's background layer (index 0) is one, built over
// the view's own bitmap object, which the layer then owns. Drawing it is the view's hottest path: the
// plain path renders the bitmap straight through the view's tables; moved, scaled or rotated layers go
// through the base class's caches and effects. User-interface thread only.
class TOVImageLayer : public TOVLayer {
public:
    // With aJustAssign, adopts aTemplateBitmap itself (no copy); otherwise creates a new bitmap shaped
    // like the template when there is one (storage place, format and size; allocated, not copied).
    TOVImageLayer(TOVLayerHost* aOwner, std::unique_ptr<TOVBitmap> aTemplateBitmap, bool aJustAssign);
    // A new bitmap shaped like aTemplateBitmap (or empty without one).
    TOVImageLayer(TOVLayerHost* aOwner, const TOVBitmap* aTemplateBitmap);
    // A new 24-bit bitmap of aWidth x aHeight.
    TOVImageLayer(TOVLayerHost* aOwner, int32_t aWidth, int32_t aHeight);
    // Flattens aTemplateLayer: its content drawn at its size times aQualityFactor (1 for layers under a
    // million pixels), with every property copied, unrotated, without border; aCropAlpha crops away
    // fully transparent borders.
    TOVImageLayer(TOVLayerHost* aOwner, TOVLayer& aTemplateLayer, double aQualityFactor, bool aCropAlpha);
    ~TOVImageLayer() override;

    TOVBitmap* GetBitmap() override { return fBitmap.get(); }
    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    void PaintTo(const TOVLayerPaintParams& aParams) override;
    using TOVLayer::PaintTo;
    // A magnifier shows what was painted under it.
    bool SamplesBackdrop() const override { return Magnify.Enabled && Magnify.Rate >= 1; }
    // Tells the view when the bitmap's pixels changed while the layers are in editing use.
    void Update() override;
    // The bitmap changed since the layer last noted it.
    bool UpdatePending() const override;

    double GetWidthD() const override;
    double GetHeightD() const override;
    int32_t GetOriginalWidth() const override;
    int32_t GetOriginalHeight() const override;
    bool IsOriginalSize() const override { return fResizedWidth == 0 && fResizedHeight == 0; }
    double PreferredAspectRatio() const override;
    void RestoreAspectRatio(bool aPreferredOnly = true) override;
    bool GetModified() const override;
    void SetModified(bool aValue) override;
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    // "%d x %d pixels" with the bitmap's size; "Blank" below 2 x 2.
    std::string GetDescription() const override;

    TResampleFilter GetResampleFilter() const { return fResampleFilter; }
    void SetResampleFilter(TResampleFilter aValue);
    bool GetUseResampleFilter() const { return fUseResampleFilter; }
    void SetUseResampleFilter(bool aValue);
    TColor GetApplySmoothing() const { return fApplySmoothing; }
    void SetApplySmoothing(TColor aValue) { fApplySmoothing = aValue; }
    bool GetFreeBitmapOnDestroy() const { return fFreeBitmapOnDestroy; }
    void SetFreeBitmapOnDestroy(bool aValue) { fFreeBitmapOnDestroy = aValue; }

    // Copies aBitmap into the layer's bitmap.
    void SetBitmapEx(TOVBitmap& aBitmap);
    // Adopts aBitmap as the layer's bitmap and hands back the previous one, unnotified.
    std::unique_ptr<TOVBitmap> SetBitmapEx(std::unique_ptr<TOVBitmap> aBitmap);
    // A max(aWidth, 1) x max(aHeight, 1) 24-bit bitmap of aFillColor at its own size; a side of 1 or
    // less also moves the layer to 1.0 on that axis.
    void Clear(TColor aFillColor, int32_t aWidth, int32_t aHeight);
    // Crops the bitmap to its non-transparent pixels, keeping the displayed scale. False, with nothing
    // changed, for a fully transparent bitmap.
    bool CropAlpha();
    // Back to the bitmap's own size, without notification.
    void RestoreSize();
    // Needs image input and output, which this build does not have: false.
    bool ExecuteOpenDialog() { return false; }

    // Screen corners of the rotated layer after the last paint; first X = -1: not computed.
    std::array<TPoint, 4> RotatedClientAreaPts{{{-1, 0}, {0, 0}, {0, 0}, {0, 0}}};
    const std::array<TPoint, 4>* TurnedCorners() const override;
    TOVLayerMagnification Magnify;

    std::span<const TOVFieldInfo> KindFieldTable() const override;

protected:
    void SetKindDefaults() override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void RecordLoaded() override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVImageLayer)
    OV_IMAGE_LAYER_FIELDS(OV_FIELDS_EFFECT)
    bool ApplyActionProperty(const std::string& aKey, const std::string& aValue) override;

private:
    void ForgetAllocationChange();
    // The plain path: the bitmap straight through the view's own rectangles and tables.
    bool PaintPlain(const TOVLayerPaintParams& aParams);
    // aQuality: the content is of full quality (it may be kept); aFastMode: filters were dropped.
    void PaintLayered(const TOVLayerPaintParams& aParams, bool aQuality, bool aFastMode);
    // Fills aB from the magnifier's source around the layer.
    void DrawMagnifier(TOVBitmap& aB, const TOVLayerPaintParams& aParams);

    TResampleFilter fResampleFilter = TResampleFilter::rfFastLinear;
    bool fUseResampleFilter = false;
    std::unique_ptr<TOVBitmap> fBitmap;
    // Has the bitmap tell the host of its changes.
    void WatchBitmap();
    TColor fApplySmoothing = clNone;
    bool fFreeBitmapOnDestroy = true;
};

// An unfilled rectangle of pen width aPenWidth in aColor that lies wholly inside the aWidth x aHeight
// box at (x, y); nothing when the pen or the box is empty.
void DrawBorderRect(TOVBitmap& aBitmap, int32_t x, int32_t y, TColor aColor, int32_t aPenWidth,
                    int32_t aWidth, int32_t aHeight, const TRect* aClip = nullptr);

} // namespace ov
