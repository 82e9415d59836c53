/*
 * Installs a paint handler on the view that renders the view's whole client area into a 24-bit
 * bitmap after each paint. It then writes that bitmap to a file as a binary PPM.
 */
#include "shell/CompositeWatch.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace ov;

namespace {

void WritePpm(TOVBitmap& aBitmap, const std::string& aPath) {
    // Written beside the target and renamed onto it, so that a reader never sees half a picture.
    const std::string temporary = aPath + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return;
    const int32_t width = aBitmap.GetWidth(), height = aBitmap.GetHeight();
    // The PPM header gives the width, the height and a maximum sample value of 255.
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const TRGB*>(aBitmap.GetScanLine(y));
        for (int32_t x = 0; x < width; ++x) {
            rgb[3 * static_cast<size_t>(x)] = row[x].r;
            rgb[3 * static_cast<size_t>(x) + 1] = row[x].g;
            rgb[3 * static_cast<size_t>(x) + 2] = row[x].b;
        }
        std::fwrite(rgb.data(), 1, rgb.size(), file);
    }
    // The rename happens only when the close succeeds; otherwise the .part file is left behind.
    const bool written = std::fclose(file) == 0;
    if (written)
        std::rename(temporary.c_str(), aPath.c_str());
}

} // namespace

void WatchComposites(TOvraluxView& aView, const std::string& aPath) {
    aView.SetDamageCheck(true);
    // The view is captured by reference, so it must outlive its paint handler; the path is
    // captured by value.
    aView.SetOnPaint([&aView, aPath](TObject*) {
        TOVBitmap whole(aView.GetClientWidth(), aView.GetClientHeight(), TOVPixelFormat::ov24RGB);
        aView.PaintToEx(&whole, nullptr, true, true);
        WritePpm(whole, aPath);
    });
}
