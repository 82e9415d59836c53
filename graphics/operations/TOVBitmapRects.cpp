// Rectangles between bitmaps, the canvas size, moving regions and the alpha channel's edges.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

// A rectangle of w x h from (sx, sy) in a source of sw x sh to (dx, dy) in a destination of dw x dh,
// clipped as CopyToEx does; false when nothing is left.
struct TClip {
    int32_t SrcX, SrcY, DstX, DstY, Width, Height;
};

bool ClipRect(int32_t aSrcW, int32_t aSrcH, int32_t aDstW, int32_t aDstH, TClip& c) {
    // A destination start before 0 drops the columns that fall off and moves the source start to
    // match. For example, DstX = -3, SrcX = 5, Width = 10 becomes DstX = 0, SrcX = 8, Width = 7.
    // The rows get the same treatment below.
    if (c.DstX < 0) {
        c.SrcX -= c.DstX;
        c.Width += c.DstX;
        c.DstX = 0;
    }
    if (c.DstY < 0) {
        c.SrcY -= c.DstY;
        c.Height += c.DstY;
        c.DstY = 0;
    }
    // The sizes are checked before the clamps, because std::clamp needs its upper bound at or
    // above 0, and a zero size would break that.
    if (aSrcW <= 0 || aSrcH <= 0 || aDstW <= 0 || aDstH <= 0)
        return false;
    c.DstX = std::clamp(c.DstX, 0, aDstW - 1);
    c.DstY = std::clamp(c.DstY, 0, aDstH - 1);
    c.SrcX = std::clamp(c.SrcX, 0, aSrcW - 1);
    c.SrcY = std::clamp(c.SrcY, 0, aSrcH - 1);
    // The width is cut to the room left in both images. For example, source width 100 with SrcX
    // 90, destination width 50 with DstX 45, and Width 20 give min(20, 10, 5) = 5.
    c.Width = std::min({c.Width, aSrcW - c.SrcX, aDstW - c.DstX});
    c.Height = std::min({c.Height, aSrcH - c.SrcY, aDstH - c.DstY});
    return c.Width >= 1 && c.Height >= 1;
}

// The columns [first, first + count) of row i that an elliptical copy takes.
std::pair<int32_t, int32_t> EllipseRun(int32_t aRow, int32_t aWidth, int32_t aHeight) {
    // x is the row's distance from the rectangle's middle. The run is the ellipse's chord at that
    // row, scaled to aWidth and centred. For example, height 3 and width 10 at row 0 give x = -1
    // and inside = 0.75, so the run is round(0.866 * 10) = 9, starting at column 0.
    const double x = aRow + 1 - (aHeight + 1) / 2.0;
    const double inside = 1 - 4 * x * x / ((aHeight + 1.0) * (aHeight + 1.0));
    const auto run = static_cast<int32_t>(Round(std::sqrt(std::max(0.0, inside)) * aWidth));
    return {(aWidth - run) / 2, run};
}

bool BitAt(const uint8_t* aRow, int32_t aX) {
    // Bits run from the most significant bit down. For example, x = 10 is byte 1 with mask 0x20.
    return (aRow[aX >> 3] & (0x80 >> (aX & 7))) != 0;
}

void SetBit(uint8_t* aRow, int32_t aX, bool aOn) {
    // Only the one bit changes; the other seven bits of the byte stay as they were.
    aRow[aX >> 3] = aOn ? (aRow[aX >> 3] | (0x80 >> (aX & 7))) : (aRow[aX >> 3] & ~(0x80 >> (aX & 7)));
}

uint8_t MergeByte(TOVMergeMethod aMethod, uint8_t aS, uint8_t aD, double aPercent) {
    using enum TOVMergeMethod;
    // The percentage scales the source only for Add, Subtract and ReplaceWithSrc; Max and Min
    // ignore it. For example, Add at 0.5 with S = 200 and D = 150 gives 100 + 150 = 250, while
    // Subtract with D = 50 clamps 50 - 100 to 0.
    const auto scaled = static_cast<int32_t>(Round(aPercent * aS));
    switch (aMethod) {
    case ovmmMax:
        return std::max(aS, aD);
    case ovmmMin:
        return std::min(aS, aD);
    case ovmmAdd:
        return static_cast<uint8_t>(std::clamp(scaled + aD, 0, 255));
    case ovmmSubtract:
        return static_cast<uint8_t>(std::clamp(aD - scaled, 0, 255));
    default: // ovmmReplaceWithSrc
        // A zero source byte leaves the destination byte as it was.
        return aS != 0 ? static_cast<uint8_t>(std::clamp(scaled, 0, 255)) : aD;
    }
}

} // namespace

