/*
 * Tests the RTF reader, the writer and the document model. The plain text that ReadRtf yields
 * through RtfPlainText is checked across escapes, code pages, Unicode, skipped destinations, lists
 * and malformed or oversized input, along with the formats of runs and paragraphs. A load, save
 * and load again must give an equal document and the same saved bytes. The tables of TTextCase are
 * shared between suites: the word-processor and second-round tables run both as plain-text and as
 * round-trip cases, while the list table runs only as plain-text cases.
 */
#include "platform/richedit/RtfDocument.h"
#include "tests/support/SampleDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ov {
namespace {

using enum TRtfAlignment;

using test::SampleDocument;

// The format of the run holding the byte at aOffset of the paragraph's text.
const TRtfCharFormat& FormatAt(const TRtfDocument& aDocument, const TRtfParagraph& aParagraph,
                               size_t aOffset) {
    // Walks the runs, taking each run's length off the offset until the offset falls inside one.
    // With runs of 3 and 5 bytes, offset 4 passes the first run and becomes 1 in the second, so
    // the second run's format is returned.
    for (const TRtfRun& run : aDocument.RunsOf(aParagraph)) {
        if (aOffset < run.Length)
            return aDocument.CharFormat(run.Format);
        aOffset -= run.Length;
    }
    // An offset at or past the paragraph's total length throws, which fails the calling test.
    throw std::out_of_range("offset beyond the paragraph");
}

TEST(RtfReader, SampleDocumentTextTablesAndFormats) {
    const std::string rtf = SampleDocument();
    // The size check fails first if the sample itself changes, rather than letting every
    // expectation below fail.
    ASSERT_EQ(rtf.size(), 567u);
    const TRtfDocument doc = ReadRtf(rtf);

    EXPECT_EQ(RtfPlainText(doc), "Rich Editing Control\r\n(Used by TOVTextLayer)\r\n\r\n"
                                 "A rich edit control allows formatting and multiple lines of text.\r\n");
    ASSERT_EQ(doc.Fonts.size(), 5u);
    // Only the entries at 1 to 3 are checked out of the five fonts.
    EXPECT_EQ(doc.Fonts.at(1), (TRtfFont{"Arial", TRtfFontFamily::fswiss, 0, 0}));
    EXPECT_EQ(doc.Fonts.at(2), (TRtfFont{"Arial", TRtfFontFamily::fnil, 0, 0}));
    EXPECT_EQ(doc.Fonts.at(3), (TRtfFont{"Mistral", TRtfFontFamily::fscript, 0, 0}));
    // Entry 0 is default-constructed: the colour table starts with an empty entry before its first
    // semicolon.
    const std::vector<TRtfColor> colors = {
        {}, {false, 218, 112, 214}, {false, 30, 144, 255}, {false, 255, 0, 0}, {false, 0, 0, 0}};
    EXPECT_EQ(doc.Colors, colors);

    ASSERT_EQ(doc.GetParagraphs().size(), 5u); // four ended by \par and the empty one after them
    const auto& p = doc.GetParagraphs();
    EXPECT_EQ(doc.ParaFormat(p[0].Format).Alignment, Center);
    EXPECT_EQ(doc.ParaFormat(p[1].Format).Alignment, Center);
    EXPECT_EQ(doc.ParaFormat(p[2].Format).Alignment, Left);
    EXPECT_EQ(doc.ParaFormat(p[3].Format).Alignment, Left);

    const TRtfCharFormat& rich = FormatAt(doc, p[0], 0);
    EXPECT_TRUE(rich.Bold);
    EXPECT_EQ(rich.HalfPoints, 32);
    EXPECT_EQ(rich.Color, 1);
    EXPECT_EQ(rich.Font, 0);
    EXPECT_EQ(FormatAt(doc, p[0], 9).Font, 1); // "ing"
    // Offset 13 is the "C" of "Control": "Editing" fills offsets 5 to 11 and the space is at 12.
    const TRtfCharFormat& control = FormatAt(doc, p[0], 13);
    EXPECT_EQ(control.Color, 2);
    EXPECT_EQ(control.Font, 2);
    EXPECT_TRUE(control.Bold);

    // Offset 1 is the "U" of "(Used", just after the parenthesis.
    const TRtfCharFormat& used = FormatAt(doc, p[1], 1);
    EXPECT_TRUE(used.Bold);
    EXPECT_EQ(used.HalfPoints, 16);
    EXPECT_EQ(used.Color, 4);

    const TRtfCharFormat& script = FormatAt(doc, p[3], 0);
    EXPECT_FALSE(script.Bold);
    EXPECT_EQ(script.Font, 3);
    EXPECT_EQ(script.HalfPoints, 30);
    EXPECT_EQ(script.Color, 4);
    // The length of this prefix is the offset of the first byte after "formatting ".
    const TRtfCharFormat& arial =
        FormatAt(doc, p[3], std::string("A rich edit control allows formatting ").size());
    EXPECT_EQ(arial.Font, 1);
    EXPECT_EQ(arial.HalfPoints, 20);
}

// Name becomes the gtest parameter name, so within one instantiation it has to be unique and
// contain only letters, digits or underscores.
struct TTextCase {
    const char* Name;
    std::string Rtf;
    std::string Text;
};

class RtfText : public testing::TestWithParam<TTextCase> {};

TEST_P(RtfText, ReadsThePlainText) {
    EXPECT_EQ(RtfPlainText(ReadRtf(GetParam().Rtf)), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    testing::Values(
        TTextCase{"ParagraphsAndLastOpen", "{\\rtf1 a\\par b}", "a\r\nb"},
        TTextCase{"LineTabAndEscapes", "{\\rtf1 a\\line b\\tab c \\{\\}\\\\}", "a\vb\tc {}\\"},
        TTextCase{"SpecialCharacters", "{\\rtf1 \\~\\emdash\\endash\\bullet\\lquote\\rdblquote}",
                  "\u00A0\u2014\u2013\u2022\u2018\u201D"},
        TTextCase{"WindowsCodePage", "{\\rtf1\\ansi \\'80\\'e9\\'9f}", "\u20AC\u00E9\u0178"},
        TTextCase{"AnsiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", "\u0410\u0431"},
        TTextCase{"VietnameseKeepsItsLastLetter", "{\\rtf1\\ansi\\ansicpg1258 vi\\'ea\\'f2t}", "vi\u1EC7t"},
        TTextCase{"FontCharsetDoubleByte",
                  "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 MS Gothic;}}\\f1 \\'82\\'a0x}", "\u3042x"},
        TTextCase{"UnicodeWithFallback", "{\\rtf1\\uc1 \\u8364?\\u-3908?}", "\u20AC\uF0BC"},
        TTextCase{"UnicodeSkipCount", "{\\rtf1\\uc2 \\u8364\\'80\\'80x{\\uc0 \\u233 y}}", "\u20ACx\u00E9y"},
        TTextCase{"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        TTextCase{"LoneSurrogate", "{\\rtf1 \\u-10179?z}", "\uFFFDz"},
        TTextCase{"SkippedDestinations",
                  "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator G;}"
                  "{\\*\\unknown u}{\\pict 0a0b}{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt link}} x}",
                  "link x"},
        TTextCase{"UnknownGroupWithoutStarKeepsText", "{\\rtf1{\\foo bar} baz}", "bar baz"},
        TTextCase{"BinaryDataIsNoText", "{\\rtf1 a\\bin3 }{xb}", "ab"},
        TTextCase{"NotRtfIsPlainText", "first line\r\nsecond\nthird\rlast",
                  "first line\r\nsecond\r\nthird\r\nlast"},
        TTextCase{"NotRtfInWindows1252", "caf\xe9", "caf\u00E9"}, TTextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TTextCase>& aInfo) { return std::string(aInfo.param.Name); });

// Faults met in documents written by word processors, each in its smallest form: read as the text a
// word processor shows, and kept through a save.
const TTextCase kWordProcessorCases[] = {
    {"DoubleByteWithAsciiTrailByte",
     "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 "
     "\\'83\\'65\\'83X\\'83g\\par}",
     "\u30C6\u30B9\u30C8\r\n"},
    {"DoubleByteTrailIsAnEscapedBrace",
     "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'81\\{x}", "\u4E84x"},
    {"ShapePropertiesAreNoText",
     "{\\rtf1{\\shp{\\sp{\\sn fFilled}{\\sv 0}}{\\shpinst{\\sp{\\sn fLine}{\\sv 0}}}}Text\\par}", "Text\r\n"},
    {"ShapeTextBoxAndResult",
     "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}{\\shptxt box}}{\\shprslt{\\*\\do\\dobxpage"
     "{\\dptxbx{\\dptxbxtext old}}} shown}}b}",
     "abox shownb"},
    {"NestedTablesWithoutTheirFallback",
     "{\\rtf1\\trowd\\cellx5000\\pard\\intbl\\itap2 A\\nestcell B\\nestcell{\\*\\nesttableprops\\trowd"
     "\\cellx2000\\cellx4000\\nestrow}{\\nonesttables FALLBACK\\par}\\pard\\intbl\\itap1 C\\cell\\row}",
     "A\tB\tC\t\r\n"},
    {"IndexAndContentsEntries", "{\\rtf1 A{\\xe Index entry}B{\\tc TOC entry}C{\\tcn n}\\par}", "ABC\r\n"},
    {"EmbeddedObjectShowsItsResult",
     "{\\rtf1 A{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 0102}{\\result B}}C\\par}",
     "ABC\r\n"},
    {"TextAfterTheDocumentGroup", "{\\rtf1 Hello\\par}World", "Hello\r\n"},
    {"ColumnBreakEndsTheParagraph", "{\\rtf1 d\\column e\\par}", "d\r\ne\r\n"},
    {"SymbolFontBytesArePrivateUse", "{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}{\\f1 a\\'b7 }b}",
     "\uF061\uF0B7 b"},
    {"OptionalHyphen", "{\\rtf1 hy\\-phen}", "hy\u00ADphen"},
};

// The second round: double-byte characters whose raw trail byte is a brace or a backslash, footnote
// numbers, the text of old drawing objects and SYMBOL fields, and what malformed forms of them read as.
const TTextCase kSecondRoundCases[] = {
    {"RawTrailByteIsAnOpeningBrace",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \x83\x7B{\\b x}y}", "\u30DCxy"},
    {"RawTrailByteIsAClosingBrace",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \x84\x7D{x}y}", "\u043Cxy"},
    {"RawTrailByteIsABackslash",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \x81\x5C\\par z}", "\u2015\r\nz"},
    {"RawTrailByteByTheDocumentsCodePage", "{\\rtf1\\ansi\\ansicpg936 \x81\x7B}", "\u4E84"},
    {"LeadByteAtTheEnd", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 a\x83", "a\uFFFD"},
    {"FootnoteNumbers",
     "{\\rtf1 annotated.{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} The note.} It and"
     "{\\super\\chftn}{\\footnote{\\super\\chftn} Two.} more\\par}",
     "annotated.1 It and2 more\r\n"},
    {"FootnoteMarkWithoutAFootnote", "{\\rtf1 x\\chftn\\chftn y}", "x11y"},
    {"OldDrawingObjectText",
     "{\\rtf1 Anchor{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard Box text\\par}}\\par}",
     "AnchorBox text\r\n\r\n"},
    {"SymbolFieldWithAnEmptyResult",
     "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}a{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\"}"
     "{\\fldrslt }}b}",
     "a\uF061b"},
    {"SymbolFieldInTheCodePage", "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 0xE9}{\\fldrslt }}b}", "a\u00E9b"},
    {"SymbolFieldUnicode", "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt }}b}", "a\u20ACb"},
    {"SymbolFieldWithItsResultShowsTheResult", "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 97}{\\fldrslt x}}b}",
     "axb"},
    {"SymbolFieldWithoutANumber", "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL x}{\\fldrslt }}b}", "ab"},
};

// List numbers and bullets: shown from the file's own \listtext or \pntext (one per paragraph), and
// made from the list table or the old-style \pn group when the file leaves them out.
#define OV_LIST_TABLE                                                                                        \
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"                  \
    "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4\\levelstartat1\\levelfollow1{\\leveltext\\'02\\'01);}}"  \
    "\\listid7}{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}\\listid8}}"                     \
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"                              \
    "{\\listoverride\\listid8\\ls2}{\\listoverride\\listid99\\ls3}}"
