#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfDocument.h"
#include "platform/richedit/RtfFields_p.h"
#include "platform/richedit/RtfNumbering_p.h"
#include "platform/richedit/RtfWords_p.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace ov {

namespace {

constexpr int kMaxDepth = 256;
constexpr int32_t kMaxNumber = 1'000'000'000;
constexpr int32_t kMaxTwips = 100'000; // about 70 inches
constexpr int32_t kMaxHalfPoints = 3276;
constexpr size_t kMaxTabs = 32;
constexpr size_t kMaxWordLength = 32;
// A field instruction is read only as far as a SYMBOL field's needs reach.
constexpr size_t kMaxInstruction = 256;

// Container: a shape or an embedded object, whose own text is not shown but whose text box or result
// (TWord::shown) is.
// Instruction: a field's instruction, read for the fields that show a character of their own.
// Lists: the list and override tables; LevelText and PnText: the text of a list level or of an old-style
// number, read into the numbering.
enum class TDestination : uint8_t {
    Text,
    FontTable,
    ColorTable,
    Skip,
    Container,
    Instruction,
    Lists,
    LevelText,
    PnText
};

// What closing a group ends besides the group.
enum class TGroupEnd : uint8_t { Nothing, List, Pn, ListText };

struct TGroupState {
    TDestination Destination = TDestination::Text;
    TRtfCharFormat Char;
    TRtfParaFormat Para;
    int32_t UnicodeSkip = 1;    // \ucN: fallback characters after each \uN
    bool InShapeResult = false; // a shape's drawn result, whose old drawing object repeats its text
    TRtfParaNumbering Numbering;
    bool InOverride = false; // \listid and \ls name an override's list and number
    bool PnAfter = false;    // PnText is \pntxta's
    TGroupEnd Ends = TGroupEnd::Nothing;
};

// A field being read: its instruction, the text before its result, and the depth of its group.
struct TField {
    std::string Instruction;
    size_t TextBefore = 0;
    size_t Depth = 0;
};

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

class TRtfReader {
public:
    explicit TRtfReader(std::string_view aRtf) : fIn(aRtf) { fStack.emplace_back(); }

    TRtfDocument Read() {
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
        FlushBytes();
        FlushSurrogate();
        if (fStack.size() > 1) // cut off before the document group closed
            EndDocumentGroup();
        fDocument.Compact();
        return std::move(fDocument);
    }

private:
    TGroupState& State() { return fStack.back(); }

    void OpenGroup() {
        FlushBytes();
        fSkipCount = 0;
        fStarred = false;
        if (fStack.size() >= kMaxDepth)
            ++fIgnoredDepth; // read as part of the enclosing group
        else {
            fStack.push_back(State());
            State().Ends = TGroupEnd::Nothing; // what a group ends is its own, not its children's
        }
    }

    void CloseGroup() {
        FlushBytes();
        if (fIgnoredDepth == 0)
            while (!fFields.empty() && fFields.back().Depth == fStack.size())
                EndField();
        fSkipCount = 0;
        fStarred = false;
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
            if (ends == TGroupEnd::List)
                fNumbering.EndList();
            else if (ends == TGroupEnd::Pn)
                fNumbering.AdoptPn(State().Numbering);
            else if (ends == TGroupEnd::ListText)
                fInListText = false;
        }
    }

