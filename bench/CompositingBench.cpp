// Compositing a 1920 x 1080 image onto another, one thread, every contender on the same seeded noise:
// - ours: each of the 45 render operations of a 24-bit source onto a 24-bit destination, with a
//   per-pixel alpha channel (the layer case, "alpha") and without ("opaque");
// - Qt (QPainter::drawImage) in the composition mode of the same name where one exists: the source as
//   premultiplied ARGB32 (alpha) or RGB32 (opaque) onto RGB32, its fastest formats; for the normal
//   operation also onto RGB888, the format that matches ours;
// - pixman's operator of the same name: a8r8g8b8 (alpha) or x8r8g8b8 (opaque) onto x8r8g8b8;
// - memcpy of the source's bytes (3 per pixel, 4 with alpha) as the physical reference;
// - for the normal blend with alpha, the floor of our own layout: its three planes read and the
//   destination written back 32 pixels at a time, as our kernel does, with no arithmetic.
// Rows are "composite/<operation> <alpha|opaque>@<contender>".

#include "bench/OneThread.h"
#include "bench/RegisteredMain.h"
#include "graphics/TOVBitmap.h"
#include "graphics/compositing/OVRenderOperations.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <immintrin.h>
#include <optional>
#include <pixman.h>
#include <random>
#include <string>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

// kPixels is 1920 × 1080 = 2,073,600 and is the unit of items_per_second.
constexpr int32_t kW = 1920, kH = 1080;
constexpr size_t kPixels = size_t{kW} * kH;

// The operations by ordinal, as the rows name them.
constexpr std::array<const char*, kOVRenderOperationCount> kNames = {"Normal",
                                                                     "Add",
                                                                     "Sub",
                                                                     "Div",
                                                                     "Mul",
                                                                     "OR",
                                                                     "AND",
                                                                     "XOR",
                                                                     "MAX",
                                                                     "MIN",
                                                                     "Average",
                                                                     "Screen",
                                                                     "Negation",
                                                                     "Exclusion",
                                                                     "Overlay",
                                                                     "HardLight",
                                                                     "SoftLight",
                                                                     "XFader",
                                                                     "ColorEdge",
                                                                     "ColorBurn",
                                                                     "InverseColorDodge",
                                                                     "InverseColorBurn",
                                                                     "SoftDodge",
                                                                     "SoftBurn",
                                                                     "Reflect",
                                                                     "Glow",
                                                                     "Freeze",
                                                                     "Eat",
                                                                     "Subtractive",
                                                                     "Interpolation",
                                                                     "Stamp",
                                                                     "Red",
                                                                     "Green",
                                                                     "Blue",
                                                                     "Hue",
                                                                     "Saturation",
                                                                     "Color",
                                                                     "Luminosity",
                                                                     "StereoBW",
                                                                     "StereoColor",
                                                                     "StereoColorDubois",
                                                                     "StereoEven",
                                                                     "StereoOdd",
                                                                     "Luminosity2",
                                                                     "StereoRedGreen"};

// The counterparts of the same name in Qt and pixman.
struct TPeer {
    // Op is our operation and Pixman is pixman's operator. Qt is left empty where QPainter has no
    // composition mode of that name.
    TOVRenderOperation Op;
    std::optional<QPainter::CompositionMode> Qt;
    pixman_op_t Pixman;
};
using enum TOVRenderOperation;
// Fifteen pairs. Hue, Saturation, Color and Luminosity have only a pixman peer, so they get no Qt
// row.
const TPeer kPeers[] = {
    {ovlNormal, QPainter::CompositionMode_SourceOver, PIXMAN_OP_OVER},
    {ovlAdd, QPainter::CompositionMode_Plus, PIXMAN_OP_ADD},
    {ovlMul, QPainter::CompositionMode_Multiply, PIXMAN_OP_MULTIPLY},
    {ovlScreen, QPainter::CompositionMode_Screen, PIXMAN_OP_SCREEN},
    {ovlOverlay, QPainter::CompositionMode_Overlay, PIXMAN_OP_OVERLAY},
    {ovlMAX, QPainter::CompositionMode_Lighten, PIXMAN_OP_LIGHTEN},
    {ovlMIN, QPainter::CompositionMode_Darken, PIXMAN_OP_DARKEN},
    {ovlExclusion, QPainter::CompositionMode_Exclusion, PIXMAN_OP_EXCLUSION},
    {ovlHardLight, QPainter::CompositionMode_HardLight, PIXMAN_OP_HARD_LIGHT},
    {ovlSoftLight, QPainter::CompositionMode_SoftLight, PIXMAN_OP_SOFT_LIGHT},
    {ovlColorBurn, QPainter::CompositionMode_ColorBurn, PIXMAN_OP_COLOR_BURN},
    {ovlHue, std::nullopt, PIXMAN_OP_HSL_HUE},
    {ovlSaturation, std::nullopt, PIXMAN_OP_HSL_SATURATION},
    {ovlColor, std::nullopt, PIXMAN_OP_HSL_COLOR},
    {ovlLuminosity, std::nullopt, PIXMAN_OP_HSL_LUMINOSITY},
};

