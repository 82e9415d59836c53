#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ov {

// A globally unique identifier (16 bytes in streams: D1, D2, D3 little-endian, then D4).
struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0, D3 = 0;
    std::array<uint8_t, 8> D4{};
    bool operator==(const TGUID&) const = default;
};

// A random (version 4) GUID.
TGUID CreateGUID();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hexadecimal digits.
std::string GUIDToString(const TGUID& aGuid);
// The same text, digits in either case; anything else raises EConvertError.
TGUID StringToGUID(const std::string& aText);

} // namespace ov
