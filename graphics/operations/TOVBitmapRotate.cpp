// Rotation by any angle into a canvas that holds the whole turned image.

#include "graphics/OVGeometry.h"
#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/resampling/OVResample.h"
#include "platform/rtl/Math.h"
#include "platform/system/WorkerPool.h"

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

// Where destination pixel (x′, y′) reads the source: x = (x′ − cx′)·cos a − (y′ − cy′)·sin a + cx,
// y = (x′ − cx′)·sin a + (y′ − cy′)·cos a + cy, centres ((W − 1) ÷ 2, (H − 1) ÷ 2). Along a row both
// grow linearly, so each row starts at its first pixel and steps.
struct TMapping {
    double Cos, Sin, Cx, Cy, CxD, CyD;
    void Start(int32_t aRow, double& aX, double& aY) const {
        aX = (0 - CxD) * Cos - (aRow - CyD) * Sin + Cx;
        aY = (0 - CxD) * Sin + (aRow - CyD) * Cos + Cy;
    }
};

// What a turn reads and writes: views of the source and the turned image (alpha views of height 0
// when there is no alpha), how destination pixels map to source ones, and for the bilinear inside the
// source's row addresses (pinned where rows page).
struct TTurn {
    TOVPixmap Source, SourceAlpha, Dest, DestAlpha;
    TMapping Map;
    bool Interpolate = false, Bicubic = false;
    std::vector<const uint8_t*> Rows, AlphaRows;
};

