// Where a bitmap's pixels live: memory, fragments, a temporary file; the moves between them.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/OVMemoryBlock.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ov;
using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVAlphaLocation;

namespace {

// A private temporary directory as TempPath, and the settings restored afterwards.
class Storage : public ::testing::Test {
protected:
    // The directory name holds the process id and the test's name, so each test gets a directory
    // of its own. TempPath is given with a trailing slash, as every SetTempPath call in this file
    // does.
    void SetUp() override {
        fDir = std::filesystem::temp_directory_path() /
               ("ovralux-storage-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(fDir);
        OVGlobalSettings().SetTempPath(fDir.string() + "/");
    }
    // Puts the settings back to the values DefaultsAndShortcuts checks as defaults, resets the
    // test block limit, and removes the directory with anything left in it. Tests that change
    // these settings rely on this.
    void TearDown() override {
        TOVGlobalSettings& s = OVGlobalSettings();
        s.SetTempPath("");
        s.SetDefMinFileSize(-1);
        s.SetAutoLocateOnDisk(true);
        s.SetAutoFragmentBitmap(true);
        OVSetBlockLimitForTesting(0);
        std::filesystem::remove_all(fDir);
    }
    // Counts the directory's entries. A temporary file that is open but has no name on disk does
    // not count.
    int FilesInDir() const {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(fDir), {}));
    }
    std::filesystem::path fDir;
};

// Open handles of this process that point at aName (deleted or not).
int HandlesTo(const std::string& aName) {
    // Reads each /proc/self/fd link. On Linux a deleted file's link still shows its old path, so
    // the substring match still finds handles to nameless files. Links that cannot be read are
    // skipped.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.find(aName) != std::string::npos)
            ++count;
    }
    return count;
}

// VmHWM is the peak resident size in kB, so the result is in bytes, or -1 if the line is missing.
// stoll skips the spaces after the colon.
int64_t ResidentPeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// A limit on the size of the files this process writes, as a nearly full disk would set one: writes
// beyond it fail (SIGXFSZ ignored) instead of ending the process. Restored when it goes.
class TFileSizeLimit {
public:
    // Only the soft limit is changed. Ignoring SIGXFSZ makes a write past the limit fail with an
    // error instead of killing the process.
    explicit TFileSizeLimit(rlim_t aBytes) {
        ::getrlimit(RLIMIT_FSIZE, &fWas);
        fHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fWas;
        limit.rlim_cur = aBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit first, then the earlier SIGXFSZ handler.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &fWas);
        std::signal(SIGXFSZ, fHandler);
    }
    // Not copyable, so the saved limit and handler are restored only once.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit fWas{};
    void (*fHandler)(int) = nullptr;
};

} // namespace

// A file the disk cannot hold is never taken: the image goes to memory as when the file cannot be
// created, or the allocation fails when memory cannot take it either.
TEST_F(Storage, AFileTheDiskCannotHoldIsNotTaken) {
    // A threshold of 0 asks for a file for every image.
    OVGlobalSettings().SetDefMinFileSize(0);
    const TFileSizeLimit limit(20 << 20);
    TOVBitmap b;
    // 5000 pixels x 3 bytes = 15000-byte rows, x 7000 rows = 105 MB, above the 20 MiB the limit
    // allows. The file is refused and the image lands in memory.
    ASSERT_TRUE(b.Allocate(5000, 7000, ov24RGB)); // 105 MB
    EXPECT_EQ(b.GetLocation(), ovMemory);
    // Every row is written and read back, so the whole image really lives in memory.
    for (int32_t y = 0; y < 7000; ++y)
        std::memset(b.GetScanLine(y), y % 251, 15000);
    for (int32_t y = 0; y < 7000; ++y)
        ASSERT_EQ(b.GetScanLine(y)[14999], y % 251) << y;

    // With memory blocks limited to 1 MiB, neither memory nor the file can take the image: the
    // allocation fails and leaves no file behind.
    OVSetBlockLimitForTesting(1 << 20);
    TOVBitmap none;
    EXPECT_FALSE(none.Allocate(5000, 7000, ov24RGB));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(FilesInDir(), 0);
}

// On a real small file system (a 20 MiB tmpfs, where a file of any length can be made sparse), the
// space is reserved when the image is allocated, so a 105 MB image does not go there.
TEST_F(Storage, ASmallFileSystemDoesNotTakeALargeImage) {
    const std::filesystem::path small = fDir / "small";
    std::filesystem::create_directories(small);
    // Mounting needs privileges; without them the test is skipped rather than failed.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=20m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    OVGlobalSettings().SetTempPath(small.string() + "/");
    OVGlobalSettings().SetDefMinFileSize(0);
    {
        // 105 MB does not fit the 20 MiB file system, so this image stays in memory, while a 3 MB
        // one goes to a file there. Both are destroyed before the unmount, so no open file keeps
        // the file system busy.
        TOVBitmap b(5000, 7000, ov24RGB);
        EXPECT_EQ(b.GetLocation(), ovMemory);
        TOVBitmap fits(1000, 1000, ov24RGB);
        EXPECT_EQ(fits.GetLocation(), ovFile);
    }
    EXPECT_EQ(::umount(small.c_str()), 0);
}

