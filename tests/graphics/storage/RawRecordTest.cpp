// The raw bitmap record: the byte layout against records assembled here from the table, round trips,
// old versions, refusals and damaged records.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "platform/classes/Streams.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace ov;
using enum TOVPixelFormat;

namespace {

// A record assembled field by field from the layout table.
class TRecord {
public:
    // Appends the given bytes as they stand, with nothing added; the tests use it for hand-written
    // rows and flag bytes after a header.
    TRecord& Bytes(std::initializer_list<uint8_t> aBytes) {
        fData.insert(fData.end(), aBytes);
        return *this;
    }
    // Appends the characters without the terminating zero, so "TOVBITMAPRAW" takes exactly its 12
    // bytes, as the record's signature does.
    TRecord& Text(const char* aText) {
        fData.insert(fData.end(), aText, aText + std::strlen(aText));
        return *this;
    }
    // Copies the value's object bytes in host order, so a Put<int32_t>(13610) matches the
    // hand-written 2A 35 00 00 of the layout test only where int32_t is stored least significant
    // byte first.
    template <class T> TRecord& Put(T aValue) {
        const auto* p = reinterpret_cast<const uint8_t*>(&aValue);
        fData.insert(fData.end(), p, p + sizeof aValue);
        return *this;
    }
    // Appends aCount zero bytes, standing for fields left at zero, row padding or trailing bytes
    // after a header.
    TRecord& Zeros(size_t aCount) {
        fData.insert(fData.end(), aCount, 0);
        return *this;
    }
    // A reference into the record: callers copy it, or use it within the full expression that
    // built a temporary record, as Header(...).Data() does.
    const std::vector<uint8_t>& Data() const { return fData; }

private:
    std::vector<uint8_t> fData;
};

// The header of a version-13610 record without palette, up to and including the bit alignment.
TRecord Header(int32_t aWidth, int32_t aHeight, TOVPixelFormat aFormat, int32_t aVersion = 13610) {
    // A version-13610 header is 71 bytes: signature 12, version 4, palette count 4, width and
    // height 8, format and Full 2, PaletteUsed 4, black and white values 16, channel offsets 12,
    // offsets flag 1, contrast 4, alignment 4. The damage tests poke byte 16 (palette count) and
    // byte 67 (alignment) by these offsets.
    TRecord r;
    r.Text("TOVBITMAPRAW").Put<int32_t>(aVersion).Put<int32_t>(0); // no palette
    r.Put<int32_t>(aWidth).Put<int32_t>(aHeight).Put<uint8_t>(static_cast<uint8_t>(aFormat)).Put<uint8_t>(0);
    r.Put<int32_t>(256).Put<double>(0).Put<double>(0).Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(0);
    // Versions of 13609 or lower get a fourth offset field, so their header is 75 bytes.
    // Header(..., -1) takes this branch too.
    if (aVersion <= 13609)
        r.Put<int32_t>(0);
    // The header ends with the alignment, so each caller appends its own rows and HasAlpha byte,
    // or the zeros that stand for them.
    r.Put<uint8_t>(0).Put<int32_t>(0).Put<int32_t>(32);
    return r;
}

// The buffer is sized by CalcRawSize before the writer fills it, so the returned vector is the
// record only if CalcRawSize and the writer agree on the length.
std::vector<uint8_t> Save(TOVBitmap& aBitmap) {
    std::vector<uint8_t> data(static_cast<size_t>(aBitmap.CalcRawSize()));
    aBitmap.SaveRawToBufferOrStream(data.data(), nullptr, false);
    return data;
}

// Passes only when loading throws an EOVException with exactly this message. A load that returns,
// true or false, is reported as a failure, and an exception of another type escapes the try and
// fails the test.
void ExpectCorrupt(const std::vector<uint8_t>& aRecord, const char* aWhat) {
    TOVBitmap b;
    try {
        b.LoadRawFromBufferOrStream(aRecord.data(), aRecord.size(), nullptr);
        ADD_FAILURE() << aWhat << ": no error";
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "File stream is corrupt") << aWhat;
    }
}

} // namespace

