// The adding forms of the vector kinds: shapes, lines, polylines and masks. Their own properties go to
// the new layer as property strings, which each kind reads in SetProperties.

#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace ov {

using enum TOVLayerKind;

namespace {

// Applies the shape only when the new layer is a TOVShapeLayer; any other kind of layer is left as
// it is, with no error.
void SetShape(TOVLayer& aLayer, TOVShape aShape) {
    if (auto* shape = dynamic_cast<TOVShapeLayer*>(&aLayer))
        shape->SetShape(aShape);
}

// A grey level from an opacity of 0 … 1.
TColor Grey(double aOpacity) {
    // The clamp runs on the 64-bit rounded value before the narrowing cast, so out-of-range
    // opacities saturate instead of wrapping. For example, 0.2 gives 51, 1.5 gives 382 which
    // clamps to 255, and a negative opacity gives 0.
    const auto level = static_cast<uint8_t>(std::clamp<int64_t>(Round(aOpacity * 255), 0, 255));
    return RGB(level, level, level);
}

} // namespace

int TOvraluxView::LayersInsert(int aPosition, TPoint aStartPoint, TPoint aEndPoint, TColor aLineColor,
                               int32_t aLineWidth) {
    // The lambda configures the freshly created layer. If that layer is not a TOVLineLayer, it
    // keeps its defaults and the index is still returned.
    return InsertAndComplete(aPosition, ovlkLine, -1, -1, -1, -1, nullptr, [&](TOVLayer& aLayer) {
        auto* line = dynamic_cast<TOVLineLayer*>(&aLayer);
        if (!line)
            return;
        // Both end points are given in bitmap pixels.
        line->SetPoints(aStartPoint.X, aStartPoint.Y, aEndPoint.X, aEndPoint.Y, TOVPointBase::ovpbBitmap);
        // clNone keeps the layer's default line colour, and a width of 0 or less keeps its default
        // width.
        if (aLineColor != clNone)
            line->SetLineColor(aLineColor);
        if (aLineWidth > 0)
            line->SetLineWidth(aLineWidth);
    });
}

int TOvraluxView::LayersInsert(int aPosition, const std::vector<TPoint>& aPoints, bool aClosePolygon,
                               TColor aLineColor, int32_t aLineWidth, TColor aFillColor) {
    // Integer points are widened to doubles and forwarded, so both polyline forms go through the
    // TDPoint overload.
    std::vector<TDPoint> points;
    points.reserve(aPoints.size());
    for (const TPoint& point : aPoints)
        points.push_back({double(point.X), double(point.Y)});
    return LayersInsert(aPosition, points, aClosePolygon, aLineColor, aLineWidth, aFillColor);
}

// The points in bitmap pixels as they are; the layer's box follows them.
int TOvraluxView::LayersInsert(int aPosition, const std::vector<TDPoint>& aPoints, bool aClosePolygon,
                               TColor aLineColor, int32_t aLineWidth, TColor aFillColor) {
    return InsertAndComplete(aPosition, ovlkPolyline, 0, 0, -1, -1, nullptr, [&](TOVLayer& aLayer) {
        auto* polyline = dynamic_cast<TOVPolylineLayer*>(&aLayer);
        if (!polyline)
            return;
        // As with lines, clNone and non-positive widths leave the defaults alone. The fill colour
        // and the closed flag, though, are always applied as given.
        if (aLineColor != clNone)
            polyline->SetLineColor(aLineColor);
        if (aLineWidth > 0)
            polyline->SetLineWidth(aLineWidth);
        polyline->SetFillColor(aFillColor);
        polyline->SetPolylineClosed(aClosePolygon);
        // The points go in after the style and closed flag, and Update then runs on the finished
        // polyline.
        polyline->SetPointsD(aPoints, TOVPointBase::ovpbBitmap);
        polyline->Update();
    });
}

int TOvraluxView::LayersInsert(int aPosition, TOVShape aShape, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                               int32_t aHeight) {
    // Only position, size and shape are set; border and fill stay at the layer's defaults.
    return InsertAndComplete(aPosition, ovlkShape, aPosX, aPosY, aWidth, aHeight, nullptr,
                             [&](TOVLayer& aLayer) { SetShape(aLayer, aShape); });
}

