#pragma once

#include "platform/rtl/SysUtils.h"

// The byte encodings rich text names by code page (\ansicpg) or font charset (\fcharsetN).

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

bool IsValidUtf8(std::string_view aText);

// Symbol fonts (\fcharset2) have no code page: their bytes are glyph numbers, read as U+F000 + byte,
// where fonts with a symbol character map keep those glyphs.
inline constexpr int32_t kSymbolCodePage = 42;

// The Windows code page of a font charset; charsets that name none use the document's.
int32_t CodePageOfCharset(int32_t aCharset, int32_t aDocumentCodePage);

// A byte that starts a two-byte character in the East Asian code pages (932, 936, 949, 950).
bool IsLeadByte(int32_t aCodePage, uint8_t aByte);

// Appends bytes of a code page as UTF-8. Code pages that are unknown or do not keep ASCII are read
// as windows-1252; invalid sequences become U+FFFD.
void AppendCodePageText(std::string& aOut, int32_t aCodePage, std::string_view aBytes);

} // namespace ov