void TOVBitmap::CopyToEx(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                         int32_t aRectWidth, int32_t aRectHeight, bool aCopyAlpha, TOVMergeMethod aAlphaMerge,
                         bool aEllipticalCopy) {
    // The method does nothing for a missing destination, a copy onto itself, or an empty
    // rectangle.
    if (!aDest || aDest == this || aRectWidth < 1 || aRectHeight < 1)
        return;
    TClip c{aSrcX, aSrcY, aDstX, aDstY, aRectWidth, aRectHeight};
    if (!ClipRect(GetWidth(), GetHeight(), aDest->GetWidth(), aDest->GetHeight(), c))
        return;
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // Alpha is copied only from an alpha plane of the source's own size. Whether both planes were
    // full is read before the copy, and the destination keeps the full flag only when both were.
    if (aCopyAlpha && alpha && alpha->IsSize(GetWidth(), GetHeight())) {
        TOVBitmap* destAlpha = aDest->GetAlphaChannel();
        const bool bothFull = alpha->GetFull() && destAlpha->GetFull();
        // Replacing recurses on the alpha planes with aCopyAlpha false, so the recursion stops
        // after one level. The other methods merge at 100 percent and without the ellipse.
        if (aAlphaMerge == TOVMergeMethod::ovmmReplaceWithSrc)
            alpha->CopyToEx(destAlpha, c.SrcX, c.SrcY, c.DstX, c.DstY, c.Width, c.Height, false, aAlphaMerge,
                            aEllipticalCopy);
        else
            alpha->MergeRectTo(destAlpha, c.SrcX, c.SrcY, c.DstX, c.DstY, c.Width, c.Height, aAlphaMerge, 1.0,
                               false);
        destAlpha->SetFull(bothFull);
    }
    const TOVPixelFormat from = GetPixelFormat(), to = aDest->GetPixelFormat();
    // Pixels move only between equal formats or from 1-bit gray to 24-bit RGB. For any other pair
    // the method returns here, after the alpha may already have been copied.
    const bool same = from == to, bitsToColour = from == ov1g && to == ov24RGB;
    if (!same && !bitsToColour)
        return;
    // This is 0 for 1-bit images, which is why they take the bit loop below instead of the memcpy.
    const int32_t bytes = GetBitCount() / 8;
    for (int32_t i = 0; i < c.Height; ++i) {
        const auto [first, count] =
            aEllipticalCopy ? EllipseRun(i, c.Width, c.Height) : std::pair{0, c.Width};
        const uint8_t* s = GetScanLine(c.SrcY + i);
        uint8_t* d = aDest->GetScanLine(c.DstY + i);
        // The from == ov1g test in the loop condition lets only 1-bit sources run this loop.
        for (int32_t x = first; x < first + count && (from == ov1g); ++x) {
            // A set bit turns into white (255 in all three bytes) in RGB, or stays a set bit in
            // 1-bit.
            const bool white = BitAt(s, c.SrcX + x);
            if (bitsToColour)
                std::memset(d + 3 * static_cast<size_t>(c.DstX + x), white ? 255 : 0, 3);
            else
                SetBit(d, c.DstX + x, white);
        }
        // Other formats copy the row's run in one block. For example, 24-bit with DstX 4 and first
        // 2 writes from byte 18.
        if (from != ov1g && count > 0)
            std::memcpy(d + static_cast<size_t>(c.DstX + first) * bytes,
                        s + static_cast<size_t>(c.SrcX + first) * bytes, static_cast<size_t>(count) * bytes);
    }
    // A palette image brings its palette when it covers the destination or the destination has none yet.
    if (from == ov8p && same) {
        // A destination with no palette entries counts as all black too.
        bool black = true;
        for (int i = 0; i < aDest->GetPaletteLength() && black; ++i)
            black = aDest->GetPalette(i) == TRGB{0, 0, 0};
        if (black || (c.Width == aDest->GetWidth() && c.Height == aDest->GetHeight()))
            CopyPaletteTo(aDest);
    }
    aDest->Changed();
}

