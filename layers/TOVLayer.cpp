/*
 * The base layer's shared behaviour: life against the owning host, resetting, copying, swapping
 * and comparing properties through the OV_LAYER_FIELDS table, the setters, rotation and
 * aspect-ratio geometry, and change notification. Most setters store a value only when it differs
 * and end in FieldChanged or NotifyLayerChanged. That step always takes a new revision number from
 * a process-wide counter; unless fUpdating is set, it also marks the layer modified, optionally
 * drops its caches and tells the host. Kinds join in through virtual hooks: SetKindDefaults,
 * AssignKindState, SwapKindState, SameKindState, RotateChanged and BorderWidthChanged.
 */
#include "layers/TOVLayer.h"

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "layers/OVLayerMessages.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace ov {

using enum TOVLayerKind;
using enum TOVLayerFeature;

// The shadow keeps its offsets as doubles; the whole-pixel offsets are those doubles passed
// through the library's Round.
int32_t TOVVSoftShadow::GetOffsetX() const {
    return static_cast<int32_t>(Round(fOffsetXD));
}

int32_t TOVVSoftShadow::GetOffsetY() const {
    return static_cast<int32_t>(Round(fOffsetYD));
}

// ---- Construction ----------------------------------------------------------------------------------------

TOVLayer::TOVLayer(TOVLayerHost* aOwner, TOVLayerKind aKind)
    : fKind(aKind), fModifiedDate(Now()), fGuid(OVNewGuid()), fOwner(aOwner) {
    // Inside the base constructor, the virtual UpdatePending resolves to TOVLayer's own, which
    // answers false, so Revise only sets the revision; the explicit LayerNeedsUpdate below is what
    // makes the host hear of the new layer.
    Revise();
    if (fOwner)
        fOwner->LayerNeedsUpdate(*this);
}

// The host hears of the layer before any of its state is freed.
TOVLayer::~TOVLayer() {
    if (fOwner)
        fOwner->LayerGone(*this);
    // A positive length means the layer owns UserData; at 0 it is only referenced and stays
    // untouched.
    if (fUserDataLen > 0)
        std::free(UserData);
}

void TOVLayer::SetDefaults() {
    // The previous flag is saved rather than cleared afterwards, so a reset nested inside an outer
    // update leaves that update in force when it returns.
    const bool updating = std::exchange(fUpdating, true);
    OV_LAYER_FIELDS(OV_FIELDS_RESET)
    fModified = false;
    // This follows the destructor's ownership rule. UserData is then nulled, so a later
    // SetDefaults or destruction with length 0 cannot free it again.
    if (fUserDataLen > 0)
        std::free(UserData);
    fUserDataLen = 0;
    UserData = nullptr;
    fCachedShapePoints.Clear();
    fDrawnPoints.Clear();
    fSelected = false;
    fCachedLayerMask.reset();
    fMaskIsTemporary = false;
    fClientAreaBox = {};
    fDrawingInfo = {};
    fForceLayerCaching = false;
    fCachedLayerBitmapValid = false;
    fCachedDrawBitmapValid = false;
    // Kind defaults come after the common reset, so a kind's values win over the table's.
    SetKindDefaults();
    // Only QueueUpdate follows: the host never gets LayerChanged from a reset, as the header
    // promises.
    fUpdating = updating;
    QueueUpdate();
}

// ---- Change notification ---------------------------------------------------------------------------------

namespace {
// Layers live on the user-interface thread, but a headless renderer may build documents on others.
std::atomic<uint64_t> sLastRevision{0};
} // namespace

void TOVLayer::Revise() {
    // fetch_add returns the value before the increment; adding 1 gives this layer the new maximum.
    // For example, a counter at 41 gives fRevision 42 and leaves LastRevision at 42.
    fRevision = sLastRevision.fetch_add(1, std::memory_order_relaxed) + 1;
    QueueUpdate();
}

void TOVLayer::QueueUpdate() {
    // The host is told only while the virtual UpdatePending reports work for Update.
    if (fOwner && UpdatePending())
        fOwner->LayerNeedsUpdate(*this);
}

uint64_t TOVLayer::LastRevision() {
    return sLastRevision.load(std::memory_order_relaxed);
}

