#pragma once

// Source rows as BGR: each format's conversion with the display adjustments a source carries,
// prepared once per call.

#include "graphics/TOVBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ov {

// The display adjustments of a source, prepared once per call.
struct TAdjust {
    bool Active = false;           // the window, contrast, offsets, colour map or the operation
    bool Window = false;           // the black/white window
    bool WindowOnChannels = false; // applied per adjusted channel (24- and 32-bit sources)
    bool ChannelsChange = false;   // contrast, offsets or the window alter the channels
    double Mid = 0, Span = 0;
    int32_t Contrast = 65536;
    std::array<int32_t, 3> Offset{}; // r, g, b
    const std::vector<TRGB>* ColorMap = nullptr;
    int32_t GrayR = 21, GrayG = 71, GrayB = 8;

    // v in the format's own units: 0 at or below the window, 255 above it, else the scaled position.
    uint8_t ApplyWindow(double v) const {
        if (v <= Mid - Span / 2)
            return 0;
        if (v > Mid + Span / 2)
            return 255;
        return static_cast<uint8_t>(
            std::clamp<double>(std::floor(((v - Mid) / Span + 0.5) * 255 + 0.5), 0, 255));
    }
    uint8_t Channel(uint8_t c, int i) const {
        const int32_t v = std::clamp<int32_t>(
            static_cast<int32_t>((static_cast<int64_t>(Contrast) * (c + Offset[i] - 128)) / 65536) + 128, 0,
            255);
        return WindowOnChannels ? ApplyWindow(v) : static_cast<uint8_t>(v);
    }
};

// The adjustments of aSource for rendering with aOp (default-constructed: none at all).
TAdjust PrepareAdjust(const TOVBitmap& aSource, TOVRenderOperation aOp);

// Source pixels at the table's columns of one row, as BGR: the format's conversion, with the
// black/white window on the gray and 16-bit formats in their own units. aContiguous: the columns are
// consecutive (a 24-bit row is then copied in one piece).
void FetchRow(TOVBitmap& aSource, int32_t aRow, const int32_t* aXLUT, int32_t aCount, const TAdjust& aAdjust,
              TRGB* aOut, bool aContiguous);

} // namespace ov