    // A character of a list level's text or of an old-style number's; false elsewhere.
    bool NumberingCharacter(char32_t aCode) {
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

    // Before a paragraph's first text, or at its end when it has none: the paragraph is counted, and
    // its number or bullet written when the file gave none.
    void NumberParagraph() {
        if (fParagraphNumbered || State().Destination != TDestination::Text)
            return;
        fParagraphNumbered = true;
        const std::string number = fNumbering.Next(State().Numbering);
        if (!fInListText && !number.empty()) {
            fDocument.SetParagraphFormat(State().Para);
            fDocument.AppendText(number, State().Char);
        }
    }

    // A text byte: ASCII as it is, anything else through the code page of the current font. The
    // second byte of a double-byte character may be ASCII, and symbol fonts have no ASCII.
    void Byte(char c) {
        const auto byte = static_cast<unsigned char>(c);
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
        if (byte >= 0x80 || fAwaitsTrailByte || (byte > 0x20 && CurrentCodePage() == kSymbolCodePage)) {
            CodePageByte(c, true);
            return;
        }
        FlushBytes();
        Character(static_cast<char32_t>(c));
    }

    // aRaw: the byte stood in the data as it is, not escaped.
    void CodePageByte(char c, bool aRaw) {
        fBytes += c;
        fAwaitsTrailByte = !fAwaitsTrailByte && IsLeadByte(CurrentCodePage(), static_cast<uint8_t>(c));
        fRawLeadByte = fAwaitsTrailByte && aRaw;
    }

    void Character(char32_t aCode) {
        if (State().Destination != TDestination::Text)
            return;
        std::string text;
        AppendUtf8(text, aCode);
        AppendText(text);
    }

    // A high surrogate that no low one followed.
    void FlushSurrogate() {
        if (fHighSurrogate == 0)
            return;
        fHighSurrogate = 0;
        Character(0xFFFD);
    }

    void AppendText(const std::string& aUtf8) { AppendText(aUtf8, State().Char); }
    void AppendText(const std::string& aUtf8, const TRtfCharFormat& aFormat) {
        if (aUtf8.empty() || State().Destination != TDestination::Text)
            return;
        FlushSurrogate();
        NumberParagraph();
        fDocument.SetParagraphFormat(State().Para);
        fDocument.AppendText(aUtf8, aFormat);
    }

    // Asked for every text byte, so the answer is kept for the current font until a font or the
    // document's code page changes.
    int32_t CurrentCodePage() {
        const int32_t number = fStack.back().Char.Font;
        if (number == fCodePageFont)
            return fCodePage;
        const auto font = fDocument.Fonts.find(number);
        fCodePage = font == fDocument.Fonts.end()
                        ? fDocument.CodePage
                        : CodePageOfCharset(font->second.Charset, fDocument.CodePage);
        fCodePageFont = number;
        return fCodePage;
    }
    void ForgetCodePage() { fCodePageFont = -1; }

    void FlushBytes() {
        fAwaitsTrailByte = false;
        if (fBytes.empty())
            return;
        std::string text;
        AppendCodePageText(text, CurrentCodePage(), fBytes);
        fBytes.clear();
        AppendText(text);
    }

    // After \uN the next N characters are the fallback for readers without Unicode.
    bool SkipFallback() {
        if (fSkipCount <= 0)
            return false;
        --fSkipCount;
        return true;
    }

    void ControlWord() {
        const bool starred = std::exchange(fStarred, false);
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
        const std::string_view word = fIn.substr(start, std::min(fPos - start, kMaxWordLength));
        bool hasParameter = false;
        int32_t parameter = 0;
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

    void ControlSymbol(char c) {
        switch (c) {
        case '\'': {
            if (fPos + 2 > fIn.size()) {
                fPos = fIn.size(); // cut off
                return;
            }
            const int hi = HexValue(fIn[fPos]);
            const int lo = HexValue(fIn[fPos + 1]);
            if (hi < 0 || lo < 0)
                return;
            fPos += 2;
            const char byte = static_cast<char>(hi * 16 + lo);
            if (SkipFallback())
                return;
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
            Byte(c);
            return;
        case '*':
            fStarred = true;
            fStarredFrom = State().Destination;
            State().Destination = TDestination::Skip;
            return;
        case '\r':
        case '\n':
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

    static bool Toggle(bool aHasParameter, int32_t aParameter) { return !aHasParameter || aParameter != 0; }

    static int32_t Twips(int32_t aValue) { return std::clamp(aValue, -kMaxTwips, kMaxTwips); }

    void Apply(TWord aWord, bool aHasParameter, int32_t aParameter) {
        using enum TWord;
        // The list words come last.
        if (aWord >= lists) {
            ApplyList(aWord, aParameter);
            return;
        }
        TGroupState& state = State();
        TRtfCharFormat& ch = state.Char;
        TRtfParaFormat& para = state.Para;
        const int32_t index = std::clamp(aParameter, 0, 0xFFFF);
        switch (aWord) {
        case rtf:
            break;
        case ansi:
            SetCodePage(1252);
            break;
        case mac:
            SetCodePage(10000);
            break;
        case pc:
            SetCodePage(437);
            break;
        case pca:
            SetCodePage(850);
            break;
        case ansicpg:
            if (aParameter > 0)
                SetCodePage(aParameter);
            break;
        case deff:
            fDocument.DefaultFont = index;
            for (auto& group : fStack)
                group.Char.Font = index;
            break;
        case fonttbl:
            state.Destination = TDestination::FontTable;
            break;
        case colortbl:
            state.Destination = TDestination::ColorTable;
            fColor = {};
            break;
        case skipped:
            state.Destination = TDestination::Skip;
            break;
        case container:
            if (state.Destination == TDestination::Text)
                state.Destination = TDestination::Container;
            break;
        case shown:
            if (state.Destination == TDestination::Container)
                state.Destination = TDestination::Text;
            break;
        case shpgroupresult:
            state.InShapeResult = true;
            if (state.Destination == TDestination::Container)
                state.Destination = TDestination::Text;
            break;
        case drawobject:
            // In a shape's result it repeats the shape; elsewhere only its text box is text.
            if (state.InShapeResult)
                state.Destination = TDestination::Skip;
            else if (state.Destination == TDestination::Text)
                state.Destination = TDestination::Container;
            break;
        case footnote:
            ++fFootnotes;
            state.Destination = TDestination::Skip;
            break;
        default: // the list words, applied above
            break;
        case chftn:
            // The number of the footnote whose mark this is: the next one in the text.
            AppendText(std::to_string(fFootnotes + 1));
            break;
        case field:
            if (fFields.size() < static_cast<size_t>(kMaxDepth))
                fFields.push_back({{}, fDocument.TextBytes(), fStack.size()});
            break;
        case fldinst:
            state.Destination = fFields.empty() ? TDestination::Skip : TDestination::Instruction;
            break;
        case f:
            if (state.Destination == TDestination::FontTable) {
                EndFontEntry();
                fFontNumber = index;
                fDocument.Fonts[index];
                ForgetCodePage();
            } else {
                ch.Font = index;
            }
            break;
        case fnil:
        case froman:
        case fswiss:
        case fmodern:
        case fscript:
        case fdecor:
        case ftech:
        case fbidi:
            if (TRtfFont* font = EditedFont())
                font->Family =
                    aWord == fbidi
                        ? TRtfFontFamily::fnil
                        : static_cast<TRtfFontFamily>(static_cast<int>(aWord) - static_cast<int>(fnil));
            break;
        case fcharset:
            if (TRtfFont* font = EditedFont())
                font->Charset = index;
            break;
        case fprq:
            if (TRtfFont* font = EditedFont())
                font->Pitch = index;
            break;
        case red:
        case green:
        case blue: {
            const auto value = static_cast<uint8_t>(std::clamp(aParameter, 0, 255));
            fColor.Automatic = false;
            (aWord == red ? fColor.Red : aWord == green ? fColor.Green : fColor.Blue) = value;
            break;
        }
        case plain: {
            ch = TRtfCharFormat();
            ch.Font = fDocument.DefaultFont;
            break;
        }
        case b:
            ch.Bold = Toggle(aHasParameter, aParameter);
            break;
        case i:
            ch.Italic = Toggle(aHasParameter, aParameter);
            break;
        case strike:
        case striked:
            ch.Strike = Toggle(aHasParameter, aParameter);
            break;
        case v:
            ch.Hidden = Toggle(aHasParameter, aParameter);
            break;
        case ul:
            ch.Underline =
                Toggle(aHasParameter, aParameter) ? TRichUnderline::utSolid : TRichUnderline::utNone;
            break;
        case ulnone:
            ch.Underline = TRichUnderline::utNone;
            break;
        case uldb:
            ch.Underline = TRichUnderline::utDouble;
            break;
        case uld:
            ch.Underline = TRichUnderline::utDotted;
            break;
        case uldash:
            ch.Underline = TRichUnderline::utDash;
            break;
        case uldashd:
            ch.Underline = TRichUnderline::utDashDot;
            break;
        case uldashdd:
            ch.Underline = TRichUnderline::utDashDotDot;
            break;
        case ulwave:
            ch.Underline = TRichUnderline::utWave;
            break;
        case ulw:
            ch.Underline = TRichUnderline::utWord;
            break;
        case ulth:
            ch.Underline = TRichUnderline::utThick;
            break;
        case fs:
            ch.HalfPoints = aHasParameter ? std::clamp(aParameter, 2, kMaxHalfPoints) : 24;
            break;
        case cf:
            ch.Color = index;
            break;
        case cb:
            ch.Background = index;
            break;
        case highlight:
            ch.Highlight = index;
            break;
        case super:
            ch.Script = 1;
            break;
        case sub:
            ch.Script = -1;
            break;
        case nosupersub:
            ch.Script = 0;
            break;
        case pard:
            para = TRtfParaFormat();
            state.Numbering = {};
            break;
        case ql:
            para.Alignment = TRtfAlignment::Left;
            break;
        case qc:
            para.Alignment = TRtfAlignment::Center;
            break;
        case qr:
            para.Alignment = TRtfAlignment::Right;
            break;
        case qj:
            para.Alignment = TRtfAlignment::Justify;
            break;
        case li:
            para.LeftIndent = Twips(aParameter);
            break;
        case ri:
            para.RightIndent = Twips(aParameter);
            break;
        case fi:
            para.FirstIndent = Twips(aParameter);
            break;
        case sb:
            para.SpaceBefore = Twips(aParameter);
            break;
        case sa:
            para.SpaceAfter = Twips(aParameter);
            break;
        case sl:
            para.LineSpacing = Twips(aParameter);
            break;
        case slmult:
            para.LineSpacingMultiple = Toggle(aHasParameter, aParameter);
            break;
        case tx:
            if (para.Tabs.size() < kMaxTabs)
                para.Tabs.push_back(Twips(aParameter));
            break;
        case par:
        case row:
            EndParagraph();
            break;
        case line:
            Character(0x000B);
            break;
        case tab:
        case cell:
            Character(U'\t');
            break;
        case emdash:
            Character(0x2014);
            break;
        case endash:
            Character(0x2013);
            break;
        case emspace:
            Character(0x2003);
            break;
        case enspace:
            Character(0x2002);
            break;
        case qmspace:
            Character(0x2005);
            break;
        case bullet:
            Character(0x2022);
            break;
        case lquote:
            Character(0x2018);
            break;
        case rquote:
            Character(0x2019);
            break;
        case ldblquote:
            Character(0x201C);
            break;
        case rdblquote:
            Character(0x201D);
            break;
        case uc:
            state.UnicodeSkip = std::clamp(aParameter, 0, 16);
            break;
        case u:
            UnicodeCharacter(aParameter);
            break;
        case bin: {
            // Binary data is never text; a length beyond the input ends it.
            const size_t length = aParameter > 0 ? static_cast<size_t>(aParameter) : 0;
            fPos = std::min(fIn.size(), fPos + length);
            break;
        }
        }
    }

    // The list tables, a paragraph's list, its own list text and old-style numbering.
    void ApplyList(TWord aWord, int32_t aParameter) {
        TGroupState& state = State();
        TRtfListGroup group{state.Destination == TDestination::Lists, state.InOverride,
                            state.Destination == TDestination::Text,
                            fStack.size() >= 2 && fStack[fStack.size() - 2].Ends == TGroupEnd::Pn};
        switch (fNumbering.Apply(aWord, aParameter, group, state.Numbering)) {
        case TRtfListAction::None:
            break;
        case TRtfListAction::EnterLists:
            state.Destination = TDestination::Lists;
            break;
        case TRtfListAction::EnterLevelText:
            state.Destination = TDestination::LevelText;
            break;
        case TRtfListAction::EnterPnText:
            state.Destination = TDestination::PnText;
            state.PnAfter = aWord == TWord::pntxta;
            break;
        case TRtfListAction::EndsList:
            state.Ends = TGroupEnd::List;
            break;
        case TRtfListAction::BeginsOverride:
            state.InOverride = true;
            break;
        case TRtfListAction::EndsPn:
            state.Destination = TDestination::Skip;
            state.Ends = TGroupEnd::Pn;
            break;
        case TRtfListAction::ListText:
            // A paragraph's own number or bullet: the first one it has is shown, and counted.
            if (fParagraphNumbered) {
                state.Destination = TDestination::Skip;
                break;
            }
            fInListText = true;
            state.Ends = TGroupEnd::ListText;
            NumberParagraph();
            break;
        }
    }

    void UnicodeCharacter(int32_t aParameter) {
        FlushBytes();
        // Written as a signed 16-bit number; values outside that are not characters.
        char32_t code = aParameter < 0 ? static_cast<char32_t>(aParameter + 65536) : aParameter;
        if (aParameter < -32768 || code > 0xFFFF)
            code = 0xFFFD;
        fSkipCount = State().UnicodeSkip;
        if (code >= 0xD800 && code <= 0xDBFF) {
            FlushSurrogate();
            fHighSurrogate = code;
            return;
        }
        if (code >= 0xDC00 && code <= 0xDFFF && fHighSurrogate != 0) {
            code = 0x10000 + ((fHighSurrogate - 0xD800) << 10) + (code - 0xDC00);
            fHighSurrogate = 0;
        }
        if (State().Destination == TDestination::FontTable) {
            FlushFontNameBytes();
            AppendUtf8(fFontName, code);
            return;
        }
        if (!NumberingCharacter(code))
            Character(code);
    }

    // The paragraph after the last \par takes the paragraph properties in force at the end.
    void EndDocumentGroup() {
        FlushSurrogate();
        if (State().Destination == TDestination::Text) {
            fDocument.SetParagraphFormat(State().Para);
            fDocument.SetMarkFormat(State().Char);
        }
        fStack.resize(1);
    }

    void EndParagraph() {
        FlushBytes();
        if (State().Destination != TDestination::Text)
            return;
        NumberParagraph();
        fParagraphNumbered = false;
        fDocument.SetParagraphFormat(State().Para);
        fDocument.SetMarkFormat(State().Char);
        fDocument.SetEnded(true);
        fDocument.AddParagraph();
    }

    TRtfFont* EditedFont() {
        if (State().Destination != TDestination::FontTable || fFontNumber < 0)
            return nullptr;
        ForgetCodePage();
        return &fDocument.Fonts[fFontNumber];
    }

    void SetCodePage(int32_t aCodePage) {
        fDocument.CodePage = aCodePage;
        ForgetCodePage();
    }

    // A symbol font's own name is in the document's code page.
    void FlushFontNameBytes() {
        if (fFontNameBytes.empty())
            return;
        const auto font = fDocument.Fonts.find(fFontNumber);
        const int32_t charset = font == fDocument.Fonts.end() ? 0 : font->second.Charset;
        int32_t codePage = CodePageOfCharset(charset, fDocument.CodePage);
        if (codePage == kSymbolCodePage)
            codePage = fDocument.CodePage;
        AppendCodePageText(fFontName, codePage, fFontNameBytes);
        fFontNameBytes.clear();
    }

    void EndFontEntry() {
        FlushFontNameBytes();
        std::erase_if(fFontName, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (fFontNumber >= 0 && !fFontName.empty()) {
            const size_t first = fFontName.find_first_not_of(' ');
            const size_t last = fFontName.find_last_not_of(' ');
            fDocument.Fonts[fFontNumber].Name =
                first == std::string::npos ? "" : fFontName.substr(first, last - first + 1);
        }
        fFontName.clear();
    }

    // A SYMBOL field whose result shows nothing shows its character: the code in decimal or 0x
    // hexadecimal, in the font named after \f (a symbol font's private-use character), or after \u as
    // Unicode, else in the document's code page.
    void EndField() {
        const TField field = std::move(fFields.back());
        fFields.pop_back();
        if (fDocument.TextBytes() != field.TextBefore || State().Destination != TDestination::Text)
            return;
        const std::optional<TRtfSymbolField> symbol = ParseSymbolField(field.Instruction);
        if (!symbol)
            return;
        TRtfCharFormat format = State().Char;
        int32_t codePage = fDocument.CodePage;
        for (const auto& [number, font] : fDocument.Fonts)
            if (!symbol->FontName.empty() && font.Name == symbol->FontName) {
                format.Font = number;
                codePage = CodePageOfCharset(font.Charset, fDocument.CodePage);
                break;
            }
        const std::string& name = symbol->FontName;
        const bool symbolFont = codePage == kSymbolCodePage || name == "Symbol" ||
                                name.rfind("Wingdings", 0) == 0 || name == "Webdings";
        std::string text;
        if (symbol->Unicode || symbol->Code > 0xFF)
            AppendUtf8(text, static_cast<char32_t>(symbol->Code));
        else if (symbolFont)
            AppendUtf8(text, static_cast<char32_t>(0xF000 + symbol->Code));
        else
            AppendCodePageText(text, codePage, std::string(1, static_cast<char>(symbol->Code)));
        AppendText(text, format);
    }

    void EndColorEntry() {
        fDocument.Colors.push_back(fColor);
        fColor = {};
    }

    std::string_view fIn;
    size_t fPos = 0;
    bool fEnded = false; // the document's group has closed
    TRtfDocument fDocument;
    std::vector<TGroupState> fStack; // never empty; back() is the current group
    int fIgnoredDepth = 0;
    std::string fBytes;            // code-page bytes waiting to be decoded together
    bool fAwaitsTrailByte = false; // fBytes ends in the first byte of a double-byte character
    bool fRawLeadByte = false;     // and that byte stood raw in the data
    int32_t fCodePageFont = -1;    // the font whose code page fCodePage is
    int32_t fCodePage = 1252;
    bool fStarred = false; // \* came just before, and the group was fStarredFrom
    TDestination fStarredFrom = TDestination::Text;
    int32_t fSkipCount = 0;
    char32_t fHighSurrogate = 0;
    int32_t fFontNumber = -1;
    std::string fFontName;      // UTF-8 so far
    std::string fFontNameBytes; // code-page bytes not yet decoded
    TRtfColor fColor;
    int32_t fFootnotes = 0; // footnotes read so far, for the automatic numbers
    TRtfNumbering fNumbering;
    bool fParagraphNumbered = false; // the paragraph's number is counted (and written, or given)
    bool fInListText = false;        // inside the paragraph's own \listtext or \pntext
    std::vector<TField> fFields;
};

} // namespace

TRtfDocument ReadRtf(const std::string& aRtf) {
    if (aRtf.rfind("{\\rtf", 0) != 0)
        return ReadPlainText(aRtf);
    return TRtfReader(aRtf).Read();
}

} // namespace ov
