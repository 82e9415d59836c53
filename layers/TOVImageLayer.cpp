/*
 * Implements an image layer that owns a bitmap and shows it either at the bitmap's own size, when
 * fResizedWidth and fResizedHeight are 0, or at a stored size. Constructors adopt a template
 * bitmap, take only its location, size and format, allocate a given size, or flatten another layer
 * through CopyToBitmap. WatchBitmap installs a callback that asks the owner for an update, and
 * Update and UpdatePending read the bitmap's layer-update flag. RenderContent copies the bitmap,
 * draws the border with DrawBorderRect, then resamples to the target, optionally fitting the
 * layer's proportions inside a margin.
 */
#include "layers/TOVImageLayer.h"

#include "layers/OVLayerMessages.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVLayerFeature;

// ---- Construction ----------------------------------------------------------------------------------------

TOVImageLayer::TOVImageLayer(TOVLayerHost* aOwner, std::unique_ptr<TOVBitmap> aTemplateBitmap,
                             bool aJustAssign)
    : TOVLayer(aOwner, TOVLayerKind::ovlkImage) {
    // With aJustAssign the template is adopted as it is; otherwise a new bitmap takes only the
    // template's location, size and pixel format, and the template is destroyed along with
    // aTemplateBitmap at the end of the constructor.
    fUpdating = true;
    if (aJustAssign && aTemplateBitmap) {
        fBitmap = std::move(aTemplateBitmap);
    } else {
        fBitmap = std::make_unique<TOVBitmap>();
        if (aTemplateBitmap) {
            fBitmap->SetLocation(aTemplateBitmap->GetLocation());
            fBitmap->Allocate(aTemplateBitmap->GetWidth(), aTemplateBitmap->GetHeight(),
                              aTemplateBitmap->GetPixelFormat());
            ForgetAllocationChange();
        }
    }
    SetDefaults();
    fUpdating = false;
    // The watcher is installed last, once the bitmap this layer will keep is in place.
    WatchBitmap();
}

// Sizes the bitmap like the template without taking ownership of it.
TOVImageLayer::TOVImageLayer(TOVLayerHost* aOwner, const TOVBitmap* aTemplateBitmap)
    : TOVImageLayer(aOwner, nullptr, false) {
    if (aTemplateBitmap) {
        fBitmap->SetLocation(aTemplateBitmap->GetLocation());
        fBitmap->Allocate(aTemplateBitmap->GetWidth(), aTemplateBitmap->GetHeight(),
                          aTemplateBitmap->GetPixelFormat());
        ForgetAllocationChange();
    }
}

// A 24-bit RGB bitmap of the given size.
TOVImageLayer::TOVImageLayer(TOVLayerHost* aOwner, int32_t aWidth, int32_t aHeight)
    : TOVImageLayer(aOwner, nullptr, false) {
    fBitmap->Allocate(aWidth, aHeight, TOVPixelFormat::ov24RGB);
    ForgetAllocationChange();
}

// Both flags are cleared: GetModified reads the first, and Update and UpdatePending read the
// second.
void TOVImageLayer::ForgetAllocationChange() {
    // A new layer's bitmap holds no edit yet.
    fBitmap->SetModified(false);
    fBitmap->SetModified_UpdateLayer(false);
}