// Only the plain-text suite uses these; no round-trip instantiation runs them.
const TTextCase kListCases[] = {
    {"PntextIsShown",
     "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta.}}\\pard One\\par"
     "{\\pntext\\f0 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}Two\\par}",
     "1.\tOne\r\n2.\tTwo\r\n"},
    {"OldStyleNumbersWithoutPntext",
     "{\\rtf1{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxtb (}{\\pntxta )}}One\\par Two\\par\\pard "
     "Three\\par}",
     "(3)\tOne\r\n(4)\tTwo\r\nThree\r\n"},
    {"OldStyleLettersAndRomans",
     "{\\rtf1{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta .}}a\\par b\\par\\pard{\\*\\pn\\pnlvlbody\\pnucrm}c\\par"
     " d\\par}",
     "a.\ta\r\nb.\tb\r\nI\tc\r\nII\td\r\n"},
    {"OldStyleBulletAndContinuation",
     "{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}A\\par\\pard{\\*\\pn\\pnlvlcont}B\\par}",
     "\u2022\tA\r\nB\r\n"},
    {"ListNumbersWithoutListtext",
     "{\\rtf1" OV_LIST_TABLE "\\pard\\ls1 One\\par\\pard\\ls1\\ilvl1 Sub\\par\\pard\\ls1\\ilvl1 Sub2\\par"
     "\\pard\\ls1 Two\\par\\pard\\ls1\\ilvl1 Again\\par}",
     "1.\tOne\r\na) Sub\r\nb) Sub2\r\n2.\tTwo\r\na) Again\r\n"},
    {"ListBulletFromTheSymbolFont", "{\\rtf1" OV_LIST_TABLE "\\pard\\ls2 Item\\par}", "\u2022\tItem\r\n"},
    {"AnEmptyNumberedParagraphShowsItsNumber", "{\\rtf1" OV_LIST_TABLE "\\pard\\ls1\\par\\pard\\ls1 B\\par}",
     "1.\t\r\n2.\tB\r\n"},
    {"ListtextWinsOverTheTable", "{\\rtf1" OV_LIST_TABLE "\\pard\\ls1{\\listtext 9.\\tab}One\\par}",
     "9.\tOne\r\n"},
    {"OneListTextPerParagraph", "{\\rtf1{\\listtext 1.\\tab}{\\pntext 1.\\tab}A\\par}", "1.\tA\r\n"},
    {"ListMissingFromTheTables", "{\\rtf1" OV_LIST_TABLE "\\pard\\ls5 A\\par\\pard\\ls3 B\\par}",
     "A\r\nB\r\n"},
    {"LevelBeyondTheList", "{\\rtf1" OV_LIST_TABLE "\\pard\\ls1\\ilvl8 A\\par\\pard\\ls2\\ilvl99 B\\par}",
     "A\r\nB\r\n"},
    {"ListWithoutTables", "{\\rtf1\\pard\\ls1\\ilvl2 A\\par}", "A\r\n"},
    {"CutOffListTable", "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'02\\'00", ""},
};
#undef OV_LIST_TABLE

