/*
 * Runs the view's in-place text edit over one layer, from opening to closing. Activate picks the
 * plain or the rich editor from the layer's kind and formatting flag, prepares and places it,
 * fills it from the layer, attaches the key, change and click handlers, and raises
 * OnActivateTextEditor. TextEditorChange then resizes the editor (and an AutoSize layer) as the
 * user types, and Cancel writes the text back when saving, hides the editor and clears the view's
 * editing index. Opening and placing let window messages run, so each later step finds the layer
 * again through EditedLayer and drops the edit through StillOpen or LostLayer when it went. fOpen
 * and fAnnounced keep the activate and deactivate events paired.
 */
#include "text/TOVInPlaceEditor.h"

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVLineLayer.h"
#include "platform/controls/TApplication.h"
#include "platform/graphics/TFontMetrics.h"
#include "platform/rtl/Math.h"
#include "text/TOVEdit.h"
#include "text/TOVRichEdit.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ov {

using enum TOVLayerEvent;
using enum TOVLayerOption;
using enum TOVScaleLock;

namespace {

// Any alignment other than right or centre falls back to left.
TAlignment EditAlignment(TOVAlignment aAlignment) {
    switch (aAlignment) {
    case TOVAlignment::ovjRight:
        return TAlignment::taRightJustify;
    case TOVAlignment::ovjCenter:
        return TAlignment::taCenter;
    default:
        return TAlignment::taLeftJustify;
    }
}

// Rounds rather than truncates: Scaled(100, 1.333) gives 133.
int32_t Scaled(double aValue, double aFactor) {
    return static_cast<int32_t>(Round(aValue * aFactor));
}

// The ground of text without a fill: dark grey under white (or nearly white) ink, else white.
TColor GroundFor(TColor aInk) {
    // The colour is turned into a plain RGB value first, so that its three channel bytes can be
    // tested.
    const TColor rgb = ColorToRGB(aInk);
    const auto nearWhite = [](TColor aChannel) {
        return (aChannel & 0xFF) >= 245;
    };
    // Each channel must be at least 245: ink 0xF5F5F5 gets the dark ground, while ink with any
    // single channel at 244 gets white.
    return nearWhite(rgb) && nearWhite(rgb >> 8) && nearWhite(rgb >> 16) ? TColor{0x4E4E4E}
                                                                         : TColor{0xFFFFFF};
}

} // namespace

// The view reaches its text editing through this factory as a TOVTextEditing; the editor keeps a
// reference to the view it is given.
std::unique_ptr<TOVTextEditing> OVCreateTextEditing(TOvraluxView& aView) {
    return std::make_unique<TOVInPlaceEditor>(aView);
}

TOVInPlaceEditor::TOVInPlaceEditor(TOvraluxView& aView) : fView(aView) {}

TOVInPlaceEditor::~TOVInPlaceEditor() = default;

// The rich editor wins if both exist. The Prepare methods reset the other one, so at most one is
// kept; the result is null before the first edit and after ViewDestroying.
TCustomEdit* TOVInPlaceEditor::Editor() const {
    if (fRichEditor)
        return fRichEditor.get();
    return fTextEditor.get();
}

TOVLayer* TOVInPlaceEditor::EditedLayer() const {
    // Asks the view for its editing index on each call instead of keeping a layer pointer; a
    // closed edit or an index of -1 gives null.
    const int index = fOpen ? fView.GetEditingLayer() : -1;
    return index >= 0 ? fView.GetLayer(index) : nullptr;
}

void TOVInPlaceEditor::ProcessMessages() {
    // Skipped when there is no Application object.
    if (Application)
        Application->ProcessMessages();
}

// ---- Opening ---------------------------------------------------------------------------------------------