void TOVLayer::NotifyLayerChanged(bool aInvalidateCache, bool aSetModified) {
    // The bitmap's changes are noted here first, so that the host does not take them for new work.
    if (!fUpdating && fKind == ovlkImage)
        if (TOVBitmap* bitmap = GetBitmap())
            bitmap->SetModified_UpdateLayer(false);
    // A change made while updating is still a change of what the layer looks like.
    Revise();
    // The revision has already moved at this point; only the modified flag, the cache drop and the
    // host message are held back during an update.
    if (fUpdating)
        return;
    // The flag and the date are set together; a caller passing false changes neither.
    if (aSetModified) {
        fModified = true;
        fModifiedDate = Now();
    }
    // FieldChanged passes true here only for ovfeRedraw rows.
    if (aInvalidateCache)
        InvalidateLayerCache();
    if (fOwner)
        fOwner->LayerChanged(*this, TOVLayerChange::ovlcProperty);
}

// The revision moves here even when no notification follows, as in SetIsMask.
void TOVLayer::InvalidateLayerCache() {
    Revise();
    fCachedLayerBitmapValid = false;
    fCachedDrawBitmapValid = false;
    fCachedShapePoints.Clear();
    // A mask changes how the layer below it is drawn.
    if (fIsMask && fOwner) {
        // At index 0 there is no layer below. Index -1 (not in the list) also skips this block, so
        // GetLayer is called only with a valid index.
        const int index = GetLayerIndex();
        if (index > 0) {
            TOVLayer* below = fOwner->GetLayer(index - 1);
            below->fCachedLayerBitmapValid = false;
            below->fCachedDrawBitmapValid = false;
            below->fCachedShapePoints.Clear();
            below->Revise();
        }
    }
}

// ---- Simple setters --------------------------------------------------------------------------------------

namespace {

// Stores a changed value and notifies; equal values change nothing.
template <class T, class V> bool Store(T& aField, const V& aValue) {
    if (aField == aValue)
        return false;
    aField = aValue;
    return true;
}

} // namespace

