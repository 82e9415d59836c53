// Reading RTF: the pass over the data, groups, text bytes and code pages, control words and symbols.

#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfReader_p.h"

#include <algorithm>
#include <utility>

namespace ov {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace rtf {

TRtfDocument TRtfReader::Read() {
    // Reads one byte at a time until the data runs out or the document group has closed (fEnded).
    while (fPos < fIn.size() && !fEnded) {
        const char c = fIn[fPos++];
        // In double-byte code pages a brace or backslash after a raw lead byte is its trail byte
        // (after an escaped one, a backslash starts the escape of the trail byte).
        if (fAwaitsTrailByte && fRawLeadByte && (c == '{' || c == '}' || c == '\\')) {
            Byte(c);
            continue;
        }
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ControlWord();
            break;
        // Raw line breaks and NUL bytes add nothing.
        case '\r':
        case '\n':
        case '\0':
            break;
        case '\t':
            Character(U'\t');
            break;
        default:
            Byte(c);
            break;
        }
    }
    // Pending code-page bytes and an unpaired high surrogate are emitted before the final formats
    // are set.
    FlushBytes();
    FlushSurrogate();
    if (fStack.size() > 1) // cut off before the document group closed
        EndDocumentGroup();
    fDocument.Compact();
    return std::move(fDocument);
}

void TRtfReader::OpenGroup() {
    // Pending bytes are converted before the new group's state can change the font and so the code
    // page.
    FlushBytes();
    fSkipCount = 0;
    fStarred = false;
    // Past kMaxDepth, groups are only counted, so their words act on the innermost kept state and
    // their closing braces just lower the count.
    if (fStack.size() >= kMaxDepth)
        ++fIgnoredDepth; // read as part of the enclosing group
    else {
        // The new state starts as a copy of the enclosing one, so a group inherits its formatting.
        fStack.push_back(State());
        State().Ends = TGroupEnd::Nothing; // what a group ends is its own, not its children's
    }
}

void TRtfReader::CloseGroup() {
    FlushBytes();
    // Fields opened at this depth end with the group; this is skipped inside groups past the depth
    // limit, which have no stack entry of their own.
    if (fIgnoredDepth == 0)
        while (!fFields.empty() && fFields.back().Depth == fStack.size())
            EndField();
    fSkipCount = 0;
    fStarred = false;
    // A font entry not ended by ';' ends with its group.
    if (State().Destination == TDestination::FontTable)
        EndFontEntry();
    if (fIgnoredDepth > 0) {
        --fIgnoredDepth;
    } else if (fStack.size() == 2) {
        EndDocumentGroup();
        fEnded = true; // what follows the document's group is not part of it
    } else if (fStack.size() > 1) {
        const TGroupEnd ends = State().Ends;
        fStack.pop_back(); // a surplus closing brace is ignored
        // These ends act after the pop, so the adopted \pn numbering goes to the enclosing group's
        // state, where the paragraph's text is read.
        if (ends == TGroupEnd::List)
            fNumbering.EndList();
        else if (ends == TGroupEnd::Pn)
            fNumbering.AdoptPn(State().Numbering);
        else if (ends == TGroupEnd::ListText)
            fInListText = false;
    }
}

// Returns true when the character belongs to list level text or old-style number text and was
// taken there.
bool TRtfReader::NumberingCharacter(char32_t aCode) {
    switch (State().Destination) {
    case TDestination::LevelText:
        fNumbering.LevelTextCharacter(aCode);
        return true;
    case TDestination::PnText:
        fNumbering.PnTextCharacter(aCode, State().PnAfter);
        return true;
    default:
        return false;
    }
}

void TRtfReader::NumberParagraph() {
    // Numbers a paragraph at most once, and only in text.
    if (fParagraphNumbered || State().Destination != TDestination::Text)
        return;
    fParagraphNumbered = true;
    // Next runs even inside \listtext so the counters advance; the number is added only when the
    // document gives no text of its own.
    const std::string number = fNumbering.Next(State().Numbering);
    if (!fInListText && !number.empty()) {
        fDocument.SetParagraphFormat(State().Para);
        fDocument.AppendText(number, State().Char);
    }
}

void TRtfReader::Byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Raw control bytes are dropped, so level-text lengths and placeholders below 9 can arrive
    // only as \'hh escapes.
    if (byte < 0x20)
        return; // stray control characters are no text
    if (SkipFallback() || NumberingCharacter(byte))
        return;
    switch (State().Destination) {
    case TDestination::FontTable:
        if (c == ';')
            EndFontEntry();
        else
            fFontNameBytes += c;
        return;
    case TDestination::ColorTable:
        if (c == ';')
            EndColorEntry();
        return;
    case TDestination::Text:
        break;
    case TDestination::Instruction:
        // Field instructions are kept to kMaxInstruction bytes.
        if (!fFields.empty() && fFields.back().Instruction.size() < kMaxInstruction)
            fFields.back().Instruction += c;
        return;
    case TDestination::Skip:
    case TDestination::Container:
    case TDestination::Lists:
    case TDestination::LevelText:
    case TDestination::PnText:
        return;
    }
    // High bytes, the trail of a pending lead byte, and symbol-font bytes other than space go
    // through the code page; other ASCII is output at once after flushing pending bytes, so the
    // order is kept.
    if (byte >= 0x80 || fAwaitsTrailByte || (byte > 0x20 && CurrentCodePage() == kSymbolCodePage)) {
        CodePageByte(c, true);
        return;
    }
    FlushBytes();
    Character(static_cast<char32_t>(c));
}

