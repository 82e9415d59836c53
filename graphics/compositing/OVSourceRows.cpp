/*
 * Converts one source row into BGR working pixels and prepares the display adjustments those
 * pixels carry. PrepareAdjust reads the source's black/white window, contrast, channel offsets,
 * colour map and gray coefficients once per call, and its flags tell the caller which later steps
 * apply. FetchRow then reads the columns named by the column table and converts each pixel format
 * to BGR. The window is applied here only to gray, 16-bit, float and 48-bit values; contrast and
 * offsets are left to the caller through TAdjust::Channel.
 */
#include "graphics/compositing/OVSourceRows.h"

#include "graphics/OVKernels.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/conversion/OVColorConversion.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ov {

using enum TOVPixelFormat;
using enum TOVRenderOperation;

TAdjust PrepareAdjust(const TOVBitmap& aSource, TOVRenderOperation aOp) {
    TAdjust a;
    const double black = aSource.GetBlackValue(), white = aSource.GetWhiteValue();
    // A window exists only when black and white differ, so Span is never zero when ApplyWindow is
    // reached through it.
    a.Window = white != black;
    a.WindowOnChannels =
        a.Window && (aSource.GetPixelFormat() == ov24RGB || aSource.GetPixelFormat() == ov32RGB);
    a.Mid = (white + black) / 2;
    a.Span = white - black;
    const int32_t c = aSource.GetContrast();
    // Contrast in 16.16 fixed point: c = 10 gives 2 × 65536 = 131072, doubling each channel's
    // distance from 128; c = -25 gives (1 - 5/10) × 65536 = 32768, halving it.
    a.Contrast = c < 0 ? static_cast<int32_t>(Trunc((1 - std::sqrt(-c) / 10.0) * 65536))
                       : static_cast<int32_t>(Trunc((c / 10.0 + 1) * 65536));
    if (aSource.GetEnableChannelOffset())
        a.Offset = {aSource.GetChannelOffset()[0], aSource.GetChannelOffset()[1],
                    aSource.GetChannelOffset()[2]};
    if (!aSource.GetColorMap().empty())
        a.ColorMap = &aSource.GetColorMap();
    OVGlobalSettings().GetColorToGrayCoefficients(a.GrayR, a.GrayG, a.GrayB);
    // Any operation other than normal counts as active, so even an unadjusted source rendered with
    // it takes the working-row path.
    a.Active = aSource.GetEnableChannelOffset() || c != 0 || a.Window || a.ColorMap || aOp != ovlNormal;
    // The colour map is left out here: the caller applies it to the destination after blending.
    a.ChannelsChange = a.Contrast != 65536 || a.Offset != std::array<int32_t, 3>{} || a.WindowOnChannels;
    return a;
}

