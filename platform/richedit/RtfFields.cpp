#include "platform/richedit/RtfFields_p.h"

#include <algorithm>
#include <cctype>

namespace ov {

namespace {

// Returns the value of one digit, or -1 when c is no digit of the base; hex letters count in
// either case.
int DigitValue(char c, bool aHex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (!aHex)
        return -1;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

std::optional<TRtfSymbolField> ParseSymbolField(std::string_view aInstruction) {
    std::string_view rest = aInstruction;
    const auto skipSpaces = [&] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    };
    skipSpaces();
    if (rest.size() < 6 || !std::equal(rest.begin(), rest.begin() + 6, "SYMBOL", [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == b;
        }))
        return std::nullopt;
    rest.remove_prefix(6);
    skipSpaces();
    TRtfSymbolField field;
    const bool hex = rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    if (hex)
        rest.remove_prefix(2);
    size_t digits = 0;
    // At most eight digits are taken, so the value stays far inside int64_t before the range
    // check; e.g. "0x2022" gives 8226.
    while (digits < rest.size() && digits < 8 && DigitValue(rest[digits], hex) >= 0) {
        field.Code = field.Code * (hex ? 16 : 10) + DigitValue(rest[digits], hex);
        ++digits;
    }
    // No digits (as in "SYMBOL 0x" alone), a zero code, or a code past 0x10FFFF gives no field.
    if (digits == 0 || field.Code <= 0 || field.Code > 0x10FFFF)
        return std::nullopt;
    rest.remove_prefix(digits);
    while (!rest.empty()) {
        const size_t slash = rest.find('\\');
        if (slash == std::string_view::npos || slash + 1 >= rest.size())
            break;
        const char option = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[slash + 1])));
        rest.remove_prefix(slash + 2);
        skipSpaces();
        if (option == 'u') {
            field.Unicode = true;
        } else if (option == 'f') {
            // A quoted name runs to the next quote, which stays in rest and is passed over by the
            // next search for a backslash; an unquoted name runs to the next space or the end.
            const bool quoted = !rest.empty() && rest.front() == '"';
            if (quoted)
                rest.remove_prefix(1);
            const size_t end = rest.find(quoted ? '"' : ' ');
            field.FontName = std::string(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    return field;
}

} // namespace ov
