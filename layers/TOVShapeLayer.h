#pragma once

#include "graphics/shapes/OVShapeTypes.h"
#include "layers/TOVLayer.h"

namespace ov {

// The shape layer's own properties (see OV_LAYER_FIELDS).
#define OV_SHAPE_LAYER_FIELDS(X)                                                                             \
    X(fShape, TOVShape, OVGlobalSettings().GetDefaultLayerShape(), ovfeRedraw, "OVLP_Shape")                 \
    X(fShapeModifier, int32_t, 0, ovfeRedraw, "OVLP_ShapeModifier")                                          \
    X(fAutoCurving, int32_t, 0, ovfeRedraw, "OVLP_AutoCurving")

// A layer that draws one outline of the shape catalogue, filled and bordered, in its box. Its outline is
// made once per cache invalidation, normalised, and reused at every zoom. User-interface thread only.
class TOVShapeLayer : public TOVLayer {
public:
    // 100 x 100, with the shape kind's defaults; construction raises no notification.
    explicit TOVShapeLayer(TOVLayerHost* aOwner);

    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    void CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth, int32_t aCreateHeight,
                      bool aEnableAlpha, bool aUseDisplayAR) override;
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    double PreferredAspectRatio() const override;
    // The outline is turned inside the box by the layer's rotation.
    double AspectTurn() const override { return GetRotate(); }
    // The shape's name.
    std::string GetDescription() const override;
    std::span<const TOVFieldInfo> KindFieldTable() const override;

    TOVShape GetShape() const { return fShape; }
    void SetShape(TOVShape aValue);
    int32_t GetShapeModifier() const { return fShapeModifier; }
    void SetShapeModifier(int32_t aValue);
    int32_t GetAutoCurving() const { return fAutoCurving; }
    void SetAutoCurving(int32_t aValue);

protected:
    void SetKindDefaults() override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVShapeLayer)
    OV_SHAPE_LAYER_FIELDS(OV_FIELDS_EFFECT)
    TColor OutlineColor() const override;
    bool MeasuresAsEllipse() const override { return fShape == TOVShape::ovsEllipse; }
    std::string NameDescription() const override;

private:
    TOVShape fShape = TOVShape::ovsEllipse;
    int32_t fShapeModifier = 0;
    int32_t fAutoCurving = 0;
};

} // namespace ov
