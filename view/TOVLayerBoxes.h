#pragma once

#include "platform/graphics/TCanvas.h"
#include "view/TOVLayerGrips.h"
#include "view/TOVOverlay.h"

#include <functional>
#include <limits>

namespace ov {

class TBitmap;
class TObject;
class TOvraluxView;

// The pen of layer boxes.
struct TOVBoxPen {
    TPenStyle Style = TPenStyle::psDot;
    TPenMode Mode = TPenMode::pmNot;
    int32_t Width = 1;
    TColor Color = clBlack;
};

// Replace the default drawing of a layer's box, and of a grip (0-8: grips 1-9, 9: the rotation grip).
using TOVDrawLayerBoxEvent = std::function<void(TObject* aSender, TCanvas* aCanvas, int aLayerIndex)>;
using TOVDrawLayerGripEvent =
    std::function<void(TObject* aSender, TBitmap* aBitmap, int aLayerIndex, int aGrip, TRect aRect)>;

// The boxes, grips, rotation grips and rotation centres of the view's layers, drawn over the composite
// from the layers' boxes as they are now.
class TOVLayerBoxes : public TOVDecoration {
public:
    explicit TOVLayerBoxes(TOvraluxView& aView) : fView(aView) {}

    // What layer aIndex shows now.
    struct TShows {
        bool Box = false, Grips = false, RotateGrip = false, Centre = false;
        bool Any() const { return Box || Grips || RotateGrip || Centre; }
    };
    TShows ShowsOf(int aIndex) const;
    // Whether the view's settings let any layer show a decoration.
    bool AnyShows() const;

    TRect GetBounds() const override;
    void Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const override;
    // Where the decorations showed when last asked and show now, and remembers now: what a window must
    // repaint after a change.
    TRect Refresh();

    void DrawLayerBox(TCanvas& aCanvas, int aIndex) const;
    // The grips of layer aIndex, at aRects (its grip rectangles now).
    void DrawLayerGrips(TCanvas& aCanvas, TBitmap* aBitmap, int aIndex, const TOVGripRects& aRects) const;
    void DrawRotateGrip(TCanvas& aCanvas, TBitmap* aBitmap, int aIndex, const TOVGripRects& aRects) const;
    // A grip in aRect (both edges included) in aStyle's colours and shape (aAlternate: its AltGripShape).
    static void DrawGrip(TCanvas& aCanvas, const TRect& aRect, const TOVGripStyle& aStyle, bool aAlternate);

    TOVGripStyle GripStyle;
    TOVBoxPen BoxPen;
    TOVDrawLayerBoxEvent OnDrawLayerBox;
    TOVDrawLayerGripEvent OnDrawLayerGrip;
    // The whole-degree angle the resize cursor was last drawn at (none yet: NaN).
    double ResizeCursorAngle = std::numeric_limits<double>::quiet_NaN();
    int ResizeCursorBuilds = 0;
    // The rotate cursor shown last, kept while the pointer is level with or aligned to the centre.
    int RotateCursor = kOVRotateLeftBelow;

private:
    // Every decoration on aCanvas, in client coordinates; aBitmap lies under the canvas.
    void DrawAll(TCanvas& aCanvas, TBitmap* aBitmap) const;
    TRect LayerBounds(int aIndex, const TShows& aShows) const;
    void UseBoxPen(TCanvas& aCanvas) const;

    TOvraluxView& fView;
    TRect fShown;
};

} // namespace ov