void TRtfReader::CodePageByte(char c, bool aRaw) {
    fBytes += c;
    // A byte is a lead byte only when none is pending, so a trail byte in the lead range is not
    // taken as another lead; e.g. lead then trail sets true, then false.
    fAwaitsTrailByte = !fAwaitsTrailByte && IsLeadByte(CurrentCodePage(), static_cast<uint8_t>(c));
    // aRaw is false for \'hh bytes, so a brace or backslash after them keeps its RTF meaning.
    fRawLeadByte = fAwaitsTrailByte && aRaw;
}

void TRtfReader::Character(char32_t aCode) {
    // Characters outside the text destination are dropped.
    if (State().Destination != TDestination::Text)
        return;
    std::string text;
    AppendUtf8(text, aCode);
    AppendText(text);
}

void TRtfReader::FlushSurrogate() {
    // An unpaired high surrogate becomes U+FFFD.
    if (fHighSurrogate == 0)
        return;
    fHighSurrogate = 0;
    Character(0xFFFD);
}

void TRtfReader::AppendText(const std::string& aUtf8, const TRtfCharFormat& aFormat) {
    if (aUtf8.empty() || State().Destination != TDestination::Text)
        return;
    // Emitting a pending high surrogate first keeps it before this text; numbering goes before the
    // paragraph's first text.
    FlushSurrogate();
    NumberParagraph();
    fDocument.SetParagraphFormat(State().Para);
    fDocument.AppendText(aUtf8, aFormat);
}

int32_t TRtfReader::CurrentCodePage() {
    const int32_t number = fStack.back().Char.Font;
    // The code page is cached by font number; on a new font it comes from the font's charset, or
    // from the document's code page when the font is unknown.
    if (number == fCodePageFont)
        return fCodePage;
    const auto font = fDocument.Fonts.find(number);
    fCodePage = font == fDocument.Fonts.end() ? fDocument.CodePage
                                              : CodePageOfCharset(font->second.Charset, fDocument.CodePage);
    fCodePageFont = number;
    return fCodePage;
}

void TRtfReader::FlushBytes() {
    // Ends any pending double-byte character; the held bytes are converted as they are.
    fAwaitsTrailByte = false;
    if (fBytes.empty())
        return;
    std::string text;
    AppendCodePageText(text, CurrentCodePage(), fBytes);
    fBytes.clear();
    AppendText(text);
}

bool TRtfReader::SkipFallback() {
    if (fSkipCount <= 0)
        return false;
    --fSkipCount;
    return true;
}

void TRtfReader::ControlWord() {
    const bool starred = std::exchange(fStarred, false);
    // A backslash at the end of the data is ignored.
    if (fPos >= fIn.size())
        return;
    const char c = fIn[fPos];
    if (!IsLetter(c)) {
        ++fPos;
        ControlSymbol(c);
        return;
    }
    const size_t start = fPos;
    while (fPos < fIn.size() && IsLetter(fIn[fPos]))
        ++fPos;
    // Overlong words are cut to kMaxWordLength for the lookup.
    const std::string_view word = fIn.substr(start, std::min(fPos - start, kMaxWordLength));
    bool hasParameter = false;
    int32_t parameter = 0;
    // A lone '-' gives parameter 0 but still counts as a parameter; larger numbers clamp at
    // kMaxNumber.
    if (fPos < fIn.size() && (IsDigit(fIn[fPos]) || fIn[fPos] == '-')) {
        const bool negative = fIn[fPos] == '-';
        if (negative)
            ++fPos;
        int64_t value = 0;
        while (fPos < fIn.size() && IsDigit(fIn[fPos])) {
            value = std::min<int64_t>(value * 10 + (fIn[fPos] - '0'), kMaxNumber);
            ++fPos;
        }
        hasParameter = true;
        parameter = static_cast<int32_t>(negative ? -value : value);
    }
    // One space ends the word and is not text.
    if (fPos < fIn.size() && fIn[fPos] == ' ')
        ++fPos;
    const auto found = RtfWords().find(word);
    const bool binary = found != RtfWords().end() && found->second == TWord::bin;
    // Any other control word counts as one fallback character after \uN.
    if ((!binary && SkipFallback()) || found == RtfWords().end())
        return;
    if (found->second != TWord::u)
        FlushBytes();
    // \* marks a destination that may be skipped; those we read keep to their own rule.
    if (starred &&
        (found->second == TWord::container || found->second == TWord::shown ||
         found->second == TWord::drawobject || found->second == TWord::shpgroupresult ||
         found->second == TWord::fldinst || found->second == TWord::pn || found->second == TWord::lists))
        State().Destination = fStarredFrom;
    Apply(found->second, hasParameter, parameter);
}

