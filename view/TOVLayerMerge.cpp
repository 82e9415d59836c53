// The layer list's merges, conversions and fixes: layers flattened into image layers and image layers
// baked to their size and rotation.

#include "graphics/OVGeometry.h"
#include "layers/TOVImageLayer.h"
#include "platform/rtl/Math.h"
#include "view/TOVLayerList.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVLayerOption;

namespace {

// The layer's pixels at its size on the canvas, with its alpha (image layers; others are converted first).
std::unique_ptr<TOVBitmap> ContentAtSize(TOVLayer& aLayer, TResampleFilter aFilter) {
    // Built from the layer's bitmap. The steps below change the result in a fixed order: convert
    // it to 24-bit RGB, stretch it to the layer's canvas size, then apply the layer's flip.
    auto content = std::make_unique<TOVBitmap>(aLayer.GetBitmap());
    if (content->GetPixelFormat() != TOVPixelFormat::ov24RGB)
        content->SetPixelFormat(TOVPixelFormat::ov24RGB);
    // Resamples only when the sizes differ. For example, a 100 × 50 bitmap shown at 200 × 100 is
    // resampled to 200 × 100 with aFilter, and a 200 × 100 one is left as it is.
    if (!content->IsSize(aLayer.GetWidth(), aLayer.GetHeight()))
        content->Resample(aLayer.GetWidth(), aLayer.GetHeight(), aFilter);
    if (aLayer.GetFlip() != TOVFlipDir::fdNone)
        content->Flip(aLayer.GetFlip());
    return content;
}

// Limits the content of the layer at aIndex by its mask, the layer directly above it, as the view
// paints it (not for turned layers).
void ApplyOwnMask(const std::vector<std::unique_ptr<TOVLayer>>& aLayers, size_t aIndex, TOVBitmap& aContent) {
    const TOVLayer& layer = *aLayers[aIndex];
    // Leaves the content unchanged in any of these cases: the layer is the top one, the layer
    // above is not a mask, the layer is itself a mask, or the layer is turned.
    if (aIndex + 1 >= aLayers.size() || !aLayers[aIndex + 1]->GetIsMask() || layer.GetIsMask() ||
        layer.GetRotate() != 0)
        return;
    TOVLayerMasking masking;
    masking.Mask = aLayers[aIndex + 1].get();
    OVApplyMasking(layer, aContent, masking);
}

// aLayerIndex -3 matches every layer. -2 matches the selection, which is only the current layer
// while multi-select is off. Any other value matches that index alone.
bool Matches(const TOvraluxView& aView, int aIndex, int aLayerIndex) {
    if (aLayerIndex == -3)
        return true;
    if (aLayerIndex == -2) {
        if (!aView.GetLayerOptions().Contains(loAllowMultiSelect))
            return aIndex == aView.GetLayersCurrent();
        return aView.GetLayer(aIndex)->GetSelected();
    }
    return aIndex == aLayerIndex;
}

} // namespace

// ---- Conversions and fixes
// -----------------------------------------------------------------------------------

