// The layer file and its image codecs, in one run:
// - decoding a 4000 x 3000 PNG and JPEG file (written once by our encoders) against QImageReader on the
//   same files;
// - a file of 20 layers (one of every kind and more shapes, texts and lines, over a 4000 x 3000 ov24RGB
//   background with alpha) saved and loaded with zlib records (-1) against zlib's own compress2 and
//   uncompress of the same raw-record bytes written to and read from a file, and with raw records (-2)
//   against a plain write and read of those bytes. Every row works on a file in the same folder; the
//   file's pages stay cached, as they would for a file just saved or opened twice.
// The codec libraries alone (the file's bytes decoded into one buffer) are rows of their own: the floor.
// One thread each; compare the times of matching rows.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "graphics/io/OVImageIO.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/Streams.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <spng.h>
#include <string>
#include <turbojpeg.h>
#include <vector>
#include <zlib.h>

using namespace ov;
namespace bench = ov::bench;

namespace {

// Both the generated pictures and the floor decode buffers use this size; 4000 x 3000 x 3 bytes
// gives the 36,000,000-byte RGB buffer of LibraryDecode.
constexpr int32_t kWidth = 4000, kHeight = 3000;

// The destructor of TFiles calls this again, so the path has to come out the same each time. With
// TMPDIR unset or empty and pid 1234 it is "/tmp/ov-bench-layer-file-1234". The pid keeps two runs
// at the same time from sharing files.
std::string Folder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/ov-bench-layer-file-" + std::to_string(getpid());
}

// A picture with smooth areas and detail, as photographs have, so that both codecs and zlib work as
// they do on real images.
std::unique_ptr<TOVBitmap> Picture(bool aAlpha) {
    auto bitmap = std::make_unique<TOVBitmap>(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    // The fixed seed makes every call return the same pixels. The alpha picture here, the
    // background of each TDocument and the Raw record therefore all hold the same content.
    std::mt19937 random(3);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = bitmap->GetScanLine(y);
        for (int32_t x = 0; x < kWidth; ++x) {
            // The noise runs from -4 to 4 and is clamped with each channel. At x = 2000 the first
            // channel is 2000 * 255 / 4000 = 127 plus the noise.
            const int noise = static_cast<int>(random() % 9) - 4;
            row[3 * x] = static_cast<uint8_t>(std::clamp((x * 255) / kWidth + noise, 0, 255));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp((y * 255) / kHeight + noise, 0, 255));
            // (x + y) / 16 % 2 cuts the picture into diagonal bands 16 pixels wide. They alternate
            // between 60 and 180, giving the codecs edges next to the smooth gradients.
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(((x + y) / 16 % 2) * 120 + 60 + noise, 0, 255));
        }
    }
    // The left half is opaque and the right half fades in a straight line. At x = 3000 alpha is
    // 255 - 1000 * 255 / 2000 = 128, and at x = 3999 it is 1.
    if (aAlpha) {
        TOVBitmap& alpha = *bitmap->GetAlphaChannel();
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = alpha.GetScanLine(y);
            for (int32_t x = 0; x < kWidth; ++x)
                row[x] =
                    static_cast<uint8_t>(x < kWidth / 2 ? 255 : 255 - (x - kWidth / 2) * 255 / (kWidth / 2));
        }
    }
    return bitmap;
}

// Paths and bytes shared by every row. They are built on the first call to Files(), which most
// rows make before their timed loop.
struct TFiles {
    std::string Png, Jpeg, LayersZlib, LayersRaw, PeerZlib, PeerRaw;
    std::vector<uint8_t> Raw; // the background's raw record
    TFiles() {
        const std::string folder = Folder();
        std::system(("mkdir -p " + folder).c_str());
        Png = folder + "/picture.png";
        Jpeg = folder + "/picture.jpg";
        LayersZlib = folder + "/layers-zlib.ovl";
        LayersRaw = folder + "/layers-raw.ovl";
        PeerZlib = folder + "/peer.z";
        PeerRaw = folder + "/peer.raw";
        // Both codec files come from the same picture without alpha, so the PNG and JPEG rows
        // decode identical pixels.
        auto picture = Picture(false);
        picture->SaveToFile(Png);
        picture->SaveToFile(Jpeg);
        auto withAlpha = Picture(true);
        TMemoryStream raw;
        // The raw record of the alpha picture is kept in memory. The zlib and plain-file peers
        // compress, write and read exactly these bytes.
        withAlpha->SaveRawToBufferOrStream(nullptr, &raw, false);
        Raw.assign(raw.GetMemory(), raw.GetMemory() + raw.GetSize());
    }
    // This runs at static destruction after main returns. It rebuilds the same folder path from
    // the pid and removes everything the rows wrote.
    ~TFiles() { std::system(("rm -rf " + Folder()).c_str()); }
};

