// Gradient fills, mask copies, the Gaussian blur and the two layer effects built on it.

#include "graphics/TOVBitmap.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

// Start + (k × (End − Start)) ÷ n rounded to nearest, for position k of n.
double Ramp(double aStart, double aEnd, int32_t k, int32_t n) {
    // An n of 0 (a one-pixel span) yields the start value. With start 0, end 255 and n 4, position
    // 2 gives 127.5, which the callers round.
    return n == 0 ? aStart : aStart + (k * (aEnd - aStart)) / n;
}

// The blur kernel of radius σ: 201 taps w(i) = exp(−(i ÷ σ)² ÷ 2) as integers of 65536ths of their sum,
// cut to the widest non-zero offset (at least 1).
std::vector<int32_t> GaussKernel(double aSigma) {
    // The taps are fixed at offsets −100 to 100, so a large σ is cut off there. σ must be
    // positive, which Blur checks before calling.
    std::vector<double> w(201);
    double sum = 0;
    for (int i = -100; i <= 100; ++i) {
        w[i + 100] = std::exp(-(i / aSigma) * (i / aSigma) / 2);
        sum += w[i + 100];
    }
    std::vector<int32_t> k(201);
    for (int i = 0; i < 201; ++i)
        k[i] = static_cast<int32_t>(Round(w[i] * 65536 / sum));
    int reach = 100;
    // Zero tails are trimmed symmetrically, but reach never drops below 1, so the kernel has at
    // least 3 taps.
    while (reach > 1 && k[100 + reach] == 0 && k[100 - reach] == 0)
        --reach;
    // Returns 2 × reach + 1 taps centred on offset 0.
    return std::vector<int32_t>(k.begin() + 100 - reach, k.begin() + 100 + reach + 1);
}

// The blur of an 8-bit plane: rows, then columns, (Σ weight × value + 32768) shr 16, ends repeated.
void Blur(const TOVPixmap& aPlane, double aSigma) {
    // A radius of 0 or less, or an empty plane, leaves the plane unchanged.
    if (aSigma <= 0 || aPlane.GetWidth() <= 0 || aPlane.GetHeight() <= 0)
        return;
    const std::vector<int32_t> kernel = GaussKernel(aSigma);
    // The kernel length is always odd, so halving it gives the taps on each side of the centre.
    const int32_t reach = static_cast<int32_t>(kernel.size() / 2);
    const int32_t w = aPlane.GetWidth(), h = aPlane.GetHeight();
    auto line = [&](std::vector<uint8_t>& aValues) {
        const int32_t n = static_cast<int32_t>(aValues.size());
        // Results go to a separate buffer so that every output reads only unblurred neighbours.
        std::vector<uint8_t> out(aValues.size());
        for (int32_t i = 0; i < n; ++i) {
            int64_t sum = 0;
            for (int32_t t = -reach; t <= reach; ++t)
                sum += int64_t{kernel[t + reach]} * aValues[std::clamp(i + t, 0, n - 1)];
            // Adding 32768 rounds to nearest before the shift. The clamp covers rounded taps whose
            // sum slightly exceeds 65536.
            out[i] = static_cast<uint8_t>(std::clamp<int64_t>((sum + 32768) >> 16, 0, 255));
        }
        aValues.swap(out);
    };
    std::vector<uint8_t> values(static_cast<size_t>(w));
    // The blur is separable: each row is blurred in place first, then each column of that result.
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(values.data(), aPlane.Row(y), values.size());
        line(values);
        std::memcpy(aPlane.Row(y), values.data(), values.size());
    }
    // The buffer is reused for columns by resizing it to the height.
    values.resize(static_cast<size_t>(h));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y)
            values[y] = aPlane.Row(y)[x];
        line(values);
        for (int32_t y = 0; y < h; ++y)
            aPlane.Row(y)[x] = values[y];
    }
}

// The plane's content moved by (dx, dy), vacated pixels 0.
void Shift(TOVBitmap& aPlane, int32_t aDx, int32_t aDy) {
    if (aDx == 0 && aDy == 0)
        return;
    // The whole plane is moved, and the vacated area is filled with 0.
    aPlane.MoveRegion(0, 0, aPlane.GetWidth() - 1, aPlane.GetHeight() - 1, aDx, aDy, 0, true);
}

} // namespace

