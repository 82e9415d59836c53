#pragma once

#include "graphics/OVTypes.h"
#include "graphics/TOVGlobalSettings.h"
#include "platform/richedit/TCustomRichEdit.h"
#include "text/TOVParaAttributes.h"
#include "text/TOVTextAttributes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ov {

class TBitmap;
class TDeviceContext;
class TOVBitmap;

// A rich-text edit control: RTF in and out, the formats of the default text, the selection and the
// paragraph, and painting of the formatted text into a device context, a platform bitmap or a
// TOVBitmap (with an alpha channel from a second pass in black) at any scale. Hidden instances parse
// and render; shown, it is an editing widget. Character positions and lines follow the layout at the
// client width (one line per paragraph without WordWrap).
class TOVRichEdit : public TCustomRichEdit {
public:
    explicit TOVRichEdit(TComponent* aOwner);
    ~TOVRichEdit() override;

    // Reading streams the content out as RTF; writing replaces the whole content (an empty value
    // clears it).
    std::string GetRTFText() const;
    void SetRTFText(const std::string& aValue);
    bool GetRTFTextChanged() const { return fRTFTextChanged; }
    void Clear();

    TOVTextAttributes& GetDefAttributes() { return fDefAttributes; }
    TOVTextAttributes& GetSelAttributes() { return fSelAttributes; }
    TOVTextAttributes& GetWordAttributes() { return fWordAttributes; }
    TOVParaAttributes& GetParagraph() { return fParagraph; }

    // Percent; 0 resets to 100.
    int32_t GetZoom() const;
    void SetZoom(int32_t aValue);
    bool GetWantReturns() const { return fWantReturns; }
    void SetWantReturns(bool aValue) { fWantReturns = aValue; }
    bool GetKeyboardShortcuts() const { return fKeyboardShortcuts; }
    void SetKeyboardShortcuts(bool aValue) { fKeyboardShortcuts = aValue; }
    int32_t GetUndoLimit() const { return fUndoLimit; }
    void SetUndoLimit(int32_t aValue);

    // Painting: the whole text, laid out in R (twips of the unscaled rectangle), placed by the
    // alignments inside it and scaled through the context's mapping.
    void PaintTo(TDeviceContext* aDestDC, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign, double aScaleX,
                 double aScaleY, bool aAllowWrapping);
    void PaintTo(TBitmap* aBitmap, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign, bool aPaintBackground,
                 double aScaleX, double aScaleY, bool aAllowWrapping);
    // aOrigin: aBitmap holds the part of a larger picture that starts there.
    void PaintTo(TOVBitmap* aBitmap, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign, bool aPaintBackground,
                 bool aEnableAlpha, double aScaleX, double aScaleY, bool aAllowWrapping,
                 TPoint aOrigin = TPoint{0, 0});
    void PaintTo(TBitmap* aBitmap, int32_t aMargin, TOVHAlign aHAlign, TOVVAlign aVAlign,
                 bool aPaintBackground, double aScaleX, double aScaleY, bool aAllowWrapping);
    void PaintTo(TOVBitmap* aBitmap, int32_t aMargin, TOVHAlign aHAlign, TOVVAlign aVAlign,
                 bool aPaintBackground, bool aEnableAlpha, double aScaleX, double aScaleY,
                 bool aAllowWrapping);

    // Measuring, in pixels of aDestDC (the screen's 96 per inch when null).
    int32_t TextHeight(TDeviceContext* aDestDC, int32_t aWidth) const;
    int32_t TextWidth(bool aMaximizeWidth) const;
    TSize TextSize(int32_t aMaxWidth, bool aAllowWrapping) const;

