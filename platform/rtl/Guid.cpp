/*
 * Creates random version 4 GUIDs and converts them to and from the braced 38-character text.
 * GUIDToString and StringToGUID use the same field positions, so a GUID survives the round trip.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <random>

namespace ov {

TGUID CreateGUID() {
    // Each thread has its own generator, seeded once from random_device, so no generator state is
    // shared between threads.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    const uint64_t hi = engine(), lo = engine();
    TGUID guid;
    guid.D1 = static_cast<uint32_t>(hi >> 32);
    guid.D2 = static_cast<uint16_t>(hi >> 16);
    // Keeps the low 12 bits of hi under the version nibble 4; bits 12 to 15 of hi are dropped.
    guid.D3 = static_cast<uint16_t>((hi & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = static_cast<uint8_t>(lo >> (56 - 8 * i));
    // Forces the top two bits of the first D4 byte to binary 10, the standard variant.
    guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

std::string GUIDToString(const TGUID& aGuid) {
    std::string text =
        "{" + IntToHex(aGuid.D1, 8) + "-" + IntToHex(aGuid.D2, 4) + "-" + IntToHex(aGuid.D3, 4) + "-";
    for (int i = 0; i < 8; ++i) {
        // A hyphen before D4[2] splits D4 into its 2-byte and 6-byte groups.
        if (i == 2)
            text += '-';
        text += IntToHex(aGuid.D4[i], 2);
    }
    return text + "}";
}

namespace {

uint64_t HexField(const std::string& aText, size_t aStart, size_t aDigits) {
    uint64_t value = 0;
    for (size_t i = aStart; i < aStart + aDigits; ++i) {
        const char c = aText[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            throw EConvertError("'" + aText + "' is not a valid GUID value");
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

} // namespace

TGUID StringToGUID(const std::string& aText) {
    const auto bad = [&] {
        throw EConvertError("'" + aText + "' is not a valid GUID value");
    };
    // Braces must sit at 0 and 37 and hyphens at 9, 14, 19 and 24; HexField then rejects any other
    // position that is not a hex digit.
    if (aText.size() != 38 || aText.front() != '{' || aText.back() != '}' || aText[9] != '-' ||
        aText[14] != '-' || aText[19] != '-' || aText[24] != '-')
        bad();
    TGUID guid;
    guid.D1 = static_cast<uint32_t>(HexField(aText, 1, 8));
    guid.D2 = static_cast<uint16_t>(HexField(aText, 10, 4));
    guid.D3 = static_cast<uint16_t>(HexField(aText, 15, 4));
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = static_cast<uint8_t>(HexField(aText, i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2), 2));
    return guid;
}

} // namespace ov