void TOVBitmap::GradientFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, double aStart,
                                 double aEnd, TOVGradientDir aDirection) {
    // The rectangle is clamped to the image first, so the emptiness check sees the clipped span.
    aX1 = std::max(aX1, 0);
    aY1 = std::max(aY1, 0);
    aX2 = std::min(aX2, GetWidth() - 1);
    aY2 = std::min(aY2, GetHeight() - 1);
    if (IsEmpty() || aX1 > aX2 || aY1 > aY2)
        return;
    const bool horizontal = aDirection == TOVGradientDir::gdHorizontal;
    // n is the span minus one, so the last pixel gets exactly aEnd: for x from 10 to 14, n is 4
    // and k runs from 0 to 4.
    const int32_t n = horizontal ? aX2 - aX1 : aY2 - aY1;
    const TOVPixelFormat format = GetPixelFormat();
    // Grey formats and alpha channels ramp the numbers themselves. Other formats treat aStart and
    // aEnd as platform colours and ramp b, g and r separately.
    const bool numbers =
        format == ov1g || format == ov8g || format == ov16g || format == ov32f || GetIsAlpha();
    const TRGB from = TColor2TRGB(static_cast<TColor>(Trunc(aStart))),
               to = TColor2TRGB(static_cast<TColor>(Trunc(aEnd)));
    for (int32_t y = aY1; y <= aY2; ++y)
        for (int32_t x = aX1; x <= aX2; ++x) {
            const int32_t k = horizontal ? x - aX1 : y - aY1;
            if (numbers) {
                const double v = Round(Ramp(aStart, aEnd, k, n));
                switch (format) {
                case ov1g:
                    // Any rounded value other than 0 sets the bit.
                    SetPixels_ov1g(x, y, v != 0);
                    break;
                case ov16g:
                    PixelAt<uint16_t>(x, y) = static_cast<uint16_t>(v);
                    break;
                case ov32f:
                    // Float pixels take the unrounded ramp value.
                    PixelAt<float>(x, y) = static_cast<float>(Ramp(aStart, aEnd, k, n));
                    break;
                default:
                    // The 8-bit grey case, and any other format taken as numbers, such as an alpha
                    // channel in a colour format.
                    PixelAt<uint8_t>(x, y) = static_cast<uint8_t>(v);
                    break;
                }
            } else {
                auto channel = [&](uint8_t a, uint8_t b) {
                    return static_cast<uint8_t>(Round(Ramp(a, b, k, n)));
                };
                SetPixels(x, y, TRGB{channel(from.b, to.b), channel(from.g, to.g), channel(from.r, to.r)});
            }
        }
    // An alpha channel refreshes its full flag after the fill.
    if (GetIsAlpha())
        SyncFull();
    Changed();
}

void TOVBitmap::AlphaFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aStart,
                              uint8_t aEnd, TOVGradientDir aDirection) {
    // On a colour image, the fill goes to its own channel, which is created or taken from the
    // fourth bytes if needed.
    TOVBitmap* alpha = GetIsAlpha() ? this : GetAlphaChannel();
    if (!alpha)
        return;
    alpha->GradientFillRect(aX1, aY1, aX2, aY2, aStart, aEnd, aDirection);
    // The channel's fill only signals the channel, so the owner signals too.
    if (alpha != this)
        Changed();
}

namespace {

// aDest at the size of the mask's bounding box in aSource's format (and palette).
void AllocateForMask(TOVBitmap& aSource, TOVBitmap& aDest, const TOVMask& aMask) {
    // The bounding box is inclusive: X1 0 and X2 9 give a width of 10.
    aDest.Allocate(aMask.GetX2() - aMask.GetX1() + 1, aMask.GetY2() - aMask.GetY1() + 1,
                   aSource.GetPixelFormat());
    if (aSource.GetPixelFormat() == ov8p)
        aSource.CopyPaletteTo(&aDest);
}

} // namespace