TEST(RawRecord, TheLayoutByteByByte) {
    // 2 x 1 24-bit pixels (1, 2, 3) and (4, 5, 6) in b, g, r order, rows padded to 8 bytes, alpha 7 and 8.
    TOVBitmap b(2, 1, ov24RGB);
    // Two 3-byte pixels make 6 bytes; 32-bit alignment pads the row to 8, and these two padding
    // bytes appear as zeros in the saved row.
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 0, 0};
    std::memcpy(b.GetScanLine(0), pixels, 8);
    b.SetAlpha(0, 0, 7);
    b.SetAlpha(1, 0, 8);
    // Clearing Full on the alpha channel makes the record's last byte 0.
    b.GetAlphaChannel()->SetFull(false);
    const std::vector<uint8_t> expected = {
        'T',  'O',  'V', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W', // signature
        0x2A, 0x35, 0,   0,                                           // version 13610
        0,    0,    0,   0,                                           // no palette
        2,    0,    0,   0,   1,   0,   0,   0,                       // width, height
        5,    0,                                                      // ov24RGB, not Full
        0,    1,    0,   0,                                           // PaletteUsed 256
        0,    0,    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,    0,    0,   0,                                         // black and white values 0.0
        0,    0,    0,   0,   0,   0,   0,   0,   0,   0,   0,   0, // channel offsets
        0,                                                          // offsets off
        0,    0,    0,   0,                                         // contrast
        32,   0,    0,   0,                                         // bit alignment
        1,    2,    3,   4,   5,   6,   0,   0,                     // the row
        1,                                                          // has alpha
        7,    8,    0,   0,                                         // the alpha row
        0};                                                         // alpha not Full
    EXPECT_EQ(Save(b), expected);
    // 71 header bytes, an 8-byte row, 1 HasAlpha byte, a 4-byte alpha row and 1 Full byte make 85,
    // the length of the expected record.
    EXPECT_EQ(b.CalcRawSize(), static_cast<int64_t>(expected.size()));

    TOVBitmap read;
    ASSERT_TRUE(read.LoadRawFromBufferOrStream(expected.data(), expected.size(), nullptr));
    EXPECT_TRUE(read.IsSize(2, 1, ov24RGB));
    EXPECT_EQ(read.GetPixels(1, 0), CreateRGB(6, 5, 4));
    EXPECT_EQ(read.GetAlpha(1, 0), 8);
    EXPECT_FALSE(read.GetAlphaChannel()->GetFull());
    // A freshly loaded bitmap reports itself as not modified.
    EXPECT_FALSE(read.GetModified());
}

