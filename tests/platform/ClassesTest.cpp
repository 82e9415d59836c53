/*
 * Tests the platform string list, memory, file and buffered streams, and the zlib streams against
 * exact bytes, counts and raised errors. The string list is checked for its CRLF text form,
 * name-value lookup with any separator, and change events merged across nested BeginUpdate and
 * EndUpdate calls. The zlib tests compress between marker bytes in a memory stream and then show
 * that decompression uses exactly the compressed bytes, leaves the source right after them and
 * raises on short, damaged or oversized data. The stream tests cover gathered writes with a patch
 * through a seek, reads past the end and files on disk.
 */
#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "platform/classes/ZStreams.h"
#include "platform/rtl/Exceptions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;

TEST(StringList, TextEndsEveryLineWithCrLfAndSplitsAnyLineBreak) {
    TStringList list;
    list.Add("one");
    list.Add("");
    list.Add("three");
    // Every line ends with CRLF, the empty second one and the last one included.
    EXPECT_EQ(list.GetText(), "one\r\n\r\nthree\r\n");
    // CRLF, a lone LF and a lone CR each break a line, giving four lines.
    list.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetString(3), "d");
    // A trailing break adds no empty line, so index 1 is out of range and raises.
    list.SetText("x\r\n");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_THROW(list.GetString(1), Exception);
}

TEST(StringList, NameValuePairs) {
    TStringList list;
    list.SetValue("OVLP_WIDTH", "100");
    list.SetValue("OVLP_NAME", "a=b");
    EXPECT_EQ(list.GetValue("OVLP_NAME"), "a=b");
    list.SetValue("OVLP_WIDTH", "200");
    // Replacing a value keeps the entry in its place, and the name ends at the first separator, so
    // the value can hold '='.
    EXPECT_EQ(list.GetText(), "OVLP_WIDTH=200\r\nOVLP_NAME=a=b\r\n");
    // IndexOfName matches only whole names, not prefixes.
    EXPECT_EQ(list.IndexOfName("OVLP_W"), -1);
    EXPECT_EQ(list.GetName(1), "OVLP_NAME");
    // Setting an empty value removes the entry.
    list.SetValue("OVLP_WIDTH", "");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetValue("missing"), "");
}

TEST(StringList, OwnSeparatorAndOneChangeEventPerBatch) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TStringList&) {
        ++changes;
    };
    list.SetNameValueSeparator(':');
    list.Add("OVLP_Name:a=b");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.GetName(0), "OVLP_Name");
    EXPECT_EQ(list.GetValueFromIndex(0), "a=b");
    EXPECT_EQ(list.GetValue("OVLP_Name"), "a=b");

    list.BeginUpdate();
    list.BeginUpdate();
    list.Clear();
    list.Add("x:1");
    list.SetValue("y", "2");
    list.EndUpdate();
    // The change event waits until the outermost EndUpdate and then fires once for the whole
    // batch.
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.GetText(), "x:1\r\ny:2\r\n");
    // A batch that changes nothing says nothing.
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(ZStreams, RoundTripThroughZlibAcrossChunks) {
    std::vector<uint8_t> data(300000);
    // iota on bytes wraps every 256 values; overwriting every seventh byte breaks up that plain
    // repetition.
    std::iota(data.begin(), data.end(), 0);
    for (size_t i = 0; i < data.size(); i += 7)
        data[i] = static_cast<uint8_t>(i * 31 >> 5);
    TMemoryStream packed;
    // The marker bytes before and after the zlib data show that compression starts at the current
    // position and that decompression must stop at the data's end.
    packed.Write("head", 4);
    {
        TZCompressionStream z(packed);
        z.WriteBuffer(data.data(), 1000);
        z.WriteBuffer(data.data() + 1000, static_cast<int64_t>(data.size()) - 1000);
        // The position counts the uncompressed bytes written, not the compressed output.
        EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(data.size()));
    }
    // The size is measured after the compression stream's scope closes, so all of its output is
    // counted.
    const int64_t zlibBytes = packed.GetSize() - 4;
    packed.Write("tail", 4);
    // An RFC 1950 header: deflate, 32K window, default level.
    EXPECT_EQ(packed.GetMemory()[4], 0x78);
    EXPECT_EQ(packed.GetMemory()[5], 0x9C);

    packed.SetPosition(4);
    std::vector<uint8_t> read(data.size());
    {
        // Given room for four bytes past the zlib data, the stream still takes only zlibBytes from
        // the source, as SourceUsed shows.
        TZDecompressionStream z(packed, zlibBytes + 4);
        z.ReadBuffer(read.data(), 5);
        z.ReadBuffer(read.data() + 5, static_cast<int64_t>(read.size()) - 5);
        uint8_t more = 0;
        // At the end of the data, Read returns 0 instead of raising.
        EXPECT_EQ(z.Read(&more, 1), 0);
        EXPECT_TRUE(z.AtEnd());
        EXPECT_EQ(z.SourceUsed(), zlibBytes);
    }
    EXPECT_EQ(read, data);
    // The source stays right after the zlib data.
    char tail[4];
    packed.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");

    packed.SetPosition(4);
    // ZDecompressAll takes the compressed byte count and a limit on the output; here the limit is
    // exactly the original size.
    EXPECT_EQ(ZDecompressAll(packed, zlibBytes, static_cast<int64_t>(data.size())).ToVector(), data);
}