// Rows the file does not take raise "Write Error" when they are written back; none is dropped silently.
TEST_F(Storage, AFailedWriteBackRaisesWriteError) {
    OVGlobalSettings().SetDefMinFileSize(0);
    TOVBitmap b(5000, 7000, ov24RGB);
    ASSERT_EQ(b.GetLocation(), ovFile);
    // The limit is set after allocation, so the file exists already. 20 MiB hold about 1398 rows
    // of 15000 bytes, and writing back rows beyond that must raise.
    const TFileSizeLimit limit(20 << 20);
    try {
        for (int32_t y = 0; y < 7000; ++y)
            std::memset(b.GetScanLine(y), 7, 15000);
        ADD_FAILURE() << "rows beyond 20 MiB were dropped without an error";
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Write Error");
    }
}

TEST_F(Storage, ImagesUpToTheThresholdStayInMemoryAndLargerOnesGoToAFile) {
    // 12 x 4 ov8g: 12-byte rows, 48 bytes.
    OVGlobalSettings().SetDefMinFileSize(48);
    TOVBitmap exact(12, 4, ov8g);
    EXPECT_EQ(exact.GetLocation(), ovMemory);
    OVGlobalSettings().SetDefMinFileSize(47);
    TOVBitmap above(12, 4, ov8g);
    EXPECT_EQ(above.GetLocation(), ovFile);
    // The mapping covers exactly the image's 48 bytes.
    EXPECT_EQ(above.GetMemMap()->GetSize(), 48);
    EXPECT_EQ(exact.GetLocation(), ovMemory) << "a bitmap reads the setting when it is created";

    OVGlobalSettings().SetDefMinFileSize(0);
    // 0 sends even a 1 x 1 image to a file, while -1 keeps it in memory.
    EXPECT_EQ(TOVBitmap(1, 1, ov8g).GetLocation(), ovFile);
    OVGlobalSettings().SetDefMinFileSize(-1);
    EXPECT_EQ(TOVBitmap(1, 1, ov8g).GetLocation(), ovMemory);
}

TEST_F(Storage, RowsWrittenThroughAFileBackedScanLineAreWrittenBack) {
    OVGlobalSettings().SetDefMinFileSize(0);
    // 3000-byte rows: the working buffer holds 349 of them, so rows 3 and 900 page each other out.
    TOVBitmap b(1000, 1000, ov24RGB);
    ASSERT_EQ(b.GetLocation(), ovFile);
    // Row 3 is written, then row 900 lies outside the working buffer, so fetching it must write
    // row 3 back to the file before the buffer is reused. Reading row 3 again shows the write
    // survived.
    std::memset(b.GetScanLine(3), 0x5A, 3000);
    uint8_t* other = b.GetScanLine(900);
    std::memset(other, 0x11, 3000);
    EXPECT_EQ(b.GetScanLine(3)[2999], 0x5A) << "read back after the row was released";
    EXPECT_EQ(b.GetScanLine(900)[0], 0x11);
    EXPECT_EQ(b.GetScanLine(999)[0], 0) << "the last, shorter window";
    EXPECT_EQ(b.GetMemMap()->MappedCount(), 1) << "one working buffer";

    // GetRow rows stay valid together until FreeRow, each keeping its window; once they are freed,
    // memory goes back to one window.
    uint8_t* a = b.GetRow(10);
    uint8_t* c = b.GetRow(900);
    a[0] = 1;
    c[0] = 2;
    // Rows 10 and 900 are held by GetRow while a third window serves row 500, so three windows are
    // mapped at once.
    EXPECT_EQ(b.GetScanLine(500)[0], 0);
    EXPECT_EQ(b.GetMemMap()->MappedCount(), 3);
    // Freeing the rows writes them back and unmaps their windows; the values written through them
    // are read back after that.
    b.FreeRow(10);
    b.FreeRow(900);
    EXPECT_EQ(b.GetScanLine(10)[0], 1);
    EXPECT_EQ(b.GetScanLine(900)[0], 2);
    EXPECT_EQ(b.GetMemMap()->MappedCount(), 1);

    // Read-only access never writes back.
    b.SetAccess({TOVDataAccessItem::ovdRead});
    // Under read-only access, changes made through a row are discarded when the window moves on to
    // row 900, so row 5 is read back from the file without the 77.
    b.GetScanLine(5)[0] = 77;
    b.GetScanLine(900);
    b.SetAccess({TOVDataAccessItem::ovdRead, TOVDataAccessItem::ovdWrite});
    EXPECT_NE(b.GetScanLine(5)[0], 77);
}

