// Row-by-row sequential writing and reading of an image in a temporary file, against the same image
// in memory and against plain sequential file I/O of the same bytes (what dd would do). Compare the
// bytes_per_second columns.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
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

} // namespace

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
