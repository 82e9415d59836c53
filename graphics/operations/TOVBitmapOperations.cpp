// Whole-image operations: filling, the alpha channel's upkeep, cropping, flipping and format checks.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/operations/OVFill.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace ov {

using enum TOVPixelFormat;

namespace {

// The rectangle clamped into the image: false when nothing is left.
bool ClampRect(const TOVBitmap& aBitmap, int32_t& aX1, int32_t& aY1, int32_t& aX2, int32_t& aY2) {
    // An empty image gives X2 or Y2 of −1, so the function reports nothing left.
    aX1 = std::max(aX1, 0);
    aY1 = std::max(aY1, 0);
    aX2 = std::min(aX2, aBitmap.GetWidth() - 1);
    aY2 = std::min(aY2, aBitmap.GetHeight() - 1);
    return aX1 <= aX2 && aY1 <= aY2;
}

// Bytes of one pixel, 0 for 1-bit images.
int32_t PixelBytes(const TOVBitmap& aBitmap) {
    // Callers treat 0 as the signal for the bitwise path.
    return aBitmap.GetBitCount() / 8;
}

} // namespace

void TOVBitmap::FillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, double aValue) {
    if (IsEmpty() || !ClampRect(*this, aX1, aY1, aX2, aY2))
        return;
    // The value is truncated for the integer formats; ov32f uses aValue unchanged.
    const int64_t v = Trunc(aValue);
    const TOVPixelFormat format = GetPixelFormat();
    // One pixel's bytes for the byte formats.
    std::vector<uint8_t> pixel(static_cast<size_t>(std::max(PixelBytes(*this), 1)));
    switch (format) {
    case ov8p:
    case ov8g:
        pixel[0] = static_cast<uint8_t>(v);
        break;
    case ov16g: {
        const auto word = static_cast<uint16_t>(v);
        // The 16-bit value is stored in the machine's byte order, like the float below.
        std::memcpy(pixel.data(), &word, 2);
        break;
    }
    case ov32f: {
        const auto f = static_cast<float>(aValue);
        std::memcpy(pixel.data(), &f, 4);
        break;
    }
    case ov24RGB: {
        const TRGB c = TColor2TRGB(static_cast<TColor>(v));
        // Pixels store blue, green, red in that order.
        pixel = {c.b, c.g, c.r};
        break;
    }
    case ov32RGB: {
        const TRGB c = TColor2TRGB(static_cast<TColor>(v));
        pixel = {c.b, c.g, c.r, 0};
        break;
    }
    case ov1g:
    case ovNull:
        break;
    default: { // colour formats: the platform colour in the format, through the pixel rules
        // Any other format gets its bytes from a one-pixel image set through the normal colour
        // path.
        TOVBitmap one(1, 1, format);
        one.SetPixels(0, 0, TColor2TRGB(static_cast<TColor>(v)));
        std::memcpy(pixel.data(), one.GetScanLine(0), pixel.size());
        break;
    }
    }
    if (format == ov1g)
        pixel[0] = v != 0 ? 1 : 0;
    // A file-backed image pages windows of whole rows: only a fill of the whole image may skip reading
    // them back, or the pixels around the rectangle would be lost.
    const TOVDataAccess access = GetAccess();
    // Only a fill of the whole image may switch to write-only access. The previous access is
    // restored afterwards.
    if (aX1 == 0 && aY1 == 0 && aX2 == GetWidth() - 1 && aY2 == GetHeight() - 1)
        SetAccess({TOVDataAccessItem::ovdWrite});
    // ov1g passes a size of 0 alongside its bit value in pixel[0].
    OVFillRect(Pixmap(), aX1, aY1, aX2, aY2, pixel.data(), format == ov1g ? 0 : pixel.size());
    SetAccess(access);
    // An alpha channel keeps its full flag current.
    if (GetIsAlpha())
        SyncFull();
    Changed();
}