// The shared pixels: source colours and alphas, destination colours.
struct TNoise {
    // Source and Dest hold three bytes per pixel, Alpha one.
    std::vector<uint8_t> Source, Alpha, Dest; // RGB, A, RGB
};

// All three vectors are drawn from one generator in the order Source, Alpha, Dest, so the values
// depend on that order and on the seed. The noise is built once and shared by every contender.
const TNoise& Noise() {
    static const TNoise noise = [] {
        TNoise n{std::vector<uint8_t>(kPixels * 3), std::vector<uint8_t>(kPixels),
                 std::vector<uint8_t>(kPixels * 3)};
        std::mt19937 random(3);
        for (uint8_t& b : n.Source)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : n.Alpha)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : n.Dest)
            b = static_cast<uint8_t>(random());
        return n;
    }();
    return noise;
}

// kNames is indexed by the operation's ordinal. For example, Row(ovlMul, true, "pixman") gives
// "composite/Mul alpha@pixman".
std::string Row(TOVRenderOperation aOp, bool aAlpha, const char* aContender) {
    return std::string("composite/") + kNames[static_cast<size_t>(aOp)] + (aAlpha ? " alpha@" : " opaque@") +
           aContender;
}

// Our 24-bit rows keep the channel order of the noise (blue, green, red in memory).
void FillOurs(TOVBitmap& aBitmap, const std::vector<uint8_t>& aRgb) {
    // Copies kW × 3 bytes per row, so any row padding is left untouched.
    for (int32_t y = 0; y < kH; ++y)
        std::memcpy(aBitmap.GetScanLine(y), aRgb.data() + size_t(y) * kW * 3, size_t{kW} * 3);
}

// By default there is no transparency (255) and full opacity (1.0). aAlpha tells
// RenderToTOVBitmapEx whether to use the source's alpha channel.
void Ours(benchmark::State& aState, TOVRenderOperation aOp, bool aAlpha, int32_t aTransparency = 255,
          double aOpacity = 1.0) {
    bench::TOneThread one;
    const TNoise& noise = Noise();
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB), dest(kW, kH, TOVPixelFormat::ov24RGB);
    FillOurs(source, noise.Source);
    FillOurs(dest, noise.Dest);
    if (aAlpha) {
        TOVBitmap* alpha = source.GetAlphaChannel();
        for (int32_t y = 0; y < kH; ++y)
            std::memcpy(alpha->GetScanLine(y), noise.Alpha.data() + size_t(y) * kW, kW);
        // SetFull(false) is called after the varied alphas are written.
        alpha->SetFull(false);
    }
    // The destination is not reset between iterations, so each pass composites onto the result of
    // the previous one.
    for (auto _ : aState)
        source.RenderToTOVBitmapEx(&dest, 0, 0, kW, kH, 0, 0, kW, kH, aAlpha, aTransparency,
                                   TResampleFilter::rfNone, aOp, aOpacity);
    aState.SetItemsProcessed(aState.iterations() * int64_t(kPixels));
}

