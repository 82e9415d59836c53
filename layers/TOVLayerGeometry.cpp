// Moving and sizing a layer, and mapping it to the screen.

#include "graphics/OVGeometry.h"
#include "layers/TOVLayer.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

using enum TOVScaleLock;

namespace {

// Upper bound for a stored width or height in SetWidthD and SetHeightD, so that a side rounded by
// WholeSide still fits in int32.
constexpr double kMaxSize = std::numeric_limits<int32_t>::max();

// Floor division, for placements that may be negative.
int32_t FloorDiv(int64_t aValue, int64_t aDivisor) {
    // Integer division truncates toward zero, so the quotient is lowered by one when there is a
    // remainder and the signs differ: -7 / 2 gives -3 with remainder -1, which becomes -4.
    int64_t quotient = aValue / aDivisor;
    if ((aValue % aDivisor != 0) && ((aValue < 0) != (aDivisor < 0)))
        --quotient;
    return ClampToInt32(quotient);
}

// SetPosX and SetPosY read values in this reserved range as requests to align against the
// background, not as coordinates.
bool IsAlignMarker(int32_t aValue) {
    return aValue >= LayerPosAlignStart && aValue <= LayerPosAlignEnd;
}

// Where an alignment marker puts a layer of aSize along a background at aStart of aBackgroundSize.
int32_t Aligned(int32_t aMarker, int64_t aStart, int64_t aBackgroundSize, int64_t aSize) {
    // span is the room the background leaves beside the layer, and it is negative when the layer
    // is larger. With a background at 10 of size 100 and a layer of 30, start gives 10, end gives
    // 80 and centre gives 10 + 35 = 45. With a layer of 101, FloorDiv(-1, 2) is -1, so centre
    // gives 9.
    const int64_t span = aBackgroundSize - aSize;
    if (aMarker == LayerPosAlignStart)
        return ClampToInt32(aStart);
    if (aMarker == LayerPosAlignEnd)
        return ClampToInt32(aStart + span);
    return ClampToInt32(aStart + FloorDiv(span, 2));
}

// A side in whole pixels: rounded (halves to even), at least 1.
int32_t WholeSide(double aSide) {
    // 2.5 rounds to 2, while 0.4 rounds to 0 and is raised to 1, so a zero-sized side still
    // reports one pixel.
    return ClampToInt32(std::max<int64_t>(1, Round(aSide)));
}

} // namespace

// ---- Position ---------------------------------------------------------------------------------------------

int32_t TOVLayerBox::Left() const {
    return TruncToInt32(PosX);
}

int32_t TOVLayerBox::Top() const {
    return TruncToInt32(PosY);
}

int32_t TOVLayerBox::IntWidth() const {
    return WholeSide(Width);
}

int32_t TOVLayerBox::IntHeight() const {
    return WholeSide(Height);
}

int32_t TOVLayer::GetPosX() const {
    return TruncToInt32(GetPosXD());
}

int32_t TOVLayer::GetPosY() const {
    return TruncToInt32(GetPosYD());
}

void TOVLayer::MoveTo(double aNewX, double aNewY) {
    if (!std::isfinite(aNewX) || !std::isfinite(aNewY))
        return;
    // Whole-pixel displacements decide whether anything visible moved.
    const int32_t dx = RoundToInt32(aNewX - GetPosXD());
    const int32_t dy = RoundToInt32(aNewY - GetPosYD());
    fPosX = aNewX;
    fPosY = aNewY;
    if (dx == 0 && dy == 0)
        return;
    LayerMoved(dx, dy);
    FieldChanged(kEffect_fPosX);
    // A mask above the background invalidates the layer cache, but not while the layer is updating
    // or has no owner.
    if (fIsMask && !fUpdating && fOwner && GetLayerIndex() > 0)
        InvalidateLayerCache();
}

void TOVLayer::SetPosXD(double aValue) {
    MoveTo(aValue, GetPosYD());
}

void TOVLayer::SetPosYD(double aValue) {
    MoveTo(GetPosXD(), aValue);
}

// Alignment uses layer 0 as the background. Without an owner or a background, the layer goes to 0.
// Values above the limit in the else branch are ignored and leave the position as it was.
void TOVLayer::SetPosX(int32_t aValue) {
    if (IsAlignMarker(aValue)) {
        const TOVLayer* background = fOwner ? fOwner->GetLayer(0) : nullptr;
        SetPosXD(background ? Aligned(aValue, background->GetPosX(), background->GetWidth(), GetWidth()) : 0);
    } else if (aValue <= 2147483635) {
        SetPosXD(aValue);
    }
}

