// Pixel format conversion: every pair of formats, directly where a rule is given and through 24-bit
// colour otherwise; the 1-bit dithers and the colour quantizer for palette images.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/conversion/OVColorConversion.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

// The standard 8 × 8 Bayer matrix, indexed [x mod 8][y mod 8].
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The display window of a gray source: v at or below Black is 0, at or above White 255, else
// Trunc((v − Black) ÷ (White − Black) × 255).
struct TWindow {
    // On is set only for 8- or 16-bit gray sources whose black and white values differ. While it
    // is false, RowTo24 uses its plain gray mapping.
    bool On = false;
    double Black = 0, White = 0;
    uint8_t Map(double v) const {
        if (v <= Black)
            return 0;
        if (v >= White)
            return 255;
        // Example: Black 1000, White 3000 and v 2000 give 1000 ÷ 2000 × 255 = 127.5, truncated to
        // 127.
        return static_cast<uint8_t>(std::clamp<int64_t>(Trunc((v - Black) / (White - Black) * 255), 0, 255));
    }
};

// Row aRow of aSource as 24-bit colour.
void RowTo24(TOVBitmap& aSource, int32_t aRow, const TWindow& aWindow, TRGB* aOut) {
    const int32_t width = aSource.GetWidth();
    const uint8_t* row = aSource.GetScanLine(aRow);
    // TRGB's first member takes the first byte of each pixel, matching the straight memcpy of
    // 24-bit rows. That is why the 32-bit case copies bytes 0, 1 and 2 in order and drops the
    // fourth.
    switch (aSource.GetPixelFormat()) {
    case ov24RGB:
        std::memcpy(aOut, row, static_cast<size_t>(width) * 3);
        return;
    case ov32RGB:
        for (int32_t x = 0; x < width; ++x)
            aOut[x] = TRGB{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
        return;
    case ov8g:
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = aWindow.On ? aWindow.Map(row[x]) : row[x];
            aOut[x] = TRGB{v, v, v};
        }
        return;
    case ov16g:
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t w = reinterpret_cast<const uint16_t*>(row)[x];
            // Without a window, only the high byte is kept (0xABCD gives 0xAB). With a window, Map
            // receives the full 16-bit value, so Black and White are in 16-bit units here.
            const uint8_t v = aWindow.On ? aWindow.Map(w) : static_cast<uint8_t>(w >> 8);
            aOut[x] = TRGB{v, v, v};
        }
        return;
    case ov1g:
        for (int32_t x = 0; x < width; ++x) {
            // The most significant bit is the leftmost pixel: x = 10 reads byte 1 with mask 0x80
            // >> 2 = 0x20.
            const uint8_t v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            aOut[x] = TRGB{v, v, v};
        }
        return;
    case ovNull:
        std::fill_n(aOut, width, TRGB{0, 0, 0});
        return;
    default: // palette, float, CMYK, 48-bit, L*a*b*: the single-pixel rules
        for (int32_t x = 0; x < width; ++x)
            aOut[x] = aSource.GetPixels(x, aRow);
        return;
    }
}