// The prefixes Lists, SecondRound and WordProcessors keep these test names apart from those of the
// Cases instantiation of the same suite.
INSTANTIATE_TEST_SUITE_P(Lists, RtfText, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<TTextCase>& aInfo) {
                             return std::string(aInfo.param.Name);
                         });

INSTANTIATE_TEST_SUITE_P(SecondRound, RtfText, testing::ValuesIn(kSecondRoundCases),
                         [](const testing::TestParamInfo<TTextCase>& aInfo) {
                             return std::string(aInfo.param.Name);
                         });

INSTANTIATE_TEST_SUITE_P(WordProcessors, RtfText, testing::ValuesIn(kWordProcessorCases),
                         [](const testing::TestParamInfo<TTextCase>& aInfo) {
                             return std::string(aInfo.param.Name);
                         });

// A SYMBOL field's character is drawn in the font the field names.
TEST(RtfReader, ASymbolFieldsCharacterIsInItsFont) {
    // "a" is in font 0, then the field's symbol and then "b". The \\s size switch is given, but
    // only fonts and text are checked.
    const TRtfDocument doc =
        ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 a"
                "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt }}b}");
    ASSERT_EQ(doc.GetParagraphs().size(), 1u);
    const TRtfParagraph& p = doc.GetParagraphs()[0];
    EXPECT_EQ(FormatAt(doc, p, 0).Font, 0);
    EXPECT_EQ(FormatAt(doc, p, 1).Font, 1) << "the symbol";
    // Offset 4 is "b" because the symbol, U+F0B7, takes three UTF-8 bytes, at offsets 1 to 3.
    EXPECT_EQ(FormatAt(doc, p, 4).Font, 0) << "and the text after it as before";
    EXPECT_EQ(RtfPlainText(doc), "a\uF0B7b");
}