void TRtfReader::ControlSymbol(char c) {
    switch (c) {
    case '\'': {
        // With fewer than two characters left the data is cut off, and the rest is dropped.
        if (fPos + 2 > fIn.size()) {
            fPos = fIn.size(); // cut off
            return;
        }
        const int hi = HexValue(fIn[fPos]);
        const int lo = HexValue(fIn[fPos + 1]);
        // On invalid hex digits the escape is dropped, and both characters are read as ordinary
        // data.
        if (hi < 0 || lo < 0)
            return;
        fPos += 2;
        // E.g. \'e9 gives the byte 0xE9.
        const char byte = static_cast<char>(hi * 16 + lo);
        if (SkipFallback())
            return;
        // Escaped bytes in text go through the code page as non-raw bytes; elsewhere they are
        // numbering text, which is how level text gets its length and placeholder codes.
        if (State().Destination == TDestination::FontTable)
            fFontNameBytes += byte;
        else if (State().Destination == TDestination::Text)
            CodePageByte(byte, false);
        else
            NumberingCharacter(static_cast<unsigned char>(byte));
        return;
    }
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal bytes.
        Byte(c);
        return;
    case '*':
        // \* hides the next destination, unless ControlWord restores fStarredFrom for a word it
        // reads.
        fStarred = true;
        fStarredFrom = State().Destination;
        State().Destination = TDestination::Skip;
        return;
    case '\r':
    case '\n':
        // An escaped line break is a paragraph break.
        Apply(TWord::par, false, 0);
        return;
    }
    FlushBytes();
    if (SkipFallback())
        return;
    switch (c) {
    case '~':
        Character(0x00A0);
        break;
    case '_':
        Character(0x2011);
        break;
    case '-':
        Character(0x00AD); // the layout shows it only where it breaks the line
        break;
    case '\t':
        Character(U'\t');
        break;
    default:
        break; // \| and \: formula marks
    }
}

void TRtfReader::UnicodeCharacter(int32_t aParameter) {
    FlushBytes();
    // Written as a signed 16-bit number; values outside that are not characters.
    char32_t code = aParameter < 0 ? static_cast<char32_t>(aParameter + 65536) : aParameter;
    if (aParameter < -32768 || code > 0xFFFF)
        code = 0xFFFD;
    // The group's UnicodeSkip count of following characters or words is dropped as fallback.
    fSkipCount = State().UnicodeSkip;
    // A high surrogate waits for its low half; an earlier unpaired one becomes U+FFFD.
    if (code >= 0xD800 && code <= 0xDBFF) {
        FlushSurrogate();
        fHighSurrogate = code;
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF && fHighSurrogate != 0) {
        // E.g. 0xD83D then 0xDE00 gives 0x1F600.
        code = 0x10000 + ((fHighSurrogate - 0xD800) << 10) + (code - 0xDC00);
        fHighSurrogate = 0;
    }
    if (State().Destination == TDestination::FontTable) {
        // Name bytes held so far are converted first to keep the order.
        FlushFontNameBytes();
        AppendUtf8(fFontName, code);
        return;
    }
    if (!NumberingCharacter(code))
        Character(code);
}

void TRtfReader::EndDocumentGroup() {
    FlushSurrogate();
    // The last paragraph takes the final paragraph and character formats.
    if (State().Destination == TDestination::Text) {
        fDocument.SetParagraphFormat(State().Para);
        fDocument.SetMarkFormat(State().Char);
    }
    // All groups still open are discarded.
    fStack.resize(1);
}

void TRtfReader::EndParagraph() {
    FlushBytes();
    if (State().Destination != TDestination::Text)
        return;
    // Numbering comes first, so even an empty list paragraph gets its number before it ends.
    NumberParagraph();
    fParagraphNumbered = false;
    fDocument.SetParagraphFormat(State().Para);
    fDocument.SetMarkFormat(State().Char);
    fDocument.SetEnded(true);
    fDocument.AddParagraph();
}

} // namespace rtf

TRtfDocument ReadRtf(const std::string& aRtf) {
    // Data not starting with {\rtf is read as plain text.
    if (aRtf.rfind("{\\rtf", 0) != 0)
        return ReadPlainText(aRtf);
    return rtf::TRtfReader(aRtf).Read();
}

} // namespace ov
