#pragma once

// Fixture helpers shared by the bitmap tests: noise, byte-for-byte comparison, and the settings that
// put every new bitmap of a test into a small-windowed temporary file.

#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/TOVFileBuffer.h"
#include "graphics/storage/TOVFileRows.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>

namespace ov::test {

inline int64_t UsedRowBytes(const TOVBitmap& aBitmap) {
    return (static_cast<int64_t>(aBitmap.GetWidth()) * aBitmap.GetBitCount() + 7) / 8;
}

// Every used byte of every row (and of the alpha channel, when there is one) from a seeded generator.
inline void Randomize(TOVBitmap& aBitmap, uint32_t aSeed) {
    std::mt19937 random(aSeed);
    const int64_t used = UsedRowBytes(aBitmap);
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        uint8_t* row = aBitmap.GetScanLine(y);
        for (int64_t i = 0; i < used; ++i)
            row[i] = static_cast<uint8_t>(random());
    }
    if (TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt())
        Randomize(*alpha, aSeed + 1);
}

// The smallest rectangle of the pixels that are not fully transparent (all of them without an alpha
// channel); right and bottom exclusive, inverted when there is none.
inline TRect AlphaBox(TOVBitmap& aBitmap) {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x)
            if (!alpha || alpha->GetScanLine(y)[x] > 0)
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
    return box;
}

// Same size, format and used bytes, alpha channels included; the first difference as the failure.
inline ::testing::AssertionResult SameBytes(TOVBitmap& a, TOVBitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetPixelFormat() != b.GetPixelFormat())
        return ::testing::AssertionFailure()
               << "geometry " << a.GetWidth() << "x" << a.GetHeight() << " format "
               << static_cast<int>(a.GetPixelFormat()) << " against " << b.GetWidth() << "x" << b.GetHeight()
               << " format " << static_cast<int>(b.GetPixelFormat());
    const size_t used = static_cast<size_t>(UsedRowBytes(a));
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetScanLine(y), b.GetScanLine(y), used) != 0) {
            const uint8_t *rowA = a.GetScanLine(y), *rowB = b.GetScanLine(y);
            size_t byte = 0;
            while (rowA[byte] == rowB[byte])
                ++byte;
            return ::testing::AssertionFailure()
                   << "row " << y << " differs from column " << byte * 8 / std::max(1, a.GetBitCount());
        }
    TOVBitmap* alphaA = a.GetAlphaChannelOpt();
    TOVBitmap* alphaB = b.GetAlphaChannelOpt();
    if (!alphaA != !alphaB)
        return ::testing::AssertionFailure() << "only one has an alpha channel";
    if (alphaA) {
        auto alpha = SameBytes(*alphaA, *alphaB);
        if (!alpha)
            return ::testing::AssertionFailure() << "alpha channel: " << alpha.message();
    }
    return ::testing::AssertionSuccess();
}

// While it lives, every new bitmap goes to a temporary file in a private folder, paged through windows
// of aWindowBytes, so that a few dozen rows already span several windows.
class TFileBackedScope {
public:
    explicit TFileBackedScope(int64_t aWindowBytes = 4096) {
        fDir = std::filesystem::temp_directory_path() / ("ovralux-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(fDir);
        OVGlobalSettings().SetTempPath(fDir.string() + "/");
        OVGlobalSettings().SetDefMinFileSize(0);
        TOVFileRows::SetWindowBytesForTesting(aWindowBytes);
    }
    ~TFileBackedScope() {
        OVGlobalSettings().SetDefMinFileSize(-1);
        OVGlobalSettings().SetTempPath("");
        TOVFileRows::SetWindowBytesForTesting(0);
        std::error_code ignored;
        std::filesystem::remove_all(fDir, ignored);
    }
    TFileBackedScope(const TFileBackedScope&) = delete;
    TFileBackedScope& operator=(const TFileBackedScope&) = delete;

private:
    std::filesystem::path fDir;
};

// The file behind a file-backed bitmap, cut to nothing behind its back (as a failing disk would leave
// it): every read from it fails.
inline void TruncateBehind(const TOVBitmap& aBitmap) {
    const std::string name = aBitmap.GetMemMap()->GetFileName();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).string().find(name) != std::string::npos) {
            ASSERT_EQ(::ftruncate(std::stoi(entry.path().filename().string()), 0), 0);
        }
    }
}

} // namespace ov::test