// Lists by the thousand, groups nested past the reader's depth inside a list, and overrides naming
// one list over and over: the tables stay bounded and the paragraphs keep their numbers.
TEST(RtfReader, HostileListTablesStayBounded) {
    // Builds 6000 lists with ids 1 to 6000, and one list with id 9999 whose level opens 400 nested
    // \listlevel groups.
    std::string rtf = "{\\rtf1{\\*\\listtable";
    for (int i = 1; i <= 6000; ++i)
        rtf += "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid" + std::to_string(i) + "}";
    rtf += "{\\list{\\listlevel";
    for (int i = 0; i < 400; ++i)
        rtf += "{\\listlevel\\levelnfc4";
    rtf += std::string(400, '}') + "}\\listid9999}}{\\*\\listoverridetable";
    // 6000 overrides all name list 1, each with \ls equal to its index, and each hides a nested
    // override of list 2 inside an \lfolevel group.
    for (int i = 1; i <= 6000; ++i)
        rtf += "{\\listoverride\\listid1{\\lfolevel{\\listoverride\\listid2\\ls" + std::to_string(i) +
               "}}\\ls" + std::to_string(i) + "}";
    // Only the two \ls1 paragraphs are numbered, counting 1 and 2. \ls9999 has no override at all.
    // C comes out without a number even though an override for \ls5999 is in the input.
    rtf += "}\\pard\\ls1 A\\par\\pard\\ls1 B\\par\\pard\\ls5999 C\\par\\pard\\ls9999 D\\par}";
    EXPECT_EQ(RtfPlainText(ReadRtf(rtf)), "1.\tA\r\n2.\tB\r\nC\r\nD\r\n");
}