void TOVLayer::SetPosY(int32_t aValue) {
    if (IsAlignMarker(aValue)) {
        const TOVLayer* background = fOwner ? fOwner->GetLayer(0) : nullptr;
        SetPosYD(background ? Aligned(aValue, background->GetPosY(), background->GetHeight(), GetHeight())
                            : 0);
    } else if (aValue <= 2147483635) {
        SetPosYD(aValue);
    }
}

// ---- Size -------------------------------------------------------------------------------------------------

int32_t TOVLayer::GetWidth() const {
    return WholeSide(GetWidthD());
}

int32_t TOVLayer::GetHeight() const {
    return WholeSide(GetHeightD());
}

// Non-finite input is ignored, and negative input becomes 0. The value is stored even for
// sub-pixel changes, but a resize is reported only when the rounded difference is non-zero: going
// from 10.2 to 10.6 is stored silently.
void TOVLayer::SetWidthD(double aValue) {
    if (!std::isfinite(aValue))
        return;
    aValue = std::clamp(aValue, 0.0, kMaxSize);
    const int32_t dw = RoundToInt32(aValue - GetWidthD());
    fResizedWidth = aValue;
    if (dw == 0)
        return;
    BoxResized(dw, 0);
    FieldChanged(kEffect_fResizedWidth);
}

void TOVLayer::BoxResized(int32_t aDW, int32_t aDH) {
    // An outline is cached at the box's proportions; a turned layer's caches hold its turned content,
    // whose size need not change with the box's (100 x 50 and 50 x 100 turn to the same at 45°).
    fCachedShapePoints.Clear();
    if (fRotate != 0) {
        fCachedLayerBitmapValid = false;
        fCachedDrawBitmapValid = false;
    }
    LayerResized(aDW, aDH);
}

void TOVLayer::SetHeightD(double aValue) {
    if (!std::isfinite(aValue))
        return;
    aValue = std::clamp(aValue, 0.0, kMaxSize);
    const int32_t dh = RoundToInt32(aValue - GetHeightD());
    fResizedHeight = aValue;
    if (dh == 0)
        return;
    BoxResized(0, dh);
    FieldChanged(kEffect_fResizedHeight);
}

// Moves first, then sets the width, then the height. Each step reports its own change, so one call
// can raise up to three notifications.
void TOVLayer::SetBounds(double aNewPosX, double aNewPosY, double aNewWidth, double aNewHeight) {
    MoveTo(aNewPosX, aNewPosY);
    SetWidthD(aNewWidth);
    SetHeightD(aNewHeight);
}

// Index 0 is the background, which is never clipped. Other layers are clipped when their own
// fCropped is set or when the owner crops all layers.
bool TOVLayer::ClippedToBackground(int aIndex) const {
    return fOwner && (fCropped || fOwner->GetLayersCropped()) && aIndex != 0;
}

// Expects an owner that has a layer 0; neither is checked here.
TRect TOVLayer::BackgroundOnScreen() const {
    const TRect background = fOwner->GetLayer(0)->GetLayerRect();
    return Rect(fOwner->XBmp2Scr(background.Left), fOwner->YBmp2Scr(background.Top),
                fOwner->XBmp2Scr(background.Right), fOwner->YBmp2Scr(background.Bottom));
}

TRect TOVLayer::GetLayerRect() const {
    const int32_t x = GetPosX(), y = GetPosY();
    // The far edges are summed in 64 bits and clamped, so a layer near the int32 limit ends at the
    // limit instead of wrapping.
    return Rect(x, y, ClampToInt32(int64_t{x} + GetWidth()), ClampToInt32(int64_t{y} + GetHeight()));
}

void TOVLayer::SetLayerRect(const TRect& aValue) {
    // The extents are taken in double so the subtraction cannot overflow, and a negative extent is
    // clamped to 0 by SetWidthD or SetHeightD.
    SetBounds(aValue.Left, aValue.Top, double(aValue.Right) - aValue.Left,
              double(aValue.Bottom) - aValue.Top);
}

// ---- Screen -----------------------------------------------------------------------------------------------

TRect TOVLayer::GetClientAreaBox() {
    // Forced, so the returned box always reflects the current geometry and zoom.
    UpdateClientAreaBox(true);
    return fClientAreaBox;
}

void TOVLayer::SetClientAreaBox(const TRect& aValue) {
    if (!fOwner)
        return;
    const double x1 = fOwner->XScr2Bmp(aValue.Left), y1 = fOwner->YScr2Bmp(aValue.Top);
    const double x2 = fOwner->XScr2Bmp(aValue.Right), y2 = fOwner->YScr2Bmp(aValue.Bottom);
    // The fields are written directly, bypassing MoveTo and the size setters, so no change is
    // reported and no cache is cleared.
    fPosX = x1;
    fPosY = y1;
    fResizedWidth = std::max(0.0, x2 - x1);
    fResizedHeight = std::max(0.0, y2 - y1);
}