void TOVLayerList::LayersConvertLayersEx(int aLayerIndex, TOVLayerKind aDestType, double aQualityFactor,
                                         bool aCropAlpha, bool aConvertImages, bool aDoSaveUndo,
                                         bool aSmoothEdges, bool /*aMakePolygons*/) {
    auto& layers = fLayers;
    const int count = static_cast<int>(layers.size());
    // Only -3, -2 or an index from 1 up are accepted. Layer 0 can be reached only through -3 or
    // -2.
    if (!(aLayerIndex == -3 || aLayerIndex == -2 || (aLayerIndex >= 1 && aLayerIndex < count)))
        return;
    // Polylines come with their layer kind; until then only image layers are made.
    if (aDestType != TOVLayerKind::ovlkImage)
        return;
    // The undo step is saved before any layer is replaced, so it holds the layers as they were.
    if (aDoSaveUndo)
        SaveUndo("Convert to Image Layers");
    // The current index is kept so it can be restored, clamped to the list, after layers have been
    // swapped for new objects.
    const int remembered = fLayersCurrent;
    fView.UpdateCanvas();
    for (int i = 0; i < count; ++i) {
        if (!Matches(fView, i, aLayerIndex))
            continue;
        TOVLayer& layer = *layers[static_cast<size_t>(i)];
        // A layer of another kind is replaced by a new image layer built from it. The undo store
        // and the selection hint drop the old layer before the assignment below frees it. The
        // reference layer is not used again after that.
        if (layer.GetKind() != TOVLayerKind::ovlkImage) {
            auto image = std::make_unique<TOVImageLayer>(&fView, layer, aQualityFactor, aCropAlpha);
            if (!aSmoothEdges)
                image->SetApplySmoothing(clNone);
            if (fView.GetUndoStore())
                fView.GetUndoStore()->ForgetLayer(&layer);
            ForgetSelected(&layer);
            layers[static_cast<size_t>(i)] = std::move(image);
            ++fStructure;
        } else if (aConvertImages) {
            LayersFixRotations(i);
            if (layer.GetOpacity() < 1) {
                layer.GetBitmap()->AlphaFill(static_cast<uint8_t>(Round(layer.GetOpacity() * 255)), true);
                layer.SetOpacity(1);
            }
        }
    }
    // The index is cleared before being set again, because the layer at the remembered index may
    // now be a different object.
    fLayersCurrent = -1;
    SetLayersCurrentEx(std::clamp(remembered, 0, static_cast<int>(layers.size()) - 1), false, false, true);
}

// For each matching image layer not at its original size, resamples the bitmap to the size shown
// on the canvas, then restores the layer's size from it. The displayed look is kept, but the
// pixels now match the size. The layer's own filter is used when it asks for one, otherwise the
// view's merge filter.
void TOVLayerList::LayersFixSizes(int aLayerIndex) {
    auto& layers = fLayers;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        auto* layer = dynamic_cast<TOVImageLayer*>(layers[static_cast<size_t>(i)].get());
        if (!layer || !Matches(fView, i, aLayerIndex) || layer->IsOriginalSize())
            continue;
        const TResampleFilter filter =
            layer->GetUseResampleFilter() ? layer->GetResampleFilter() : fView.GetLayersMergeFilter();
        const int32_t w = layer->GetWidth(), h = layer->GetHeight();
        layer->GetBitmap()->Resample(w, h, filter);
        layer->SetWidthD(0);
        layer->SetHeightD(0);
        layer->RestoreSize();
    }
}

// Crops transparent borders from each matching image layer. Layers of other kinds are skipped.
void TOVLayerList::LayersFixBorders(int aLayerIndex) {
    auto& layers = fLayers;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        auto* layer = dynamic_cast<TOVImageLayer*>(layers[static_cast<size_t>(i)].get());
        if (layer && Matches(fView, i, aLayerIndex))
            layer->CropAlpha();
    }
}

// Bakes each matching turned image layer's rotation into its bitmap. The position is moved so the
// turned pixels stay where the view showed them.
void TOVLayerList::LayersFixRotations(int aLayerIndex) {
    auto& layers = fLayers;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        auto* layer = dynamic_cast<TOVImageLayer*>(layers[static_cast<size_t>(i)].get());
        if (!layer || !Matches(fView, i, aLayerIndex) || layer->GetRotate() == 0)
            continue;
        // The size is fixed first, so the w and h read next are the bitmap's own size.
        LayersFixSizes(i);
        TOVBitmap& bitmap = *layer->GetBitmap();
        const double w = layer->GetWidth(), h = layer->GetHeight();
        const double x0 = layer->GetPosX(), y0 = layer->GetPosY();
        const int32_t bw = layer->GetBorderWidth();
        // A visible border is drawn into the pixels before turning and its width set to 0, so it
        // turns with the image and is not drawn a second time.
        if (bw > 0 && layer->GetBorderColor() != clNone && !bitmap.IsEmpty())
            DrawBorderRect(bitmap, 0, 0, layer->GetBorderColor(), bw, bitmap.GetWidth(), bitmap.GetHeight());
        layer->SetBorderWidth(0);
        const double angle = layer->GetRotate();
        bitmap.Rotate(angle, fView.GetLayersRotationFilter(), clNone);
        // The turned corners give the new position.
        const double a = DegToRad(-angle), c = std::cos(a), s = std::sin(a);
        const double cx = std::trunc(w * layer->GetRotateCenterX()),
                     cy = std::trunc(h * layer->GetRotateCenterY());
        double minX = 0, minY = 0;
        bool first = true;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) {
            const double rx = cx + static_cast<double>(Round(c * (x - cx) - s * (y - cy)));
            const double ry = cy + static_cast<double>(Round(s * (x - cx) + c * (y - cy)));
            minX = first ? rx : std::min(minX, rx);
            minY = first ? ry : std::min(minY, ry);
            first = false;
        }
        layer->SetRotate(0);
        layer->RestoreSize();
        layer->SetPosXD(x0 + minX);
        layer->SetPosYD(y0 + minY);
        // Layer 0, the background, keeps the full turned bitmap. Other layers lose the transparent
        // margin, and their position moves by the kept rectangle's top-left so the pixels stay in
        // place.
        if (i > 0) {
            // What the turn left transparent around the image goes.
            TRect kept;
            if (bitmap.GetAlphaChannelOpt() && bitmap.CropAlpha(0, &kept)) {
                layer->SetPosXD(layer->GetPosXD() + kept.Left);
                layer->SetPosYD(layer->GetPosYD() + kept.Top);
            }
        }
    }
}