void TOVBitmap::MergeRectTo(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                            int32_t aRectWidth, int32_t aRectHeight, TOVMergeMethod aMergeMethod,
                            double aMergePercent, bool aEllipticalMerge) {
    if (!aDest || aDest == this)
        return;
    // When either image is not 8-bit gray, this becomes a plain copy into the destination's alpha
    // plane, and the method, percentage and ellipse are all ignored.
    if (GetPixelFormat() != ov8g || aDest->GetPixelFormat() != ov8g) {
        CopyToEx(aDest->GetAlphaChannel(), aSrcX, aSrcY, aDstX, aDstY, aRectWidth, aRectHeight, false,
                 TOVMergeMethod::ovmmReplaceWithSrc, false);
        return;
    }
    TClip c{aSrcX, aSrcY, aDstX, aDstY, aRectWidth, aRectHeight};
    if (aRectWidth < 1 || aRectHeight < 1 ||
        !ClipRect(GetWidth(), GetHeight(), aDest->GetWidth(), aDest->GetHeight(), c))
        return;
    // (rx, ry) is the rectangle's centre. For example, width 5 gives rx = 2, so column 0 has u =
    // -1, and a corner with u = v = -1 sums to 2 and is skipped.
    const double rx = (c.Width - 1) / 2.0, ry = (c.Height - 1) / 2.0;
    for (int32_t i = 0; i < c.Height; ++i) {
        const uint8_t* s = GetScanLine(c.SrcY + i);
        uint8_t* d = aDest->GetScanLine(c.DstY + i);
        for (int32_t x = 0; x < c.Width; ++x) {
            // A rectangle one pixel wide or high has rx or ry equal to 0. It then skips the
            // ellipse test and merges whole, with no division by zero.
            if (aEllipticalMerge && rx > 0 && ry > 0) {
                const double u = (x - rx) / rx, v = (i - ry) / ry;
                if (u * u + v * v > 1)
                    continue;
            }
            uint8_t& target = d[c.DstX + x];
            target = MergeByte(aMergeMethod, s[c.SrcX + x], target, aMergePercent);
        }
    }
    // For an alpha plane the full flag is worked out again from the merged bytes.
    if (aDest->GetIsAlpha())
        aDest->SyncFull();
    aDest->Changed();
}

void TOVBitmap::MergeAlphaRectTo(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                                 int32_t aRectWidth, int32_t aRectHeight, TOVMergeMethod aMergeMethod,
                                 double aMergePercent) {
    // Only two images that are not alpha planes themselves take part. The merge runs between their
    // alpha planes, with no ellipse.
    if (!aDest || GetIsAlpha() || aDest->GetIsAlpha())
        return;
    GetAlphaChannel()->MergeRectTo(aDest->GetAlphaChannel(), aSrcX, aSrcY, aDstX, aDstY, aRectWidth,
                                   aRectHeight, aMergeMethod, aMergePercent, false);
    aDest->Changed();
}

