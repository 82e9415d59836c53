#pragma once

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <string>

namespace ov {

// The system's one exception class: misuse and bad data, with a fixed message text.
class EOVException : public Exception {
public:
    using Exception::Exception;
};

// The message catalogue, by code.
enum class TOVMessage : uint8_t {
    ovmReadError,
    ovmWriteError,
    ovmInvalidSource,
    ovmInvalidDestination,
    ovmIndexOutOfBounds, // %d: the index
    ovmBitmapUnavailable,
    ovmOnlyImageLayers,
    ovmFileStreamCorrupt,
    ovmGdiPlusObject,      // %d: the status
    ovmUnableToReposition, // %d: the table
    ovmUnsupportedPixelFormat
};

// The catalogue text for a code; codes outside the catalogue give "Unexpected Error (#code)". aArg
// fills the %d of the texts that have one.
std::string OVMessage(int aCode, int64_t aArg = 0);
inline std::string OVMessage(TOVMessage aMessage, int64_t aArg = 0) {
    return OVMessage(static_cast<int>(aMessage), aArg);
}

[[noreturn]] inline void RaiseOV(TOVMessage aMessage, int64_t aArg = 0) {
    throw EOVException(OVMessage(aMessage, aArg));
}

} // namespace ov
