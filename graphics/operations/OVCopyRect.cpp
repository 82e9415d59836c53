/*
 * Copies a rectangle of a bitmap into a new bitmap row by row. Byte formats copy with memcpy and
 * 1-bit rows bit by bit. An ov32RGB image with RGBA alpha location splits into ov24RGB plus an
 * alpha channel. A separate alpha channel is copied only when asked for and when it matches the
 * source's size. The rectangle must lie inside the source.
 */
#include "graphics/operations/OVCopyRect.h"

#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <cstring>

namespace ov {

using enum TOVPixelFormat;

void OVCopySubRect(TOVBitmap& aSource, int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight,
                   bool aWithAlpha, TOVBitmap& aOut) {
    const bool rgba =
        aSource.GetPixelFormat() == ov32RGB && aSource.GetAlphaLocation() == TOVAlphaLocation::iaRGBA;
    aOut.Allocate(aWidth, aHeight, rgba ? ov24RGB : aSource.GetPixelFormat());
    // A palette bitmap's palette is copied as well.
    if (aSource.GetPixelFormat() == ov8p)
        aSource.CopyPaletteTo(&aOut);
    const int32_t bits = aSource.GetBitCount();
    TOVBitmap* alpha = aSource.GetAlphaChannelOpt();
    const bool channel =
        aWithAlpha && !rgba && alpha && alpha->IsSize(aSource.GetWidth(), aSource.GetHeight());
    TOVBitmap* outAlpha = (aWithAlpha && rgba) || channel ? aOut.GetAlphaChannel() : nullptr;
    for (int32_t y = 0; y < aHeight; ++y) {
        const uint8_t* s = aSource.GetScanLine(aY + y);
        uint8_t* d = aOut.GetScanLine(y);
        if (rgba) {
            for (int32_t x = 0; x < aWidth; ++x) {
                const TRGBA p = reinterpret_cast<const TRGBA*>(s)[aX + x];
                reinterpret_cast<TRGB*>(d)[x] = TRGB{p.b, p.g, p.r};
                if (outAlpha)
                    outAlpha->GetScanLine(y)[x] = p.a;
            }
        } else if (bits == 1) {
            // The output row is cleared, then bits are set one by one, since aX need not be a
            // multiple of 8. For example, with aX = 3, source bit 3 becomes output bit 0 (mask
            // 0x80).
            std::fill_n(d, (aWidth + 7) / 8, 0);
            for (int32_t x = 0; x < aWidth; ++x)
                if (s[(aX + x) >> 3] & (0x80 >> ((aX + x) & 7)))
                    d[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        } else {
            std::memcpy(d, s + static_cast<int64_t>(aX) * (bits / 8),
                        static_cast<size_t>(aWidth) * (bits / 8));
        }
        if (channel)
            std::memcpy(outAlpha->GetScanLine(y), alpha->GetScanLine(aY + y) + aX,
                        static_cast<size_t>(aWidth));
    }
    // A copied channel takes the source channel's full flag; alpha split from RGBA is marked not
    // full.
    if (outAlpha)
        outAlpha->SetFull(channel ? alpha->GetFull() : false);
}

} // namespace ov