TEST_F(Storage, TheTemporaryFileIsNamelessAndGoesWithTheBitmap) {
    OVGlobalSettings().SetDefMinFileSize(0);
    std::string name;
    {
        TOVBitmap b(10, 10, ov8g);
        ASSERT_EQ(b.GetLocation(), ovFile);
        name = b.GetMemMap()->GetFileName();
        // The name is TempPath, "IMG-", eight hex digits and ".tmp".
        EXPECT_TRUE(std::regex_match(name, std::regex(fDir.string() + "/IMG-[0-9A-F]{8}\\.tmp"))) << name;
        // The directory is empty while the bitmap lives, yet one handle points at the name, so the
        // file is open with no entry on disk.
        EXPECT_EQ(FilesInDir(), 0) << "no name on disk: it disappears even if the process dies";
        EXPECT_EQ(HandlesTo(name), 1);
    }
    // Destroying the bitmap closes the last handle, and the file's space goes with it.
    EXPECT_EQ(HandlesTo(name), 0) << "closed with the bitmap";
}

TEST_F(Storage, ATakenNameDrawsNewNumbers) {
    OVGlobalSettings().SetDefMinFileSize(0);
    const uint32_t seed = 12345;
    // The two names are drawn from the same random sequence the bitmap will draw after re-seeding:
    // the first is taken by a file made here, so the bitmap must move on to the second.
    RandSeed = seed;
    const std::string first =
        fDir.string() + "/IMG-" + IntToHex(static_cast<uint32_t>(Random(0x7FFFFFFF)), 8) + ".tmp";
    const std::string second =
        fDir.string() + "/IMG-" + IntToHex(static_cast<uint32_t>(Random(0x7FFFFFFF)), 8) + ".tmp";
    std::ofstream(first) << "taken";
    RandSeed = seed;
    TOVBitmap b(4, 4, ov8g);
    EXPECT_EQ(b.GetMemMap()->GetFileName(), second);
    // The bitmap's own file has no name on disk, so the only entry is the one made here, and it is
    // left in place.
    EXPECT_EQ(FilesInDir(), 1) << "the other file is left alone";
}

TEST_F(Storage, AnUncreatableFileFallsBackOrFailsAndLeavesNothing) {
    // TempPath points at a directory that does not exist, so no file can be created there.
    OVGlobalSettings().SetTempPath((fDir / "missing/").string());
    OVGlobalSettings().SetDefMinFileSize(0);
    TOVBitmap b(30, 20, ov24RGB);
    EXPECT_EQ(b.GetLocation(), ovMemory) << "a file request whose file cannot be created stays in memory";
    EXPECT_TRUE(b.IsSize(30, 20));

    // 300 x 200 x 3 = 180000 bytes, far above the 1000-byte limit, and the file cannot be made:
    // the allocation fails and leaves nothing on disk.
    OVSetBlockLimitForTesting(1000); // neither one block nor fragments of this image
    TOVBitmap none;
    EXPECT_FALSE(none.Allocate(300, 200, ov24RGB));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(FilesInDir(), 0);
}

TEST_F(Storage, FragmentsWhenOneBlockFailsThenTheFile) {
    // 2000 x 2400 ov24RGB: 6000-byte rows, 14.4 MB; one block refused, 4 fragments of 3.6 MB given.
    OVSetBlockLimitForTesting(4'000'000);
    // 2000 x 3 = 6000-byte rows, x 2400 = 14.4 MB, above the 4,000,000-byte block limit. Four
    // fragments of 600 rows, 3.6 MB each, fit under it.
    TOVBitmap b(2000, 2400, ov24RGB);
    ASSERT_EQ(b.GetLocation(), ovMemory);
    ASSERT_EQ(b.GetFragmentsCount(), 4);
    EXPECT_EQ(b.GetRowsPerFragment(), 600);
    // No single block holds the image, so GetMemory gives null.
    EXPECT_EQ(b.GetMemory(), nullptr);
    // Rows 599 and 600 lie on either side of the first fragment boundary, and 2399 is the last
    // row.
    for (int32_t y : {0, 599, 600, 2399})
        std::memset(b.GetScanLine(y), y % 251, 6000);
    EXPECT_EQ(b.GetScanLine(599) + 6000, b.GetScanLine(599) + b.GetRowLen()) << "rows inside a fragment";
    for (int32_t y : {0, 599, 600, 2399})
        EXPECT_EQ(b.GetScanLine(y)[5999], y % 251);

    // Eight fragments would be below 10 MiB each: no fragments, the file instead.
    OVSetBlockLimitForTesting(3'000'000);
    // With a limit of 3,000,000 a quarter of 3.6 MB no longer fits. The bitmap takes the file
    // instead and has no fragments.
    TOVBitmap onDisk(2000, 2400, ov24RGB);
    EXPECT_EQ(onDisk.GetFragmentsCount(), 0);
    EXPECT_EQ(onDisk.GetLocation(), ovFile);

    // Fragments switched off: the refused block leaves only the file. With locating on disk
    // switched off as well, nothing is left and the allocation fails. TearDown turns both back on.
    OVGlobalSettings().SetAutoFragmentBitmap(false);
    OVSetBlockLimitForTesting(4'000'000);
    EXPECT_EQ(TOVBitmap(2000, 2400, ov24RGB).GetLocation(), ovFile) << "fragments switched off";
    OVGlobalSettings().SetAutoLocateOnDisk(false);
    TOVBitmap nowhere;
    EXPECT_FALSE(nowhere.Allocate(2000, 2400, ov24RGB));
}

