#pragma once

// The text forms of layer properties ("OVLP_Key=value" lines): how each type of field is written and
// read, and the fields made of parts (shadow, glow, text styling, font) that give several keys under one
// prefix. The property tables (OVLayerFields.h) expand to Put and Take for each row.

#include "graphics/canvas/TOVCanvasTextStyling.h"
#include "layers/OVEnumRanges.h"
#include "layers/OVLayerTypes.h"
#include "platform/classes/TStrings.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ov::props {

// Keys compare without regard to case.
bool SameKey(std::string_view a, std::string_view b);
// Without the leading and trailing characters below 33.
std::string Trimmed(std::string_view aText);
// Appends aKey, the list's separator and aValue.
void Add(TStringList& aProps, std::string_view aKey, const std::string& aValue);

std::string BoolText(bool aValue);
std::string DoubleText(double aValue);
std::string ColourText(TColor aValue);
// Line breaks (CR LF, and a lone CR or LF) as "/**/", so that a text stays on its line; read back as CR LF.
std::string TextText(const std::string& aValue);
// "1", "TRUE" or "T" in any case: true; anything else false.
bool ReadBool(const std::string& aValue);
int32_t ReadInt(const std::string& aValue);
// Also with "," for the decimal point; anything else raises "Not a float".
double ReadDouble(const std::string& aValue);
// "-1": a random colour; "-2": a random light one; otherwise a name or a number.
TColor ReadColour(const std::string& aValue);
std::string ReadText(const std::string& aValue);

// Integers separated by "," (blanks around them allowed); a bad number raises.
std::vector<int32_t> ReadIntegers(const std::string& aValue);

// ---- Plain fields: one key each ------------------------------------------------------------------

inline void Put(TStringList& l, const char* k, bool v) {
    Add(l, k, BoolText(v));
}
inline void Put(TStringList& l, const char* k, int32_t v) {
    Add(l, k, std::to_string(v));
}
inline void Put(TStringList& l, const char* k, double v) {
    Add(l, k, DoubleText(v));
}
inline void Put(TStringList& l, const char* k, TColor v) {
    Add(l, k, ColourText(v));
}
inline void Put(TStringList& l, const char* k, const std::string& v) {
    Add(l, k, v);
}
inline void Put(TStringList& l, const char* k, const TGUID& v) {
    Add(l, k, GUIDToString(v));
}
template <class E>
requires std::is_enum_v<E>
void Put(TStringList& l, const char* k, E v) {
    Add(l, k, std::to_string(static_cast<int>(v)));
}

inline void Read(const std::string& s, bool& v) {
    v = ReadBool(s);
}
inline void Read(const std::string& s, int32_t& v) {
    v = ReadInt(s);
}
inline void Read(const std::string& s, double& v) {
    v = ReadDouble(s);
}
inline void Read(const std::string& s, TColor& v) {
    v = ReadColour(s);
}
inline void Read(const std::string& s, std::string& v) {
    v = s;
}
inline void Read(const std::string& s, TGUID& v) {
    v = StringToGUID(s);
}
// An ordinal outside the enumeration raises.
template <class E>
requires std::is_enum_v<E>
void Read(const std::string& s, E& v) {
    const int32_t ordinal = ReadInt(s);
    if (!OVIsEnumValue<E>(ordinal))
        throw EConvertError("'" + s + "' is out of range");
    v = static_cast<E>(ordinal);
}

template <class T> bool Matches(std::string_view aKey, const char* aRowKey, const T&) {
    return SameKey(aKey, aRowKey);
}
template <class T>
requires requires(const std::string& s, T& v) {
    Read(s, v);
}
void Take(std::string_view, const char*, const std::string& aValue, T& aField) {
    Read(aValue, aField);
}

// ---- Fields of parts: the row's key is the prefix of theirs ------------------------------------

// Whether a field is made of parts: its row key is a prefix, never a key of its own.
template <class T>
inline constexpr bool kIsPart =
    std::is_same_v<T, TOVVSoftShadow> || std::is_same_v<T, TOVCanvasTextStyling> ||
    std::is_same_v<T, std::unique_ptr<TFont>>;

// The inner glow's row key: its keys have no intensity.
inline constexpr const char* kInnerGlowKey = "OVLP_InnerGlow";

void Put(TStringList& l, const char* aPrefix, const TOVVSoftShadow& v);
bool Matches(std::string_view aKey, const char* aPrefix, const TOVVSoftShadow&);
void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, TOVVSoftShadow& v);

void Put(TStringList& l, const char* aPrefix, const TOVCanvasTextStyling& v);
bool Matches(std::string_view aKey, const char* aPrefix, const TOVCanvasTextStyling&);
void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, TOVCanvasTextStyling& v);

// Only a layer that has a font has its keys.
void Put(TStringList& l, const char* aPrefix, const std::unique_ptr<TFont>& v);
bool Matches(std::string_view aKey, const char* aPrefix, const std::unique_ptr<TFont>& v);
void Take(std::string_view aKey, const char* aPrefix, const std::string& aValue, std::unique_ptr<TFont>& v);

} // namespace ov::props