    // Selection and positions, in UTF-16 code units.
    using TCustomRichEdit::SelectAll;
    // aLineOnly: the caret's line only.
    void SelectAll(bool aLineOnly);
    void SetSelection(int32_t aStartPos, int32_t aEndPos, bool aScrollCaret);
    void GetSelection(int32_t& aStartPos, int32_t& aEndPos) const;
    std::string GetSelText() const;
    void SetSelText(const std::string& aValue);
    TPoint GetCharPos(int32_t aCharIndex) const;
    int32_t CharFromPos(int32_t aX, int32_t aY) const;
    int32_t LineFromChar(int32_t aCharIndex) const;
    int32_t GetLineIndex(int32_t aLineNo) const;
    int32_t GetLineLength(int32_t aCharIndex) const;
    std::string GetTextRange(int32_t aStartPos, int32_t aEndPos) const;
    int32_t GetTextLengthEx() const;
    std::string WordAtCursor() const;

    // With a selection, its format becomes the default format.
    void RemoveCurrentFormatting();
    // Text in a format of its own: inserted in place of the selection, or added at the end; the caret
    // ends up after it. A height in pixels, as a font's.
    void InsertFormattedText(const std::string& aText, const TFont& aFont);
    void InsertFormattedText(const std::string& aText, TFontStyles aStyle, const std::string& aName,
                             TColor aColor, int32_t aHeight);
    void AddFormattedText(const std::string& aText, const TFont& aFont);
    void AddFormattedText(const std::string& aText, TFontStyles aStyle, const std::string& aName,
                          TColor aColor, int32_t aHeight);
    // A new paragraph at the end holding aText (the first one when the control is empty).
    void AddLine(const std::string& aText);

    // The file last opened or saved. Opening reads RTF, or plain text when the file is not RTF;
    // saving writes RTF. False when the file cannot be read or written.
    const std::string& GetFilename() const { return fFilename; }
    bool OpenFromFile(const std::string& aFilename);
    bool SaveToFile(const std::string& aFilename);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void ClearUndo();

    // The keyboard behaviour of the control, before OnKeyDown sees the key as it left it: aKey is a
    // virtual-key code, set to 0 when swallowed.
    void KeyDown(uint16_t& aKey, TShiftState aShift) override;
    void KeyPress(char16_t& aKey, TShiftState aShift) override;

    // Whether the floating formatting toolbar shows while the control is edited; the toolbar itself is
    // not part of this control, the setting is kept for those who read it.
    bool GetAutoToolbar() const { return fAutoToolbar; }
    void SetAutoToolbar(bool aValue) { fAutoToolbar = aValue; }

    // Word-processor import through LibreOffice: whether `soffice` is installed (asked once), and
    // the conversion of a document to RTF loaded into the control. Any failure returns false.
    bool CanImportExport();
    bool ImportFromWord(const std::string& aFilename);

private:
    // Lays the text out for painting on aDestDC: the rectangle in twips after alignment, and the
    // context's mapping set for the scale. False when there is nothing to paint.
    bool PlaceText(const TRichEditEngine& aEngine, TDeviceContext* aDestDC, TRect aR, TOVHAlign aHAlign,
                   TOVVAlign aVAlign, double aScaleX, double aScaleY, bool aAllowWrapping,
                   TRect& aTwips) const;
    void PaintEngine(const TRichEditEngine& aEngine, TDeviceContext* aDestDC, TRect aR, TOVHAlign aHAlign,
                     TOVVAlign aVAlign, double aScaleX, double aScaleY, bool aAllowWrapping) const;
    int32_t LayoutWidth() const;
    void ApplyKey(uint16_t& aKey, TShortCut aModifiers);
    // Inserts aText in place of the selection and gives it the format aFormat writes into the
    // selection attributes.
    template <typename F> void InsertWithFormat(const std::string& aText, F aFormat);
    // Puts the caret after the last character.
    void SelectEnd();

    bool fRTFTextChanged = false;
    TOVTextAttributes fDefAttributes{this, TOVAttributeType::atDefaultText};
    TOVTextAttributes fSelAttributes{this, TOVAttributeType::atSelected};
    TOVTextAttributes fWordAttributes{this, TOVAttributeType::atWord};
    TOVParaAttributes fParagraph{this};
    bool fWantReturns = true;
    bool fKeyboardShortcuts = true;
    bool fAutoToolbar = true;
    int32_t fUndoLimit = 100;
    int32_t fWordAvailable = -1;
    std::string fFilename;
};

} // namespace ov
