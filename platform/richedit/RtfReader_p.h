#pragma once

// Private to the RTF reader: its state while it reads, shared by the files that read the text and
// groups and those that apply the control words and fill the tables.

#include "platform/richedit/RtfDocument.h"
#include "platform/richedit/RtfNumbering_p.h"
#include "platform/richedit/RtfWords_p.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov::rtf {

inline constexpr int kMaxDepth = 256;
inline constexpr int32_t kMaxNumber = 1'000'000'000;
inline constexpr int32_t kMaxTwips = 100'000; // about 70 inches
inline constexpr int32_t kMaxHalfPoints = 3276;
inline constexpr size_t kMaxTabs = 32;
inline constexpr size_t kMaxWordLength = 32;
// A field instruction is read only as far as a SYMBOL field's needs reach.
inline constexpr size_t kMaxInstruction = 256;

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

// Reads one document: a single pass over the data with a stack of group states.
class TRtfReader {
public:
    explicit TRtfReader(std::string_view aRtf) : fIn(aRtf) { fStack.emplace_back(); }

    TRtfDocument Read();

private:
    TGroupState& State() { return fStack.back(); }

    void OpenGroup();

    void CloseGroup();

    // A character of a list level's text or of an old-style number's; false elsewhere.
    bool NumberingCharacter(char32_t aCode);

    // Before a paragraph's first text, or at its end when it has none: the paragraph is counted, and
    // its number or bullet written when the file gave none.
    void NumberParagraph();

    // A text byte: ASCII as it is, anything else through the code page of the current font. The
    // second byte of a double-byte character may be ASCII, and symbol fonts have no ASCII.
    void Byte(char c);

    // aRaw: the byte stood in the data as it is, not escaped.
    void CodePageByte(char c, bool aRaw);

    void Character(char32_t aCode);

    // A high surrogate that no low one followed.
    void FlushSurrogate();

    void AppendText(const std::string& aUtf8) { AppendText(aUtf8, State().Char); }
    void AppendText(const std::string& aUtf8, const TRtfCharFormat& aFormat);

    // Asked for every text byte, so the answer is kept for the current font until a font or the
    // document's code page changes.
    int32_t CurrentCodePage();
    void ForgetCodePage() { fCodePageFont = -1; }

    void FlushBytes();

    // After \uN the next N characters are the fallback for readers without Unicode.
    bool SkipFallback();

    void ControlWord();

    void ControlSymbol(char c);

    static bool Toggle(bool aHasParameter, int32_t aParameter) { return !aHasParameter || aParameter != 0; }

    static int32_t Twips(int32_t aValue) { return std::clamp(aValue, -kMaxTwips, kMaxTwips); }

    void Apply(TWord aWord, bool aHasParameter, int32_t aParameter);

    // The list tables, a paragraph's list, its own list text and old-style numbering.
    void ApplyList(TWord aWord, int32_t aParameter);

    void UnicodeCharacter(int32_t aParameter);

    // The paragraph after the last \par takes the paragraph properties in force at the end.
    void EndDocumentGroup();

    void EndParagraph();

    TRtfFont* EditedFont();

    void SetCodePage(int32_t aCodePage);

    // A symbol font's own name is in the document's code page.
    void FlushFontNameBytes();

    void EndFontEntry();

    // A SYMBOL field whose result shows nothing shows its character: the code in decimal or 0x
    // hexadecimal, in the font named after \f (a symbol font's private-use character), or after \u as
    // Unicode, else in the document's code page.
    void EndField();

    void EndColorEntry();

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

} // namespace ov::rtf