// Charset 2 is recorded, and the font keeps the name written in the table.
TEST(RtfReader, SymbolFontKeepsItsName) {
    const TRtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1 x}");
    EXPECT_EQ(doc.Fonts.at(1).Name, "Symbol");
    EXPECT_EQ(doc.Fonts.at(1).Charset, 2);
}

// 100000 nested braces around one word still give its text.
TEST(RtfReader, HostileInputLoadsWhatItCan) {
    const std::string deep =
        "{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " end}";
    EXPECT_EQ(RtfPlainText(ReadRtf(deep)), "deep end");

    const TRtfDocument huge = ReadRtf("{\\rtf1\\fs99999999999999\\cf99999999999\\f123456\\u99999999999? "
                                      "x\\li-99999999999 y\\bin99999999999999 lost}");
    EXPECT_EQ(RtfPlainText(huge), "\uFFFD xy");
    const TRtfParagraph& first = huge.GetParagraphs()[0];
    // The format of the last run of the first paragraph, the one in force after all the oversized
    // controls.
    const TRtfCharFormat& format = huge.CharFormat(huge.RunsOf(first).back().Format);
    EXPECT_EQ(format.HalfPoints, 3276);
    EXPECT_EQ(format.Color, 0xFFFF);
    EXPECT_EQ(huge.ParaFormat(first.Format).LeftIndent, -100000);

    // A cut-off \' escape yields nothing. Closing braces past the document group end it, so "b" is
    // dropped. A lone trailing backslash gives no text, and a 10000-letter control word is skipped
    // as one word.
    EXPECT_EQ(RtfPlainText(ReadRtf("{\\rtf1 abc\\'")), "abc");
    EXPECT_EQ(RtfPlainText(ReadRtf("{\\rtf1 abc\\'4")), "abc");
    EXPECT_EQ(RtfPlainText(ReadRtf("{\\rtf1 a}}}}b{{")), "a");
    EXPECT_EQ(RtfPlainText(ReadRtf("{\\rtf1 \\")), "");
    const std::string longWord = "{\\rtf1 \\" + std::string(10000, 'x') + " y}";
    EXPECT_EQ(RtfPlainText(ReadRtf(longWord)), "y");
}

