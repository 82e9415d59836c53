/*
 * Implements the layer that draws one catalogue shape in its box. The per-kind fields are reset,
 * copied, swapped and described through the OV_SHAPE_LAYER_FIELDS macros, and each setter stores
 * its field, then reports it with FieldChanged and that field's effect. Rendering sizes the
 * target, optionally fits the drawing rectangle to the box's aspect ratio, and passes the shape,
 * modifier, locked ratio and curving to DrawShapeFrame together with the cached outline points.
 * The outline colour used elsewhere is chosen from the border, or else from a single-colour fill.
 */
#include "layers/TOVShapeLayer.h"

#include "graphics/shapes/OVShapes.h"
#include "layers/OVVectorDest.h"
#include "platform/rtl/Math.h"

namespace ov {

TOVShapeLayer::TOVShapeLayer(TOVLayerHost* aOwner) : TOVLayer(aOwner, TOVLayerKind::ovlkShape) {
    // The flag is held around SetDefaults so that the defaults raise no notification during
    // construction.
    fUpdating = true;
    SetDefaults();
    fResizedWidth = fResizedHeight = 100.0;
    fUpdating = false;
}

void TOVShapeLayer::SetKindDefaults() {
    // The macro resets the three kind fields to their declared defaults, with fShape taken from
    // the global default shape. The base border and fill are then given the shape kind's values: a
    // black 1-pixel border and a red fill.
    OV_SHAPE_LAYER_FIELDS(OV_FIELDS_RESET)
    fBorderColor = clBlack;
    fBorderWidth = 1;
    fFillColor = clRed;
    fFillColor2 = clNone;
    fFillGradient = TOVGDIPlusGradient::gpgVertical;
}

OV_KIND_FIELD_DEFINITIONS(TOVShapeLayer, OV_SHAPE_LAYER_FIELDS)

void TOVShapeLayer::AssignKindState(const TOVLayer& aLayer) {
    // A source of another kind fails the cast, and the shape fields stay as they are.
    if (const auto* source = dynamic_cast<const TOVShapeLayer*>(&aLayer))
        CopyKindFields(*source);
}

void TOVShapeLayer::SwapKindState(TOVLayer& aLayer) {
    if (auto* other = dynamic_cast<TOVShapeLayer*>(&aLayer))
        ExchangeKindFields(*other);
}

void TOVShapeLayer::SetShape(TOVShape aValue) {
    fShape = aValue;
    FieldChanged(kEffect_fShape);
}

void TOVShapeLayer::SetShapeModifier(int32_t aValue) {
    fShapeModifier = aValue;
    FieldChanged(kEffect_fShapeModifier);
}

void TOVShapeLayer::SetAutoCurving(int32_t aValue) {
    fAutoCurving = aValue;
    FieldChanged(kEffect_fAutoCurving);
}

void TOVShapeLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                  bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR,
                                  uint8_t aPurpose) {
    // A shape derives no geometry: nothing to measure.
    if (aPurpose == 2 || aPurpose == 3)
        return;
    DefaultRenderSize(aWidth, aHeight);
    int32_t x = 0, y = 0, w = aWidth, h = aHeight;
    if (aUseDisplayAR)
        OVFitToAspectRatio(double(GetWidth()) / GetHeight(), x, y, w, h);
    TOVCanvas& canvas = OVPrepareVectorDest(aDest, aWidth, aHeight, aEnableAlpha);
    double ratio = 0;
    // A ratio of 0 means the aspect ratio is unlocked. When it is locked and the original ratio is
    // not positive (NaN included, through the negated test), the shape's preferred ratio is used.
    if (fAspectRatioLocked) {
        ratio = GetOriginalAspectRatio();
        if (!(ratio > 0))
            ratio = ShapePreferredAspectRatio(fShape);
    }
    TOVShapeDrawParams params = OutlineDrawParams(x, y, w, h, aFastDrawing, aPurpose);
    params.Shape = fShape;
    params.ShapeModifier = fShapeModifier;
    params.AspectRatio = ratio;
    params.AutoCurving = fAutoCurving;
    canvas.DrawShapeFrame(params, fCachedShapePoints, fDrawnPoints);
    OVFinishVectorDest(*aDest, aEnableAlpha);
    ContentRendered(aDest.get());
}

void TOVShapeLayer::CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth,
                                 int32_t aCreateHeight, bool aEnableAlpha, bool aUseDisplayAR) {
    // A size below 1 falls back to the original width or height.
    TOVLayer::CopyToBitmap(aDest, aCreateWidth < 1 ? GetOriginalWidth() : aCreateWidth,
                           aCreateHeight < 1 ? GetOriginalHeight() : aCreateHeight, aEnableAlpha,
                           aUseDisplayAR);
}

bool TOVShapeLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    using enum TOVLayerFeature;
    switch (aFeature) {
    case ovlfFill:
    case ovlfGradient:
    case ovlfShape:
        return true;
    case ovlfAspectRatio: {
        // Offered only when the kept ratio is positive and the current one differs at 1/50
        // precision. With kept 1.0, a current 1.1 gives 55 against 50, so it is offered, while
        // 1.005 rounds to 50, so it is not.
        const double kept = fOriginalAspectRatio != 0 ? fOriginalAspectRatio : PreferredAspectRatio();
        return kept > 0 && Round(CurrentAspectRatio() * 50) != Round(kept * 50);
    }
    default:
        return TOVLayer::SupportsFeature(aFeature);
    }
}

double TOVShapeLayer::PreferredAspectRatio() const {
    return ShapePreferredAspectRatio(fShape);
}

std::string TOVShapeLayer::GetDescription() const {
    return OVShapeName(fShape);
}

std::string TOVShapeLayer::NameDescription() const {
    return OVShapeName(fShape);
}

TColor TOVShapeLayer::OutlineColor() const {
    if (fShape == TOVShape::ovsRectangle)
        return clNone;
    // A border counts only with a colour and a width that rounds to at least 1.
    if (fBorderColor != clNone && Round(fBorderWidth * 1.0) > 0)
        return fBorderColor;
    // Otherwise the fill stands in for the outline only when it is one colour. Red with a clNone
    // second colour gives red, and a two-colour gradient gives clNone.
    const bool plainFill =
        fFillGradient == TOVGDIPlusGradient::gpgNone || fFillColor2 == clNone || fFillColor2 == fFillColor;
    return plainFill ? fFillColor : clNone;
}

} // namespace ov
