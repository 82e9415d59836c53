#pragma once

#include "platform/controls/TCustomEdit.h"
#include "platform/rtl/TObject.h"

#include <functional>
#include <memory>

namespace ov {

class TOVLayer;
class TOvraluxView;

// An in-place edit opened or closed: aLayer the edited layer's index, aEditor the editor control.
using TOVTextEditorEvent = std::function<void(TObject* aSender, int aLayer, TObject* aEditor)>;

// The in-place editor's settings and events; the view shows them as its own.
class TOVTextEditorProps {
public:
    // Enter (without modifiers, where returns are not allowed) saves and Escape discards an open edit.
    bool GetKeyboardShortcuts() const { return fKeyboardShortcuts; }
    void SetKeyboardShortcuts(bool aValue) { fKeyboardShortcuts = aValue; }
    // Every key going down in the open editor, before the view looks at it; the sender is the editor.
    void SetOnTextEditorKeyDown(TKeyEvent aEvent) { fOnTextEditorKeyDown = std::move(aEvent); }
    const TKeyEvent& GetOnTextEditorKeyDown() const { return fOnTextEditorKeyDown; }
    void SetOnActivateTextEditor(TOVTextEditorEvent aEvent) { fOnActivateTextEditor = std::move(aEvent); }
    const TOVTextEditorEvent& GetOnActivateTextEditor() const { return fOnActivateTextEditor; }
    void SetOnDeactivateTextEditor(TOVTextEditorEvent aEvent) { fOnDeactivateTextEditor = std::move(aEvent); }
    const TOVTextEditorEvent& GetOnDeactivateTextEditor() const { return fOnDeactivateTextEditor; }

protected:
    bool fKeyboardShortcuts = true;
    TKeyEvent fOnTextEditorKeyDown;
    TOVTextEditorEvent fOnActivateTextEditor, fOnDeactivateTextEditor;
};

// The in-place text editor as the view drives it: an edit control laid over a text layer or a line
// label, showing the text at the zoom; the view leaves the edited layer out of the composite meanwhile.
// The editors and the text layer belong to the text floor above the view, which builds this
// (OVCreateTextEditing); the view owns it.
class TOVTextEditing {
public:
    virtual ~TOVTextEditing() = default;
    // Opens the editor over layer aIndex; an index outside the list or a layer of another kind does
    // nothing. An edit already open moves to the new layer unsaved.
    virtual void Activate(int aIndex) = 0;
    // Closes the open edit, writing the text back into the layer with aSaveChanges; nothing when no
    // edit is open.
    virtual void Cancel(bool aSaveChanges) = 0;
    // Places the open editor over its layer's screen box again (after a scroll or a zoom); hides it
    // unsaved when its layer left the list.
    virtual void Position() = 0;
    // The editor control of the kind last used (open, or hidden between edits); none before the first.
    virtual TCustomEdit* Editor() const = 0;
    // A text adjustment changed aLayer's font: an open plain edit of it takes the new font.
    virtual void LayerFontChanged(TOVLayer& aLayer) = 0;
    // The view is going: the editors go with it, the view's focus left alone.
    virtual void ViewDestroying() = 0;
};

std::unique_ptr<TOVTextEditing> OVCreateTextEditing(TOvraluxView& aView);

} // namespace ov
