// Repainting only what changed: the damage path of the back buffer, its check against the whole
// composite, and the decorations shown over the composite.

#include "graphics/EOVException.h"
#include "graphics/TOVPixmap.h"
#include "view/TOvraluxView.h"

#include <cstring>

namespace ov {

namespace {

// Each pass composites where the changed layers showed before, then where they show now; a layer that
// lands somewhere else again while it is painted (its size follows its content) needs another.
constexpr int kMaxPasses = 4;

// Beyond 3/4 of the client's pixels a repaint composites the whole client.
constexpr int64_t kWholeShareNum = 3, kWholeShareDen = 4;

// A rectangle of no pixels: a pass through it only tells where the dirty layers show.
constexpr TRect kMeasureOnly = {0, 0, 0, 0};

} // namespace

void TOvraluxView::SetDamageRepaint(bool aValue) {
    fDamageRepaint = aValue;
    fDamage.DamageAll();
}

bool TOvraluxView::DrawingEventsAssigned() const {
    return fOnDrawBackground || fOnDrawLayer || fOnBeforeDrawLayer || fOnDrawBackBuffer;
}

void TOvraluxView::CompositeBackBuffer() {
    if (!PrepareComposite())
        return;
    const TOVCompositeInput input = CompositeInput();
    const int32_t width = fBackBuffer->GetWidth(), height = fBackBuffer->GetHeight();
    fLastRepaint = {};
    TOVDamagePlan plan;
    if (fDamageRepaint && !DrawingEventsAssigned())
        plan = fDamage.Plan(input, width, height);
    if (!plan.Full && RepaintDamage(input, plan)) {
        fLastRepaint.Partial = true;
        fDamage.Record(input, width, height, plan.Footprints);
        if (fDamageCheck)
            CheckDamage(input);
        return;
    }
    TOVLayerFootprints footprints;
    fCompositor->PaintToEx(*fBackBuffer, input, nullptr, true, true, &footprints);
    fDamage.Record(input, width, height, footprints);
    fLastRepaint.Partial = false;
    ++fLastRepaint.Composites;
    fLastRepaint.Pixels += int64_t{width} * height;
}

bool TOvraluxView::InvalidateDamage() {
    const int32_t width = GetClientWidth(), height = GetClientHeight();
    if (!fDamageRepaint || DrawingEventsAssigned() ||
        !fBackBuffer->IsSize(width, height, TOVPixelFormat::ov24RGB))
        return false;
    const TOVDamagePlan plan = fDamage.Plan(CompositeInput(), width, height);
    if (plan.Full)
        return false;
    for (const TRect& rect : plan.Region.Rects())
        InvalidateRect(rect);
    for (const TRect& rect : plan.Expected)
        InvalidateRect(IntersectRect(rect, Rect(0, 0, width, height)));
    return true;
}

bool TOvraluxView::RepaintDamage(const TOVCompositeInput& aInput, TOVDamagePlan& aPlan) {
    const TRect client = Rect(0, 0, fBackBuffer->GetWidth(), fBackBuffer->GetHeight());
    const int64_t wholePixels = int64_t{client.Width()} * client.Height();
    TOVLayerFootprints& footprints = aPlan.Footprints;
    // Exactly what has been composited: a merged rectangle could claim pixels no pass reached.
    std::vector<TRect> composited;
    int64_t pixels = 0;
    // Where the changed layers are expected now joins the first pass: a moved layer's old and new
    // places then usually make one rectangle.
    TOVDamageRegion todo = aPlan.Region;
    for (const TRect& rect : aPlan.Expected)
        todo.Add(IntersectRect(rect, client));
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Past this share of the client the whole composite costs less than the parts.
        if ((pixels + todo.Pixels()) * kWholeShareDen > wholePixels * kWholeShareNum)
            return false;
        if (todo.Empty() && pass == 0) {
            fCompositor->PaintPart(*fBackBuffer, aInput, kMeasureOnly, footprints);
            ++fLastRepaint.Composites;
        }
        for (const TRect& rect : todo.Rects()) {
            fCompositor->PaintPart(*fBackBuffer, aInput, rect, footprints);
            composited.push_back(rect);
            fLastRepaint.Rects.push_back(rect);
            pixels += int64_t{rect.Width()} * rect.Height();
            ++fLastRepaint.Composites;
        }
        todo.Clear();
        for (size_t i = 0; i < footprints.Dirty.size(); ++i)
            if (footprints.Dirty[i])
                for (const TRect& piece :
                     TOVDamageRegion::Uncovered(composited, IntersectRect(footprints.Rects[i], client)))
                    todo.Add(piece);
        if (todo.Empty()) {
            fLastRepaint.Pixels = pixels;
            return !footprints.Failed;
        }
    }
    return false;
}

void TOvraluxView::CheckDamage(const TOVCompositeInput& aInput) {
    const int32_t width = fBackBuffer->GetWidth(), height = fBackBuffer->GetHeight();
    TOVBitmap whole(width, height, TOVPixelFormat::ov24RGB);
    fCompositor->PaintToEx(whole, aInput, nullptr, true, true);
    const TOVPixmap expected = whole.Pixmap(), actual = fBackBuffer->Pixmap();
    const size_t bytes = 3 * static_cast<size_t>(width);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* want = expected.Row(y);
        const uint8_t* got = actual.Row(y);
        if (std::memcmp(want, got, bytes) == 0)
            continue;
        int32_t x = 0;
        while (std::memcmp(want + 3 * x, got + 3 * x, 3) == 0)
            ++x;
        // The whole composite stands, so that the window shows what it should.
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(actual.Row(row), expected.Row(row), bytes);
        throw EOVException("Damage repaint differs from the whole composite at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ")");
    }
}

// ---- Decorations ------------------------------------------------------------------------------------------

void TOvraluxView::AddDecoration(TOVDecoration* aDecoration) {
    fOverlay.Add(aDecoration);
    if (aDecoration)
        DecorationChanged(aDecoration->GetBounds());
}

void TOvraluxView::RemoveDecoration(TOVDecoration* aDecoration) {
    if (!aDecoration)
        return;
    fOverlay.Remove(aDecoration);
    DecorationChanged(aDecoration->GetBounds());
}

void TOvraluxView::DecorationChanged(const TRect& aRect) {
    // Decorations of layers far off the view may reach to the ends of the coordinate range.
    const TRect shown = IntersectRect(aRect, Rect(0, 0, GetClientWidth(), GetClientHeight()));
    if (HandleAllocated() && HasParentWindow() && !shown.IsEmpty())
        InvalidateRect(shown);
}

} // namespace ov
