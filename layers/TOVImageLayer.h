#pragma once

#include "layers/TOVLayer.h"

#include <memory>

namespace ov {

// A layer whose content is a raster bitmap. The view's background layer (index 0) is one, built over
// the view's own bitmap object, which the layer then owns.
class TOVImageLayer : public TOVLayer {
public:
    // With aJustAssign and a template, adopts that very bitmap object (no copy); otherwise creates a
    // new bitmap, shaped like the template when there is one (allocated, not copied).
    TOVImageLayer(TOvraluxView* aOwner, std::unique_ptr<TOVBitmap> aTemplateBitmap, bool aJustAssign);
    // A new 24-bit bitmap of aWidth x aHeight.
    TOVImageLayer(TOvraluxView* aOwner, int32_t aWidth, int32_t aHeight);

    TOVBitmap* GetBitmap() override { return fBitmap.get(); }
    // Tells the view when the bitmap's pixels changed while the view edits layers.
    void Update() override;

private:
    std::unique_ptr<TOVBitmap> fBitmap;
};

} // namespace ov
