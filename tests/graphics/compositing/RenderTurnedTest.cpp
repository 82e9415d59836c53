// Drawing a turned image without a turned copy gives the bytes of turning a copy and drawing that.

#include "graphics/OVKernels.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/TOVRenderParams.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

using namespace ov;
using enum TOVPixelFormat;
using enum TOVAntialiasMode;

namespace {

enum class TAlpha { None, Noise, Opaque };

std::unique_ptr<TOVBitmap> Noise(int32_t aWidth, int32_t aHeight, TAlpha aAlpha, uint32_t aSeed) {
    auto bitmap = std::make_unique<TOVBitmap>(aWidth, aHeight, ov24RGB);
    TOVBitmap& b = *bitmap;
    std::mt19937 random(aSeed);
    for (int32_t y = 0; y < aHeight; ++y)
        for (int32_t i = 0; i < 3 * aWidth; ++i)
            b.GetScanLine(y)[i] = static_cast<uint8_t>(random());
    if (aAlpha == TAlpha::None) {
        b.DetachAlphaChannel(false);
        return bitmap;
    }
    TOVBitmap* alpha = b.GetAlphaChannel();
    for (int32_t y = 0; y < aHeight; ++y)
        for (int32_t x = 0; x < aWidth; ++x)
            alpha->GetScanLine(y)[x] = aAlpha == TAlpha::Opaque ? 255 : static_cast<uint8_t>(random());
    alpha->SetFull(aAlpha == TAlpha::Opaque);
    return bitmap;
}

// A grey-green back buffer with a gradient, so that every blend shows.
std::unique_ptr<TOVBitmap> Back(int32_t aWidth, int32_t aHeight) {
    auto bitmap = std::make_unique<TOVBitmap>(aWidth, aHeight, ov24RGB);
    TOVBitmap& b = *bitmap;
    for (int32_t y = 0; y < aHeight; ++y)
        for (int32_t x = 0; x < aWidth; ++x) {
            uint8_t* p = b.GetScanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(120 + y);
            p[2] = static_cast<uint8_t>(x + y);
        }
    return bitmap;
}

void ExpectSameBytes(TOVBitmap& aExpected, TOVBitmap& aActual, const std::string& aCase) {
    for (int32_t y = 0; y < aExpected.GetHeight(); ++y)
        ASSERT_EQ(std::memcmp(aExpected.GetScanLine(y), aActual.GetScanLine(y),
                              static_cast<size_t>(aExpected.GetWidth()) * 3),
                  0)
            << aCase << ", row " << y;
}

struct TPlacement {
    const char* Name;
    // Destination rectangle, and the source one in the turned image's pixels; a source size of 0 reaches
    // the turned image's far side, a destination size of 0 is the source's times Scale.
    int32_t XDst, YDst, DxDst, DyDst, XSrc, YSrc, DxSrc, DySrc;
    double Scale;
    bool Update;
};

} // namespace

