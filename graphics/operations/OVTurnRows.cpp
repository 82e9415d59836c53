// Turning a window of the turned image: nearest, bilinear and bicubic pixels, row by row or in tiles.

#include "graphics/operations/OVTurnRows.h"

#include "graphics/OVGeometry.h"
#include "graphics/OVKernels.h"
#include "graphics/resampling/OVResampleFilters.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ov {

namespace {

// Halves to even, as Round, for −0.5 ≤ v < 2^31 (0 below 0): adding and taking away 2^52 leaves no
// fraction bits.
inline int32_t RoundNearNonNegative(double aValue) {
    constexpr double kTwo52 = 4503599627370496.0;
    return static_cast<int32_t>((aValue + kTwo52) - kTwo52);
}

// Nearest pixels of a 24-bit source whose rows stay in memory. Positions are the running sums of the
// general loop (each row from its first pixel, the same additions in the same order) and rounded the
// same way. The window is walked in tiles, so that the source rows a tile reads stay in the cache (a
// turned row crosses a new source row every few pixels), and two rows at a time, so that their running
// sums, each a chain of dependent additions, overlap.
void TurnNearest24(const TOVTurn& aTurn, int32_t aFirst, int32_t aEnd, int32_t aLeft, int32_t aRight,
                   const std::function<void(int32_t)>& aProgress, const TOVTurnSums* aSums) {
    constexpr int32_t kTile = 64;
    const int32_t w = aTurn.Source.GetWidth(), h = aTurn.Source.GetHeight();
    const bool alpha = aTurn.SourceAlpha.GetHeight() > 0;
    const bool destAlpha = aTurn.DestAlpha.GetHeight() > 0;
    const uint8_t* source = aTurn.Source.Row(0);
    const int64_t stride = h > 1 ? aTurn.Source.Row(1) - source : 0;
    const uint8_t* sourceAlpha = alpha ? aTurn.SourceAlpha.Row(0) : nullptr;
    const int64_t alphaStride = alpha && h > 1 ? aTurn.SourceAlpha.Row(1) - sourceAlpha : 0;
    const double c = aTurn.Map.Cos, s = aTurn.Map.Sin;
    const double maxX = w - 0.5, maxY = h - 0.5;
    const TOVKernels& kernels = OVKernels();
    const TOVTurnSource view{source, stride, sourceAlpha, alphaStride, w, h, c, s};
    // One pixel of a row at source position (aX, aY), written at aOut (three bytes) and aOutAlpha.
    auto pixel = [&](double aX, double aY, uint8_t* aOut, uint8_t* aOutAlpha) {
        if (aX < -0.5 || aY < -0.5 || aX > maxX || aY > maxY)
            return;
        const int32_t px = std::min(RoundNearNonNegative(aX), w - 1);
        const int32_t py = std::min(RoundNearNonNegative(aY), h - 1);
        const uint8_t* in = source + py * stride + 3 * static_cast<int64_t>(px);
        aOut[0] = in[0];
        aOut[1] = in[1];
        aOut[2] = in[2];
        if (aOutAlpha)
            *aOutAlpha = alpha ? sourceAlpha[py * alphaStride + px] : 255;
    };
    // Per row of a band, its running sums: each tile carries them on to the next.
    double sumX[kTile] = {}, sumY[kTile] = {};
    for (int32_t band = aFirst; band < aEnd; band += kTile) {
        const int32_t rows = std::min(aEnd - band, kTile);
        if (aSums) {
            std::copy_n(aSums->X + (band - aFirst), rows, sumX);
            std::copy_n(aSums->Y + (band - aFirst), rows, sumY);
        } else {
            for (int32_t r = 0; r < rows; ++r)
                aTurn.Map.Start(band + r, sumX[r], sumY[r]);
            // Up to the window, the rows' sums are stepped side by side: the same additions, in a loop of
            // fixed length that vectorises.
            for (int32_t i = 0; i < aLeft; ++i)
                for (int32_t r = 0; r < kTile; ++r) {
                    sumX[r] += c;
                    sumY[r] += s;
                }
        }
        for (int32_t x0 = aLeft; x0 < aRight; x0 += kTile) {
            const int32_t count = std::min(aRight - x0, kTile);
            auto outRow = [&](int32_t r) {
                return aTurn.Dest.Row(band + r - aTurn.Top) + 3 * static_cast<int64_t>(x0 - aTurn.Left);
            };
            auto alphaRow = [&](int32_t r) {
                return destAlpha ? aTurn.DestAlpha.Row(band + r - aTurn.Top) + (x0 - aTurn.Left) : nullptr;
            };
            int32_t r = 0;
            if (kernels.TurnNearest24Rows4)
                for (; r + 3 < rows; r += 4) {
                    uint8_t* const out[4] = {outRow(r), outRow(r + 1), outRow(r + 2), outRow(r + 3)};
                    uint8_t* const outAlpha[4] = {alphaRow(r), alphaRow(r + 1), alphaRow(r + 2),
                                                  alphaRow(r + 3)};
                    kernels.TurnNearest24Rows4(view, sumX + r, sumY + r, count, out,
                                               destAlpha ? outAlpha : nullptr);
                }
            for (; r + 1 < rows; r += 2) {
                double& ax = sumX[r];
                double& ay = sumY[r];
                double& bx = sumX[r + 1];
                double& by = sumY[r + 1];
                uint8_t *outA = outRow(r), *outB = outRow(r + 1);
                uint8_t *alphaA = alphaRow(r), *alphaB = alphaRow(r + 1);
                for (int32_t x = 0; x < count; ++x, ax += c, ay += s, bx += c, by += s) {
                    pixel(ax, ay, outA + 3 * x, alphaA ? alphaA + x : nullptr);
                    pixel(bx, by, outB + 3 * x, alphaB ? alphaB + x : nullptr);
                }
            }
            if (r < rows) {
                double& ax = sumX[r];
                double& ay = sumY[r];
                uint8_t* outA = outRow(r);
                uint8_t* alphaA = alphaRow(r);
                for (int32_t x = 0; x < count; ++x, ax += c, ay += s)
                    pixel(ax, ay, outA + 3 * x, alphaA ? alphaA + x : nullptr);
            }
        }
        if (aSums) {
            std::copy_n(sumX, rows, aSums->X + (band - aFirst));
            std::copy_n(sumY, rows, aSums->Y + (band - aFirst));
        }
        if (aProgress)
            aProgress(static_cast<int32_t>(100LL * (band + rows) / aEnd));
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

// The pixels of a row with their four neighbours inside a aWidth × aHeight image, and aReach − 1 more
// columns after the left ones (what a vector step reads), the ends of the interval checked exactly.
void InsideSpan(int64_t aX, int64_t aY, int64_t aStepX, int64_t aStepY, int32_t aWidth, int32_t aHeight,
                int32_t aReach, int32_t aCount, int32_t& aFirst, int32_t& aEnd) {
    auto inside = [&](int64_t x) {
        const int64_t px = aX + x * aStepX, py = aY + x * aStepY;
        return px >= 0 && py >= 0 && (px >> 16) + aReach < aWidth && (py >> 16) + 1 < aHeight;
    };
    LineSpan(aX, aY, aStepX, aStepY, 0, double(aWidth - aReach) * 65536.0, 0, (aHeight - 1) * 65536.0, aCount,
             aFirst, aEnd);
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
uint8_t BilinearAlpha(const TOVTurn& aTurn, int64_t aX, int64_t aY) {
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
    // The running sums at column At (where the row starts, or where a caller's window does).
    double X = 0, Y = 0;
    int32_t At = 0;
    int64_t Fx = 0, Fy = 0;
    int32_t First = 0, End = 0, CoverFirst = 0, CoverEnd = 0;
    // Within the inside, the span whose alpha rows may be read as words.
    int32_t AlphaFirst = 0, AlphaEnd = 0;
};

} // namespace

TOVTurnMapping OVTurnMappingOf(double aAngle, int32_t aWidth, int32_t aHeight, int32_t aTurnedWidth,
                               int32_t aTurnedHeight) {
    const double a = DegToRad(aAngle);
    return {std::cos(a),
            std::sin(a),
            (aWidth - 1) / 2.0,
            (aHeight - 1) / 2.0,
            (aTurnedWidth - 1) / 2.0,
            (aTurnedHeight - 1) / 2.0};
}

// A 1-bit window starts on a multiple of 8: its pixels are whole bits of the window's bytes.
void OVTurnRows(const TOVTurn& aTurn, int32_t aFirst, int32_t aEnd, int32_t aLeft, int32_t aRight,
                const std::function<void(int32_t)>& aProgress, const TOVTurnSums* aSums) {
    const int32_t w = aTurn.Source.GetWidth(), h = aTurn.Source.GetHeight(), newW = aTurn.TurnedWidth;
    const int32_t left = aTurn.Left, top = aTurn.Top;
    const int32_t bytes = BitsPerPixel(aTurn.Source.GetFormat()) / 8;
    const bool interpolate = aTurn.Interpolate, bicubic = aTurn.Bicubic;
    const bool alpha = aTurn.SourceAlpha.GetHeight() > 0;
    const TOVTurnMapping& map = aTurn.Map;
    const double c = map.Cos, s = map.Sin;
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<int64_t>(std::llround(c * kOne)),
               stepY = static_cast<int64_t>(std::llround(s * kOne));
    if (!interpolate && bytes == 3 && aTurn.Source.RowsStay() && (!alpha || aTurn.SourceAlpha.RowsStay())) {
        TurnNearest24(aTurn, aFirst, aEnd, aLeft, aRight, aProgress, aSums);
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
    const int64_t alphaStride = vector && alpha && h > 1 && aTurn.SourceAlpha.RowsStay()
                                    ? aTurn.SourceAlpha.Row(1) - aTurn.SourceAlpha.Row(0)
                                    : 0;
    const bool vectorAlpha = alphaStride != 0 && kernels.TurnBilinear24A &&
                             (std::abs(alphaStride) + 4) * int64_t{h} < (int64_t{1} << 31);
    // Pixels [aFrom, aTo) of row aY one by one within the window, their positions stepped from those of
    // aFrom; those before the window are stepped through all the same, each the sum of the last. aCarry
    // hears the sums where the window ends.
    auto pixels = [&](int32_t aY, const TRowStart& aRow, int32_t aFrom, int32_t aTo,
                      double* aCarry = nullptr) {
        int32_t from = std::max(aFrom, aRow.At);
        double sx = from == aRow.At ? aRow.X : aRow.X + (from - aRow.At) * c,
               sy = from == aRow.At ? aRow.Y : aRow.Y + (from - aRow.At) * s;
        for (; from < std::min(aLeft, aTo); ++from) {
            sx += c;
            sy += s;
        }
        const int32_t to = std::min(aTo, aRight);
        if (from >= to)
            return;
        uint8_t* out = aTurn.Dest.Row(aY - top);
        uint8_t* outAlpha = aTurn.DestAlpha.GetHeight() > 0 ? aTurn.DestAlpha.Row(aY - top) : nullptr;
        int64_t fxPos = aRow.Fx + from * stepX, fyPos = aRow.Fy + from * stepY;
        for (int32_t x = from; x < to; ++x, sx += c, sy += s, fxPos += stepX, fyPos += stepY) {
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
                    uint8_t* pixel = out + 3 * static_cast<size_t>(x - left);
                    for (int ch = 0; ch < 3; ++ch)
                        pixel[ch] = mix(top[ch], top[3 + ch], bottom[ch], bottom[3 + ch]);
                    if (outAlpha) {
                        const uint8_t* at = aTurn.AlphaRows[y0];
                        const uint8_t* ab = aTurn.AlphaRows[y0 + 1];
                        outAlpha[x - left] = at ? mix(at[x0], at[x0 + 1], ab[x0], ab[x0 + 1]) : 255;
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
                    const int32_t bit = x - left;
                    out[bit >> 3] = white ? (out[bit >> 3] | (0x80 >> (bit & 7)))
                                          : (out[bit >> 3] & ~(0x80 >> (bit & 7)));
                } else {
                    std::memcpy(out + static_cast<size_t>(x - left) * bytes,
                                in + static_cast<size_t>(px) * bytes, static_cast<size_t>(bytes));
                }
                if (outAlpha)
                    outAlpha[x - left] = alpha ? aTurn.SourceAlpha.Row(py)[px] : 255;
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
            auto* pixel = reinterpret_cast<TRGB*>(out) + (x - left);
            *pixel = TRGB{RoundToByte(sum[0]), RoundToByte(sum[1]), RoundToByte(sum[2])};
            if (outAlpha)
                outAlpha[x - left] = RoundToByte(sum[3]);
        }
        if (aCarry) {
            aCarry[0] = sx;
            aCarry[1] = sy;
        }
    };
    // The inside of row aY from aFrom to aTo: the vector steps, the alpha mixed with the colour where
    // its rows may be read as words, then the plain pixels they leave.
    auto inside = [&](int32_t aY, const TRowStart& aRow, int32_t aFrom, int32_t aTo) {
        if (!vector) {
            pixels(aY, aRow, aFrom, aTo);
            return;
        }
        uint8_t* out = aTurn.Dest.Row(aY - top);
        uint8_t* outAlpha = aTurn.DestAlpha.GetHeight() > 0 ? aTurn.DestAlpha.Row(aY - top) : nullptr;
        auto run = [&](int32_t aStart, int32_t aStop, bool aWithAlpha) {
            if (aStart >= aStop)
                return;
            const auto fx = static_cast<int32_t>(aRow.Fx + aStart * stepX),
                       fy = static_cast<int32_t>(aRow.Fy + aStart * stepY);
            uint8_t* colour = out + 3 * static_cast<size_t>(aStart - left);
            int32_t done;
            if (aWithAlpha) {
                done = kernels.TurnBilinear24A(aTurn.Source.Row(0), stride, aTurn.SourceAlpha.Row(0),
                                               alphaStride, fx, fy, static_cast<int32_t>(stepX),
                                               static_cast<int32_t>(stepY), aStop - aStart, colour,
                                               outAlpha + (aStart - left));
            } else {
                done =
                    kernels.TurnBilinear24(aTurn.Source.Row(0), stride, fx, fy, static_cast<int32_t>(stepX),
                                           static_cast<int32_t>(stepY), aStop - aStart, colour);
                if (outAlpha && alpha)
                    for (int32_t x = aStart; x < aStart + done; ++x)
                        outAlpha[x - left] = BilinearAlpha(aTurn, aRow.Fx + x * stepX, aRow.Fy + x * stepY);
                else if (outAlpha)
                    std::memset(outAlpha + (aStart - left), 255, static_cast<size_t>(done));
            }
            pixels(aY, aRow, aStart + done, aStop);
        };
        if (vectorAlpha && outAlpha) {
            const int32_t a0 = std::clamp(aRow.AlphaFirst, aFrom, aTo),
                          a1 = std::clamp(aRow.AlphaEnd, a0, aTo);
            run(aFrom, a0, false);
            run(a0, a1, true);
            run(a1, aTo, false);
        } else {
            run(aFrom, aTo, false);
        }
    };
    // Bands of rows; their insides in tiles, so that the source rows a tile reads stay in the cache (a
    // turned row crosses a new source row every few pixels), then the edges and corners row by row.
    constexpr int32_t kTile = 64;
    std::vector<TRowStart> starts(kTile);
    // Without spans a row is one run of pixels, so a caller's sums stand for its first pixels.
    const bool carried = aSums && !spans;
    for (int32_t band = aFirst; band < aEnd; band += kTile) {
        const int32_t bandEnd = std::min(aEnd, band + kTile);
        for (int32_t y = band; y < bandEnd; ++y) {
            TRowStart& row = starts[static_cast<size_t>(y - band)];
            map.Start(y, row.X, row.Y);
            row.At = 0;
            row.Fx = std::llround(row.X * kOne);
            row.Fy = std::llround(row.Y * kOne);
            if (carried) {
                row.X = aSums->X[y - aFirst];
                row.Y = aSums->Y[y - aFirst];
                row.At = aLeft;
            }
            row.First = row.End = newW;
            row.CoverFirst = 0;
            row.CoverEnd = newW;
            if (spans) {
                InsideSpan(row.Fx, row.Fy, stepX, stepY, w, h, 2, newW, row.First, row.End);
                if (vectorAlpha)
                    InsideSpan(row.Fx, row.Fy, stepX, stepY, w, h, 3, newW, row.AlphaFirst, row.AlphaEnd);
                CoveredSpan(row.Fx, row.Fy, stepX, stepY, w, h, newW, row.CoverFirst, row.CoverEnd);
                row.CoverFirst = std::min(row.CoverFirst, row.First);
                row.CoverEnd = std::max(row.CoverEnd, row.End);
            }
        }
        if (spans)
            for (int32_t tile = aLeft; tile < aRight; tile += kTile)
                for (int32_t y = band; y < bandEnd; ++y) {
                    const TRowStart& row = starts[static_cast<size_t>(y - band)];
                    const int32_t from = std::max(row.First, tile),
                                  to = std::min({row.End, tile + kTile, aRight});
                    if (from < to)
                        inside(y, row, from, to);
                }
        for (int32_t y = band; y < bandEnd; ++y) {
            const TRowStart& row = starts[static_cast<size_t>(y - band)];
            if (carried) {
                double carry[2];
                pixels(y, row, row.CoverFirst, row.First, carry);
                aSums->X[y - aFirst] = carry[0];
                aSums->Y[y - aFirst] = carry[1];
            } else {
                pixels(y, row, row.CoverFirst, row.First);
                pixels(y, row, row.End, row.CoverEnd);
            }
            if (aProgress && (y % std::max(1, aEnd / 10) == 0 || y == aEnd - 1))
                aProgress(static_cast<int32_t>(100LL * (y + 1) / aEnd));
        }
    }
}

} // namespace ov
