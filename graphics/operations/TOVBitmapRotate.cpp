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

// A plane of pixels (1 or 3 bytes) in plain memory for the shears.
struct TPlane {
    int32_t Width = 0, Height = 0, Bytes = 3;
    std::vector<uint8_t> Data;
    uint8_t* At(int32_t x, int32_t y) { return Data.data() + (static_cast<size_t>(y) * Width + x) * Bytes; }
};

// Moves each line of aIn (rows when aRows, else columns) by a real offset into a plane of aOutSize
// along that direction; the fraction f (in 4096ths) blends each pixel with the one before it,
// (p₁ × f + p₂ × (4096 − f) + 2048) div 4096, the plane's ends and the uncovered area being aBackground.
TPlane Shear(TPlane& aIn, bool aRows, int32_t aOutSize, double aSlope, const uint8_t* aBackground) {
    TPlane out;
    out.Bytes = aIn.Bytes;
    out.Width = aRows ? aOutSize : aIn.Width;
    out.Height = aRows ? aIn.Height : aOutSize;
    out.Data.resize(static_cast<size_t>(out.Width) * out.Height * out.Bytes);
    const int32_t lines = aRows ? aIn.Height : aIn.Width, length = aRows ? aIn.Width : aIn.Height;
    const double centre = (lines - 1) / 2.0, base = (aOutSize - length) / 2.0;
    for (int32_t line = 0; line < lines; ++line) {
        const double offset = base + aSlope * (line - centre);
        const auto whole = static_cast<int32_t>(std::floor(offset));
        const auto f = static_cast<int32_t>(Round((offset - whole) * 4096));
        auto in = [&](int32_t i) -> const uint8_t* {
            if (i < 0 || i >= length)
                return aBackground;
            return aRows ? aIn.At(i, line) : aIn.At(line, i);
        };
        for (int32_t j = 0; j < aOutSize; ++j) {
            uint8_t* target = aRows ? out.At(j, line) : out.At(line, j);
            const int32_t i = j - whole; // out[j] blends in[i − 1] (weight f) and in[i]
            if (i < 0 || i > length) {
                std::memcpy(target, aBackground, static_cast<size_t>(out.Bytes));
                continue;
            }
            const uint8_t* p1 = in(i - 1);
            const uint8_t* p2 = in(i);
            for (int32_t c = 0; c < out.Bytes; ++c)
                target[c] = static_cast<uint8_t>((p1[c] * f + p2[c] * (4096 - f) + 2048) / 4096);
        }
    }
    return out;
}

} // namespace