void TOVBitmap::Fill(double aValue) {
    if (IsEmpty())
        return;
    const int64_t v = Trunc(aValue);
    const TOVPixelFormat format = GetPixelFormat();
    // The byte formats fill every byte of every row, padding included. For ov1g any value other
    // than 0 sets all bits with 255.
    if (format == ov1g || format == ov8p || format == ov8g) {
        // Every byte of every row, padding included.
        const uint8_t byte = format == ov1g ? (v != 0 ? 255 : 0) : static_cast<uint8_t>(v);
        const TOVDataAccess access = GetAccess();
        SetAccess({TOVDataAccessItem::ovdWrite});
        for (int32_t y = 0; y < GetHeight(); ++y)
            std::memset(GetScanLine(y), byte, static_cast<size_t>(GetRowLen()));
        SetAccess(access);
        Changed();
    } else {
        // The other formats go through FillRect, which sets its own access and signals the change.
        FillRect(0, 0, GetWidth() - 1, GetHeight() - 1, aValue);
    }
    const TRGB c = TColor2TRGB(static_cast<TColor>(v));
    // The full flag follows from the value: ov8g value 511 gives 511 & 0xFF = 255, so full. ov16g
    // needs 65535, ov32f exactly 1.0, and colour formats white.
    switch (format) {
    case ov1g:
        SetFull(v != 0);
        break;
    case ov8p:
    case ov8g:
        SetFull((v & 0xFF) == 255);
        break;
    case ov16g:
        SetFull((v & 0xFFFF) == 65535);
        break;
    case ov32f:
        SetFull(aValue == 1.0);
        break;
    default:
        SetFull(c.r == 255 && c.g == 255 && c.b == 255);
        break;
    }
}

void TOVBitmap::Fill(TRGBA aValue) {
    if (IsEmpty())
        return;
    // ov32RGB writes all four bytes, alpha included. Other formats fill with the colour alone.
    if (GetPixelFormat() == ov32RGB) {
        for (int32_t y = 0; y < GetHeight(); ++y) {
            auto* row = reinterpret_cast<TRGBA*>(GetScanLine(y));
            std::fill_n(row, GetWidth(), aValue);
        }
        Changed();
    } else {
        Fill(static_cast<double>(RGB(aValue.r, aValue.g, aValue.b)));
    }
    // Non-32-bit formats always report the separate channel, so their alpha is filled, creating a
    // channel if needed. An ov32RGB image in iaRGBA with no channel already has the alpha.
    if (GetAlphaChannelOpt() || GetAlphaLocation() != TOVAlphaLocation::iaRGBA)
        AlphaFill(aValue.a);
}

void TOVBitmap::AlphaFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aValue,
                              bool aScaled) {
    TOVBitmap* alpha = GetIsAlpha() ? this : GetAlphaChannel();
    // The rectangle is clamped to the channel's size, not the owner's.
    if (!alpha || alpha->IsEmpty() || !ClampRect(*alpha, aX1, aY1, aX2, aY2))
        return;
    // Unscaled sets the value. Scaled multiplies each existing value by aValue ÷ 255: 200 with 128
    // gives Round(100.39) = 100.
    if (!aScaled) {
        alpha->FillRect(aX1, aY1, aX2, aY2, aValue);
        alpha->SyncFull();
    } else if (alpha->GetPixelFormat() == ov8g) {
        for (int32_t y = aY1; y <= aY2; ++y) {
            uint8_t* row = alpha->GetScanLine(y);
            for (int32_t x = aX1; x <= aX2; ++x)
                row[x] = static_cast<uint8_t>(
                    std::min<int64_t>(255, Round(row[x] * static_cast<double>(aValue) / 255)));
        }
        alpha->SyncFull();
        alpha->Changed();
    }
    // A fill of the channel signals only the channel, so the owner signals too.
    if (alpha != this)
        Changed();
}

void TOVBitmap::AlphaFill(uint8_t aValue, bool aScaled) {
    AlphaFillRect(0, 0, GetWidth() - 1, GetHeight() - 1, aValue, aScaled);
}

