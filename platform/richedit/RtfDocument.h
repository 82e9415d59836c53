#pragma once

// Rich text as the RTF reader hands it over: fonts, colours and paragraphs of formatted runs. Text is
// UTF-8; sizes are in half points and twips as RTF writes them.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov {

enum class TRtfFontFamily : uint8_t { fnil, froman, fswiss, fmodern, fscript, fdecor, ftech };
// The underline styles of rich text, for the reader, the writer, the engine and the text attributes.
enum class TRichUnderline : uint8_t {
    utNone,
    utSolid,
    utWord,
    utDouble,
    utDotted,
    utDash,
    utDashDot,
    utDashDotDot,
    utWave,
    utThick
};
enum class TRtfAlignment : uint8_t { Left, Center, Right, Justify };

struct TRtfFont {
    std::string Name;
    TRtfFontFamily Family = TRtfFontFamily::fnil;
    int32_t Charset = 0;
    int32_t Pitch = 0;
    bool operator==(const TRtfFont&) const = default;
};

struct TRtfColor {
    bool Automatic = true; // the empty first entry of a colour table
    uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const TRtfColor&) const = default;
};

struct TRtfCharFormat {
    int32_t Font = 0;        // a font number of the table; \plain selects the document's \deff
    int32_t HalfPoints = 24; // 12 points
    bool Bold = false, Italic = false, Strike = false, Hidden = false;
    TRichUnderline Underline = TRichUnderline::utNone;
    int32_t Color = 0, Background = 0, Highlight = 0; // colour table indexes, 0 automatic
    int8_t Script = 0;                                // 1 superscript, −1 subscript
    bool operator==(const TRtfCharFormat&) const = default;
};

struct TRtfParaFormat {
    TRtfAlignment Alignment = TRtfAlignment::Left;
    int32_t LeftIndent = 0, RightIndent = 0, FirstIndent = 0; // twips
    int32_t SpaceBefore = 0, SpaceAfter = 0;                  // twips
    int32_t LineSpacing = 0;                                  // \sl: twips, 0 single
    bool LineSpacingMultiple = false;                         // \slmult1
    std::vector<int32_t> Tabs;                                // twips
    bool operator==(const TRtfParaFormat&) const = default;
};

// A piece of a paragraph's text in one character format: bytes of the document's Text and an index
// into its character formats.
struct TRtfRun {
    uint32_t Start = 0, Length = 0;
    uint32_t Format = 0;
};

// A paragraph: its runs (a stretch of the document's Runs), its format and the character format at its
// mark (an empty paragraph is as high as its font), as indexes into the document's tables.
struct TRtfParagraph {
    uint32_t FirstRun = 0, RunCount = 0;
    uint32_t Format = 0;
    uint32_t MarkFormat = 0;
    // Closed by \par (the last paragraph of a document may not be).
    bool Ended = false;
};

// The text of all paragraphs lies in one string, their runs in one list, and each distinct format is
// kept once: a document of many short paragraphs costs a few tens of bytes per paragraph. Adjacent
// runs of one paragraph never share a format, so equal documents have equal contents.
class TRtfDocument {
public:
    TRtfDocument();

    int32_t DefaultFont = 0;
    int32_t CodePage = 1252;
    std::map<int32_t, TRtfFont> Fonts;
    std::vector<TRtfColor> Colors;

    const std::vector<TRtfParagraph>& GetParagraphs() const { return fParagraphs; }
    std::span<const TRtfRun> RunsOf(const TRtfParagraph& aParagraph) const {
        return {fRuns.data() + aParagraph.FirstRun, aParagraph.RunCount};
    }
    std::string_view TextOf(const TRtfRun& aRun) const { return {fText.data() + aRun.Start, aRun.Length}; }
    const TRtfCharFormat& CharFormat(uint32_t aIndex) const { return fCharFormats[aIndex]; }
    const TRtfParaFormat& ParaFormat(uint32_t aIndex) const { return fParaFormats[aIndex]; }
    // All text bytes, all runs: what the document holds.
    size_t TextBytes() const { return fText.size(); }
    size_t RunCount() const { return fRuns.size(); }

    // Building, always at the end: a new last paragraph in the default formats; text added to the last
    // paragraph, joining its last run when the format is the same; the formats of the last paragraph.
    // Text beyond 4 GiB in all is left out.
    void AddParagraph();
    void AppendText(std::string_view aText, const TRtfCharFormat& aFormat);
    void SetParagraphFormat(const TRtfParaFormat& aFormat);
    void SetMarkFormat(const TRtfCharFormat& aFormat);
    void SetEnded(bool aEnded);
    // The paragraphs of aOther in place of these; the fonts, colours and code page stay.
    void TakeParagraphs(TRtfDocument&& aOther);
    // Gives back the spare room the building left.
    void Compact();

    bool operator==(const TRtfDocument& aOther) const;

private:
    uint32_t Intern(const TRtfCharFormat& aFormat);
    uint32_t Intern(const TRtfParaFormat& aFormat);

    std::string fText;
    std::vector<TRtfRun> fRuns;
    std::vector<TRtfParagraph> fParagraphs;
    std::vector<TRtfCharFormat> fCharFormats;
    std::vector<TRtfParaFormat> fParaFormats;
    struct THash {
        size_t operator()(const TRtfCharFormat& aFormat) const;
        size_t operator()(const TRtfParaFormat& aFormat) const;
    };
    std::unordered_map<TRtfCharFormat, uint32_t, THash> fCharIndex;
    std::unordered_map<TRtfParaFormat, uint32_t, THash> fParaIndex;
};

// Reads RTF (or anything else: what is not RTF is kept as text) into a document. It never throws,
// and its memory and time stay bounded: groups nest at most 256 deep (deeper ones are read as part of
// the enclosing group), numbers are clamped, \bin lengths are checked against the bytes left.
// Only the first group is the document: what follows it is ignored. Shapes and embedded objects show
// their text box or result; symbol-font bytes become U+F000 + byte.
TRtfDocument ReadRtf(const std::string& aRtf);

// Plain text as a document: UTF-8 when it is valid, windows-1252 otherwise; lines end with CR LF, LF
// or CR. ReadRtf reads what is not RTF this way.
TRtfDocument ReadPlainText(std::string_view aText);

// RTF for everything the reader keeps: reading it back gives the same document.
std::string WriteRtf(const TRtfDocument& aDocument);

// The plain text: every paragraph closed by \par ends with CR LF; a \line break is a vertical tab.
std::string RtfPlainText(const TRtfDocument& aDocument);

} // namespace ov