// Angles, sizes, modes, alpha kinds, placements at 1:1 and through unfiltered scaling, blend settings and
// an update rectangle: every case drawn through the turn equals the turned copy drawn, byte for byte, and
// the cases it declines are the ones it names.
TEST(RenderTurned, EqualsTurningACopyAndDrawingIt) {
    const TPlacement placements[] = {
        {"whole, 1:1", 3, -4, 0, 0, 0, 0, 0, 0, 1.0, false},
        {"inner part, 1:1", 10, 5, 40, 30, 7, 6, 40, 30, 1.0, false},
        {"cut by the back buffer, 1:1", -25, 30, 0, 0, 0, 0, 0, 0, 1.0, true},
        {"enlarged 2.5 times", -30, -20, 0, 0, 5, 3, 0, 0, 2.5, true},
        {"shrunk to 0.4", 6, 2, 0, 0, 0, 0, 0, 0, 0.4, false},
    };
    struct TBlend {
        const char* Name;
        int32_t Transparency;
        double Opacity;
        TOVRenderOperation Operation;
        bool SolidBackground;
    };
    const TBlend blends[] = {
        {"normal", 255, 1.0, TOVRenderOperation::ovlNormal, false},
        {"transparency 140, solid background", 140, 1.0, TOVRenderOperation::ovlNormal, true},
        {"opacity 0.6, multiply", 255, 0.6, TOVRenderOperation::ovlMul, false},
    };
    int drawn = 0;
    for (const TAlpha alphaKind : {TAlpha::None, TAlpha::Noise, TAlpha::Opaque})
        for (const auto& [w, h] : {std::pair{37, 23}, std::pair{96, 61}}) {
            const auto sourceBitmap = Noise(w, h, alphaKind, static_cast<uint32_t>(w + int(alphaKind)));
            TOVBitmap& source = *sourceBitmap;
            for (const double angle : {0.5, 30.0, 60.0, 89.9, 90.0, 135.0, 180.0, 270.25, -17.0})
                for (const TOVAntialiasMode mode : {ovrNone, ovrBilinear, ovrBicubic}) {
                    TOVBitmap turned;
                    source.RotateTo(turned, angle, mode, clNone);
                    const int32_t tw = turned.GetWidth(), th = turned.GetHeight();
                    TOVBitmap opaque(w, h, RGB(1, 2, 3), 255), cover;
                    opaque.RotateTo(cover, angle, mode, clNone);
                    const bool allCovered = cover.GetAlphaChannel()->GetFull();
                    for (const TPlacement& p : placements)
                        for (const TBlend& blend : blends) {
                            TOVRenderParams params;
                            params.XDst = p.XDst;
                            params.YDst = p.YDst;
                            params.XSrc = p.XSrc;
                            params.YSrc = p.YSrc;
                            params.DxSrc = p.DxSrc ? p.DxSrc : tw - p.XSrc;
                            params.DySrc = p.DySrc ? p.DySrc : th - p.YSrc;
                            params.DxDst = p.DxDst ? p.DxDst : static_cast<int32_t>(params.DxSrc * p.Scale);
                            params.DyDst = p.DyDst ? p.DyDst : static_cast<int32_t>(params.DySrc * p.Scale);
                            const TRect update = Rect(2, 9, 61, 70);
                            params.UpdRect = p.Update ? &update : nullptr;
                            params.Transparency = blend.Transparency;
                            params.Opacity = blend.Opacity;
                            params.Operation = blend.Operation;
                            params.SolidBackground = blend.SolidBackground;
                            const std::string name =
                                std::to_string(w) + "x" + std::to_string(h) + " alpha " +
                                std::to_string(int(alphaKind)) + " at " + std::to_string(angle) + " mode " +
                                std::to_string(int(mode)) + ", " + p.Name + ", " + blend.Name;
                            const auto expected = Back(80, 75), actual = Back(80, 75);
                            turned.RenderToTOVBitmap(expected.get(), params);
                            const bool shears = mode != ovrNone && std::fmod(angle, 90.0) == 0;
                            const bool done =
                                source.RenderTurnedToTOVBitmap(actual.get(), angle, mode, params);
                            if (shears) {
                                EXPECT_FALSE(done) << name << ": turned by shears, declined";
                                continue;
                            }
                            // Where the turn covers every pixel, only a source alpha known to be full
                            // tells beforehand that the turned one will be; without it the turn is
                            // declined unless nothing is to be drawn.
                            if (!done && allCovered && alphaKind == TAlpha::Noise)
                                continue;
                            ASSERT_TRUE(done) << name;
                            ExpectSameBytes(*expected, *actual, name);
                            ++drawn;
                        }
                }
        }
    EXPECT_GT(drawn, 1000);
}

// The vector kernels and the plain ones draw the same turned bytes.
TEST(RenderTurned, PlainKernelsDrawTheSameBytes) {
    const auto source = Noise(130, 70, TAlpha::Noise, 9);
    for (const TOVAntialiasMode mode : {ovrNone, ovrBilinear}) {
        TOVRenderParams params;
        params.XDst = -5;
        params.YDst = 4;
        params.DxDst = params.DxSrc = 150;
        params.DyDst = params.DySrc = 110;
        const auto fast = Back(120, 100), plain = Back(120, 100);
        ASSERT_TRUE(source->RenderTurnedToTOVBitmap(fast.get(), 33, mode, params));
        {
            TOVPlainKernelsScope scope;
            ASSERT_TRUE(source->RenderTurnedToTOVBitmap(plain.get(), 33, mode, params));
        }
        ExpectSameBytes(*plain, *fast, "mode " + std::to_string(int(mode)));
    }
}