TEST_F(Storage, LocationMovesThePixels) {
    // 40 x 30 x 3 = 3600 bytes.
    TOVBitmap b(40, 30, ov24RGB);
    for (int32_t y = 0; y < 30; ++y)
        std::memset(b.GetScanLine(y), y + 1, 120);
    b.SetAlpha(3, 3, 9);
    ASSERT_EQ(b.GetLocation(), ovMemory);

    // Under the default threshold of -1 a move to the file is not taken, and the image stays in
    // memory.
    b.SetLocation(ovFile);
    EXPECT_EQ(b.GetLocation(), ovMemory) << "a small image: the allocation keeps it in memory";
    // A threshold of 0 on the bitmap itself lets the move happen, and the pixels and alpha go
    // along to the file.
    b.SetMinFileSize(0);
    b.SetLocation(ovFile);
    ASSERT_EQ(b.GetLocation(), ovFile);
    for (int32_t y = 0; y < 30; ++y)
        ASSERT_EQ(b.GetScanLine(y)[119], y + 1);
    EXPECT_EQ(b.GetAlpha(3, 3), 9);

    // 3600 bytes are above the bitmap's threshold of 0, so a move back to memory is refused until
    // the threshold rises to 1 MiB.
    b.SetLocation(ovMemory);
    EXPECT_EQ(b.GetLocation(), ovFile) << "above MinFileSize it stays in the file";
    b.SetMinFileSize(1 << 20);
    b.SetLocation(ovMemory);
    ASSERT_EQ(b.GetLocation(), ovMemory);
    for (int32_t y = 0; y < 30; ++y)
        ASSERT_EQ(b.GetScanLine(y)[0], y + 1);
}

TEST_F(Storage, FileBackedCopiesStreamTheFile) {
    OVGlobalSettings().SetDefMinFileSize(0);
    // 700 x 3 = 2100-byte rows, x 900 = 1,890,000 bytes.
    TOVBitmap a(700, 900, ov24RGB); // 1.9 MB: two chunks
    for (int32_t y = 0; y < 900; ++y)
        std::memset(a.GetScanLine(y), y % 256, 2100);
    // The target starts as a 1 x 1 ov8g and takes on the source's size and format. With the
    // threshold at 0, the copy also lands in a file.
    TOVBitmap b(1, 1, ov8g);
    b.Assign(&a);
    ASSERT_EQ(b.GetLocation(), ovFile);
    for (int32_t y : {0, 1, 450, 899})
        EXPECT_EQ(b.GetScanLine(y)[2099], y % 256);
    EXPECT_EQ(a.GetScanLine(899)[0], 899 % 256) << "the source is unchanged";
}

TEST_F(Storage, AHugeFileBackedImageCostsRowsNotTheImage) {
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(fDir.c_str(), &fs), 0);
    // The 1.2 GB file needs room on disk; with less than 3 GB free the test is skipped rather than
    // failed.
    if (static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize < (3ull << 30))
        GTEST_SKIP() << "needs 3 GB free in the temporary directory";
    OVGlobalSettings().SetDefMinFileSize(0);
    // VmHWM only rises, so the difference with this reading measures how far the peak grew while
    // the image was written and read.
    const int64_t before = ResidentPeakBytes();
    {
        TOVBitmap b(20000, 20000, ov24RGB); // 1.2 GB
        ASSERT_EQ(b.GetLocation(), ovFile);
        // Every row is written, then its first and last bytes are read back, so the whole image
        // passes through the working buffer.
        for (int32_t y = 0; y < 20000; ++y)
            std::memset(b.GetScanLine(y), y % 253, 60000);
        for (int32_t y = 0; y < 20000; y += 1) {
            const uint8_t* row = b.GetScanLine(y);
            ASSERT_EQ(row[0], y % 253);
            ASSERT_EQ(row[59999], y % 253);
        }
    }
    const int64_t growth = ResidentPeakBytes() - before;
    // A growth under 64 MiB for a 1.2 GB image shows that only rows were held in memory, not the
    // whole image.
    EXPECT_LT(growth, 64ll << 20) << "resident memory grew by " << growth;
    EXPECT_EQ(FilesInDir(), 0);
}

