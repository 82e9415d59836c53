/*
 * Checks the runtime-library helpers against fixed expected values: rounding and truncation of
 * doubles, MulDiv, printf-style Format, integer and float text conversion, colour resolution and
 * naming, enum bit sets, rectangles, UTF-16 counting and cutting, GUID text, and UTF-8/UTF-16
 * transcoding. Each test builds its own inputs and shares no state with the others, so the tests
 * can run in any order. Table-driven tests stream the input after each expectation, so a failure
 * names its row.
 */
#include "platform/rtl/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TSet.h"
#include "platform/rtl/Types.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ov;

TEST(Rounding, RoundTakesHalvesToEven) {
    const struct {
        double In;
        int64_t Out;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4, 2},
                 {2.6, 3},
                 {-2.6, -3},
                 {0.0, 0},
                 {1e15 + 0.5, 1000000000000000},
                 {254.5, 254},
                 {255.5, 256},
                 {0.49999999999999994, 0},
                 {4503599627370495.5, 4503599627370496},
                 {-4503599627370494.5, -4503599627370494},
                 {9007199254740993.0, 9007199254740992},
                 {-0.4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.In), c.Out) << c.In;
}

// NaN maps to 0, and values beyond the int64 range saturate to its limits. The last expectation
// shows that Round saturates the same way at the negative end.
TEST(Rounding, TruncDropsTheFractionTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(-0.1), 0);
    EXPECT_EQ(Trunc(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Trunc(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Round(-1e300), std::numeric_limits<int64_t>::min());
}

TEST(Rounding, MulDivRoundsHalvesAwayFromZeroAndFlagsBadInput) {
    const struct {
        int32_t A, B, C, Out;
    } cases[] = {{1, 1, 2, 1},
                 {-1, 1, 2, -1},
                 {3, 1, 2, 2},
                 {5, 1, 3, 2},
                 {4, 1, 3, 1},
                 {-11, 72, 96, -8},
                 {8, 96, 72, 11},
                 {1, 1, -2, -1},
                 {100000, 100000, 1, -1} /* overflow */,
                 {5, 5, 0, -1} /* division by zero */,
                 {2000000000, 2, 4, 1000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Out) << c.A << "*" << c.B << "/" << c.C;
}

// Arguments are a list of int64 or string values. %x prints uppercase hex, a width pads on the
// left, and a leading '-' pads on the right, so %4d of 42 gives "  42" and %-3s of "z" gives "z
// ".
TEST(FormatText, InsertsIntegersStringsAndWidths) {
    EXPECT_EQ(Format("Index out of bounds (%d)", {int64_t{-7}}), "Index out of bounds (-7)");
    EXPECT_EQ(Format("Error creating GDI+ object (#%d)", {int64_t{3}}), "Error creating GDI+ object (#3)");
    EXPECT_EQ(Format("%s=%d%%", {std::string("a"), int64_t{5}}), "a=5%");
    EXPECT_EQ(Format("[%4d][%-3s][%x]", {int64_t{42}, std::string("z"), int64_t{255}}), "[  42][z  ][FF]");
}

// Each failure raises EConvertError: a missing argument, a string for %d, an integer for %s, an
// unknown conversion, a lone trailing '%', or a width too large to parse. The last line checks
// that an ordinary width still pads.
TEST(FormatText, RejectsMissingOrMismatchedArguments) {
    EXPECT_THROW(Format("%d", {}), EConvertError);
    EXPECT_THROW(Format("%d", {std::string("x")}), EConvertError);
    EXPECT_THROW(Format("%s", {int64_t{1}}), EConvertError);
    EXPECT_THROW(Format("%q", {int64_t{1}}), EConvertError);
    EXPECT_THROW(Format("trailing %", {}), EConvertError);
    EXPECT_THROW(Format("%4444444444444d", {int64_t{1}}), EConvertError) << "a width that overflows";
    EXPECT_EQ(Format("%5d", {int64_t{1}}).size(), 5u);
}

// Both '$' and "0x" mark hex. "$FFFFFFFF" yields -1, so hex text is read as a 32-bit pattern,
// while decimal 99999999999 exceeds int32 and throws. Empty text, a lone sign or prefix, and
// trailing spaces are all rejected.
TEST(Conversions, IntegersInDecimalAndHexadecimal) {
    EXPECT_EQ(IntToStr(-123), "-123");
    EXPECT_EQ(IntToHex(0x1FFFFFFF, 8), "1FFFFFFF");
    EXPECT_EQ(IntToHex(0xA, 4), "000A");
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-42"), -42);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    for (const char* bad : {"", "12a", "abc", "$", "-", "99999999999", "9223372036854775808", "1 "})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    // StrToIntDef returns the supplied default instead of throwing.
    EXPECT_EQ(StrToIntDef("x", 7), 7);
}

// Output keeps 15 significant digits, so 1/3 prints as 0.333333333333333 and 2/3 rounds its last
// digit up to 7. Large and very small magnitudes switch to E notation: 1e14 stays plain and 1e15
// becomes "1E15". StrToFloat trims surrounding spaces, accepts an exponent and rejects a comma
// separator. Printing 0.1 and parsing it back gives 0.1 exactly.
TEST(Conversions, FloatsUseFifteenDigitsAndAPointWhateverTheLocale) {
    const struct {
        double In;
        const char* Out;
    } cases[] = {{0, "0"},
                 {0.1, "0.1"},
                 {-2.5, "-2.5"},
                 {100, "100"},
                 {1e14, "100000000000000"},
                 {1e15, "1E15"},
                 {1e20, "1E20"},
                 {1.5e-5, "0.000015"},
                 {1.5e-6, "1.5E-6"},
                 {1e-5, "0.00001"},
                 {123.456, "123.456"},
                 {1.0 / 3, "0.333333333333333"},
                 {2.0 / 3, "0.666666666666667"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.In), c.Out);
    EXPECT_DOUBLE_EQ(StrToFloat("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat(" -1E3 "), -1000);
    EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(0.1)), 0.1);
    EXPECT_THROW(StrToFloat("2,5"), EConvertError);
    EXPECT_THROW(StrToFloat(""), EConvertError);
}

// System colour constants resolve to fixed RGB triples, while plain RGB values and clNone pass
// through unchanged.
TEST(Colors, SystemColorsResolveToTheDesktopDefaults) {
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(160, 160, 160));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(GetRValue(clRed), 255);
    EXPECT_EQ(GetBValue(clRed), 0);
}

// Named colours print as their identifier. Others print as '$' and eight hex digits with red in
// the lowest byte, so RGB(1, 2, 3) gives $00030201. Parsing accepts both forms, ignores case in
// names and throws for unknown names.
TEST(Colors, NamesAndHexRoundTrip) {
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(clNone), "clNone");
    EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
    for (TColor c : {clRed, clBtnFace, clNone, RGB(1, 2, 3), clHighlight})
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
    EXPECT_EQ(StringToColor("clwhite"), clWhite);
    EXPECT_THROW(StringToColor("clNoSuchColor"), EConvertError);
}

