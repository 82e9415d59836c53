// Rotation by any angle into a canvas that holds the whole turned image.

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/operations/OVTurnRows.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVAntialiasMode;
using enum TOVLocation;

namespace {

// Rows [aFirst, aEnd) of a 24-bit destination set to aColour, and of its alpha channel (if any) to 0.
void FillRows(const TOVTurn& aTurn, int32_t aFirst, int32_t aEnd, TRGB aColour) {
    const auto width = static_cast<size_t>(aTurn.Dest.GetWidth());
    const bool uniform = aColour.r == aColour.g && aColour.g == aColour.b;
    for (int32_t y = aFirst; y < aEnd; ++y) {
        uint8_t* row = aTurn.Dest.Row(y);
        if (uniform)
            std::memset(row, aColour.r, 3 * width);
        else
            std::fill_n(reinterpret_cast<TRGB*>(row), width, aColour);
        if (aTurn.DestAlpha.GetHeight() > 0)
            std::memset(aTurn.DestAlpha.Row(y), 0, width);
    }
}

} // namespace

void TOVBitmap::RotateEx(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor,
                         const std::function<void(TObject*, int32_t)>& aOnProgress, TObject* aSender) {
    if (aAngle == 0 || IsEmpty())
        return;
    // A turned image that cannot be had leaves this one as it is.
    try {
        if (TurnsByShears(GetPixelFormat(), aAngle, aAntialiasMode)) {
            RotateByShears(aAngle, aBackgroundColor);
            if (aOnProgress)
                aOnProgress(aSender, 100);
            return;
        }
        TOVBitmap turned;
        turned.SetMinFileSize(fMinFileSize);
        if (TurnInto(turned, aAngle, aAntialiasMode, aBackgroundColor, aOnProgress, aSender)) {
            std::swap(fImage, turned.fImage);
            Changed();
        }
    } catch (const std::bad_alloc&) {
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    }
}

void TOVBitmap::RotateTo(TOVBitmap& aDest, double aAngle, TOVAntialiasMode aAntialiasMode,
                         TColor aBackgroundColor) {
    if (&aDest == this || aAngle == 0 || IsEmpty() ||
        TurnsByShears(GetPixelFormat(), aAngle, aAntialiasMode)) {
        if (&aDest != this)
            aDest.Assign(this);
        aDest.Rotate(aAngle, aAntialiasMode, aBackgroundColor);
        return;
    }
    if (TurnInto(aDest, aAngle, aAntialiasMode, aBackgroundColor, nullptr, nullptr))
        aDest.Changed();
}

bool TOVBitmap::TurnInto(TOVBitmap& aTurned, double aAngle, TOVAntialiasMode aAntialiasMode,
                         TColor aBackgroundColor, const std::function<void(TObject*, int32_t)>& aOnProgress,
                         TObject* aSender) {
    const int32_t w = GetWidth(), h = GetHeight();
    const TSize turnedSize = OVTurnedSize(w, h, aAngle);
    const int32_t newW = turnedSize.cx, newH = turnedSize.cy;
    if (newW <= 0 || newH <= 0)
        return false;
    const TOVPixelFormat format = GetPixelFormat();
    const bool interpolate = format == ov24RGB && aAntialiasMode != ovrNone;
    const bool bicubic = aAntialiasMode == ovrBicubic;
    const bool transparentCorners = aBackgroundColor == clNone;

    // The turned image reuses the storage of aTurned when it already has the size.
    if (!aTurned.Allocate(newW, newH, format))
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    TOVBitmap& turned = aTurned;
    if (format == ov8p)
        CopyPaletteTo(&turned);
    // Transparent corners are black underneath, so that no leftover bytes of the allocation show.
    const TColor background = transparentCorners ? TColor{0} : aBackgroundColor;
    TOVBitmap* alpha = GetAlphaChannelOpt();
    if (alpha && !alpha->IsSize(w, h))
        alpha = nullptr;
    TOVBitmap* turnedAlpha = nullptr;
    if (alpha || transparentCorners) {
        turnedAlpha = turned.GetAlphaChannelOpt();
        if (!turnedAlpha || !turnedAlpha->IsSize(newW, newH)) {
            turned.ReplaceAlphaChannel(turned.CreateOwnAlphaChannel(newW, newH));
            turnedAlpha = turned.GetAlphaChannelOpt();
            if (turnedAlpha->IsEmpty())
                RaiseOV(TOVMessage::ovmBitmapUnavailable);
        }
    } else if (turned.GetAlphaChannelOpt()) {
        turned.ReplaceAlphaChannel(nullptr);
    }
    TOVTurn turn{Pixmap(),
                 alpha ? alpha->Pixmap() : TOVPixmap(),
                 turned.Pixmap(),
                 turnedAlpha ? turnedAlpha->Pixmap() : TOVPixmap(),
                 0,
                 0,
                 newW,
                 OVTurnMappingOf(aAngle, w, h, newW, newH),
                 interpolate,
                 bicubic,
                 {},
                 {}};
    std::function<void(int32_t)> progress;
    if (aOnProgress)
        progress = [&](int32_t aPercent) {
            aOnProgress(aSender, aPercent);
        };
    if (GetLocation() == ovFile || turned.GetLocation() == ovFile ||
        (alpha && alpha->GetLocation() == ovFile) || (turnedAlpha && turnedAlpha->GetLocation() == ovFile)) {
        TurnInTiles(turned, alpha, turnedAlpha, turn, background, progress);
    } else {
        TurnInMemory(turned, alpha, turnedAlpha, turn, background, progress);
    }
    if (aOnProgress)
        aOnProgress(aSender, 100);
    if (turnedAlpha)
        turnedAlpha->SyncFull();
    return true;
}