// A palette of at most 256 colours for the image: its own colours when there are no more, else median
// cut on a 5-bit-per-channel histogram (boxes split at the median of their longest side, each entry
// the pixel-weighted mean of its box).
std::vector<TRGB> Quantize(TOVBitmap& aSource, const TWindow& aWindow) {
    const int32_t width = aSource.GetWidth(), height = aSource.GetHeight();
    std::vector<TRGB> row(static_cast<size_t>(width));
    // There are 32 × 32 × 32 = 32768 bins, indexed r5 << 10 | g5 << 5 | b5 after dropping each
    // channel's low three bits.
    std::vector<uint32_t> histogram(32768);
    std::vector<TRGB> distinct;
    std::unordered_map<uint32_t, bool> seen;
    bool few = true;
    for (int32_t y = 0; y < height; ++y) {
        RowTo24(aSource, y, aWindow, row.data());
        for (const TRGB& p : row) {
            ++histogram[((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3)];
            // Exact colours are tracked only while there are at most 256. The 257th distinct
            // colour turns few off, and from then on only the histogram is updated.
            if (few) {
                const uint32_t key = (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
                if (seen.emplace(key, true).second) {
                    distinct.push_back(p);
                    few = distinct.size() <= 256;
                }
            }
        }
    }
    // The image's own colours are returned in first-seen order. An image with no rows yields an
    // empty palette.
    if (few)
        return distinct;
    struct TBox {
        std::array<int, 3> Low, High; // inclusive 5-bit bounds, r g b
    };
    // Each count walks every cell of the box, and boxes are recounted on each pass.
    auto count = [&](const TBox& b) {
        uint64_t n = 0;
        for (int r = b.Low[0]; r <= b.High[0]; ++r)
            for (int g = b.Low[1]; g <= b.High[1]; ++g)
                for (int bl = b.Low[2]; bl <= b.High[2]; ++bl)
                    n += histogram[(r << 10) | (g << 5) | bl];
        return n;
    };
    std::vector<TBox> boxes{{{0, 0, 0}, {31, 31, 31}}};
    while (boxes.size() < 256) {
        // Split the box with the most pixels that can still be split.
        int chosen = -1;
        uint64_t most = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TBox& b = boxes[i];
            // A box of one cell cannot be split.
            if (b.Low == b.High)
                continue;
            const uint64_t n = count(b);
            // Because the comparison is strict and most starts at 0, boxes with no pixels are
            // never chosen. Splitting therefore stops once every populated box is a single cell or
            // there are 256 boxes.
            if (n > most) {
                most = n;
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0)
            break;
        TBox box = boxes[chosen];
        // The longest side wins; ties go to the lower axis (r, then g, then b).
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (box.High[a] - box.Low[a] > box.High[axis] - box.Low[axis])
                axis = a;
        // The median along the axis.
        uint64_t running = 0;
        int split = box.Low[axis];
        // The scan stops below High, so the upper box always keeps at least one slice. Example:
        // slice counts 1, 1, 10, 1 (most 13) reach 12 × 2 ≥ 13 at v = 2, giving boxes 0..2 and
        // 3..3.
        for (int v = box.Low[axis]; v < box.High[axis]; ++v) {
            TBox slice = box;
            slice.Low[axis] = slice.High[axis] = v;
            running += count(slice);
            split = v;
            if (running * 2 >= most)
                break;
        }
        TBox upper = box;
        box.High[axis] = split;
        upper.Low[axis] = split + 1;
        // The chosen box is replaced in place and the upper half appended, so each pass adds
        // exactly one box.
        boxes[chosen] = box;
        boxes.push_back(upper);
    }
    std::vector<TRGB> palette;
    for (const TBox& b : boxes) {
        uint64_t n = 0, sr = 0, sg = 0, sb = 0;
        for (int r = b.Low[0]; r <= b.High[0]; ++r)
            for (int g = b.Low[1]; g <= b.High[1]; ++g)
                for (int bl = b.Low[2]; bl <= b.High[2]; ++bl) {
                    const uint64_t k = histogram[(r << 10) | (g << 5) | bl];
                    n += k;
                    // (r << 3) | 4 is the middle of the bin's eight values; bin 31 counts as 252.
                    sr += k * ((r << 3) | 4);
                    sg += k * ((g << 3) | 4);
                    sb += k * ((bl << 3) | 4);
                }
        // Boxes without pixels add no entry, so the palette may be shorter than the box list.
        if (n > 0)
            palette.push_back(CreateRGB(static_cast<uint8_t>(sr / n), static_cast<uint8_t>(sg / n),
                                        static_cast<uint8_t>(sb / n)));
    }
    return palette;
}

// Masks floating-point exceptions while a conversion runs.
class TFloatGuard {
public:
    // feholdexcept saves the environment, clears the flags and switches to non-stop mode. The
    // destructor restores the saved environment, dropping flags raised in between.
    TFloatGuard() { std::feholdexcept(&fSaved); }
    ~TFloatGuard() { std::fesetenv(&fSaved); }

private:
    std::fenv_t fSaved;
};

// The gray row kernels take byte weights up to 127 whose sums never need clamping.
using TGrayRow = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t);

// The kernel table's gray row for the source's bytes per pixel and the current coefficients, or null.
TGrayRow FastGrayRow(int kBytes, int32_t& aRed, int32_t& aGreen, int32_t& aBlue) {
    // The coefficients are read from the global settings on every call and written to the out
    // parameters before the check, so callers always get the current values.
    const TOVGlobalSettings& settings = OVGlobalSettings();
    aRed = settings.GetRedToGrayCoef();
    aGreen = settings.GetGreenToGrayCoef();
    aBlue = settings.GetBlueToGrayCoef();
    if (!OVFastGrayCoefficients(aRed, aGreen, aBlue))
        return nullptr;
    // The kernel pointers are handed back as they are; callers test the result for null.
    return kBytes == 3 ? OVKernels().Row24To8g : OVKernels().Row32To8g;
}

// Returns true only when a row kernel converted the whole image. Returning false sends the caller
// on to the general path. Rows are passed one at a time, so row padding never enters the kernels.
bool ConvertCommonPair(const TOVPixmap& aSource, const TOVPixmap& aDest) {
    const TOVKernels& kernels = OVKernels();
    const TOVPixelFormat from = aSource.GetFormat(), to = aDest.GetFormat();
    const int32_t width = aSource.GetWidth(), height = aSource.GetHeight();
    if (from == ov24RGB && to == ov32RGB && kernels.Row24To32) {
        for (int32_t y = 0; y < height; ++y)
            kernels.Row24To32(aSource.Row(y), aDest.Row(y), width);
        return true;
    }
    if (from == ov32RGB && to == ov24RGB && kernels.Row32To24) {
        for (int32_t y = 0; y < height; ++y)
            kernels.Row32To24(aSource.Row(y), aDest.Row(y), width);
        return true;
    }
    // 24- or 32-bit to 8-bit gray needs both the kernel and coefficients the kernel accepts;
    // otherwise the caller falls back.
    if ((from == ov24RGB || from == ov32RGB) && to == ov8g) {
        int32_t cr = 0, cg = 0, cb = 0;
        const TGrayRow row = FastGrayRow(from == ov24RGB ? 3 : 4, cr, cg, cb);
        if (!row)
            return false;
        for (int32_t y = 0; y < height; ++y)
            row(aSource.Row(y), aDest.Row(y), width, cr, cg, cb);
        return true;
    }
    return false;
}

template <int kBytes> void GrayRow(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    int32_t cr = 0, cg = 0, cb = 0;
    if (const TGrayRow row = FastGrayRow(kBytes, cr, cg, cb)) {
        row(aSource, aDest, aWidth, cr, cg, cb);
        return;
    }
    // The fallback applies OVGrayOf, including its clamp, to the first three bytes of each pixel.
    for (int32_t x = 0; x < aWidth; ++x) {
        const uint8_t* p = aSource + kBytes * x;
        aDest[x] = OVGrayOf(TRGB{p[0], p[1], p[2]});
    }
}

} // namespace

