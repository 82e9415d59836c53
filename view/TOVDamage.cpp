/*
 * Remembers the last composite and plans which client rectangles the next paint must composite
 * again. Record stores the key of every input that reaches each pixel (from MakeKey), one entry
 * per layer and the footprints the composite reported. Plan builds the same key and entries for
 * the input now: MakePlan matches layers by identity against the recorded ones and damages the old
 * footprints of changed and removed layers, and any case it cannot bound leaves the plan's Full
 * flag set. Plan answers full until Record has run once, and a memo keeps repeated Plan calls
 * consistent until a layer is revised.
 */
#include "view/TOVDamage.h"

#include "graphics/OVGeometry.h"
#include "graphics/TOVBitmap.h"
#include "layers/TOVLayer.h"
#include "view/TOVCompositor.h"
#include "view/TOVLayerList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ov {

namespace {

// Past this many rectangles one pass over their bounding rectangle is cheaper than a pass each.
constexpr size_t kMaxRects = 8;

// The product is taken in 64 bits so that a large width times a large height cannot overflow; an
// empty rectangle counts as zero.
int64_t Area(const TRect& r) {
    return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height();
}

// The parts of aRect outside aHole, appended to aOut (at most four).
void Subtract(const TRect& aRect, const TRect& aHole, std::vector<TRect>& aOut) {
    // When aHole misses aRect, the whole of aRect is kept as one piece.
    const TRect cut = IntersectRect(aRect, aHole);
    if (cut.IsEmpty()) {
        aOut.push_back(aRect);
        return;
    }
    const auto add = [&aOut](const TRect& r) {
        if (!r.IsEmpty())
            aOut.push_back(r);
    };
    // The top and bottom strips span the full width and the side strips only the cut's rows, so no
    // two pieces overlap: aRect (0,0,10,10) less hole (3,3,6,6) gives (0,0,10,3), (0,6,10,10),
    // (0,3,3,6) and (6,3,10,6).
    add(Rect(aRect.Left, aRect.Top, aRect.Right, cut.Top));
    add(Rect(aRect.Left, cut.Bottom, aRect.Right, aRect.Bottom));
    add(Rect(aRect.Left, cut.Top, cut.Left, cut.Bottom));
    add(Rect(cut.Right, cut.Top, aRect.Right, cut.Bottom));
}

// A rectangle of canvas pixels on the client.
TRect OnClient(const TOVViewport& aPort, const TRect& aPlace) {
    // Each edge goes through the viewport's bitmap-to-screen mapping on its own axis.
    return Rect(aPort.XBmp2Scr(aPlace.Left), aPort.YBmp2Scr(aPlace.Top), aPort.XBmp2Scr(aPlace.Right),
                aPort.YBmp2Scr(aPlace.Bottom));
}

} // namespace

// ---- Region -----------------------------------------------------------------------------------------------