// One row of the floor: the loads and stores of the vector blend, the destination written back barely
// changed so that nothing can be left out.
__attribute__((target("avx2"))) void LoadsAndStoresRow(uint8_t* aDest, const uint8_t* aSource,
                                                       const uint8_t* aAlpha, size_t aPixels) {
    // Steps 32 pixels at a time and skips any tail shorter than 32. With 1920 = 60 × 32, no tail
    // is left.
    for (size_t i = 0; i + 32 <= aPixels; i += 32) {
        // Thirty-two one-byte alphas, one for each pixel of the step.
        const __m256i alpha = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aAlpha + i));
        // Thirty-two pixels of three bytes are 96 bytes, which is three 256-bit vectors, chosen by
        // k.
        for (size_t k = 0; k < 3; ++k) {
            auto* d = reinterpret_cast<__m256i*>(aDest + 3 * i + 32 * k);
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aSource + 3 * i + 32 * k));
            // The XOR with alpha and the OR with source make each store depend on all three loads,
            // so none of them can be dropped.
            _mm256_storeu_si256(d, _mm256_or_si256(_mm256_xor_si256(_mm256_loadu_si256(d), alpha), x));
        }
    }
}

void LoadsAndStores(benchmark::State& aState) {
    // LoadsAndStoresRow is compiled for AVX2, so it is only called after this runtime check.
    // Without AVX2 the row reports an error instead.
    if (!__builtin_cpu_supports("avx2")) {
        aState.SkipWithError("needs AVX2");
        return;
    }
    bench::TOneThread one;
    const TNoise& noise = Noise();
    TOVBitmap source(kW, kH, TOVPixelFormat::ov24RGB), dest(kW, kH, TOVPixelFormat::ov24RGB);
    FillOurs(source, noise.Source);
    FillOurs(dest, noise.Dest);
    // Only the alpha bytes are copied here. The kernel reads the channel's rows directly.
    TOVBitmap* alpha = source.GetAlphaChannel();
    for (int32_t y = 0; y < kH; ++y)
        std::memcpy(alpha->GetScanLine(y), noise.Alpha.data() + size_t(y) * kW, kW);
    for (auto _ : aState) {
        for (int32_t y = 0; y < kH; ++y)
            LoadsAndStoresRow(dest.GetScanLine(y), source.GetScanLine(y), alpha->GetScanLine(y), kW);
        // ClobberMemory keeps the stores from being treated as unused.
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * int64_t(kPixels));
}

// ARGB words of the noise, premultiplied when aAlpha.
uint32_t Argb(const TNoise& aNoise, size_t aI, bool aAlpha) {
    // The noise is stored blue, green, red in memory.
    const uint32_t b = aNoise.Source[3 * aI], g = aNoise.Source[3 * aI + 1], r = aNoise.Source[3 * aI + 2];
    if (!aAlpha)
        return 0xFF000000u | r << 16 | g << 8 | b;
    const uint32_t a = aNoise.Alpha[aI];
    // Premultiplies with rounding to nearest. For example, c = 255 and a = 128 give (32640 + 127)
    // / 255 = 128.
    return a << 24 | (r * a + 127) / 255 << 16 | (g * a + 127) / 255 << 8 | (b * a + 127) / 255;
}

void Qt(benchmark::State& aState, QPainter::CompositionMode aMode, bool aAlpha, QImage::Format aDestFormat,
        double aOpacity = 1.0) {
    bench::TOneThread one;
    const TNoise& noise = Noise();
    QImage source(kW, kH, aAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        auto* s = reinterpret_cast<uint32_t*>(source.scanLine(y));
        for (int x = 0; x < kW; ++x)
            s[x] = Argb(noise, size_t(y) * kW + size_t(x), aAlpha);
    }
    // The destination is built as RGB888 with the noise's bytes swapped into red-green-blue order,
    // then converted, so every destination format holds the same colours.
    QImage dest(kW, kH, QImage::Format_RGB888);
    for (int y = 0; y < kH; ++y) {
        uint8_t* d = dest.scanLine(y);
        const uint8_t* n = noise.Dest.data() + size_t(y) * kW * 3;
        for (int x = 0; x < kW; ++x) {
            d[3 * x] = n[3 * x + 2];
            d[3 * x + 1] = n[3 * x + 1];
            d[3 * x + 2] = n[3 * x];
        }
    }
    dest = dest.convertToFormat(aDestFormat);
    for (auto _ : aState) {
        // A new painter is made on each iteration, and the mode and opacity are set again each
        // time.
        QPainter p(&dest);
        p.setCompositionMode(aMode);
        p.setOpacity(aOpacity);
        p.drawImage(0, 0, source);
    }
    aState.SetItemsProcessed(aState.iterations() * int64_t(kPixels));
}