// Rows [aFirst, aEnd) of a 24-bit destination set to aColour, and of its alpha channel (if any) to 0.
void FillRows(const TTurn& aTurn, int32_t aFirst, int32_t aEnd, TRGB aColour) {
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

// Halves to even, as Round, for |v| below 2^31: adding and taking away 2^52 leaves no fraction bits.
inline int32_t RoundNear(double aValue) {
    constexpr double kTwo52 = 4503599627370496.0;
    return static_cast<int32_t>(aValue >= 0 ? (aValue + kTwo52) - kTwo52 : (aValue - kTwo52) + kTwo52);
}

// Nearest pixels of a 24-bit source whose rows stay in memory, with the general loop's positions (the
// same sums, in the same order) and rounding. The destination is walked in tiles, so that the source
// rows a tile reads stay in the cache: a turned row crosses a new source row every few pixels.
void TurnNearest24(const TTurn& aTurn, int32_t aFirst, int32_t aEnd,
                   const std::function<void(int32_t)>& aProgress) {
    constexpr int32_t kTile = 64;
    const int32_t w = aTurn.Source.GetWidth(), h = aTurn.Source.GetHeight(), newW = aTurn.Dest.GetWidth();
    const bool alpha = aTurn.SourceAlpha.GetHeight() > 0;
    const bool destAlpha = aTurn.DestAlpha.GetHeight() > 0;
    const uint8_t* source = aTurn.Source.Row(0);
    const int64_t stride = h > 1 ? aTurn.Source.Row(1) - source : 0;
    const uint8_t* sourceAlpha = alpha ? aTurn.SourceAlpha.Row(0) : nullptr;
    const int64_t alphaStride = alpha && h > 1 ? aTurn.SourceAlpha.Row(1) - sourceAlpha : 0;
    const double c = aTurn.Map.Cos, s = aTurn.Map.Sin;
    const double maxX = w - 0.5, maxY = h - 0.5;
    const int32_t tiles = (newW + kTile - 1) / kTile;
    // Per row of a band, the positions where each tile starts.
    std::vector<double> startX(static_cast<size_t>(kTile) * tiles), startY(startX.size());
    for (int32_t band = aFirst; band < aEnd; band += kTile) {
        const int32_t bandEnd = std::min(aEnd, band + kTile);
        for (int32_t y = band; y < bandEnd; ++y) {
            double sx, sy;
            aTurn.Map.Start(y, sx, sy);
            double* rowX = &startX[static_cast<size_t>(y - band) * tiles];
            double* rowY = &startY[static_cast<size_t>(y - band) * tiles];
            for (int32_t x = 0; x < newW; ++x, sx += c, sy += s)
                if (x % kTile == 0) {
                    rowX[x / kTile] = sx;
                    rowY[x / kTile] = sy;
                }
        }
        for (int32_t tile = 0; tile < tiles; ++tile) {
            const int32_t x0 = tile * kTile, x1 = std::min(newW, x0 + kTile);
            for (int32_t y = band; y < bandEnd; ++y) {
                double sx = startX[static_cast<size_t>(y - band) * tiles + tile];
                double sy = startY[static_cast<size_t>(y - band) * tiles + tile];
                uint8_t* out = aTurn.Dest.Row(y);
                uint8_t* outAlpha = destAlpha ? aTurn.DestAlpha.Row(y) : nullptr;
                for (int32_t x = x0; x < x1; ++x, sx += c, sy += s) {
                    if (sx < -0.5 || sy < -0.5 || sx > maxX || sy > maxY)
                        continue;
                    const int32_t px = std::clamp(RoundNear(sx), 0, w - 1);
                    const int32_t py = std::clamp(RoundNear(sy), 0, h - 1);
                    const uint8_t* in = source + py * stride + 3 * static_cast<int64_t>(px);
                    uint8_t* pixel = out + 3 * static_cast<int64_t>(x);
                    pixel[0] = in[0];
                    pixel[1] = in[1];
                    pixel[2] = in[2];
                    if (outAlpha)
                        outAlpha[x] = alpha ? sourceAlpha[py * alphaStride + px] : 255;
                }
            }
        }
        if (aProgress)
            aProgress(static_cast<int32_t>(100LL * bandEnd / aEnd));
    }
}

// The destination pixels x of a row whose 16.16 positions (aX + x·aStepX, aY + x·aStepY) lie in
// [aLeft, aRight) × [aTop, aBottom): an interval [aFirst, aEnd) within [0, aCount), as the positions
// move along a line. Solved in floating point, so its ends may be off by a pixel.
void LineSpan(int64_t aX, int64_t aY, int64_t aStepX, int64_t aStepY, double aLeft, double aRight,
              double aTop, double aBottom, int32_t aCount, int32_t& aFirst, int32_t& aEnd) {
    double first = 0, end = aCount;
    auto limit = [&](int64_t a, int64_t b, double aLow, double aHigh) {
        if (b == 0) {
            if (a < aLow || a >= aHigh)
                end = first;
            return;
        }
        const double atLow = (aLow - a) / b, atHigh = (aHigh - a) / b;
        first = std::max(first, std::ceil(std::min(atLow, atHigh)));
        end = std::min(end, std::floor(std::max(atLow, atHigh)) + 1);
    };
    limit(aX, aStepX, aLeft, aRight);
    limit(aY, aStepY, aTop, aBottom);
    aFirst = static_cast<int32_t>(std::clamp<double>(first, 0, aCount));
    aEnd = static_cast<int32_t>(std::clamp<double>(end, aFirst, aCount));
}

// The pixels of a row with their four neighbours and the byte after the right pair inside a
// aWidth × aHeight image, the ends of the interval checked exactly.
void InsideSpan(int64_t aX, int64_t aY, int64_t aStepX, int64_t aStepY, int32_t aWidth, int32_t aHeight,
                int32_t aCount, int32_t& aFirst, int32_t& aEnd) {
    auto inside = [&](int64_t x) {
        const int64_t px = aX + x * aStepX, py = aY + x * aStepY;
        return px >= 0 && py >= 0 && (px >> 16) + 2 < aWidth && (py >> 16) + 1 < aHeight;
    };
    LineSpan(aX, aY, aStepX, aStepY, 0, (aWidth - 2) * 65536.0, 0, (aHeight - 1) * 65536.0, aCount, aFirst,
             aEnd);
    while (aFirst < aEnd && !inside(aFirst))
        ++aFirst;
    while (aEnd > aFirst && !inside(aEnd - 1))
        --aEnd;
}

// The pixels of a row that may show the image: positions within two pixels of it, one pixel more on
// each end for the rounding of the solution.
void CoveredSpan(int64_t aX, int64_t aY, int64_t aStepX, int64_t aStepY, int32_t aWidth, int32_t aHeight,
                 int32_t aCount, int32_t& aFirst, int32_t& aEnd) {
    LineSpan(aX, aY, aStepX, aStepY, -2 * 65536.0, (aWidth + 2) * 65536.0, -2 * 65536.0,
             (aHeight + 2) * 65536.0, aCount, aFirst, aEnd);
    aFirst = std::max(0, aFirst - 1);
    aEnd = std::min(aCount, aEnd + 1);
}

// The alpha of an inside pixel at a 16.16 position, as the plain loop mixes it (255 without a source
// alpha).
uint8_t BilinearAlpha(const TTurn& aTurn, int64_t aX, int64_t aY) {
    const auto x0 = static_cast<int32_t>(aX >> 16), y0 = static_cast<int32_t>(aY >> 16);
    const uint8_t* top = aTurn.AlphaRows[y0];
    if (!top)
        return 255;
    const uint8_t* bottom = aTurn.AlphaRows[y0 + 1];
    const auto fx = static_cast<int32_t>((aX >> 8) & 0xFF), fy = static_cast<int32_t>((aY >> 8) & 0xFF);
    return static_cast<uint8_t>((top[x0] * (256 - fx) * (256 - fy) + top[x0 + 1] * fx * (256 - fy) +
                                 bottom[x0] * (256 - fx) * fy + bottom[x0 + 1] * fx * fy + 32768) >>
                                16);
}

// Where a destination row starts in the source, in floating and in 16.16 fixed point, the span of its
// bilinear inside (empty at the row's end when there is none) and the span that may show the image.
struct TRowStart {
    double X = 0, Y = 0;
    int64_t Fx = 0, Fy = 0;
    int32_t First = 0, End = 0, CoverFirst = 0, CoverEnd = 0;
};

// Destination rows [aFirst, aEnd): nearest pixels, the bilinear inside in 16.16 fixed point, the
// weighted neighbours near the edges and for bicubic. aProgress hears the percentage of the block done.
void TurnRows(const TTurn& aTurn, int32_t aFirst, int32_t aEnd,
              const std::function<void(int32_t)>& aProgress) {
    const int32_t w = aTurn.Source.GetWidth(), h = aTurn.Source.GetHeight(), newW = aTurn.Dest.GetWidth();
    const int32_t bytes = BitsPerPixel(aTurn.Source.GetFormat()) / 8;
    const bool interpolate = aTurn.Interpolate, bicubic = aTurn.Bicubic;
    const bool alpha = aTurn.SourceAlpha.GetHeight() > 0;
    const TMapping& map = aTurn.Map;
    const double c = map.Cos, s = map.Sin;
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<int64_t>(std::llround(c * kOne)),
               stepY = static_cast<int64_t>(std::llround(s * kOne));
    if (!interpolate && bytes == 3 && aTurn.Source.RowsStay() && (!alpha || aTurn.SourceAlpha.RowsStay())) {
        TurnNearest24(aTurn, aFirst, aEnd, aProgress);
        return;
    }
    // The bilinear inside of a row in one piece: the pixels whose four neighbours (and, for the vector
    // step, the byte after the right pair) lie in the image, in fixed point straight from row 0 when the
    // rows stay put and every offset fits 32 bits.
    const TOVKernels& kernels = OVKernels();
    const bool spans = interpolate && !bicubic && aTurn.Source.RowsStay() && h > 1 && bytes == 3;
    const int64_t stride = spans ? aTurn.Source.Row(1) - aTurn.Source.Row(0) : 0;
    const bool vector = spans && kernels.TurnBilinear24 &&
                        (std::abs(stride) + 3) * int64_t{h} < (int64_t{1} << 31) && w < 32767 && h < 32767;
    // Pixels [aFrom, aTo) of row aY one by one, their positions stepped from those of aFrom.
    auto pixels = [&](int32_t aY, const TRowStart& aRow, int32_t aFrom, int32_t aTo) {
        uint8_t* out = aTurn.Dest.Row(aY);
        uint8_t* outAlpha = aTurn.DestAlpha.GetHeight() > 0 ? aTurn.DestAlpha.Row(aY) : nullptr;
        double sx = aFrom == 0 ? aRow.X : aRow.X + aFrom * c, sy = aFrom == 0 ? aRow.Y : aRow.Y + aFrom * s;
        int64_t fxPos = aRow.Fx + aFrom * stepX, fyPos = aRow.Fy + aFrom * stepY;
        for (int32_t x = aFrom; x < aTo; ++x, sx += c, sy += s, fxPos += stepX, fyPos += stepY) {
            if (interpolate && !bicubic) {
                const auto x0 = static_cast<int32_t>(fxPos >> 16), y0 = static_cast<int32_t>(fyPos >> 16);
                if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
                    // Inside: the four neighbours with weights in 256ths, rounded.
                    const auto fx = static_cast<int32_t>((fxPos >> 8) & 0xFF),
                               fy = static_cast<int32_t>((fyPos >> 8) & 0xFF);
                    const int32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy,
                                  w11 = fx * fy;
                    auto mix = [&](uint8_t p00, uint8_t p10, uint8_t p01, uint8_t p11) {
                        return static_cast<uint8_t>((p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11 + 32768) >>
                                                    16);
                    };
                    const uint8_t* top = aTurn.Rows[y0] + 3 * static_cast<size_t>(x0);
                    const uint8_t* bottom = aTurn.Rows[y0 + 1] + 3 * static_cast<size_t>(x0);
                    uint8_t* pixel = out + 3 * static_cast<size_t>(x);
                    for (int ch = 0; ch < 3; ++ch)
                        pixel[ch] = mix(top[ch], top[3 + ch], bottom[ch], bottom[3 + ch]);
                    if (outAlpha) {
                        const uint8_t* at = aTurn.AlphaRows[y0];
                        const uint8_t* ab = aTurn.AlphaRows[y0 + 1];
                        outAlpha[x] = at ? mix(at[x0], at[x0 + 1], ab[x0], ab[x0 + 1]) : 255;
                    }
                    continue;
                }
            }
            if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5)
                continue; // uncovered: the background, transparent with an alpha
            if (!interpolate) {
                const int32_t px = std::clamp(static_cast<int32_t>(Round(sx)), 0, w - 1);
                const int32_t py = std::clamp(static_cast<int32_t>(Round(sy)), 0, h - 1);
                const uint8_t* in = aTurn.Source.Row(py);
                if (bytes == 0) {
                    const bool white = (in[px >> 3] & (0x80 >> (px & 7))) != 0;
                    out[x >> 3] =
                        white ? (out[x >> 3] | (0x80 >> (x & 7))) : (out[x >> 3] & ~(0x80 >> (x & 7)));
                } else {
                    std::memcpy(out + static_cast<size_t>(x) * bytes, in + static_cast<size_t>(px) * bytes,
                                static_cast<size_t>(bytes));
                }
                if (outAlpha)
                    outAlpha[x] = alpha ? aTurn.SourceAlpha.Row(py)[px] : 255;
                continue;
            }
            const auto x0 = static_cast<int32_t>(std::floor(sx)), y0 = static_cast<int32_t>(std::floor(sy));
            // Near the edges and for bicubic: the neighbours by weight, positions beyond the edges taking
            // the edge pixels.
            const double fx = sx - x0, fy = sy - y0;
            double sum[4] = {};
            const int32_t reach = bicubic ? 2 : 1;
            for (int32_t j = y0 - reach + 1; j <= y0 + reach; ++j) {
                const double wy = bicubic ? OVCubicKernel(sy - j) : (j == y0 ? 1 - fy : fy);
                if (wy == 0)
                    continue;
                const int32_t row = std::clamp(j, 0, h - 1);
                const auto* in = reinterpret_cast<const TRGB*>(aTurn.Source.Row(row));
                const uint8_t* inAlpha = alpha ? aTurn.SourceAlpha.Row(row) : nullptr;
                for (int32_t i = x0 - reach + 1; i <= x0 + reach; ++i) {
                    const double wx = bicubic ? OVCubicKernel(sx - i) : (i == x0 ? 1 - fx : fx);
                    const double weight = wx * wy;
                    if (weight == 0)
                        continue;
                    const int32_t col = std::clamp(i, 0, w - 1);
                    sum[0] += weight * in[col].b;
                    sum[1] += weight * in[col].g;
                    sum[2] += weight * in[col].r;
                    sum[3] += weight * (inAlpha ? inAlpha[col] : 255);
                }
            }
            auto* pixel = reinterpret_cast<TRGB*>(out) + x;
            *pixel = TRGB{RoundToByte(sum[0]), RoundToByte(sum[1]), RoundToByte(sum[2])};
            if (outAlpha)
                outAlpha[x] = RoundToByte(sum[3]);
        }
    };
    // The inside of row aY from aFrom to aTo: the vector step, then the plain pixels it leaves.
    auto inside = [&](int32_t aY, const TRowStart& aRow, int32_t aFrom, int32_t aTo) {
        int32_t done = 0;
        if (vector) {
            uint8_t* out = aTurn.Dest.Row(aY);
            uint8_t* outAlpha = aTurn.DestAlpha.GetHeight() > 0 ? aTurn.DestAlpha.Row(aY) : nullptr;
            const int64_t fx = aRow.Fx + aFrom * stepX, fy = aRow.Fy + aFrom * stepY;
            done = kernels.TurnBilinear24(aTurn.Source.Row(0), stride, static_cast<int32_t>(fx),
                                          static_cast<int32_t>(fy), static_cast<int32_t>(stepX),
                                          static_cast<int32_t>(stepY), aTo - aFrom,
                                          out + 3 * static_cast<size_t>(aFrom));
            if (outAlpha)
                for (int32_t x = aFrom; x < aFrom + done; ++x)
                    outAlpha[x] = BilinearAlpha(aTurn, aRow.Fx + x * stepX, aRow.Fy + x * stepY);
        }
        pixels(aY, aRow, aFrom + done, aTo);
    };
    // Bands of rows; their insides in tiles, so that the source rows a tile reads stay in the cache (a
    // turned row crosses a new source row every few pixels), then the edges and corners row by row.
    constexpr int32_t kTile = 64;
    std::vector<TRowStart> starts(kTile);
    for (int32_t band = aFirst; band < aEnd; band += kTile) {
        const int32_t bandEnd = std::min(aEnd, band + kTile);
        for (int32_t y = band; y < bandEnd; ++y) {
            TRowStart& row = starts[static_cast<size_t>(y - band)];
            map.Start(y, row.X, row.Y);
            row.Fx = std::llround(row.X * kOne);
            row.Fy = std::llround(row.Y * kOne);
            row.First = row.End = newW;
            row.CoverFirst = 0;
            row.CoverEnd = newW;
            if (spans) {
                InsideSpan(row.Fx, row.Fy, stepX, stepY, w, h, newW, row.First, row.End);
                CoveredSpan(row.Fx, row.Fy, stepX, stepY, w, h, newW, row.CoverFirst, row.CoverEnd);
                row.CoverFirst = std::min(row.CoverFirst, row.First);
                row.CoverEnd = std::max(row.CoverEnd, row.End);
            }
        }
        if (spans)
            for (int32_t tile = 0; tile < newW; tile += kTile)
                for (int32_t y = band; y < bandEnd; ++y) {
                    const TRowStart& row = starts[static_cast<size_t>(y - band)];
                    const int32_t from = std::max(row.First, tile), to = std::min(row.End, tile + kTile);
                    if (from < to)
                        inside(y, row, from, to);
                }
        for (int32_t y = band; y < bandEnd; ++y) {
            const TRowStart& row = starts[static_cast<size_t>(y - band)];
            pixels(y, row, row.CoverFirst, row.First);
            pixels(y, row, row.End, row.CoverEnd);
            if (aProgress && (y % std::max(1, aEnd / 10) == 0 || y == aEnd - 1))
                aProgress(static_cast<int32_t>(100LL * (y + 1) / aEnd));
        }
    }
}

} // namespace

