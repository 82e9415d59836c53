#include "view/TOvraluxView.h"

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TTimer.h"
#include "platform/graphics/TCanvas.h"
#include "view/OVCursors.h"
#include "view/TOVLayerCreateInteraction.h"
#include "view/TOVLayerInteraction.h"
#include "view/TOVLayerPointsInteraction.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVLayerOption;
using enum TComponentStateItem;

namespace {

void FillImage(TOVBitmap& aImage, TColor aColor) {
    const TRGB fill = TColor2TRGB(aColor);
    for (int32_t y = 0; y < aImage.GetHeight(); ++y) {
        if (aImage.GetPixelFormat() == TOVPixelFormat::ov24RGB) {
            TRGB* row = reinterpret_cast<TRGB*>(aImage.GetScanLine(y));
            std::fill(row, row + aImage.GetWidth(), fill);
        } else {
            for (int32_t x = 0; x < aImage.GetWidth(); ++x)
                aImage.SetPixels(x, y, fill);
        }
    }
    aImage.Changed();
}

} // namespace

// ---- Construction and destruction -------------------------------------------------------------------

TOvraluxView::TOvraluxView(TComponent* aOwner) : TOVView(aOwner) {
    LockUpdate();
    fBackgroundOuter = clNone;
    fTabStop = false;

    // The background image, owned by the background layer (no copy).
    auto background = std::make_unique<TOVBitmap>();
    background->Allocate(1, 1, TOVPixelFormat::ov24RGB);
    fCompositor = std::make_unique<TOVCompositor>();
    fLayerList = std::make_unique<TOVLayerList>(*this);
    fLayerList->Adopt(std::make_unique<TOVImageLayer>(this, std::move(background), true));
    fLayerList->At(0).SetVisibleBox(false);
    fLayerList->At(0).SetLocked(true);
    UpdateCurrentImage();
    // The layers' boxes and grips are the first thing shown over the composite.
    fOverlay.Add(&fLayerBoxes);
    fLayerInteraction = std::make_unique<TOVLayerInteraction>(*this);
    fOverlay.Add(&fLayerInteraction->Marks());
    fCreateTool = static_cast<TOVLayerCreateInteraction*>(
        fTools.Add(std::make_unique<TOVLayerCreateInteraction>(*this)));
    fPointsTool = static_cast<TOVLayerPointsInteraction*>(
        fTools.Add(std::make_unique<TOVLayerPointsInteraction>(*this)));
    fTextEditing = OVCreateTextEditing(*this);

    fLayerOptions = {loAllowMultiSelect,       loAutoUndoChangesByUser,     loAutoPromptForImage,
                     loAutoFixBorders,         loKeyboardShortcuts,         loResizeOnRotate,
                     loDragSelection,          loSwapBackgroundProps,       loShowRichTextToolbar,
                     loAllowReturnsInRichText, loShowRotationGrip,          loCtrlClickToCopy,
                     loEdgeSmoothing,          loScaleMultipleLayersAsGroup};
    SetBounds(fLeft, fTop, 105, 105);

    fAutoCursors = aOwner != nullptr;
    if (aOwner)
        RegisterViewCursors();
    SetCursor(kOVDefaultCursor);

    if (!GetComponentState().Contains(csDesigning) && (aOwner || GetParent())) {
        // The selection timer counts the view back to stable after a zoom or scroll (and will animate
        // the selection outline). It runs only while there is something to count, so that an idle
        // program sleeps.
        fDrawSelTimer = new TTimer(this);
        fDrawSelTimer->SetInterval(210);
        fDrawSelTimer->SetOnTimer([this](TObject*) { SelectionTimerTick(); });
        fDrawSelTimer->SetEnabled(false);
    }

    // The back buffer, a platform bitmap.
    fBackBuffer = std::make_unique<TOVBitmap>();
    fBackBuffer->SetLocation(TOVLocation::ovTBitmap);
    fBackBuffer->Allocate(10, 10, TOVPixelFormat::ov24RGB);

    UnlockUpdate();
}

TOvraluxView::~TOvraluxView() {
    Destroying();
    fTextEditing->ViewDestroying();
    fTextEditing.reset();
    fBackBuffer.reset();
    // Every layer, in index order; the background image goes with layer 0.
    fLayerList->FreeLayers();
    fOVBitmap = nullptr;
}

