/*
 * Works out and draws the decorations of the view's layers over the composite. ShowsOf decides,
 * for each layer, which of the box, resize grips, rotation grip and rotation centre appear, using
 * the view's mouse modes and the layer's selection and lock state. GetBounds joins LayerBounds
 * over all layers to give the area the decorations cover, and Refresh joins that area with the one
 * remembered last time. Draw hands a canvas to DrawAll, which gets each layer's grip rectangles
 * again and draws box, rotation grip, grips and centre in that order. Handlers can take over the
 * drawing of boxes and grips.
 */
#include "view/TOVLayerBoxes.h"

#include "graphics/OVGeometry.h"
#include "graphics/TOVCanvas.h"
#include "graphics/TOVPixmap.h"
#include "layers/TOVLayer.h"
#include "platform/graphics/TBitmap.h"
#include "view/OVDecorationCanvas.h"
#include "view/TOvraluxView.h"

#include <cstring>
#include <optional>

namespace ov {

namespace {

// A grip rectangle includes its right and bottom edges; canvas shapes exclude them.
TRect Drawn(const TRect& aGrip) {
    // Widening through int64 and clamping keeps a grip at the int32 limit from overflowing. For
    // example, grip (10,10,14,14) becomes (10,10,15,15).
    return Rect(aGrip.Left, aGrip.Top, ClampToInt32(int64_t{aGrip.Right} + 1),
                ClampToInt32(int64_t{aGrip.Bottom} + 1));
}

TRect Join(const TRect& a, const TRect& b) {
    // An empty side is skipped, so the empty starting rectangle of an accumulation never widens
    // the union.
    return a.IsEmpty() ? b : b.IsEmpty() ? a : UnionRect(a, b);
}

} // namespace

TOVLayerBoxes::TShows TOVLayerBoxes::ShowsOf(int aIndex) const {
    using enum TOVMouseInteractLayer;
    TShows shows;
    TOVLayer* layer = fView.GetLayer(aIndex);
    // A missing layer, or one whose box is hidden, shows nothing at all.
    if (!layer || !layer->GetVisibleBox())
        return shows;
    const TOVMouseInteractLayers modes = fView.GetMouseInteractLayers();
    // An unselected layer can only show its plain box, and only when the view draws boxes for all
    // layers.
    if (!layer->GetSelected()) {
        shows.Box = fView.GetLayersDrawBox();
        return shows;
    }
    shows.Box = AnyShows();
    const TOVLayer* current = fView.GetCurrentLayer();
    // Grips and the rotation grip give way to point editing only when that mode is on and the
    // current layer supports editing its points.
    const bool pointsApart = !modes.Contains(mlEditLayerPoints) ||
                             !(current && current->SupportsFeature(TOVLayerFeature::ovlfPointEditing));
    if (!layer->GetLocked() && pointsApart) {
        shows.RotateGrip = modes.Contains(mlRotateLayers);
        shows.Grips = modes.Contains(mlResizeLayers);
    }
    // The centre depends on the current layer's features, not on layer aIndex. It shows only while
    // rotating without moving.
    shows.Centre = modes.Contains(mlRotateLayers) && !modes.Contains(mlMoveLayers) && current &&
                   current->SupportsFeature(TOVLayerFeature::ovlfMoveRotationCenter);
    return shows;
}

TRect TOVLayerBoxes::LayerBounds(int aIndex, const TShows& aShows) const {
    TOVLayer& layer = *fView.GetLayer(aIndex);
    TRect bounds;
    // The pen is centred on the outline and may be wider than one pixel.
    const int32_t pen = BoxPen.Width / 2 + 1;
    if (aShows.Box) {
        const std::optional<TRect> editor = fView.GripContext(aIndex).EditorBounds;
        bounds = OVGrownRect(editor ? *editor : OVLayerScreenBounds(layer), pen);
    }
    if (aShows.Grips || aShows.RotateGrip || aShows.Centre) {
        const TOVGripRects rects = OVLayerGripRects(layer, fView.GripContext(aIndex));
        // The last grip rectangle counts only while the rotation grip shows. The others count
        // whenever any grip kind shows, and absent grips are skipped.
        const size_t last = aShows.RotateGrip ? rects.size() : rects.size() - 1;
        for (size_t i = 0; i < last; ++i)
            if (OVGripPresent(rects[i]))
                bounds = Join(bounds, OVGrownRect(Drawn(rects[i]), pen));
    }
    return bounds;
}

bool TOVLayerBoxes::AnyShows() const {
    using enum TOVMouseInteractLayer;
    const TOVMouseInteractLayers modes = fView.GetMouseInteractLayers();
    return modes.Contains(mlMoveLayers) || modes.Contains(mlResizeLayers) || modes.Contains(mlRotateLayers) ||
           fView.GetLayersDrawBox() || fView.GetLayerEditingMode();
}

TRect TOVLayerBoxes::GetBounds() const {
    TRect bounds;
    if (!AnyShows())
        return bounds;
    // A layer that shows nothing adds nothing to the bounds.
    for (int i = 0; i < fView.GetLayersCount(); ++i)
        if (const TShows shows = ShowsOf(i); shows.Any())
            bounds = Join(bounds, LayerBounds(i, shows));
    return bounds;
}

TRect TOVLayerBoxes::Refresh() {
    const TRect now = GetBounds();
    // The union covers both where the decorations were and where they are now, so a box moved from
    // one place to another gets both areas repainted.
    const TRect changed = Join(fShown, now);
    fShown = now;
    return changed;
}

void TOVLayerBoxes::Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const {
    OVDrawOnCanvas(aDest, aOrigin, aClip,
                   [&](TCanvas& aCanvas, TBitmap* aBitmap) { DrawAll(aCanvas, aBitmap); });
}

void TOVLayerBoxes::DrawAll(TCanvas& aCanvas, TBitmap* aBitmap) const {
    if (!AnyShows())
        return;
    for (int i = 0; i < fView.GetLayersCount(); ++i) {
        const TShows shows = ShowsOf(i);
        if (shows.Box)
            DrawLayerBox(aCanvas, i);
        // Grip rectangles are only worked out for layers that show a grip or a centre.
        if (!shows.RotateGrip && !shows.Grips && !shows.Centre)
            continue;
        const TOVGripRects rects = OVLayerGripRects(*fView.GetLayer(i), fView.GripContext(i));
        if (shows.RotateGrip)
            DrawRotateGrip(aCanvas, aBitmap, i, rects);
        if (shows.Grips)
            DrawLayerGrips(aCanvas, aBitmap, i, rects);
        if (shows.Centre)
            DrawGrip(aCanvas, GripRect(rects, TOVGrip::ovRotationCenter), GripStyle, true);
    }
}

void TOVLayerBoxes::UseBoxPen(TCanvas& aCanvas) const {
    TPen& pen = aCanvas.GetPen();
    pen.SetStyle(BoxPen.Style);
    pen.SetMode(BoxPen.Mode);
    pen.SetWidth(BoxPen.Width);
    pen.SetColor(BoxPen.Color);
    aCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
}

void TOVLayerBoxes::DrawLayerBox(TCanvas& aCanvas, int aIndex) const {
    // A handler replaces the box drawing entirely, including the turned-corner and mask rules
    // below.
    if (OnDrawLayerBox) {
        OnDrawLayerBox(&fView, &aCanvas, aIndex);
        return;
    }
    TOVLayer& layer = *fView.GetLayer(aIndex);
    UseBoxPen(aCanvas);
    // A turned layer gets its four corners as a polygon instead of an upright rectangle.
    if (const std::array<TPoint, 4>* corners = layer.TurnedCorners()) {
        aCanvas.Polygon(corners->data(), 4);
        return;
    }
    // The box of a layer edited in place is the editor's.
    const std::optional<TRect> editor = fView.GripContext(aIndex).EditorBounds;
    const TRect box = editor ? *editor : layer.GetClientAreaBox();
    // A mask exactly over its selected base shares the base's box.
    if (aIndex > 0 && layer.GetIsMask()) {
        TOVLayer& below = *fView.GetLayer(aIndex - 1);
        // The mask's box is then skipped because its base already drew the same rectangle.
        if (below.GetSelected() && below.GetClientAreaBox() == box)
            return;
    }
    aCanvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

void TOVLayerBoxes::DrawLayerGrips(TCanvas& aCanvas, TBitmap* aBitmap, int aIndex,
                                   const TOVGripRects& aRects) const {
    if (OnDrawLayerGrip) {
        // The handler is offered all nine grip rectangles, while the default drawing only draws
        // the first eight.
        for (int grip = 0; grip < 9; ++grip)
            OnDrawLayerGrip(&fView, aBitmap, aIndex, grip, aRects[static_cast<size_t>(grip)]);
        return;
    }
    for (size_t grip = 0; grip < 8; ++grip)
        DrawGrip(aCanvas, aRects[grip], GripStyle, false);
}

void TOVLayerBoxes::DrawRotateGrip(TCanvas& aCanvas, TBitmap* aBitmap, int aIndex,
                                   const TOVGripRects& aRects) const {
    const TRect& grip = GripRect(aRects, TOVGrip::ovRotate);
    if (!OVGripPresent(grip))
        return;
    if (OnDrawLayerGrip) {
        OnDrawLayerGrip(&fView, aBitmap, aIndex, 9, grip);
        return;
    }
    // The stem runs from the grip's centre back toward the box.
    const int32_t s = GripStyle.Size;
    // The stem starts 2 * Size in from the grip's top-left corner. Its length is 6 * Size, so a
    // size of 3 gives an 18-pixel stem.
    const TPoint centre =
        Point(ClampToInt32(int64_t{grip.Left} + 2 * s), ClampToInt32(int64_t{grip.Top} + 2 * s));
    const TPoint end = OVMoveAlong(centre, fView.GripAngle(aIndex) - 90 - 180, 6.0 * s);
    UseBoxPen(aCanvas);
    aCanvas.MoveTo(centre.X, centre.Y);
    aCanvas.LineTo(end.X, end.Y);
    // The grip is drawn after the stem so it covers the stem's start.
    DrawGrip(aCanvas, grip, GripStyle, true);
}

void TOVLayerBoxes::DrawGrip(TCanvas& aCanvas, const TRect& aRect, const TOVGripStyle& aStyle,
                             bool aAlternate) {
    TPen& pen = aCanvas.GetPen();
    // The pen is reset to a solid, copying, 1-pixel pen so the box pen's dotted or inverting style
    // does not carry into the grip outline.
    pen.SetStyle(TPenStyle::psSolid);
    pen.SetMode(TPenMode::pmCopy);
    pen.SetWidth(1);
    pen.SetColor(aStyle.Color);
    aCanvas.GetBrush().SetStyle(aStyle.BrushStyle);
    aCanvas.GetBrush().SetColor(aStyle.FillColor);
    const TOVShape shape = aAlternate ? aStyle.AltGripShape : aStyle.Shape;
    // Canvas shapes leave out their right and bottom edges, so the grip is widened by one pixel to
    // keep both edges.
    const TRect drawn = Drawn(aRect);
    switch (shape) {
    case TOVShape::ovsEllipse:
        aCanvas.Ellipse(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
        break;
    case TOVShape::ovsRectangle:
        aCanvas.Rectangle(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
        break;
    default: {
        // Other shapes through the shape drawing, on the canvas's own device.
        TOVCanvas shapes(&aCanvas);
        shapes.DrawShape(drawn, shape);
        break;
    }
    }
}

} // namespace ov
