#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "platform/rtl/Exceptions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace ov;

TEST(StringList, TextEndsEveryLineWithCrLfAndSplitsAnyLineBreak) {
    TStringList list;
    list.Add("one");
    list.Add("");
    list.Add("three");
    EXPECT_EQ(list.GetText(), "one\r\n\r\nthree\r\n");
    list.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetString(3), "d");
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
    EXPECT_EQ(list.GetText(), "OVLP_WIDTH=200\r\nOVLP_NAME=a=b\r\n");
    EXPECT_EQ(list.IndexOfName("OVLP_W"), -1);
    EXPECT_EQ(list.GetName(1), "OVLP_NAME");
    list.SetValue("OVLP_WIDTH", "");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetValue("missing"), "");
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream s;
    const char data[] = "abcdef";
    s.WriteBuffer(data, 6);
    EXPECT_EQ(s.GetSize(), 6);
    s.SetPosition(2);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 10), 4);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    s.Seek(-1, TSeekOrigin::soEnd);
    s.WriteBuffer("XYZ", 3);
    EXPECT_EQ(s.GetSize(), 8);
    s.SetPosition(7);
    EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
    s.SetSize(3);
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
        EXPECT_EQ(out.CopyFrom(source, 0), 11);
    }
    {
        TFileStream in(path, TFileMode::fmOpenRead);
        EXPECT_EQ(in.GetSize(), 11);
        TStringStream copy;
        in.Seek(6, TSeekOrigin::soBeginning);
        copy.CopyFrom(in, 5);
        EXPECT_EQ(copy.GetDataString(), "world");
        EXPECT_THROW(in.WriteBuffer("x", 1), EWriteError);
    }
    std::remove(path);
    EXPECT_THROW(TFileStream("/nonexistent/dir/file", TFileMode::fmCreate), EInOutError);
}