// The three-shear rotation of ovrFast (and of the interpolating modes at whole quarter turns): exact
// quarter turns first, then horizontal, vertical and horizontal shears by tan(a ÷ 2), sin a, tan(a ÷ 2).
void TOVBitmap::RotateByShears(double aAngle, TColor aBackgroundColor) {
    // Thousandths of a degree, then whole quarter turns until −45° ≤ a ≤ 45°.
    int64_t thousandths = Trunc(aAngle * 1000) % 360000;
    if (thousandths < 0)
        thousandths += 360000;
    int64_t quarters = (thousandths + 45000) / 90000;
    const double rest = (thousandths - quarters * 90000) / 1000.0;
    // The quarter turns go into a copy, so that a failure anywhere leaves this image as it was.
    std::unique_ptr<TOVBitmap> quartered;
    if (quarters % 4 != 0) {
        quartered = std::make_unique<TOVBitmap>();
        quartered->SetMinFileSize(fMinFileSize);
        quartered->Assign(this);
        if (quartered->IsEmpty())
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
        for (quarters %= 4; quarters > 0; --quarters)
            quartered->RotateEx(90, TOVAntialiasMode::ovrNone, aBackgroundColor, nullptr, nullptr);
        if (rest == 0) {
            std::swap(fImage, quartered->fImage);
            Changed();
            return;
        }
    }
    TOVBitmap& from = quartered ? *quartered : *this;
    const double a = DegToRad(rest);
    const double tanHalf = std::tan(a / 2), sinA = std::sin(a);
    const double t = std::fabs(tanHalf), s = std::fabs(sinA);
    const int32_t W = from.GetWidth(), H = from.GetHeight();
    const auto W1 = static_cast<int32_t>(Round(H * t + W + 1));
    const auto dy = static_cast<int32_t>(Round((W1 - W) * s));
    const auto H2 = static_cast<int32_t>(Round(W1 * s + H + 1));
    const auto dx = static_cast<int32_t>(Round((H2 - H - dy) * t));
    const int32_t H3 = H2 - 2 * dy;
    const auto W3 = static_cast<int32_t>(Round(H3 * t + W1 + 1 - 2 * dx));
    const bool transparent = aBackgroundColor == clNone;
    const TRGB bg = TColor2TRGB(transparent ? clBlack : aBackgroundColor);
    // Colour (24-bit) and alpha planes; the shears run the same way over both.
    auto load = [&](TOVBitmap& aFrom, int32_t aBytes) {
        TPlane plane;
        plane.Width = W;
        plane.Height = H;
        plane.Bytes = aBytes;
        plane.Data.resize(static_cast<size_t>(W) * H * aBytes);
        for (int32_t y = 0; y < H; ++y)
            std::memcpy(plane.At(0, y), aFrom.GetScanLine(y), static_cast<size_t>(W) * aBytes);
        return plane;
    };
    // Forward shears: x += tan(a ÷ 2)·y, y −= sin a·x, x += tan(a ÷ 2)·y (positions from the centres).
    auto turn = [&](TPlane aPlane, const uint8_t* aBackground) {
        TPlane first = Shear(aPlane, true, W1, tanHalf, aBackground);
        TPlane second = Shear(first, false, H2, -sinA, aBackground);
        TPlane cropped;
        cropped.Width = W1;
        cropped.Height = H3;
        cropped.Bytes = second.Bytes;
        cropped.Data.assign(second.Data.begin() + static_cast<std::ptrdiff_t>(dy) * W1 * second.Bytes,
                            second.Data.begin() + static_cast<std::ptrdiff_t>(dy + H3) * W1 * second.Bytes);
        return Shear(cropped, true, W3, tanHalf, aBackground);
    };
    // A 1-bit image turns as a plane of 0 and 255 and comes back by the middle: 128 and above is white.
    const bool oneBit = from.GetPixelFormat() == ov1g;
    TPlane source;
    if (oneBit) {
        source.Width = W;
        source.Height = H;
        source.Bytes = 1;
        source.Data.resize(static_cast<size_t>(W) * H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                *source.At(x, y) = from.GetPixels_ov1g(x, y) ? 255 : 0;
    } else {
        source = load(from, 3);
    }
    const uint8_t colourBackground[3] = {bg.b, bg.g, bg.r};
    const uint8_t grayBackground = static_cast<uint8_t>((bg.r + bg.g + bg.b) / 3 >= 128 ? 255 : 0);
    const TPlane colour = turn(std::move(source), oneBit ? &grayBackground : colourBackground);
    TOVBitmap* alpha = from.GetAlphaChannelOpt();
    std::unique_ptr<TOVBitmap> turnedAlpha;
    if ((alpha && alpha->IsSize(W, H)) || transparent) {
        const uint8_t clear = 0;
        TPlane alphaPlane;
        if (alpha && alpha->IsSize(W, H)) {
            alphaPlane = load(*alpha, 1);
        } else {
            alphaPlane.Width = W;
            alphaPlane.Height = H;
            alphaPlane.Bytes = 1;
            alphaPlane.Data.assign(static_cast<size_t>(W) * H, 255);
        }
        TPlane turnedPlane = turn(std::move(alphaPlane), &clear);
        turnedAlpha = CreateOwnAlphaChannel(W3, H3);
        if (turnedAlpha->IsEmpty())
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
        for (int32_t y = 0; y < H3; ++y)
            std::memcpy(turnedAlpha->GetScanLine(y), turnedPlane.At(0, y), static_cast<size_t>(W3));
        turnedAlpha->SyncFull();
    }
    TOVBitmap turned(W3, H3, oneBit ? ov1g : ov24RGB, *this);
    if (turned.IsEmpty())
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    for (int32_t y = 0; y < H3; ++y) {
        const uint8_t* row = const_cast<TPlane&>(colour).At(0, y);
        if (!oneBit) {
            std::memcpy(turned.GetScanLine(y), row, static_cast<size_t>(W3) * 3);
            continue;
        }
        std::fill_n(turned.GetScanLine(y), (W3 + 7) / 8, 0);
        for (int32_t x = 0; x < W3; ++x)
            if (row[x] >= 128)
                turned.SetPixels_ov1g(x, y, true);
    }
    if (turnedAlpha)
        turned.ReplaceAlphaChannel(std::move(turnedAlpha));
    std::swap(fImage, turned.fImage);
    Changed();
}

bool TOVBitmap::TurnsByShears(TOVPixelFormat aFormat, double aAngle, TOVAntialiasMode aAntialiasMode) {
    return (aFormat == ov24RGB || aFormat == ov1g) &&
           (aAntialiasMode == ovrFast || (aAntialiasMode != ovrNone && std::fmod(aAngle, 90.0) == 0));
}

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