void TOVDamageRegion::Add(const TRect& aRect) {
    if (aRect.IsEmpty())
        return;
    TRect grown = aRect;
    // Two rectangles become one where that adds little area (overlapping ones, or neighbours in a line);
    // a merge may make the rectangle worth merging with others it was not worth merging with before.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < fRects.size(); ++i) {
            const TRect both = UnionRect(grown, fRects[i]);
            // Merged when the union is at most 9/8 of the two areas together: two 10x10 squares
            // side by side give 200*8 = 1600 <= 200*9 = 1800, so they merge; the same squares
            // touching only at a corner give a 20x20 union, 3200 > 1800, so they stay apart.
            if (Area(both) * 8 > (Area(grown) + Area(fRects[i])) * 9)
                continue;
            grown = both;
            // Erasing shifts the indices, and the grown rectangle may now pass the test against
            // rectangles it failed before, so the scan starts over.
            fRects.erase(fRects.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    fRects.push_back(grown);
    // At nine rectangles the set collapses to one bounding rectangle.
    if (fRects.size() > kMaxRects) {
        TRect all;
        for (const TRect& r : fRects)
            all = UnionRect(all, r);
        fRects.assign(1, all);
    }
}

int64_t TOVDamageRegion::Pixels() const {
    int64_t pixels = 0;
    for (const TRect& r : fRects)
        pixels += Area(r);
    return pixels;
}

// Every piece is cut by each hole in turn; the pieces of one rectangle never overlap, so the
// result does not either. With no holes the result is aRect alone.
std::vector<TRect> TOVDamageRegion::Uncovered(const std::vector<TRect>& aRects, const TRect& aRect) {
    std::vector<TRect> left{aRect}, next;
    for (const TRect& hole : aRects) {
        next.clear();
        for (const TRect& piece : left)
            Subtract(piece, hole, next);
        left.swap(next);
        // Once nothing is left, further holes cannot change the result.
        if (left.empty())
            break;
    }
    return left;
}

// ---- Tracker ----------------------------------------------------------------------------------------------

TOVDamageTracker::TKey TOVDamageTracker::MakeKey(const TOVCompositeInput& aInput, int32_t aWidth,
                                                 int32_t aHeight) {
    const TOVGlobalSettings& settings = OVGlobalSettings();
    const TOVBackgroundParams& background = aInput.Background;
    TKey key;
    key.Placement = aInput.Viewport->GetPlacement();
    key.Width = aWidth;
    key.Height = aHeight;
    key.EnableAlpha = aInput.EnableAlpha;
    key.EditingMode = aInput.EditingMode;
    key.FastDrawing = aInput.FastDrawing;
    // Only whether the view moves decides the filter, not how long it still counts.
    key.Moving = aInput.ViewStable >= 1;
    key.MinBitmapSize = aInput.MinBitmapSize;
    key.ZoomFilter = aInput.ZoomFilter;
    key.RotationFilter = aInput.RotationFilter;
    key.RotationFilterOnPreview = aInput.RotationFilterOnPreview;
    key.LayerResizing = aInput.LayerResizing;
    key.SoftCrop = aInput.SoftCrop;
    key.SoftCropValue = aInput.SoftCropValue;
    key.Style = background.Style;
    key.Color1 = background.Color1;
    key.Color2 = background.Color2;
    key.GradientEndColor = background.GradientEndColor;
    key.GradientDir = background.GradientDir;
    key.ChessboardSize = background.ChessboardSize;
    key.Wallpaper = background.Wallpaper;
    key.WallpaperStyle = background.WallpaperStyle;
    key.Outer = aInput.BackgroundOuter;
    key.DisplayGrid = aInput.DisplayGrid;
    // Other grid kinds do not depend on the layer, so a change of current layer alone leaves the
    // key equal for them.
    if (aInput.DisplayGrid == TOVDisplayGridKind::ovdgPixelGrid)
        key.GridLayer = aInput.GridLayer;
    key.FastEffects = settings.GetLayerFastDrawingEffects();
    key.CacheMethods = settings.GetLayerCacheMethods();
    key.MinZoomDisplayGrid = settings.GetMinZoomDisplayGrid();
    key.ShadowAlphaThreshold = settings.GetLayerShadowAlphaThreshold();
    const auto& layers = aInput.Layers->Items();
    // A current index out of range leaves Shaded null and CurrentGroup 0.
    if (aInput.CurrentLayer >= 0 && aInput.CurrentLayer < static_cast<int>(layers.size())) {
        TOVLayer& current = *layers[static_cast<size_t>(aInput.CurrentLayer)];
        // Plan answers full whenever Shaded is set.
        if (current.GetDrawOuter())
            key.Shaded = &current;
        key.CurrentGroup = current.GetGroupIndex();
    }
    return key;
}

TRect TOVDamageTracker::WithEffects(const TRect& aRect, const TEntry& aEntry, const TOVViewport& aPort) {
    // The reach in canvas pixels is the largest, over the enabled effects, of |offset x| + |offset
    // y| + 2*|radius|.
    double reach = 0;
    for (const TOVVSoftShadow* effect : {&aEntry.Shadow, &aEntry.Glow})
        if (effect->Enabled)
            reach = std::max(reach, std::abs(effect->fOffsetXD) + std::abs(effect->fOffsetYD) +
                                        2 * std::abs(double(effect->Radius)));
    if (reach == 0)
        return aRect;
    // Scaled by the larger zoom percentage, plus 2 pixels: offset (5,5) and radius 4 reach 18,
    // which at zoom 200 grows each side by 38.
    const int32_t grow = ClampToInt32(reach * std::max(aPort.GetZoomX(), aPort.GetZoomY()) / 100 + 2);
    return Rect(ClampToInt32(int64_t{aRect.Left} - grow), ClampToInt32(int64_t{aRect.Top} - grow),
                ClampToInt32(int64_t{aRect.Right} + grow), ClampToInt32(int64_t{aRect.Bottom} + grow));
}

namespace {

// An image whose pixels changed without a notification.
bool TouchedImage(TOVLayer& aLayer) {
    // Only image layers are tested; the bitmap's modified flag tells whether its pixels changed
    // without a notification.
    if (aLayer.GetKind() != TOVLayerKind::ovlkImage)
        return false;
    const TOVBitmap* bitmap = aLayer.GetBitmap();
    return bitmap && bitmap->GetModified_UpdateLayer();
}

} // namespace

std::vector<TOVDamageTracker::TEntry> TOVDamageTracker::Entries(const TOVCompositeInput& aInput) {
    const auto& layers = aInput.Layers->Items();
    std::vector<TEntry> entries(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        TEntry& entry = entries[i];
        entry.Layer = &layer;
        entry.Revision = layer.GetRevision();
        // A mask layer directly above a layer is recorded with it, so that the mask's revision
        // counts as a change of the masked layer.
        if (i + 1 < layers.size() && layers[i + 1]->GetIsMask()) {
            entry.Mask = layers[i + 1].get();
            entry.MaskRevision = layers[i + 1]->GetRevision();
        }
        entry.Shadow = layer.SoftShadow;
        entry.Glow = layer.InnerGlow;
        // An invisible layer does not count as sampling the backdrop.
        entry.SamplesBackdrop = layer.GetVisible() && layer.SamplesBackdrop();
        entry.Place = layer.GetLayerRect();
        if (layer.GetRotate() != 0) {
            // The circle through the corners holds every turn, whatever the centre.
            const TRect& r = entry.Place;
            // For a 30x40 rectangle at (0,0) the reach is 50, so the place becomes
            // (-20,-10,50,50).
            const double reach = std::hypot(double(r.Width()), double(r.Height()));
            entry.Place = Rect(ClampToInt32(r.Right - reach), ClampToInt32(r.Bottom - reach),
                               ClampToInt32(r.Left + reach), ClampToInt32(r.Top + reach));
        }
        entry.Touched = TouchedImage(layer);
        // With EditingLayer at -1 no index matches.
        entry.Edited = static_cast<int>(i) == aInput.EditingLayer;
    }
    return entries;
}

bool TOVDamageTracker::MemoHolds(const TOVCompositeInput& aInput, const TKey& aKey) const {
    // A revision of any layer since the memo was made moves LastRevision past its stamp; the loop
    // below then checks what changes without a revision: identity and order, effects, unannounced
    // image pixels and the in-place editor.
    if (!fMemo || fMemo->Stamp != TOVLayer::LastRevision() || !(fMemo->Key == aKey))
        return false;
    const auto& layers = aInput.Layers->Items();
    const std::vector<TEntry>& entries = fMemo->Entries;
    if (layers.size() != entries.size())
        return false;
    for (size_t i = 0; i < layers.size(); ++i) {
        TOVLayer& layer = *layers[i];
        const TEntry& entry = entries[i];
        if (entry.Layer != &layer || !(entry.Shadow == layer.SoftShadow) ||
            !(entry.Glow == layer.InnerGlow) || entry.Touched != TouchedImage(layer) ||
            entry.Edited != (static_cast<int>(i) == aInput.EditingLayer))
            return false;
    }
    return true;
}

TOVDamagePlan TOVDamageTracker::Plan(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight) {
    // A default plan has Full set: nothing recorded yet, everything damaged, or soft cropping by
    // alpha blending.
    if (fAll || !fRecorded || aInput.SoftCrop == TOVSoftCropMode::ovsfAlphaBlend)
        return {};
    const TKey key = MakeKey(aInput, aWidth, aHeight);
    // A changed key touches every pixel, and the current layer's shade surrounds it on the whole
    // client.
    if (!(key == fKey) || key.Shaded)
        return {};
    // The update and the paint that follows it get the same plan, without a second comparison.
    if (MemoHolds(aInput, key))
        return fMemo->Plan;
    TMemo memo{TOVLayer::LastRevision(), key, Entries(aInput), {}};
    memo.Plan = MakePlan(aInput, aWidth, aHeight, memo.Entries);
    fMemo = std::move(memo);
    return fMemo->Plan;
}

TOVDamagePlan TOVDamageTracker::MakePlan(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight,
                                         const std::vector<TEntry>& aNow) const {
    TOVDamagePlan plan;
    const std::vector<TEntry>& now = aNow;
    // The background layer decides the canvas, the cropping and the background under everything.
    if (now.empty() || fEntries.empty() || now[0].Layer != fEntries[0].Layer || !now[0].SameLook(fEntries[0]))
        return plan;

    const TOVViewport& port = *aInput.Viewport;
    // Where each layer was: mostly right after the one before it, so the index is built only for a
    // layer found elsewhere.
    std::unordered_map<const TOVLayer*, size_t> before;
    // Tries the index right after the previous match first; the map by layer is built only on the
    // first miss.
    const auto find = [&](size_t aNext, const TOVLayer* aLayer) -> std::optional<size_t> {
        if (aNext < fEntries.size() && fEntries[aNext].Layer == aLayer)
            return aNext;
        if (before.empty()) {
            before.reserve(fEntries.size());
            for (size_t j = 0; j < fEntries.size(); ++j)
                before.emplace(fEntries[j].Layer, j);
        }
        const auto found = before.find(aLayer);
        return found == before.end() ? std::nullopt : std::optional<size_t>(found->second);
    };
    const TRect client = Rect(0, 0, aWidth, aHeight);
    // Footprints start empty and clean for every layer now; matched layers take their old
    // footprint below.
    plan.Footprints.Rects.assign(now.size(), TRect{});
    plan.Footprints.Dirty.assign(now.size(), 0);
    std::vector<uint8_t> kept(fEntries.size(), 0);
    size_t lastBefore = 0;
    bool changed = false;
    for (size_t i = 0; i < now.size(); ++i) {
        // These early returns hand back a plan whose Full is still set, so the whole composite
        // runs.
        if (now[i].SamplesBackdrop)
            return plan;
        const std::optional<size_t> found = find(i == 0 ? 0 : lastBefore + 1, now[i].Layer);
        // A new layer has no old footprint to erase: it is dirty, and its rectangle on the client
        // with its effects is where it is expected.
        if (!found) {
            plan.Footprints.Dirty[i] = 1;
            plan.Expected.push_back(WithEffects(OnClient(port, now[i].Place), now[i], port));
            changed = true;
            continue;
        }
        const size_t j = *found;
        // A layer that changed places in the stack covers and uncovers others: left to the whole paint.
        if (i > 0 && j <= lastBefore)
            return plan;
        lastBefore = j;
        kept[j] = 1;
        plan.Footprints.Rects[i] = fFootprints[j];
        if (!now[i].SameLook(fEntries[j])) {
            plan.Footprints.Dirty[i] = 1;
            // The old footprint, clipped to the client, must be composited again to erase what the
            // layer left there.
            plan.Region.Add(IntersectRect(fFootprints[j], client));
            const TRect from = OnClient(port, fEntries[j].Place), to = OnClient(port, now[i].Place);
            const TRect& old = fFootprints[j];
            // Each edge of the old footprint moves as that edge of the place moved on the client:
            // old Left 95, place Left 100 then 110, expected Left 105.
            plan.Expected.push_back(Rect(old.Left + (to.Left - from.Left), old.Top + (to.Top - from.Top),
                                         old.Right + (to.Right - from.Right),
                                         old.Bottom + (to.Bottom - from.Bottom)));
            // The new place with its effects is added as well, since the old footprint may be
            // empty.
            plan.Expected.push_back(WithEffects(to, now[i], port));
            changed = true;
        }
    }
    // Entries never matched belong to removed layers; their old footprints are damaged, unless one
    // sampled the backdrop, which asks for everything.
    for (size_t j = 0; j < fEntries.size(); ++j) {
        if (kept[j])
            continue;
        if (fEntries[j].SamplesBackdrop)
            return plan;
        plan.Region.Add(IntersectRect(fFootprints[j], client));
        changed = true;
    }
    // An update with no change seen here was asked for something else: the whole composite answers it.
    plan.Full = !changed;
    return plan;
}

void TOVDamageTracker::Record(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight,
                              const TOVLayerFootprints& aFootprints) {
    const TKey key = MakeKey(aInput, aWidth, aHeight);
    // Unless painting revised a layer, the layers are as the plan saw them.
    fEntries = MemoHolds(aInput, key) ? std::move(fMemo->Entries) : Entries(aInput);
    // The memo described the state before this record, so it is dropped.
    fMemo.reset();
    fKey = key;
    fFootprints = aFootprints.Rects;
    // The footprints are sized to the entries, so that every recorded layer has one by index,
    // empty when the composite gave none.
    fFootprints.resize(fEntries.size());
    fRecorded = true;
    // A composite where a layer raised leaves unknown pixels, so the next plan is full.
    fAll = aFootprints.Failed;
}

} // namespace ov
