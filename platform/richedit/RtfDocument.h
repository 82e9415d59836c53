#pragma once

// Rich text as the RTF reader hands it over: fonts, colours and paragraphs of formatted runs. Text is
// UTF-8; sizes are in half points and twips as RTF writes them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

struct TRtfRun {
    std::string Text;
    TRtfCharFormat Format;
    bool operator==(const TRtfRun&) const = default;
};

struct TRtfParagraph {
    std::vector<TRtfRun> Runs;
    TRtfParaFormat Format;
    // The character format at the paragraph mark: an empty paragraph is as high as its font.
    TRtfCharFormat MarkFormat;
    // Closed by \par (the last paragraph of a document may not be).
    bool Ended = false;
    bool operator==(const TRtfParagraph&) const = default;
};

struct TRtfDocument {
    int32_t DefaultFont = 0;
    int32_t CodePage = 1252;
    std::map<int32_t, TRtfFont> Fonts;
    std::vector<TRtfColor> Colors;
    std::vector<TRtfParagraph> Paragraphs;
    bool operator==(const TRtfDocument&) const = default;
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
