// Rotation by three shears (ovrFast, and the interpolating modes at whole quarter turns): exact quarter
// turns first, then horizontal, vertical and horizontal shears by tan(a ÷ 2), sin a, tan(a ÷ 2). An image
// in memory is sheared in planes in memory; an image in a file through files, a row or a tile at a time.

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/TOVBitmap.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVAntialiasMode;

namespace {

// One shear: each of Lines lines (rows, or columns) of Length pixels moves by a real offset into a line
// of OutSize; the fraction f (in 4096ths) blends each pixel with the one before it,
// (p₁ × f + p₂ × (4096 − f) + 2048) div 4096, the line's ends and the uncovered area being Background.
struct TShear {
    int32_t Lines = 0, Length = 0, OutSize = 0, Bytes = 3;
    double Slope = 0;
    const uint8_t* Background = nullptr;

    // Line aLine moves by aWhole pixels and aFraction 4096ths of one.
    void Move(int32_t aLine, int32_t& aWhole, int32_t& aFraction) const {
        const double centre = (Lines - 1) / 2.0, base = (OutSize - Length) / 2.0;
        const double offset = base + Slope * (aLine - centre);
        aWhole = static_cast<int32_t>(std::floor(offset));
        aFraction = static_cast<int32_t>(Round((offset - aWhole) * 4096));
    }
    // Pixels [aFrom, aTo) of output line aLine, aStep bytes apart from aOut, from the line's pixels i
    // (0 ≤ i < Length) at aIn(i).
    template <class TIn>
    void Line(int32_t aLine, int32_t aFrom, int32_t aTo, const TIn& aIn, uint8_t* aOut, int64_t aStep) const {
        int32_t whole, f;
        Move(aLine, whole, f);
        auto in = [&](int32_t i) -> const uint8_t* {
            return i < 0 || i >= Length ? Background : aIn(i);
        };
        for (int32_t j = aFrom; j < aTo; ++j, aOut += aStep) {
            const int32_t i = j - whole; // out[j] blends in[i − 1] (weight f) and in[i]
            if (i < 0 || i > Length) {
                std::memcpy(aOut, Background, static_cast<size_t>(Bytes));
                continue;
            }
            const uint8_t* p1 = in(i - 1);
            const uint8_t* p2 = in(i);
            for (int32_t c = 0; c < Bytes; ++c)
                aOut[c] = static_cast<uint8_t>((p1[c] * f + p2[c] * (4096 - f) + 2048) / 4096);
        }
    }
};

// The sizes of the three shears of a W × H image by a (−45° ≤ a ≤ 45°): W1 × H after the first, W1 × H2
// after the second, whose rows dy to dy + H3 are kept, and W3 × H3 after the third.
struct TShearSizes {
    int32_t W = 0, H = 0, W1 = 0, H2 = 0, H3 = 0, W3 = 0, Dy = 0;
    double TanHalf = 0, SinA = 0;

