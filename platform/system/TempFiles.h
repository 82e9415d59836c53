#pragma once

#include <cstdint>
#include <string>

namespace ov {

// The system's temporary directory, ending with a path separator.
std::string GetTempDirectory();

enum class TTempFileResult : uint8_t { Created, NameTaken, Failed };

// Creates a new file of exactly this name for reading and writing and removes the name at once, so
// that the file disappears when closed, also when the process dies. aHandle receives the handle.
TTempFileResult CreateTemporaryFile(const std::string& aFileName, int& aHandle);

// Whole-count positional I/O on such a handle; false when the count could not be moved.
bool ReadFileAt(int aHandle, void* aBuffer, int64_t aCount, int64_t aOffset);
bool WriteFileAt(int aHandle, const void* aBuffer, int64_t aCount, int64_t aOffset);
// Sizes the file and reserves its blocks on the disk, so that later writes inside it cannot fail for
// lack of space; false when the disk cannot hold it.
bool ReserveFileLength(int aHandle, int64_t aSize);
void CloseFile(int aHandle);

} // namespace ov