void TOVBitmap::RemoveAlphaChannel(bool aMerge, TColor aBackgroundColor) {
    TOVBitmap* alpha = GetAlphaChannelOpt();
    if (GetIsAlpha() || !alpha)
        return;
    // Merging only happens for 24-bit RGB with a channel of the image's size. Otherwise the
    // channel is just dropped.
    if (aMerge && GetPixelFormat() == ov24RGB && alpha->IsSize(GetWidth(), GetHeight())) {
        const TRGB bg = TColor2TRGB(aBackgroundColor);
        for (int32_t y = 0; y < GetHeight(); ++y) {
            auto* row = reinterpret_cast<TRGB*>(GetScanLine(y));
            const uint8_t* a = alpha->GetScanLine(y);
            for (int32_t x = 0; x < GetWidth(); ++x) {
                // bg + ⌊(c − bg) × a ÷ 256⌋, the shift flooring negative differences too
                auto blend = [&](uint8_t c, uint8_t b) {
                    // With a = 255 the result falls short by one: c 200 over bg 0 gives 51000 >> 8
                    // = 199. c 200 over bg 255 with a = 128 gives −7040 >> 8 = −28, so 227.
                    return static_cast<uint8_t>(b + (((c - b) * a[x]) >> 8));
                };
                row[x] = TRGB{blend(row[x].b, bg.b), blend(row[x].g, bg.g), blend(row[x].r, bg.r)};
            }
        }
    }
    // The detached channel is not kept, so it is destroyed here.
    DetachAlphaChannel(false);
    Changed();
}

void TOVBitmap::SynchronizeRGBA(bool aRGBAtoAlpha, bool aUpdatePixelFormat) {
    if (aRGBAtoAlpha) {
        // The location is set first, so an ov32RGB image in iaRGBA has already had its fourth
        // bytes moved into the channel.
        SetAlphaLocation(TOVAlphaLocation::iaAlphaChannel);
        if (GetPixelFormat() != ov32RGB)
            return;
        TOVBitmap* alpha = GetAlphaChannel();
        // A channel of the wrong size or format is resynchronised, with anti-aliasing, before any
        // row is written.
        if (!alpha->IsSize(GetWidth(), GetHeight(), ov8g))
            SyncAlphaChannel(true, false);
        bool full = true;
        for (int32_t y = 0; y < GetHeight(); ++y) {
            const auto* row = reinterpret_cast<const TRGBA*>(GetScanLine(y));
            uint8_t* a = alpha->GetScanLine(y);
            for (int32_t x = 0; x < GetWidth(); ++x) {
                a[x] = row[x].a;
                full = full && a[x] == 255;
            }
        }
        // Fullness is tracked during the copy instead of scanning again.
        alpha->SetFull(full);
        // The format drops to 24-bit only after the alpha is safe in the channel.
        if (aUpdatePixelFormat)
            SetPixelFormat(ov24RGB);
    } else {
        // Converts first, so the fourth bytes exist to receive the channel's values.
        if (aUpdatePixelFormat)
            SetPixelFormat(ov32RGB);
        if (GetPixelFormat() != ov32RGB)
            return;
        // GetAlphaChannel keeps the location at the separate channel, so afterwards the alpha sits
        // in both the channel and the fourth bytes.
        TOVBitmap* alpha = GetAlphaChannel();
        if (!alpha->IsSize(GetWidth(), GetHeight(), ov8g))
            SyncAlphaChannel(true, false);
        for (int32_t y = 0; y < GetHeight(); ++y) {
            auto* row = reinterpret_cast<TRGBA*>(GetScanLine(y));
            const uint8_t* a = alpha->GetScanLine(y);
            for (int32_t x = 0; x < GetWidth(); ++x)
                row[x].a = a[x];
        }
    }
    Changed();
}