TOVImageLayer::TOVImageLayer(TOVLayerHost* aOwner, TOVLayer& aTemplateLayer, double aQualityFactor,
                             bool aCropAlpha)
    : TOVImageLayer(aOwner, nullptr, false) {
    // A non-finite or non-positive factor becomes 1. A factor above 1 applies only to layers of at
    // least 1000000 pixels: a 2000 x 1000 layer at factor 2 renders at 4000 x 2000, while an 800 x
    // 600 layer renders at factor 1.
    if (!std::isfinite(aQualityFactor) || aQualityFactor <= 0)
        aQualityFactor = 1;
    // Small layers gain nothing from a finer rendering.
    if (aQualityFactor > 1 && int64_t{aTemplateLayer.GetWidth()} * aTemplateLayer.GetHeight() < 1000000)
        aQualityFactor = 1;
    std::unique_ptr<TOVBitmap> flat;
    aTemplateLayer.CopyToBitmap(flat, static_cast<int32_t>(Trunc(aTemplateLayer.GetWidth() * aQualityFactor)),
                                static_cast<int32_t>(Trunc(aTemplateLayer.GetHeight() * aQualityFactor)),
                                true, false);
    // When CopyToBitmap produces nothing, the empty bitmap from the delegated constructor stays; a
    // new bitmap must be watched again.
    if (flat) {
        fBitmap = std::move(flat);
        WatchBitmap();
    }
    // A flattened mask masks the same region: its content as the mask delivers it, grey, and inverted
    // once here when the mask was inverted (an image mask holds its inversion in its pixels).
    if (aTemplateLayer.GetIsMask() && !fBitmap->IsEmpty()) {
        // The content goes to 24-bit RGB so it can be inverted, then to 8-bit grey.
        if (fBitmap->GetPixelFormat() != TOVPixelFormat::ov24RGB)
            fBitmap->SetPixelFormat(TOVPixelFormat::ov24RGB);
        if (aTemplateLayer.GetMaskInverted())
            OVInvertColors(*fBitmap);
        fBitmap->SetPixelFormat(TOVPixelFormat::ov8g);
    }
    // Base properties come from the template under fUpdating, then rotation and border colour are
    // reset.
    fUpdating = true;
    Assign(aTemplateLayer);
    fRotate = 0;
    fApplySmoothing = aTemplateLayer.EdgeSmoothingColor();
    fMaskInverted = false;
    fBorderColor = clNone;
    // At factor 1 the stored size is dropped, so the bitmap shows at its own pixels; otherwise the
    // size left by Assign stays.
    if (aQualityFactor == 1)
        RestoreSize();
    fUpdating = false;
    // The flattened content is inverted already; the flag is only carried over.
    fMaskInverted = aTemplateLayer.GetMaskInverted();
    if (aCropAlpha)
        CropAlpha();
}

// The watcher is cleared so the bitmap no longer calls into this layer. Without
// fFreeBitmapOnDestroy, ownership is released and the bitmap is not deleted.
TOVImageLayer::~TOVImageLayer() {
    if (fBitmap)
        fBitmap->SetChangeWatcher(nullptr);
    if (!fFreeBitmapOnDestroy)
        (void)fBitmap.release();
}

void TOVImageLayer::SetKindDefaults() {
    OV_IMAGE_LAYER_FIELDS(OV_FIELDS_RESET)
    fBorderColor = clNone;
    fBorderWidth = 1;
    RotatedClientAreaPts[0].X = -1;
}

OV_KIND_FIELD_DEFINITIONS(TOVImageLayer, OV_IMAGE_LAYER_FIELDS)

void TOVImageLayer::AssignKindState(const TOVLayer& aLayer) {
    const auto* source = dynamic_cast<const TOVImageLayer*>(&aLayer);
    if (!source)
        return;
    const TOVImageLayer& aSource = *source;
    CopyKindFields(aSource);
    // Contents are copied with Assign, and copying onto the same bitmap object is skipped.
    if (aSource.fBitmap && aSource.fBitmap.get() != fBitmap.get() && fBitmap)
        fBitmap->Assign(aSource.fBitmap.get());
    // Between image layers the stored size itself, 0 (the bitmap's size) included.
    fResizedWidth = aSource.fResizedWidth;
    fResizedHeight = aSource.fResizedHeight;
}

void TOVImageLayer::SwapKindState(TOVLayer& aLayer) {
    auto* other = dynamic_cast<TOVImageLayer*>(&aLayer);
    if (!other)
        return;
    TOVImageLayer& aOther = *other;
    ExchangeKindFields(aOther);
    // Only the bitmaps' contents are swapped; each layer keeps its own bitmap object.
    if (fBitmap && aOther.fBitmap)
        fBitmap->Swap(aOther.fBitmap.get());
}