// ---- Merging
// ---------------------------------------------------------------------------------------------------

std::unique_ptr<TOVImageLayer> TOVLayerList::MergedLayer(int aLower, int aUpper) {
    auto& layers = fLayers;
    // Other kinds become image layers first, and rotations are baked in.
    for (int index : {aLower, aUpper})
        if (layers[static_cast<size_t>(index)]->GetKind() != TOVLayerKind::ovlkImage)
            LayersConvertLayersEx(index, TOVLayerKind::ovlkImage, 2, true, false, false, true, false);
    // Rotations are baked in before the positions and sizes are read for the covering rectangle.
    LayersFixRotations(aLower);
    LayersFixRotations(aUpper);
    TOVLayer& lower = *layers[static_cast<size_t>(aLower)];
    TOVLayer& upper = *layers[static_cast<size_t>(aUpper)];
    // A mask directly above gives the masked result instead of a blend.
    if (upper.GetIsMask())
        return MaskedLayer(lower, upper);
    if (fView.GetLayersCropped())
        upper.SetCropped(true);

    // The merged layer covers both (the background's rectangle with a cropped upper layer).
    double left = std::min(lower.GetPosXD(), upper.GetPosXD()),
           top = std::min(lower.GetPosYD(), upper.GetPosYD());
    double right = std::max(lower.GetPosXD() + lower.GetWidthD(), upper.GetPosXD() + upper.GetWidthD());
    double bottom = std::max(lower.GetPosYD() + lower.GetHeightD(), upper.GetPosYD() + upper.GetHeightD());
    // Example: lower at (0, 0) is 100 × 100, and upper at (80, -10) is 50 × 50. The union is (0,
    // -10) to (130, 100), which is 130 × 110. When lower is the background and upper is cropped,
    // the result stays 100 × 100 and upper's overhang is lost.
    if (aLower == 0 && upper.GetCropped()) {
        left = lower.GetPosXD();
        top = lower.GetPosYD();
        right = left + lower.GetWidthD();
        bottom = top + lower.GetHeightD();
    }
    // Rounded, and at least 1 pixel each way, so an empty union still makes a valid bitmap.
    const auto width = static_cast<int32_t>(std::max<int64_t>(1, Round(right - left)));
    const auto height = static_cast<int32_t>(std::max<int64_t>(1, Round(bottom - top)));
    auto merged = std::make_unique<TOVImageLayer>(&fView, width, height);
    TOVBitmap& dest = *merged->GetBitmap();
    dest.Fill(static_cast<double>(ColorToRGB(fView.GetBackground())));
    // A background result keeps the view's background colour everywhere. Other results start fully
    // transparent.
    if (aLower != 0) {
        // Outside the layers the result is transparent.
        dest.GetAlphaChannel()->Fill(0.0);
        dest.GetAlphaChannel()->SetFull(false);
    }
    // Each layer is drawn at its size, with an opaque alpha when it has none, limited by its own
    // mask and placed relative to the union's top-left. An opaque base is copied as it is.
    // Anything else is blended with its transparency, operation and opacity.
    const auto draw = [&](int aIndex, bool aOpaqueBase) {
        TOVLayer& aLayer = *layers[static_cast<size_t>(aIndex)];
        auto content = ContentAtSize(aLayer, fView.GetLayersMergeFilter());
        if (!content->GetAlphaChannelOpt())
            content->GetAlphaChannel()->Fill(255.0);
        ApplyOwnMask(layers, static_cast<size_t>(aIndex), *content);
        const auto x = static_cast<int32_t>(Round(aLayer.GetPosXD() - left));
        const auto y = static_cast<int32_t>(Round(aLayer.GetPosYD() - top));
        if (aOpaqueBase)
            content->CopyRectTo(&dest, 0, 0, x, y, content->GetWidth(), content->GetHeight(), false);
        else
            dest.MergeWithAlpha(content.get(), x, y, -1, -1, aLayer.GetTransparency(),
                                fView.GetLayersMergeFilter(), aLayer.GetOperation(), false, 0, 0,
                                aLayer.GetOpacity());
    };
    draw(aLower, aLower == 0);
    draw(aUpper, false);
    // The merged background drops its alpha, since the background layer is opaque.
    if (aLower == 0)
        dest.DetachAlphaChannel(false);
    merged->SetPosXD(left);
    merged->SetPosYD(top);
    // The result takes the lower layer's lock, visible box and selectable flag, because it
    // replaces that layer.
    merged->SetLocked(lower.GetLocked());
    merged->SetVisibleBox(lower.GetVisibleBox());
    merged->SetSelectable(lower.GetSelectable());
    return merged;
}