void TOVBitmap::CopyWithMask1(TOVBitmap* aDest, const TOVMask& aSourceMask, TColor aBackground) {
    if (!aDest || aSourceMask.IsEmpty())
        return;
    const int32_t x1 = aSourceMask.GetX1(), y1 = aSourceMask.GetY1();
    AllocateForMask(*this, *aDest, aSourceMask);
    // The destination starts at the background colour, and only selected pixels inside this image
    // overwrite it, as colours.
    aDest->Fill(static_cast<double>(aBackground));
    for (int32_t y = 0; y < aDest->GetHeight(); ++y)
        for (int32_t x = 0; x < aDest->GetWidth(); ++x)
            if (aSourceMask.IsSelected(x1 + x, y1 + y) && x1 + x < GetWidth() && y1 + y < GetHeight())
                aDest->SetPixels(x, y, GetPixels(x1 + x, y1 + y));
    aDest->Changed();
}

void TOVBitmap::CopyWithMask1(TOVBitmap* aDest, const TOVMask& aSourceMask) {
    if (!aDest || aSourceMask.IsEmpty())
        return;
    const int32_t x1 = aSourceMask.GetX1(), y1 = aSourceMask.GetY1();
    AllocateForMask(*this, *aDest, aSourceMask);
    // Copies the whole bounding box, unselected pixels included.
    CopyToEx(aDest, x1, y1, 0, 0, aDest->GetWidth(), aDest->GetHeight(), false,
             TOVMergeMethod::ovmmReplaceWithSrc, false);
}

void TOVBitmap::CopyWithMask2(TOVBitmap* aDest, const TOVMask& aDestMask) {
    if (!aDest || aDestMask.IsEmpty())
        return;
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // The destination gets alpha values only when this image has a channel.
    TOVBitmap* destAlpha = alpha ? aDest->GetAlphaChannel() : nullptr;
    // The loop is limited to where the mask, this image and the destination all overlap, at the
    // same coordinates in each.
    const int32_t w = std::min(GetWidth(), aDest->GetWidth()), h = std::min(GetHeight(), aDest->GetHeight());
    for (int32_t y = std::max(aDestMask.GetY1(), 0); y <= std::min(aDestMask.GetY2(), h - 1); ++y)
        for (int32_t x = std::max(aDestMask.GetX1(), 0); x <= std::min(aDestMask.GetX2(), w - 1); ++x)
            if (aDestMask.IsSelected(x, y)) {
                aDest->SetPixels(x, y, GetPixels(x, y));
                if (destAlpha)
                    destAlpha->PixelAt<uint8_t>(x, y) = GetAlpha(x, y);
            }
    if (destAlpha)
        destAlpha->SetFull(false);
    aDest->Changed();
}