TEST_F(Storage, TheFileDisappearsWhenTheProcessIsKilled) {
    const std::string dir = fDir.string() + "/";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child makes a file-backed image, reports through the pipe whether it is in a file, then
    // waits until it is killed. _exit keeps the child from running the parent's exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        OVGlobalSettings().SetTempPath(dir);
        OVGlobalSettings().SetDefMinFileSize(0);
        TOVBitmap b(1000, 1000, ov24RGB);
        const char ok = b.GetLocation() == ovFile ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // The read blocks until the child has allocated and written its answer.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL runs no destructors, yet the directory is empty, because the file had no name on
    // disk in the first place.
    EXPECT_EQ(FilesInDir(), 0);
}

// ---- Settings ---------------------------------------------------------------------------------------

TEST(GlobalSettings, DefaultsAndShortcuts) {
    // These values hold because each TearDown in this file restores the settings it changes.
    TOVGlobalSettings& s = OVGlobalSettings();
    EXPECT_TRUE(s.GetAuthoritative());
    EXPECT_EQ(s.GetDefMinFileSize(), -1);
    EXPECT_TRUE(s.GetAutoLocateOnDisk());
    EXPECT_TRUE(s.GetAutoFragmentBitmap());
    EXPECT_EQ(s.GetTempPath(), "");
    EXPECT_TRUE(s.GetUseGDIPlus());
    EXPECT_EQ(s.GetDefaultResampleFilter(), TResampleFilter::rfFastLinear);
    EXPECT_EQ(s.GetDefaultRotateAntiAlias(), TOVAntialiasMode::ovrFast);
    int32_t r = 0, g = 0, b = 0;
    s.GetColorToGrayCoefficients(r, g, b);
    // Red 21 and green 71 with a total of 100 leave 8 for blue.
    EXPECT_EQ(r + g + b, 100);
    EXPECT_EQ(r, 21);
    EXPECT_EQ(g, 71);
    EXPECT_EQ(s.GetImageProcMaxThreads(), 4);
    EXPECT_EQ(s.GetImageProcThreadsMinSize(), 65536);
    EXPECT_EQ(s.GetMinZoomDisplayGrid(), 400);
    EXPECT_EQ(s.GetSelectionGridColor(), 0xA0A0A0u);
    EXPECT_EQ(s.GetDefaultDpiX(), 300);
    EXPECT_EQ(s.GetLayerCurveQuality(), 4);
    EXPECT_EQ(s.GetDefaultLayerShape(), TOVShape::ovsEllipse);
    EXPECT_EQ(s.GetLayerShadowAlphaThreshold(), 50);
    EXPECT_TRUE(s.GetLayerFastDrawingEffects().Contains(TOVLayerFastDrawingEffect::ovleNoAntiAlias));
    EXPECT_FALSE(s.GetLayerFastDrawingEffects().Contains(TOVLayerFastDrawingEffect::ovleNoMasks));
    EXPECT_FALSE(s.GetLayerFastDrawingEffects().Contains(TOVLayerFastDrawingEffect::ovleNoTextSmoothing));
    EXPECT_TRUE(s.GetLayerCacheMethods().Contains(TOVLayerCacheMethod::ovcmOtherLayerContent));

    using enum TOVKeyboardShortcut;
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsBold), 0x4042);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsSelectAll), 0x4041);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsProperties), 0x800D);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsDelete), 0x2E);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsSendBackward), 0x40DB);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsIncreaseFontSize), 0x40BE);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsFindNext), 0x2073);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsOpenParent), 0x8025);
    EXPECT_EQ(s.GetKeyboardShortcuts(ovsEditText), s.GetKeyboardShortcuts(ovsRename)) << "F2 for both";

    EXPECT_EQ(s.GetSystemDpiX(), 96);
    EXPECT_GT(s.GetVScrollWidth(), 0);
    EXPECT_GE(s.GetCoreCount(), 1);
    // The default core count equals the detected one.
    EXPECT_EQ(s.GetDefaultCoresCount(), s.GetCoreCount()) << "cached";
}

TEST(GlobalSettings, ASecondInstanceForwardsToTheGlobalOne) {
    TOVGlobalSettings& global = OVGlobalSettings();
    const int instances = TOVGlobalSettings::InstanceCount();
    {
        // A second instance, made while the global one exists, is not authoritative. Its reads and
        // writes go to the global settings in both directions.
        TOVGlobalSettings second(nullptr);
        EXPECT_FALSE(second.GetAuthoritative());
        EXPECT_EQ(TOVGlobalSettings::InstanceCount(), instances + 1);
        second.SetGuidelineCount(9);
        EXPECT_EQ(global.GetGuidelineCount(), 9);
        global.SetRedToGrayCoef(30);
        EXPECT_EQ(second.GetRedToGrayCoef(), 30);
        second.SetKeyboardShortcuts(TOVKeyboardShortcut::ovsBold, 0x4043);
        EXPECT_EQ(global.GetKeyboardShortcuts(TOVKeyboardShortcut::ovsBold), 0x4043);
        // The shortcut and the red coefficient are set back to their defaults before the instance
        // goes, so later tests see the defaults; the guideline count stays at 5, as checked after
        // the scope.
        second.SetKeyboardShortcuts(TOVKeyboardShortcut::ovsBold, 0x4042);
        global.SetRedToGrayCoef(21);
        second.SetGuidelineCount(5);
    }
    EXPECT_EQ(TOVGlobalSettings::InstanceCount(), instances);
    EXPECT_EQ(global.GetGuidelineCount(), 5);
}

