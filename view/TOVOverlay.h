#pragma once

#include "graphics/TOVBitmap.h"
#include "platform/rtl/Types.h"

#include <vector>

namespace ov {

class TCanvas;

// Something the view shows over its composite without being part of it: a layer's box and grips, the
// rotation handles and centre, the rubber band, the zone cursor.
class TOVDecoration {
public:
    virtual ~TOVDecoration() = default;
    // The client rectangle it covers now (empty: it shows nothing).
    virtual TRect GetBounds() const = 0;
    // Draws it into aDest, whose pixel (0, 0) is client pixel aOrigin, touching only client pixels inside
    // aClip.
    virtual void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const = 0;
};

// The decorations over the view's composite. They never enter the back buffer: on the way to the window
// the rectangle painted is copied from the back buffer into a frame, the decorations that meet it are
// drawn onto the frame, and the frame is shown. A decoration that changes therefore repaints the
// rectangles it covered and covers, and no layer. Decorations are not owned; the view draws them in the
// order they were added. User-interface thread only.
class TOVOverlay {
public:
    TOVOverlay();
    void Add(TOVDecoration* aDecoration);
    void Remove(TOVDecoration* aDecoration);
    bool Empty() const { return fDecorations.empty(); }
    // Draws the decorations meeting aClip into aDest, as TOVDecoration::Draw.
    void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const;
    // Shows aRect of aBackBuffer (ov24RGB, client size) on aCanvas at the same place, with the decorations
    // over it; aRect lies inside the back buffer.
    void Present(TOVBitmap& aBackBuffer, const TRect& aRect, TCanvas& aCanvas);

private:
    std::vector<TOVDecoration*> fDecorations;
    // Reused from paint to paint; a platform bitmap, like the back buffer, whose rows stay put.
    TOVBitmap fFrame;
};

} // namespace ov