void TOVBitmap::ApplySoftShadow(int32_t aOffsetX, int32_t aOffsetY, int32_t aAlphaThreshold,
                                TRGB aShadowColor, bool aEnlarge, int32_t aIntensity, double aRadius) {
    // Only 24-bit RGB images are handled; other formats return unchanged.
    if (GetPixelFormat() != ov24RGB || IsEmpty())
        return;
    TOVBitmap* alpha = GetAlphaChannel();
    alpha->SetFull(false);
    if (aEnlarge) {
        // The growth leaves room for the offset on both sides and for the blur. Offsets (3, −5)
        // with radius 2 give 2 × 5 + 10 = 20 pixels, centred.
        const int32_t e = std::max(1, 2 * std::max(std::abs(aOffsetX), std::abs(aOffsetY)) +
                                          static_cast<int32_t>(Trunc(5 * aRadius)));
        Resize(GetWidth() + e, GetHeight() + e, 0, 0, TOVHAlign::ovhCenter, TOVVAlign::ovvCenter);
        alpha = GetAlphaChannel();
    }
    // object is read below as the object's own alpha p, while alpha itself is blurred and shifted
    // to become the shadow s.
    TOVBitmap object(alpha); // T: which pixels belong to the object
    // Object alpha below the threshold counts as 0, so faint pixels get only shadow. A threshold
    // below 1 keeps every value.
    if (aAlphaThreshold >= 1)
        for (int32_t y = 0; y < object.GetHeight(); ++y) {
            uint8_t* row = object.Pixmap().Row(y);
            for (int32_t x = 0; x < object.GetWidth(); ++x)
                if (row[x] < aAlphaThreshold)
                    row[x] = 0;
        }
    Blur(alpha->Pixmap(), aRadius);
    Shift(*alpha, aOffsetX, aOffsetY);
    // Intensity 0 gives 3, 50 gives 2 and 100 gives 1. The shadow's alpha is divided by this, so a
    // higher intensity means a denser shadow.
    const double divisor = 3 - 2 * std::clamp(aIntensity, 0, 100) / 100.0;
    const TOVPixmap pixels = Pixmap(), shadow = alpha->Pixmap(), objectAlpha = object.Pixmap();
    for (int32_t y = 0; y < GetHeight(); ++y) {
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        uint8_t* a = shadow.Row(y);
        const uint8_t* t = objectAlpha.Row(y);
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const uint8_t p = t[x], s = a[x];
            if (p == 0 && s != 0) { // shadow only
                row[x] = aShadowColor;
                a[x] = static_cast<uint8_t>(Trunc(s / divisor));
            } else if (p == 255 || (p == 0 && s == 0)) {
                a[x] = p;
            } else { // a soft object edge over the shadow
                // The shadow colour is laid over the pixel with alpha m, then the original colour
                // over that with alpha l, and the alpha becomes l + (1 − l) × m. For p 128 and s
                // 255, the colour is about half object and half shadow, and the alpha is 255.
                const double l = p / 255.0, m = s / 255.0;
                auto mix = [&](uint8_t c, uint8_t shadow) {
                    const auto under = static_cast<double>(Trunc((1 - m) * c + m * shadow));
                    return static_cast<uint8_t>(Trunc((1 - l) * under + l * c));
                };
                row[x] = TRGB{mix(row[x].b, aShadowColor.b), mix(row[x].g, aShadowColor.g),
                              mix(row[x].r, aShadowColor.r)};
                a[x] = static_cast<uint8_t>(Trunc((l + (1 - l) * m) * 255));
            }
        }
    }
    Changed();
}

void TOVBitmap::ApplyInnerGlow(int32_t aOffsetX, int32_t aOffsetY, TRGB aGlowColor, double aRadius) {
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // Needs an existing channel, since the glow is taken from the object's alpha.
    if (GetPixelFormat() != ov24RGB || IsEmpty() || !alpha)
        return;
    alpha->SetFull(false);
    const int32_t e = std::max(1, 2 * std::max(std::abs(aOffsetX), std::abs(aOffsetY)) +
                                      static_cast<int32_t>(Trunc(5 * aRadius)));
    // The glow is a padded copy of the alpha, so blurring and shifting never touch the image's own
    // channel.
    TOVBitmap glow(alpha);
    glow.Resize(glow.GetWidth() + e, glow.GetHeight() + e, 0, 255, TOVHAlign::ovhCenter,
                TOVVAlign::ovvCenter);
    Blur(glow.Pixmap(), aRadius);
    Shift(glow, aOffsetX, aOffsetY);
    const TOVPixmap pixels = Pixmap(), glowAlpha = glow.Pixmap();
    for (int32_t y = 0; y < GetHeight(); ++y) {
        auto* row = reinterpret_cast<TRGB*>(pixels.Row(y));
        // Offsetting by e / 2 lines the padded glow up with the image, whose size did not change.
        const uint8_t* g = glowAlpha.Row(y + e / 2);
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const int32_t a = g[x + e / 2];
            // c + ((255 − a) × (g − c)) shr 8, the shift rounding toward minus infinity
            auto tint = [a](uint8_t c, uint8_t target) {
                // a 255 leaves the colour, while a 0 comes just short of the target: c 0 to 255
                // gives 254. A negative difference floors: c 255 to 0 gives −65025 >> 8 = −255, so
                // 0.
                return static_cast<uint8_t>(c + (((255 - a) * (target - c)) >> 8));
            };
            row[x] = TRGB{tint(row[x].b, aGlowColor.b), tint(row[x].g, aGlowColor.g),
                          tint(row[x].r, aGlowColor.r)};
        }
    }
    Changed();
}

void TOVBitmap::DrawToCanvas(TCanvas* aDestCanvas, int32_t aX, int32_t aY) {
    RenderToCanvas(aDestCanvas, aX, aY, GetWidth(), GetHeight(), TResampleFilter::rfNone, 0, clWhite, false);
}

} // namespace ov