// ---- Properties ------------------------------------------------------------------------------------------

double TOVImageLayer::GetWidthD() const {
    // A stored size of 0 stands for the bitmap's own width, and likewise the height below.
    return fResizedWidth == 0 ? fBitmap->GetWidth() : fResizedWidth;
}

double TOVImageLayer::GetHeightD() const {
    return fResizedHeight == 0 ? fBitmap->GetHeight() : fResizedHeight;
}

int32_t TOVImageLayer::GetOriginalWidth() const {
    return fBitmap->GetWidth();
}

int32_t TOVImageLayer::GetOriginalHeight() const {
    return fBitmap->GetHeight();
}

// Returns 0 while Magnify is enabled or the bitmap has no height.
double TOVImageLayer::PreferredAspectRatio() const {
    if (Magnify.Enabled || fBitmap->GetHeight() < 1)
        return 0;
    return static_cast<double>(fBitmap->GetWidth()) / fBitmap->GetHeight();
}

// aPreferredOnly is ignored; the layer is fitted to the bitmap's ratio.
void TOVImageLayer::RestoreAspectRatio(bool /*aPreferredOnly*/) {
    FitAspectRatio(PreferredAspectRatio());
}

bool TOVImageLayer::GetModified() const {
    return fModified || fBitmap->GetModified();
}

// Clearing also clears the bitmap's flag, while setting it marks only the layer.
void TOVImageLayer::SetModified(bool aValue) {
    TOVLayer::SetModified(aValue);
    if (!aValue)
        fBitmap->SetModified(false);
}

// Offered only at a stored size whose ratio differs from the bitmap's in steps of 1/50: a 400 x
// 300 bitmap gives Round(66.67) = 67, so a layer of 401 x 300 (67) returns false and one of 450 x
// 300 (75) returns true.
bool TOVImageLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    if (aFeature == ovlfAspectRatio) {
        if (IsOriginalSize() || fBitmap->GetHeight() < 1 || GetHeight() < 1)
            return false;
        const double bitmapRatio = static_cast<double>(fBitmap->GetWidth()) / fBitmap->GetHeight();
        const double ratio = static_cast<double>(GetWidth()) / GetHeight();
        return Round(ratio * 50) != Round(bitmapRatio * 50);
    }
    return TOVLayer::SupportsFeature(aFeature);
}

std::string TOVImageLayer::GetDescription() const {
    // The image counts as blank only when both sides are under 2, so a 1 x 500 bitmap still
    // reports its size.
    if (fBitmap->GetWidth() < 2 && fBitmap->GetHeight() < 2)
        return kOVMsgBlank;
    return Format(kOVMsgImageSize,
                  {int64_t{fBitmap->GetWidth()}, int64_t{fBitmap->GetHeight()}, std::string(kOVMsgPixels)});
}

void TOVImageLayer::SetResampleFilter(TResampleFilter aValue) {
    if (aValue == fResampleFilter)
        return;
    fResampleFilter = aValue;
    FieldChanged(kEffect_fResampleFilter);
}

void TOVImageLayer::SetUseResampleFilter(bool aValue) {
    if (aValue == fUseResampleFilter)
        return;
    fUseResampleFilter = aValue;
    FieldChanged(kEffect_fUseResampleFilter);
}

// ---- Operations ------------------------------------------------------------------------------------------

void TOVImageLayer::SetBitmapEx(TOVBitmap& aBitmap) {
    // Passing the layer's own bitmap is ignored.
    if (&aBitmap != fBitmap.get())
        fBitmap->Assign(&aBitmap);
}

// Ownership is swapped: the new bitmap is watched, the old one is returned with its watcher
// cleared. A null argument changes nothing and returns null.
std::unique_ptr<TOVBitmap> TOVImageLayer::SetBitmapEx(std::unique_ptr<TOVBitmap> aBitmap) {
    if (!aBitmap)
        return nullptr;
    std::swap(fBitmap, aBitmap);
    aBitmap->SetChangeWatcher(nullptr);
    WatchBitmap();
    return aBitmap;
}