// Each format, with and without alpha: the writer's bytes equal a record assembled from the table, and
// reading gives back the same rows, palette, alpha and flags.
TEST(RawRecord, EveryFormatWithAndWithoutAlpha) {
    for (TOVPixelFormat format :
         {ov1g, ov8p, ov8g, ov16g, ov24RGB, ov32f, ovCMYK, ov48RGB, ovCIELab, ov32RGB})
        for (bool withAlpha : {false, true}) {
            TOVBitmap b(3, 2, format);
            // Every byte of each row is filled, the padding included: byte 5 of row 1 gets 17 + 25
            // + 1 = 43. Because the padding is not zero, the comparison below shows the writer
            // puts zeros there instead of copying what the row holds.
            for (int32_t y = 0; y < 2; ++y)
                for (int64_t i = 0; i < b.GetRowLen(); ++i)
                    b.GetScanLine(y)[i] = static_cast<uint8_t>(17 * y + 5 * i + 1);
            if (format == ov8p)
                b.SetPalette(3, CreateRGB(9, 8, 7));
            if (withAlpha)
                b.SetAlpha(2, 1, 44);
            TRecord r;
            // The palette count the writer puts in the record. Entries follow only when it is
            // above zero; in this loop only ov8p sets one.
            const int32_t paletteCount = b.GetPaletteLength();
            r.Text("TOVBITMAPRAW").Put<int32_t>(13610).Put<int32_t>(paletteCount);
            for (int i = 0; i < paletteCount; ++i)
                r.Put<TRGB>(b.GetPalette(i));
            r.Put<int32_t>(3)
                .Put<int32_t>(2)
                .Put<uint8_t>(static_cast<uint8_t>(format))
                .Put<uint8_t>(b.GetFull());
            r.Put<int32_t>(b.GetPaletteUsed()).Put<double>(0).Put<double>(0).Zeros(12).Put<uint8_t>(0);
            r.Put<int32_t>(0).Put<int32_t>(32);
            // Rows with their padding written as zeros.
            const int64_t used = (3 * b.GetBitCount() + 7) / 8;
            // Only the first "used" bytes of a row hold pixels: 3 pixels of 24 bits give (72 + 7)
            // / 8 = 9 bytes, and of 1 bit give 1 byte. Everything from there up to GetRowLen is
            // padding, expected as zeros.
            for (int32_t y = 0; y < 2; ++y)
                for (int64_t i = 0; i < b.GetRowLen(); ++i)
                    r.Put<uint8_t>(i < used ? b.GetScanLine(y)[i] : 0);
            r.Put<uint8_t>(withAlpha ? 1 : 0);
            if (withAlpha) {
                // The alpha channel has one byte per pixel, so 3 bytes per row are data and the
                // rest of the row is padding.
                TOVBitmap* alpha = b.GetAlphaChannelOpt();
                for (int32_t y = 0; y < 2; ++y)
                    for (int64_t i = 0; i < alpha->GetRowLen(); ++i)
                        r.Put<uint8_t>(i < 3 ? alpha->GetScanLine(y)[i] : 0);
                r.Put<uint8_t>(alpha->GetFull());
            }
            const std::vector<uint8_t> saved = Save(b);
            ASSERT_EQ(saved, r.Data())
                << "format " << static_cast<int>(format) << (withAlpha ? " with alpha" : "");

            // The target starts as a 5 x 5 ov24RGB with an alpha channel, so loading must replace
            // size and format, and must drop the alpha channel when the record has none.
            TOVBitmap read(5, 5, ov24RGB);
            read.GetAlphaChannel(); // an alpha channel the record may take away
            ASSERT_TRUE(read.LoadRawFromBufferOrStream(saved.data(), saved.size(), nullptr));
            ASSERT_TRUE(read.IsSize(3, 2, format));
            for (int32_t y = 0; y < 2; ++y)
                ASSERT_EQ(std::memcmp(read.GetScanLine(y), b.GetScanLine(y), static_cast<size_t>(used)), 0);
            EXPECT_EQ(read.GetAlphaChannelOpt() != nullptr, withAlpha);
            if (format == ov8p) {
                EXPECT_EQ(read.GetPalette(3), CreateRGB(9, 8, 7));
            }
            // Saving the loaded bitmap gives the same bytes again, padding and flags included.
            EXPECT_EQ(Save(read), saved) << "the same record again";
        }
}

TEST(RawRecord, AdjustmentsAndStreams) {
    TOVBitmap b(4, 3, ov8g);
    b.SetBlackValue(10.5);
    b.SetWhiteValue(200.25);
    b.SetChannelOffset(0, -3);
    b.SetChannelOffset(2, 9);
    b.SetEnableChannelOffset(true);
    b.SetContrast(-7);
    b.SetFull(true);
    TMemoryStream stream;
    // Two bytes are written before the record, so the save appends at the stream's position and
    // the load below must start at position 2, not 0.
    stream.WriteBuffer("xy", 2); // the record starts anywhere in a stream
    const int64_t written = b.SaveRawToBufferOrStream(nullptr, &stream, true);
    EXPECT_EQ(written, b.CalcRawSize());
    EXPECT_EQ(stream.GetSize(), 2 + b.CalcRawSize()) << "pre-sized to exactly the record";
    stream.SetPosition(2);
    TOVBitmap read;
    // A null buffer and a size of 0 make the load read from the stream.
    ASSERT_TRUE(read.LoadRawFromBufferOrStream(nullptr, 0, &stream));
    // The load consumes exactly the record and leaves the stream at its end.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(read.GetBlackValue(), 10.5);
    EXPECT_EQ(read.GetWhiteValue(), 200.25);
    // Channel 1 was never set and reads back as 0 between the two that were.
    EXPECT_EQ(read.GetChannelOffset(), (std::array<int32_t, 3>{-3, 0, 9}));
    EXPECT_TRUE(read.GetEnableChannelOffset());
    EXPECT_EQ(read.GetContrast(), -7);
    EXPECT_TRUE(read.GetFull());
}