namespace {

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
    for (quarters %= 4; quarters > 0; --quarters)
        RotateEx(90, TOVAntialiasMode::ovrNone, aBackgroundColor, nullptr, nullptr);
    if (rest == 0)
        return;
    const double a = DegToRad(rest);
    const double tanHalf = std::tan(a / 2), sinA = std::sin(a);
    const double t = std::fabs(tanHalf), s = std::fabs(sinA);
    const int32_t W = GetWidth(), H = GetHeight();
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
    const bool oneBit = GetPixelFormat() == ov1g;
    TPlane source;
    if (oneBit) {
        source.Width = W;
        source.Height = H;
        source.Bytes = 1;
        source.Data.resize(static_cast<size_t>(W) * H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                *source.At(x, y) = GetPixels_ov1g(x, y) ? 255 : 0;
    } else {
        source = load(*this, 3);
    }
    const uint8_t colourBackground[3] = {bg.b, bg.g, bg.r};
    const uint8_t grayBackground = static_cast<uint8_t>((bg.r + bg.g + bg.b) / 3 >= 128 ? 255 : 0);
    const TPlane colour = turn(std::move(source), oneBit ? &grayBackground : colourBackground);
    TOVBitmap* alpha = GetAlphaChannelOpt();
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
        turnedAlpha = CreateAsAlphaChannel(W3, H3, TOVLocation::ovMemory);
        for (int32_t y = 0; y < H3; ++y)
            std::memcpy(turnedAlpha->GetScanLine(y), turnedPlane.At(0, y), static_cast<size_t>(W3));
        turnedAlpha->SyncFull();
    }
    TOVBitmap turned(W3, H3, oneBit ? ov1g : ov24RGB);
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

void TOVBitmap::RotateEx(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor,
                         const std::function<void(TObject*, int32_t)>& aOnProgress, TObject* aSender) {
    if (aAngle == 0 || IsEmpty())
        return;
    // ovrFast, and the interpolating modes at whole quarter turns, turn 24-bit and 1-bit images by shears.
    const bool quarterTurns = std::fmod(aAngle, 90.0) == 0;
    if ((GetPixelFormat() == ov24RGB || GetPixelFormat() == ov1g) &&
        (aAntialiasMode == ovrFast || (aAntialiasMode != ovrNone && quarterTurns))) {
        RotateByShears(aAngle, aBackgroundColor);
        if (aOnProgress)
            aOnProgress(aSender, 100);
        return;
    }
    TOVBitmap turned;
    if (TurnInto(turned, aAngle, aAntialiasMode, aBackgroundColor, aOnProgress, aSender)) {
        std::swap(fImage, turned.fImage);
        Changed();
    }
}

void TOVBitmap::RotateTo(TOVBitmap& aDest, double aAngle, TOVAntialiasMode aAntialiasMode,
                         TColor aBackgroundColor) {
    const bool shears =
        (GetPixelFormat() == ov24RGB || GetPixelFormat() == ov1g) &&
        (aAntialiasMode == ovrFast || (aAntialiasMode != ovrNone && std::fmod(aAngle, 90.0) == 0));
    if (&aDest == this || aAngle == 0 || IsEmpty() || shears) {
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
    const double a = DegToRad(aAngle);
    const double c = std::cos(a), s = std::sin(a);
    const TSize turnedSize = OVTurnedSize(w, h, aAngle);
    const int32_t newW = turnedSize.cx, newH = turnedSize.cy;
    if (newW <= 0 || newH <= 0)
        return false;
    const TOVPixelFormat format = GetPixelFormat();
    const bool interpolate = format == ov24RGB && aAntialiasMode != ovrNone;
    const bool bicubic = aAntialiasMode == ovrBicubic;
    const bool transparentCorners = aBackgroundColor == clNone;
    const TMapping map{c, s, (w - 1) / 2.0, (h - 1) / 2.0, (newW - 1) / 2.0, (newH - 1) / 2.0};

    // The turned image reuses the storage of aTurned when it already has the size.
    if (!aTurned.Allocate(newW, newH, format))
        return false;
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
            turned.ReplaceAlphaChannel(CreateAsAlphaChannel(newW, newH, TOVLocation::ovMemory));
            turnedAlpha = turned.GetAlphaChannelOpt();
        }
    } else if (turned.GetAlphaChannelOpt()) {
        turned.ReplaceAlphaChannel(nullptr);
    }
    TTurn turn{Pixmap(),
               alpha ? alpha->Pixmap() : TOVPixmap(),
               turned.Pixmap(),
               turnedAlpha ? turnedAlpha->Pixmap() : TOVPixmap(),
               map,
               interpolate,
               bicubic,
               {},
               {}};
    // Row addresses once, for the interpolating inner loop; rows that page are pinned so that they all
    // stay valid.
    std::vector<TOVRowPin> pins;
    auto rowOf = [&pins](const TOVPixmap& aPixels, int32_t aRow) -> const uint8_t* {
        if (aPixels.RowsStay())
            return aPixels.Row(aRow);
        return pins.emplace_back(aPixels, aRow).Data();
    };
    if (interpolate && !bicubic) {
        for (int32_t y = 0; y < h; ++y) {
            turn.Rows.push_back(rowOf(turn.Source, y));
            turn.AlphaRows.push_back(alpha ? rowOf(turn.SourceAlpha, y) : nullptr);
        }
    }
    // Rows are independent: blocks of them on the worker threads when every view allows it. Progress
    // comes from the first block, which covers its share of the rows.
    const bool shared = turn.Source.IsShared() && turn.SourceAlpha.IsShared() && turn.Dest.IsShared() &&
                        turn.DestAlpha.IsShared();
    const int32_t threads = shared ? std::min(OVResampleThreads(turn.Source), newH) : 1;
    // With threads, each fills its own rows of a 24-bit image before it turns them: the first touch of
    // new memory, the system's zeroing included, is then shared too.
    const bool fillInThreads = threads > 1 && format == ov24RGB;
    const TRGB backgroundPixel = TColor2TRGB(background);
    if (fillInThreads) {
        turned.SetFull(backgroundPixel.r == 255 && backgroundPixel.g == 255 && backgroundPixel.b == 255);
        if (turnedAlpha)
            turnedAlpha->SetFull(false);
    } else {
        turned.Fill(static_cast<double>(background));
        if (turnedAlpha)
            turnedAlpha->Fill(0);
    }
    std::function<void(int32_t)> progress;
    if (aOnProgress)
        progress = [&](int32_t aPercent) {
            aOnProgress(aSender, aPercent);
        };
    RunInParallel(threads, [&](int aIndex) {
        const int32_t block = newH / threads, first = aIndex * block,
                      end = aIndex == threads - 1 ? newH : first + block;
        if (fillInThreads)
            FillRows(turn, first, end, backgroundPixel);
        TurnRows(turn, first, end, aIndex == 0 ? progress : nullptr);
    });
    if (aOnProgress)
        aOnProgress(aSender, 100);
    pins.clear();
    if (turnedAlpha)
        turnedAlpha->SyncFull();
    return true;
}

void TOVBitmap::Rotate(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor) {
    RotateEx(aAngle, aAntialiasMode, aBackgroundColor, nullptr, nullptr);
}

} // namespace ov