void TOVInPlaceEditor::Activate(int aIndex) {
    // An index out of range, or a view being torn down, opens nothing.
    if (fViewDestroying || aIndex < 0 || aIndex >= fView.GetLayersCount())
        return;
    const TOVLayer* asked = fView.GetLayer(aIndex);
    const TOVLayerKind kind = asked->GetKind();
    // Only line layers (through their label) and text layers can be edited; any other kind is
    // ignored without a word.
    if (kind != TOVLayerKind::ovlkLine && kind != TOVLayerKind::ovlkText)
        return;
    // Pending messages run before the editor appears. They can change the layer list, so the layer
    // is found again by its pointer, not by the old index.
    ProcessMessages();
    // The messages may have removed the layer, or moved it.
    const int index = fView.IndexOfLayer(asked);
    if (index < 0 || fViewDestroying)
        return;
    TOVLayer* layer = fView.GetLayer(index);
    // The casts below rely on the kind chosen above, so a layer whose kind no longer matches is
    // not opened.
    if (layer->GetKind() != kind)
        return;
    fOpen = true;
    // Stays false until OnActivateTextEditor fires, so an edit that ends while it is being opened
    // raises no deactivate event.
    fAnnounced = false;
    // The view leaves the layer out once the editor covers it: the region under the editor is then
    // not painted at all.
    fView.SetEditingLayer(index, false);

    // Each branch prepares its editor first (which places it and runs messages), checks that the
    // layer survived, and only then fills the editor from it.
    if (kind == TOVLayerKind::ovlkLine) {
        PrepareTextEditor();
        if (!StillOpen(*layer))
            return;
        OpenLabel(static_cast<TOVLineLayer&>(*layer));
    } else if (auto& text = static_cast<TOVTextLayer&>(*layer); text.GetEnableFormatting()) {
        PrepareRichEditor();
        if (!StillOpen(*layer))
            return;
        OpenFormatted(text);
    } else {
        PrepareTextEditor();
        if (!StillOpen(*layer))
            return;
        OpenPlain(text);
    }

    TCustomEdit& editor = *Editor();
    // Text equal to the global default layer text counts as a placeholder. It is selected whole so
    // the first keystroke replaces it; the rich editor's SelectAll(false) selects the whole text,
    // not one line.
    if (editor.GetText() == OVGlobalSettings().GetDefaultLayerText()) {
        if (fRichEditor)
            fRichEditor->SelectAll(false);
        else
            editor.SelectAll();
    }
    // The handlers are attached only after the text was loaded, and the Prepare methods cleared
    // OnChange, so filling the editor neither resizes it nor notifies the view.
    editor.SetOnKeyDown([this](TObject* aSender, uint16_t& aKey, TShiftState aShift) {
        TextEditorKeyDown(aSender, aKey, aShift);
    });
    editor.SetOnChange([this](TObject*) { TextEditorChange(); });
    editor.SetOnClick([this](TObject*) { TextEditorClick(); });
    editor.SetVisible(true);
    editor.SetFocus();
    // The rich editor is placed once more after it became visible and focused; placing runs
    // messages, so the layer is checked again.
    if (fRichEditor) {
        Position();
        if (!StillOpen(*layer))
            return;
    }
    // The activate event goes out only at the very end. It carries the view, the current editing
    // index and the visible control.
    fView.Update();
    fAnnounced = true;
    Fire(fView.GetOnActivateTextEditor(), &fView, fView.GetEditingLayer(), &editor);
}

bool TOVInPlaceEditor::StillOpen(const TOVLayer& aLayer) {
    if (fOpen && EditedLayer() == &aLayer)
        return true;
    if (fOpen) { // the layer went without the view closing the edit
        HideEditors();
        fOpen = false;
        // Clearing the view's index makes every later EditedLayer call report that no edit is
        // open.
        fView.SetEditingLayer(-1);
    }
    return false;
}

// Drops any rich editor and creates the plain one only once, hidden and borderless, keeping it
// between edits. It is parented to the view and placed on each open, before it is filled.
void TOVInPlaceEditor::PrepareTextEditor() {
    fRichEditor.reset();
    if (!fTextEditor) {
        fTextEditor = std::make_unique<TOVEdit>(&fView);
        fTextEditor->SetVisible(false);
        fTextEditor->SetBorder(false);
    }
    fTextEditor->SetParent(&fView);
    Position();
    if (fTextEditor) { // placing runs messages
        fTextEditor->SetFocus();
        // OnChange is cleared so that loading the layer's text raises no change before Activate
        // attaches its own handler.
        fTextEditor->SetOnChange(nullptr);
    }
}