// As a function-local static, TFiles is built once, on first use, and is then shared by all rows.
TFiles& Files() {
    static TFiles files;
    return files;
}

// The 20 layers over the picture.
class TDocument : public TOvraluxView {
public:
    TDocument() : TOvraluxView(nullptr) {
        SetBounds(0, 0, 800, 600);
        // A fresh alpha picture is assigned as the background. Because of the fixed seed, the
        // saved background matches Raw.
        GetIEBitmap()->Assign(Picture(true).get());
        for (int i = 0; i < 20; ++i) {
            std::unique_ptr<TOVLayer> layer;
            // i % 5 cycles through five kinds, so the 20 layers are four of each.
            switch (i % 5) {
            case 0: {
                auto shape = std::make_unique<TOVShapeLayer>(this);
                shape->SetShape(TOVShape::ovsStar5);
                layer = std::move(shape);
                break;
            }
            case 1: {
                auto line = std::make_unique<TOVLineLayer>(this);
                line->SetLabelText("line " + std::to_string(i));
                layer = std::move(line);
                break;
            }
            case 2: {
                auto polyline = std::make_unique<TOVPolylineLayer>(this);
                polyline->SetPoints("0 0 1000 0 1000 1000 MoveTo 0 1000 500 500", true, false);
                layer = std::move(polyline);
                break;
            }
            case 3: {
                auto text = std::make_unique<TOVTextLayer>(this);
                text->SetText("Layer " + std::to_string(i) + "\r\nwith two lines");
                layer = std::move(text);
                break;
            }
            default:
                layer = std::make_unique<TOVAngleLayer>(this);
                break;
            }
            // Layer i sits at (100 i, 50 i). Layer 19 lands at (1900, 950), still inside the 4000
            // x 3000 background.
            layer->SetBounds(100.0 * i, 50.0 * i, 200, 120);
            LayersAdopt(std::move(layer));
        }
    }
};

void WriteFile(const std::string& aName, const void* aData, size_t aSize) {
    // The stream lives only for this call. Each write creates the file anew rather than appending.
    TFileStream file(aName, TFileMode::fmCreate);
    file.WriteBuffer(aData, static_cast<int64_t>(aSize));
}

std::vector<uint8_t> ReadFile(const std::string& aName) {
    TFileStream file(aName, TFileMode::fmOpenRead);
    // The buffer is sized from the file's length, so one ReadBuffer fills it.
    std::vector<uint8_t> data(static_cast<size_t>(file.GetSize()));
    file.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    return data;
}

// ---- Decoding -------------------------------------------------------------------------------------

void OursDecode(benchmark::State& aState, bool aPng) {
    bench::TOneThread one;
    const std::string& name = aPng ? Files().Png : Files().Jpeg;
    for (auto _ : aState) {
        // A new bitmap in each iteration makes every decode allocate its pixels, as opening a file
        // would. DoNotOptimize on row 0 keeps the result in use.
        TOVBitmap bitmap;
        if (!bitmap.LoadFromFile(name))
            aState.SkipWithError("not decoded");
        benchmark::DoNotOptimize(bitmap.GetScanLine(0));
    }
}