void OVGrayRow24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    GrayRow<3>(aSource, aDest, aWidth);
}

void OVGrayRow32(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    GrayRow<4>(aSource, aDest, aWidth);
}

void OVRow32To24(const uint8_t* aSource, uint8_t* aDest, int32_t aWidth) {
    // The fourth byte of each source pixel is dropped either way.
    if (const auto row = OVKernels().Row32To24) {
        row(aSource, aDest, aWidth);
        return;
    }
    for (int32_t x = 0; x < aWidth; ++x) {
        aDest[3 * x] = aSource[4 * x];
        aDest[3 * x + 1] = aSource[4 * x + 1];
        aDest[3 * x + 2] = aSource[4 * x + 2];
    }
}

void TOVBitmap::CopyAndConvertFormat(TOVBitmap* aSource) {
    // A null or identical source, a size mismatch, or an empty destination returns silently
    // without touching either bitmap.
    if (!aSource || aSource == this || aSource->GetWidth() != GetWidth() ||
        aSource->GetHeight() != GetHeight() || IsEmpty())
        return;
    // The guard lives until the function returns, so it covers every path below.
    TFloatGuard guard;
    const int32_t width = GetWidth(), height = GetHeight();
    const TOVPixelFormat from = aSource->GetPixelFormat(), to = GetPixelFormat();
    const TOVDataAccess access = aSource->GetAccess();
    // The source is forced to read access here. Every return below restores the saved access
    // first, and any new return path must do the same.
    aSource->SetAccess({TOVDataAccessItem::ovdRead});
    TWindow window;
    if ((from == ov8g || from == ov16g) && aSource->GetWhiteValue() != aSource->GetBlackValue())
        window = TWindow{true, aSource->GetBlackValue(), aSource->GetWhiteValue()};

    // Same format without a window: raw rows are copied using the shorter row length, and the
    // palette is copied for ov8p.
    if (from == to && !window.On) {
        const size_t bytes = static_cast<size_t>(std::min(GetRowLen(), aSource->GetRowLen()));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(GetScanLine(y), aSource->GetScanLine(y), bytes);
        if (to == ov8p)
            aSource->CopyPaletteTo(this);
        aSource->SetAccess(access);
        Changed();
        return;
    }
    if (!window.On && ConvertCommonPair(aSource->Pixmap(), Pixmap())) {
        aSource->SetAccess(access);
        Changed();
        return;
    }
    // The 48-bit rules that skip 24-bit colour.
    if (from == ov48RGB && (to == ov16g || to == ov32f)) {
        for (int32_t y = 0; y < height; ++y) {
            const TRGB48* s = reinterpret_cast<const TRGB48*>(aSource->GetScanLine(y));
            uint8_t* d = GetScanLine(y);
            for (int32_t x = 0; x < width; ++x) {
                if (to == ov16g)
                    reinterpret_cast<uint16_t*>(d)[x] =
                        static_cast<uint16_t>((s[x].r * 212 + s[x].g * 713 + s[x].b * 75) / 1000);
                else
                    reinterpret_cast<float*>(d)[x] = static_cast<float>(
                        (0.2126 * s[x].r / 256 + 0.7152 * s[x].g / 256 + 0.0722 * s[x].b / 256) / 255);
            }
        }
        aSource->SetAccess(access);
        Changed();
        return;
    }

    std::vector<TRGB> row(static_cast<size_t>(width));
    // What the whole image decides before any pixel is written.
    std::vector<TRGB> palette;
    // The palette is built and installed before any index is written. Entries past the palette's
    // size are set to black, and SetPaletteUsed records the real count.
    if (to == ov8p) {
        palette = Quantize(*aSource, window);
        for (int i = 0; i < 256; ++i)
            SetPalette(i, i < static_cast<int>(palette.size()) ? palette[i] : TRGB{0, 0, 0});
        SetPaletteUsed(static_cast<int>(palette.size()));
    }
    const TOVDitherMethod dither = GetDefaultDitherMethod();
    uint8_t threshold = 0;
    // The threshold is the gray of the mean colour over all width × height pixels. The count is
    // nonzero because the destination is not empty and has the source's size.
    if (to == ov1g && dither == TOVDitherMethod::ovThreshold) {
        uint64_t sr = 0, sg = 0, sb = 0;
        for (int32_t y = 0; y < height; ++y) {
            RowTo24(*aSource, y, window, row.data());
            for (const TRGB& p : row) {
                sr += p.r;
                sg += p.g;
                sb += p.b;
            }
        }
        const uint64_t n = static_cast<uint64_t>(width) * height;
        threshold = OVGrayOf(CreateRGB(static_cast<uint8_t>(sr / n), static_cast<uint8_t>(sg / n),
                                       static_cast<uint8_t>(sb / n)));
    }
    std::vector<int32_t> error, nextError; // error diffusion, one row ahead
    if (to == ov1g && dither == TOVDitherMethod::ovDithering) {
        // Each vector has one padding cell on each side: index x + 1 holds the error for pixel x,
        // so the x − 1 and x + 1 neighbours never fall outside.
        error.assign(static_cast<size_t>(width) + 2, 0);
        nextError.assign(static_cast<size_t>(width) + 2, 0);
    }
    // This caches the palette index for each exact 24-bit colour, so every distinct colour is
    // searched only once.
    std::unordered_map<uint32_t, uint8_t> nearest;

    const TOVGlobalSettings& settings = OVGlobalSettings();
    // The coefficients are read once per conversion. The lambda applies OVGrayOf's formula without
    // rereading the settings for each pixel.
    const int32_t cr = settings.GetRedToGrayCoef(), cg = settings.GetGreenToGrayCoef(),
                  cb = settings.GetBlueToGrayCoef();
    auto gray = [&](const TRGB& p) {
        return static_cast<uint8_t>(std::clamp((p.r * cr + p.g * cg + p.b * cb) / 100, 0, 255));
    };
    for (int32_t y = 0; y < height; ++y) {
        RowTo24(*aSource, y, window, row.data());
        uint8_t* d = GetScanLine(y);
        switch (to) {
        case ov24RGB:
            std::memcpy(d, row.data(), static_cast<size_t>(width) * 3);
            break;
        case ov32RGB:
            for (int32_t x = 0; x < width; ++x) {
                d[4 * x] = row[x].b;
                d[4 * x + 1] = row[x].g;
                d[4 * x + 2] = row[x].r;
                // The alpha byte is always written as 255, fully opaque.
                d[4 * x + 3] = 255;
            }
            break;
        case ov8g:
            for (int32_t x = 0; x < width; ++x)
                d[x] = gray(row[x]);
            break;
        case ov1g:
            // The row is zeroed first because only white bits are set below.
            std::fill_n(d, (width + 7) / 8, 0);
            if (dither == TOVDitherMethod::ovDithering)
                std::swap(error, nextError), std::fill(nextError.begin(), nextError.end(), 0);
            for (int32_t x = 0; x < width; ++x) {
                bool white = false;
                const uint8_t g = gray(row[x]);
                if (dither == TOVDitherMethod::ovOrdered) {
                    // g / 4 runs from 0 to 63: g = 0 never turns white, and g = 255 turns white
                    // everywhere except the matrix cell holding 63.
                    white = kBayer[x % 8][y % 8] < g / 4;
                } else if (dither == TOVDitherMethod::ovThreshold) {
                    white = g >= threshold;
                } else { // Floyd–Steinberg on the gray level
                    // Errors are stored multiplied by the weights 7, 3, 5 and 1, which sum to 16,
                    // and divided when read. Example: g = 100 with no error turns black with e =
                    // 100, and the next pixel gains 700 ÷ 16 = 43.
                    const int32_t value = g + error[x + 1] / 16;
                    white = value >= 128;
                    const int32_t e = value - (white ? 255 : 0);
                    // error[x + 2] is the next pixel on this row. nextError[x], [x + 1] and [x +
                    // 2] are pixels x − 1, x and x + 1 on the next row.
                    error[x + 2] += e * 7;
                    nextError[x] += e * 3;
                    nextError[x + 1] += e * 5;
                    nextError[x + 2] += e;
                }
                if (white)
                    d[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
            break;
        case ov8p:
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t key = (uint32_t{row[x].r} << 16) | (uint32_t{row[x].g} << 8) | row[x].b;
                auto found = nearest.find(key);
                if (found == nearest.end())
                    found = nearest.emplace(key, OVNearestPaletteIndex(palette, row[x])).first;
                d[x] = found->second;
            }
            break;
        default: // 16-bit gray, float, CMYK, 48-bit, L*a*b*: the single-pixel rules
            // The remaining formats are written one pixel at a time through SetPixels.
            for (int32_t x = 0; x < width; ++x)
                SetPixels(x, y, row[x]);
            break;
        }
    }
    aSource->SetAccess(access);
    // Changed is signalled once, after all rows are written.
    Changed();
}

} // namespace ov