// Records of version 13609 or lower keep 16 bytes for the channel offsets; the first 12 count.
TEST(RawRecord, OldRecordsWithTheWideOffsetsField) {
    TRecord r;
    r.Text("TOVBITMAPRAW").Put<int32_t>(13609).Put<int32_t>(0);
    r.Put<int32_t>(1).Put<int32_t>(1).Put<uint8_t>(static_cast<uint8_t>(ov8g)).Put<uint8_t>(0);
    r.Put<int32_t>(256).Put<double>(0).Put<double>(0);
    // Only the first three offsets reach the bitmap; the fourth, 99, is read past.
    r.Put<int32_t>(5).Put<int32_t>(6).Put<int32_t>(7).Put<int32_t>(99); // three offsets and the unused fourth
    // Offsets flag on, contrast 3, alignment 32.
    r.Put<uint8_t>(1).Put<int32_t>(3).Put<int32_t>(32);
    // The single ov8g pixel 42 padded to a 4-byte row, then HasAlpha 0.
    r.Bytes({42, 0, 0, 0}).Put<uint8_t>(0);
    TOVBitmap b;
    ASSERT_TRUE(b.LoadRawFromBufferOrStream(r.Data().data(), r.Data().size(), nullptr));
    EXPECT_EQ(b.GetChannelOffset(), (std::array<int32_t, 3>{5, 6, 7}));
    EXPECT_EQ(b.GetContrast(), 3);
    EXPECT_EQ(b.GetScanLine(0)[0], 42);
}

TEST(RawRecord, ForeignRecordsAreRefusedAndChangeNothing) {
    // A filled 2 x 2 image whose size and pixels are checked at the end to show that the refused
    // loads changed nothing.
    TOVBitmap b(2, 2, RGB(1, 2, 3), 255);
    std::vector<uint8_t> foreign = Header(1, 1, ov8g).Data();
    foreign[0] = 'X';
    // An unknown signature makes the load return false rather than throw.
    EXPECT_FALSE(b.LoadRawFromBufferOrStream(foreign.data(), foreign.size(), nullptr));
    // Version -1 is below 13609, so Header adds the wider offsets field; the record is refused all
    // the same.
    const std::vector<uint8_t> negative = Header(1, 1, ov8g, -1).Data();
    TMemoryStream stream;
    stream.WriteBuffer(negative.data(), static_cast<int64_t>(negative.size()));
    stream.SetPosition(0);
    EXPECT_FALSE(b.LoadRawFromBufferOrStream(nullptr, 0, &stream));
    EXPECT_EQ(stream.GetPosition(), 0) << "the stream is left where it was";
    EXPECT_TRUE(b.IsSize(2, 2, ov24RGB));
    EXPECT_EQ(b.GetPixels(1, 1), CreateRGB(1, 2, 3));
}