void QtDecode(benchmark::State& aState, bool aPng) {
    bench::TOneThread one;
    const QString name = QString::fromStdString(aPng ? Files().Png : Files().Jpeg);
    for (auto _ : aState) {
        // A new reader in each iteration counts its setup in the time, as for our side.
        QImageReader reader(name);
        const QImage image = reader.read();
        if (image.isNull())
            aState.SkipWithError("not decoded");
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The codec libraries alone, from the file's bytes into one plain buffer: the floor any reader on them
// stands on.
void LibraryDecode(benchmark::State& aState, bool aPng) {
    bench::TOneThread one;
    const std::string& name = aPng ? Files().Png : Files().Jpeg;
    for (auto _ : aState) {
        // The file read stays inside the timing, matching the other decode rows, which also start
        // from the file.
        const std::vector<uint8_t> file = ReadFile(name);
        // The 36 MB output buffer is allocated again in each iteration, like the bitmaps of the
        // other rows.
        std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 3);
        if (aPng) {
            spng_ctx* ctx = spng_ctx_new(0);
            spng_set_png_buffer(ctx, file.data(), file.size());
            if (spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGB8, 0) != 0)
                aState.SkipWithError("not decoded");
            // The context is freed whether or not the decode succeeded.
            spng_ctx_free(ctx);
        } else {
            tjhandle tj = tjInitDecompress();
            // The row pitch is kWidth * 3 bytes, one tightly packed three-byte pixel per column,
            // filling the buffer exactly.
            if (tjDecompress2(tj, file.data(), file.size(), pixels.data(), kWidth, kWidth * 3, kHeight,
                              TJPF_BGR, 0) != 0)
                aState.SkipWithError("not decoded");
            tjDestroy(tj);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

// ---- The layer file -------------------------------------------------------------------------------

void OursSave(benchmark::State& aState, int32_t aFormat) {
    bench::TOneThread one;
    // The document is built once, outside the timing. Each iteration overwrites the same file.
    TDocument document;
    const std::string& name = aFormat == -1 ? Files().LayersZlib : Files().LayersRaw;
    for (auto _ : aState)
        document.LayersSaveToFile(name, aFormat);
}

void OursLoad(benchmark::State& aState, int32_t aFormat) {
    bench::TOneThread one;
    const std::string& name = aFormat == -1 ? Files().LayersZlib : Files().LayersRaw;
    TDocument document;
    // Saving first makes sure the file exists in this format whatever rows ran before. Loading
    // goes into a second document, so the source stays as it was saved.
    document.LayersSaveToFile(name, aFormat);
    TDocument target;
    for (auto _ : aState)
        if (!target.LayersLoadFromFile(name))
            aState.SkipWithError("not loaded");
}

void ZlibSave(benchmark::State& aState) {
    bench::TOneThread one;
    const std::vector<uint8_t>& raw = Files().Raw;
    for (auto _ : aState) {
        // compressBound gives the worst-case packed size. compress2 then lowers size to the real
        // length, and only that many bytes are written.
        uLongf size = compressBound(raw.size());
        std::vector<uint8_t> packed(size);
        compress2(packed.data(), &size, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
        WriteFile(Files().PeerZlib, packed.data(), size);
    }
}

void ZlibLoad(benchmark::State& aState) {
    bench::TOneThread one;
    const std::vector<uint8_t>& raw = Files().Raw;
    {
        uLongf size = compressBound(raw.size());
        std::vector<uint8_t> packed(size);
        compress2(packed.data(), &size, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
        WriteFile(Files().PeerZlib, packed.data(), size);
    }
    for (auto _ : aState) {
        const std::vector<uint8_t> packed = ReadFile(Files().PeerZlib);
        // The unpacked length is known from Raw, so the output is sized exactly. Any result other
        // than Z_OK is reported as an error.
        std::vector<uint8_t> unpacked(raw.size());
        uLongf size = unpacked.size();
        if (uncompress(unpacked.data(), &size, packed.data(), packed.size()) != Z_OK)
            aState.SkipWithError("not inflated");
        benchmark::DoNotOptimize(unpacked.data());
    }
}

void PlainSave(benchmark::State& aState) {
    bench::TOneThread one;
    for (auto _ : aState)
        WriteFile(Files().PeerRaw, Files().Raw.data(), Files().Raw.size());
}

void PlainLoad(benchmark::State& aState) {
    bench::TOneThread one;
    // Written once beforehand, so the read does not depend on PlainSave having run.
    WriteFile(Files().PeerRaw, Files().Raw.data(), Files().Raw.size());
    for (auto _ : aState)
        benchmark::DoNotOptimize(ReadFile(Files().PeerRaw).data());
}

} // namespace

// The second argument of BENCHMARK_CAPTURE labels the capture and the third is passed to the
// function. Name then replaces the default row name. Rows run in the order they are registered.
BENCHMARK_CAPTURE(OursDecode, png, true)
    ->Name("image decode/PNG 4000x3000@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtDecode, png, true)->Name("image decode/PNG 4000x3000@qt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryDecode, png, true)
    ->Name("image decode/PNG 4000x3000@libspng alone (floor)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibraryDecode, jpeg, false)
    ->Name("image decode/JPEG 4000x3000@libjpeg-turbo alone (floor)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDecode, jpeg, false)
    ->Name("image decode/JPEG 4000x3000@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtDecode, jpeg, false)
    ->Name("image decode/JPEG 4000x3000@qt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursSave, zlib, -1)
    ->Name("layer file/save 20 layers, zlib@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibSave)->Name("layer file/save 20 layers, zlib@zlib compress2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursLoad, zlib, -1)
    ->Name("layer file/load 20 layers, zlib@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibLoad)->Name("layer file/load 20 layers, zlib@zlib uncompress")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursSave, raw, -2)
    ->Name("layer file/save 20 layers, raw@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSave)->Name("layer file/save 20 layers, raw@plain write")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursLoad, raw, -2)
    ->Name("layer file/load 20 layers, raw@ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoad)->Name("layer file/load 20 layers, raw@plain read")->Unit(benchmark::kMillisecond);

// RunWithApplication gets the command line so the rows run with the application set up.
int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
