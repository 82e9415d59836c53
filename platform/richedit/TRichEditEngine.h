#pragma once

// The rich edit engine: a formatted document with a selection, loaded from and saved to RTF, laid out
// and painted into a device context in twips. Positions are UTF-16 code units; a paragraph mark counts
// as one. A hidden engine needs no window.

#include "platform/richedit/RtfDocument.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TSet.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class TDeviceContext;

enum class TRichFontFamily : uint8_t { ffDontCare, ffRoman, ffSwiss, ffModern, ffScript, ffDecorative };
enum class TRichPitch : uint8_t { fpDefault, fpFixed, fpVariable };
enum class TRichAlignment : uint8_t { paLeftJustify, paRightJustify, paCenter, paJustify };
// Which text a character format applies to: the default format, the selection, or the selection
// widened to whole words when it is empty.
enum class TRichScope : uint8_t { Default, Selection, SelectionAndWord };

// The parts of a character format a write changes.
enum class TRichCharField : uint8_t {
    Name,
    Size,
    Charset,
    Pitch,
    Family,
    Bold,
    Italic,
    StrikeOut,
    Hidden,
    Underline,
    Color,
    BackColor,
    Script
};
using TRichCharFields = TSet<TRichCharField>;
inline constexpr TRichCharFields kAllRichCharFields = TRichCharFields::FromBits((1u << 13) - 1);

struct TRichCharFormat {
    std::string Name; // the face name as the document gives it, not the installed stand-in
    int32_t SizeTwips = 240;
    int32_t Charset = 0;
    TRichPitch Pitch = TRichPitch::fpDefault;
    TRichFontFamily Family = TRichFontFamily::ffDontCare;
    bool Bold = false, Italic = false, StrikeOut = false, Hidden = false;
    TRichUnderline Underline = TRichUnderline::utNone;
    bool AutoColor = true; // the window text colour
    TColor Color = 0;
    bool AutoBackColor = true; // no background
    TColor BackColor = 0;
    int8_t Script = 0; // 1 superscript, −1 subscript
    bool operator==(const TRichCharFormat&) const = default;
};

enum class TRichParaField : uint8_t {
    Alignment,
    FirstIndent,
    LeftIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    Tabs
};
using TRichParaFields = TSet<TRichParaField>;
inline constexpr TRichParaFields kAllRichParaFields = TRichParaFields::FromBits((1u << 8) - 1);

struct TRichParaFormat {
    TRichAlignment Alignment = TRichAlignment::paLeftJustify;
    int32_t FirstIndent = 0, LeftIndent = 0, RightIndent = 0; // twips
    int32_t SpaceBefore = 0, SpaceAfter = 0;                  // twips
    int32_t LineSpacing = 0;          // RTF's \sl: 0 single, > 0 at least, < 0 exactly (twips)
    bool LineSpacingMultiple = false; // \sl in 240ths of single spacing
    std::vector<int32_t> Tabs;        // twips
    bool operator==(const TRichParaFormat&) const = default;
};

class TRichEditEngine {
public:
    TRichEditEngine();
    ~TRichEditEngine();
    TRichEditEngine(const TRichEditEngine&) = delete;
    TRichEditEngine& operator=(const TRichEditEngine&) = delete;

    // Replaces the whole content, the default format included. Never throws: what is not RTF is
    // loaded as plain text.
    void LoadRtf(const std::string& aRtf);
    std::string SaveRtf() const;
    // Paragraphs end with CR LF, the last one (closed by the document end) without.
    std::string GetText() const;
    // Replaces the content by plain text in the default format.
    void SetText(const std::string& aText);
    int32_t GetTextLength() const;
    std::string GetTextRange(int32_t aStart, int32_t aEnd) const;

    // The format at the start of the scope's text.
    TRichCharFormat GetCharFormat(TRichScope aScope) const;
    // Changes aFields of every run in the scope to those of aFormat; the rest of each run stays.
    void SetCharFormat(TRichScope aScope, const TRichCharFormat& aFormat,
                       TRichCharFields aFields = kAllRichCharFields);
    // The format of the first paragraph of the selection.
    TRichParaFormat GetParaFormat() const;
    // Changes aFields of every paragraph of the selection to those of aFormat.
    void SetParaFormat(const TRichParaFormat& aFormat, TRichParaFields aFields = kAllRichParaFields);

    // aEnd −1 (or beyond the text) is the end of the text.
    void SetSelection(int32_t aStart, int32_t aEnd);
    void GetSelection(int32_t& aStart, int32_t& aEnd) const;
    std::string GetSelText() const;
    // The word holding aIndex (start = end when there is none).
    void GetWordBounds(int32_t aIndex, int32_t& aStart, int32_t& aEnd) const;
    // Gives all text, paragraph marks included, one colour (no undo step).
    void SetAllTextColor(TColor aColor);
    void ReplaceSelection(const std::string& aText);

    // The layout width in pixels of the positions below (the visible control's client width); 0 or
    // less lays every paragraph out on one line. Positions are those of the display, zoomed.
    void SetLayoutWidth(int32_t aPixels);
    TPoint GetCharPos(int32_t aIndex) const;
    int32_t CharFromPos(TPoint aPoint) const;
    int32_t LineFromChar(int32_t aIndex) const;
    int32_t GetLineIndex(int32_t aLine) const; // −1 beyond the last line
    int32_t GetLineLength(int32_t aIndex) const;
    int32_t GetLineCount() const;
    // The right end of the widest line, in pixels.
    int32_t GetWidestLine() const;

    // Lays the text out in aTwips (left, top, right, bottom) on aDC and returns the rectangle actually
    // used: right and bottom become left + used width and top + used height. With aRender it also
    // paints, scaled by the context's mapping. A null context measures at 96 pixels per inch.
    TRect FormatRange(TDeviceContext* aDC, TRect aTwips, bool aRender) const;

    // The device rows [aTop, aBottom) that rendering the range aTwips on aDC (as FormatRange does) can
    // reach: the lines it lays out, each widened by its own height for glyphs that reach beyond it.
    // False when the text has too many lines to be worth it.
    bool InkRows(TDeviceContext* aDC, TRect aTwips, int32_t& aTop, int32_t& aBottom) const;

    // Display zoom as a ratio; (0, 0) resets it to 1. A shown control draws its text scaled by it.
    void GetZoom(int32_t& aNumerator, int32_t& aDenominator) const;
    void SetZoom(int32_t aNumerator, int32_t aDenominator);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void ClearUndo();
    void SetUndoLimit(int32_t aLimit);
    int32_t GetUndoLimit() const;

    class TImpl;
    TImpl& Impl() const { return *fImpl; }

private:
    std::unique_ptr<TImpl> fImpl;
};

} // namespace ov