std::unique_ptr<TOVImageLayer> TOVLayerList::MaskedLayer(TOVLayer& aLower, TOVLayer& aMask) {
    // The lower layer through its mask: its pixels at its size, its alpha limited by the mask's grey at
    // the same canvas position (0 outside the mask).
    auto content = ContentAtSize(aLower, fView.GetLayersMergeFilter());
    TOVLayerMasking masking;
    masking.Mask = &aMask;
    OVApplyMasking(aLower, *content, masking);
    auto merged = std::make_unique<TOVImageLayer>(&fView, std::move(content), true);
    // The result takes the lower layer's place and size. The mask's own pixels do not appear in
    // it.
    merged->SetPosXD(aLower.GetPosXD());
    merged->SetPosYD(aLower.GetPosYD());
    merged->SetLocked(aLower.GetLocked());
    merged->SetVisibleBox(aLower.GetVisibleBox());
    merged->SetSelectable(aLower.GetSelectable());
    return merged;
}

void TOVLayerList::ReplaceWithMerged(int aLower, int aUpper, std::unique_ptr<TOVImageLayer> aMerged) {
    auto& layers = fLayers;
    // aUpper must be above aLower. Erasing from above then leaves aLower's index valid, and the
    // mask at aUpper + 1 is erased before aUpper so both indices still point where intended.
    if (aUpper >= 0) {
        // The upper layer goes, and its mask with it.
        if (aUpper + 1 < static_cast<int>(layers.size()) &&
            layers[static_cast<size_t>(aUpper) + 1]->GetIsMask()) {
            ForgetSelected(layers[static_cast<size_t>(aUpper) + 1].get());
            layers.erase(layers.begin() + aUpper + 1);
            ++fStructure;
        }
        ForgetSelected(layers[static_cast<size_t>(aUpper)].get());
        layers.erase(layers.begin() + aUpper);
        ++fStructure;
    }
    // Every removed or replaced layer leaves the selection hint before it is freed, so the hint
    // never holds a freed layer.
    ForgetSelected(layers[static_cast<size_t>(aLower)].get());
    layers[static_cast<size_t>(aLower)] = std::move(aMerged);
    ++fStructure;
}