void TOVInPlaceEditor::PrepareRichEditor() {
    fTextEditor.reset();
    if (!fRichEditor) {
        fRichEditor = std::make_unique<TOVRichEdit>(&fView);
        fRichEditor->SetVisible(false);
        fRichEditor->SetBorder(false);
        fRichEditor->SetScrollBars(false);
    }
    fRichEditor->SetParent(&fView);
    // The formatting toolbar follows the view's loShowRichTextToolbar option anew on each open.
    fRichEditor->SetAutoToolbar(fView.GetLayerOptions().Contains(loShowRichTextToolbar));
    Position();
    // A ViewDestroying call during these messages would reset the editor, hence the check.
    if (fRichEditor) { // placing runs messages
        fRichEditor->SetFocus();
        fRichEditor->SetOnChange(nullptr);
    }
}

// Line labels never wrap. For the font height, a shrink-to-fit label with a drawn height uses that
// height as it stands; otherwise a label whose size is not scale-locked has its font height scaled
// by the vertical zoom (20 at zoom 150 becomes 30); a size-locked label keeps its font's own
// height.
void TOVInPlaceEditor::OpenLabel(TOVLineLayer& aLayer) {
    TOVEdit& editor = *fTextEditor;
    // The view zoom is a percentage, so 150 becomes the factor 1.5.
    const double zy = fView.GetZoomY() / 100;
    editor.SetWordWrap(false);
    editor.SetText(aLayer.GetLabelText());
    editor.GetFont().Assign(aLayer.GetLabelFont());
    if (aLayer.GetTextOverflow() == TOVTextOverflow::ovoShrink && aLayer.GetTextDrawFontHeight() != 0)
        editor.GetFont().SetHeight(aLayer.GetTextDrawFontHeight());
    else if (!aLayer.GetScaleLocking().Contains(ovslSize))
        editor.GetFont().SetHeight(Scaled(aLayer.GetLabelFont().GetHeight(), zy));
    // A label without a fill is edited on the ground plain text without a fill gets.
    const TColor fill = aLayer.GetLabelFillColor();
    editor.SetColor(fill == clNone ? GroundFor(aLayer.GetLabelFont().GetColor()) : fill);
    editor.SetAlignment(EditAlignment(aLayer.GetLabelAlignment()));
}

void TOVInPlaceEditor::OpenFormatted(TOVTextLayer& aLayer) {
    TOVRichEdit& editor = *fRichEditor;
    const TColor fill = aLayer.GetFillColor();
    // Unlike plain text and labels, a formatted layer without a fill is always edited on white.
    editor.SetColor(fill == clNone ? TColor{0xFFFFFF} : fill);
    // Makes sure the control's window exists before RTF, attributes or text are loaded into it.
    editor.HandleNeeded();
    // RTF brings its own default format: the layer's font is the default of plain text and of what is
    // typed into an empty editor. Loading the RTF the editor holds unchanged costs nothing.
    if (!aLayer.GetRichText().empty()) {
        editor.SetRTFText(aLayer.GetRichText());
    } else {
        editor.Clear();
        editor.GetDefAttributes().Assign(aLayer.GetFont());
        if (!aLayer.GetText().empty())
            editor.SetText(aLayer.GetText());
    }
    const bool sizeLocked = aLayer.GetScaleLocking().Contains(ovslSize);
    // The rich control does its own zooming. An unlocked layer at a horizontal view zoom of 150
    // gets a control zoom of Scaled(100, 1.5) = 150; a size-locked layer stays at 100.
    editor.SetZoom(sizeLocked ? 100 : Scaled(100, fView.GetZoomX() / 100));
    // Only a wrapping layer that does not size itself wraps in the editor; an AutoSize layer makes
    // the editor grow instead.
    editor.SetWordWrap(aLayer.GetWordWrap() && !aLayer.GetAutoSize());
}

// Follows the same steps as OpenLabel, except that wrapping follows the layer and the shrink
// height is also scaled by the vertical zoom: a drawn height of 12 at zoom 200 becomes 24.
void TOVInPlaceEditor::OpenPlain(TOVTextLayer& aLayer) {
    TOVEdit& editor = *fTextEditor;
    const double zy = fView.GetZoomY() / 100;
    editor.SetWordWrap(aLayer.GetWordWrap() && !aLayer.GetAutoSize());
    editor.SetText(aLayer.GetText());
    editor.GetFont().Assign(aLayer.GetFont());
    if (aLayer.GetTextOverflow() == TOVTextOverflow::ovoShrink && aLayer.GetTextDrawFontHeight() != 0)
        editor.GetFont().SetHeight(Scaled(aLayer.GetTextDrawFontHeight(), zy));
    else if (!aLayer.GetScaleLocking().Contains(ovslSize))
        editor.GetFont().SetHeight(Scaled(aLayer.GetFont().GetHeight(), zy));
    const TColor fill = aLayer.GetFillColor();
    editor.SetColor(fill == clNone ? GroundFor(aLayer.GetFont().GetColor()) : fill);
    editor.SetAlignment(EditAlignment(aLayer.GetAlignment()));
}

