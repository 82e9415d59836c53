// Rotation by any angle into a canvas that holds the whole turned image.

#include "graphics/OVResample.h"
#include "graphics/TOVBitmap.h"
#include "platform/rtl/Math.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ov {

using enum TOVPixelFormat;
using enum TOVAntialiasMode;

namespace {

// Cubic convolution with a = −1, as the bicubic scaler uses.
double Cubic(double x) {
    // The kernel is even in x and gives 1 at 0 and 0 at 1 and at 2. At x = 0.5 it gives 0.625 and
    // at 1.5 it gives −0.125, so the four taps for a half-pixel offset sum to 1.
    x = std::fabs(x);
    if (x <= 1)
        return x * x * x - 2 * x * x + 1;
    if (x <= 2)
        return -x * x * x + 5 * x * x - 8 * x + 4;
    return 0;
}

// Where destination pixel (x′, y′) reads the source: x = (x′ − cx′)·cos a − (y′ − cy′)·sin a + cx,
// y = (x′ − cx′)·sin a + (y′ − cy′)·cos a + cy, centres ((W − 1) ÷ 2, (H − 1) ÷ 2). Along a row both
// grow linearly, so each row starts at its first pixel and steps.
struct TMapping {
    // Cos and Sin are of the angle; Cx, Cy are the source centre and CxD, CyD the destination
    // centre.
    double Cos, Sin, Cx, Cy, CxD, CyD;
    void Start(int32_t aRow, double& aX, double& aY) const {
        // Evaluates the mapping at x′ = 0; the caller then adds Cos and Sin per pixel.
        aX = (0 - CxD) * Cos - (aRow - CyD) * Sin + Cx;
        aY = (0 - CxD) * Sin + (aRow - CyD) * Cos + Cy;
    }
};

} // namespace