void TOVBitmap::Resize(int32_t aNewWidth, int32_t aNewHeight, double aBackgroundValue, uint8_t aFillAlpha,
                       TOVHAlign aHorizAlign, TOVVAlign aVertAlign) {
    if (aNewWidth < 0 || aNewHeight < 0)
        throw EOVException("Invalid size");
    // A background of clNone makes the new area transparent, whatever fill alpha was given.
    if (static_cast<TColor>(Trunc(aBackgroundValue)) == clNone)
        aFillAlpha = 0;
    const int32_t w = GetWidth(), h = GetHeight();
    if (IsEmpty() || (aNewWidth == w && aNewHeight == h))
        return;
    const bool grows = aNewWidth > w || aNewHeight > h;
    // Shrinking adds no area, so it never needs an alpha plane.
    if (grows && aFillAlpha < 255 && !GetIsAlpha())
        GetAlphaChannel(); // so that the new area can be transparent
    // Where the old image goes (positive) or where the kept part starts (negative), per axis.
    auto offset = [](int32_t aNew, int32_t aOld, int aAlign) {
        // Alignment 0 keeps the start, 1 centres and any other value aligns the end. For example,
        // new 10 and old 6 centred give 2, while new 4 and old 10 centred give -3, so copying
        // starts at old column 3.
        return aAlign == 0 ? 0 : aAlign == 1 ? (aNew - aOld) / 2 : aNew - aOld;
    };
    const int32_t ox = offset(aNewWidth, w, static_cast<int>(aHorizAlign));
    const int32_t oy = offset(aNewHeight, h, static_cast<int>(aVertAlign));
    auto place = [&](TOVBitmap& aFrom, TOVBitmap& aTo, double aBackground) {
        if (aTo.IsEmpty())
            return;
        // The whole target is filled first; only the area the old pixels do not cover keeps the
        // background.
        aTo.Fill(aBackground);
        // The old pixels at (ox, oy): a copy whose negative start cuts the left and top.
        aFrom.CopyToEx(&aTo, std::max(-ox, 0), std::max(-oy, 0), std::max(ox, 0), std::max(oy, 0), w, h,
                       false, TOVMergeMethod::ovmmReplaceWithSrc, false);
    };
    TOVBitmap resized(aNewWidth, aNewHeight, GetPixelFormat(), *this);
    // The palette comes before the fill, so that a palette image is filled with the palette it
    // will keep.
    if (GetPixelFormat() == ov8p)
        CopyPaletteTo(&resized);
    place(*this, resized, aBackgroundValue);
    // An alpha plane of another size is left out; the resized image then gets no alpha plane.
    if (TOVBitmap* alpha = GetAlphaChannelOpt(); alpha && alpha->IsSize(w, h)) {
        const bool wasFull = alpha->GetFull();
        auto resizedAlpha = CreateOwnAlphaChannel(aNewWidth, aNewHeight);
        place(*alpha, *resizedAlpha, aFillAlpha);
        // The plane stays full only when it was full and any new area is opaque. Shrinking alone
        // keeps it as it was.
        resizedAlpha->SetFull(wasFull && (!grows || aFillAlpha == 255));
        resized.ReplaceAlphaChannel(std::move(resizedAlpha));
    }
    // After the swap, resized holds the old image and goes out of scope at the end of the method.
    std::swap(fImage, resized.fImage);
    Changed();
}

void TOVBitmap::Resize(int32_t aAddLeft, int32_t aAddTop, int32_t aAddRight, int32_t aAddBottom,
                       double aBackgroundValue, uint8_t aFillAlpha) {
    const int32_t w = GetWidth(), h = GetHeight();
    // Negative additions cut pixels away from that side.
    const int32_t totalW = w + aAddLeft + aAddRight, totalH = h + aAddTop + aAddBottom;
    // When the cut on the left or top takes the whole width or height, nothing old survives, and
    // the image is made afresh at the final size.
    if (w + aAddLeft <= 0 || h + aAddTop <= 0) {
        // The whole image goes: a new one of the final size in the background.
        const TOVPixelFormat format = GetPixelFormat();
        Allocate(std::max(totalW, 0), std::max(totalH, 0), format);
        Fill(aBackgroundValue);
        if (GetAlphaChannelOpt() || aFillAlpha < 255)
            AlphaFill(aFillAlpha);
        return;
    }
    // The left and top change first, aligned right and bottom, then the right and bottom, aligned
    // left and top. For example, w = 100 with +10 left and -20 right goes 100 → 110 (10 new
    // columns on the left) → 90 (the last 20 columns gone).
    Resize(w + aAddLeft, h + aAddTop, aBackgroundValue, aFillAlpha, TOVHAlign::ovhRight,
           TOVVAlign::ovvBottom);
    Resize(std::max(totalW, 0), std::max(totalH, 0), aBackgroundValue, aFillAlpha, TOVHAlign::ovhLeft,
           TOVVAlign::ovvTop);
}

