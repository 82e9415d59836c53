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
#include "text/TOVTextLayer.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

// Little-endian bytes, built field by field without the code under test.
class TBytes {
public:
    TBytes& I32(int32_t v) { return Put(&v, 4); }
    TBytes& F64(double v) { return Put(&v, 8); }
    TBytes& U8(uint8_t v) { return Put(&v, 1); }
    TBytes& Zeros(int n) {
        for (int i = 0; i < n; ++i)
            U8(0);
        return *this;
    }
    // ASCII only: each character one UTF-16 unit.
    TBytes& Str(const std::string& s) {
        I32(static_cast<int32_t>(s.size()));
        for (const char c : s) {
            U8(static_cast<uint8_t>(c));
            U8(0);
        }
        return *this;
    }
    TBytes& Guid(const TGUID& g) {
        Put(&g.D1, 4).Put(&g.D2, 2).Put(&g.D3, 2);
        return Put(g.D4.data(), 8);
    }
    TBytes& Rect(const TRect& r) { return I32(r.Left).I32(r.Top).I32(r.Right).I32(r.Bottom); }
    TBytes& Bytes(const std::vector<uint8_t>& b) {
        Data.insert(Data.end(), b.begin(), b.end());
        return *this;
    }
    // The record's size into its first field.
    std::vector<uint8_t> Record() const {
        std::vector<uint8_t> r = Data;
        const auto size = static_cast<int32_t>(r.size());
        std::memcpy(r.data(), &size, 4);
        return r;
    }
    std::vector<uint8_t> Data;

private:
    TBytes& Put(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        Data.insert(Data.end(), b, b + n);
        return *this;
    }
};