// Damaged records: sizes the bytes left cannot hold are a short read, impossible values corruption, and
// nothing is allocated for either.
TEST(RawRecord, DamagedRecordsRaiseBeforeAllocating) {
    TOVBitmap sample(3, 2, RGB(1, 2, 3), 255);
    std::vector<uint8_t> whole = Save(sample);
    // The cuts fall inside the signature, inside the header after the format bytes, before the
    // last byte, and 7 bytes before the end. Each must end in EReadError.
    for (size_t cut : {size_t{5}, size_t{30}, whole.size() - 1, whole.size() - 7}) {
        const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        TOVBitmap b;
        EXPECT_THROW(b.LoadRawFromBufferOrStream(truncated.data(), truncated.size(), nullptr), EReadError)
            << cut;
    }
    // 100000 x 100000 pixels of 4 bytes are 40 GB of rows, against 71 header bytes plus 64 in the
    // record. The size check must fail before anything is allocated, which IsEmpty confirms.
    std::vector<uint8_t> huge = Header(100000, 100000, ov32RGB).Data();
    huge.resize(huge.size() + 64);
    TOVBitmap b;
    EXPECT_THROW(b.LoadRawFromBufferOrStream(huge.data(), huge.size(), nullptr), EReadError)
        << "40 GB of rows in a 135-byte record";
    EXPECT_TRUE(b.IsEmpty());

    // Sizes whose product leaves 64 bits are a short read too, never an overflow.
    for (int32_t alignment : {8, 32, 1024}) {
        // One row of 2147483647 pixels of 48 bits is about 12.9 GB, and 2147483647 such rows make
        // about 2.8e19 bytes, above 2^64 (about 1.8e19). The size computation must see this as too
        // large, not wrap around.
        std::vector<uint8_t> endless = Header(2147483647, 2147483647, ov48RGB).Data();
        // The last 4 header bytes are the alignment field, replaced here by 8, 32 or 1024.
        std::memcpy(endless.data() + endless.size() - 4, &alignment, 4);
        endless.resize(endless.size() + 64);
        EXPECT_THROW(b.LoadRawFromBufferOrStream(endless.data(), endless.size(), nullptr), EReadError)
            << alignment;
    }

    // Each corrupt case appends 16 zero bytes, so the record does not end at the header.
    ExpectCorrupt(Header(-1, 2, ov8g).Zeros(16).Data(), "negative width");
    ExpectCorrupt(Header(1, 1, static_cast<TOVPixelFormat>(11)).Zeros(16).Data(), "format beyond the last");
    std::vector<uint8_t> palette = Header(1, 1, ov8g).Zeros(16).Data();
    // Bytes 16 and 17 are the low bytes of the palette count: 0x012C is 300 entries.
    palette[16] = 0x2C; // 300 entries
    palette[17] = 0x01;
    ExpectCorrupt(palette, "a palette of 300");
    std::vector<uint8_t> alignment = Header(1, 1, ov8g).Zeros(16).Data();
    // Byte 67 is the low byte of the alignment field; 12 replaces 32.
    alignment[67] = 12;
    ExpectCorrupt(alignment, "an alignment of 12 bits");
    TRecord noAlpha = Header(1, 1, ov8g);
    // A 1 x 1 ov8g record with its zero 4-byte row, then a HasAlpha byte of 2. The corruption
    // message is expected for it, as for the other impossible values.
    noAlpha.Bytes({0, 0, 0, 0}).Put<uint8_t>(2);
    ExpectCorrupt(noAlpha.Data(), "HasAlpha 2");
}

// A record cut short anywhere raises the read error and changes nothing: the bitmap keeps its size,
// format, pixels and alpha, and the stream is back where the record began.
TEST(RawRecord, ARecordCutShortChangesNothing) {
    TOVBitmap saved(9, 5, ov8p);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 9; ++x)
            saved.PixelAt<uint8_t>(x, y) = static_cast<uint8_t>(x * 5 + y);
    // One alpha value gives the record an alpha section, so the cuts also fall inside the alpha
    // rows.
    saved.SetAlpha(3, 2, 99);
    const std::vector<uint8_t> record = Save(saved);
    // Lengths 0, 10, 20 and so on below the record's size, so every stream holds only a prefix of
    // the record.
    for (size_t length = 0; length < record.size(); length += 10) {
        TOVBitmap b(4, 3, ov24RGB);
        b.Fill(TRGBA{10, 20, 30, 40});
        TMemoryStream stream;
        // The 3-byte prefix puts the record away from position 0, so the position check can tell a
        // return to the record's start from a rewind to the stream's start.
        const uint8_t prefix[] = {1, 2, 3};
        stream.Write(prefix, 3);
        stream.Write(record.data(), static_cast<int64_t>(length));
        stream.Seek(3, TSeekOrigin::soBeginning);
        EXPECT_ANY_THROW(b.LoadRawFromBufferOrStream(nullptr, 0, &stream)) << length;
        EXPECT_EQ(stream.GetPosition(), 3) << length;
        ASSERT_TRUE(b.IsSize(4, 3, ov24RGB)) << length;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                ASSERT_EQ(b.GetPixels(x, y), CreateRGB(30, 20, 10)) << length;
                ASSERT_EQ(b.GetAlpha(x, y), 40) << length;
            }
    }
}
