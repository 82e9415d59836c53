/*
 * Maps a message code to its catalogue text, and formats the argument only into texts that hold
 * %d.
 */
#include "graphics/EOVException.h"

#include "platform/rtl/SysUtils.h"

#include <array>

namespace ov {

std::string OVMessage(int aCode, int64_t aArg) {
    static constexpr std::array<const char*, 11> kTexts = {
        "Read Error",
        "Write Error",
        "Invalid Source",
        "Invalid Destination",
        "Index out of bounds (%d)",
        "Bitmap is unavailable",
        "Method only supported for image layers",
        "File stream is corrupt",
        "Error creating GDI+ object (#%d)",
        "Unable to reposition table (%d)",
        "Unsupported pixel format",
    };
    // A negative code, or one at or past the eleven entries such as 11, gives the generic text
    // filled with the code itself, not aArg.
    if (aCode < 0 || aCode >= static_cast<int>(kTexts.size()))
        return Format("Unexpected Error (#%d)", {int64_t{aCode}});
    const std::string text = kTexts[aCode];
    return text.find("%d") == std::string::npos ? text : Format(text, {aArg});
}

} // namespace ov