void FetchRow(TOVBitmap& aSource, int32_t aRow, const int32_t* aXLUT, int32_t aCount, const TAdjust& aAdjust,
              TRGB* aOut, bool aContiguous) {
    const uint8_t* row = aSource.GetScanLine(aRow);
    // Consecutive 24-bit columns need no conversion, so the run starting at the first column is
    // copied in one piece.
    if (aContiguous && aSource.GetPixelFormat() == ov24RGB) {
        std::memcpy(aOut, reinterpret_cast<const TRGB*>(row) + aXLUT[0], static_cast<size_t>(aCount) * 3);
        return;
    }
    const bool window = aAdjust.Window;
    auto gray = [&](double v, uint8_t plain) {
        const uint8_t g = window ? aAdjust.ApplyWindow(v) : plain;
        return TRGB{g, g, g};
    };
    switch (aSource.GetPixelFormat()) {
    case ov24RGB: {
        // Whole 4-byte words where both the read and the write stay inside their rows: the extra byte
        // is overwritten by the next pixel.
        const TRGB* pixels = reinterpret_cast<const TRGB*>(row);
        auto* out = reinterpret_cast<uint8_t*>(aOut);
        // The word read at pixel x covers bytes 3x to 3x+3, so only the row's last pixel would
        // read past the row.
        const int32_t lastWordPixel = aSource.GetWidth() - 1;
        int32_t i = 0;
        // The kernel converts a leading run of pixels and returns how many it wrote; the scalar
        // loops go on from there.
        if (const auto gather = OVKernels().GatherPixels24)
            i = gather(row, aXLUT, aCount, lastWordPixel, out);
        // The loop stops one pixel short, so no four-byte store runs past the output; the last
        // pixel is copied as three bytes.
        for (; i + 1 < aCount; ++i) {
            const int32_t x = aXLUT[i];
            if (x < lastWordPixel) {
                uint32_t word;
                std::memcpy(&word, row + static_cast<ptrdiff_t>(x) * 3, 4);
                std::memcpy(out + static_cast<ptrdiff_t>(i) * 3, &word, 4);
            } else {
                aOut[i] = pixels[x];
            }
        }
        for (; i < aCount; ++i)
            aOut[i] = pixels[aXLUT[i]];
        break;
    }
    case ov32RGB:
        for (int32_t i = 0; i < aCount; ++i) {
            const TRGBA p = reinterpret_cast<const TRGBA*>(row)[aXLUT[i]];
            aOut[i] = TRGB{p.b, p.g, p.r};
        }
        break;
    case ov1g:
        for (int32_t i = 0; i < aCount; ++i) {
            // One bit per pixel, most significant first: column 10 reads byte 1 under mask 0x80 >>
            // 2 = 0x20.
            const uint8_t v = (row[aXLUT[i] >> 3] & (0x80 >> (aXLUT[i] & 7))) ? 255 : 0;
            aOut[i] = TRGB{v, v, v};
        }
        break;
    case ov8g:
        for (int32_t i = 0; i < aCount; ++i)
            aOut[i] = gray(row[aXLUT[i]], row[aXLUT[i]]);
        break;
    case ov8p:
        for (int32_t i = 0; i < aCount; ++i)
            aOut[i] = aSource.GetPalette(row[aXLUT[i]]);
        break;
    case ov16g:
        for (int32_t i = 0; i < aCount; ++i) {
            const uint16_t v = reinterpret_cast<const uint16_t*>(row)[aXLUT[i]];
            // Without a window, 16-bit gray keeps its high byte, so 0x1234 shows as 0x12.
            aOut[i] = gray(v, static_cast<uint8_t>(v >> 8));
        }
        break;
    case ov32f:
        for (int32_t i = 0; i < aCount; ++i) {
            const float v = reinterpret_cast<const float*>(row)[aXLUT[i]];
            // Float gray is taken as 0 to 1: 0.5 gives Trunc(127.5) = 127, and out-of-range values
            // are clamped.
            aOut[i] = gray(v, static_cast<uint8_t>(std::clamp<int64_t>(Trunc(v * 255.0), 0, 255)));
        }
        break;
    case ovCMYK:
        for (int32_t i = 0; i < aCount; ++i)
            aOut[i] = CMYK2RGB(reinterpret_cast<const TCMYK*>(row)[aXLUT[i]]);
        break;
    case ovCIELab:
        for (int32_t i = 0; i < aCount; ++i)
            aOut[i] = CIELab2RGB(reinterpret_cast<const TCIELab*>(row)[aXLUT[i]]);
        break;
    case ov48RGB:
        for (int32_t i = 0; i < aCount; ++i) {
            const TRGB48 p = reinterpret_cast<const TRGB48*>(row)[aXLUT[i]];
            aOut[i] = window ? CreateRGB(aAdjust.ApplyWindow(p.r), aAdjust.ApplyWindow(p.g),
                                         aAdjust.ApplyWindow(p.b))
                             : CreateRGB(static_cast<uint8_t>(p.r >> 8), static_cast<uint8_t>(p.g >> 8),
                                         static_cast<uint8_t>(p.b >> 8));
        }
        break;
    case ovNull:
        std::fill_n(aOut, aCount, TRGB{0, 0, 0});
        break;
    }
}

} // namespace ov
