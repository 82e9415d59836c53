// Row-by-row sequential writing and reading of an image in a temporary file, against the same image
// in memory and against plain sequential file I/O of the same bytes (what dd would do). Compare the
// bytes_per_second columns.
//
// Turning an image kept in a file into one kept in a file, against the same turn in memory (at most
// 2 x its time), and the memory the turn takes beyond what the process held before, in megabytes shown
// as milliseconds, against one row window of a file-backed image (1 MiB).

#include "bench/BigInputs.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;

namespace {

constexpr int32_t kWidth = 4000, kHeight = 4000; // 48 MB of ov24RGB

void WriteRows(benchmark::State& aState, bool aInFile) {
    TOVBitmap image;
    image.SetMinFileSize(aInFile ? 0 : std::numeric_limits<int64_t>::max());
    image.Allocate(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    for (auto _ : aState) {
        for (int32_t y = 0; y < kHeight; ++y)
            std::memset(image.GetScanLine(y), y & 0xFF, kWidth * 3);
        image.GetScanLine(0); // the last row goes back to the file
    }
    aState.SetBytesProcessed(aState.iterations() * int64_t{kWidth} * 3 * kHeight);
}

void ReadRows(benchmark::State& aState, bool aInFile) {
    TOVBitmap image;
    image.SetMinFileSize(aInFile ? 0 : std::numeric_limits<int64_t>::max());
    image.Allocate(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    image.SetAccess({TOVDataAccessItem::ovdRead});
    for (auto _ : aState) {
        uint64_t sum = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            sum += image.GetScanLine(y)[y % (kWidth * 3)];
        benchmark::DoNotOptimize(sum);
    }
    aState.SetBytesProcessed(aState.iterations() * int64_t{kWidth} * 3 * kHeight);
}

void BM_FileBackedWrite(benchmark::State& s) {
    WriteRows(s, true);
}
void BM_FileBackedRead(benchmark::State& s) {
    ReadRows(s, true);
}
void BM_MemoryWrite(benchmark::State& s) {
    WriteRows(s, false);
}
void BM_MemoryRead(benchmark::State& s) {
    ReadRows(s, false);
}

// Sequential I/O of the same bytes in row-sized requests on a temporary file, as dd bs=12000.
void RawFile(benchmark::State& aState, bool aWrite) {
    char name[] = "/tmp/ovbenchXXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    const size_t row = size_t{kWidth} * 3;
    std::vector<uint8_t> buffer(row, 7);
    ::ftruncate(fd, static_cast<off_t>(row) * kHeight);
    for (auto _ : aState) {
        for (int32_t y = 0; y < kHeight; ++y) {
            const off_t offset = static_cast<off_t>(row) * y;
            const ssize_t n =
                aWrite ? ::pwrite(fd, buffer.data(), row, offset) : ::pread(fd, buffer.data(), row, offset);
            benchmark::DoNotOptimize(n);
        }
    }
    ::close(fd);
    aState.SetBytesProcessed(aState.iterations() * int64_t{kWidth} * 3 * kHeight);
}

void BM_DdStyleWrite(benchmark::State& s) {
    RawFile(s, true);
}
void BM_DdStyleRead(benchmark::State& s) {
    RawFile(s, false);
}

constexpr int32_t kTurnSide = 6000; // 108 MB of ov24RGB, 200 MB once turned by 30 degrees

// A noisy square image, in a file or in memory, made once for all the rows.
TOVBitmap& TurnSource(bool aInFile) {
    static std::map<bool, std::unique_ptr<TOVBitmap>> images;
    std::unique_ptr<TOVBitmap>& image = images[aInFile];
    if (!image) {
        image = std::make_unique<TOVBitmap>();
        image->SetMinFileSize(aInFile ? 0 : std::numeric_limits<int64_t>::max());
        image->Allocate(kTurnSide, kTurnSide, TOVPixelFormat::ov24RGB);
        std::mt19937 random(1);
        std::vector<uint8_t> row(size_t{kTurnSide} * 3);
        for (int32_t y = 0; y < kTurnSide; ++y) {
            for (uint8_t& byte : row)
                byte = static_cast<uint8_t>(random());
            std::memcpy(image->GetScanLine(y), row.data(), row.size());
        }
        image->GetScanLine(0);
    }
    return *image;
}

// Into a turned image kept where the source is, its storage reused from one iteration to the next.
void Turn(benchmark::State& aState, bool aInFile, TOVAntialiasMode aMode) {
    TOVBitmap& source = TurnSource(aInFile);
    TOVBitmap turned;
    turned.SetMinFileSize(source.GetLocation() == TOVLocation::ovFile ? 0
                                                                      : std::numeric_limits<int64_t>::max());
    for (auto _ : aState)
        source.RotateTo(turned, 30, aMode, clBlack);
}

void TurnMemory(benchmark::State& aState, TOVAntialiasMode aMode) {
    TOVBitmap& source = TurnSource(true);
    TOVBitmap turned;
    turned.SetMinFileSize(0);
    const double before = ov::bench::PeakResidentMB(true);
    source.RotateTo(turned, 30, aMode, clBlack);
    const double used = ov::bench::PeakResidentMB(false) - before;
    for (auto _ : aState)
        aState.SetIterationTime(used / 1000);
}

void OneWindow(benchmark::State& aState) {
    for (auto _ : aState)
        aState.SetIterationTime(1.048576 / 1000);
}

} // namespace

BENCHMARK_CAPTURE(Turn, nearest_file, true, TOVAntialiasMode::ovrNone)
    ->Name("storage/rotate 30 nearest 6000x6000@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, nearest_memory, false, TOVAntialiasMode::ovrNone)
    ->Name("storage/rotate 30 nearest 6000x6000@in memory")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, bilinear_file, true, TOVAntialiasMode::ovrBilinear)
    ->Name("storage/rotate 30 bilinear 6000x6000@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, bilinear_memory, false, TOVAntialiasMode::ovrBilinear)
    ->Name("storage/rotate 30 bilinear 6000x6000@in memory")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, fast_file, true, TOVAntialiasMode::ovrFast)
    ->Name("storage/rotate 30 fast 6000x6000@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Turn, fast_memory, false, TOVAntialiasMode::ovrFast)
    ->Name("storage/rotate 30 fast 6000x6000@in memory")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TurnMemory, nearest, TOVAntialiasMode::ovrNone)
    ->Name("storage/rotate 30 nearest 6000x6000, memory beyond the images@ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TurnMemory, bilinear, TOVAntialiasMode::ovrBilinear)
    ->Name("storage/rotate 30 bilinear 6000x6000, memory beyond the images@ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TurnMemory, fast, TOVAntialiasMode::ovrFast)
    ->Name("storage/rotate 30 fast 6000x6000, memory beyond the images@ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OneWindow)
    ->Name("storage/rotate 30 fast 6000x6000, memory beyond the images@one row window")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OneWindow)
    ->Name("storage/rotate 30 nearest 6000x6000, memory beyond the images@one row window")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OneWindow)
    ->Name("storage/rotate 30 bilinear 6000x6000, memory beyond the images@one row window")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MemoryWrite)
    ->Name("storage/sequential row writes@in memory")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileBackedWrite)
    ->Name("storage/sequential row writes@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdStyleWrite)
    ->Name("storage/sequential row writes@plain file io")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryRead)
    ->Name("storage/sequential row reads@in memory")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileBackedRead)
    ->Name("storage/sequential row reads@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdStyleRead)
    ->Name("storage/sequential row reads@plain file io")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