void TOvraluxView::RegisterViewCursors() {
    for (int id = kOVFirstCursor; id <= kOVLastCursor; ++id)
        if (!IsCursorRegistered(id))
            RegisterCursor(id, OVCursorImage(id));
}

// ---- Update protocol --------------------------------------------------------------------------------

void TOvraluxView::Update() {
    // Nothing while locked, or while stored settings are read, loaded or written, or the view is
    // being destroyed.
    if (fLockUpdate > 0 || !(GetComponentState() - TComponentState{csDesigning}).Empty())
        return;

    // Whatever happens, the final step runs.
    fIsUpdating = true;
    struct TFinalStep {
        TOvraluxView& fView;
        ~TFinalStep() {
            // Refresh the hover toolbar afterwards, reset the reason, leave the update.
            if (fView.HandleAllocated())
                PostMessage(&fView, OV_MSG_UPDATE_TOOLBAR);
            fView.fUpdateReason = TOVUpdateReason::ovurDefault;
            fView.fIsUpdating = false;
        }
    } finalStep{*this};

    // Layers bring their geometry up to date, after dropping the cached masks: those with work to do.
    fLayerList->UpdateLayers();

    // A pending change of the layers becomes an image change.
    if (fPendingLayersChange) {
        fPendingLayersChange = false;
        ImageChange(3);
    }

    UpdateCanvas();
    ApplyAutoFit();

    // A new image size: remember it and keep the alpha channel the image's size.
    if (fOVBitmap && fOVBitmap->GetWidth() > 0 &&
        (fOVBitmap->GetWidth() != fBitmapWidth || fOVBitmap->GetHeight() != fBitmapHeight)) {
        fBitmapWidth = fOVBitmap->GetWidth();
        fBitmapHeight = fOVBitmap->GetHeight();
        TOVBitmap* alpha = fOVBitmap->GetAlphaChannelOpt();
        if (alpha && !alpha->IsSize(fBitmapWidth, fBitmapHeight)) {
            if (alpha->Allocate(fBitmapWidth, fBitmapHeight, TOVPixelFormat::ov8g)) {
                for (int32_t y = 0; y < fBitmapHeight; ++y)
                    std::memset(alpha->GetScanLine(y), 255, static_cast<size_t>(fBitmapWidth));
                alpha->SetFull(true);
            }
        }
    }

    // Layout and invalidation, only with a window.
    if (HandleAllocated()) {
        if (HasParentWindow()) {
            const int32_t clientWidth = GetClientWidth(), clientHeight = GetClientHeight();
            // The origin never lies beyond its largest value.
            int32_t mx = 0, my = 0;
            GetMaxViewXY(mx, my);
            bool clamped = false;
            if (fViewport.GetViewX() > mx) {
                Fire(fOnViewChanging, this, 0, double(mx));
                fViewport.SetOrigin(mx, fViewport.GetViewY());
                clamped = true;
            }
            if (fViewport.GetViewY() > my) {
                Fire(fOnViewChanging, this, 1, double(my));
                fViewport.SetOrigin(fViewport.GetViewX(), my);
                clamped = true;
            }
            if (clamped)
                ViewChange(0);
            try {
                SetupScrollBars();
            } catch (...) {
                // A failure to set up the scroll bars never stops an update.
            }
            if ((GetClientWidth() != clientWidth || GetClientHeight() != clientHeight) &&
                !fUpdateInsideUpdate) {
                fUpdateInsideUpdate = true;
                try {
                    Update();
                } catch (...) {
                    fUpdateInsideUpdate = false;
                    throw;
                }
                fUpdateInsideUpdate = false;
            }
        }
        UpdateGeometry();
        UpdateRenderTables();
        // The view's own look changed: its settings are not all among what the damage tracker compares.
        if (fUpdateReason == TOVUpdateReason::ovurComponentStuffChanged)
            fDamage.DamageAll();
        fUpdateBackBuffer = true;
        // A change the damage path can bound shows where it touched; any other the whole window.
        const bool invalidate = HasParentWindow() && !fBlockPaint && fUpdateInvalidate;
        if (!(invalidate && InvalidateDamage())) {
            fFullUpdateRequest = true;
            if (invalidate)
                Invalidate();
        }
        if (invalidate)
            RefreshLayerBoxes();
    }
}