// ---- Placing ---------------------------------------------------------------------------------------------

void TOVInPlaceEditor::HideEditors() {
    // Hides the control rather than freeing it, so the next edit of its kind reuses it.
    if (fTextEditor)
        fTextEditor->SetVisible(false);
    if (fRichEditor)
        fRichEditor->SetVisible(false);
}

// Lays the editor over the layer's client box, at least 100 wide and 30 high, both scaled by the
// zoom. At zoom 100, a box 40 wide and 10 high gives an editor of 100 by 30. A text editor starts
// at the box's top-left corner; a label editor starts at the label rectangle inside the box.
void TOVInPlaceEditor::Position() {
    if (!fOpen)
        return;
    const TOVLayer* before = EditedLayer();
    if (!before)
        return LostLayer();
    // Messages run before measuring. If they removed or replaced the edited layer, the edit is
    // dropped without saving.
    ProcessMessages();
    TOVLayer* layer = EditedLayer();
    if (layer != before)
        return LostLayer();
    const double zx = fView.GetZoomX() / 100, zy = fView.GetZoomY() / 100;
    const int32_t minW = Scaled(100, zx), minH = Scaled(30, zy);
    const TRect box = layer->GetClientAreaBox();
    int32_t h = box.Bottom - box.Top;
    TCustomEdit* editor = Editor();
    TRect place;
    // A text layer takes whichever editor exists, and a line layer takes only the plain one; any
    // other combination leaves the editor where it is.
    if (layer->GetKind() == TOVLayerKind::ovlkText && editor) {
        place = Rect(box.Left, box.Top, box.Left + std::max(box.Right - box.Left, minW), 0);
    } else if (layer->GetKind() == TOVLayerKind::ovlkLine && fTextEditor) {
        // The label rectangle is unzoomed and relative to the box, so its offset and size are both
        // scaled: a label at x = 20 in a box at Left 100 at zoom 150 puts the editor at 130.
        const TRect label = static_cast<const TOVLineLayer*>(layer)->GetLabelRect();
        const int32_t left = box.Left + Scaled(label.Left, zx), top = box.Top + Scaled(label.Top, zy);
        place = Rect(left, top, left + std::max(Scaled(label.Right - label.Left, zx), minW), 0);
        h = Scaled(label.Bottom - label.Top, zy);
    } else {
        return;
    }
    // The height comes from the box (or from the scaled label) but never drops below minH; the
    // right edge already holds the minimum width.
    editor->SetBounds(place.Left, place.Top, place.Right - place.Left, std::max(h, minH));
}

// The edited layer left the list by a way that did not close the edit: the editors hide, nothing is
// saved and nobody is told.
void TOVInPlaceEditor::LostLayer() {
    if (!fOpen)
        return;
    HideEditors();
    fOpen = false;
    fView.SetEditingLayer(-1);
}

// ---- Typing ----------------------------------------------------------------------------------------------

void TOVInPlaceEditor::TextEditorChange() {
    // Resizes the editor to its new text, then tells the view through ovlTextEditorChange, using
    // the index read before resizing.
    TOVLayer* layer = EditedLayer();
    if (!layer)
        return;
    const int index = fView.GetEditingLayer();
    if (layer->GetKind() == TOVLayerKind::ovlkText) {
        auto& text = static_cast<TOVTextLayer&>(*layer);
        if (fTextEditor)
            GrowPlain(text);
        else if (fRichEditor)
            GrowFormatted(text);
    } else if (fTextEditor) {
        // A label editor is set exactly to the width of its text, with no minimum and with its
        // height left as it is.
        fTextEditor->SetWidth(TFontMetrics(fTextEditor->GetFont()).TextWidth(fTextEditor->GetText()));
    }
    fView.DoLayerNotify(index, ovlTextEditorChange);
}

