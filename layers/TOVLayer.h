#pragma once

#include "graphics/TOVBitmap.h"
#include "platform/rtl/TObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ov {

class TOvraluxView;

// One byte in layer streams: never reorder.
enum class TOVLayerKind : uint8_t { ovlkImage, ovlkShape, ovlkLine, ovlkPolyline, ovlkText, ovlkAngle };

// The abstract layer that the view stacks over its image: position and size in background-bitmap
// pixels, visibility and state flags, and its caches. A layer never repaints itself: its setters end
// in NotifyLayerChanged, and the owner view's next Update turns that into a repaint. Owned by the
// view's layer list; user-interface thread only.
class TOVLayer : public TObject {
public:
    ~TOVLayer() override;
    TOVLayer(const TOVLayer&) = delete;
    TOVLayer& operator=(const TOVLayer&) = delete;

    // The layer's content as a bitmap at its current size.
    virtual TOVBitmap* GetBitmap() = 0;
    // Brings derived geometry up to date before painting; the view calls it for every layer, in index
    // order, in each update pass.
    virtual void Update() {}

    TOVLayerKind GetKind() const { return fKind; }
    TOvraluxView* GetOwner() const { return fOwner; }
    bool GetVisible() const { return fVisible; }
    void SetVisible(bool aValue);
    bool GetVisibleBox() const { return fVisibleBox; }
    void SetVisibleBox(bool aValue);
    bool GetLocked() const { return fLocked; }
    void SetLocked(bool aValue);
    bool GetSelectable() const { return fSelectable; }
    bool GetSelected() const { return fSelected; }
    bool GetIsMask() const { return fIsMask; }
    bool GetModified() const { return fModified; }
    void SetModified(bool aValue) { fModified = aValue; }
    const std::string& GetName() const { return fName; }
    void SetName(const std::string& aValue);
    double GetPosX() const { return fPosX; }
    double GetPosY() const { return fPosY; }

    // The mask bitmap derived from a mask layer above; the view discards it in its update pass.
    TOVBitmap* GetCachedLayerMask() const { return fCachedLayerMask.get(); }
    void FreeCachedMask() { fCachedLayerMask.reset(); }

    // Resets every property to its default, without notification.
    virtual void SetDefaults();

protected:
    TOVLayer(TOvraluxView* aOwner, TOVLayerKind aKind);

    // The end of every setter: nothing while the layer is updating; otherwise marks the layer modified,
    // drops its caches when asked and tells the owner view that its layers changed.
    void NotifyLayerChanged(bool aInvalidateCache, bool aSetModified = true);
    void InvalidateCache();

    bool fUpdating = false;
    std::unique_ptr<TOVBitmap> fCachedLayerBitmap;
    bool fCachedLayerBitmapValid = false;
    std::unique_ptr<TOVBitmap> fCachedDrawBitmap;
    bool fCachedDrawBitmapValid = false;
    TOVLayerKind fKind;
    bool fIsMask = false;
    double fPosX = 0, fPosY = 0;
    double fResizedWidth = 0, fResizedHeight = 0;
    bool fModified = false;
    std::string fName;
    bool fVisible = true;
    bool fVisibleBox = true;
    int32_t fTransparency = 255;
    double fOpacity = 1.0;
    bool fLocked = false;
    bool fSelectable = true;
    TOvraluxView* fOwner;
    bool fSelected = false;
    std::unique_ptr<TOVBitmap> fCachedLayerMask;
};

} // namespace ov