// Equal bytes, or the first offset where they part.
::testing::AssertionResult SameRecord(const std::vector<uint8_t>& aWritten,
                                      const std::vector<uint8_t>& aExpected) {
    const size_t n = std::min(aWritten.size(), aExpected.size());
    for (size_t i = 0; i < n; ++i)
        if (aWritten[i] != aExpected[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(aWritten[i]) << " written, "
                                                 << int(aExpected[i]) << " expected";
    if (aWritten.size() != aExpected.size())
        return ::testing::AssertionFailure()
               << aWritten.size() << " bytes written, " << aExpected.size() << " expected";
    return ::testing::AssertionSuccess();
}

std::vector<uint8_t> Saved(TOVLayer& aLayer, int32_t aVersion, int32_t aFormat = -1, bool aMetaOnly = false) {
    TMemoryStream stream;
    aLayer.SaveToStream(stream, aMetaOnly, aFormat, aVersion);
    return {stream.GetMemory(), stream.GetMemory() + stream.GetSize()};
}

TMemoryStream StreamOf(const std::vector<uint8_t>& aBytes) {
    TMemoryStream stream;
    stream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream.SetPosition(0);
    return stream;
}

// The common part as a layer with the defaults of TTestVectorLayer-like shapes writes it, for a layer
// whose values the caller set as below.
struct TCommon {
    int32_t Version = kOVNVersion;
    int32_t Kind = 1;
    TGUID Guid;
    int32_t Width = 100, Height = 50;
    int32_t PosX = 10, PosY = 20;
    TRect Box;
    uint8_t FillGradientByte = 2;
    double ModifiedDate = 0;
};

TBytes Common(const TCommon& c) {
    TBytes b;
    b.I32(0).I32(c.Version).I32(c.Kind).Guid(c.Guid).I32(c.Width).I32(c.Height);
    b.U8(1).U8(1).U8(1).I32(200).F64(0.5);
    if (c.Version >= 8003)
        b.F64(0.75);
    b.I32(c.PosX).I32(c.PosY).Rect(c.Box).U8(0).U8(1).U8(4);
    b.I32(0).Str("name");
    if (c.Version >= 10100)
        b.Str("hint");
    if (c.Version >= 10000)
        b.Str("url");
    b.U8(0);
    if (c.Version >= 8003)
        b.U8(0);
    b.U8(0).F64(0).F64(0.5).F64(0.5);
    if (c.Version >= 9000)
        b.U8(0);
    b.I32(0).U8(0).I32(3).U8(0).U8(1).F64(2.0);
    if (c.Version >= 7001)
        b.I32(-7);
    b.I32(0x00112233).I32(2).I32(0x0000FF).I32(0x1FFFFFFF).U8(c.FillGradientByte);
    // Shadow: enabled, radius, offsets, intensity, colour.
    b.U8(1).F64(3.0);
    if (c.Version >= 10101)
        b.F64(4).F64(-5);
    else
        b.I32(4).I32(-5);
    b.I32(100).U8(0).U8(0).U8(0);
    if (c.Version >= 9010) {
        b.U8(0).F64(3.0);
        if (c.Version >= 10101)
            b.F64(0).F64(0);
        else
            b.I32(0).I32(0);
        b.I32(0).U8(255).U8(255).U8(255);
    }
    if (c.Version >= 10000)
        b.I32(0).I32(0).U8(0).I32(255).I32(255).I32(0x0000FF).U8(0);
    if (c.Version >= 10101)
        b.U8(0).U8(0);
    if (c.Version >= 11310)
        b.U8(0);
    else if (c.Version >= 10310)
        b.U8(0);
    if (c.Version >= 11450)
        b.F64(c.ModifiedDate);
    return b;
}

// A shape layer with the values Common() expects.
TOVShapeLayer& CommonShape(TTestLayerHost& aHost) {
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
    s.SetFillGradient(TOVGDIPlusGradient::gpgVertical);
    s.SoftShadow.Enabled = true;
    s.SoftShadow.fOffsetXD = 4;
    s.SoftShadow.fOffsetYD = -5;
    s.SetRulerUnits(TOVUnits::ovuPixels);
    s.SetModifiedDate(45000.25);
    return s;
}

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
    for (const int32_t version : {13600, 13100, 13099, 13000, 12999, 11450, 11449, 11310, 11309, 10310, 10309,
                                  10101, 10100, 10000, 9999, 9010}) {
        SCOPED_TRACE(version);
        TTestLayerHost host;
        auto& shape = CommonShape(host);
        shape.SetShape(TOVShape::ovsZoomIn);
        shape.SetShapeModifier(12);
        shape.SetAutoCurving(30);
        TCommon c = CommonFor(shape, version);
        // Below the new numbering gpgVertical (2) is the old 1.
        c.FillGradientByte = version >= 10000 ? 2 : 1;
        TBytes expected = Common(c);
        expected.U8(static_cast<uint8_t>(version >= 13000 ? TOVShape::ovsZoomIn : TOVShape::ovsRectangle))
            .I32(12);
        if (version >= 13100)
            expected.I32(30);
        EXPECT_TRUE(SameRecord(Saved(shape, version), expected.Record()));
        EXPECT_EQ(shape.GetLayerSize(), static_cast<int32_t>(expected.Data.size()));
    }
    // Versions the writer cannot produce write the newest.
    TTestLayerHost host;
    auto& shape = CommonShape(host);
    for (const int32_t version : {9000, 0, 13601}) {
        const auto bytes = Saved(shape, version);
        int32_t written = 0;
        std::memcpy(&written, bytes.data() + 4, 4);
        EXPECT_EQ(written, kOVNVersion) << version;
    }
}

// Each kind round-trips every property it writes through one record.
TEST(LayerStreamRoundTrip, EveryKindKeepsItsProperties) {
    TTestLayerHost host(400, 300);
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
             l->SetLabelText("label \u00e9\U0001F600");
             l->SetStartShape(TOVLineEndShape::ovesDot);
             l->SetCurve(-0.5);
             l->SetLabelHorzMargin(2.5);
             l->GetLabelFont().SetName("DejaVu Sans");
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
        source.SetRotate(source.GetKind() == TOVLayerKind::ovlkImage ? 30 : source.GetRotate());
        source.SoftShadow.Enabled = true;
        source.InnerGlow.Radius = 7;
        source.UserData = std::malloc(3);
        std::memcpy(source.UserData, "abc", 3);
        source.SetUserDataLen(3);
        source.Update();
        source.Update();
        TStringList before;
        source.GetProperties(before);

        TMemoryStream stream;
        source.SaveToStream(stream, false, -1, kOVNVersion);
        stream.WriteBuffer("tail", 4);
        stream.SetPosition(0);
        TOVLayer& loaded = *make();
        loaded.LoadFromStream(stream);
        EXPECT_EQ(stream.GetPosition(), source.GetLayerSize()) << "the reader stops at the record's end";
        EXPECT_EQ(loaded.GetLayerSize(), source.GetLayerSize());
        EXPECT_FALSE(loaded.GetModified());
        loaded.Update();
        TStringList after;
        loaded.GetProperties(after);
        EXPECT_EQ(after.GetText(), before.GetText());
        EXPECT_TRUE(loaded.SameProperties(source));
        ASSERT_EQ(loaded.GetUserDataLen(), 3);
        EXPECT_EQ(std::memcmp(loaded.UserData, "abc", 3), 0);
        if (name == "image") {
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
                TOVImageLayer source(nullptr, 1, 1);
                TOVBitmap& bitmap = *source.GetBitmap();
                ASSERT_TRUE(bitmap.Allocate(37, 11, static_cast<TOVPixelFormat>(f)));
                if (alpha)
                    bitmap.GetAlphaChannel();
                Randomize(bitmap, 7 + f);
                const auto bytes = Saved(source, kOVNVersion, format);
                TMemoryStream stream = StreamOf(bytes);
                TOVImageLayer loaded(nullptr, 2, 2);
                loaded.LoadFromStream(stream);
                EXPECT_TRUE(SameBytes(*loaded.GetBitmap(), bitmap));
            }
        }
    }
}