void TOVBitmap::Crop(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aFillColor) {
    // A reversed rectangle or an empty image does nothing, and so does cropping to the full image.
    if (IsEmpty() || aX2 < aX1 || aY2 < aY1)
        return;
    if (aX1 == 0 && aY1 == 0 && aX2 == GetWidth() - 1 && aY2 == GetHeight() - 1)
        return;
    const int32_t width = aX2 - aX1 + 1, height = aY2 - aY1 + 1;
    TOVBitmap cropped(width, height, GetPixelFormat(), *this);
    if (GetPixelFormat() == ov8p)
        CopyPaletteTo(&cropped);
    // The rectangle may reach outside the image; with clNone those parts keep whatever the new
    // image starts with.
    if (aFillColor != clNone)
        cropped.Fill(static_cast<double>(aFillColor));
    // The part of the old image inside the rectangle.
    const int32_t fromX = std::max(aX1, 0), toX = std::min(aX2, GetWidth() - 1);
    const int32_t fromY = std::max(aY1, 0), toY = std::min(aY2, GetHeight() - 1);
    auto copyPart = [&](TOVBitmap& aFrom, TOVBitmap& aTo) {
        const int32_t bytes = PixelBytes(aFrom);
        for (int32_t y = fromY; y <= toY; ++y) {
            const uint8_t* s = aFrom.GetScanLine(y);
            uint8_t* d = aTo.GetScanLine(y - aY1);
            if (bytes == 0) {
                for (int32_t x = fromX; x <= toX; ++x) {
                    const int32_t dx = x - aX1;
                    // Bits go highest first: x 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
                    const bool white = (s[x >> 3] & (0x80 >> (x & 7))) != 0;
                    d[dx >> 3] =
                        white ? (d[dx >> 3] | (0x80 >> (dx & 7))) : (d[dx >> 3] & ~(0x80 >> (dx & 7)));
                }
            } else if (fromX <= toX) {
                std::memcpy(d + static_cast<size_t>(fromX - aX1) * bytes,
                            s + static_cast<size_t>(fromX) * bytes,
                            static_cast<size_t>(toX - fromX + 1) * bytes);
            }
        }
    };
    copyPart(*this, cropped);
    // The alpha is cropped only when the channel matches the image's size. Otherwise the result
    // has none, and the old channel leaves with the swapped-out data.
    if (TOVBitmap* alpha = GetAlphaChannelOpt(); alpha && alpha->IsSize(GetWidth(), GetHeight())) {
        auto croppedAlpha = CreateOwnAlphaChannel(width, height); // opaque
        copyPart(*alpha, *croppedAlpha);
        croppedAlpha->SyncFull();
        cropped.ReplaceAlphaChannel(std::move(croppedAlpha));
    }
    // The result's fullness is not scanned, so it is marked not full.
    cropped.SetFull(false);
    std::swap(fImage, cropped.fImage); // listeners and adjustments stay here
    Changed();
}

void TOVBitmap::Flip(TOVFlipDir aDir) {
    if (aDir == TOVFlipDir::fdNone || IsEmpty())
        return;
    auto flip = [aDir](TOVBitmap& aBitmap) {
        const int32_t w = aBitmap.GetWidth(), h = aBitmap.GetHeight();
        const auto rowLen = static_cast<size_t>(aBitmap.GetRowLen());
        if (aDir == TOVFlipDir::fdVertical) {
            // Each row address is used at once: a file-backed bitmap pages rows in and out.
            std::vector<uint8_t> top(rowLen), bottom(rowLen);
            // Rows are swapped in pairs from the outside in. The middle row of an odd height stays
            // put.
            for (int32_t y = 0; y < h / 2; ++y) {
                std::memcpy(top.data(), aBitmap.GetScanLine(y), rowLen);
                std::memcpy(bottom.data(), aBitmap.GetScanLine(h - 1 - y), rowLen);
                std::memcpy(aBitmap.GetScanLine(y), bottom.data(), rowLen);
                std::memcpy(aBitmap.GetScanLine(h - 1 - y), top.data(), rowLen);
            }
            return;
        }
        const int32_t bytes = PixelBytes(aBitmap);
        std::vector<uint8_t> row(rowLen);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* line = aBitmap.GetScanLine(y);
            // Each row is saved before writing, because mirroring in place would overwrite pixels
            // not yet read.
            std::memcpy(row.data(), line, rowLen);
            for (int32_t x = 0; x < w; ++x) {
                const int32_t from = w - 1 - x;
                if (bytes == 0) {
                    const bool white = (row[from >> 3] & (0x80 >> (from & 7))) != 0;
                    line[x >> 3] =
                        white ? (line[x >> 3] | (0x80 >> (x & 7))) : (line[x >> 3] & ~(0x80 >> (x & 7)));
                } else {
                    std::memcpy(line + static_cast<size_t>(x) * bytes,
                                row.data() + static_cast<size_t>(from) * bytes, static_cast<size_t>(bytes));
                }
            }
        }
    };
    flip(*this);
    // The channel is flipped the same way, so alpha stays on its pixels.
    if (TOVBitmap* alpha = GetAlphaChannelOpt(); alpha && !alpha->IsEmpty())
        flip(*alpha);
    Changed();
}

