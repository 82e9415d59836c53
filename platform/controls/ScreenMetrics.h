#pragma once

#include <cstdint>

namespace ov {

// What the desktop tells about its screen and standard control metrics, in pixels at 96 pixels per
// inch. Without a running toolkit the classic desktop's values are reported.
struct TScreenMetrics {
    int32_t BitsPerPixel = 24;
    int32_t DpiX = 96, DpiY = 96;
    int32_t EdgeX = 2, EdgeY = 2;
    int32_t BorderX = 1, BorderY = 1;
    int32_t VScrollWidth = 17;  // width of a vertical scroll bar
    int32_t HScrollHeight = 17; // height of a horizontal scroll bar
    bool RemoteSession = false;
};

TScreenMetrics GetScreenMetrics();

} // namespace ov