// Allocates at least 1 x 1 filled with aFillColor, detaches the alpha and drops the stored size; a
// width or height of 1 or less sets that position to 1.
void TOVImageLayer::Clear(TColor aFillColor, int32_t aWidth, int32_t aHeight) {
    fBitmap->Allocate(std::max(aWidth, 1), std::max(aHeight, 1), aFillColor, 255);
    fBitmap->DetachAlphaChannel(false);
    fResizedWidth = fResizedHeight = 0;
    if (aWidth <= 1)
        fPosX = 1.0;
    if (aHeight <= 1)
        fPosY = 1.0;
    NotifyLayerChanged(true);
}

// Returns true, with no change, when there is no alpha or the bitmap is empty, and false when the
// bitmap's crop fails. The shift follows the displayed scale: old width 200, stored width 400,
// kept left 10 and new width 100 give fPosX += 20 and a stored width of 200.
bool TOVImageLayer::CropAlpha() {
    TOVBitmap* alpha = fBitmap->GetAlphaChannelOpt();
    if (!alpha || fBitmap->IsEmpty())
        return true;
    const int32_t oldW = fBitmap->GetWidth(), oldH = fBitmap->GetHeight();
    TRect kept;
    if (!fBitmap->CropAlpha(0, &kept))
        return false;
    const int32_t left = kept.Left, top = kept.Top;
    const int32_t newW = fBitmap->GetWidth(), newH = fBitmap->GetHeight();
    // The displayed scale stays: a stored size shrinks with the bitmap and the position follows.
    if (fResizedWidth != 0) {
        fPosX += left * fResizedWidth / oldW;
        fResizedWidth = newW * fResizedWidth / oldW;
    } else {
        fPosX += left;
    }
    if (fResizedHeight != 0) {
        fPosY += top * fResizedHeight / oldH;
        fResizedHeight = newH * fResizedHeight / oldH;
    } else {
        fPosY += top;
    }
    NotifyLayerChanged(true);
    return true;
}

void TOVImageLayer::RestoreSize() {
    fResizedWidth = fResizedHeight = 0;
}

// Notifies only when the bitmap is flagged for a layer update and the owner is in layer editing
// mode.
void TOVImageLayer::Update() {
    if (fBitmap->GetModified_UpdateLayer() && fOwner && fOwner->IsLayerEditingMode())
        NotifyLayerChanged(true);
}

// False when there is no bitmap.
bool TOVImageLayer::UpdatePending() const {
    return fBitmap && fBitmap->GetModified_UpdateLayer();
}

// The callback captures this; the destructor and SetBitmapEx clear it from bitmaps this layer
// gives up.
void TOVImageLayer::WatchBitmap() {
    fBitmap->SetChangeWatcher([this] {
        if (fOwner)
            fOwner->LayerNeedsUpdate(*this);
    });
}

// ---- Content ---------------------------------------------------------------------------------------------

void TOVImageLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                  bool /*aFastDrawing*/, bool aEnableAlpha, bool aUseDisplayAR,
                                  uint8_t aPurpose) {
    // Purposes 2 and 3 produce nothing. A missing destination is created, and an empty bitmap
    // yields a 0 x 0 destination.
    if (aPurpose == 2 || aPurpose == 3)
        return;
    DefaultRenderSize(aWidth, aHeight);
    if (!aDest)
        aDest = std::make_unique<TOVBitmap>(1, 1, clWhite, 255);
    if (fBitmap->IsEmpty()) {
        aDest->Allocate(0, 0, TOVPixelFormat::ov24RGB);
    } else {
        aDest->Assign(fBitmap.get());

        const double s = std::max(static_cast<double>(aDest->GetHeight()) / GetOriginalHeight(),
                                  static_cast<double>(aDest->GetWidth()) / GetOriginalWidth());
        // The border is drawn on the copy before resampling, so it scales with the image.
        const int32_t pen = fBorderColor == clNone ? 0 : static_cast<int32_t>(Round(fBorderWidth * s));
        DrawBorderRect(*aDest, 0, 0, fBorderColor, pen, aDest->GetWidth(), aDest->GetHeight());

        // A 200 x 100 layer into a 100 x 100 target gives a scale of 0.5 and a 100 x 50 fit, which
        // Resize then pads to 100 x 100.
        if (aUseDisplayAR) {
            // The layer's proportions, as large as fits, centred on a white or transparent margin.
            const double scale = std::min(static_cast<double>(aWidth) / GetWidth(),
                                          static_cast<double>(aHeight) / GetHeight());
            const auto fitW = static_cast<int32_t>(std::clamp<int64_t>(Round(GetWidth() * scale), 1, aWidth));
            const auto fitH =
                static_cast<int32_t>(std::clamp<int64_t>(Round(GetHeight() * scale), 1, aHeight));
            if (!aDest->IsSize(fitW, fitH))
                aDest->Resample(fitW, fitH, fResampleFilter);
            // The alpha channel is created before padding, so the margin can be transparent.
            if (aEnableAlpha)
                aDest->GetAlphaChannel();
            aDest->Resize(aWidth, aHeight, static_cast<double>(clWhite), 0, TOVHAlign::ovhCenter,
                          TOVVAlign::ovvCenter);
        } else if (!aDest->IsSize(aWidth, aHeight)) {
            aDest->Resample(aWidth, aHeight, fResampleFilter);
        }
        if (!aEnableAlpha)
            aDest->RemoveAlphaChannel(true, clWhite);
    }
    ContentRendered(aDest.get());
}

// ---- Border ----------------------------------------------------------------------------------------------

void DrawBorderRect(TOVBitmap& aBitmap, int32_t x, int32_t y, TColor aColor, int32_t aPenWidth,
                    int32_t aWidth, int32_t aHeight, const TRect* aClip) {
    // Paints a band of aPenWidth pixels inside the box, clipped to the bitmap and to aClip. For a
    // 10 x 10 box at 0, 0 with a pen of 2, rows 0, 1, 8 and 9 are painted whole and the other rows
    // only at columns 0, 1, 8 and 9. Painted pixels become opaque in any alpha channel, and
    // Changed is called once at the end.
    if (aPenWidth < 1 || aWidth < 1 || aHeight < 1 || aColor == clNone || aBitmap.IsEmpty())
        return;
    // A pen of width p centred on the rectangle (x + p div 2, y + p div 2) - (x + w - ceil(p / 2) + 1,
    // y + h - ceil(p / 2) + 1) covers the band between the box and the box shrunk by p on every side.
    const TRGB color = TColor2TRGB(aColor);
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    TRect outer =
        IntersectRect(Bounds(x, y, aWidth, aHeight), Rect(0, 0, aBitmap.GetWidth(), aBitmap.GetHeight()));
    if (aClip)
        outer = IntersectRect(outer, *aClip);
    const int32_t innerL = x + aPenWidth, innerR = x + aWidth - aPenWidth;
    const int32_t innerT = y + aPenWidth, innerB = y + aHeight - aPenWidth;
    for (int32_t row = outer.Top; row < outer.Bottom; ++row) {
        const bool fullRow = row < innerT || row >= innerB;
        for (int32_t col = outer.Left; col < outer.Right; ++col) {
            // Inside the band the column jumps to innerR - 1, so the interior is skipped without
            // visiting each pixel.
            if (!fullRow && col >= innerL && col < innerR) {
                col = innerR - 1;
                continue;
            }
            aBitmap.SetPixels(col, row, color);
            if (alpha)
                alpha->GetScanLine(row)[col] = 255;
        }
    }
    aBitmap.Changed();
}

// Only "OVLP_RestoreSize" is handled here; every other key goes to the base layer.
bool TOVImageLayer::ApplyActionProperty(const std::string& aKey, const std::string& aValue) {
    if (props::SameKey(aKey, "OVLP_RestoreSize")) {
        RestoreSize();
        return true;
    }
    return TOVLayer::ApplyActionProperty(aKey, aValue);
}

} // namespace ov