// Checks that each paragraph and character control lands in its field, and that \sl keeps its
// negative value.
TEST(RtfReader, FormattingControls) {
    const TRtfDocument doc =
        ReadRtf("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\qr\\li720\\ri360\\fi-180\\sb120\\sa240\\sl-"
                "300\\tx720\\tx1440 "
                "{\\b\\i\\uldb\\strike\\v\\cf1\\cb1\\highlight1\\super\\fs40 x}\\ulw\\sub y\\plain\\ul0 z}");
    const TRtfParagraph& para = doc.GetParagraphs()[0];
    // The fields in order: alignment, left indent, right indent, first-line indent, space before,
    // space after, line spacing, a flag, then the tab stops.
    const TRtfParaFormat expectedPara{Right, 720, 360, -180, 120, 240, -300, false, {720, 1440}};
    EXPECT_EQ(doc.ParaFormat(para.Format), expectedPara);
    const std::span<const TRtfRun> runs = doc.RunsOf(para);
    ASSERT_EQ(runs.size(), 3u);
    // A default-constructed format is what \plain gives, so each expected format sets only what
    // its controls change: \super gives Script 1 and \sub gives -1.
    TRtfCharFormat x;
    x.Bold = x.Italic = x.Strike = x.Hidden = true;
    x.Underline = TRichUnderline::utDouble;
    x.Color = x.Background = x.Highlight = 1;
    x.Script = 1;
    x.HalfPoints = 40;
    EXPECT_EQ(doc.CharFormat(runs[0].Format), x);
    TRtfCharFormat y;
    y.Underline = TRichUnderline::utWord;
    y.Script = -1;
    EXPECT_EQ(doc.CharFormat(runs[1].Format), y);
    EXPECT_EQ(doc.CharFormat(runs[2].Format), TRtfCharFormat());
}

// Text added in pieces joins the last run while the format stays; equal contents compare equal however
// they were built, and the paragraphs of another document can replace these.
TEST(RtfDocument, RunsJoinWhileTheFormatStays) {
    // "ab" and "c" join into one run because their format is equal, so pieces has the same two
    // runs as whole.
    TRtfCharFormat bold;
    bold.Bold = true;
    TRtfDocument pieces, whole;
    pieces.AppendText("ab", bold);
    pieces.AppendText("c", bold);
    pieces.AppendText("d", TRtfCharFormat());
    whole.AppendText("abc", bold);
    whole.AppendText("d", TRtfCharFormat());
    EXPECT_EQ(pieces.RunCount(), 2u);
    EXPECT_EQ(pieces, whole);
    // The ended flag takes part in equality, so setting it on one document alone makes the two
    // unequal.
    whole.SetEnded(true);
    EXPECT_FALSE(pieces == whole);

    // TakeParagraphs replaces pieces' paragraphs with those read from "one\ntwo". The text then
    // has no trailing break, because the last paragraph stays open.
    TRtfDocument lines = ReadPlainText("one\ntwo");
    pieces.TakeParagraphs(std::move(lines));
    EXPECT_EQ(RtfPlainText(pieces), "one\r\ntwo");
    EXPECT_EQ(pieces.GetParagraphs().size(), 2u);
}