// ---- The platform bitmap place ----------------------------------------------------------------------

TEST(PlatformBitmapPlace, FormatsItHoldsAndTheFourItRefuses) {
    // Each format requested from the platform bitmap, the format it ends up with, and whether the
    // allocation succeeds. ov16g becomes ov8g, and four formats are refused.
    const struct {
        TOVPixelFormat Request, Result;
        bool Ok;
    } table[] = {{ov1g, ov1g, true},         {ov8p, ov8p, true},       {ov8g, ov8g, true},
                 {ov16g, ov8g, true},        {ov24RGB, ov24RGB, true}, {ov32RGB, ov32RGB, true},
                 {ov32f, ov32f, false},      {ovCMYK, ovCMYK, false},  {ov48RGB, ov48RGB, false},
                 {ovCIELab, ovCIELab, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.Request));
        TOVBitmap b;
        b.SetLocation(ovTBitmap);
        EXPECT_EQ(b.Allocate(7, 5, row.Request), row.Ok);
        if (!row.Ok) {
            // A refused allocation leaves the bitmap without width.
            EXPECT_EQ(b.GetWidth(), 0);
            continue;
        }
        EXPECT_EQ(b.GetLocation(), ovTBitmap);
        EXPECT_EQ(b.GetPixelFormat(), row.Result);
        ASSERT_EQ(b.GetBitmapScanlines().size(), 5u);
        // GetScanLine(0) is the platform's first scanline, and GetMemory is its last one.
        EXPECT_EQ(b.GetScanLine(0), b.GetBitmapScanlines()[0]) << "row 0 is the platform's top row";
        EXPECT_EQ(b.GetMemory(), b.GetBitmapScanlines().back());
        TBitmap* platform = b.VclBitmap();
        EXPECT_EQ(platform->GetWidth(), 7);
        if (row.Result == ov8g) {
            // An 8-bit gray image gets a gray ramp palette, so entry 200 is RGB(200, 200, 200).
            EXPECT_EQ(platform->GetPaletteEntry(200), RGB(200, 200, 200)) << "gray ramp";
        }
    }
}

TEST(PlatformBitmapPlace, CanvasDrawingLandsOnTheRowsGetScanLineGives) {
    for (TOVBitmapOrigin origin : {TOVBitmapOrigin::ovboBOTTOMLEFT, TOVBitmapOrigin::ovboTOPLEFT}) {
        TOVBitmap b(6, 4, ov24RGB);
        b.SetOrigin(origin);
        for (int32_t y = 0; y < 4; ++y)
            std::memset(b.GetScanLine(y), 0, 18);
        TCanvas* canvas = b.GetCanvas();
        ASSERT_EQ(b.GetLocation(), ovTBitmap);
        canvas->GetBrush().SetColor(clRed);
        // The rectangle excludes its right and bottom edges, so it covers columns 1 and 2 of row
        // 0; the checks around it show nothing spilled over, whatever the origin.
        canvas->FillRect(Rect(1, 0, 3, 1)); // row 0, columns 1 and 2
        EXPECT_EQ(b.GetPixels(1, 0), CreateRGB(255, 0, 0)) << static_cast<int>(origin);
        EXPECT_EQ(b.GetPixels(2, 0), CreateRGB(255, 0, 0));
        EXPECT_EQ(b.GetPixels(3, 0), CreateRGB(0, 0, 0));
        EXPECT_EQ(b.GetPixels(1, 1), CreateRGB(0, 0, 0));
        EXPECT_EQ(b.GetPixels(1, 3), CreateRGB(0, 0, 0));
    }
    TOVBitmap empty;
    EXPECT_NE(empty.GetCanvas(), nullptr) << "an empty bitmap has a canvas too";
    EXPECT_EQ(empty.GetPixelFormat(), ov24RGB);
}