void TOVBitmap::RotateEx(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor,
                         const std::function<void(TObject*, int32_t)>& aOnProgress, TObject* aSender) {
    // A zero angle or an empty bitmap returns before anything is allocated, and no change is
    // signalled.
    if (aAngle == 0 || IsEmpty())
        return;
    const int32_t w = GetWidth(), h = GetHeight();
    const double a = aAngle * M_PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    // The canvas is the bounding box of the turned rectangle. For example, 100 x 50 at 90° gives
    // 50 x 100; at 45°, 0.7071·150 = 106.07 rounds to 106 x 106.
    const auto newW = static_cast<int32_t>(Round(std::fabs(c) * w + std::fabs(s) * h));
    const auto newH = static_cast<int32_t>(Round(std::fabs(s) * w + std::fabs(c) * h));
    if (newW <= 0 || newH <= 0)
        return;
    const TOVPixelFormat format = GetPixelFormat();
    // Only 24-bit RGB is blended; every other format copies the nearest source pixel, so palette
    // indices and bits are never mixed.
    const bool interpolate = format == ov24RGB && aAntialiasMode != ovrNone;
    const bool bicubic = aAntialiasMode == ovrBicubic;
    // With clNone the canvas is not filled; the corners are made transparent through the
    // zero-filled alpha channel instead.
    const bool transparentCorners = aBackgroundColor == clNone;
    const TMapping map{c, s, (w - 1) / 2.0, (h - 1) / 2.0, (newW - 1) / 2.0, (newH - 1) / 2.0};

    TOVBitmap turned(newW, newH, format);
    // The nearest path copies palette indices unchanged, so the turned bitmap needs the same
    // palette for them to mean the same colours.
    if (format == ov8p)
        CopyPaletteTo(&turned);
    if (!transparentCorners)
        turned.Fill(static_cast<double>(aBackgroundColor));
    // A source alpha channel of another size is ignored, as if there were none.
    TOVBitmap* alpha = GetAlphaChannelOpt();
    if (alpha && !alpha->IsSize(w, h))
        alpha = nullptr;
    std::unique_ptr<TOVBitmap> turnedAlpha;
    if (alpha || transparentCorners) {
        // Zero fill makes every pixel the loop skips as uncovered fully transparent.
        turnedAlpha = CreateAsAlphaChannel(newW, newH, TOVLocation::ovMemory);
        turnedAlpha->Fill(0);
    }
    // A 1-bit bitmap gives 0 here, which selects the bit-copy branch below.
    const int32_t bytes = GetBitCount() / 8;
    // Row addresses once, for the interpolating inner loop.
    std::vector<const uint8_t*> rows, alphaRows;
    // The row table is built only for the fixed-point bilinear path that reads it.
    if (interpolate && !bicubic) {
        for (int32_t y = 0; y < h; ++y) {
            rows.push_back(GetScanLine(y));
            alphaRows.push_back(alpha ? alpha->GetScanLine(y) : nullptr);
        }
    }
    // 16.16 fixed point: for c = 0.7071 the per-pixel step is 46341.
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<int64_t>(std::llround(c * kOne)),
               stepY = static_cast<int64_t>(std::llround(s * kOne));
    // Rows are independent: blocks of them on the worker threads when every bitmap is in memory.
    auto rowsFrom = [&](int32_t aFirst, int32_t aEnd, bool aReport) {
        for (int32_t y = aFirst; y < aEnd; ++y) {
            double sx, sy;
            map.Start(y, sx, sy);
            // The same positions in 16.16 fixed point for the bilinear inside.
            int64_t fxPos = std::llround(sx * kOne), fyPos = std::llround(sy * kOne);
            uint8_t* out = turned.GetScanLine(y);
            uint8_t* outAlpha = turnedAlpha ? turnedAlpha->GetScanLine(y) : nullptr;
            // The double and fixed-point positions advance together; the double ones serve the
            // edge test, the nearest path and the weighted path.
            for (int32_t x = 0; x < newW; ++x, sx += c, sy += s, fxPos += stepX, fyPos += stepY) {
                if (interpolate && !bicubic) {
                    // The shift is arithmetic on int64_t, so it floors negative positions too:
                    // fxPos = −32768 (sx = −0.5) gives x0 = −1 and fails the test.
                    const auto x0 = static_cast<int32_t>(fxPos >> 16), y0 = static_cast<int32_t>(fyPos >> 16);
                    // All four neighbours must exist; otherwise the pixel drops to the double path
                    // below, which clamps at the edges.
                    if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
                        // Inside: the four neighbours with weights in 256ths, rounded.
                        const auto fx = static_cast<int32_t>((fxPos >> 8) & 0xFF),
                                   fy = static_cast<int32_t>((fyPos >> 8) & 0xFF);
                        const int32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy),
                                      w01 = (256 - fx) * fy, w11 = fx * fy;
                        auto mix = [&](uint8_t p00, uint8_t p10, uint8_t p01, uint8_t p11) {
                            return static_cast<uint8_t>(
                                (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11 + 32768) >> 16);
                        };
                        const uint8_t* top = rows[y0] + 3 * static_cast<size_t>(x0);
                        const uint8_t* bottom = rows[y0 + 1] + 3 * static_cast<size_t>(x0);
                        uint8_t* pixel = out + 3 * static_cast<size_t>(x);
                        for (int ch = 0; ch < 3; ++ch)
                            pixel[ch] = mix(top[ch], top[3 + ch], bottom[ch], bottom[3 + ch]);
                        if (outAlpha) {
                            const uint8_t* at = alphaRows[y0];
                            const uint8_t* ab = alphaRows[y0 + 1];
                            // Rows of a missing source alpha are null, so the result is opaque.
                            outAlpha[x] = at ? mix(at[x0], at[x0 + 1], ab[x0], ab[x0 + 1]) : 255;
                        }
                        continue;
                    }
                }
                // Source pixel i covers i ± 0.5; positions outside every pixel keep the
                // background.
                if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5)
                    continue; // uncovered: the background, transparent with an alpha
                if (!interpolate) {
                    // The clamp catches rounding at the far edge, for example sx = w − 0.5
                    // rounding to w.
                    const int32_t px = std::clamp(static_cast<int32_t>(Round(sx)), 0, w - 1);
                    const int32_t py = std::clamp(static_cast<int32_t>(Round(sy)), 0, h - 1);
                    const uint8_t* in = GetScanLine(py);
                    if (bytes == 0) {
                        // Bits are packed most significant first; the destination bit is set or
                        // cleared to match the source bit.
                        const bool white = (in[px >> 3] & (0x80 >> (px & 7))) != 0;
                        out[x >> 3] =
                            white ? (out[x >> 3] | (0x80 >> (x & 7))) : (out[x >> 3] & ~(0x80 >> (x & 7)));
                    } else {
                        std::memcpy(out + static_cast<size_t>(x) * bytes,
                                    in + static_cast<size_t>(px) * bytes, static_cast<size_t>(bytes));
                    }
                    if (outAlpha)
                        outAlpha[x] = alpha ? alpha->GetScanLine(py)[px] : 255;
                    continue;
                }
                // Bilinear reads rows y0..y0+1 weighted 1−fy and fy; bicubic reads y0−1..y0+2
                // weighted by Cubic of the distance.
                const auto x0 = static_cast<int32_t>(std::floor(sx)),
                           y0 = static_cast<int32_t>(std::floor(sy));
                // Near the edges and for bicubic: the neighbours by weight, positions beyond the edges taking
                // the edge pixels.
                const double fx = sx - x0, fy = sy - y0;
                double sum[4] = {};
                const int32_t reach = bicubic ? 2 : 1;
                for (int32_t j = y0 - reach + 1; j <= y0 + reach; ++j) {
                    const double wy = bicubic ? Cubic(sy - j) : (j == y0 ? 1 - fy : fy);
                    if (wy == 0)
                        continue;
                    // Clamping repeats the edge pixels for taps beyond the image.
                    const int32_t row = std::clamp(j, 0, h - 1);
                    const auto* in = reinterpret_cast<const TRGB*>(GetScanLine(row));
                    const uint8_t* inAlpha = alpha ? alpha->GetScanLine(row) : nullptr;
                    for (int32_t i = x0 - reach + 1; i <= x0 + reach; ++i) {
                        const double wx = bicubic ? Cubic(sx - i) : (i == x0 ? 1 - fx : fx);
                        const double weight = wx * wy;
                        if (weight == 0)
                            continue;
                        const int32_t col = std::clamp(i, 0, w - 1);
                        sum[0] += weight * in[col].b;
                        sum[1] += weight * in[col].g;
                        sum[2] += weight * in[col].r;
                        // Without a source alpha each tap counts as 255, so weights summing to 1
                        // give an opaque pixel.
                        sum[3] += weight * (inAlpha ? inAlpha[col] : 255);
                    }
                }
                auto* pixel = reinterpret_cast<TRGB*>(out) + x;
                *pixel = TRGB{RoundToByte(sum[0]), RoundToByte(sum[1]), RoundToByte(sum[2])};
                if (outAlpha)
                    outAlpha[x] = RoundToByte(sum[3]);
            }
            // Only the block that reports calls back, about every tenth of its rows. For aEnd =
            // 250 that is every 25 rows, plus its last row. The block starts at 0, so (y + 1) /
            // aEnd is its own share done.
            if (aReport && aOnProgress && (y % std::max(1, aEnd / 10) == 0 || y == aEnd - 1))
                aOnProgress(aSender, static_cast<int32_t>(100LL * (y + 1) / aEnd));
        }
    };
    // Bitmaps held in a file are processed on one thread.
    const bool inMemory = GetLocation() != TOVLocation::ovFile && turned.GetLocation() != TOVLocation::ovFile;
    // Capping at newH keeps every block at least one row long.
    const int32_t threads = inMemory ? std::min(OVResampleThreads(*this), newH) : 1;
    // Progress comes from the first block, which covers its share of the rows.
    RunInParallel(threads, [&](int aIndex) {
        // The last block takes the remainder: newH = 10 over 4 threads gives rows 0–1, 2–3, 4–5
        // and 6–9.
        const int32_t block = newH / threads, first = aIndex * block;
        rowsFrom(first, aIndex == threads - 1 ? newH : first + block, aIndex == 0);
    });
    // Sent once after every block has finished, whatever the reporting block last sent.
    if (aOnProgress)
        aOnProgress(aSender, 100);
    if (turnedAlpha) {
        turnedAlpha->SyncFull();
        turned.ReplaceAlphaChannel(std::move(turnedAlpha));
    }
    // Swapping fImage gives this bitmap the turned pixels; the old ones leave with turned when the
    // call returns.
    std::swap(fImage, turned.fImage);
    // Listeners are notified once, after the new image is in place.
    Changed();
}

void TOVBitmap::Rotate(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor) {
    // The same as RotateEx with no progress callback.
    RotateEx(aAngle, aAntialiasMode, aBackgroundColor, nullptr, nullptr);
}

} // namespace ov