    TShearSizes(int32_t aWidth, int32_t aHeight, double aRest) : W(aWidth), H(aHeight) {
        const double a = DegToRad(aRest);
        TanHalf = std::tan(a / 2);
        SinA = std::sin(a);
        const double t = std::fabs(TanHalf), s = std::fabs(SinA);
        W1 = static_cast<int32_t>(Round(H * t + W + 1));
        Dy = static_cast<int32_t>(Round((W1 - W) * s));
        H2 = static_cast<int32_t>(Round(W1 * s + H + 1));
        const auto dx = static_cast<int32_t>(Round((H2 - H - Dy) * t));
        H3 = H2 - 2 * Dy;
        W3 = static_cast<int32_t>(Round(H3 * t + W1 + 1 - 2 * dx));
    }
    TShear First(int32_t aBytes, const uint8_t* aBackground) const {
        return {H, W, W1, aBytes, TanHalf, aBackground};
    }
    TShear Second(int32_t aBytes, const uint8_t* aBackground) const {
        return {W1, H, H2, aBytes, -SinA, aBackground};
    }
    TShear Third(int32_t aBytes, const uint8_t* aBackground) const {
        return {H3, W1, W3, aBytes, TanHalf, aBackground};
    }
};

// A plane of pixels (1 or 3 bytes) in plain memory.
struct TPlane {
    int32_t Width = 0, Height = 0, Bytes = 3;
    std::vector<uint8_t> Data;
    TPlane(int32_t aWidth, int32_t aHeight, int32_t aBytes)
        : Width(aWidth), Height(aHeight), Bytes(aBytes),
          Data(static_cast<size_t>(aWidth) * aHeight * static_cast<size_t>(aBytes)) {}
    uint8_t* At(int32_t x, int32_t y) { return Data.data() + (static_cast<size_t>(y) * Width + x) * Bytes; }
    void Free() { std::vector<uint8_t>().swap(Data); }
};

// Rows [aFrom, aTo) of the plane aShear makes of aIn (its rows when aRows, else its columns). Columns go
// a band of rows at a time, so that neighbouring columns find the rows they share still in the cache.
TPlane Shear(TPlane& aIn, bool aRows, const TShear& aShear, int32_t aFrom, int32_t aTo) {
    TPlane out(aRows ? aShear.OutSize : aIn.Width, aTo - aFrom, aIn.Bytes);
    if (aRows) {
        for (int32_t line = 0; line < aShear.Lines; ++line)
            aShear.Line(
                line, 0, aShear.OutSize, [&](int32_t i) { return aIn.At(i, line); }, out.At(0, line),
                aIn.Bytes);
        return out;
    }
    constexpr int32_t kBand = 64;
    for (int32_t band = aFrom; band < aTo; band += kBand)
        for (int32_t line = 0; line < aShear.Lines; ++line)
            aShear.Line(
                line, band, std::min(aTo, band + kBand), [&](int32_t i) { return aIn.At(line, i); },
                out.At(line, band - aFrom), static_cast<int64_t>(out.Width) * aIn.Bytes);
    return out;
}

// Where each sheared row of a plane goes: row y of W3 pixels.
using TStoreRow = std::function<void(int32_t aRow, const uint8_t* aPixels)>;
// Where the rows of a plane come from: row y of W pixels.
using TLoadRow = std::function<void(int32_t aRow, uint8_t* aPixels)>;

void ShearInMemory(const TShearSizes& aSizes, int32_t aBytes, const uint8_t* aBackground,
                   const TLoadRow& aLoad, const TStoreRow& aStore) {
    TPlane plane(aSizes.W, aSizes.H, aBytes);
    for (int32_t y = 0; y < aSizes.H; ++y)
        aLoad(y, plane.At(0, y));
    TPlane first = Shear(plane, true, aSizes.First(aBytes, aBackground), 0, aSizes.H);
    plane.Free();
    TPlane second = Shear(first, false, aSizes.Second(aBytes, aBackground), aSizes.Dy, aSizes.Dy + aSizes.H3);
    first.Free();
    TPlane third = Shear(second, true, aSizes.Third(aBytes, aBackground), 0, aSizes.H3);
    for (int32_t y = 0; y < aSizes.H3; ++y)
        aStore(y, third.At(0, y));
}

// The same shears through files placed like aLike's pixels: the rows sheared one by one into a file,
// its columns a tile at a time from the part of the rows the tile reads into a second, whose rows are
// sheared one by one again. Memory stays at a few rows and a tile whatever the image's size.
void ShearInFiles(const TShearSizes& aSizes, int32_t aBytes, const uint8_t* aBackground,
                  const TOVBitmap& aLike, const TLoadRow& aLoad, const TStoreRow& aStore) {
    constexpr int32_t kTile = 512;
    const TOVPixelFormat format = aBytes == 3 ? ov24RGB : ov8g;
    const int32_t W = aSizes.W, H = aSizes.H, W1 = aSizes.W1, H3 = aSizes.H3, W3 = aSizes.W3, dy = aSizes.Dy;
    auto row = [aBytes](std::vector<uint8_t>& aRow, size_t aIndex) {
        return aRow.data() + aIndex * aBytes;
    };

    TOVBitmap first(W1, H, format, aLike);
    if (first.IsEmpty())
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    {
        const TShear shear = aSizes.First(aBytes, aBackground);
        std::vector<uint8_t> in(static_cast<size_t>(W) * aBytes), out(static_cast<size_t>(W1) * aBytes);
        for (int32_t y = 0; y < H; ++y) {
            aLoad(y, in.data());
            shear.Line(
                y, 0, W1, [&](int32_t i) { return row(in, static_cast<size_t>(i)); }, out.data(), aBytes);
            first.WriteRowPart(y, 0, static_cast<int64_t>(out.size()), out.data());
        }
    }

    TOVBitmap second(W1, H3, format, aLike);
    if (second.IsEmpty())
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    {
        const TShear shear = aSizes.Second(aBytes, aBackground);
        std::vector<uint8_t> part, tile(static_cast<size_t>(kTile) * kTile * aBytes);
        for (int32_t x0 = 0; x0 < W1; x0 += kTile) {
            const int32_t x1 = std::min(W1, x0 + kTile);
            const int64_t columnBytes = static_cast<int64_t>(x1 - x0) * aBytes;
            // A column's move grows with its index: the tile's columns move between these.
            int32_t low, high, f;
            shear.Move(x0, low, f);
            shear.Move(x1 - 1, high, f);
            if (low > high)
                std::swap(low, high);
            for (int32_t j0 = 0; j0 < H3; j0 += kTile) {
                const int32_t j1 = std::min(H3, j0 + kTile);
                // Kept row j is row j + dy of the sheared plane, which blends rows j + dy − move − 1 and
                // j + dy − move of the column.
                const int32_t top = std::clamp(j0 + dy - high - 1, 0, H),
                              bottom = std::clamp(j1 + dy - low, top, H);
                part.resize(static_cast<size_t>((bottom - top) * columnBytes));
                for (int32_t y = top; y < bottom; ++y)
                    first.ReadRowPart(y, x0 * int64_t{aBytes}, columnBytes,
                                      part.data() + static_cast<size_t>((y - top) * columnBytes));
                for (int32_t x = x0; x < x1; ++x)
                    shear.Line(
                        x, j0 + dy, j1 + dy,
                        [&](int32_t i) {
                            return part.data() + (i - top) * columnBytes + (x - x0) * int64_t{aBytes};
                        },
                        tile.data() + static_cast<size_t>(x - x0) * aBytes, columnBytes);
                for (int32_t j = j0; j < j1; ++j)
                    second.WriteRowPart(j, x0 * int64_t{aBytes}, columnBytes,
                                        tile.data() + static_cast<size_t>((j - j0) * columnBytes));
            }
        }
    }
    first.Clear();

    const TShear shear = aSizes.Third(aBytes, aBackground);
    std::vector<uint8_t> in(static_cast<size_t>(W1) * aBytes), out(static_cast<size_t>(W3) * aBytes);
    for (int32_t y = 0; y < H3; ++y) {
        second.ReadRowPart(y, 0, static_cast<int64_t>(in.size()), in.data());
        shear.Line(
            y, 0, W3, [&](int32_t i) { return row(in, static_cast<size_t>(i)); }, out.data(), aBytes);
        aStore(y, out.data());
    }
}

} // namespace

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
    const TShearSizes sizes(from.GetWidth(), from.GetHeight(), rest);
    const int32_t W = sizes.W, H = sizes.H, W3 = sizes.W3, H3 = sizes.H3;
    const bool transparent = aBackgroundColor == clNone;
    const TRGB bg = TColor2TRGB(transparent ? clBlack : aBackgroundColor);
    // A 1-bit image turns as a plane of 0 and 255 and comes back by the middle: 128 and above is white.
    const bool oneBit = from.GetPixelFormat() == ov1g;
    TOVBitmap* alpha = from.GetAlphaChannelOpt();
    if (alpha && !alpha->IsSize(W, H))
        alpha = nullptr;

    TOVBitmap turned(W3, H3, oneBit ? ov1g : ov24RGB, *this);
    if (turned.IsEmpty())
        RaiseOV(TOVMessage::ovmBitmapUnavailable);
    std::unique_ptr<TOVBitmap> turnedAlpha;
    if (alpha || transparent) {
        turnedAlpha = CreateOwnAlphaChannel(W3, H3);
        if (turnedAlpha->IsEmpty())
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
    }
    const auto shear = [&](int32_t aBytes, const uint8_t* aBackground, const TLoadRow& aLoad,
                           const TStoreRow& aStore) {
        if (from.GetLocation() == TOVLocation::ovFile)
            ShearInFiles(sizes, aBytes, aBackground, from, aLoad, aStore);
        else
            ShearInMemory(sizes, aBytes, aBackground, aLoad, aStore);
    };

    // Colour (24-bit) and alpha planes; the shears run the same way over both.
    const uint8_t colourBackground[3] = {bg.b, bg.g, bg.r};
    const uint8_t grayBackground = static_cast<uint8_t>((bg.r + bg.g + bg.b) / 3 >= 128 ? 255 : 0);
    if (oneBit) {
        std::vector<uint8_t> packed(static_cast<size_t>((std::max(W, W3) + 7) / 8));
        shear(
            1, &grayBackground,
            [&](int32_t y, uint8_t* aPixels) {
                from.ReadRowPart(y, 0, (W + 7) / 8, packed.data());
                for (int32_t x = 0; x < W; ++x)
                    aPixels[x] = (packed[static_cast<size_t>(x >> 3)] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            },
            [&](int32_t y, const uint8_t* aPixels) {
                std::fill(packed.begin(), packed.end(), uint8_t{0});
                for (int32_t x = 0; x < W3; ++x)
                    if (aPixels[x] >= 128)
                        packed[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
                turned.WriteRowPart(y, 0, (W3 + 7) / 8, packed.data());
            });
    } else {
        shear(
            3, colourBackground,
            [&](int32_t y, uint8_t* aPixels) { from.ReadRowPart(y, 0, W * int64_t{3}, aPixels); },
            [&](int32_t y, const uint8_t* aPixels) { turned.WriteRowPart(y, 0, W3 * int64_t{3}, aPixels); });
    }
    if (turnedAlpha) {
        const uint8_t clear = 0;
        shear(
            1, &clear,
            [&](int32_t y, uint8_t* aPixels) {
                if (alpha)
                    alpha->ReadRowPart(y, 0, W, aPixels);
                else
                    std::memset(aPixels, 255, static_cast<size_t>(W));
            },
            [&](int32_t y, const uint8_t* aPixels) { turnedAlpha->WriteRowPart(y, 0, W3, aPixels); });
        turnedAlpha->SyncFull();
        turned.ReplaceAlphaChannel(std::move(turnedAlpha));
    }
    std::swap(fImage, turned.fImage);
    Changed();
}

bool TOVBitmap::TurnsByShears(TOVPixelFormat aFormat, double aAngle, TOVAntialiasMode aAntialiasMode) {
    return (aFormat == ov24RGB || aFormat == ov1g) &&
           (aAntialiasMode == ovrFast || (aAntialiasMode != ovrNone && std::fmod(aAngle, 90.0) == 0));
}

} // namespace ov