void TOVBitmap::TurnInMemory(TOVBitmap& aTurned, TOVBitmap* aAlpha, TOVBitmap* aTurnedAlpha, TOVTurn& aTurn,
                             TColor aBackground, const std::function<void(int32_t)>& aProgress) {
    const int32_t h = GetHeight(), newH = aTurned.GetHeight(), newW = aTurned.GetWidth();
    // Row addresses once, for the interpolating inner loop; rows split into fragments are pinned so that
    // they all stay valid.
    std::vector<TOVRowPin> pins;
    auto rowOf = [&pins](const TOVPixmap& aPixels, int32_t aRow) -> const uint8_t* {
        if (aPixels.RowsStay())
            return aPixels.Row(aRow);
        return pins.emplace_back(aPixels, aRow).Data();
    };
    if (aTurn.Interpolate && !aTurn.Bicubic) {
        for (int32_t y = 0; y < h; ++y) {
            aTurn.Rows.push_back(rowOf(aTurn.Source, y));
            aTurn.AlphaRows.push_back(aAlpha ? rowOf(aTurn.SourceAlpha, y) : nullptr);
        }
    }
    // Rows are independent: blocks of them on the worker threads when every view allows it. Progress
    // comes from the first block, which covers its share of the rows.
    const bool shared = aTurn.Source.IsShared() && aTurn.SourceAlpha.IsShared() && aTurn.Dest.IsShared() &&
                        aTurn.DestAlpha.IsShared();
    const int32_t threads = shared ? std::min(OVResampleThreads(aTurn.Source), newH) : 1;
    // With threads, each fills its own rows of a 24-bit image before it turns them: the first touch of
    // new memory, the system's zeroing included, is then shared too.
    const bool fillInThreads = threads > 1 && GetPixelFormat() == ov24RGB;
    const TRGB backgroundPixel = TColor2TRGB(aBackground);
    if (fillInThreads) {
        aTurned.SetFull(backgroundPixel.r == 255 && backgroundPixel.g == 255 && backgroundPixel.b == 255);
        if (aTurnedAlpha)
            aTurnedAlpha->SetFull(false);
    } else {
        aTurned.Fill(static_cast<double>(aBackground));
        if (aTurnedAlpha)
            aTurnedAlpha->Fill(0);
    }
    RunInParallel(threads, [&](int aIndex) {
        const int32_t block = newH / threads, first = aIndex * block,
                      end = aIndex == threads - 1 ? newH : first + block;
        if (fillInThreads)
            FillRows(aTurn, first, end, backgroundPixel);
        OVTurnRows(aTurn, first, end, 0, newW, aIndex == 0 ? aProgress : nullptr);
    });
}

void TOVBitmap::Rotate(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor) {
    RotateEx(aAngle, aAntialiasMode, aBackgroundColor, nullptr, nullptr);
}

} // namespace ov