// Each line is measured once per change; the editor narrows only while the caret is in its widest line.
void TOVInPlaceEditor::GrowPlain(TOVTextLayer& aLayer) {
    TOVEdit& editor = *fTextEditor;
    const double zx = fView.GetZoomX() / 100, zy = fView.GetZoomY() / 100;
    const TFontMetrics metrics(editor.GetFont());
    const std::vector<std::string> lines = editor.GetLines();
    // An empty editor still counts as one line for the height.
    const auto n = static_cast<int32_t>(std::max<size_t>(lines.size(), 1));
    int32_t widest = 0, widestLine = -1;
    std::string measured;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A trailing 'M' is measured after each line, so the width keeps one wide character of
        // room beyond the text.
        measured.assign(lines[i]).push_back('M');
        const int32_t w = metrics.TextWidth(measured);
        if (w > widest) {
            widest = w;
            widestLine = static_cast<int32_t>(i);
        }
    }
    // While the caret is outside the widest line, the current width acts as a floor, so deleting
    // text elsewhere never narrows the editor.
    if (widestLine != editor.LineFromChar(editor.GetSelStart()))
        widest = std::max(widest, editor.GetWidth());
    // The line count times the line height, plus 8, but never less than the layer's scaled height:
    // 3 lines of 16 give 56.
    const int32_t height = std::max(n * metrics.Height() + 8, Scaled(aLayer.GetHeight(), zy));
    int32_t width = editor.GetWidth();
    // The width changes only when the editor does not wrap.
    if (!editor.GetWordWrap()) {
        if (aLayer.GetAutoSize()) {
            width = std::max(Scaled(100, zx), widest);
            // An AutoSize layer takes the measured width back unzoomed: a width of 300 at zoom 150
            // sets the layer width to 200, while the editor keeps at least the scaled 100.
            aLayer.SetWidth(static_cast<int32_t>(Trunc(widest / zx)));
        } else {
            // A layer of fixed size keeps at least its own scaled width.
            width = std::max(widest, Scaled(aLayer.GetWidth(), zx));
        }
    }
    editor.SetBounds(editor.GetLeft(), editor.GetTop(), width, height);
    fView.Update();
}

// The control measures its text unzoomed; the editor shows it at its zoom, and is sized for that.
void TOVInPlaceEditor::GrowFormatted(TOVTextLayer& aLayer) {
    TOVRichEdit& editor = *fRichEditor;
    const double zx = fView.GetZoomX() / 100, zy = fView.GetZoomY() / 100;
    const double zoom = editor.GetZoom() / 100.0;
    int32_t width = editor.GetWidth();
    // Without wrapping, the width is the largest of the layer's scaled width, the text width at
    // the control's zoom, and the scaled minimum of 100.
    if (!editor.GetWordWrap())
        width =
            std::max({Scaled(aLayer.GetWidth(), zx), Scaled(editor.TextWidth(true), zoom), Scaled(100, zx)});
    // The height is measured at the editor width less 12, taken back into the control's unzoomed
    // units, then scaled up again: a width of 312 at zoom 1.5 is measured at 200.
    const int32_t h =
        Scaled(editor.TextHeight(nullptr, static_cast<int32_t>(Trunc((width - 12) / zoom))), zoom);
    const int32_t height = std::max(Scaled(aLayer.GetHeight(), zy), h);
    editor.SetBounds(editor.GetLeft(), editor.GetTop(), width, height);
    // An AutoSize layer takes the height back unzoomed: 90 at zoom 150 becomes 60.
    if (aLayer.GetAutoSize())
        aLayer.SetHeight(static_cast<int32_t>(Trunc(height / zy)));
    fView.Update();
}

void TOVInPlaceEditor::TextEditorClick() {
    // Clicks reach the view only while an edit is open on a layer that still exists.
    if (EditedLayer())
        fView.DoLayerNotify(fView.GetEditingLayer(), ovlTextEditorClick);
}