enum class TFruit : uint8_t { Apple, Pear, Plum, Fig };

// Member N occupies bit N, so {Apple, Plum} is bits 0 and 2, that is 0b101. The operators |, & and
// - are union, intersection and difference.
TEST(Sets, BitOperations) {
    using enum TFruit;
    TSet<TFruit> s{Apple, Plum};
    EXPECT_TRUE(s.Contains(Apple));
    EXPECT_FALSE(s.Contains(Pear));
    EXPECT_EQ(s.Bits(), 0b101u);
    s.Include(Fig);
    s.Exclude(Apple);
    EXPECT_EQ(s, (TSet<TFruit>{Plum, Fig}));
    EXPECT_EQ((s | TSet<TFruit>{Pear}), (TSet<TFruit>{Pear, Plum, Fig}));
    EXPECT_EQ((s & TSet<TFruit>{Fig, Apple}), TSet<TFruit>{Fig});
    EXPECT_EQ((s - TSet<TFruit>{Fig}), TSet<TFruit>{Plum});
    EXPECT_TRUE(TSet<TFruit>{}.Empty());
}

// A Rect of 2, 3, 5, 7 has width 3 and height 4, because x = 5 and y = 7 fall outside it. An empty
// intersection equals a default TRect. Bounds takes a width and height instead of the far edges.
TEST(Rects, RightAndBottomAreExclusive) {
    const TRect r = Rect(2, 3, 5, 7);
    EXPECT_EQ(r.Width(), 3);
    EXPECT_EQ(r.Height(), 4);
    EXPECT_TRUE(r.Contains({2, 3}));
    EXPECT_FALSE(r.Contains({5, 3}));
    EXPECT_FALSE(r.Contains({2, 7}));
    EXPECT_EQ(IntersectRect(r, Rect(4, 0, 10, 4)), Rect(4, 3, 5, 4));
    EXPECT_EQ(IntersectRect(r, Rect(5, 0, 10, 10)), TRect{});
    EXPECT_EQ(Bounds(1, 2, 3, 4), Rect(1, 2, 4, 6));
}