// A setter that stores a changed value and ends as the field's table row says.
#define OV_LAYER_SETTER(Name, Type)                                                                          \
    void TOVLayer::Set##Name(Type aValue) {                                                                  \
        if (Store(f##Name, aValue))                                                                          \
            FieldChanged(kEffect_f##Name);                                                                   \
    }
// Each expansion compares, stores and passes the effect constant generated for its table row.
// ovfeNotify notifies and keeps the caches, ovfeRedraw also drops them, and ovfeSilent notifies
// nothing. For example, SetFillColor's row is ovfeRedraw, so a new colour drops both caches.
OV_LAYER_SETTER(RotateCenterX, double)
OV_LAYER_SETTER(RotateCenterY, double)
OV_LAYER_SETTER(Flip, TOVFlipDir)
OV_LAYER_SETTER(AntiAlias, bool)
OV_LAYER_SETTER(BorderColor, TColor)
OV_LAYER_SETTER(FillColor, TColor)
OV_LAYER_SETTER(FillColor2, TColor)
OV_LAYER_SETTER(FillGradient, TOVGDIPlusGradient)
OV_LAYER_SETTER(ScaleLocking, TOVScaleLocking)
OV_LAYER_SETTER(RulerMode, TOVRulerMode)
OV_LAYER_SETTER(RulerUnits, TOVUnits)
OV_LAYER_SETTER(Visible, bool)
OV_LAYER_SETTER(VisibleBox, bool)
OV_LAYER_SETTER(AlphaEdgeFeathering, int32_t)
OV_LAYER_SETTER(Operation, TOVRenderOperation)
OV_LAYER_SETTER(Name, const std::string&)
OV_LAYER_SETTER(Hint, const std::string&)
OV_LAYER_SETTER(URL, const std::string&)
OV_LAYER_SETTER(Tag, int32_t)
OV_LAYER_SETTER(DrawOuter, bool)
OV_LAYER_SETTER(Cropped, bool)
OV_LAYER_SETTER(Locked, bool)
OV_LAYER_SETTER(Selectable, bool)
#undef OV_LAYER_SETTER

// The identity is no property: a new one still reaches the host.
void TOVLayer::SetGuid(const TGUID& aValue) {
    if (Store(fGuid, aValue))
        NotifyLayerChanged(false);
}

void TOVLayer::SetFillOpacity(double aValue) {
    // std::clamp would pass a NaN through unchanged, so non-finite values are rejected first. Then
    // 1.7 is stored as 1.0, and setting 1.0 again notifies nothing.
    if (!std::isfinite(aValue))
        return;
    if (Store(fFillOpacity, std::clamp(aValue, 0.0, 1.0)))
        FieldChanged(kEffect_fFillOpacity);
}

void TOVLayer::SetTransparency(int32_t aValue) {
    // 300 is stored as 255 and -5 as 0.
    if (Store(fTransparency, std::clamp(aValue, 0, 255)))
        FieldChanged(kEffect_fTransparency);
}

void TOVLayer::SetOpacity(double aValue) {
    // Only NaN is rejected here: +infinity clamps to 1 and -infinity to 0.
    if (std::isnan(aValue))
        return;
    if (Store(fOpacity, std::clamp(aValue, 0.0, 1.0)))
        FieldChanged(kEffect_fOpacity);
}

// Only the length is stored; nothing is allocated or freed. The length decides whether SetDefaults
// and the destructor free UserData.
void TOVLayer::SetUserDataLen(int32_t aValue) {
    if (Store(fUserDataLen, aValue))
        NotifyLayerChanged(false);
}

// The host is never notified here. Setting true also moves the revision and drops both caches;
// false only clears the flag.
void TOVLayer::SetModified(bool aValue) {
    fModified = aValue;
    if (aValue) {
        Revise();
        fCachedLayerBitmapValid = false;
        fCachedDrawBitmapValid = false;
    }
}

void TOVLayer::SetAsSVG(const std::string& /*aValue*/) {
    // Every call raises, whatever the value.
    throw EOVException(kOVMsgSVGNotSupported);
}

// ---- Rotation and aspect ratio ---------------------------------------------------------------------------

double TOVLayer::GetRotate() const {
    // Stored angles may be negative or 360. Reading normalises them: -90 reads as 270 and 360
    // reads as 0.
    double value = fRotate;
    while (value < 0)
        value += 360;
    while (value >= 360)
        value -= 360;
    return value;
}

void TOVLayer::SetRotate(double aValue) {
    if (!std::isfinite(aValue))
        return;
    // Whole turns of either sign become 0. For example, -720 is caught here instead of being left
    // at -360 by the loops.
    if (std::fmod(aValue, 360.0) == 0)
        aValue = 0;
    // Large angles come back in whole turns, so that the loops below stay short.
    if (std::fabs(aValue) > 720)
        aValue = std::fmod(aValue, 360.0);
    // After these loops the value lies within ±360 and keeps its sign: 1000 becomes 280 through
    // fmod, 500 becomes 140, and -1000 becomes -280.
    while (aValue > 360)
        aValue -= 360;
    while (aValue < -360)
        aValue += 360;
    // The new value is compared with the normalised old angle. With fRotate at 270, setting -90
    // still stores and notifies, and the delta is 0.
    const double old = GetRotate();
    if (aValue == old)
        return;
    fRotate = aValue;
    FieldChanged(kEffect_fRotate);
    // The delta is taken between normalised angles, so turning from 350 to 10 reports -340, not
    // +20.
    RotateChanged(GetRotate() - old);
}

void TOVLayer::SetBorderWidth(int32_t aValue) {
    if (!Store(fBorderWidth, aValue))
        return;
    // The kind's hook runs after the notification.
    FieldChanged(kEffect_fBorderWidth);
    BorderWidthChanged();
}

void TOVLayer::SetAspectRatioLocked(bool aValue) {
    if (aValue == fAspectRatioLocked)
        return;
    // The cached ratio is zeroed so that GetOriginalAspectRatio recomputes it from the current
    // original size and turn.
    if (aValue) {
        fAspectRatioLocked = true;
        fOriginalAspectRatio = 0;
        GetOriginalAspectRatio();
    } else {
        // A ratio of 0 means none was ever computed, so unlocking then leaves the box as it is.
        if (fOriginalAspectRatio > 0) {
            // Fit a box of the known ratio into the current one, keeping the centre.
            const double boxW = GetWidthD(), boxH = GetHeightD();
            // Example: a ratio of 2 in a 300×100 box gives scale min(0.15, 0.1) = 0.1. The new box
            // is 200×100, moved right by 50.
            const double ratioW = 1000 * fOriginalAspectRatio, ratioH = 1000;
            const double scale = std::min(boxW / ratioW, boxH / ratioH);
            const double newW = ratioW * scale, newH = ratioH * scale;
            SetBounds(GetPosXD() + (boxW - newW) / 2, GetPosYD() + (boxH - newH) / 2, newW, newH);
        }
        fAspectRatioLocked = false;
    }
    FieldChanged(kEffect_fAspectRatioLocked);
}

double TOVLayer::GetOriginalAspectRatio() {
    // 0 marks "not yet computed". Setting 0 through SetOriginalAspectRatio forces a recomputation
    // on the next read.
    if (fOriginalAspectRatio == 0)
        fOriginalAspectRatio = OVUnturnedAspectRatio(GetOriginalWidth(), GetOriginalHeight(), AspectTurn());
    return fOriginalAspectRatio;
}

double TOVLayer::CurrentAspectRatio() const {
    return OVUnturnedAspectRatio(GetWidth(), GetHeight(), AspectTurn());
}

void TOVLayer::SetOriginalAspectRatio(double aValue) {
    // Negative and non-finite values are ignored; 0 is accepted and clears the cached ratio.
    if (std::isfinite(aValue) && aValue >= 0)
        fOriginalAspectRatio = aValue;
}

void TOVLayer::RestoreAspectRatio(bool aPreferredOnly) {
    double ratio = PreferredAspectRatio();
    // A preferred ratio of 0 means the kind has none. The remembered ratio may also be 0, and
    // FitAspectRatio then does nothing.
    if (ratio == 0 && !aPreferredOnly)
        ratio = fOriginalAspectRatio;
    FitAspectRatio(ratio);
}

void TOVLayer::FitAspectRatio(double aRatio) {
    // Written as a negation so that NaN is rejected together with 0 and negative ratios.
    if (!(aRatio > 0))
        return;
    // The largest box of that ratio inside the current one, centred.
    const double boxW = GetWidthD(), boxH = GetHeightD();
    // Example: a 300×100 box at ratio 1.5 first gives a height of 200, which is too tall. It
    // becomes 150×100, moved right by 75.
    double newW = boxW, newH = boxW / aRatio;
    if (newH > boxH) {
        newH = boxH;
        newW = boxH * aRatio;
    }
    SetBounds(GetPosXD() + (boxW - newW) / 2, GetPosYD() + (boxH - newH) / 2, newW, newH);
}

// ---- Selection, grouping, masks --------------------------------------------------------------------------

int TOVLayer::GetLayerIndex() const {
    // -1 without an owner; callers use -1 as "not in a list".
    return fOwner ? fOwner->IndexOfLayer(this) : -1;
}

void TOVLayer::SetLayerIndex(int aValue) {
    const int index = GetLayerIndex();
    // A negative index also covers a missing owner, so fOwner is used below only when it exists.
    if (index < 0 || aValue == index)
        return;
    fOwner->ArrangeLayer(index, aValue);
}

bool TOVLayer::GetSelected() const {
    if (!fOwner)
        return false;
    // Only with multi-selection does the layer's own flag count; otherwise selection is the host's
    // current index.
    if (fOwner->GetLayerOptions().Contains(TOVLayerOption::loAllowMultiSelect))
        return fSelected;
    return fOwner->GetLayersCurrent() == GetLayerIndex();
}

void TOVLayer::SetSelected(bool aValue) {
    // Without multi-selection the flag is not stored, because GetSelected would not read it.
    if (!fOwner || !fOwner->GetLayerOptions().Contains(TOVLayerOption::loAllowMultiSelect))
        return;
    if (Store(fSelected, aValue))
        fOwner->LayerChanged(*this, TOVLayerChange::ovlcSelected);
}

void TOVLayer::SetGroupIndex(int32_t aValue) {
    if (!Store(fGroupIndex, aValue))
        return;
    FieldChanged(kEffect_fGroupIndex);
    // Assigning group 0 updates the field, but the host gets no group message.
    if (fOwner && aValue != 0)
        fOwner->LayerChanged(*this, TOVLayerChange::ovlcGroupIndex);
}

void TOVLayer::SetIsMask(bool aValue) {
    if (aValue == fIsMask)
        return;
    // Before the change a mask drops the caches of the layer below; after it the new mask does.
    InvalidateLayerCache();
    fIsMask = aValue;
    // Un-masking clears inversion through the setter, which inverts a non-empty image layer's
    // bitmap again.
    if (!aValue && fMaskInverted)
        SetMaskInverted(false);
    FieldChanged(kEffect_fIsMask);
}

void TOVLayer::SetMaskInverted(bool aValue) {
    if (aValue == fMaskInverted)
        return;
    // A non-mask image layer refuses inversion, but clearing is always allowed.
    if (aValue && !fIsMask && fKind == ovlkImage)
        return;
    fMaskInverted = aValue;
    // An image mask is inverted in place; other kinds invert when their content is delivered.
    if (fKind == ovlkImage)
        if (TOVBitmap* bitmap = GetBitmap(); bitmap && !bitmap->IsEmpty())
            OVInvertColors(*bitmap);
    // Every effective toggle of an image layer changes its bitmap in place before this
    // notification.
    FieldChanged(kEffect_fMaskInverted);
}

int TOVLayer::GetLayerMaskIndex() const {
    const int index = GetLayerIndex();
    // A negative index also covers a missing owner. The top layer has nothing above it.
    if (index < 0 || index + 1 >= fOwner->GetLayersCount())
        return -1;
    // Only the layer directly above counts; a mask two places up is not found.
    return fOwner->GetLayer(index + 1)->GetIsMask() ? index + 1 : -1;
}

TOVLayer* TOVLayer::GetLayerMask() const {
    const int index = GetLayerMaskIndex();
    return index < 0 ? nullptr : fOwner->GetLayer(index);
}

// ---- Names -----------------------------------------------------------------------------------------------

std::string TOVLayer::KindStr() const {
    const std::string kind = OVLayerKindName(fKind);
    if (!fIsMask)
        return kind;
    // An image mask is called just the mask word, while other kinds combine their kind name with
    // it.
    if (fKind == ovlkImage)
        return kOVMsgMask;
    return Format(kOVMsgKindOfMask, {kind, std::string(kOVMsgMask)});
}

std::string TOVLayer::GetDefaultName(bool aMergeDescription, bool aAppendKind) const {
    const int index = GetLayerIndex();
    // Index -1 (no owner) also takes the numbered form.
    std::string name = index == 0 ? std::string(kOVMsgBackground) : Format(kOVMsgLayerN, {int64_t{index}});
    const std::string description = aMergeDescription ? NameDescription() : std::string();
    if (!description.empty())
        name += ": " + description;
    else if (aAppendKind)
        name += ": " + KindStr();
    return name;
}

std::string TOVLayer::GetDescription() const {
    return {};
}

// ---- Features --------------------------------------------------------------------------------------------

bool TOVLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    switch (aFeature) {
    case ovlfBorder:
    case ovlfRotation:
        return true;
    case ovlfMoveRotationCenter:
        return fKind == ovlkImage;
    case ovlfFill:
    case ovlfGradient:
    case ovlfTextEditing:
    case ovlfPointEditing:
    case ovlfShape:
    case ovlfAspectRatio:
    case ovlfFont:
        return false;
    }
    return false;
}

TColor TOVLayer::EdgeSmoothingColor() const {
    // Any one of these conditions, including an image layer, leaves no smoothing colour.
    if (!fOwner || !fOwner->GetLayerOptions().Contains(TOVLayerOption::loEdgeSmoothing) ||
        fAlphaEdgeFeathering != 0 || SoftShadow.Enabled || InnerGlow.Enabled || fIsMask || !fAntiAlias ||
        fKind == ovlkImage)
        return clNone;
    return OutlineColor();
}

// ---- Copying ---------------------------------------------------------------------------------------------

void TOVLayer::Assign(const TOVLayer& aSource) {
    if (&aSource == this)
        return;
    // Per-field notifications are held back during the copy; a single notification with a cache
    // drop follows at the end.
    const bool updating = std::exchange(fUpdating, true);
    OV_LAYER_FIELDS(OV_FIELDS_COPY)
    // The size as the source shows it: an image layer's 0 stands for its bitmap's size.
    fResizedWidth = aSource.GetWidthD();
    fResizedHeight = aSource.GetHeightD();
    // Across different kinds, only the common table fields are copied.
    if (aSource.fKind == fKind)
        AssignKindState(aSource);
    fUpdating = updating;
    NotifyLayerChanged(true);
}

void TOVLayer::SwapBaseState(TOVLayer& aOther) {
    OV_LAYER_FIELDS(OV_FIELDS_EXCHANGE)
}

bool TOVLayer::SameProperties(const TOVLayer& aOther) const {
    // Every table row adds its comparison to this condition, which starts from true.
    if (!(true OV_LAYER_FIELDS(OV_FIELDS_SAME)))
        return false;
    // Across different kinds, the common fields alone decide the answer.
    return aOther.fKind != fKind || SameKindState(aOther);
}

std::span<const TOVFieldInfo> TOVLayer::BaseFieldTable() {
    // The table is built once from the same rows that drive reset, copy and swap.
    static constexpr TOVFieldInfo table[] = {OV_LAYER_FIELDS(OV_FIELDS_INFO)};
    return table;
}

void TOVLayer::Swap(TOVLayer& aOtherLayer) {
    if (&aOtherLayer == this)
        return;
    SwapBaseState(aOtherLayer);
    // The common fields are swapped whatever the kinds; the kind state is swapped only between
    // equal kinds.
    if (aOtherLayer.fKind == fKind)
        SwapKindState(aOtherLayer);
    NotifyLayerChanged(true);
    aOtherLayer.NotifyLayerChanged(true);
}

void TOVLayer::DefaultRenderSize(int32_t& aWidth, int32_t& aHeight) const {
    // Each side is replaced on its own; for example, (0, 50) becomes (original width, 50).
    if (aWidth < 1)
        aWidth = GetOriginalWidth();
    if (aHeight < 1)
        aHeight = GetOriginalHeight();
}

TOVShapeDrawParams TOVLayer::OutlineDrawParams(int32_t aX, int32_t aY, int32_t aW, int32_t aH,
                                               bool aFastDrawing, uint8_t aPurpose) const {
    TOVShapeDrawParams params;
    params.X = aX;
    params.Y = aY;
    params.W = aW;
    params.H = aH;
    // GetWidth is at least 1, so the division has a non-zero divisor. For example, aW 200 over
    // width 100 gives a scale of 2.
    params.ScaleX = double(aW) / GetWidth();
    params.ScaleY = double(aH) / GetHeight();
    // The shape engines get the angle in whole degrees: 89.6 gives 90.
    params.ShapeAngle = static_cast<int32_t>(Round(GetRotate()));
    params.BorderColor = fBorderColor;
    params.BorderWidth = fBorderWidth;
    params.BorderOpacity = 1;
    // The border scales with the shape unless scale locking holds the border lock.
    params.ScaleBorder = !fScaleLocking.Contains(TOVScaleLock::ovslBorder);
    params.FillColor = fFillColor;
    params.FillColor2 = fFillColor2;
    params.FillGradient = fFillGradient;
    params.FillOpacity = fFillOpacity;
    // Fast drawing turns anti-aliasing off even when the layer asks for it.
    params.AntiAlias = fAntiAlias && !aFastDrawing;
    params.Purpose = static_cast<TOVDrawPurpose>(aPurpose);
    return params;
}

void TOVLayer::ContentRendered(TOVBitmap* aDest) {
    if (fOwner)
        fOwner->DoBeforeDrawLayer(aDest, GetLayerIndex());
}

void TOVLayer::CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth, int32_t aCreateHeight,
                            bool aEnableAlpha, bool aUseDisplayAR) {
    // Fast output follows the host's setting (false without an owner); the purpose 1 marks a copy.
    RenderContent(aDest, aCreateWidth, aCreateHeight, fOwner && fOwner->GetLayersFastOutput(), aEnableAlpha,
                  aUseDisplayAR, 1);
}

void TOVLayer::DrawToCanvas(TCanvas* aDest, int32_t aDrawWidth, int32_t aDrawHeight, bool aUseDisplayAR) {
    std::unique_ptr<TOVBitmap> copy;
    CopyToBitmap(copy, aDrawWidth, aDrawHeight, true, aUseDisplayAR);
    // RenderContent may leave the bitmap null, and then nothing is drawn.
    if (copy)
        copy->DrawToCanvas(aDest, 0, 0);
}

void TOVLayer::ConvertToImageLayer(double aQualityFactor, bool aCropAlpha) {
    // The host replaces and frees this layer, so nothing after this call may touch its members.
    if (fOwner)
        fOwner->ConvertLayerToImage(GetLayerIndex(), aQualityFactor, aCropAlpha);
}

// For other kinds the base does nothing, and aMakePolygon is unused.
void TOVLayer::ConvertToPolylineLayer(bool /*aMakePolygon*/) {
    if (fKind == ovlkImage)
        throw EOVException(kOVMsgImageLayersCannotBeConverted);
}

} // namespace ov