void TOvraluxView::UpdateNoPaint() {
    fBlockPaint = true;
    try {
        Update();
    } catch (...) {
        fBlockPaint = false;
        throw;
    }
    fBlockPaint = false;
}

void TOvraluxView::ImageChange(int aChangeSource) {
    fModified = true;
    // A new image (change source 0) is fitted again even after a manual zoom.
    if (aChangeSource == 0)
        fTempDisableAutoFit = false;
    // A tool creating a layer keeps the steps of its drag to itself.
    if (!fTools.ImageChangedExclusive(aChangeSource)) {
        Fire(fOnImageChange, this);
        Fire(fOnImageChangeEx, this, aChangeSource);
    }
    fCompositor->InvalidateLiveBackground();
    if (!fImageHasContent && fUpdateReason != TOVUpdateReason::ovurComponentStuffChanged &&
        GetLayersCurrent() == 0 && !GetComponentState().Contains(csReading) &&
        !GetComponentState().Contains(csLoading))
        fImageHasContent = true;
    CallBitmapChangeEvents(TOVChangeType::ovctImageChange);
}

void TOvraluxView::ViewChange(int aChange) {
    // Rulers, tools and a navigator will hear of the change here once they exist.
    fTextEditing->Position();
    Fire(fOnViewChange, this, aChange);
    CallBitmapChangeEvents(TOVChangeType::ovctView);
}

// ---- Window -----------------------------------------------------------------------------------------

void TOvraluxView::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
    TOVView::SetBounds(aLeft, aTop, aWidth, aHeight);
    // While a form is built from its stored settings the background image takes the view's size.
    const TComponentState state = GetComponentState();
    if ((state.Contains(csReading) || state.Contains(csLoading)) && fOVBitmapValid && fOVBitmap) {
        fOVBitmap->Allocate(fWidth, fHeight, clWhite, 255);
        Update();
        fOVBitmap->SetModified(false);
    }
}

void TOvraluxView::WndProc(TMessage& aMessage) {
    switch (aMessage.Msg) {
    case WM_ERASEBKGND:
        // The view paints its whole area itself.
        aMessage.Result = 1;
        return;
    case WM_SIZE:
        TOVView::WndProc(aMessage);
        if (!fIsUpdating) {
            fCompositor->InvalidateLiveBackground();
            fUpdateReason = TOVUpdateReason::ovurComponentStuffChanged;
            Update();
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TOVView::WndProc(aMessage);
        PostMessage(this, OV_MSG_UPDATE_TOOLBAR);
        Invalidate();
        return;
    case WM_HSCROLL:
    case WM_VSCROLL:
        HandleScrollMessage(aMessage, aMessage.Msg == WM_VSCROLL);
        return;
    case OV_MSG_LAYER_ARROW:
        fLayerInteraction->ArrowKey(static_cast<uint16_t>(aMessage.WParam),
                                    TShiftState::FromBits(static_cast<uint64_t>(aMessage.LParam)));
        return;
    case OV_MSG_UPDATE_TOOLBAR:
        // The view shows no hover toolbar: nothing to refresh.
        return;
    default:
        TOVView::WndProc(aMessage);
        if (fInitialized && (aMessage.Msg == CM_FOCUSCHANGED || aMessage.Msg == CM_VISIBLECHANGED ||
                             aMessage.Msg == CM_ENABLEDCHANGED || aMessage.Msg == CM_SHOWINGCHANGED))
            PostMessage(this, OV_MSG_UPDATE_TOOLBAR);
    }
}

bool TOvraluxView::MouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos) {
    // The control's wheel events first; a step they leave is the view's.
    if (TOVView::MouseWheel(aShift, aWheelDelta, aMousePos))
        return true;
    const TPoint client = ScreenToClient(aMousePos);
    MouseWheelScroll(aWheelDelta > 0 ? -1 : 1, client.X, client.Y);
    return true;
}

void TOvraluxView::SetBackground(TColor aValue) {
    if (aValue == fBackground)
        return;
    fCompositor->InvalidateLiveBackground();
    TOVView::SetBackground(aValue);
}

// ---- Layers -----------------------------------------------------------------------------------------

