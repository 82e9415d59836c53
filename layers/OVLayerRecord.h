#pragma once

// One layer record of the layer stream, read or written by the same code: each field is exchanged
// through a TOVRecordIO, which writes the value it is given or reads into it, so that a record's layout
// is written once for both directions. Little-endian throughout; strings are UTF-16 with a count.
//
// Reading checks every field against the record's end before anything is allocated: a field past it,
// a negative count or an enumeration byte out of range is "File stream is corrupt"; a stream shorter
// than its records raises the stream's read error.

#include "graphics/OVTypes.h"
#include "layers/OVEnumRanges.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Types.h"

#include <bit>
#include <cstdint>
#include <string>

namespace ov {

class TFont;
class TOVDPointsList;
struct TOVPointFormat;
struct TOVVSoftShadow;
struct TOVLayerMagnification;
class TOVCanvasTextStyling;

// The newest format version, and the oldest that writers produce.
inline constexpr int32_t kOVNVersion = 13600;
inline constexpr int32_t kOVNOldestWritten = 9010;
// The oldest record that readers accept.
inline constexpr int32_t kOVNOldestRead = 6400;

static_assert(std::endian::native == std::endian::little, "layer streams are little-endian");

class TOVRecordIO {
public:
    // Writing at aVersion.
    TOVRecordIO(TStream& aStream, int32_t aVersion) : fStream(aStream), fVersion(aVersion) {}
    // Reading a record of aVersion that ends at aEnd.
    TOVRecordIO(TStream& aStream, int32_t aVersion, int64_t aEnd)
        : fStream(aStream), fVersion(aVersion), fReading(true), fEnd(aEnd) {}

    bool Reading() const { return fReading; }
    int32_t Version() const { return fVersion; }
    // Whether the record's version has fields from aVersion on.
    bool Since(int32_t aVersion) const { return fVersion >= aVersion; }
    TStream& Stream() { return fStream; }
    // Bytes left before the record's end (reading).
    int64_t Left() { return fEnd - fStream.GetPosition(); }
    // Reading: raises unless aBytes more lie within the record, else answers aBytes. Sizes that decide
    // an allocation take their value from the answer, so that no allocation can come before the check.
    int64_t Need(int64_t aBytes);
    // A count of items of aItemSize bytes each, checked against the record.
    size_t CheckedCount(int32_t aCount, int64_t aItemSize) {
        if (aCount < 0)
            Corrupt();
        return static_cast<size_t>(Need(int64_t{aCount} * aItemSize) / aItemSize);
    }

    void Int32(int32_t& aValue) { Raw(&aValue, 4); }
    void Double(double& aValue) { Raw(&aValue, 8); }
    void Byte(uint8_t& aValue) { Raw(&aValue, 1); }
    // One byte, 0 or 1 (any other byte reads as true).
    void Bool(bool& aValue);
    void Colour(TColor& aValue) { Raw(&aValue, 4); }
    // Three bytes: blue, green, red.
    void RGB(TRGB& aValue) { Raw(&aValue, 3); }
    void Rect(TRect& aValue);
    void Guid(TGUID& aValue);
    void String(std::string& aValue);
    // An enumeration as one byte; a byte out of its range is corrupt.
    template <class E> void Enum(E& aValue) {
        uint8_t ordinal = static_cast<uint8_t>(aValue);
        Byte(ordinal);
        if (fReading) {
            if (!OVIsEnumValue<E>(ordinal))
                Corrupt();
            aValue = static_cast<E>(ordinal);
        }
    }
    // A double stored as a rounded (Round) or truncated (Trunc) Int32.
    void RoundedInt(double& aValue);
    void TruncatedInt(double& aValue);
    // aCount bytes of zeros written, or skipped.
    void Reserved(int64_t aCount);

    // The records shared by the kinds.
    void Font(TFont& aFont);
    // With aWithColour false the colour is not stored (reading gives intensity 100 and black).
    void SoftShadow(TOVVSoftShadow& aShadow, bool aWithColour = true);
    void Magnifier(TOVLayerMagnification& aMagnify);
    void TextStyling(TOVCanvasTextStyling& aStyling);
    // Points of two Doubles and, for lists that allow them, from 13500 on, their formats.
    void Points(TOVDPointsList& aPoints);
    // The ruler flag and units that records 7004 to 10100 of lines (8000 to 10100 of texts) hold in
    // their part: a flag read as set shows the ruler as a label.
    void RulerFlag(TOVRulerMode& aMode, TOVUnits& aUnits);
    // Shapes, line labels and text frames numbered 100 or more are rectangles below 13000.
    void Shape(TOVShape& aShape);

    [[noreturn]] static void Corrupt();

private:
    void Raw(void* aData, int64_t aCount);
    void PointFormat(TOVPointFormat& aFormat);

    TStream& fStream;
    int32_t fVersion;
    bool fReading = false;
    int64_t fEnd = 0;
};

} // namespace ov