int TOvraluxView::LayersInsert(int aPosition, TOVShape aShape, const TRect& aRect, TColor aBorderColor,
                               int32_t aBorderWidth, TColor aFillColor) {
    // The rectangle's Left and Top become the position and its Width and Height the size. Border
    // colour, border width and fill are applied unconditionally, so clNone or 0 are passed through
    // as given.
    return InsertAndComplete(aPosition, ovlkShape, aRect.Left, aRect.Top, aRect.Width(), aRect.Height(),
                             nullptr, [&](TOVLayer& aLayer) {
                                 SetShape(aLayer, aShape);
                                 aLayer.SetBorderColor(aBorderColor);
                                 aLayer.SetBorderWidth(aBorderWidth);
                                 aLayer.SetFillColor(aFillColor);
                             });
}

int TOvraluxView::LayersInsert(int aPosition, double aStartOpacity, double aEndOpacity,
                               TOVGDIPlusGradient aMaskGradient, TOVShape aMaskShape, int32_t aPosX,
                               int32_t aPosY, int32_t aWidth, int32_t aHeight, bool aMaskInverted) {
    // The masked layer is the one the mask goes above.
    const TOVLayer* below = GetLayer(std::clamp(aPosition, 1, GetLayersCount()) - 1);
    // A width or height below 1 takes both dimensions from the layer below. That layer is found by
    // clamping the position to 1 … count; for example, position 5 with 3 layers clamps to 3 and
    // uses layer 2, and position 0 uses layer 0.
    if (aWidth < 1 || aHeight < 1) {
        aWidth = below->GetWidth();
        aHeight = below->GetHeight();
    }
    // Either coordinate being -1 resets both coordinates to the position of the layer below.
    if (aPosX == -1 || aPosY == -1) {
        aPosX = below->GetPosX();
        aPosY = below->GetPosY();
    }
    // With inversion, the two opacities swap here, and the layer is also flagged as inverted
    // below.
    if (aMaskInverted)
        std::swap(aStartOpacity, aEndOpacity);
    return InsertAndComplete(aPosition, ovlkShape, aPosX, aPosY, aWidth, aHeight, nullptr,
                             [&](TOVLayer& aLayer) {
                                 // The mask is a borderless shape whose fill runs as a gradient
                                 // between the two grey levels. It is flagged as a mask and set
                                 // invisible.
                                 SetShape(aLayer, aMaskShape);
                                 aLayer.SetFillColor(Grey(aStartOpacity));
                                 aLayer.SetFillColor2(Grey(aEndOpacity));
                                 aLayer.SetFillGradient(aMaskGradient);
                                 aLayer.SetBorderWidth(0);
                                 aLayer.SetMaskInverted(aMaskInverted);
                                 aLayer.SetIsMask(true);
                                 aLayer.SetVisible(false);
                             });
}

// Each LayersAdd form inserts at position GetLayersCount(), that is, above the current top layer,
// with the same arguments as the matching LayersInsert.
int TOvraluxView::LayersAdd(TPoint aStartPoint, TPoint aEndPoint, TColor aLineColor, int32_t aLineWidth) {
    return LayersInsert(GetLayersCount(), aStartPoint, aEndPoint, aLineColor, aLineWidth);
}

int TOvraluxView::LayersAdd(const std::vector<TPoint>& aPoints, bool aClosePolygon, TColor aLineColor,
                            int32_t aLineWidth, TColor aFillColor) {
    return LayersInsert(GetLayersCount(), aPoints, aClosePolygon, aLineColor, aLineWidth, aFillColor);
}

int TOvraluxView::LayersAdd(const std::vector<TDPoint>& aPoints, bool aClosePolygon, TColor aLineColor,
                            int32_t aLineWidth, TColor aFillColor) {
    return LayersInsert(GetLayersCount(), aPoints, aClosePolygon, aLineColor, aLineWidth, aFillColor);
}

int TOvraluxView::LayersAdd(TOVShape aShape, int32_t aPosX, int32_t aPosY, int32_t aWidth, int32_t aHeight) {
    return LayersInsert(GetLayersCount(), aShape, aPosX, aPosY, aWidth, aHeight);
}

int TOvraluxView::LayersAdd(TOVShape aShape, const TRect& aRect, TColor aBorderColor, int32_t aBorderWidth,
                            TColor aFillColor) {
    return LayersInsert(GetLayersCount(), aShape, aRect, aBorderColor, aBorderWidth, aFillColor);
}

// Since the position is the layer count, the masked layer is the current top one, and its box is
// the one used for any defaulted size or position.
int TOvraluxView::LayersAdd(double aStartOpacity, double aEndOpacity, TOVGDIPlusGradient aMaskGradient,
                            TOVShape aMaskShape, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                            int32_t aHeight, bool aMaskInverted) {
    return LayersInsert(GetLayersCount(), aStartOpacity, aEndOpacity, aMaskGradient, aMaskShape, aPosX, aPosY,
                        aWidth, aHeight, aMaskInverted);
}

} // namespace ov
