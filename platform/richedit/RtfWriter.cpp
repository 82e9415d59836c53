#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfDocument.h"

#include <string_view>

namespace ov {

namespace {

void Word(std::string& aOut, std::string_view aWord) {
    aOut += '\\';
    aOut += aWord;
}

void Word(std::string& aOut, std::string_view aWord, int32_t aValue) {
    Word(aOut, aWord);
    aOut += std::to_string(aValue);
}

// Decodes one UTF-8 sequence; the reader's output is always valid UTF-8.
char32_t NextCodePoint(std::string_view aText, size_t& aPos) {
    const auto c = static_cast<unsigned char>(aText[aPos++]);
    // Example: é is C3 A9. The lead byte gives one continuation byte, 0xC3 & 0x1F is 3, and (3 <<
    // 6) | 0x29 gives 0xE9. A sequence cut short at the end of the text yields what was read.
    const size_t length = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = length == 0 ? c : c & (0x3F >> length);
    for (size_t k = 0; k < length && aPos < aText.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(aText[aPos++]) & 0x3F);
    return code;
}

void UnicodeUnit(std::string& aOut, char32_t aUnit) {
    Word(aOut, "u", aUnit >= 0x8000 ? static_cast<int32_t>(aUnit) - 65536 : static_cast<int32_t>(aUnit));
    aOut += '?';
}

// Text as RTF: printable ASCII as it is (with its three special characters escaped), the rest as \uN
// with a question mark for readers that have no Unicode. Bytes in a symbol font are glyph numbers,
// so there everything but spaces is written as \uN.
void Text(std::string& aOut, std::string_view aText, bool aSymbolFont = false) {
    size_t pos = 0;
    while (pos < aText.size()) {
        const char32_t code = NextCodePoint(aText, pos);
        if (aSymbolFont && code > 0x20 && code < 0x80) {
            UnicodeUnit(aOut, code);
            continue;
        }
        switch (code) {
        case U'\\':
        case U'{':
        case U'}':
            aOut += '\\';
            aOut += static_cast<char>(code);
            break;
        case U'\t':
            aOut += "\\tab ";
            break;
        case 0x000B:
            aOut += "\\line ";
            break;
        default:
            if (code >= 0x20 && code < 0x80) {
                aOut += static_cast<char>(code);
            } else if (code >= 0x10000) {
                // A character beyond the BMP goes out as a UTF-16 pair: U+1F600 gives units D83D
                // and DE00, both written negative.
                UnicodeUnit(aOut, 0xD800 + ((code - 0x10000) >> 10));
                UnicodeUnit(aOut, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                UnicodeUnit(aOut, code); // beyond ASCII, or a control character
            }
        }
    }
}

constexpr std::string_view kFamilies[] = {"fnil",    "froman", "fswiss", "fmodern",
                                          "fscript", "fdecor", "ftech"};
// By TRichUnderline.
constexpr std::string_view kUnderlines[] = {"ulnone", "ul",      "ulw",      "uldb",   "uld",
                                            "uldash", "uldashd", "uldashdd", "ulwave", "ulth"};
constexpr std::string_view kAlignments[] = {"ql", "qc", "qr", "qj"};

void FontTable(std::string& aOut, const TRtfDocument& aDocument) {
    aOut += "{\\fonttbl";
    for (const auto& [number, font] : aDocument.Fonts) {
        aOut += '{';
        Word(aOut, "f", number);
        // The reader only sets families fnil through ftech, the seven names in kFamilies.
        Word(aOut, kFamilies[static_cast<int>(font.Family)]);
        Word(aOut, "fcharset", font.Charset);
        // A pitch of 0 is left out.
        if (font.Pitch != 0)
            Word(aOut, "fprq", font.Pitch);
        // The space ends the last control word, so the name's first letter is not read as part of
        // it.
        aOut += ' ';
        Text(aOut, font.Name);
        aOut += ";}";
    }
    aOut += "}\r\n";
}

void ColorTable(std::string& aOut, const TRtfDocument& aDocument) {
    // No table is written when there are no colours.
    if (aDocument.Colors.empty())
        return;
    aOut += "{\\colortbl ";
    for (const TRtfColor& color : aDocument.Colors) {
        // An automatic colour is written as a bare semicolon, which keeps the indices of later
        // entries unchanged.
        if (!color.Automatic) {
            Word(aOut, "red", color.Red);
            Word(aOut, "green", color.Green);
            Word(aOut, "blue", color.Blue);
        }
        aOut += ';';
    }
    aOut += "}\r\n";
}

void ParagraphFormat(std::string& aOut, const TRtfParaFormat& aFormat) {
    Word(aOut, "pard");
    if (aFormat.Alignment != TRtfAlignment::Left)
        Word(aOut, kAlignments[static_cast<int>(aFormat.Alignment)]);
    const std::pair<std::string_view, int32_t> measures[] = {
        {"li", aFormat.LeftIndent},  {"ri", aFormat.RightIndent}, {"fi", aFormat.FirstIndent},
        {"sb", aFormat.SpaceBefore}, {"sa", aFormat.SpaceAfter},  {"sl", aFormat.LineSpacing}};
    // Zero measures are left out.
    for (const auto& [word, value] : measures)
        if (value != 0)
            Word(aOut, word, value);
    if (aFormat.LineSpacingMultiple)
        Word(aOut, "slmult", 1);
    for (int32_t tab : aFormat.Tabs)
        Word(aOut, "tx", tab);
}

// Every run starts from \plain, so a run never depends on the one before it.
void CharacterFormat(std::string& aOut, const TRtfCharFormat& aFormat) {
    Word(aOut, "plain");
    // Font and size are always written. The other properties are written only when set, since
    // \plain has already cleared them.
    Word(aOut, "f", aFormat.Font);
    Word(aOut, "fs", aFormat.HalfPoints);
    if (aFormat.Bold)
        Word(aOut, "b");
    if (aFormat.Italic)
        Word(aOut, "i");
    if (aFormat.Strike)
        Word(aOut, "strike");
    if (aFormat.Hidden)
        Word(aOut, "v");
    if (aFormat.Underline != TRichUnderline::utNone)
        Word(aOut, kUnderlines[static_cast<int>(aFormat.Underline)]);
    if (aFormat.Color != 0)
        Word(aOut, "cf", aFormat.Color);
    // The background is written as \chcbpat, which the reader maps to cb as well.
    if (aFormat.Background != 0)
        Word(aOut, "chcbpat", aFormat.Background);
    if (aFormat.Highlight != 0)
        Word(aOut, "highlight", aFormat.Highlight);
    if (aFormat.Script > 0)
        Word(aOut, "super");
    else if (aFormat.Script < 0)
        Word(aOut, "sub");
    // The space ends the last control word before the run's text.
    aOut += ' ';
}

} // namespace

std::string WriteRtf(const TRtfDocument& aDocument) {
    std::string out = "{\\rtf1\\ansi";
    Word(out, "ansicpg", aDocument.CodePage);
    Word(out, "deff", aDocument.DefaultFont);
    FontTable(out, aDocument);
    ColorTable(out, aDocument);
    out += "\\viewkind4\\uc1";
    for (const TRtfParagraph& paragraph : aDocument.GetParagraphs()) {
        ParagraphFormat(out, aDocument.ParaFormat(paragraph.Format));
        const std::span<const TRtfRun> runs = aDocument.RunsOf(paragraph);
        for (const TRtfRun& run : runs) {
            const TRtfCharFormat& format = aDocument.CharFormat(run.Format);
            CharacterFormat(out, format);
            const auto font = aDocument.Fonts.find(format.Font);
            // Runs whose font charset maps to the symbol code page are written as glyph numbers.
            Text(out, aDocument.TextOf(run),
                 font != aDocument.Fonts.end() &&
                     CodePageOfCharset(font->second.Charset, aDocument.CodePage) == kSymbolCodePage);
        }
        // The paragraph mark's format is written when there are no runs or when it differs from
        // the last run's, so the \par carries it.
        if (runs.empty() || runs.back().Format != paragraph.MarkFormat)
            CharacterFormat(out, aDocument.CharFormat(paragraph.MarkFormat));
        // Only paragraphs marked as ended are closed with \par.
        if (paragraph.Ended)
            out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace ov