void Pixman(benchmark::State& aState, pixman_op_t aOp, bool aAlpha) {
    bench::TOneThread one;
    const TNoise& noise = Noise();
    std::vector<uint32_t> src(kPixels), dst(kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
        src[i] = Argb(noise, i, aAlpha);
        // Destination words are x8r8g8b8 with the unused top byte set to 0xFF.
        dst[i] = 0xFF000000u | uint32_t(noise.Dest[3 * i + 2]) << 16 | uint32_t(noise.Dest[3 * i + 1]) << 8 |
                 noise.Dest[3 * i];
    }
    // The images wrap the vectors' memory with a stride of kW × 4 bytes. They are unreferenced
    // before src and dst go out of scope.
    pixman_image_t* s =
        pixman_image_create_bits(aAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, kW, kH, src.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dst.data(), kW * 4);
    for (auto _ : aState)
        pixman_image_composite32(aOp, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(s);
    pixman_image_unref(d);
    aState.SetItemsProcessed(aState.iterations() * int64_t(kPixels));
}

// Copies as many bytes as the source occupies and counts pixels as items, so its rate compares
// directly with the composite rows.
void Memcpy(benchmark::State& aState, size_t aBytesPerPixel) {
    std::vector<uint8_t> a(kPixels * aBytesPerPixel, 1), b(a.size());
    for (auto _ : aState) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * int64_t(kPixels));
}

// For alpha and then opaque, this registers a memcpy row, one ours row for each operation, a Qt
// RGB32 row for each peer that has a Qt mode (plus RGB888 for Normal), and a pixman row for each
// peer. The single-case rows come after.
void Register() {
    // Every row reports in milliseconds, runs for at least 0.2 seconds and is timed by wall clock.
    const auto add = [](const std::string& aName, auto aFunction) {
        benchmark::RegisterBenchmark(aName.c_str(), aFunction)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->UseRealTime();
    };
    for (const bool alpha : {true, false}) {
        add(std::string("composite/*") + (alpha ? " alpha" : " opaque") + "@memcpy",
            [alpha](benchmark::State& s) { Memcpy(s, alpha ? 4 : 3); });
        for (int op = 0; op < kOVRenderOperationCount; ++op) {
            const auto o = static_cast<TOVRenderOperation>(op);
            add(Row(o, alpha, "ours"), [o, alpha](benchmark::State& s) { Ours(s, o, alpha); });
        }
        for (const TPeer& peer : kPeers) {
            if (peer.Qt) {
                // The mode and alpha are captured by value, because the rows run after Register
                // has returned.
                const QPainter::CompositionMode mode = *peer.Qt;
                add(Row(peer.Op, alpha, "qt rgb32"),
                    [mode, alpha](benchmark::State& s) { Qt(s, mode, alpha, QImage::Format_RGB32); });
                if (peer.Op == ovlNormal)
                    add(Row(peer.Op, alpha, "qt rgb888"),
                        [mode, alpha](benchmark::State& s) { Qt(s, mode, alpha, QImage::Format_RGB888); });
            }
            const pixman_op_t op = peer.Pixman;
            add(Row(peer.Op, alpha, "pixman"), [op, alpha](benchmark::State& s) { Pixman(s, op, alpha); });
        }
    }
    add("composite/Normal alpha@loads and stores only", LoadsAndStores);
    // The layer case with an opacity, or a transparency (Qt's nearest is an opacity of the same weight).
    add("composite/Normal alpha, opacity 0.5@ours",
        [](benchmark::State& s) { Ours(s, ovlNormal, true, 255, 0.5); });
    add("composite/Normal alpha, transparency 128@ours",
        [](benchmark::State& s) { Ours(s, ovlNormal, true, 128, 1.0); });
    // Both rows make the same call with opacity 0.5, since a transparency of 128/255 is about
    // 0.502.
    for (const char* work : {"composite/Normal alpha, opacity 0.5@qt rgb32",
                             "composite/Normal alpha, transparency 128@qt rgb32"})
        add(work, [](benchmark::State& s) {
            Qt(s, QPainter::CompositionMode_SourceOver, true, QImage::Format_RGB32, 0.5);
        });
}

} // namespace

int main(int argc, char** argv) {
    return ov::bench::RunRegistered(argc, argv, Register);
}
