/*
 * Exchanges the fields of layer records in both directions: each method reads into, or writes
 * from, the same reference depending on fReading, so one call sequence defines a record's layout
 * for reading and writing alike. Every read goes through Raw, which first asks Need whether the
 * bytes lie before the record's end. Counts pass through CheckedCount, so nothing is allocated
 * before that check. The shared sub-records (font, shadow, magnifier, points) are built from these
 * primitive calls, and Since gates each field by the record's version.
 */
#include "layers/OVLayerRecord.h"

#include "graphics/EOVException.h"
#include "graphics/OVGeometry.h"
#include "graphics/canvas/TOVCanvasTextStyling.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "layers/OVLayerTypes.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cstring>
#include <vector>

namespace ov {

// Never returns, because RaiseOV throws; this is what lets Need and CheckedCount use it as a
// guard.
void TOVRecordIO::Corrupt() {
    RaiseOV(TOVMessage::ovmFileStreamCorrupt);
}

// Example: with the record ending at 100 and the stream at 96, Left is 4, so Need(8) raises and
// Need(4) answers 4. Writing never calls it.
int64_t TOVRecordIO::Need(int64_t aBytes) {
    if (aBytes < 0 || aBytes > Left())
        Corrupt();
    return aBytes;
}

// Only reading is bounded by the record's end, so only reading passes through Need.
void TOVRecordIO::Raw(void* aData, int64_t aCount) {
    if (fReading) {
        Need(aCount);
        fStream.ReadBuffer(aData, aCount);
    } else {
        fStream.WriteBuffer(aData, aCount);
    }
}

void TOVRecordIO::Bool(bool& aValue) {
    // The value goes through Byte, so writing stores 0 or 1, and reading replaces it with the byte
    // read, where any nonzero byte means true.
    uint8_t b = aValue ? 1 : 0;
    Byte(b);
    aValue = b != 0;
}

void TOVRecordIO::Rect(TRect& aValue) {
    Int32(aValue.Left);
    Int32(aValue.Top);
    Int32(aValue.Right);
    Int32(aValue.Bottom);
}

void TOVRecordIO::Guid(TGUID& aValue) {
    // The GUID is exchanged part by part (4 + 2 + 2 + 8 = 16 bytes), so the layout does not depend
    // on the struct's padding.
    Raw(&aValue.D1, 4);
    Raw(&aValue.D2, 2);
    Raw(&aValue.D3, 2);
    Raw(aValue.D4.data(), 8);
}

void TOVRecordIO::String(std::string& aValue) {
    if (!fReading) {
        // Written as a count of UTF-16 code units followed by two bytes per unit; a character
        // outside the basic plane takes two units.
        const std::u16string text = UTF8ToUTF16(aValue);
        int32_t count = static_cast<int32_t>(text.size());
        Int32(count);
        Raw(const_cast<char16_t*>(text.data()), int64_t{count} * 2);
        return;
    }
    int32_t count = 0;
    Int32(count);
    // The count is checked against what the record still holds before the text is allocated.
    std::u16string text(CheckedCount(count, 2), u'\0');
    Raw(text.data(), static_cast<int64_t>(text.size()) * 2);
    aValue = UTF16ToUTF8(text);
}

void TOVRecordIO::RoundedInt(double& aValue) {
    // Writing clamps the rounded value to the Int32 range before storing it; reading replaces the
    // double with the stored integer, so any fraction is lost.
    int32_t v = fReading ? 0 : ClampToInt32(Round(aValue));
    Int32(v);
    if (fReading)
        aValue = v;
}

void TOVRecordIO::TruncatedInt(double& aValue) {
    int32_t v = fReading ? 0 : ClampToInt32(Trunc(aValue));
    Int32(v);
    if (fReading)
        aValue = v;
}

void TOVRecordIO::Reserved(int64_t aCount) {
    if (fReading) {
        Need(aCount);
        // Reading skips the bytes rather than reading them, once Need has confirmed they lie
        // inside the record.
        fStream.Seek(aCount, TSeekOrigin::soCurrent);
        return;
    }
    static constexpr std::array<uint8_t, 16> zeros{};
    // Zeros are written in chunks of at most 16 bytes: Reserved(7) is one write of 7, and
    // Reserved(20) writes 16 and then 4.
    for (int64_t left = aCount; left > 0; left -= 16)
        fStream.WriteBuffer(zeros.data(), std::min<int64_t>(left, 16));
}

void TOVRecordIO::Font(TFont& aFont) {
    // The current values are copied out first. Writing then sends the copies, while reading
    // overwrites them and applies them through the setters below.
    std::string name = aFont.GetName();
    uint8_t charset = aFont.GetCharset();
    TColor colour = aFont.GetColor();
    int32_t height = aFont.GetHeight();
    uint8_t style = static_cast<uint8_t>(aFont.GetStyle().Bits());
    String(name);
    Byte(charset);
    Colour(colour);
    Int32(height);
    Byte(style);
    if (fReading) {
        aFont.SetName(name);
        aFont.SetCharset(charset);
        aFont.SetColor(colour);
        aFont.SetHeight(height);
        // Only the low four bits of the style byte are taken back as styles.
        aFont.SetStyle(TFontStyles::FromBits(style & 0x0F));
    }
}

void TOVRecordIO::SoftShadow(TOVVSoftShadow& aShadow, bool aWithColour) {
    Bool(aShadow.Enabled);
    Double(aShadow.Radius);
    // From 10101 on, the offsets are stored as Doubles; older records hold them as rounded Int32s.
    if (Since(10101)) {
        Double(aShadow.fOffsetXD);
        Double(aShadow.fOffsetYD);
    } else {
        RoundedInt(aShadow.fOffsetXD);
        RoundedInt(aShadow.fOffsetYD);
    }
    Int32(aShadow.Intensity);
    if (aWithColour) {
        RGB(aShadow.ShadowColor);
    } else if (fReading) {
        // The intensity read just above is replaced here, along with the colour, when the record
        // carries no colour.
        aShadow.Intensity = 100;
        aShadow.ShadowColor = TRGB{0, 0, 0};
    }
}

void TOVRecordIO::Magnifier(TOVLayerMagnification& aMagnify) {
    Bool(aMagnify.Enabled);
    // The fields take 1 + 7 reserved + 8 + 1 + 1 + 6 reserved bytes, which make the 24-byte
    // record.
    Reserved(7);
    Double(aMagnify.Rate);
    Enum(aMagnify.Style);
    Enum(aMagnify.Source);
    Reserved(6);
}

void TOVRecordIO::TextStyling(TOVCanvasTextStyling& aStyling) {
    int32_t width = aStyling.GetBorderWidth();
    Int32(width);
    if (fReading)
        aStyling.SetBorderWidth(width);
    Colour(aStyling.BorderColor);
    Enum(aStyling.BorderLineJoin);
    Int32(aStyling.FillTransparency1);
    Int32(aStyling.FillTransparency2);
    Colour(aStyling.FillColor2);
    Enum(aStyling.FillGradient);
}

namespace {

constexpr int64_t kFormatRecordSize = 48;

} // namespace

// 48 bytes.
void TOVRecordIO::PointFormat(TOVPointFormat& aFormat) {
    // The fields take 1 + 1 + 6 reserved bytes, then four Doubles (32), then 1 + 1 + 6 reserved:
    // 48 bytes, the size kFormatRecordSize checks counts against.
    Enum(aFormat.Action);
    Bool(aFormat.ClosePath);
    Reserved(6);
    Double(aFormat.CurveX1);
    Double(aFormat.CurveY1);
    Double(aFormat.CurveX2);
    Double(aFormat.CurveY2);
    Bool(aFormat.ArcLarge);
    Bool(aFormat.ArcSweepCW);
    Reserved(6);
}

void TOVRecordIO::Points(TOVDPointsList& aPoints) {
    // Formats are stored only for lists that allow them and only from 13500 on. Otherwise not even
    // the active flag is stored, and reading treats formatting as off.
    const bool withFormats = aPoints.GetAllowPtFormatting() && Since(13500);
    if (!fReading) {
        int32_t count = aPoints.GetPointCount();
        Int32(count);
        for (int32_t i = 0; i < count; ++i) {
            TDPoint p = aPoints[i];
            Double(p.X);
            Double(p.Y);
        }
        if (!withFormats)
            return;
        bool active = aPoints.GetPtFormattingActive();
        Bool(active);
        if (!active)
            return;
        for (int32_t i = 0; i < count; ++i) {
            TOVPointFormat format = aPoints.GetFormat(i);
            PointFormat(format);
        }
        return;
    }
    int32_t count = 0;
    Int32(count);
    // Each point is two Doubles, 16 bytes: a count of 3 needs 48 bytes left in the record before
    // the vector is made.
    std::vector<TDPoint> points(CheckedCount(count, 16));
    for (TDPoint& p : points) {
        Double(p.X);
        Double(p.Y);
    }
    bool active = false;
    if (withFormats)
        Bool(active);
    if (!active) {
        aPoints.SetPtFormattingActive(false);
        aPoints.SetPoints(std::move(points));
        return;
    }
    // One format follows for each point, after all the points.
    std::vector<TOVPointFormat> formats(CheckedCount(count, kFormatRecordSize));
    for (TOVPointFormat& format : formats)
        PointFormat(format);
    aPoints.SetPtFormattingActive(true);
    aPoints.SetPoints(std::move(points), formats);
}

void TOVRecordIO::RulerFlag(TOVRulerMode& aMode, TOVUnits& aUnits) {
    // Only whether a ruler is shown is stored, so ovrmHintOnly written here reads back as
    // ovrmLabel.
    bool ruler = aMode != TOVRulerMode::ovrmNone;
    Bool(ruler);
    Enum(aUnits);
    if (fReading)
        aMode = ruler ? TOVRulerMode::ovrmLabel : TOVRulerMode::ovrmNone;
}

void TOVRecordIO::Shape(TOVShape& aShape) {
    TOVShape stored = aShape;
    // Records older than 13000 are written with a rectangle in place of any shape whose ordinal is
    // 100 or more.
    if (!fReading && !Since(13000) && static_cast<int>(aShape) >= 100)
        stored = TOVShape::ovsRectangle;
    Enum(stored);
    aShape = stored;
}

} // namespace ov
