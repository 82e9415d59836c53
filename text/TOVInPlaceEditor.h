#pragma once

#include "platform/controls/Keys.h"
#include "view/TOVTextEditing.h"

#include <cstdint>
#include <memory>

namespace ov {

class TOVEdit;
class TOVLayer;
class TOVLineLayer;
class TOVRichEdit;
class TOVTextLayer;
class TOvraluxView;

// The view's in-place text editor. A plain editor (TOVEdit) serves text layers without formatting and
// line labels, a visible rich edit control (TOVRichEdit) formatted text layers; only one of them exists
// at a time, kept hidden between edits for the next edit of its kind. The editor lies over the layer's
// screen box, shows the text at the zoom on the layer's fill, grows while the user types (an AutoSize
// layer with it), and its text goes back into the layer when the edit is saved.
//
// The edit follows its layer, not an index: layers coming, going or moving below it leave it on the
// same layer. Opening and placing the editor let pending window messages run, so every step after
// such a pump looks again whether the layer is still there.
class TOVInPlaceEditor final : public TOVTextEditing {
public:
    explicit TOVInPlaceEditor(TOvraluxView& aView);
    ~TOVInPlaceEditor() override;

    void Activate(int aIndex) override;
    void Cancel(bool aSaveChanges) override;
    void Position() override;
    TCustomEdit* Editor() const override;
    void LayerFontChanged(TOVLayer& aLayer) override;
    void ViewDestroying() override;

    TOVEdit* GetTextEditor() const { return fTextEditor.get(); }
    TOVRichEdit* GetRichEditor() const { return fRichEditor.get(); }

private:
    // The edited layer, or null when no edit is open or its layer is gone.
    TOVLayer* EditedLayer() const;
    // Whether the edit opened on aLayer is open still after messages ran; closes what is left of it
    // when the layer went.
    bool StillOpen(const TOVLayer& aLayer);
    void LostLayer();
    void PrepareTextEditor();
    void PrepareRichEditor();
    void OpenLabel(TOVLineLayer& aLayer);
    void OpenFormatted(TOVTextLayer& aLayer);
    void OpenPlain(TOVTextLayer& aLayer);
    void HideEditors();
    void TextEditorChange();
    void GrowPlain(TOVTextLayer& aLayer);
    void GrowFormatted(TOVTextLayer& aLayer);
    void TextEditorClick();
    void TextEditorKeyDown(TObject* aSender, uint16_t& aKey, TShiftState aShift);
    // Pending window messages, as the platform's message pump runs them.
    static void ProcessMessages();

    TOvraluxView& fView;
    std::unique_ptr<TOVEdit> fTextEditor;
    std::unique_ptr<TOVRichEdit> fRichEditor;
    bool fOpen = false;
    // OnActivateTextEditor was raised for the open edit: only then does closing raise its pair.
    bool fAnnounced = false;
    bool fViewDestroying = false;
};

} // namespace ov
