// Reading RTF: what each control word does, and the font, colour, field and list tables it fills.

#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfFields_p.h"
#include "platform/richedit/RtfReader_p.h"

#include <algorithm>
#include <optional>

namespace ov::rtf {

// Applies one known control word to the current group's state or to the reader's tables.
// aParameter is the word's number, and aHasParameter tells a bare \b from \b0 for the toggles. A
// word that opens a destination changes only where the rest of its group's text goes.
void TRtfReader::Apply(TWord aWord, bool aHasParameter, int32_t aParameter) {
    using enum TWord;
    // The list words come last.
    if (aWord >= lists) {
        // ApplyList has no use for the toggle flag, so only the word and its number are passed on.
        ApplyList(aWord, aParameter);
        return;
    }
    TGroupState& state = State();
    TRtfCharFormat& ch = state.Char;
    TRtfParaFormat& para = state.Para;
    // Font, colour and highlight numbers are kept within 0..65535, so \f-5 gives 0 and \cf70000
    // gives 65535.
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
        // Every group on the stack takes the new default, not only the current one, so the font
        // still holds after the current group closes.
        for (auto& group : fStack)
            group.Char.Font = index;
        break;
    case fonttbl:
        state.Destination = TDestination::FontTable;
        break;
    case colortbl:
        state.Destination = TDestination::ColorTable;
        // The first entry starts from a fresh colour. Each entry is built in fColor until
        // EndColorEntry stores it.
        fColor = {};
        break;
    case skipped:
        state.Destination = TDestination::Skip;
        break;
    case container:
        // Only text becomes a container, so a shape inside a skipped group stays skipped.
        if (state.Destination == TDestination::Text)
            state.Destination = TDestination::Container;
        break;
    case shown:
        // Only a container's content is shown again; a \shptxt inside a skipped group stays
        // skipped.
        if (state.Destination == TDestination::Container)
            state.Destination = TDestination::Text;
        break;
    case shpgroupresult:
        // Sets the flag on this group's state, so a \do met while it is set is skipped and does
        // not show its text a second time.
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
        // The footnote is counted before its own text is skipped, so a \chftn read after it
        // numbers the next one.
        ++fFootnotes;
        state.Destination = TDestination::Skip;
        break;
    default: // the list words, applied above
        break;
    // Example: with two footnotes read so far, \chftn writes 3.
    case chftn:
        // The number of the footnote whose mark this is: the next one in the text.
        AppendText(std::to_string(fFootnotes + 1));
        break;
    case field:
        // At most kMaxDepth fields are tracked at once. Each entry keeps the text length at
        // \field, so EndField can tell whether the result added anything.
        if (fFields.size() < static_cast<size_t>(kMaxDepth))
            fFields.push_back({{}, fDocument.TextBytes(), fStack.size()});
        break;
    case fldinst:
        // An instruction outside any open field has nowhere to go, so it is skipped.
        state.Destination = fFields.empty() ? TDestination::Skip : TDestination::Instruction;
        break;
    case f:
        if (state.Destination == TDestination::FontTable) {
            // A new \f in the table ends the previous entry, so its name is stored under the
            // previous number before fFontNumber moves on.
            EndFontEntry();
            fFontNumber = index;
            // This creates the entry even if the font never gets a name, so every \fN in the table
            // has an entry.
            fDocument.Fonts[index];
            // The new font's charset may still change, so any cached code page is dropped.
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
        // The cast relies on fnil through ftech keeping the order of TRtfFontFamily, so \fswiss,
        // two words after \fnil, gives 2. \fbidi has no family of its own here and becomes fnil.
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
        // Each value is clamped to a byte, so \red300 stores 255 and \blue-1 stores 0. Any one of
        // the three marks the entry as not automatic.
        const auto value = static_cast<uint8_t>(std::clamp(aParameter, 0, 255));
        fColor.Automatic = false;
        (aWord == red ? fColor.Red : aWord == green ? fColor.Green : fColor.Blue) = value;
        break;
    }
    case plain: {
        // Resets every character property, then takes the document's default font rather than font
        // 0.
        ch = TRtfCharFormat();
        ch.Font = fDocument.DefaultFont;
        break;
    }
    case b:
        // Toggle is on for a bare \b or any non-zero parameter; \b0 turns it off.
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
        ch.Underline = Toggle(aHasParameter, aParameter) ? TRichUnderline::utSolid : TRichUnderline::utNone;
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
        // A bare \fs goes back to 24 half-points (12 points). A given value is kept between 2 and
        // kMaxHalfPoints, so \fs0 gives 2.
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
        // Resets the paragraph properties and the paragraph's list numbering together, but leaves
        // character formatting as it is.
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
        // Twips clamps to plus or minus kMaxTwips, so \li200000 stores 100000.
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
        // Tab stops beyond kMaxTabs are dropped.
        if (para.Tabs.size() < kMaxTabs)
            para.Tabs.push_back(Twips(aParameter));
        break;
    case par:
    case row:
        EndParagraph();
        break;
    case line:
        // A line break inside the paragraph is kept as U+000B, which the writer turns back into
        // \line.
        Character(0x000B);
        break;
    // Cells become tabs and rows end paragraphs like \par, so a table reads as tab-separated
    // lines.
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
        // Example: at fPos 100, \bin50 resumes reading at 150. A length of zero or less skips
        // nothing.
        fPos = std::min(fIn.size(), fPos + length);
        break;
    }
    }
}