namespace ov {
namespace {

// Lengths are in UTF-16 code units of UTF-8 text: a, é and z count one each and the emoji counts
// two, giving 5. Utf16Left never splits a surrogate pair.
TEST(Utf16, CountsAndCutsCodeUnits) {
    const std::string text = "a\u00E9\U0001F600z";
    EXPECT_EQ(Utf16Length(text), 5);
    EXPECT_EQ(Utf16Left(text, 3), "a\u00E9"); // the emoji's two units do not fit
    EXPECT_EQ(Utf16Left(text, 4), "a\u00E9\U0001F600");
    EXPECT_EQ(Utf16Left(text, 40), text);
    EXPECT_EQ(Utf16Left(text, 0), "");
}

} // namespace
} // namespace ov

// GUIDToString writes uppercase hex in braces, with D4 split into 2 and 6 bytes, and StringToGUID
// also accepts lowercase. A top nibble of 4 in D3 marks a version-4 UUID. The rejected texts are:
// empty text, a short last group, no braces with extra digits, a non-hex digit and a wrong
// separator.
TEST(Guid, TextRoundTripAndRejects) {
    TGUID guid;
    guid.D1 = 0x0123ABCD;
    guid.D2 = 0x4567;
    guid.D3 = 0x89EF;
    guid.D4 = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(GUIDToString(guid), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    EXPECT_EQ(StringToGUID("{0123abcd-4567-89ef-0123-456789abcdef}"), guid);
    const TGUID fresh = CreateGUID();
    EXPECT_EQ(StringToGUID(GUIDToString(fresh)), fresh);
    EXPECT_NE(CreateGUID(), fresh);
    EXPECT_EQ(fresh.D3 >> 12, 4);
    for (const char* bad :
         {"", "{0123ABCD-4567-89EF-0123-456789ABCDE}", "0123ABCD-4567-89EF-0123-456789ABCDEF00",
          "{0123ABCD-4567-89EF-0123-456789ABCDEG}", "{0123ABCD+4567-89EF-0123-456789ABCDEF}"})
        EXPECT_THROW(StringToGUID(bad), EConvertError) << bad;
}

// The emoji becomes the surrogate pair D83D DE00, and malformed input becomes U+FFFD in either
// direction.
TEST(SysUtils, Utf16ConversionsRoundTripAndReplaceMalformedInput) {
    const std::string text = "a\u00e9\u20ac\U0001F600z";
    const std::u16string wide = UTF8ToUTF16(text);
    EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(static_cast<int32_t>(wide.size()), Utf16Length(text));
    EXPECT_EQ(UTF16ToUTF8(wide), text);
    // A cut sequence, an overlong form and a lone surrogate each become one replacement character.
    EXPECT_EQ(UTF8ToUTF16("x\xE2\x82"), (std::u16string{u'x', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(UTF8ToUTF16("\xC0\x80"), (std::u16string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(UTF16ToUTF8(std::u16string{0xD800, u'q'}), "\xEF\xBF\xBDq");
}
