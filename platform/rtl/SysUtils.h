#pragma once

#include "platform/rtl/Colors.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace ov {

// Locale-independent text conversions. Numbers never go through the C library's locale.

using TFormatArg = std::variant<int64_t, std::string>;

// %d, %u, %x, %s and %% with optional width (up to 65535) and '-' flag. A directive without a fitting
// argument raises EConvertError, as do an unknown directive and a wider width.
std::string Format(const std::string& aFormat, std::initializer_list<TFormatArg> aArgs);

// Character counts of the system are UTF-16 code units.
int32_t Utf16Length(const std::string& aText);
// Between UTF-8 and UTF-16 at the edges that fix UTF-16 (streams): a malformed sequence or an unpaired
// surrogate becomes U+FFFD.
std::u16string UTF8ToUTF16(const std::string& aText);
// Appends the UTF-8 form of a code point; one outside Unicode or a surrogate appends U+FFFD.
void AppendUtf8(std::string& aOut, char32_t aCodePoint);
std::string UTF16ToUTF8(const std::u16string& aText);
// The first aUnits UTF-16 code units of aText (a character that would be cut in two is left out).
std::string Utf16Left(const std::string& aText, int32_t aUnits);

// The local date and time as days since 30 December 1899, the fraction being the time of day.
double Now();

std::string IntToStr(int64_t aValue);
std::string IntToHex(uint64_t aValue, int aDigits);
// Decimal, or hexadecimal with a leading '$' or "0x"; surrounding blanks are not allowed.
int64_t StrToInt64(const std::string& aText); // raises EConvertError
int32_t StrToInt(const std::string& aText);   // raises EConvertError (also when out of 32-bit range)
int32_t StrToIntDef(const std::string& aText, int32_t aDefault);

// General format with 15 significant digits, '.' as decimal separator ("0.1", "1E20", "0.000015", "1.5E-6"):
// fixed layout while at most 15 digits precede the point and the magnitude is at least 0.00001.
std::string FloatToStr(double aValue);
double StrToFloat(const std::string& aText); // raises EConvertError; accepts '.' only

// Colour names ("clRed", "clBtnFace", "clNone") or "$00BBGGRR".
std::string ColorToString(TColor aColor);
TColor StringToColor(const std::string& aText); // raises EConvertError

} // namespace ov