void TOVLayer::UpdateClientAreaBox(bool aForce) {
    if (!fOwner)
        return;
    const TOVBitmap* bitmap =
        fKind == TOVLayerKind::ovlkImage ? const_cast<TOVLayer*>(this)->GetBitmap() : nullptr;
    const bool smallImage = bitmap && (bitmap->GetWidth() < fOwner->GetMinBitmapSize() ||
                                       bitmap->GetHeight() < fOwner->GetMinBitmapSize());
    const bool editedText = fKind == TOVLayerKind::ovlkText && fOwner->GetEditingLayer() == GetLayerIndex();
    // Without aForce, the box is recomputed only for a hidden layer, an image smaller than the
    // owner's minimum bitmap size, or the text layer being edited.
    if (!aForce && fVisible && !smallImage && !editedText)
        return;
    PlaceClientAreaBox(GetBox());
}

void TOVLayer::PlaceClientAreaBox(const TOVLayerBox& aBox) {
    if (!fOwner)
        return;
    // The screen pixel nearest the position that maps back onto it.
    using TConvert = int32_t (TOVLayerHost::*)(int32_t, bool) const;
    // Maps to the screen and back. If the round trip lands before the bitmap coordinate, the
    // result steps one screen pixel forward, and if it lands after, one pixel back. Only a single
    // step is corrected: if XBmp2Scr(5) gives 12 and XScr2Bmp(12) gives 4, the result is 13.
    const auto snap = [this](int32_t aBmp, TConvert aToScreen, TConvert aToBitmap) {
        int32_t scr = (fOwner->*aToScreen)(aBmp, false);
        const int32_t back = (fOwner->*aToBitmap)(scr, false);
        // Screen coordinates end at the integer range: there the nearest pixel is the last one.
        return back < aBmp   ? ClampToInt32(int64_t{scr} + 1)
               : back > aBmp ? ClampToInt32(int64_t{scr} - 1)
                             : scr;
    };
    const auto snapX = [&](int32_t aBmp) {
        return snap(aBmp, &TOVLayerHost::XBmp2Scr, &TOVLayerHost::XScr2Bmp);
    };
    const auto snapY = [&](int32_t aBmp) {
        return snap(aBmp, &TOVLayerHost::YBmp2Scr, &TOVLayerHost::YScr2Bmp);
    };
    const int32_t x = aBox.Left(), y = aBox.Top();
    fClientAreaBox.Left = snapX(x);
    fClientAreaBox.Top = snapY(y);
    // With size locking, the screen box keeps the layer's pixel size at any zoom. Otherwise both
    // far edges are snapped, so the box scales with zoom.
    if (fScaleLocking.Contains(ovslSize)) {
        fClientAreaBox.Right = ClampToInt32(int64_t{fClientAreaBox.Left} + aBox.IntWidth());
        fClientAreaBox.Bottom = ClampToInt32(int64_t{fClientAreaBox.Top} + aBox.IntHeight());
    } else {
        fClientAreaBox.Right = snapX(ClampToInt32(int64_t{x} + aBox.IntWidth()));
        fClientAreaBox.Bottom = snapY(ClampToInt32(int64_t{y} + aBox.IntHeight()));
    }
}

