/*
 * Creates temporary files that only their handle can reach and moves whole byte counts to and from
 * them by position. A file is opened exclusively under a name the caller picks and then unlinked
 * at once. The positional calls neither use nor move the file offset, so reads and writes at
 * different offsets need no seek in between.
 */
#include "platform/system/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace ov {

std::string GetTempDirectory() {
    std::string dir;
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        if (const char* value = std::getenv(name); value && *value) {
            dir = value;
            break;
        }
    if (dir.empty())
        dir = "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

TTempFileResult CreateTemporaryFile(const std::string& aFileName, int& aHandle) {
    // O_EXCL makes the open fail with EEXIST when the name already exists, which is reported as
    // NameTaken so the caller can try another name; 0600 limits the file to its owner.
    aHandle = ::open(aFileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (aHandle < 0)
        return errno == EEXIST ? TTempFileResult::NameTaken : TTempFileResult::Failed;
    ::unlink(aFileName.c_str());
    return TTempFileResult::Created;
}

namespace {

template <class TBuffer, class TCall>
bool TransferAt(TBuffer* aBuffer, int64_t aCount, int64_t aOffset, TCall aCall) {
    int64_t done = 0;
    while (done < aCount) {
        // A short transfer moves on by the count done and asks for the rest: 100 bytes coming back
        // as 60 and then 40 end with done = 100.
        const ssize_t n = aCall(aBuffer + done, static_cast<size_t>(aCount - done), aOffset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of file on a read, so reading past the end returns false instead of
        // looping forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool ReadFileAt(int aHandle, void* aBuffer, int64_t aCount, int64_t aOffset) {
    return TransferAt(static_cast<uint8_t*>(aBuffer), aCount, aOffset,
                      [aHandle](uint8_t* p, size_t n, int64_t o) { return ::pread(aHandle, p, n, o); });
}

bool WriteFileAt(int aHandle, const void* aBuffer, int64_t aCount, int64_t aOffset) {
    return TransferAt(
        static_cast<const uint8_t*>(aBuffer), aCount, aOffset,
        [aHandle](const uint8_t* p, size_t n, int64_t o) { return ::pwrite(aHandle, p, n, o); });
}

bool ReserveFileLength(int aHandle, int64_t aSize) {
    // A negative size is refused before the call; posix_fallocate returns an error number instead
    // of setting errno.
    return aSize >= 0 && ::posix_fallocate(aHandle, 0, aSize) == 0;
}

void CloseFile(int aHandle) {
    if (aHandle >= 0)
        ::close(aHandle);
}

} // namespace ov
