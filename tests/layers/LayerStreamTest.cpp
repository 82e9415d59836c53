// Layer records: written byte for byte as the format lays them out (checked against records built here
// field by field), read back at every version gate, and every kind and pixel format round-tripped.

#include "graphics/EOVException.h"
#include "layers/OVLayerRecord.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "platform/classes/ZStreams.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/ByteBuilder.h"
#include "text/TOVTextLayer.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

// Equal bytes, or the first offset where they part.
::testing::AssertionResult SameRecord(const std::vector<uint8_t>& aWritten,
                                      const std::vector<uint8_t>& aExpected) {
    // The shared prefix is compared before the lengths, so a mismatch inside it is reported by
    // offset even when the sizes also differ. Example: 10 bytes written against 12 expected, all
    // ten equal, gives "10 bytes written, 12 expected".
    const size_t n = std::min(aWritten.size(), aExpected.size());
    for (size_t i = 0; i < n; ++i)
        if (aWritten[i] != aExpected[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(aWritten[i]) << " written, "
                                                 << int(aExpected[i]) << " expected";
    // Reached only when every byte both records share agrees, so the length is the one thing left
    // to differ.
    if (aWritten.size() != aExpected.size())
        return ::testing::AssertionFailure()
               << aWritten.size() << " bytes written, " << aExpected.size() << " expected";
    return ::testing::AssertionSuccess();
}

// Writes the layer to a fresh memory stream and returns everything written. Note the order here is
// version first, while SaveToStream takes meta-only, format, then version.
std::vector<uint8_t> Saved(TOVLayer& aLayer, int32_t aVersion, int32_t aFormat = -1, bool aMetaOnly = false) {
    TMemoryStream stream;
    aLayer.SaveToStream(stream, aMetaOnly, aFormat, aVersion);
    return {stream.GetMemory(), stream.GetMemory() + stream.GetSize()};
}

// Position is reset to 0 so a reader starts at the record's first byte; without it LoadFromStream
// would begin at the end of what was just written.
TMemoryStream StreamOf(const std::vector<uint8_t>& aBytes) {
    TMemoryStream stream;
    stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream.SetPosition(0);
    return stream;
}

// A shape layer with the values Common() expects.
TOVShapeLayer& CommonShape(TTestLayerHost& aHost) {
    // Each value set here must match the field Common() writes for a default TCommon. Changing one
    // without the builder makes the byte comparisons fail at that field's offset, and the reader
    // test's expectations (PosX 10, width 100, transparency 200 and the rest) fail too.
    auto& s = *aHost.Add<TOVShapeLayer>();
    s.SetBounds(10, 20, 100, 50);
    s.SetTransparency(200);
    s.SetOpacity(0.5);
    s.SetFillOpacity(0.75);
    s.SetLocked(true);
    s.SetOperation(TOVRenderOperation::ovlMul);
    s.SetName("name");
    s.SetHint("hint");
    s.SetURL("url");
    s.SetGroupIndex(3);
    s.SetOriginalAspectRatio(2.0);
    s.SetTag(-7);
    s.SetBorderColor(0x00112233);
    s.SetBorderWidth(2);
    s.SetFillColor(clRed);
    s.SetFillColor2(clNone);
    // gpgVertical is 2 in the new numbering, which the writer turns into 1 below 10000.
    s.SetFillGradient(TOVGDIPlusGradient::gpgVertical);
    s.SoftShadow.Enabled = true;
    s.SoftShadow.fOffsetXD = 4;
    s.SoftShadow.fOffsetYD = -5;
    s.SetRulerUnits(TOVUnits::ovuPixels);
    s.SetModifiedDate(45000.25);
    return s;
}

// Kind, GUID, client-area box and modified date are taken from the layer itself, so the expected
// record carries whatever the layer holds for the fields the test does not pin.
TCommon CommonFor(TOVLayer& aLayer, int32_t aVersion) {
    TCommon c;
    c.Version = aVersion;
    c.Kind = static_cast<int32_t>(aLayer.GetKind());
    c.Guid = aLayer.GetGuid();
    c.Box = aLayer.GetClientAreaBox();
    c.ModifiedDate = aLayer.GetModifiedDate();
    return c;
}

} // namespace

// The shape record on both sides of each gate the writer can produce: the common part's gates and the
// shape's own (shapes from 100 on are rectangles below 13000; curving from 13100).
TEST(LayerStreamWriter, TheShapeRecordByteForByteAtEveryGate) {
    // Each gate is listed with the version on both sides of it: 13100/13099, 13000/12999,
    // 11450/11449, 11310/11309, 10310/10309, 10101/10100 and 10000/9999. 13600 is the newest and
    // 9010 the lowest written.
    for (const int32_t version : {13600, 13100, 13099, 13000, 12999, 11450, 11449, 11310, 11309, 10310, 10309,
                                  10101, 10100, 10000, 9999, 9010}) {
        SCOPED_TRACE(version);
        TTestLayerHost host;
        auto& shape = CommonShape(host);
        // ZoomIn is one of the shapes the writer replaces with a rectangle below 13000, as the
        // expected shape byte below shows.
        shape.SetShape(TOVShape::ovsZoomIn);
        shape.SetShapeModifier(12);
        shape.SetAutoCurving(30);
        TCommon c = CommonFor(shape, version);
        // Below the new numbering gpgVertical (2) is the old 1.
        c.FillGradientByte = version >= 10000 ? 2 : 1;
        // The expected record is the common part followed by the shape's own fields: the shape
        // byte, the modifier as an int32 and, from 13100 on, the auto-curving int32.
        TBytes expected = Common(c);
        expected.U8(static_cast<uint8_t>(version >= 13000 ? TOVShape::ovsZoomIn : TOVShape::ovsRectangle))
            .I32(12);
        if (version >= 13100)
            expected.I32(30);
        EXPECT_TRUE(SameRecord(Saved(shape, version), expected.Record()));
        // The size the layer reports must equal the number of bytes built, so the size it
        // announces and what it actually writes stay in step at every gate.
        EXPECT_EQ(shape.GetLayerSize(), static_cast<int32_t>(expected.Data.size()));
    }
    // Versions the writer cannot produce write the newest.
    TTestLayerHost host;
    auto& shape = CommonShape(host);
    // 9000 is below what the writer produces, 0 is nonsense and 13601 is past the newest. Each of
    // them must come out stamped with kOVNVersion.
    for (const int32_t version : {9000, 0, 13601}) {
        const auto bytes = Saved(shape, version);
        int32_t written = 0;
        // The version is the int32 at offset 4 of every record; ExpectWrittenAsRead reads it from
        // the same place.
        std::memcpy(&written, bytes.data() + 4, 4);
        EXPECT_EQ(written, kOVNVersion) << version;
    }
}

// Each kind round-trips every property it writes through one record.
TEST(LayerStreamRoundTrip, EveryKindKeepsItsProperties) {
    TTestLayerHost host(400, 300);
    // Each factory adds a new layer to the same host. It is called twice per kind, once for the
    // source and once for the target, so both are the same type with the same setup.
    const std::vector<std::pair<std::string, std::function<TOVLayer*()>>> kinds = {
        {"shape",
         [&] {
             auto* l = host.Add<TOVShapeLayer>();
             l->SetShape(TOVShape::ovsStar5);
             l->SetAutoCurving(30);
             return l;
         }},
        {"line",
         [&] {
             auto* l = host.Add<TOVLineLayer>();
             // A two-byte character and an emoji outside the BMP make the label's string field
             // carry multibyte UTF-8.
             l->SetLabelText("label \u00e9\U0001F600");
             l->SetStartShape(TOVLineEndShape::ovesDot);
             l->SetCurve(-0.5);
             l->SetLabelHorzMargin(2.5);
             l->GetLabelFont().SetName("DejaVu Sans");
             // Fractional coordinates in the bitmap base must survive the record unrounded.
             l->SetPoints(20.5, 30.25, 150, 90, TOVPointBase::ovpbBitmap);
             return l;
         }},
        {"polyline",
         [&] {
             auto* l = host.Add<TOVPolylineLayer>();
             l->SetPoints("0 0 1000 0 1000 1000 MoveTo 0 1000 500 500 Closed", true, false);
             l->SetLineStyle(TOVGPPenStyle::ovgpDot);
             l->SetAutoCurving(20);
             return l;
         }},
        {"text",
         [&] {
             auto* l = host.Add<TOVTextLayer>();
             l->SetText("first\r\nsecond");
             l->SetAlignment(TOVAlignment::ovjRight);
             l->SetMaxWidth(90);
             l->SetTextOffsetX(3.5);
             l->GetFont().SetSize(17);
             return l;
         }},
        {"angle",
         [&] {
             auto* l = host.Add<TOVAngleLayer>();
             l->SetLabelText("%s deg");
             l->SetAngleMode(TOVAngleMode::ovaLargeOnly);
             // Three points in the range base, given as 0 to 1000 units of the box.
             l->SetPoints({{0, 0}, {500, 1000}, {1000, 200}}, TOVPointBase::ovpbRange);
             return l;
         }},
        {"image",
         [&] {
             auto* l = host.Add<TOVImageLayer>(30, 20);
             Randomize(*l->GetBitmap(), 5);
             l->SetResampleFilter(TResampleFilter::rfLanczos3);
             l->Magnify.Enabled = true;
             l->Magnify.Rate = 3.5;
             return l;
         }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        TOVLayer& source = *make();
        source.SetBounds(12, 34, 120, 80);
        source.SetName("n\u00e4me");
        // Only the image layer is turned to 30 degrees; every other kind gets its current rotation
        // back, which is a setter call with an equal value.
        source.SetRotate(source.GetKind() == TOVLayerKind::ovlkImage ? 30 : source.GetRotate());
        source.SoftShadow.Enabled = true;
        source.InnerGlow.Radius = 7;
        // The 3 bytes are put in a malloc'd buffer and their length is set separately; the record
        // must carry both, as the checks after loading show.
        source.UserData = std::malloc(3);
        std::memcpy(source.UserData, "abc", 3);
        source.SetUserDataLen(3);
        source.Update();
        source.Update();
        TStringList before;
        // The property list is captured as text before saving and compared as text after loading,
        // so every property a kind reports is covered without naming it.
        source.GetProperties(before);

        TMemoryStream stream;
        source.SaveToStream(stream, false, -1, kOVNVersion);
        // Four bytes are appended after the record, and the position check below proves the reader
        // stops at the record's end without consuming them.
        stream.WriteBuffer("tail", 4);
        stream.SetPosition(0);
        TOVLayer& loaded = *make();
        loaded.LoadFromStream(stream);
        EXPECT_EQ(stream.GetPosition(), source.GetLayerSize()) << "the reader stops at the record's end";
        EXPECT_EQ(loaded.GetLayerSize(), source.GetLayerSize());
        // A freshly loaded layer must not count as modified.
        EXPECT_FALSE(loaded.GetModified());
        loaded.Update();
        TStringList after;
        loaded.GetProperties(after);
        EXPECT_EQ(after.GetText(), before.GetText());
        EXPECT_TRUE(loaded.SameProperties(source));
        ASSERT_EQ(loaded.GetUserDataLen(), 3);
        EXPECT_EQ(std::memcmp(loaded.UserData, "abc", 3), 0);
        if (name == "image") {
            // Only image layers carry pixels, so only they are compared byte for byte.
            EXPECT_TRUE(SameBytes(*loaded.GetBitmap(), *source.GetBitmap()));
        }
    }
}

// Pixels of every pixel format, with and without alpha, through zlib (-1) and plain (-2) records.
TEST(LayerStreamRoundTrip, PixelsOfEveryFormatByZlibAndRaw) {
    for (int f = 1; f < kOVPixelFormatCount; ++f) {
        for (const bool alpha : {false, true}) {
            // 9998 and 9999 stay raw for an image with transparency (-2, -1).
            for (const int32_t format : {-1, -2, 1, 10001, 9998, 9999}) {
                if (format >= 9998 && !alpha)
                    continue;
                SCOPED_TRACE(std::to_string(f) + (alpha ? " alpha " : " ") + std::to_string(format));
                // The layer starts at 1 x 1 and is reallocated to 37 x 11 in each pixel format.
                TOVImageLayer source(nullptr, 1, 1);
                TOVBitmap& bitmap = *source.GetBitmap();
                ASSERT_TRUE(bitmap.Allocate(37, 11, static_cast<TOVPixelFormat>(f)));
                // The returned channel is not kept; the call is made so that the bitmap has an
                // alpha channel before it is filled and saved.
                if (alpha)
                    bitmap.GetAlphaChannel();
                // The seed changes with the pixel format, so each format gets different pixel
                // data.
                Randomize(bitmap, 7 + f);
                const auto bytes = Saved(source, kOVNVersion, format);
                TMemoryStream stream = StreamOf(bytes);
                // The target starts at 2 x 2, so the load must replace its size and pixel format,
                // not merely fill them.
                TOVImageLayer loaded(nullptr, 2, 2);
                loaded.LoadFromStream(stream);
                EXPECT_TRUE(SameBytes(*loaded.GetBitmap(), bitmap));
            }
        }
    }
}

namespace {

// Builds the font block that the line, text and angle records share: the name, fixed values, the
// height passed in, then a flag byte.
TBytes& Font(TBytes& b, const std::string& aName, int32_t aHeight) {
    return b.Str(aName).U8(1).I32(0x000080).I32(aHeight).U8(0b0011);
}

// A record built here and read, written again at its version, gives the same bytes: the writer lays
// out each version the writer can produce (9010 on) as the format does.
void ExpectWrittenAsRead(TOVLayer& aLayer, const std::vector<uint8_t>& aRecord) {
    int32_t version = 0;
    std::memcpy(&version, aRecord.data() + 4, 4);
    // Records older than kOVNOldestWritten can only be read. The writer would stamp them with the
    // newest version, so a byte comparison would be meaningless.
    if (version >= kOVNOldestWritten) {
        EXPECT_TRUE(SameRecord(Saved(aLayer, version), aRecord)) << "written at " << version;
    }
}

// Adds a layer to the host, loads the record into it and requires the reader to consume exactly
// the record's bytes. The returned layer stays owned by the host.
template <class L> L& Read(TTestLayerHost& aHost, const std::vector<uint8_t>& aRecord) {
    auto& layer = *aHost.Add<L>();
    TMemoryStream stream = StreamOf(aRecord);
    layer.LoadFromStream(stream);
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(aRecord.size()));
    return layer;
}

} // namespace

// The common part on both sides of each of its gates, read from records built here.
TEST(LayerStreamReader, TheCommonPartAtEveryGate) {
    // Versions sit on both sides of each common-part gate, from 6400 up to the newest.
    for (const int32_t version : {6400,  7000,  7001,  8002,  8003,  8999,  9000,  9009,  9010,  9999, 10000,
                                  10099, 10100, 10101, 10309, 10310, 11309, 11310, 11449, 11450, 13600}) {
        SCOPED_TRACE(version);
        TTestLayerHost host;
        TCommon c;
        c.Version = version;
        // A fresh GUID proves it is read from the record rather than left at a default.
        c.Guid = CreateGUID();
        c.Box = TRect{1, 2, 3, 4};
        c.ModifiedDate = 45000.5;
        c.FillGradientByte = version >= 10000 ? 2 : 1;
        TBytes bytes = Common(c);
        // Star5 is read back and written as Star5 at every version, so it is not among the shapes
        // replaced by a rectangle below 13000.
        bytes.U8(static_cast<uint8_t>(TOVShape::ovsStar5)).I32(12);
        if (version >= 13100)
            bytes.I32(30);
        auto& shape = Read<TOVShapeLayer>(host, bytes.Record());
        ExpectWrittenAsRead(shape, bytes.Record());
        EXPECT_EQ(shape.GetGuid(), c.Guid);
        EXPECT_EQ(shape.GetPosX(), 10);
        EXPECT_EQ(shape.GetWidth(), 100);
        EXPECT_EQ(shape.GetTransparency(), 200);
        // Fill opacity is stored from 8003 on; older records leave the default 1.0.
        EXPECT_EQ(shape.GetFillOpacity(), version >= 8003 ? 0.75 : 1.0);
        EXPECT_EQ(shape.GetOperation(), TOVRenderOperation::ovlMul);
        EXPECT_EQ(shape.GetName(), "name");
        // Hint is stored from 10100 on, the URL from 10000 and the tag from 7001; older records
        // leave them empty or 0.
        EXPECT_EQ(shape.GetHint(), version >= 10100 ? "hint" : "");
        EXPECT_EQ(shape.GetURL(), version >= 10000 ? "url" : "");
        EXPECT_EQ(shape.GetTag(), version >= 7001 ? -7 : 0);
        EXPECT_EQ(shape.GetFillGradient(), TOVGDIPlusGradient::gpgVertical);
        EXPECT_EQ(shape.SoftShadow.fOffsetXD, 4);
        EXPECT_EQ(shape.SoftShadow.fOffsetYD, -5);
        // Below 11450 the date is compared with itself, so only records from 11450 on check it.
        EXPECT_EQ(shape.GetModifiedDate(), version >= 11450 ? 45000.5 : shape.GetModifiedDate());
        EXPECT_EQ(shape.GetShape(), TOVShape::ovsStar5);
        EXPECT_EQ(shape.GetShapeModifier(), 12);
        EXPECT_EQ(shape.GetAutoCurving(), version >= 13100 ? 30 : 0);
        EXPECT_FALSE(shape.GetModified());
    }
}

// Old fill gradient numbers: 8 was none, any other number one below today's.
TEST(LayerStreamReader, OldGradientNumbersAndOperationsAboveTheRange) {
    // Read at 9500, inside the old numbering. 8 becomes none; 0 becomes horizontal and 15
    // bottom-right, each one above the stored number.
    for (const auto& [byte, gradient] :
         std::vector<std::pair<uint8_t, TOVGDIPlusGradient>>{{8, TOVGDIPlusGradient::gpgNone},
                                                             {0, TOVGDIPlusGradient::gpgHorizontal},
                                                             {15, TOVGDIPlusGradient::gpgBottomRight}}) {
        TTestLayerHost host;
        TCommon c;
        c.Version = 9500;
        c.FillGradientByte = byte;
        TBytes bytes = Common(c);
        bytes.U8(0).I32(0);
        EXPECT_EQ(Read<TOVShapeLayer>(host, bytes.Record()).GetFillGradient(), gradient) << int(byte);
    }
    // An operation byte of 128 or more is the normal operation; between the last and 128 it is damage.
    TCommon c;
    // The default TCommon's version has the auto-curving field, so three values follow the common
    // part: shape byte, modifier and curving.
    TBytes bytes = Common(c);
    bytes.U8(0).I32(0).I32(0);
    // The offset adds up to 85. The ASSERT below confirms that the byte found there is ovlMul
    // before it is overwritten, so a layout change fails here rather than corrupting some other
    // field.
    const size_t operationAt = 12 + 16 + 8 + 3 + 4 + 8 + 8 + 8 + 16 + 2;
    std::vector<uint8_t> record = bytes.Record();
    ASSERT_EQ(record[operationAt], static_cast<uint8_t>(TOVRenderOperation::ovlMul));
    // 200 is at or above 128, so it must read as the normal operation.
    record[operationAt] = 200;
    TTestLayerHost host;
    EXPECT_EQ(Read<TOVShapeLayer>(host, record).GetOperation(), TOVRenderOperation::ovlNormal);
    // kOVRenderOperationCount is the first value past the last operation and below 128, so the
    // reader must reject the record as damaged.
    record[operationAt] = kOVRenderOperationCount;
    TMemoryStream stream = StreamOf(record);
    EXPECT_THROW(host.Add<TOVShapeLayer>()->LoadFromStream(stream), EOVException);
}

// Lines below 9000 kept no points: they run corner to corner through the box; 7001 and below hold
// 16 bytes after the end shapes, 7002 to 8999 nine; 7004 to 10100 flag a ruler.
TEST(LayerStreamReader, LineRecordsOnBothSidesOfTheirGates) {
    for (const int32_t version :
         {6400, 7001, 7002, 7003, 7004, 7999, 8000, 8999, 9000, 10100, 10101, 12199, 12200}) {
        SCOPED_TRACE(version);
        // The common part is followed by the line's colour, width 3 and, from 12200 on, the pen
        // style byte.
        TBytes b = Common(CommonAt(version, 2));
        b.I32(0x0000FF).I32(3);
        if (version >= 12200)
            b.U8(static_cast<uint8_t>(TOVGPPenStyle::ovgpDash));
        b.I32(0x00FF00);
        Font(b, "DejaVu Sans", -20);
        // The label text, its flags, the ellipse label shape, shape size 15 and end shape 3; the
        // reads below check the named ones.
        b.Str("label").U8(1).U8(3).U8(static_cast<uint8_t>(TOVShape::ovsEllipse)).U8(1).I32(15).U8(2).U8(3);
        // From 9000 on, the curve is a double; before it, a zero-filled gap of 16 bytes up to 7001
        // and 9 bytes from 7002.
        if (version >= 9000)
            b.F64(0.5);
        else
            b.Zeros(version <= 7001 ? 16 : 9);
        // The ruler flag and its units exist only from 7004 to 10100; outside that range the
        // reader leaves the ruler off.
        if (version >= 7004 && version <= 10100)
            b.U8(1).U8(static_cast<uint8_t>(TOVUnits::ovuMiles));
        if (version >= 8000)
            b.F64(1.5).F64(2.5).U8(2);
        // From 9000 on, the two end points are stored as doubles in bitmap coordinates, followed
        // by a rect.
        if (version >= 9000)
            b.F64(11).F64(22).F64(99).F64(66).Rect(TRect{1, 1, 1, 1});
        TTestLayerHost host(400, 300);
        auto& line = Read<TOVLineLayer>(host, b.Record());
        ExpectWrittenAsRead(line, b.Record());
        EXPECT_EQ(line.GetLineColor(), 0x0000FFu);
        EXPECT_EQ(line.GetLineWidth(), 3);
        EXPECT_EQ(line.GetLineStyle(), version >= 12200 ? TOVGPPenStyle::ovgpDash : TOVGPPenStyle::ovgpSolid);
        EXPECT_EQ(line.GetLabelFont().GetName(), "DejaVu Sans");
        EXPECT_EQ(line.GetLabelFont().GetHeight(), -20);
        EXPECT_EQ(line.GetLabelText(), "label");
        EXPECT_EQ(line.GetLabelShape(), TOVShape::ovsEllipse);
        EXPECT_EQ(line.GetShapeSize(), 15);
        EXPECT_EQ(line.GetEndShape(), static_cast<TOVLineEndShape>(3));
        EXPECT_EQ(line.GetCurve(), version >= 9000 ? 0.5 : 0.0);
        EXPECT_EQ(line.GetRulerMode(),
                  version >= 7004 && version <= 10100 ? TOVRulerMode::ovrmLabel : TOVRulerMode::ovrmNone);
        EXPECT_EQ(line.GetLabelHorzMargin(), version >= 8000 ? 1.5 : 0.0);
        // Points are read after Update, which gives old records their corner-to-corner points from
        // the box.
        line.Update();
        if (version >= 9000) {
            EXPECT_EQ(line.GetPoints(0, TOVPointBase::ovpbBitmap), (TDPoint{11, 22}));
            EXPECT_EQ(line.GetPoints(1, TOVPointBase::ovpbBitmap), (TDPoint{99, 66}));
        } else {
            // The box is 10, 20, 100 x 50, so the corners are (10, 20) and (10 + 100, 20 + 50) =
            // (110, 70).
            EXPECT_EQ(line.GetPoints(0, TOVPointBase::ovpbBitmap), (TDPoint{10, 20}));
            EXPECT_EQ(line.GetPoints(1, TOVPointBase::ovpbBitmap), (TDPoint{110, 70}));
        }
    }
}

TEST(LayerStreamReader, PolylineTextAndAngleRecordsAtTheirGates) {
    // Polyline points below 8006 are whole range units of the box (10, 20, 100 x 50).
    for (const int32_t version : {7999, 8000, 8005, 8006, 12200, 13100, 13499, 13500}) {
        SCOPED_TRACE(version);
        TBytes b = Common(CommonAt(version, 3));
        if (version < 8006) {
            // Below 8006 there are two integer points in range units, (0, 0) and (1000, 1000).
            // They map to the box corners (10, 20) and (110, 70), the same as the doubles written
            // from 8006 on.
            b.I32(2).I32(0).I32(0).I32(1000).I32(1000);
        } else {
            b.I32(2).F64(10).F64(20).F64(110).F64(70);
            // From 13500 on, each point carries a format block. The second point's block has
            // action 2 and curve values ending in 6, which read back as a Bézier curve with
            // CurveY2 6.
            if (version >= 13500)
                b.U8(1)
                    .U8(0)
                    .U8(1)
                    .Zeros(6)
                    .F64(0)
                    .F64(0)
                    .F64(0)
                    .F64(0)
                    .U8(0)
                    .U8(0)
                    .Zeros(6)
                    .U8(2)
                    .U8(0)
                    .Zeros(6)
                    .F64(50)
                    .F64(5)
                    .F64(60)
                    .F64(6)
                    .U8(0)
                    .U8(0)
                    .Zeros(6);
        }
        // The closed flag. The byte from 8000 on is 0, and older records turn auto size on, as the
        // check below shows.
        b.U8(1);
        if (version >= 8000)
            b.U8(0);
        if (version >= 12200)
            b.U8(2);
        // Auto curving 25 exists from 13100 on; older records read 0.
        if (version >= 13100)
            b.I32(25);
        TTestLayerHost host(400, 300);
        auto& polyline = Read<TOVPolylineLayer>(host, b.Record());
        ExpectWrittenAsRead(polyline, b.Record());
        ASSERT_EQ(polyline.GetPointCount(), 2);
        EXPECT_EQ(polyline.GetPoints(1, TOVPointBase::ovpbBitmap), (TDPoint{110, 70}));
        EXPECT_TRUE(polyline.GetPolylineClosed());
        EXPECT_EQ(polyline.GetAutoSize(), version < 8000);
        EXPECT_EQ(polyline.GetAutoCurving(), version >= 13100 ? 25 : 0);
        std::vector<TDPoint> points;
        std::vector<TOVPointFormat> formats;
        polyline.GetPoints(points, formats, TOVPointBase::ovpbBitmap);
        ASSERT_EQ(formats.size(), 2u);
        EXPECT_EQ(formats[1].Action,
                  version >= 13500 ? TOVPathAction::ovpaBezierCurveTo : TOVPathAction::ovpaLineTo);
        EXPECT_EQ(formats[1].CurveY2, version >= 13500 ? 6 : 0);
    }
    // Texts below 8006 are plain; margins from 8000, the frame's turn from 8002, offsets from 9025,
    // the largest width from 13600.
    for (const int32_t version : {7999, 8000, 8001, 8002, 8005, 8006, 9024, 9025, 13599, 13600}) {
        SCOPED_TRACE(version);
        TBytes b = Common(CommonAt(version, 4));
        b.Str("text");
        if (version >= 8006)
            b.Str("{\\rtf1 x}").U8(1);
        b.U8(static_cast<uint8_t>(TOVShape::ovsEllipse));
        Font(b, "DejaVu Sans", -16);
        b.U8(1).U8(1).U8(2).U8(1);
        // From 8000 on, this block carries the vertical margin 4, and word wrap reads off; below
        // 8000 word wrap reads on.
        if (version >= 8000)
            b.U8(0).F64(3).F64(4).U8(1);
        if (version >= 8000 && version <= 10100)
            b.U8(0).U8(0);
        if (version >= 8002)
            b.F64(15);
        if (version >= 9025)
            b.F64(1).F64(2);
        // The largest width exists from 13600 on; older records leave -1.
        if (version >= 13600)
            b.I32(77);
        TTestLayerHost host(400, 300);
        auto& text = Read<TOVTextLayer>(host, b.Record());
        ExpectWrittenAsRead(text, b.Record());
        EXPECT_EQ(text.GetText(), "text");
        EXPECT_EQ(text.GetRichText(), version >= 8006 ? "{\\rtf1 x}" : "");
        EXPECT_EQ(text.GetEnableFormatting(), version >= 8006);
        EXPECT_EQ(text.GetBorderShape(), TOVShape::ovsEllipse);
        EXPECT_EQ(text.GetAlignment(), TOVAlignment::ovjCenter);
        EXPECT_EQ(text.GetWordWrap(), version < 8000);
        EXPECT_EQ(text.GetVertMargin(), version >= 8000 ? 4.0 : 0.0);
        EXPECT_EQ(text.GetBorderRotate(), version >= 8002 ? 15.0 : 0.0);
        EXPECT_EQ(text.GetTextOffsetY(), version >= 9025 ? 2.0 : 0.0);
        EXPECT_EQ(text.GetMaxWidth(), version >= 13600 ? 77 : -1);
    }
    // Angles below 8005 are refused; the sweep field from 10210 is read past.
    for (const int32_t version : {8004, 8005, 10209, 10210}) {
        SCOPED_TRACE(version);
        TBytes b = Common(CommonAt(version, 5));
        Font(b, "DejaVu Sans", -12);
        b.Str("%s deg").I32(2).U8(static_cast<uint8_t>(TOVAngleMode::ovaSmallOnly));
        // Three range points, then the box 10, 20, 100 x 50 as doubles and a rect; from 10210 on,
        // a sweep of 90 follows.
        b.I32(0).I32(0).I32(0).I32(1000).I32(1000).I32(1000);
        b.F64(10).F64(20).F64(100).F64(50).F64(0).Rect(TRect{});
        if (version >= 10210)
            b.F64(90);
        TTestLayerHost host(400, 300);
        // Angle records below 8005 must raise "Unexpected version" rather than load.
        if (version < 8005) {
            TMemoryStream stream = StreamOf(b.Record());
            try {
                host.Add<TOVAngleLayer>()->LoadFromStream(stream);
                ADD_FAILURE() << "no error";
            } catch (const EOVException& e) {
                EXPECT_STREQ(e.what(), "Unexpected version");
            }
            continue;
        }
        auto& angle = Read<TOVAngleLayer>(host, b.Record());
        if (version >= 10210) {
            // The sweep is written as the points give it.
            std::vector<uint8_t> expected = b.Record();
            const double sweep = angle.GetSweepAngle();
            std::memcpy(expected.data() + expected.size() - 8, &sweep, 8);
            ExpectWrittenAsRead(angle, expected);
        } else {
            ExpectWrittenAsRead(angle, b.Record());
        }
        EXPECT_EQ(angle.GetLabelText(), "%s deg");
        EXPECT_EQ(angle.GetAngleMode(), TOVAngleMode::ovaSmallOnly);
        EXPECT_EQ(angle.GetRealBox().Width, 100);
        // The third range point reads back unchanged as (1000, 1000).
        EXPECT_EQ(angle.GetPointR(2), (TPoint{1000, 1000}));
    }
}

// Format 10008 stores an opaque image as JPEG and one with transparency as PNG; 1 and 10001 are zlib.
// The zlib payload is exactly the raw bitmap record, compressed.
TEST(LayerStreamWriter, ImageFormatsAndTheZlibPayload) {
    TOVImageLayer layer(nullptr, 1, 1);
    TOVBitmap& bitmap = *layer.GetBitmap();
    bitmap.Allocate(40, 30, TOVPixelFormat::ov24RGB);
    Randomize(bitmap, 8);
    // Writes a meta-only record and takes its last int32, the format actually stored for the
    // requested one.
    const auto storedFormat = [&](int32_t aRequested) {
        const auto meta = Saved(layer, kOVNVersion, aRequested, true);
        int32_t format = 0;
        std::memcpy(&format, meta.data() + meta.size() - 4, 4);
        return format;
    };
    EXPECT_EQ(storedFormat(10008), 3);
    EXPECT_EQ(storedFormat(9999), 3);
    EXPECT_EQ(storedFormat(1), -1);
    EXPECT_EQ(storedFormat(10001), -1);
    // An alpha channel of all 255 still counts as opaque, so 10008 keeps JPEG (3).
    bitmap.GetAlphaChannel()->Fill(255);
    EXPECT_EQ(storedFormat(10008), 3) << "an all-opaque alpha channel is opaque";
    // A single alpha value of 17 makes the image transparent. 10008 then stores PNG (8), 9999 zlib
    // (-1) and 9998 raw (-2).
    bitmap.GetAlphaChannel()->GetScanLine(3)[5] = 17;
    EXPECT_EQ(storedFormat(10008), 8);
    EXPECT_EQ(storedFormat(9999), -1);
    EXPECT_EQ(storedFormat(9998), -2);

    // The PNG record reads back exactly, alpha included.
    TMemoryStream png = StreamOf(Saved(layer, kOVNVersion, 10008));
    TOVImageLayer fromPng(nullptr, 1, 1);
    fromPng.LoadFromStream(png);
    EXPECT_TRUE(SameBytes(*fromPng.GetBitmap(), bitmap));

    // -1: DataSize, then zlib data that inflates to the raw record.
    const size_t dataAt = Saved(layer, kOVNVersion, -1, true).size();
    const auto record = Saved(layer, kOVNVersion, -1);
    int32_t dataSize = 0;
    std::memcpy(&dataSize, record.data() + dataAt, 4);
    // The record must end right after DataSize bytes of zlib data.
    EXPECT_EQ(dataAt + 4 + static_cast<size_t>(dataSize), record.size());
    TMemoryStream zlib = StreamOf(record);
    zlib.SetPosition(static_cast<int64_t>(dataAt) + 4);
    TMemoryStream raw;
    bitmap.SaveRawToBufferOrStream(nullptr, &raw, false);
    const std::vector<uint8_t> expected(raw.GetMemory(), raw.GetMemory() + raw.GetSize());
    // Inflation is capped at 1 << 24 = 16777216 bytes; the inflated bytes must equal the raw
    // bitmap record.
    EXPECT_EQ(ZDecompressAll(zlib, dataSize, 1 << 24).ToVector(), expected);

    // Without pixels (meta only, or a bitmap 1 pixel wide) the record says so and a reader keeps its
    // own bitmap.
    TMemoryStream meta = StreamOf(Saved(layer, kOVNVersion, -1, true));
    // A meta-only record carries no pixels, so the reader's 7 x 7 bitmap must survive the load.
    TOVImageLayer keeps(nullptr, 7, 7);
    keeps.LoadFromStream(meta);
    EXPECT_TRUE(keeps.GetBitmap()->IsSize(7, 7));
}

// Damaged image records: zlib data that does not inflate, or claims more than the record holds.
TEST(LayerStreamReader, DamagedImageDataIsCorrupt) {
    TOVImageLayer layer(nullptr, 1, 1);
    layer.GetBitmap()->Allocate(40, 30, TOVPixelFormat::ov24RGB);
    Randomize(*layer.GetBitmap(), 8);
    const size_t dataAt = Saved(layer, kOVNVersion, -1, true).size();
    const auto good = Saved(layer, kOVNVersion, -1);
    // Each call gets its own copy of the bytes and a fresh 2 x 2 target.
    const auto load = [](std::vector<uint8_t> aBytes) {
        TMemoryStream stream = StreamOf(aBytes);
        TOVImageLayer target(nullptr, 2, 2);
        target.LoadFromStream(stream);
    };
    std::vector<uint8_t> bad = good;
    // Flipping bits in the eleventh byte of the zlib data must make inflation fail.
    bad[dataAt + 4 + 10] ^= 0x55;
    EXPECT_THROW(load(bad), EOVException);
    bad = good;
    // A DataSize equal to the whole record claims more bytes than remain after the field.
    const int32_t tooLarge = static_cast<int32_t>(good.size());
    std::memcpy(bad.data() + dataAt, &tooLarge, 4);
    EXPECT_THROW(load(bad), EOVException);
    bad = good;
    const int32_t negative = -1;
    std::memcpy(bad.data() + dataAt, &negative, 4);
    EXPECT_THROW(load(bad), EOVException);
    // Zlib data ending early.
    bad = good;
    // The size claims 20 bytes fewer than the zlib data holds, so the data ends before the
    // compressed stream is complete.
    const int32_t shorter = static_cast<int32_t>(good.size() - dataAt - 4 - 20);
    std::memcpy(bad.data() + dataAt, &shorter, 4);
    EXPECT_THROW(load(bad), EOVException);
}
