// The steps that move, size and turn the selected layers, shared by the drags and the keys, and the
// snapping grid.

#include "graphics/OVGeometry.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLayer.h"
#include "layers/TOVLineLayer.h"
#include "platform/rtl/SysUtils.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOvraluxView.h"

#include <cmath>
#include <cstdio>

namespace ov {

using enum TOVLayerOption;
using enum TOVLayerKind;
using enum TOVGrip;
using enum TOVLayerEvent;

namespace {

// A background of 1 by 1 pixel or smaller counts as having no bounds, so loPreventOutOfBounds has
// no effect on it.
bool BiggerThanOnePixel(const TOVLayer& aBackground) {
    return aBackground.GetWidth() > 1 || aBackground.GetHeight() > 1;
}

// The minimum size a resize leaves the layer.
double MinimumSize(TOVLayer& aLayer) {
    // The minimum is the stroke plus 2: a line of width 3 gives 5, and an angle or polyline uses
    // its border width instead. Every other kind gets 2.
    switch (aLayer.GetKind()) {
    case ovlkLine:
        return static_cast<TOVLineLayer&>(aLayer).GetLineWidth() + 2;
    case ovlkAngle:
        return aLayer.GetBorderWidth() + 2;
    case ovlkPolyline:
        return aLayer.GetBorderWidth() + 2;
    default:
        return 2;
    }
}

// Returns old size divided by new size, which is the divisor ScaleRect applies, with the new size
// first raised to the minimum. A width of 100 dragged to 50 gives 2, so ScaleRect produces 50
// again. A zero or non-finite result gives 1, which means no change.
double Factor(double aOld, double aNew, double aMinimum) {
    const double size = std::max(aNew, aMinimum);
    return size != 0 && std::isfinite(aOld / size) ? aOld / size : 1;
}

} // namespace

// Saves only when an undo store exists and is enabled and loAutoUndoChangesByUser is set.
// LayersRotateAll checks loAutoUndoChangesByCode instead.
void TOVLayerInteraction::SaveUndo(const std::string& aCaption) const {
    TOVUndoStore* undo = fView.GetUndoStore();
    if (undo && undo->GetEnabled() && fView.GetLayerOptions().Contains(loAutoUndoChangesByUser))
        undo->SaveUndo(aCaption);
}

// Locked layers are always left out. aAlso brings in one extra layer, such as the current one,
// even when it is unselected. The background is included like any other unlocked layer.
std::vector<TOVLayer*> TOVLayerInteraction::AffectedLayers(bool aSelectedOnly, const TOVLayer* aAlso) const {
    std::vector<TOVLayer*> layers;
    for (int i = 0; i < fView.GetLayersCount(); ++i) {
        TOVLayer* layer = fView.GetLayer(i);
        if (layer->GetLocked())
            continue;
        if (!aSelectedOnly || layer->GetSelected() || layer == aAlso)
            layers.push_back(layer);
    }
    return layers;
}

// The handler may rewrite x, y, w and h in place. The list's structure value is read before and
// after the call, and false means the list changed meanwhile, so callers stop using the layer
// pointers they hold. With no handler the result is true and the values are untouched.
bool TOVLayerInteraction::AdjustMoveSize(TOVLayer& aLayer, TOVLayerEvent aEvent, double& x, double& y,
                                         double& w, double& h) {
    const TOVLayerMoveSizeEvent& handler = fView.GetOnLayerMoveSize();
    if (!handler)
        return true;
    const uint64_t structure = fView.GetLayerList().GetStructure();
    handler(&fView, fView.IndexOfLayer(&aLayer), aEvent, x, y, w, h);
    return fView.GetLayerList().GetStructure() == structure;
}

// Snapping needs a snap distance of at least 6, loSnapToPos and at least one layer. When the
// background has a border colour, the grid is offset by its border width.
int32_t TOVLayerInteraction::LayerSnapPos(double aPos) const {
    const int32_t pos = RoundToInt32(aPos);
    if (fView.GetLayersSnapDist() < 6 || !fView.GetLayerOptions().Contains(loSnapToPos) ||
        fView.GetLayersCount() == 0)
        return pos;
    const TOVLayer& background = *fView.GetLayer(0);
    const double offset = background.GetBorderColor() != clNone ? background.GetBorderWidth() : 0;
    return RoundToInt32(SnapValue(0, offset, fView.GetLayersSnapDist(), pos));
}

// ---- Moving ----------------------------------------------------------------------------------------------

void TOVLayerInteraction::MoveSelectedLayers(int32_t aDX, int32_t aDY) {
    // A zero step returns before any handler sees an ovlMoving event.
    if (aDX == 0 && aDY == 0)
        return;
    const TOVLayerOptions options = fView.GetLayerOptions();
    const TOVLayer& background = *fView.GetLayer(0);
    const bool bounded = options.Contains(loPreventOutOfBounds) && BiggerThanOnePixel(background);
    // The grid, read once for every layer.
    const bool snaps = fView.GetLayersSnapDist() >= 6 && options.Contains(loSnapToPos);
    const double step = fView.GetLayersSnapDist();
    const double offset = background.GetBorderColor() != clNone ? background.GetBorderWidth() : 0;
    const auto snap = [&](double aPos) {
        const int32_t pos = RoundToInt32(aPos);
        return snaps ? RoundToInt32(SnapValue(0, offset, step, pos)) : pos;
    };
    const bool adjusts = static_cast<bool>(fView.GetOnLayerMoveSize());
    const auto& layers = fView.GetLayerList().Items();
    // The loop starts at 1, so the background is never moved here even when selected.
    for (size_t i = 1; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        if (layer.GetLocked() || !layer.GetSelected())
            continue;
        // The snap is applied to the new position and not to the delta, so a layer lying off the
        // grid jumps onto it on the first step.
        double x = snap(layer.GetPosXD() + aDX), y = snap(layer.GetPosYD() + aDY);
        double w = layer.GetWidthD(), h = layer.GetHeightD();
        if (bounded) {
            const double left = background.GetPosXD(), top = background.GetPosYD();
            const double right = left + background.GetWidthD(), bottom = top + background.GetHeightD();
            // Only the side being moved toward is clamped. With a background spanning 0 to 500, a
            // layer 100 wide at 380 moved by +50 reaches 430, overruns 500 and is set to 400. A
            // layer wider than the background is held at the left edge by the max.
            if (aDX < 0 && x < left)
                x = left;
            if (aDX > 0 && x + w > right)
                x = std::max(left, right - w);
            if (aDY < 0 && y < top)
                y = top;
            if (aDY > 0 && y + h > bottom)
                y = std::max(top, bottom - h);
        }
        // A handler that changed the list ends the step: the layers walked may be gone.
        if (adjusts && !AdjustMoveSize(layer, ovlMoving, x, y, w, h))
            return;
        // Only the position is applied here; MoveTo takes no size.
        layer.MoveTo(x, y);
    }
}

void TOVLayerInteraction::LayersRepositionAll(int32_t aMoveX, int32_t aMoveY, bool aSelectedOnly,
                                              bool aSizing, bool aMaintainRelativePos) {
    // In sizing mode any value above 2147483635 becomes 0, so the alignment markers act only on
    // moves.
    if (aSizing) {
        if (aMoveX > 2147483635)
            aMoveX = 0;
        if (aMoveY > 2147483635)
            aMoveY = 0;
    }
    if (aMoveX == 0 && aMoveY == 0)
        return;
    std::vector<TOVLayer*> layers = AffectedLayers(aSelectedOnly);
    const TOVLayer* background = fView.GetLayer(0);
    if (aMaintainRelativePos && !aSizing) {
        // The alignment markers become one displacement aligning the affected layers' rectangle with the
        // background.
        const TOVDRect all = fView.LayersRectD(aSelectedOnly, true);
        // A marker value becomes a displacement. Any other value is taken as a plain distance.
        // Example: the affected rectangle spans 50 to 150 and the background 0 to 400. Start gives
        // -50, end gives 250 and center gives 200 - 100 = 100.
        const auto place = [](int32_t aMarker, double aStart, double aEnd, double aBgStart, double aBgEnd) {
            switch (aMarker) {
            case LayerPosAlignStart:
                return aBgStart - aStart;
            case LayerPosAlignCenter:
                return (aBgStart + aBgEnd) / 2 - (aStart + aEnd) / 2;
            case LayerPosAlignEnd:
                return aBgEnd - aEnd;
            default:
                return double(aMarker);
            }
        };
        const double dx = place(aMoveX, all.Left, all.Right, background->GetPosXD(),
                                background->GetPosXD() + background->GetWidthD());
        const double dy = place(aMoveY, all.Top, all.Bottom, background->GetPosYD(),
                                background->GetPosYD() + background->GetHeightD());
        // Every affected layer is shifted by the same dx and dy, so their relative placement
        // holds. A handler returning false stops the loop, but the view is still updated.
        for (TOVLayer* layer : layers) {
            if (layer == background)
                continue;
            double x = layer->GetPosXD() + dx, y = layer->GetPosYD() + dy;
            double w = layer->GetWidthD(), h = layer->GetHeightD();
            if (!AdjustMoveSize(*layer, ovlMoving, x, y, w, h))
                break;
            layer->SetBounds(x, y, w, h);
        }
        fView.Update();
        return;
    }
    for (TOVLayer* layer : layers) {
        // The background is skipped only with aSelectedOnly; otherwise it is moved or sized along
        // with the rest.
        if (layer == background && aSelectedOnly)
            continue;
        double x = layer->GetPosXD(), y = layer->GetPosYD(), w = layer->GetWidthD(), h = layer->GetHeightD();
        if (aSizing) {
            // Sizing adds the delta to the size with a floor of 1: a width of 10 with aMoveX -20
            // becomes 1.
            w = std::max(1.0, w + aMoveX);
            h = std::max(1.0, h + aMoveY);
            if (!AdjustMoveSize(*layer, ovlResizing, x, y, w, h))
                break;
            layer->SetBounds(x, y, w, h);
        } else if (aMoveX > 2147483635 || aMoveY > 2147483635) {
            // A marker passes through to the position, which aligns the layer itself.
            if (aMoveX != 0)
                layer->SetPosX(aMoveX > 2147483635 ? aMoveX
                                                   : ClampToInt32(int64_t{layer->GetPosX()} + aMoveX));
            if (aMoveY != 0)
                layer->SetPosY(aMoveY > 2147483635 ? aMoveY
                                                   : ClampToInt32(int64_t{layer->GetPosY()} + aMoveY));
        } else {
            x += aMoveX;
            y += aMoveY;
            if (!AdjustMoveSize(*layer, ovlMoving, x, y, w, h))
                break;
            layer->SetBounds(x, y, w, h);
        }
    }
    fView.Update();
}

// ---- Resizing --------------------------------------------------------------------------------------------

bool TOVLayerInteraction::KeepsProportions(const TOVLayer& aLayer, TOVGrip aGrip, bool aAlt) const {
    // Line layers never keep proportions. The corner grips are the enum range ovTopLeft to
    // ovBottomLeft. An aspect-locked layer always keeps proportions on a corner; otherwise the
    // view's setting decides.
    if (aLayer.GetKind() == ovlkLine)
        return false;
    const bool corner = aGrip >= ovTopLeft && aGrip <= ovBottomLeft;
    if (aLayer.GetAspectRatioLocked() && corner)
        return true;
    switch (fView.GetLayersResizeAspectRatio()) {
    case TOVLayersResizeAspectRatio::ovarDisabled:
        return false;
    case TOVLayersResizeAspectRatio::ovarALTKey:
        return aAlt;
    case TOVLayersResizeAspectRatio::ovarAlways:
        return true;
    case TOVLayersResizeAspectRatio::ovarAlwaysOnCornerGrip:
        return aAlt || corner;
    case TOVLayersResizeAspectRatio::ovarLayerDefaultOnCornerGrip:
        // Here, without Alt, only a layer whose PreferredAspectRatio is nonzero keeps proportions
        // on a corner grip.
        return aAlt || (corner && aLayer.PreferredAspectRatio() != 0);
    }
    return false;
}

// Divides the size by the factors, with a floor of 1. When the left edge moves, the right edge
// stays anchored: x 100, w 200 and aFX 2 give w 100 and x 200. Bounds trim the size rather than
// shift the rectangle.
void TOVLayerInteraction::ScaleRect(double& x, double& y, double& w, double& h, double aFX, double aFY,
                                    bool aLeftMoves, bool aTopMoves) const {
    const TOVLayer& background = *fView.GetLayer(0);
    const bool bounded =
        fView.GetLayerOptions().Contains(loPreventOutOfBounds) && BiggerThanOnePixel(background);
    const double nw = std::max(w / aFX, 1.0), nh = std::max(h / aFY, 1.0);
    if (nw > 1 && w > 1 && aFX != 0.1) {
        double nx = aLeftMoves ? x + w - nw : x, width = nw;
        // When the moving left edge would pass the background's left, the excess comes off the
        // width so that the right edge stays put.
        if (bounded && aLeftMoves && nx < background.GetPosXD()) {
            width -= background.GetPosXD() - nx;
            nx = background.GetPosXD();
        }
        const double right = background.GetPosXD() + background.GetWidthD();
        // With the right edge moving, the width is cut back to the background's right but never
        // below 1.
        if (bounded && !aLeftMoves && nx + width > right)
            width = std::max(1.0, right - nx);
        x = nx;
        w = width;
    }
    // The vertical pass mirrors the horizontal one, using the top edge and the background's
    // bottom.
    if (nh > 1 && h > 1 && aFY != 0.1) {
        double ny = aTopMoves ? y + h - nh : y, height = nh;
        if (bounded && aTopMoves && ny < background.GetPosYD()) {
            height -= background.GetPosYD() - ny;
            ny = background.GetPosYD();
        }
        const double bottom = background.GetPosYD() + background.GetHeightD();
        if (bounded && !aTopMoves && ny + height > bottom)
            height = std::max(1.0, bottom - ny);
        y = ny;
        h = height;
    }
}

// Reads the grip, fResizeBox, fRatio and fPrevBitmap set up by the drag. Grips outside ovTopLeft
// to ovBottomSide, or a missing or locked current layer, do nothing.
void TOVLayerInteraction::ResizeLayersToMouse(int32_t x, int32_t y, bool aAlt) {
    TOVLayer* current = fView.GetCurrentLayer();
    if (!current || current->GetLocked() || fGrip < ovTopLeft || fGrip > ovBottomSide)
        return;
    TOVLayer& layer = *current;
    const double r = layer.GetRotate();
    // Only image layers with turned corners and a nonzero rotation are worked in their own frame.
    // All other layers are sized in the view's frame.
    const bool turned = layer.GetKind() == ovlkImage && layer.TurnedCorners() && r != 0;
    const bool keep = KeepsProportions(layer, fGrip, aAlt);
    const TRect& box = fResizeBox;
    TOVGrip grip = fGrip;
    // Keeping proportions replaces the pointer's y, or its x for the top and bottom sides, with
    // the point on the ratio line from the box corner, where fRatio is height over width. With
    // box.Left 100, box.Top 50, q 0.5 and x 300, y becomes 150. Side grips become corner grips so
    // that both factors are computed.
    if (keep && !turned) {
        const double q = fRatio;
        switch (grip) {
        case ovTopLeft:
        case ovBottomRight:
        case ovRightSide:
            y = ClampToInt32(box.Top + Trunc((double(x) - box.Left) * q));
            grip = grip == ovRightSide ? ovBottomRight : grip;
            break;
        case ovTopRight:
            y = ClampToInt32(box.Top + Trunc((double(box.Right) - x) * q));
            break;
        case ovBottomLeft:
        case ovLeftSide:
            y = ClampToInt32(box.Bottom + Trunc((double(box.Left) - x) * q));
            grip = ovBottomLeft;
            break;
        case ovTopSide:
        case ovBottomSide:
            if (q != 0)
                x = ClampToInt32(box.Left + Trunc((double(y) - box.Top) / q));
            grip = grip == ovTopSide ? ovTopLeft : ovBottomRight;
            break;
        default:
            break;
        }
    }
    // fPrevBitmap is replaced on every call. Side grips scale by the pointer's step since the last
    // call, while corner grips measure from the layer's or the box's edge.
    TDPoint pointer{double(fView.XScr2Bmp(x)), double(fView.YScr2Bmp(y))};
    TDPoint previous = fPrevBitmap;
    fPrevBitmap = pointer;
    double boxLeft = fView.XScr2Bmp(box.Left), boxTop = fView.YScr2Bmp(box.Top);
    // For a turned layer, the pointer and the previous point are turned back by -r about the
    // layer's centre, and the box origin becomes the layer's own position.
    if (turned) {
        // Worked in the layer's unturned frame.
        const double cx = layer.GetPosXD() + layer.GetWidthD() / 2,
                     cy = layer.GetPosYD() + layer.GetHeightD() / 2;
        pointer = OVRotatePoint(pointer.X, pointer.Y, cx, cy, -r);
        previous = OVRotatePoint(previous.X, previous.Y, cx, cy, -r);
        boxLeft = layer.GetPosXD();
        boxTop = layer.GetPosYD();
    }
    const double w = layer.GetWidthD(), h = layer.GetHeightD(), minimum = MinimumSize(layer);
    const bool line = layer.GetKind() == ovlkLine;
    // On a line layer each corner grip counts as two sides, so its factors come from pointer steps
    // just as they do for side grips.
    const bool leftSide = grip == ovLeftSide || (line && (grip == ovTopLeft || grip == ovBottomLeft));
    const bool rightSide = grip == ovRightSide || (line && (grip == ovTopRight || grip == ovBottomRight));
    const bool topSide = grip == ovTopSide || (line && (grip == ovTopLeft || grip == ovTopRight));
    const bool bottomSide = grip == ovBottomSide || (line && (grip == ovBottomLeft || grip == ovBottomRight));
    double fx = 1, fy = 1;
    // A left-side drag of 10 to the right on a width of 100 gives a new width of 90 and fx = 100 /
    // 90.
    if (leftSide)
        fx = Factor(w, w - (pointer.X - previous.X), minimum);
    else if (rightSide)
        fx = Factor(w, w - (previous.X - pointer.X), minimum);
    else if (grip == ovTopLeft || grip == ovBottomLeft)
        fx = Factor(w, w + (layer.GetPosXD() - pointer.X), minimum);
    else if (grip == ovTopRight || grip == ovBottomRight)
        fx = Factor(w, pointer.X - boxLeft, minimum);
    if (topSide)
        fy = Factor(h, h - (pointer.Y - previous.Y), minimum);
    else if (bottomSide)
        fy = Factor(h, h - (previous.Y - pointer.Y), minimum);
    else if (grip == ovTopLeft || grip == ovTopRight)
        fy = Factor(h, h + (layer.GetPosYD() - pointer.Y), minimum);
    else if (grip == ovBottomRight || grip == ovBottomLeft)
        fy = Factor(h, pointer.Y - boxTop, minimum);
    // A turned layer that keeps proportions scales both ways by the mean of the two factors.
    if (turned && keep)
        fx = fy = (fx + fy) / 2;

    // Which edges move: the left for grips 1, 4, 5 and the top for 1, 2, 7, turning with a turned layer.
    const auto in = [&](std::initializer_list<TOVGrip> aGrips) {
        return std::find(aGrips.begin(), aGrips.end(), grip) != aGrips.end();
    };
    bool leftMoves = in({ovTopLeft, ovBottomLeft, ovLeftSide}),
         topMoves = in({ovTopLeft, ovTopRight, ovTopSide});
    // Because the grips turn with the layer, the quadrant of its rotation decides which grips move
    // the left and top edges. Rotations outside the range 45 to 315 keep the unturned assignment.
    if (turned && r > 45 && r <= 135) {
        leftMoves = in({ovTopLeft, ovTopRight, ovTopSide});
        topMoves = in({ovTopRight, ovBottomRight, ovRightSide});
    } else if (turned && r > 135 && r <= 225) {
        leftMoves = in({ovTopRight, ovBottomRight, ovRightSide});
        topMoves = in({ovBottomRight, ovBottomLeft, ovBottomSide});
    } else if (turned && r > 225 && r <= 315) {
        leftMoves = in({ovBottomRight, ovBottomLeft, ovBottomSide});
        topMoves = in({ovTopLeft, ovBottomLeft, ovLeftSide});
    }

    // The list holds the selected unlocked layers plus the current layer, even when the current
    // layer is not selected.
    const std::vector<TOVLayer*> layers = AffectedLayers(true, &layer);
    // False when a handler changed the list: the layers left to size may be gone.
    const auto apply = [&](TOVLayer& aLayer, double nx, double ny, double nw, double nh) {
        if (!AdjustMoveSize(aLayer, ovlResizing, nx, ny, nw, nh))
            return false;
        aLayer.SetBounds(nx, ny, nw, nh);
        // Without proportion keeping, the current layer's new ratio is recorded and fRatio
        // refreshed, so a later proportional drag follows the new shape.
        if (!keep && &aLayer == &layer) {
            aLayer.SetOriginalAspectRatio(aLayer.CurrentAspectRatio());
            fRatio = aLayer.GetHeightD() / std::max(1.0, aLayer.GetWidthD());
        }
        return true;
    };
    const int selected = fView.LayersSelCount(true);
    // The union rectangle is scaled once, and each layer's offset and size are scaled by the same
    // sx and sy. A group 200 wide scaled to 100 gives sx 0.5, so a layer at offset 100 and 100
    // wide becomes offset 50 and 50 wide.
    if (fView.GetLayerOptions().Contains(loScaleMultipleLayersAsGroup) && selected > 1) {
        const TOVDRect all = fView.LayersRectD(true, false);
        double gx = all.Left, gy = all.Top, gw = all.Right - all.Left, gh = all.Bottom - all.Top;
        const double ox = gx, oy = gy, ow = gw, oh = gh;
        ScaleRect(gx, gy, gw, gh, fx, fy, leftMoves, topMoves);
        // A zero-size union leaves that direction unscaled instead of dividing by zero.
        const double sx = ow > 0 ? gw / ow : 1, sy = oh > 0 ? gh / oh : 1;
        for (TOVLayer* each : layers)
            if (!apply(*each, gx + (each->GetPosXD() - ox) * sx, gy + (each->GetPosYD() - oy) * sy,
                       std::max(1.0, each->GetWidthD() * sx), std::max(1.0, each->GetHeightD() * sy)))
                return;
        return;
    }
    for (TOVLayer* each : layers) {
        double nx = each->GetPosXD(), ny = each->GetPosYD(), nw = each->GetWidthD(), nh = each->GetHeightD();
        ScaleRect(nx, ny, nw, nh, fx, fy, leftMoves, topMoves);
        if (!apply(*each, nx, ny, nw, nh))
            return;
    }
}

// Sizes are multiplied with a floor of 1. aScalePosition scales the position about the origin;
// otherwise the layer shrinks or grows about its centre: a width of 100 at factor 0.5 becomes 50
// and x moves 25 to the right. No handler is consulted here.
void TOVLayerInteraction::LayersSizeAll(double aHorzSizing, double aVertSizing, bool aSelectedOnly,
                                        bool aFixSizes, bool aScalePosition) {
    for (TOVLayer* layer : AffectedLayers(aSelectedOnly)) {
        const double w = layer->GetWidthD(), h = layer->GetHeightD();
        const double nw = std::max(1.0, w * aHorzSizing), nh = std::max(1.0, h * aVertSizing);
        double x = layer->GetPosXD(), y = layer->GetPosYD();
        if (aScalePosition) {
            x *= aHorzSizing;
            y *= aVertSizing;
        } else if (aHorzSizing != 0.1 || aVertSizing != 0.1) {
            x += (w - nw) / 2;
            y += (h - nh) / 2;
        }
        layer->SetBounds(x, y, nw, nh);
    }
    // Passes -2 for the selected layers only and -3 for all.
    if (aFixSizes)
        fView.LayersFixSizes(aSelectedOnly ? -2 : -3);
    fView.ImageChange(3);
}

// ---- Turning ---------------------------------------------------------------------------------------------

void TOVLayerInteraction::RotateSelectedLayers(double aAngle, bool aShift) {
    // aAngle is the absolute angle wanted. Each affected layer turns by its difference from the
    // current grip angle.
    TOVLayer* current = fView.GetCurrentLayer();
    if (!current)
        return;
    const double c = fView.GripAngle(fView.GetLayersCurrent());
    // Snapped to the nearest step: leaning by the direction of the turn would answer 45° for a drag to
    // 70°, away from the nearer 90°.
    if (aShift)
        aAngle = SnapValue(0, 0, fView.GetLayersRotateStep(), aAngle);
    // The angle is brought into the open range -360 to 360: 370 becomes 10 and -400 becomes -40.
    // The hint prints it with the measure decimal places clamped to 0 to 10.
    while (aAngle >= 360)
        aAngle -= 360;
    while (aAngle <= -360)
        aAngle += 360;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f°", std::clamp(OVGlobalSettings().GetMeasureDecimalPlaces(), 0, 10),
                  aAngle);
    ShowHint(kOVHintAngle, text, fPrevious);
    const double delta = aAngle - c;
    // The hint still shows when nothing turns.
    if (delta == 0)
        return;
    const bool resizes = fView.GetLayerOptions().Contains(loResizeOnRotate);
    for (TOVLayer* layer : AffectedLayers(true, fLayer)) {
        switch (layer->GetKind()) {
        // Text layers turn their border unless the mode is text only, and their text unless the
        // mode is shape only, so any other mode turns both.
        case ovlkText:
            if (fView.GetLayersTextRotateMode() != TOVLayersTextRotateMode::ovrmTextOnly)
                layer->SetBorderRotate(layer->GetBorderRotate() + delta);
            if (fView.GetLayersTextRotateMode() != TOVLayersTextRotateMode::ovrmShapeOnly)
                layer->SetRotate(layer->GetRotate() + delta);
            break;
        // An angle layer turns a single arm, the start or the end, as GetAlternateArm chooses.
        case ovlkAngle: {
            auto& angle = static_cast<TOVAngleLayer&>(*layer);
            if (fView.GetAlternateArm())
                angle.SetStartAngle(angle.GetStartAngle() + delta);
            else
                angle.SetEndAngle(angle.GetEndAngle() + delta);
            break;
        }
        default:
            layer->SetRotate(layer->GetRotate() + delta);
            break;
        }
        const TOVLayerKind kind = layer->GetKind();
        // Resizing on rotation applies only to aspect-locked shape, polyline and text layers. Such
        // a layer takes the turned extent of the size stored in fUnturned when that entry's
        // rotation was 0, and stays centred.
        if (!resizes || !layer->GetAspectRatioLocked() ||
            (kind != ovlkShape && kind != ovlkPolyline && kind != ovlkText))
            continue;
        for (const TUnturned& before : fUnturned) {
            if (before.Layer != layer || before.Rotate != 0)
                continue;
            const TOVTurnedExtent e = OVTurnedExtent(before.Width, before.Height, layer->GetRotate());
            const double cx = layer->GetPosXD() + layer->GetWidthD() / 2;
            const double cy = layer->GetPosYD() + layer->GetHeightD() / 2;
            layer->SetBounds(cx - e.Width / 2, cy - e.Height / 2, e.Width, e.Height);
        }
    }
}

// Undo here depends on loAutoUndoChangesByCode. Every affected layer, angle layers included, has
// aValue added to its rotation, and no handler is consulted.
void TOVLayerInteraction::LayersRotateAll(double aValue, bool aSelectedOnly, bool aFixRotations) {
    TOVUndoStore* undo = fView.GetUndoStore();
    if (undo && undo->GetEnabled() && fView.GetLayerOptions().Contains(loAutoUndoChangesByCode))
        undo->SaveUndo("Rotate Layers");
    for (TOVLayer* layer : AffectedLayers(aSelectedOnly))
        layer->SetRotate(layer->GetRotate() + aValue);
    if (aFixRotations)
        fView.LayersFixRotations(aSelectedOnly ? -2 : -3);
    else
        fView.Update();
}

} // namespace ov