TEST(ZStreams, DamagedShortOrOversizedDataRaises) {
    std::vector<uint8_t> data(100000, 7);
    TMemoryStream packed;
    {
        TZCompressionStream z(packed);
        z.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    }
    const int64_t size = packed.GetSize();
    const auto inflate = [&](int64_t aCount, int64_t aLimit) {
        packed.SetPosition(0);
        return ZDecompressAll(packed, aCount, aLimit).ToVector();
    };
    // The whole output at exactly the limit is fine; one byte less is too large.
    EXPECT_EQ(inflate(size, 100000).size(), 100000u);
    EXPECT_THROW(inflate(size, 99999), EZDecompressionError);
    // Cut short, or with damaged bytes.
    EXPECT_THROW(inflate(size - 1, 1 << 20), EZDecompressionError);
    // Zero bytes of input raise as well.
    EXPECT_THROW(inflate(0, 1 << 20), EZDecompressionError);
    TMemoryStream damaged;
    damaged.CopyFrom(packed, 0);
    // Four bytes in the middle of the compressed data are overwritten.
    damaged.SetPosition(size / 2);
    const uint8_t junk[4] = {0xFF, 0x00, 0xFF, 0x00};
    damaged.WriteBuffer(junk, 4);
    damaged.SetPosition(0);
    EXPECT_THROW(ZDecompressAll(damaged, size, 1 << 20), EZDecompressionError);
    TMemoryStream notZlib;
    notZlib.WriteBuffer("not zlib data at all", 20);
    notZlib.SetPosition(0);
    // Twenty bytes of text without a zlib header raise.
    EXPECT_THROW(ZDecompressAll(notZlib, 20, 1 << 20), EZDecompressionError);
}

TEST(Streams, AWriteBufferGathersWritesAndKeepsPositionsAndPatches) {
    TMemoryStream target;
    target.WriteBuffer("head", 4);
    {
        // The block holds eight bytes; the target already has four, so the position starts at 4.
        TWriteBufferStream out(target, 8);
        EXPECT_EQ(out.GetPosition(), 4);
        out.WriteBuffer("abc", 3);
        EXPECT_EQ(target.GetSize(), 4) << "still gathered";
        EXPECT_EQ(out.GetPosition(), 7);
        // Ten bytes exceed the eight-byte block, so the gathered "abc" and these bytes reach the
        // target.
        out.WriteBuffer("0123456789", 10); // larger than the block: straight through
        out.WriteBuffer("xy", 2);
        // Patching an earlier field: the seek passes the gathered bytes on first.
        const int64_t end = out.GetPosition();
        out.SetPosition(5);
        out.WriteBuffer("B", 1);
        out.SetPosition(end);
        out.WriteBuffer("z", 1);
        // 4 + 3 + 10 + 2 + 1 = 20 bytes; the patch at position 5 turned 'b' into 'B'.
        EXPECT_EQ(out.GetSize(), 20);
    }
    EXPECT_EQ(
        TStringStream(std::string(reinterpret_cast<const char*>(target.GetMemory()), 20)).GetDataString(),
        "headaBc0123456789xyz");
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream s;
    const char data[] = "abcdef";
    s.WriteBuffer(data, 6);
    EXPECT_EQ(s.GetSize(), 6);
    s.SetPosition(2);
    char buf[4] = {};
    // Read returns the count it could read: 4 of the 10 asked for, starting at position 2.
    EXPECT_EQ(s.Read(buf, 10), 4);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    s.Seek(-1, TSeekOrigin::soEnd);
    // Writing from one byte before the end overwrites 'f' and grows the stream to 8 bytes.
    s.WriteBuffer("XYZ", 3);
    EXPECT_EQ(s.GetSize(), 8);
    s.SetPosition(7);
    // Only one byte remains at position 7. ReadBuffer raises where Read would return a short
    // count.
    EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
    s.SetSize(3);
    // Shrinking the stream below the current position moves the position to the new end, 3.
    EXPECT_EQ(s.GetPosition(), 3);
}

TEST(Streams, FileStreamRoundTripAndCopy) {
    char path[] = "/tmp/ovstreamXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    {
        TFileStream out(path, TFileMode::fmCreate);
        TStringStream source("hello world");
        // A count of 0 copies the whole source, here 11 bytes.
        EXPECT_EQ(out.CopyFrom(source, 0), 11);
    }
    {
        TFileStream in(path, TFileMode::fmOpenRead);
        EXPECT_EQ(in.GetSize(), 11);
        TStringStream copy;
        in.Seek(6, TSeekOrigin::soBeginning);
        copy.CopyFrom(in, 5);
        EXPECT_EQ(copy.GetDataString(), "world");
        // A stream opened for reading raises on any write.
        EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);
    }
    std::remove(path);
    EXPECT_THROW(TFileStream("/nonexistent/dir/file", TFileMode::fmCreate), EInOutError);
}