bool TOVBitmap::CheckFormat(TOVPixelFormatSet aAllowed, bool aAutoConvert) {
    // An empty set allows any format.
    if (aAllowed.Empty() || aAllowed.Contains(GetPixelFormat()))
        return true;
    if (!aAutoConvert)
        return false;
    // Each row lists, in order of preference, the formats to try for the format at that index, so
    // the table must follow the enum's order. From ov1g, allowing ov24RGB and ov16g gives ov16g.
    static const std::vector<TOVPixelFormat> preferences[kOVPixelFormatCount] = {
        {},                                             // ovNull
        {ov8g, ov16g, ov32f, ov24RGB},                  // ov1g
        {ov24RGB, ovCMYK, ov48RGB, ovCIELab},           // ov8p
        {ov16g, ov32f, ov24RGB, ovCMYK, ov48RGB},       // ov8g
        {ov32f, ov8g, ov48RGB, ov24RGB, ovCMYK},        // ov16g
        {ovCMYK, ovCIELab, ov48RGB, ov8p, ov16g, ov8g}, // ov24RGB
        {ov16g, ov8g, ov24RGB, ov48RGB, ovCIELab},      // ov32f
        {ov24RGB, ov48RGB, ovCIELab, ov8g},             // ovCMYK
        {ov24RGB, ovCMYK, ovCIELab, ov16g},             // ov48RGB
        {ov24RGB, ovCMYK, ov48RGB, ov8g},               // ovCIELab
        {ov24RGB, ovCMYK, ov48RGB, ov8g}};              // ov32RGB
    for (TOVPixelFormat candidate : preferences[static_cast<size_t>(GetPixelFormat())])
        if (aAllowed.Contains(candidate)) {
            SetPixelFormat(candidate);
            return true;
        }
    // Without a preferred match, the allowed format with the highest enum value is chosen.
    for (int f = kOVPixelFormatCount - 1; f >= 0; --f)
        if (aAllowed.Contains(static_cast<TOVPixelFormat>(f))) {
            SetPixelFormat(static_cast<TOVPixelFormat>(f));
            return true;
        }
    return true;
}

void TOVBitmap::SetTransparentColors(TRGB aMin, TRGB aMax, uint8_t aAlpha) {
    if (IsEmpty())
        return;
    // The bounds are inclusive in each channel, and every matching pixel gets aAlpha.
    for (int32_t y = 0; y < GetHeight(); ++y)
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const TRGB c = GetPixels(x, y);
            if (c.r >= aMin.r && c.r <= aMax.r && c.g >= aMin.g && c.g <= aMax.g && c.b >= aMin.b &&
                c.b <= aMax.b)
                SetAlpha(x, y, aAlpha);
        }
    // The channel's full flag is refreshed after the per-pixel writes.
    if (TOVBitmap* alpha = GetAlphaChannelOpt())
        alpha->SyncFull();
    Changed();
}

void TOVBitmap::SetTransparentColors(TRGB aColor, int32_t aTolerance, uint8_t aAlpha) {
    auto low = [&](uint8_t c) {
        // Bounds are clamped to 0–255: r 250 with tolerance 10 gives 240 to 255.
        return static_cast<uint8_t>(std::clamp(c - aTolerance, 0, 255));
    };
    auto high = [&](uint8_t c) {
        return static_cast<uint8_t>(std::clamp(c + aTolerance, 0, 255));
    };
    SetTransparentColors(TRGB{low(aColor.b), low(aColor.g), low(aColor.r)},
                         TRGB{high(aColor.b), high(aColor.g), high(aColor.r)}, aAlpha);
}

void TOVBitmap::SetColorFromAlpha(uint8_t aMinAlpha, uint8_t aMaxAlpha, TRGB aColor) {
    TOVBitmap* alpha = GetAlphaChannelOpt();
    // Only 24-bit RGB with a channel of the image's size is recoloured. The alpha range is
    // inclusive, and the alpha itself is left unchanged.
    if (GetPixelFormat() != ov24RGB || !alpha || !alpha->IsSize(GetWidth(), GetHeight()))
        return;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        auto* row = reinterpret_cast<TRGB*>(GetScanLine(y));
        const uint8_t* a = alpha->GetScanLine(y);
        for (int32_t x = 0; x < GetWidth(); ++x)
            if (a[x] >= aMinAlpha && a[x] <= aMaxAlpha)
                row[x] = aColor;
    }
    Changed();
}

} // namespace ov
