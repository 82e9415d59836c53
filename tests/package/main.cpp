// Uses the installed package as an application would: a bitmap composited, resampled and painted with
// rich text. Prints what it checked and exits non-zero on the first surprise.

#include "graphics/TOVBitmap.h"
#include "platform/controls/TApplication.h"
#include "text/TOVRichEdit.h"

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const char* aWhat) {
    std::printf("consumer: %s\n", aWhat);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ov::TApplication application(argc, argv);
    ov::Application->Initialize();
    using enum ov::TOVPixelFormat;

    // Half-transparent red over white gives a pink: d + ⌊128 × (x − d) ÷ 256⌋ per channel.
    ov::TOVBitmap canvas(64, 48, ov::clWhite, 255);
    ov::TOVBitmap layer(16, 16, ov::clRed, 128);
    layer.DrawToTOVBitmap(&canvas, 8, 8, 255, ov::TOVRenderOperation::ovlNormal);
    const ov::TRGB pink = canvas.GetPixels(10, 10);
    if (pink.r != 255 || pink.g != 127 || pink.b != 127)
        return Fail("compositing gave another colour");

    canvas.Resample(32, 24, ov::TResampleFilter::rfLanczos3);
    if (canvas.GetWidth() != 32 || canvas.GetHeight() != 24)
        return Fail("resampling gave another size");

    ov::TOVRichEdit edit(nullptr);
    edit.SetRTFText("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs40 Hello}");
    ov::TOVBitmap text(200, 60, ov24RGB);
    edit.PaintTo(&text, ov::TRect{}, ov::TOVHAlign::ovhLeft, ov::TOVVAlign::ovvTop, false, true, 1, 1, true);
    int inked = 0;
    for (int32_t y = 0; y < text.GetHeight(); ++y)
        for (int32_t x = 0; x < text.GetWidth(); ++x)
            inked += text.GetAlpha(x, y) > 128;
    if (inked < 20)
        return Fail("the rich text left no ink");
    std::printf("consumer: composited, resampled and painted %d pixels of text\n", inked);
    return 0;
}