TOVLayer* TOvraluxView::GetLayer(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetLayersCount())
        RaiseOV(TOVMessage::ovmIndexOutOfBounds, aIndex);
    return &fLayerList->At(aIndex);
}

void TOvraluxView::UpdateCurrentImage() {
    const int index = GetLayersCurrent();
    TOVLayer* current = index >= 0 && index < GetLayersCount() ? &fLayerList->At(index) : nullptr;
    fOVBitmapValid = current && current->GetKind() == TOVLayerKind::ovlkImage;
    fOVBitmap = fOVBitmapValid ? current->GetBitmap() : fLayerList->At(0).GetBitmap();
}

int TOvraluxView::IndexOfLayer(const TOVLayer* aLayer) const {
    return fLayerList->IndexOf(aLayer);
}

void TOvraluxView::LayerSelectionChange(TOVLayer* aLayer) {
    Fire(fOnLayerSelectionChange, this, aLayer);
}

bool TOvraluxView::IsLayerEditingMode() const {
    if (fLayerEditingMode || GetLayersCount() > 1)
        return true;
    const TOVLayer& background = fLayerList->At(0);
    return background.GetPosXD() != 0 || background.GetPosYD() != 0 || background.GetRotate() != 0 ||
           !background.IsOriginalSize();
}

bool TOvraluxView::LayersFastDrawingActive() const {
    if (!IsLayerEditingMode())
        return false;
    switch (fLayersFastDrawing) {
    case TOVFastDrawing::ovfFast:
        return true;
    case TOVFastDrawing::ovfNormal:
        return false;
    case TOVFastDrawing::ovfDelayed: {
        using enum TOVMouseInteract;
        if (!(fMsInteractGeneral & TOVMouseInteractGeneral{miMeasureLength, miMeasureRect, miMeasureEllipse,
                                                           miMeasurePath, miMeasureAngle})
                 .Empty())
            return false;
        const TOVLayerFastDrawingEffects effects = OVGlobalSettings().GetLayerFastDrawingEffects();
        return fViewStable > 0 ||
               (effects.Contains(TOVLayerFastDrawingEffect::ovleNoUpdateWhileSizing) && GetMouseCapture() &&
                fLayerInteraction->MovingOrResizing()) ||
               (effects.Contains(TOVLayerFastDrawingEffect::ovleNoAntiAlias) && PointsToolActive());
    }
    }
    return false;
}

void TOvraluxView::SetLayersCropped(bool aValue) {
    if (aValue == fLayersCropped)
        return;
    fLayersCropped = aValue;
    Update();
}

void TOvraluxView::DoBeforeDrawLayer(TOVBitmap* aDest, int aLayerIndex) {
    Fire(fOnBeforeDrawLayer, this, aDest, aLayerIndex);
}

// ---- Image ------------------------------------------------------------------------------------------

void TOvraluxView::Clear() {
    if (!fOVBitmapValid || !fOVBitmap)
        return;
    FillImage(*fOVBitmap, fBackground);
    fOVBitmap->DetachAlphaChannel(false);
    Update();
    ImageChange(2);
}

void TOvraluxView::Blank() {
    if (fOVBitmapValid && fOVBitmap) {
        const TOVPixelFormat format = fOVBitmap->GetPixelFormat();
        fOVBitmap->Allocate(1, 1, format == TOVPixelFormat::ovNull ? TOVPixelFormat::ov24RGB : format);
    }
    Clear();
    fImageHasContent = false;
}

void TOvraluxView::ClearAll() {
    LockUpdate();
    try {
        LayersClear(true);
        Blank();
    } catch (...) {
        UnlockUpdate();
        throw;
    }
    UnlockUpdate();
}

bool TOvraluxView::IsEmpty(bool aQuickCheck) {
    if (!fOVBitmapValid || !fOVBitmap)
        return true;
    if (aQuickCheck)
        return fOVBitmap->GetWidth() < 2 && fOVBitmap->GetHeight() < 2;
    if ((fImageHasContent && GetLayersCurrent() == 0) ||
        (fOVBitmap->GetWidth() >= 2 && fOVBitmap->GetHeight() >= 2 && fOVBitmap->GetModified()))
        return false;
    return fOVBitmap->IsBlank();
}

} // namespace ov
