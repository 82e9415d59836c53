#pragma once

// Private to the RTF reader: the fields whose instruction gives a character of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// A SYMBOL field: the character's code, whether it is Unicode (\u), and the font it names (\f).
struct TRtfSymbolField {
    int64_t Code = 0;
    bool Unicode = false;
    std::string FontName;
};

// The SYMBOL field an instruction describes: "SYMBOL" (any case), a code in decimal or 0x hexadecimal
// (1 … 0x10FFFF), then switches. Anything else gives nothing.
std::optional<TRtfSymbolField> ParseSymbolField(std::string_view aInstruction);

} // namespace ov