// Hands the list word to fNumbering along with a description of where it stands. It then carries
// out the action returned on this group's destination and end marker.
void TRtfReader::ApplyList(TWord aWord, int32_t aParameter) {
    TGroupState& state = State();
    // The last flag tells whether the enclosing group, one level out, closes an old-style \pn
    // block.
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
        // The rest of this \pn group is not text, and the group is marked as ending a \pn.
        state.Destination = TDestination::Skip;
        state.Ends = TGroupEnd::Pn;
        break;
    case TRtfListAction::ListText:
        // A paragraph's own number or bullet: the first one it has is shown, and counted.
        if (fParagraphNumbered) {
            // A second \listtext or \pntext in one paragraph is skipped, so no number is shown or
            // counted twice.
            state.Destination = TDestination::Skip;
            break;
        }
        // The group is marked so that closing it ends the list text; NumberParagraph then counts
        // the paragraph.
        fInListText = true;
        state.Ends = TGroupEnd::ListText;
        NumberParagraph();
        break;
    }
}

// Returns the font-table entry being defined, or null outside the font table or before its first
// \f, so the font words do nothing elsewhere. The cached code page is dropped because the caller
// is about to change this font.
TRtfFont* TRtfReader::EditedFont() {
    if (State().Destination != TDestination::FontTable || fFontNumber < 0)
        return nullptr;
    ForgetCodePage();
    return &fDocument.Fonts[fFontNumber];
}

// The cached code page can come from the document's own, so it is dropped too.
void TRtfReader::SetCodePage(int32_t aCodePage) {
    fDocument.CodePage = aCodePage;
    ForgetCodePage();
}

// Decodes the name bytes gathered so far with the code page of the entry's \fcharset. Charset 0 is
// used when the entry does not exist, and a symbol charset falls back to the document's code page.
void TRtfReader::FlushFontNameBytes() {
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

// Example: a name read as " Times New Roman " is stored as "Times New Roman". A name of only
// spaces is stored empty, while no name at all leaves any earlier name in place.
void TRtfReader::EndFontEntry() {
    FlushFontNameBytes();
    // Control characters, such as line breaks inside the entry, are removed before trimming.
    std::erase_if(fFontName, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (fFontNumber >= 0 && !fFontName.empty()) {
        const size_t first = fFontName.find_first_not_of(' ');
        const size_t last = fFontName.find_last_not_of(' ');
        fDocument.Fonts[fFontNumber].Name =
            first == std::string::npos ? "" : fFontName.substr(first, last - first + 1);
    }
    // Cleared in every case, so the next entry starts with no name.
    fFontName.clear();
}

// Always pops the innermost open field. It acts only when the document's text did not grow since
// \field and the current destination is text.
void TRtfReader::EndField() {
    const TField field = std::move(fFields.back());
    fFields.pop_back();
    if (fDocument.TextBytes() != field.TextBefore || State().Destination != TDestination::Text)
        return;
    const std::optional<TRtfSymbolField> symbol = ParseSymbolField(field.Instruction);
    if (!symbol)
        return;
    TRtfCharFormat format = State().Char;
    int32_t codePage = fDocument.CodePage;
    // The first font, in table order, whose name equals the field's \f name gives the character
    // its font and code page. With no match, the current font and the document's code page stay.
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
    // Example: SYMBOL 183 \f "Symbol" gives U+F0B7, while SYMBOL 183 in an ordinary font is byte
    // 183 decoded through its code page.
    if (symbol->Unicode || symbol->Code > 0xFF)
        AppendUtf8(text, static_cast<char32_t>(symbol->Code));
    else if (symbolFont)
        AppendUtf8(text, static_cast<char32_t>(0xF000 + symbol->Code));
    else
        AppendCodePageText(text, codePage, std::string(1, static_cast<char>(symbol->Code)));
    // Appended with the matched font, so the character shows in it.
    AppendText(text, format);
}

void TRtfReader::EndColorEntry() {
    // Entries keep the order they were read in, so \cfN finds the Nth entry.
    fDocument.Colors.push_back(fColor);
    fColor = {};
}

} // namespace ov::rtf