void TOVInPlaceEditor::TextEditorKeyDown(TObject* aSender, uint16_t& aKey, TShiftState aShift) {
    // The view's OnTextEditorKeyDown handler sees every key first and may change aKey; with the
    // view's keyboard shortcuts off, nothing else happens.
    Fire(fView.GetOnTextEditorKeyDown(), aSender, aKey, aShift);
    if (!fView.GetKeyboardShortcuts())
        return;
    // An unshifted Return saves and closes the edit unless the view's option allows returns for
    // this kind of editor; the sender tells the plain editor from the rich one.
    if (aKey == vkReturn && aShift.Empty()) {
        const bool plain = aSender == fTextEditor.get();
        const TOVLayerOption returns = plain ? loAllowReturnsInPlainText : loAllowReturnsInRichText;
        if (!fView.GetLayerOptions().Contains(returns)) {
            aKey = 0;
            Cancel(true);
        }
    } else if (aKey == vkEscape) {
        aKey = 0;
        Cancel(false);
    }
}

// ---- Closing ---------------------------------------------------------------------------------------------

void TOVInPlaceEditor::Cancel(bool aSaveChanges) {
    // Closes the edit, first storing the editor's text in the layer when aSaveChanges is set.
    if (!fOpen)
        return;
    TOVLayer* layer = EditedLayer();
    if (!layer)
        return LostLayer();
    const int index = fView.GetEditingLayer();
    // A view being destroyed gets no focus back.
    const bool destroying =
        fViewDestroying || fView.GetComponentState().Contains(TComponentStateItem::csDestroying);
    if (aSaveChanges) {
        TOVUndoStore* undo = fView.GetUndoStore();
        // The undo snapshot is taken before the layer changes, and only when the store is enabled
        // and the view's auto-undo option is set.
        if (undo && undo->GetEnabled() && fView.GetLayerOptions().Contains(loAutoUndoChangesByUser))
            undo->SaveUndo("Edit Layer Text");
        if (layer->GetKind() == TOVLayerKind::ovlkText) {
            auto& text = static_cast<TOVTextLayer&>(*layer);
            // A formatted layer keeps both the plain text and the RTF, and its font takes the
            // attributes of the rich editor's current selection.
            if (fRichEditor) {
                text.SetText(fRichEditor->GetText());
                text.SetRichText(fRichEditor->GetRTFText());
                fRichEditor->GetSelAttributes().AssignTo(text.GetFont());
            } else if (fTextEditor) {
                text.SetText(fTextEditor->GetText());
            }
        } else if (fTextEditor) {
            static_cast<TOVLineLayer&>(*layer).SetLabelText(fTextEditor->GetText());
        }
    }
    // The control is taken before it is hidden so the deactivate event can still name it; that
    // event fires only if the activate event did.
    TCustomEdit* editor = Editor();
    HideEditors();
    fOpen = false;
    if (fAnnounced && editor)
        Fire(fView.GetOnDeactivateTextEditor(), &fView, index, editor);
    fAnnounced = false;
    if (!destroying && fView.CanFocus())
        fView.SetFocus();
    // ovlEdited goes out only for a save, before the view's index is cleared, and with the index
    // read at the start.
    if (aSaveChanges)
        fView.DoLayerNotify(index, ovlEdited);
    fView.SetEditingLayer(-1);
}

void TOVInPlaceEditor::LayerFontChanged(TOVLayer& aLayer) {
    // Applies a changed layer font again to the plain editor only; a rich editor keeps its own
    // formatting.
    if (!fTextEditor || EditedLayer() != &aLayer || fView.GetEditingLayer() <= 0)
        return;
    const TFont* font = nullptr;
    if (aLayer.GetKind() == TOVLayerKind::ovlkText)
        font = &static_cast<TOVTextLayer&>(aLayer).GetFont();
    else if (aLayer.GetKind() == TOVLayerKind::ovlkLine)
        font = &static_cast<TOVLineLayer&>(aLayer).GetLabelFont();
    if (!font)
        return;
    TFont& editorFont = fTextEditor->GetFont();
    editorFont.Assign(*font);
    // The height follows the view zoom unless the layer locks font scaling.
    if (!aLayer.GetScaleLocking().Contains(ovslFont))
        editorFont.SetHeight(Scaled(font->GetHeight(), fView.GetZoom() / 100));
}

void TOVInPlaceEditor::ViewDestroying() {
    // From here on Activate refuses to open, and Cancel and Position do nothing because fOpen is
    // false; the editors are freed without any events.
    fViewDestroying = true;
    fOpen = false;
    fTextEditor.reset();
    fRichEditor.reset();
}

} // namespace ov