void TOVBitmap::MoveRegion(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aDstX, int32_t aDstY,
                           double aBackgroundValue, bool aFillSource) {
    if (IsEmpty() || aX2 < aX1 || aY2 < aY1)
        return;
    TOVBitmap region(this, Rect(aX1, aY1, aX2, aY2)); // the inclusive rectangle with its alpha
    // The region is copied out first, so filling the source cannot wipe what moves, and an overlap
    // with the destination reads the old pixels.
    if (aFillSource)
        FillRect(aX1, aY1, aX2, aY2, aBackgroundValue);
    // Only colour is written back; the region's alpha is not copied.
    region.CopyToEx(this, 0, 0, aDstX, aDstY, region.GetWidth(), region.GetHeight(), false,
                    TOVMergeMethod::ovmmReplaceWithSrc, false);
    Changed();
}

bool TOVBitmap::CropAlpha(uint8_t aMaxAlpha, TRect* aKept) {
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // With no usable alpha plane, nothing is cropped, aKept is left alone, and the result is still
    // true.
    if (!alpha || !alpha->IsSize(GetWidth(), GetHeight()))
        return true;
    const int32_t w = GetWidth(), h = GetHeight();
    // The bounds start inverted, so the first kept pixel sets all four.
    int32_t left = w, right = -1, top = h, bottom = -1;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* a = alpha->GetScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            if (a[x] > aMaxAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // No pixel above aMaxAlpha leaves the image as it is and returns false.
    if (right < 0)
        return false;
    if (aKept)
        *aKept = Rect(left, top, right + 1, bottom + 1);
    Crop(left, top, right, bottom, clNone);
    return true;
}

void TOVBitmap::FeatherAlphaEdges(int32_t aFeatherDepth, bool aQuick) {
    TOVBitmap* alpha = GetAlphaChannelOpt();
    if (GetIsAlpha() || !alpha || alpha->IsEmpty())
        return;
    const int32_t w = alpha->GetWidth(), h = alpha->GetHeight();
    const TOVPixmap plane = alpha->Pixmap();
    if (aFeatherDepth > 0) {
        // For example, depth 4 gives step 64. A row of 0, 255, 255, 255 becomes 0, 64, 128, 192.
        // The limit starts at 255, so the image's own border never counts as transparent.
        const int32_t step = 256 / aFeatherDepth;
        // A running limit along a line: no value may exceed the smallest met so far plus step per pixel.
        auto walk = [step](uint8_t* aFirst, int32_t aCount, ptrdiff_t aStride) {
            int32_t limit = 255;
            for (int32_t i = 0; i < aCount; ++i) {
                uint8_t& a = aFirst[i * aStride];
                if (limit < a) {
                    limit = std::min(255, limit + step);
                    if (limit < a)
                        a = static_cast<uint8_t>(limit);
                } else {
                    limit = a;
                }
            }
        };
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = plane.Row(y);
            walk(row, w, 1);
            // The walk back from the last pixel limits the ramps that face the other way.
            walk(row + w - 1, w, -1);
        }
        // Columns through a copy of the plane (rows need not be evenly spaced in memory).
        std::vector<uint8_t> column(static_cast<size_t>(h));
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h; ++y)
                column[y] = plane.Row(y)[x];
            walk(column.data(), h, 1);
            walk(column.data() + h - 1, h, -1);
            for (int32_t y = 0; y < h; ++y)
                plane.Row(y)[x] = column[y];
        }
    }
    // The smoothing also runs at depth 0, even when aQuick is set.
    if (!aQuick || aFeatherDepth == 0) {
        // Each pixel is averaged from the unchanged neighbours in the copy, not from values
        // already smoothed in this pass.
        std::vector<std::vector<uint8_t>> copy(static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            copy[y].assign(plane.Row(y), plane.Row(y) + w);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = plane.Row(y);
            const auto& above = copy[std::max(y - 1, 0)];
            const auto& below = copy[std::min(y + 1, h - 1)];
            const auto& here = copy[y];
            // Zero stays zero, so the transparent area never grows. Any other value becomes the
            // mean of its four neighbours, with the edges repeated. For example, neighbours 0,
            // 200, 100 and 100 give 100.
            for (int32_t x = 0; x < w; ++x)
                if (row[x] != 0)
                    row[x] = static_cast<uint8_t>(
                        (here[std::max(x - 1, 0)] + here[std::min(x + 1, w - 1)] + above[x] + below[x]) / 4);
        }
    }
    // The plane is flagged as not full after any feathering, without checking its bytes.
    alpha->SetFull(false);
    Changed();
}

} // namespace ov
