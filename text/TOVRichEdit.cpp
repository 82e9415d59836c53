/*
 * A rich edit control built on the platform's rich edit engine. Text, RTF, selection, zoom, undo
 * and line queries are handed to GetEngine(), and the control adds file loading and saving,
 * helpers for inserting formatted text, and keyboard handling. Line and position queries first
 * give the engine a layout width (the client width when wrapping, 0 otherwise), so they follow the
 * wrap setting. Keys pass through ApplyKey before the base class, where the configured shortcuts
 * act on fParagraph and fSelAttributes; KeyPress handles Ctrl+Space and Ctrl+Tab. Word import
 * depends on a document converter that is probed once.
 */
#include "text/TOVRichEdit.h"

#include "platform/rtl/Math.h"
#include "platform/system/DocumentConverter.h"

#include <climits>
#include <fstream>
#include <iterator>

namespace ov {

namespace {

using enum TOVKeyboardShortcut;

} // namespace

TOVRichEdit::TOVRichEdit(TComponent* aOwner) : TCustomRichEdit(aOwner) {
    // The engine's undo limit starts from the initial value of fUndoLimit.
    GetEngine().SetUndoLimit(fUndoLimit);
}

TOVRichEdit::~TOVRichEdit() = default;

std::string TOVRichEdit::GetRTFText() const {
    return GetEngine().SaveRtf();
}

void TOVRichEdit::SetRTFText(const std::string& aValue) {
    // The flag is set for every call, even for empty RTF.
    fRTFTextChanged = true;
    if (aValue.empty())
        Clear();
    else
        GetEngine().LoadRtf(aValue);
}

void TOVRichEdit::Clear() {
    GetEngine().SetText("");
}

int32_t TOVRichEdit::GetZoom() const {
    int32_t numerator = 0, denominator = 0;
    GetEngine().GetZoom(numerator, denominator);
    // The engine keeps the zoom as a ratio. No ratio (denominator 0) reads as 100, and 3/2 reads
    // as 150.
    return denominator == 0 ? 100 : MulDiv(100, numerator, denominator);
}

void TOVRichEdit::SetZoom(int32_t aValue) {
    // Zero clears the engine's ratio, which GetZoom then reports as 100.
    if (aValue == 0)
        GetEngine().SetZoom(0, 0);
    else
        GetEngine().SetZoom(aValue, 100);
}

void TOVRichEdit::SetUndoLimit(int32_t aValue) {
    GetEngine().SetUndoLimit(aValue);
    // Reads back what the engine accepted, so fUndoLimit matches the engine rather than the
    // request.
    fUndoLimit = GetEngine().GetUndoLimit();
}

int32_t TOVRichEdit::LayoutWidth() const {
    // 0 gives the engine no wrap width.
    return fWordWrap ? GetClientWidth() : 0;
}

void TOVRichEdit::SelectAll(bool aLineOnly) {
    // Without aLineOnly, the selection runs from 0 to INT_MAX, the whole text; with it, the
    // selection covers the line holding the current selection's start.
    if (!aLineOnly) {
        SetSelection(0, INT_MAX, true);
        return;
    }
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    const int32_t first = GetLineIndex(LineFromChar(start));
    SetSelection(first, first + GetLineLength(first), false);
}

// The third parameter is accepted and ignored.
void TOVRichEdit::SetSelection(int32_t aStartPos, int32_t aEndPos, bool) {
    GetEngine().SetSelection(aStartPos, aEndPos);
}

void TOVRichEdit::GetSelection(int32_t& aStartPos, int32_t& aEndPos) const {
    GetEngine().GetSelection(aStartPos, aEndPos);
}

std::string TOVRichEdit::GetSelText() const {
    return GetEngine().GetSelText();
}

void TOVRichEdit::SetSelText(const std::string& aValue) {
    GetEngine().ReplaceSelection(aValue);
}

TPoint TOVRichEdit::GetCharPos(int32_t aCharIndex) const {
    GetEngine().SetLayoutWidth(LayoutWidth());
    return GetEngine().GetCharPos(aCharIndex);
}

int32_t TOVRichEdit::CharFromPos(int32_t aX, int32_t aY) const {
    GetEngine().SetLayoutWidth(LayoutWidth());
    return GetEngine().CharFromPos({aX, aY});
}

int32_t TOVRichEdit::LineFromChar(int32_t aCharIndex) const {
    GetEngine().SetLayoutWidth(LayoutWidth());
    return GetEngine().LineFromChar(aCharIndex);
}

int32_t TOVRichEdit::GetLineIndex(int32_t aLineNo) const {
    GetEngine().SetLayoutWidth(LayoutWidth());
    return GetEngine().GetLineIndex(aLineNo);
}

int32_t TOVRichEdit::GetLineLength(int32_t aCharIndex) const {
    GetEngine().SetLayoutWidth(LayoutWidth());
    return GetEngine().GetLineLength(aCharIndex);
}

std::string TOVRichEdit::GetTextRange(int32_t aStartPos, int32_t aEndPos) const {
    return GetEngine().GetTextRange(aStartPos, aEndPos);
}

int32_t TOVRichEdit::GetTextLengthEx() const {
    return GetEngine().GetTextLength();
}

std::string TOVRichEdit::WordAtCursor() const {
    // Returns the word around the selection's start, as the engine's word bounds give it.
    int32_t start = 0, end = 0, wordStart = 0, wordEnd = 0;
    GetSelection(start, end);
    GetEngine().GetWordBounds(start, wordStart, wordEnd);
    return GetTextRange(wordStart, wordEnd);
}

void TOVRichEdit::RemoveCurrentFormatting() {
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    // Acts only on a non-empty selection, resetting its attributes to the defaults.
    if (start != end)
        fSelAttributes.Assign(fDefAttributes);
}

// Replaces the selection with aText, selects just the inserted text (from the old start to the
// caret the insert left), formats it through aFormat, and leaves the caret after it. With the
// caret at 5 and "abc" inserted, the caret lands at 8, the range 5..8 is formatted, and the caret
// stays at 8.
template <typename F> void TOVRichEdit::InsertWithFormat(const std::string& aText, F aFormat) {
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    SetSelText(aText);
    int32_t caret = 0;
    GetSelection(caret, end);
    SetSelection(start, caret, false);
    aFormat(fSelAttributes);
    SetSelection(caret, caret, false);
}

void TOVRichEdit::InsertFormattedText(const std::string& aText, const TFont& aFont) {
    InsertWithFormat(aText, [&](TOVTextAttributes& aAttributes) { aAttributes.Assign(aFont); });
}

void TOVRichEdit::InsertFormattedText(const std::string& aText, TFontStyles aStyle, const std::string& aName,
                                      TColor aColor, int32_t aHeight) {
    InsertWithFormat(aText, [&](TOVTextAttributes& aAttributes) {
        aAttributes.SetName(aName);
        aAttributes.SetHeight(aHeight);
        aAttributes.SetStyle(aStyle);
        aAttributes.SetColor(aColor);
    });
}

void TOVRichEdit::AddFormattedText(const std::string& aText, const TFont& aFont) {
    // Appending means moving the caret to the end first.
    SelectEnd();
    InsertFormattedText(aText, aFont);
}

void TOVRichEdit::AddFormattedText(const std::string& aText, TFontStyles aStyle, const std::string& aName,
                                   TColor aColor, int32_t aHeight) {
    SelectEnd();
    InsertFormattedText(aText, aStyle, aName, aColor, aHeight);
}

void TOVRichEdit::AddLine(const std::string& aText) {
    SelectEnd();
    // No line break comes first when the control is empty, so the first line does not start with a
    // blank one.
    SetSelText(GetTextLengthEx() == 0 ? aText : "\r\n" + aText);
}

void TOVRichEdit::SelectEnd() {
    const int32_t length = GetTextLengthEx();
    SetSelection(length, length, false);
}

bool TOVRichEdit::OpenFromFile(const std::string& aFilename) {
    // The whole file is read as bytes. A file that fails to open leaves the stream failed without
    // eof, so the method returns false and changes nothing; an empty file clears the control.
    std::ifstream file(aFilename, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file && !file.eof())
        return false;
    SetRTFText(content);
    fFilename = aFilename;
    return true;
}

bool TOVRichEdit::SaveToFile(const std::string& aFilename) {
    std::ofstream file(aFilename, std::ios::binary | std::ios::trunc);
    file << GetRTFText();
    // Closing before the check makes errors while flushing count; on failure fFilename stays as it
    // was.
    file.close();
    if (!file)
        return false;
    fFilename = aFilename;
    return true;
}

bool TOVRichEdit::CanUndo() const {
    return GetEngine().CanUndo();
}
bool TOVRichEdit::CanRedo() const {
    return GetEngine().CanRedo();
}
void TOVRichEdit::Undo() {
    GetEngine().Undo();
}
void TOVRichEdit::Redo() {
    GetEngine().Redo();
}
void TOVRichEdit::ClearUndo() {
    GetEngine().ClearUndo();
}

void TOVRichEdit::KeyDown(uint16_t& aKey, TShiftState aShift) {
    // The control's own shortcuts run first; a key that ApplyKey zeroed reaches the base class as
    // 0.
    ApplyKey(aKey, ShortCut(0, aShift));
    TCustomRichEdit::KeyDown(aKey, aShift);
}

void TOVRichEdit::ApplyKey(uint16_t& aKey, TShortCut aModifiers) {
    // When returns are not wanted, an unmodified Return is dropped before any other check.
    if (!fWantReturns && aKey == vkReturn && aModifiers == 0) {
        aKey = 0;
        return;
    }
    if (!fKeyboardShortcuts) {
        // The control's own formatting and clipboard shortcuts are off too.
        static constexpr char16_t kBuiltIn[] = u"125CEJLRVX";
        // With shortcuts off, Ctrl plus any character listed here is swallowed, and other keys
        // pass on.
        if (aModifiers == scCtrl &&
            std::u16string_view(kBuiltIn).find(static_cast<char16_t>(aKey)) != std::u16string_view::npos)
            aKey = 0;
        return;
    }
    static constexpr TOVKeyboardShortcut kActions[] = {
        ovsLeftAlign, ovsCenterAlign, ovsRightAlign, ovsJustified,        ovsFontSelect,
        ovsBold,      ovsItalic,      ovsUnderline,  ovsIncreaseFontSize, ovsDecreaseFontSize,
        ovsFind,      ovsFindNext,    ovsReplace};
    // The pressed shortcut is the key code combined with the modifier bits. It is compared with
    // each action's configured shortcut in list order; the first match acts and consumes the key.
    const TShortCut pressed = static_cast<TShortCut>(aKey | aModifiers);
    for (TOVKeyboardShortcut action : kActions) {
        if (OVGlobalSettings().GetKeyboardShortcuts(action) != pressed)
            continue;
        switch (action) {
        case ovsLeftAlign:
            fParagraph.SetAlignment(TOVParaAlignment::paLeftJustify);
            break;
        case ovsCenterAlign:
            fParagraph.SetAlignment(TOVParaAlignment::paCenter);
            break;
        case ovsRightAlign:
            fParagraph.SetAlignment(TOVParaAlignment::paRightJustify);
            break;
        case ovsJustified:
            fParagraph.SetAlignment(TOVParaAlignment::paJustify);
            break;
        case ovsBold:
            fSelAttributes.SetBold(!fSelAttributes.GetBold());
            break;
        case ovsItalic:
            fSelAttributes.SetItalic(!fSelAttributes.GetItalic());
            break;
        case ovsUnderline:
            fSelAttributes.SetUnderline(!fSelAttributes.GetUnderline());
            break;
        case ovsIncreaseFontSize:
            // Each press changes the size by one.
            fSelAttributes.SetSize(fSelAttributes.GetSize() + 1);
            break;
        case ovsDecreaseFontSize:
            fSelAttributes.SetSize(fSelAttributes.GetSize() - 1);
            break;
        default:
            break; // the font, find and replace dialogs are not part of this control
        }
        aKey = 0;
        return;
    }
}

void TOVRichEdit::KeyPress(char16_t& aKey, TShiftState aShift) {
    // Acts only with shortcuts on and Ctrl held.
    if (!fKeyboardShortcuts || !aShift.Contains(TShiftStateItem::ssCtrl))
        return;
    if (aKey == u' ') {
        // Ctrl+Space resets the formatting of a non-empty selection and types nothing.
        RemoveCurrentFormatting();
        aKey = 0;
    } else if (aKey == u'\t') {
        aKey = 0; // Ctrl+I also types a tab: it only toggles italic
    }
}

bool TOVRichEdit::CanImportExport() {
    // -1 means not yet probed; the result is kept for the life of the control.
    if (fWordAvailable < 0)
        fWordAvailable = DocumentConverterAvailable() ? 1 : 0;
    return fWordAvailable == 1;
}

bool TOVRichEdit::ImportFromWord(const std::string& aFilename) {
    std::string rtf;
    // Returns false when conversion fails, leaving the text as it was.
    if (!ConvertDocumentToRtf(aFilename, rtf))
        return false;
    GetEngine().LoadRtf(rtf);
    return true;
}

} // namespace ov