void TOVLayer::ComputeDrawingInfo(int32_t aWidth, int32_t aHeight, const TOVLayerBox* aBox) {
    const TOVLayerBox place = aBox ? *aBox : GetBox();
    PlaceClientAreaBox(place);
    const TRect& box = fClientAreaBox;
    // The whole aWidth by aHeight source starts out mapped onto the whole client box. Each side
    // that lies past the background is then trimmed on both the source and the destination.
    TOVDrawingInfo info{box.Left, box.Top, box.Width(), box.Height(), 0, 0, aWidth, aHeight};
    if (ClippedToBackground(GetLayerIndex())) {
        const TRect background = fOwner->GetLayer(0)->GetLayerRect();
        const int32_t bgLeft = background.Left, bgTop = background.Top;
        const int32_t bgRight = background.Right, bgBottom = background.Bottom;
        const double posX = place.PosX, posY = place.PosY;
        const int32_t width = place.IntWidth(), height = place.IntHeight();
        if (posX < bgLeft) {
            // cut is negative because the layer starts left of the background. With posX 90,
            // bgLeft 100, width 50 and aWidth 200, cut = -40, so XSrc becomes 40 and WidthSrc
            // becomes 160.
            const int32_t cut = TruncToInt32((posX - bgLeft) * aWidth / width);
            info.XSrc = -cut;
            info.WidthSrc += cut;
            info.XDst = fOwner->XBmp2Scr(bgLeft);
            info.WidthDst = box.Right - info.XDst;
        }
        if (posY < bgTop) {
            const int32_t cut = TruncToInt32((posY - bgTop) * aHeight / height);
            info.YSrc = -cut;
            info.HeightSrc += cut;
            info.YDst = fOwner->YBmp2Scr(bgTop);
            info.HeightDst = box.Bottom - info.YDst;
        }
        // The right side is measured from XDst, which the left trim may already have moved. The
        // box width guard avoids a division by zero. With aWidth 200, a box width of 100 and
        // WidthDst 60, WidthSrc becomes 120.
        if (posX + width > bgRight && box.Width() > 0) {
            info.WidthDst = fOwner->XBmp2Scr(bgRight) - info.XDst;
            info.WidthSrc = TruncToInt32(double(aWidth) / box.Width() * info.WidthDst);
        }
        if (posY + height > bgBottom && box.Height() > 0) {
            info.HeightDst = fOwner->YBmp2Scr(bgBottom) - info.YDst;
            info.HeightSrc = TruncToInt32(double(aHeight) / box.Height() * info.HeightDst);
        }
    }
    fDrawingInfo = info;
}

// ---- Conversions ------------------------------------------------------------------------------------------

int32_t TOVLayer::ConvXScr2Bmp(int32_t x) const {
    if (!fOwner || GetWidth() == 0)
        return 0;
    // The layer's offset is scaled by the zoom percentage: PosX 10 at zoom 200 gives a shift of
    // 20. After the screen-to-bitmap conversion, the result is rescaled from the displayed width
    // to the original width.
    const int32_t shift = TruncToInt32(GetPosX() * fOwner->GetZoomX() / 100);
    const int64_t bmp = fOwner->XScr2Bmp(ClampToInt32(int64_t{x} - shift));
    return TruncToInt32(static_cast<double>(bmp) * GetOriginalWidth() / GetWidth());
}

int32_t TOVLayer::ConvYScr2Bmp(int32_t y) const {
    if (!fOwner || GetHeight() == 0)
        return 0;
    const int32_t shift = TruncToInt32(GetPosY() * fOwner->GetZoomY() / 100);
    const int64_t bmp = fOwner->YScr2Bmp(ClampToInt32(int64_t{y} - shift));
    return TruncToInt32(static_cast<double>(bmp) * GetOriginalHeight() / GetHeight());
}

int32_t TOVLayer::ConvXBmp2Scr(int32_t x) const {
    if (!fOwner || GetOriginalWidth() <= 0)
        return 0;
    // The inverse of ConvXScr2Bmp. It scales from the original width to the displayed width,
    // converts to the screen, then adds the zoomed offset: x 100 with original 400 and width 200
    // gives 50 before conversion.
    const int32_t scaled = TruncToInt32(static_cast<double>(GetWidth()) * x / GetOriginalWidth());
    return ClampToInt32(int64_t{fOwner->XBmp2Scr(scaled)} + Trunc(GetPosX() * fOwner->GetZoomX() / 100));
}

int32_t TOVLayer::ConvYBmp2Scr(int32_t y) const {
    if (!fOwner || GetOriginalHeight() <= 0)
        return 0;
    const int32_t scaled = TruncToInt32(static_cast<double>(GetHeight()) * y / GetOriginalHeight());
    return ClampToInt32(int64_t{fOwner->YBmp2Scr(scaled)} + Trunc(GetPosY() * fOwner->GetZoomY() / 100));
}

TPoint TOVLayer::GetDrawnPoints(int32_t aIndex) const {
    // aIndex is not range-checked and must index fDrawnPoints.
    const TDPoint& point = fDrawnPoints[aIndex];
    const bool scaled = fOwner && !fScaleLocking.Contains(ovslSize);
    // Points are zoomed unless there is no owner or size is locked, then rounded and offset by the
    // client box corner: (10, 4) at zoom 150 becomes (15, 6) plus Left and Top.
    const double zoomX = scaled ? fOwner->GetZoomX() / 100 : 1, zoomY = scaled ? fOwner->GetZoomY() / 100 : 1;
    return Point(ClampToInt32(Round(point.X * zoomX) + fClientAreaBox.Left),
                 ClampToInt32(Round(point.Y * zoomY) + fClientAreaBox.Top));
}

} // namespace ov