TEST(PlatformBitmapPlace, MovingThereKeepsTheImageAndResizingKeepsContent) {
    TOVBitmap b(9, 7, ov8p);
    b.SetPalette(4, CreateRGB(10, 20, 30));
    for (int32_t y = 0; y < 7; ++y)
        std::memset(b.GetScanLine(y), y, 9);
    // Asking for the platform bitmap moves the pixels there; the 8-bit palette goes along, and
    // later palette changes reach it too.
    TBitmap* platform = b.VclBitmap();
    ASSERT_EQ(b.GetLocation(), ovTBitmap);
    EXPECT_EQ(platform->GetPixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(platform->GetPaletteEntry(4), RGB(10, 20, 30)) << "the palette reaches the platform bitmap";
    b.SetPalette(5, CreateRGB(1, 2, 3));
    EXPECT_EQ(platform->GetPaletteEntry(5), RGB(1, 2, 3));
    for (int32_t y = 0; y < 7; ++y)
        ASSERT_EQ(b.GetScanLine(y)[8], y);
    // Width and height change one after the other. The kept top-left part still holds row y's
    // value y in column 8.
    b.SetWidth(20);
    b.SetHeight(4);
    ASSERT_TRUE(b.IsSize(20, 4, ov8p));
    for (int32_t y = 0; y < 4; ++y)
        ASSERT_EQ(b.GetScanLine(y)[8], y);
    EXPECT_EQ(b.GetPixels(8, 3), CreateRGB(0, 0, 0)) << "index 3 is black";
    EXPECT_EQ(platform->GetPaletteEntry(4), RGB(10, 20, 30)) << "the palette survives the resize";
}

TEST(PlatformBitmapPlace, CopyToAndFromPlatformBitmaps) {
    TOVBitmap rgb(3, 2, clBlue, 255);
    rgb.SetAlpha(1, 1, 66);
    TBitmap out;
    // With true, the copy is a 32-bit bitmap whose fourth byte of each pixel is the alpha: pixel 1
    // of row 1 has its alpha at byte 4 + 3. The first byte, 255, is blue.
    rgb.CopyToTBitmap(out, true);
    EXPECT_EQ(out.GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(out.GetScanLine(1)[4 + 3], 66) << "the alpha in the fourth byte";
    EXPECT_EQ(out.GetScanLine(0)[3], 255);
    EXPECT_EQ(out.GetScanLine(0)[0], 255) << "blue";

    TOVBitmap back;
    // Copying back with true turns the fourth bytes into an alpha channel on a 24-bit image. With
    // false, the image stays 32-bit and keeps its alpha inside the pixels.
    back.CopyFromTBitmap(out, true);
    EXPECT_EQ(back.GetPixelFormat(), ov24RGB);
    EXPECT_EQ(back.GetAlpha(1, 1), 66) << "the fourth bytes became the alpha channel";
    TOVBitmap raw;
    raw.CopyFromTBitmap(out, false);
    EXPECT_EQ(raw.GetPixelFormat(), ov32RGB);
    EXPECT_EQ(raw.GetAlphaLocation(), iaRGBA);

    TBitmap words;
    words.SetPixelFormat(TPixelFormat::pf16bit);
    words.SetSize(1, 1);
    // In 5-6-5 each field is shifted up to 8 bits with zeros below: red 0x1F gives 0xF8, green
    // 0x20 gives 0x80, blue 0x01 gives 0x08.
    reinterpret_cast<uint16_t*>(words.GetScanLine(0))[0] = (0x1F << 11) | (0x20 << 5) | 0x01; // 5-6-5
    TOVBitmap fromWords;
    fromWords.CopyFromTBitmap(words, true);
    EXPECT_EQ(fromWords.GetPixels(0, 0), CreateRGB(0xF8, 0x80, 0x08));
    words.SetPixelFormat(TPixelFormat::pf15bit);
    // In 5-5-5 the same shift gives red 0xF8, green 0x10 gives 0x80, blue 0x08: the same color as
    // from the 5-6-5 word.
    reinterpret_cast<uint16_t*>(words.GetScanLine(0))[0] = (0x1F << 10) | (0x10 << 5) | 0x01; // 5-5-5
    fromWords.CopyFromTBitmap(words, true);
    EXPECT_EQ(fromWords.GetPixels(0, 0), CreateRGB(0xF8, 0x80, 0x08));

    TOVBitmap gray16(2, 1, ov16g);
    reinterpret_cast<uint16_t*>(gray16.GetScanLine(0))[1] = 0xAB12;
    TBitmap gray;
    gray16.CopyToTBitmap(gray, false);
    EXPECT_EQ(gray.GetPixelFormat(), TPixelFormat::pf8bit);
    // 16-bit gray becomes 8-bit by keeping the high byte: 0xAB12 gives 0xAB.
    EXPECT_EQ(gray.GetScanLine(0)[1], 0xAB) << "the high byte";
    for (TOVPixelFormat refused : {ovCMYK, ov48RGB, ovCIELab}) {
        TOVBitmap b(1, 1, refused);
        EXPECT_THROW(b.CopyToTBitmap(gray, false), EOVException);
    }
    try {
        TOVBitmap(1, 1, ovCMYK).CopyToTBitmap(gray, false);
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "CMYK to TBitmap not supported");
    }
}

TEST(PlatformBitmapPlace, AnAdoptedPlatformBitmapIsUsedInPlaceAndNotFreed) {
    TBitmap platform;
    platform.SetPixelFormat(TPixelFormat::pf24bit);
    platform.SetSize(5, 3);
    {
        TOVBitmap b;
        // The platform bitmap is adopted in place: the rows GetScanLine gives are its own, so the
        // platform bitmap must outlive b.
        b.EncapsulateTBitmap(&platform, true);
        EXPECT_TRUE(b.GetEncapsulatedFromTBitmap());
        EXPECT_TRUE(b.IsSize(5, 3, ov24RGB));
        EXPECT_EQ(b.GetScanLine(2), platform.GetScanLine(2));
        b.SetPixels(4, 2, CreateRGB(1, 2, 3));
        // Pixel 4 of a 24-bit row starts at byte 4 x 3 = 12.
        EXPECT_EQ(platform.GetScanLine(2)[12], 3) << "no copy: r lands in the platform row";
        // Allocating again reshapes the adopted platform bitmap instead of replacing it, and b's
        // destruction leaves it alive.
        ASSERT_TRUE(b.Allocate(8, 8, ov24RGB));
        EXPECT_EQ(platform.GetWidth(), 8) << "an adopted bitmap is reshaped, not replaced";
    }
    EXPECT_EQ(platform.GetWidth(), 8) << "still alive after the bitmap went";
}

// An image kept in a file by its own threshold (not the process's) stays in a file through the
// operations that build it anew, its alpha channel too.
TEST_F(Storage, AnImageKeptInAFileByItsOwnThresholdStaysThereThroughItsOperations) {
    // Each case names an operation and applies it to a bitmap made for that case.
    struct TCase {
        const char* Name;
        std::function<void(TOVBitmap&)> Apply;
    };
    const TCase cases[] = {
        {"Resample, bilinear",
         [](TOVBitmap& b) {
             b.Resample(50, 31, TResampleFilter::rfBilinear);
         }},
        {"Resample, nearest",
         [](TOVBitmap& b) {
             b.Resample(17, 60, TResampleFilter::rfNone);
         }},
        {"Resample, Lanczos",
         [](TOVBitmap& b) {
             b.Resample(23, 15, TResampleFilter::rfLanczos3);
         }},
        {"Rotate, nearest",
         [](TOVBitmap& b) {
             b.Rotate(30, TOVAntialiasMode::ovrNone, clNone);
         }},
        {"Rotate, bilinear",
         [](TOVBitmap& b) {
             b.Rotate(-21, TOVAntialiasMode::ovrBilinear, clBlue);
         }},
        {"Rotate, shears",
         [](TOVBitmap& b) {
             b.Rotate(30, TOVAntialiasMode::ovrFast, clNone);
         }},
        {"Crop",
         [](TOVBitmap& b) {
             b.Crop(3, 4, 30, 20);
         }},
        {"Resize",
         [](TOVBitmap& b) {
             b.Resize(60, 50, 0, 255, TOVHAlign::ovhCenter, TOVVAlign::ovvCenter);
         }},
        {"Resize by sides",
         [](TOVBitmap& b) {
             b.Resize(2, 3, -4, 5, 0, 0);
         }},
        {"Soft shadow",
         [](TOVBitmap& b) {
             b.ApplySoftShadow(3, 3, 128, TRGB{0, 0, 0}, true, 80, 4);
         }},
        {"Inner glow",
         [](TOVBitmap& b) {
             b.ApplyInnerGlow(2, 2, TRGB{255, 0, 0}, 3);
         }},
        {"Feathering",
         [](TOVBitmap& b) {
             b.FeatherAlphaEdges(3, false);
         }},
        {"Format",
         [](TOVBitmap& b) {
             b.SetPixelFormat(ov32RGB);
         }},
    };
    for (const TCase& c : cases) {
        TOVBitmap b;
        // The bitmap's own threshold of 0 puts it in a file while the process setting, restored to
        // -1 by TearDown, would keep it in memory.
        b.SetMinFileSize(0);
        b.Allocate(40, 24, TColor{0x336699}, 255);
        // The alpha fill gives the bitmap an alpha channel, which must be in a file too before the
        // operation runs.
        b.AlphaFillRect(0, 0, 9, 23, 0, 0, TOVGradientDir::gdHorizontal);
        ASSERT_EQ(b.GetLocation(), ovFile);
        ASSERT_EQ(b.GetAlphaChannel()->GetLocation(), ovFile);
        c.Apply(b);
        EXPECT_EQ(b.GetLocation(), ovFile) << c.Name;
        EXPECT_EQ(b.GetMinFileSize(), 0) << c.Name;
        // Only an alpha channel that is still there after the operation is checked.
        if (TOVBitmap* alpha = b.GetAlphaChannelOpt()) {
            EXPECT_EQ(alpha->GetLocation(), ovFile) << c.Name << ", alpha";
        }
    }
}