void TOVLayerList::LayersMerge(int aLayer1, int aLayer2, bool aRemoveUpperLayer) {
    auto& layers = fLayers;
    const int count = static_cast<int>(layers.size());
    // Out-of-range or equal indices do nothing. Merging a layer with itself would free it.
    if (aLayer1 < 0 || aLayer2 < 0 || aLayer1 >= count || aLayer2 >= count || aLayer1 == aLayer2)
        return;
    if (SaveUndoWanted())
        SaveUndo("Merge Layers");
    const int lo = std::min(aLayer1, aLayer2), hi = std::max(aLayer1, aLayer2);
    std::unique_ptr<TOVImageLayer> merged = MergedLayer(lo, hi);
    // Cleared before the replacement, so the current index never refers to a layer that is being
    // freed.
    fLayersCurrent = -1;
    ReplaceWithMerged(lo, aRemoveUpperLayer ? hi : -1, std::move(merged));
    // The merged layer at the lower index becomes current and the others are deselected.
    SetLayersCurrentEx(lo, false, true, true);
    fView.ImageChange(2);
}

void TOVLayerList::LayersMergeList(std::vector<int> aList) {
    auto& layers = fLayers;
    // A repeated index counts once: merging a layer with itself would free it.
    std::sort(aList.begin(), aList.end());
    aList.erase(std::unique(aList.begin(), aList.end()), aList.end());
    // A single layer has nothing to merge with.
    if (aList.size() == 1)
        return;
    // A layer followed directly by its mask goes through LayersMerge, which gives the masked
    // result and removes the mask.
    if (aList.size() == 2 && aList[0] >= 0 && aList[1] == aList[0] + 1 &&
        aList[1] < static_cast<int>(layers.size()) && layers[static_cast<size_t>(aList[1])]->GetIsMask()) {
        LayersMerge(aList[0], aList[1], true);
        return;
    }
    const bool all = aList.empty();
    if (all)
        for (int i = 0; i < static_cast<int>(layers.size()); ++i)
            aList.push_back(i);
    // Masks merge with their owners, not on their own.
    std::vector<TOVLayer*> merging;
    // Pointers are kept rather than indices, because each merge removes layers and shifts the ones
    // above. Invalid indices and masks are left out; masks are merged by their owners' merge.
    for (int index : aList)
        if (index >= 0 && index < static_cast<int>(layers.size()) &&
            !layers[static_cast<size_t>(index)]->GetIsMask())
            merging.push_back(layers[static_cast<size_t>(index)].get());
    if (merging.size() < 2)
        return;
    if (SaveUndoWanted())
        SaveUndo("Merge Layers");
    fView.LockUpdate();
    const int first = fView.IndexOfLayer(merging.front());
    // Each step merges the running result with the next layer, and both indices are looked up
    // again. Example: merging 1, 3 and 5 first combines 1 and 3 at index 1 and removes 3, so the
    // old layer 5 is found at 4.
    for (size_t k = 1; k < merging.size(); ++k) {
        // Progress is reported only for whole-list merges. With 4 layers it reports 25, 50 and 75.
        if (all)
            fView.DoProgress(static_cast<int>(k * 100 / merging.size()));
        const int lo = fView.IndexOfLayer(merging.front()), hi = fView.IndexOfLayer(merging[k]);
        std::unique_ptr<TOVImageLayer> merged = MergedLayer(lo, hi);
        TOVLayer* result = merged.get();
        ReplaceWithMerged(lo, hi, std::move(merged));
        // The result's pointer is taken before the move, so the next step can find the new layer.
        merging.front() = result;
    }
    if (all)
        fView.DoFinishWork();
    fLayersCurrent = -1;
    // Clamped, because the list has shrunk and first may now lie past its end.
    SetLayersCurrentEx(std::min(first, static_cast<int>(layers.size()) - 1), false, true, false);
    fView.UnlockUpdate();
    fView.ImageChange(2);
}

