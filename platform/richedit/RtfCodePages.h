#pragma once

// The byte encodings rich text names by code page (\ansicpg) or font charset (\fcharsetN).

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Appends one code point as UTF-8; surrogates and values beyond Unicode become U+FFFD.
void AppendUtf8(std::string& aOut, char32_t aCodePoint);

bool IsValidUtf8(std::string_view aText);

// The Windows code page of a font charset; charsets that name none use the document's.
int32_t CodePageOfCharset(int32_t aCharset, int32_t aDocumentCodePage);

// Appends bytes of a code page as UTF-8. Code pages that are unknown or do not keep ASCII are read
// as windows-1252; invalid sequences become U+FFFD.
void AppendCodePageText(std::string& aOut, int32_t aCodePage, std::string_view aBytes);

} // namespace ov
