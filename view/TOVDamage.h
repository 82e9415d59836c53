#pragma once

#include "graphics/OVTypes.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/OVLayerTypes.h"
#include "platform/rtl/Types.h"
#include "view/OVBackground.h"
#include "view/TOVViewport.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ov {

class TOVLayer;
struct TOVCompositeInput;

// Client rectangles to composite again. Rectangles whose union adds little area are merged, and past
// a handful the set becomes its bounding rectangle: each rectangle costs a pass over the layers.
class TOVDamageRegion {
public:
    void Add(const TRect& aRect);
    bool Empty() const { return fRects.empty(); }
    const std::vector<TRect>& Rects() const { return fRects; }
    void Clear() { fRects.clear(); }
    // The pixels of the rectangles (those where two overlap counted twice).
    int64_t Pixels() const;
    // The parts of aRect outside every rectangle of aRects, as rectangles that do not overlap.
    static std::vector<TRect> Uncovered(const std::vector<TRect>& aRects, const TRect& aRect);

private:
    std::vector<TRect> fRects;
};

// Where each layer of a composite showed, by index: the unclipped rectangles it was blended onto (empty:
// it showed nowhere, or is not known). A composite of part of the destination leaves out the layers
// whose footprint misses the part, except the Dirty ones, and brings the footprints of the layers it
// paints up to date.
struct TOVLayerFootprints {
    std::vector<TRect> Rects;
    std::vector<uint8_t> Dirty;
    // A layer raised while painting: what it left is not known.
    bool Failed = false;
};

// What the next paint of the back buffer must composite.
struct TOVDamagePlan {
    bool Full = true;
    // The client rectangles where something that was painted changed or went away.
    TOVDamageRegion Region;
    // By index of the layers now: the footprints of the last composite, with the changed and the new
    // layers marked dirty (their new footprints are known once they are painted).
    TOVLayerFootprints Footprints;
    // Where the dirty layers are expected to show now: their old footprints moved and sized as their
    // rectangles were, or a new layer's rectangle on the client. A turn or a new effect may take them
    // further.
    std::vector<TRect> Expected;
};

// How the last stale back buffer was made current.
struct TOVRepaintStats {
    // Only damaged rectangles were composited: these.
    bool Partial = false;
    std::vector<TRect> Rects;
    // Composites run (a partial repaint runs one per rectangle and pass).
    int32_t Composites = 0;
    // Pixels those composites covered.
    int64_t Pixels = 0;
};

// The view's memory of its last composite: the inputs that decide every pixel, and for each layer its
// identity, revision, unannounced effects and footprint. Comparing the layers now with it tells which
// rectangles of the back buffer a repaint must composite again; anything it cannot bound asks for the
// whole composite. User-interface thread only.
class TOVDamageTracker {
public:
    // The next paint composites everything (size, scrolling, zoom, look, or an unknown change).
    void DamageAll() {
        fAll = true;
        fMemo.reset();
    }

    // The plan for compositing aInput into a destination of aWidth x aHeight. The view asks when it is
    // updated and again when it paints; the second answer is the first one while nothing changed.
    TOVDamagePlan Plan(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight);
    // A composite of aInput into aWidth x aHeight ended with these footprints.
    void Record(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight,
                const TOVLayerFootprints& aFootprints);

private:
    // Everything of a composite's input that reaches every pixel.
    struct TKey {
        TOVViewport::TPlacement Placement;
        int32_t Width = 0, Height = 0;
        bool EnableAlpha = true, EditingMode = false, FastDrawing = false, Moving = false;
        int32_t MinBitmapSize = 0;
        TResampleFilter ZoomFilter = TResampleFilter::rfNone;
        TOVAntialiasMode RotationFilter = TOVAntialiasMode::ovrNone;
        bool RotationFilterOnPreview = true, LayerResizing = false;
        TOVSoftCropMode SoftCrop = TOVSoftCropMode::ovsfNone;
        int32_t SoftCropValue = 0;
        TOVBackgroundStyle Style = TOVBackgroundStyle::ovbsSolid;
        TColor Color1 = clNone, Color2 = clNone, GradientEndColor = clNone, Outer = clNone;
        TOVGDIPlusGradient GradientDir = TOVGDIPlusGradient::gpgVertical;
        int32_t ChessboardSize = 0;
        const TOVBitmap* Wallpaper = nullptr;
        TOVWallpaperStyle WallpaperStyle = TOVWallpaperStyle::ovwoNormal;
        TOVDisplayGridKind DisplayGrid = TOVDisplayGridKind::ovdgNone;
        const TOVLayer* GridLayer = nullptr;
        TOVLayerFastDrawingEffects FastEffects;
        TOVLayerCacheMethods CacheMethods;
        int32_t MinZoomDisplayGrid = 0, ShadowAlphaThreshold = 0;
        // The current layer's shade covers all around it: a paint with one composites everything.
        const TOVLayer* Shaded = nullptr;
        // The current layer's group decides which layers show the link marker.
        int32_t CurrentGroup = 0;
        bool operator==(const TKey&) const = default;
    };
    // One layer as it was composited.
    struct TEntry {
        const TOVLayer* Layer = nullptr;
        uint64_t Revision = 0;
        // The mask layer above, and its revision (none: 0).
        const TOVLayer* Mask = nullptr;
        uint64_t MaskRevision = 0;
        TOVVSoftShadow Shadow, Glow;
        bool SamplesBackdrop = false;
        // An image whose pixels changed without a notification.
        bool Touched = false;
        // The layer is in the in-place editor, left out of the composite.
        bool Edited = false;
        // The layer's rectangle in canvas pixels, grown to hold it at any turn when it is turned.
        TRect Place;
        bool SameLook(const TEntry& aOther) const {
            return Revision == aOther.Revision && Mask == aOther.Mask &&
                   MaskRevision == aOther.MaskRevision && Shadow == aOther.Shadow && Glow == aOther.Glow &&
                   Edited == aOther.Edited && !SamplesBackdrop && !aOther.SamplesBackdrop && !Touched;
        }
    };
    static TKey MakeKey(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight);
    // aRect grown by as far as the entry's shadow and glow may reach at the viewport's zoom.
    static TRect WithEffects(const TRect& aRect, const TEntry& aEntry, const TOVViewport& aPort);
    static std::vector<TEntry> Entries(const TOVCompositeInput& aInput);
    TOVDamagePlan MakePlan(const TOVCompositeInput& aInput, int32_t aWidth, int32_t aHeight,
                           const std::vector<TEntry>& aNow) const;

    // The last plan, with the layers as it saw them and the newest layer revision then.
    struct TMemo {
        uint64_t Stamp = 0;
        TKey Key;
        std::vector<TEntry> Entries;
        TOVDamagePlan Plan;
    };
    // The memo's layers are the layers of aInput as they are now: no layer revised, none added,
    // removed or moved in the stack, no effect or image pixels changed unannounced.
    bool MemoHolds(const TOVCompositeInput& aInput, const TKey& aKey) const;

    bool fAll = true;
    bool fRecorded = false;
    TKey fKey;
    std::vector<TEntry> fEntries;
    std::vector<TRect> fFootprints;
    std::optional<TMemo> fMemo;
};

} // namespace ov