class RtfRoundTrip : public testing::TestWithParam<TTextCase> {};

// The first reading is saved, read again and saved again. The second document must equal the
// first, and the second save must give the same bytes as the first save.
TEST_P(RtfRoundTrip, LoadSaveLoadKeepsTheDocument) {
    const TRtfDocument first = ReadRtf(GetParam().Rtf);
    const std::string saved = WriteRtf(first);
    const TRtfDocument second = ReadRtf(saved);
    EXPECT_EQ(RtfPlainText(second), GetParam().Text);
    EXPECT_EQ(second, first) << saved;
    EXPECT_EQ(WriteRtf(second), saved);
}

// Each case's expected text is what the reread document gives, so the plain text also has to
// survive the writer.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfRoundTrip,
    testing::Values(
        TTextCase{"Sample", SampleDocument(),
                  "Rich Editing Control\r\n(Used by TOVTextLayer)\r\n\r\n"
                  "A rich edit control allows formatting and multiple lines of text.\r\n"},
        TTextCase{"CharacterProperties",
                  "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;;\\red9\\green8\\blue7;}\\b bold\\b0\\i it\\i0"
                  "\\ul u\\uld d\\ulwave w\\ulth t\\ulnone\\strike s\\strike0\\v h\\v0\\cf1 c\\cb3 b"
                  "\\highlight1 l\\super 2\\sub 3\\nosupersub\\fs9 small}",
                  "bolditudwtshcbl23small"},
        TTextCase{"ParagraphProperties",
                  "{\\rtf1\\qj\\li100\\ri200\\fi-50\\sb10\\sa20\\sl360\\slmult1\\tx500\\tx900 one\\par"
                  "\\pard\\qc two\\par\\pard\\qr three}",
                  "one\r\ntwo\r\nthree"},
        TTextCase{"UnicodeOutsideTheCodePage", "{\\rtf1 \\u1488?\\u-10179?\\u-8704? \\'e9 \\u26085?}",
                  "\u05D0\U0001F600 \u00E9 \u65E5"},
        TTextCase{"NestedGroupsAndEscapes",
                  "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset238\\fprq2 Times;}{\\f7\\fmodern Courier;}}"
                  "a{\\f7 b{\\b c{\\i d}\\tab e}\\line f}\\{\\}\\\\}",
                  "abcd\te\vf{}\\"},
        TTextCase{"SymbolFontDefinedAfterItsText", "{\\rtf1 x{\\fonttbl{\\f0\\fcharset2 Symbol;}}y\\{}",
                  "x\uF079\uF07B"},
        TTextCase{"DefaultFontAndPlain", "{\\rtf1\\deff2{\\fonttbl{\\f2 A;}{\\f3 B;}}\\f3 x\\plain y}",
                  "xy"}),
    [](const testing::TestParamInfo<TTextCase>& aInfo) { return std::string(aInfo.param.Name); });

INSTANTIATE_TEST_SUITE_P(SecondRound, RtfRoundTrip, testing::ValuesIn(kSecondRoundCases),
                         [](const testing::TestParamInfo<TTextCase>& aInfo) {
                             return std::string(aInfo.param.Name);
                         });
INSTANTIATE_TEST_SUITE_P(WordProcessors, RtfRoundTrip, testing::ValuesIn(kWordProcessorCases),
                         [](const testing::TestParamInfo<TTextCase>& aInfo) {
                             return std::string(aInfo.param.Name);
                         });

// rfind with a start of 0 tests for a prefix: the empty document's save must begin with {\rtf1 and
// read back as empty text.
TEST(RtfWriter, EmptyDocumentIsValidRtf) {
    const std::string saved = WriteRtf(ReadRtf(""));
    EXPECT_EQ(saved.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(RtfPlainText(ReadRtf(saved)), "");
}

} // namespace
} // namespace ov