void TOVLayerList::LayersDrawTo(TOVBitmap& aDestination, bool aAdjustBitmap) {
    const TOVRectangle rect = fView.LayersRect(false, false);
    aDestination.SetPixelFormat(TOVPixelFormat::ov24RGB);
    // With aAdjustBitmap, the destination becomes the layers' rectangle filled with the view's
    // background. Otherwise it keeps its size and layers are drawn at canvas coordinates.
    if (aAdjustBitmap) {
        aDestination.Resize(rect.width, rect.height, static_cast<double>(ColorToRGB(fView.GetBackground())),
                            255, TOVHAlign::ovhLeft, TOVVAlign::ovvTop);
    }
    // Every layer at 100 %, shifted so that the layers' rectangle starts at the bitmap's origin.
    auto& layers = fLayers;
    for (size_t i = 0; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        // Masks are not drawn on their own. They act through their owner's ApplyOwnMask.
        if (!layer.GetVisible() || layer.GetIsMask())
            continue;
        std::unique_ptr<TOVBitmap> content;
        if (layer.GetKind() == TOVLayerKind::ovlkImage) {
            content = ContentAtSize(layer, fView.GetLayersMergeFilter());
            ApplyOwnMask(layers, i, *content);
            if (layer.GetRotate() != 0)
                content->Rotate(layer.GetRotate(), fView.GetLayersRotationFilter(), clNone);
        } else {
            // Other kinds render themselves at their size. A layer that yields no bitmap is
            // skipped.
            layer.CopyToBitmap(content, layer.GetWidth(), layer.GetHeight(), true, false);
            if (!content)
                continue;
            if (content->GetPixelFormat() != TOVPixelFormat::ov24RGB)
                content->SetPixelFormat(TOVPixelFormat::ov24RGB);
            ApplyOwnMask(layers, i, *content);
        }
        if (!content->GetAlphaChannelOpt())
            content->GetAlphaChannel()->Fill(255.0);
        // Example: with the layers' rectangle starting at x = -20, a layer at -20 lands at column
        // 0.
        const double shiftX = aAdjustBitmap ? -rect.x : 0, shiftY = aAdjustBitmap ? -rect.y : 0;
        // A turned bitmap can be larger than the layer's box and is centred on it. For example,
        // content 120 wide for a 100-wide layer gives turnX 10, so it is drawn 10 pixels further
        // left.
        const double turnX = (content->GetWidth() - layer.GetWidth()) / 2.0;
        const double turnY = (content->GetHeight() - layer.GetHeight()) / 2.0;
        aDestination.MergeWithAlpha(
            content.get(), static_cast<int32_t>(Round(layer.GetPosXD() + shiftX - turnX)),
            static_cast<int32_t>(Round(layer.GetPosYD() + shiftY - turnY)), -1, -1, layer.GetTransparency(),
            fView.GetLayersMergeFilter(), layer.GetOperation(), false, 0, 0, layer.GetOpacity());
    }
    // The composite is opaque, so the alpha used during blending is dropped.
    aDestination.DetachAlphaChannel(false);
    aDestination.Changed();
}

void TOVLayerList::LayersMergeAll(bool aAlphaCompositing) {
    auto& layers = fLayers;
    if (layers.size() < 2)
        return;
    // With alpha compositing, layers are merged pairwise into image layers. Otherwise everything
    // is flattened into the background.
    if (aAlphaCompositing) {
        LayersMergeList({});
        return;
    }
    if (SaveUndoWanted())
        SaveUndo("Merge Layers");
    SetLayersCurrentEx(0, false, true, false);
    const TOVRectangle rect = fView.LayersRect(false, false);
    // At least 1 × 1, filled with the background, so an empty layer rectangle still gives a
    // bitmap.
    auto flat = std::make_unique<TOVBitmap>(std::max(rect.width, 1), std::max(rect.height, 1),
                                            fView.GetBackground(), 255);
    flat->DetachAlphaChannel(false);
    // The layers are drawn before the list is cleared, since clearing frees every layer above 0.
    LayersDrawTo(*flat, true);
    fView.LayersClear(true);
    // The reset background takes the flattened pixels and is placed at the layers' rectangle
    // origin, so the picture stays where it was on the canvas.
    fLayers[0]->GetBitmap()->Assign(flat.get());
    fLayers[0]->SetPosXD(rect.x);
    fLayers[0]->SetPosYD(rect.y);
    fView.UpdateCurrentImage();
    fView.Update();
}

} // namespace ov
