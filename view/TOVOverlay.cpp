/*
 * Shows a rectangle of the back buffer on a canvas with the registered decorations drawn over it,
 * without ever drawing into the back buffer. The list holds decoration pointers without owning
 * them and ignores duplicates. Draw clips each decoration to its bounds and the requested
 * rectangle, in the order the decorations were added. Present sends back-buffer pixels straight to
 * the canvas when no decoration meets the rectangle. Otherwise it copies the rectangle into the
 * reused frame, has Draw paint over it, and sends the frame.
 */
#include "view/TOVOverlay.h"

#include "graphics/TOVPixmap.h"
#include "platform/graphics/TCanvas.h"

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// Row pitch in bytes, measured as the distance between two row pointers; a single row has no
// second row to measure, so 0 is passed.
int64_t Stride(const TOVPixmap& aPixels, int32_t aHeight) {
    return aHeight > 1 ? aPixels.Row(1) - aPixels.Row(0) : 0;
}

} // namespace

TOVOverlay::TOVOverlay() {
    fFrame.SetLocation(TOVLocation::ovTBitmap);
}

void TOVOverlay::Add(TOVDecoration* aDecoration) {
    // Null and already listed decorations are ignored, so a decoration added twice is drawn once
    // and a single Remove takes it out.
    if (aDecoration && std::find(fDecorations.begin(), fDecorations.end(), aDecoration) == fDecorations.end())
        fDecorations.push_back(aDecoration);
}

void TOVOverlay::Remove(TOVDecoration* aDecoration) {
    std::erase(fDecorations, aDecoration);
}

void TOVOverlay::Draw(TOVBitmap& aDest, TPoint aOrigin, const TRect& aClip) const {
    for (const TOVDecoration* decoration : fDecorations) {
        // A decoration with empty bounds, or bounds outside aClip, is skipped without a Draw call.
        const TRect part = IntersectRect(decoration->GetBounds(), aClip);
        if (!part.IsEmpty())
            decoration->Draw(aDest, aOrigin, part);
    }
}

void TOVOverlay::Present(TOVBitmap& aBackBuffer, const TRect& aRect, TCanvas& aCanvas) {
    if (aRect.IsEmpty())
        return;
    const TOVPixmap back = aBackBuffer.Pixmap();
    const int64_t backStride = Stride(back, aBackBuffer.GetHeight());
    bool covered = false;
    for (const TOVDecoration* decoration : fDecorations)
        covered = covered || !IntersectRect(decoration->GetBounds(), aRect).IsEmpty();
    if (!covered) {
        // Pixels are 3 bytes in ov24RGB, so the rectangle's first pixel lies 3 * Left bytes into
        // row Top; Left 10 starts at byte 30.
        aCanvas.DrawPixels(aRect.Left, aRect.Top, aRect.Width(), aRect.Height(),
                           back.Row(aRect.Top) + 3 * int64_t{aRect.Left}, backStride);
        return;
    }
    // The frame is reallocated only when its size or format differs; if allocation fails, nothing
    // is shown for this paint.
    if (!fFrame.IsSize(aRect.Width(), aRect.Height(), TOVPixelFormat::ov24RGB) &&
        !fFrame.Allocate(aRect.Width(), aRect.Height(), TOVPixelFormat::ov24RGB))
        return;
    {
        const TOVPixmap frame = fFrame.Pixmap();
        // Frame pixel (0, 0) takes client pixel (Left, Top), which is why Draw below receives the
        // rectangle's corner as origin.
        const size_t bytes = 3 * static_cast<size_t>(aRect.Width());
        for (int32_t y = 0; y < aRect.Height(); ++y)
            std::memcpy(frame.Row(y), back.Row(aRect.Top + y) + 3 * int64_t{aRect.Left}, bytes);
    }
    Draw(fFrame, Point(aRect.Left, aRect.Top), aRect);
    const TOVPixmap frame = fFrame.Pixmap();
    aCanvas.DrawPixels(aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), frame.Row(0),
                       Stride(frame, aRect.Height()));
}

} // namespace ov
