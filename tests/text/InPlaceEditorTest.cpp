// The in-place text editor of the view: opening over a text layer or a line label, the keys that end an
// edit, growing while typing, saving back into the layer, and the edit following its layer.

#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVLineLayer.h"
#include "platform/controls/TButton.h"
#include "platform/graphics/TFontMetrics.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"
#include "tests/view/ViewOnForm.h"
#include "text/TOVEdit.h"
#include "text/TOVInPlaceEditor.h"
#include "text/TOVRichEdit.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ov::test {
namespace {

using enum TShiftStateItem;
using enum TOVLayerOption;

// Runs a call when a message posted to it arrives, as the message pump delivers it.
class TPostedCall : public TWinControl {
public:
    // This is a message number of the test's own, posted to the control to run its call.
    static constexpr uint32_t kMessage = 0x0400 + 77;
    TPostedCall(TComponent* aOwner, std::function<void()> aCall)
        : TWinControl(aOwner), fCall(std::move(aCall)) {}
    // Only kMessage runs the stored call. Every other message keeps the base handling, so the
    // control still behaves as a window.
    void WndProc(TMessage& aMessage) override {
        if (aMessage.Msg == kMessage)
            fCall();
        else
            TWinControl::WndProc(aMessage);
    }

private:
    std::function<void()> fCall;
};

// SetUp fails the test when the form cannot be activated, since the tests check which control has
// focus.
class InPlaceEditor : public ViewOnForm {
protected:
    void SetUp() override {
        ViewOnForm::SetUp();
        ASSERT_TRUE(ActivateWindow(*fForm));
    }

    // LayersAdd leaves the new layer current, which is how the reference to it is found. The text
    // is set afterwards, replacing whatever text the add gave.
    TOVTextLayer& AddText(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& aText = "") {
        fView->LayersAdd(TOVLayerKind::ovlkText, x, y, w, h);
        auto& layer = static_cast<TOVTextLayer&>(*fView->GetCurrentLayer());
        layer.SetText(aText);
        return layer;
    }
    // The rich text is set first and formatting switched on after it, so opening this layer brings
    // up the rich editor.
    TOVTextLayer& AddRich(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& aRtf) {
        TOVTextLayer& layer = AddText(x, y, w, h);
        layer.SetRichText(aRtf);
        layer.SetEnableFormatting(true);
        return layer;
    }
    int IndexOf(const TOVLayer& aLayer) const { return fView->IndexOfLayer(&aLayer); }
    // Opening goes by index, so the index is looked up on every call; indices shift as layers come
    // and go.
    void Open(const TOVLayer& aLayer) { fView->LayersActivateTextEditor(IndexOf(aLayer)); }

    // A dynamic_cast to a reference throws std::bad_cast when the view's text editing object is of
    // another type, so a wrong type fails the test.
    TOVInPlaceEditor& Editing() const { return dynamic_cast<TOVInPlaceEditor&>(fView->GetTextEditing()); }
    // Plain and Rich each return the editor of their kind, or null when that kind has not been
    // made; an edit uses only one of them.
    TOVEdit* Plain() const { return Editing().GetTextEditor(); }
    TOVRichEdit* Rich() const { return Editing().GetRichEditor(); }
    // The client pixel of the view's back buffer (the composite without decorations).
    TRGB BackBufferAt(int32_t x, int32_t y) const { return fView->GetBackBuffer()->GetPixels(x, y); }
};

// ---- Keys ------------------------------------------------------------------------------------------------

TEST_F(InPlaceEditor, EnterSavesAPlainEditAndEscapeDiscardsIt) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "old");
    int deactivated = 0, edited = 0;
    fView->SetOnDeactivateTextEditor([&](TObject*, int, TObject*) { ++deactivated; });
    fView->SetOnLayerNotifyEx([&](TObject*, int, TOVLayerEvent aEvent) {
        if (aEvent == TOVLayerEvent::ovlEdited)
            ++edited;
    });
    Open(layer);
    ASSERT_NE(Plain(), nullptr);
    EXPECT_TRUE(Plain()->GetVisible());
    EXPECT_TRUE(Plain()->Focused());
    // The caret goes after "old", so the typed text appends to give "old new".
    Plain()->SetSelStart(3);
    TypeText(*Plain(), " new");
    // Enter pressed without a modifier closes the edit, saves the text and hands focus back to the
    // view.
    SendNativeKey(*Plain(), vkReturn, true);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_EQ(layer.GetText(), "old new");
    EXPECT_FALSE(Plain()->GetVisible()) << "kept hidden for the next edit";
    EXPECT_TRUE(fView->Focused());
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(edited, 1);

    // The second edit reuses the hidden control. Escape closes it and counts as a second
    // deactivation, but it fires no edited event and leaves the text unchanged.
    Open(layer);
    TOVEdit* again = Plain();
    TypeText(*again, "gone");
    SendNativeKey(*again, vkEscape, true);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_EQ(layer.GetText(), "old new");
    EXPECT_EQ(deactivated, 2);
    EXPECT_EQ(edited, 1) << "a discarded edit is no edit";
}

TEST_F(InPlaceEditor, EnterWithAModifierBreaksThePlainLine) {
    // Shift, Ctrl and Alt are each tried, with a fresh layer for each round.
    for (const TShiftState shift : {TShiftState{ssShift}, TShiftState{ssCtrl}, TShiftState{ssAlt}}) {
        TOVTextLayer& layer = AddText(50, 50, 200, 60, "ab");
        Open(layer);
        Plain()->SetSelStart(1);
        // A press and a release with the modifier held insert a line break at the caret instead of
        // closing the edit.
        SendNativeKey(*Plain(), vkReturn, true, shift);
        SendNativeKey(*Plain(), vkReturn, false, shift);
        ASSERT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer)) << "still open";
        // The break is stored as CR LF between "a" and "b".
        EXPECT_EQ(Plain()->GetText(), "a\r\nb");
        EXPECT_EQ(Plain()->GetLineCount(), 2);
        // Passing true closes the edit and saves, as the check after it shows.
        fView->LayersCancelEditor(true);
        EXPECT_EQ(layer.GetText(), "a\r\nb");
    }
}

TEST_F(InPlaceEditor, EnterStartsAParagraphInAFormattedEditAndEscapeDiscardsIt) {
    TOVTextLayer& layer = AddRich(50, 50, 200, 60, "{\\rtf1 first}");
    Open(layer);
    ASSERT_NE(Rich(), nullptr);
    EXPECT_EQ(Plain(), nullptr) << "one kind at a time";
    // The caret goes at offset 5, the end of "first".
    Rich()->SetSelection(5, 5, false);
    SendNativeKey(*Rich(), vkReturn, true);
    TypeText(*Rich(), "second");
    ASSERT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer));
    // Enter starts a paragraph, which the control's text reports as CR LF.
    EXPECT_EQ(Rich()->GetText(), "first\r\nsecond");
    SendNativeKey(*Rich(), vkEscape, true);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    // After Escape the layer's text still begins with "first" and holds none of the typing.
    EXPECT_EQ(layer.GetText().rfind("first", 0), 0u);
    EXPECT_EQ(layer.GetText().find("second"), std::string::npos);
}

TEST_F(InPlaceEditor, WithoutKeyboardShortcutsEnterAndEscapeAreTheEditorsOwn) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "x");
    // With keyboard shortcuts off, Enter and Escape pass through to the editor and no longer end
    // the edit.
    fView->SetKeyboardShortcuts(false);
    std::vector<uint16_t> seen;
    // The key handler still sees both keys, with the plain editor as the sender.
    fView->SetOnTextEditorKeyDown([&](TObject* aSender, uint16_t& aKey, TShiftState) {
        EXPECT_EQ(aSender, Plain());
        seen.push_back(aKey);
    });
    Open(layer);
    Plain()->SetSelStart(1);
    SendNativeKey(*Plain(), vkReturn, true);
    SendNativeKey(*Plain(), vkEscape, true);
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer));
    // Enter became a line break after "x", and Escape changed nothing.
    EXPECT_EQ(Plain()->GetText(), "x\r\n");
    EXPECT_EQ(seen, (std::vector<uint16_t>{vkReturn, vkEscape}));

    // A click on the view still ends it, saving.
    SendNativeMouse(*fView, TNativeMouse::Press, 600, 400);
    SendNativeMouse(*fView, TNativeMouse::Release, 600, 400);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_EQ(layer.GetText(), "x\r\n");
}

TEST_F(InPlaceEditor, AKeyHandlerThatClearsTheKeyKeepsTheEditOpen) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "x");
    // Setting the key to 0 swallows it, so Escape does not discard the edit.
    fView->SetOnTextEditorKeyDown([](TObject*, uint16_t& aKey, TShiftState) {
        if (aKey == vkEscape)
            aKey = 0;
    });
    Open(layer);
    SendNativeKey(*Plain(), vkEscape, true);
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer));
}

// ---- What the editor looks like --------------------------------------------------------------------------

TEST_F(InPlaceEditor, TextWithoutFillIsEditedOnGreyWhenItIsNearlyWhite) {
    struct TCase {
        TColor Ink;
        TColor Fill;
        TColor Ground;
    };
    // Ground is the editor's background. Unfilled layers with white or (250, 250, 250) ink get
    // 0x4E4E4E, while (244, 255, 255) and black ink get white. A filled layer gets its fill
    // colour.
    const TCase cases[] = {
        {clWhite, clNone, 0x4E4E4E},
        {RGB(250, 250, 250), clNone, 0x4E4E4E},
        {RGB(244, 255, 255), clNone, 0xFFFFFF},
        {clBlack, clNone, 0xFFFFFF},
        {clWhite, RGB(10, 20, 30), RGB(10, 20, 30)},
    };
    for (const TCase& c : cases) {
        TOVTextLayer& layer = AddText(50, 50, 200, 60, "text");
        layer.GetFont().SetColor(c.Ink);
        layer.SetFillColor(c.Fill);
        Open(layer);
        // std::hex prints the ink of a failing case in hexadecimal.
        EXPECT_EQ(Plain()->GetColor(), c.Ground) << std::hex << c.Ink;
        const TControlImage shown = GetControlImage(*Plain());
        ASSERT_GT(shown.Width, 0);
        // The rendered control is read two pixels in from its bottom-right corner.
        EXPECT_EQ(shown.At(shown.Width - 2, shown.Height - 2), c.Ground) << "what the user sees";
        // Passing false closes without saving, ready for the next case.
        fView->LayersCancelEditor(false);
    }
}

TEST_F(InPlaceEditor, ATinyLayerOpensAtTheMinimumSizeThenFollowsItsLines) {
    TOVTextLayer& layer = AddText(40, 40, 10, 10, "one");
    Open(layer);
    // At zoom 100 a 10 x 10 layer still opens a 100 x 30 editor at its corner, 40,40.
    EXPECT_EQ(Plain()->GetBoundsRect(), Bounds(40, 40, 100, 30));
    fView->LayersCancelEditor(false);

    fView->SetZoom(200);
    Open(layer);
    const TRect box = layer.GetClientAreaBox();
    // At zoom 200 the minimum doubles to 200 x 60 at the layer's box corner. The editor's font
    // height is the layer's height doubled and rounded.
    EXPECT_EQ(Plain()->GetBoundsRect(), Bounds(box.Left, box.Top, 200, 60));
    EXPECT_EQ(Plain()->GetFont().GetHeight(), static_cast<int32_t>(Round(layer.GetFont().GetHeight() * 2.0)));

    Plain()->SetSelStart(3);
    SendNativeKey(*Plain(), vkReturn, true, {ssShift});
    SendNativeKey(*Plain(), vkReturn, false, {ssShift});
    const TFontMetrics metrics(Plain()->GetFont());
    EXPECT_EQ(Plain()->GetLineCount(), 2);
    // Two lines make a height of twice the font's line height plus 8, but never less than 20.
    EXPECT_EQ(Plain()->GetHeight(), std::max(2 * metrics.Height() + 8, 20));
}

TEST_F(InPlaceEditor, AnAutoSizeLayerWidensWithItsWidestLineAtTheZoom) {
    TOVTextLayer& layer = AddText(40, 40, 50, 20, "ab");
    layer.SetAutoSize(true);
    fView->SetZoom(200);
    Open(layer);
    Plain()->SetSelStart(2);
    const std::string typed = "cdefghijklmnopqrstuvwxyz";
    TypeText(*Plain(), typed);
    // The expected width is the widest line plus one "M" in the editor's zoomed font. The layer
    // holds that width divided by the zoom factor 2, so 300 would give 150.
    const int32_t widest = TFontMetrics(Plain()->GetFont()).TextWidth("ab" + typed + "M");
    EXPECT_EQ(Plain()->GetWidth(), widest);
    EXPECT_EQ(layer.GetWidth(), widest / 2);

    // Typing in a narrower line keeps the width; deleting in the widest line narrows the editor.
    Plain()->SetSelText("\r\nxy");
    EXPECT_EQ(Plain()->GetWidth(), widest);
    Plain()->SetSelStart(0);
    // Ten deletes from the start remove "abcdefghij", leaving a first line of 16 characters.
    for (int i = 0; i < 10; ++i)
        SendNativeKey(*Plain(), vkDelete, true);
    const std::string first = Plain()->GetLines().front();
    ASSERT_EQ(first, "klmnopqrstuvwxyz");
    EXPECT_EQ(Plain()->GetWidth(), TFontMetrics(Plain()->GetFont()).TextWidth(first + "M"));
    EXPECT_EQ(layer.GetWidth(), Plain()->GetWidth() / 2);
}

TEST_F(InPlaceEditor, AWrappedLayerKeepsItsWidthAndGrowsDown) {
    TOVTextLayer& layer = AddText(40, 40, 150, 20, "");
    layer.SetWordWrap(true);
    Open(layer);
    const int32_t width = Plain()->GetWidth();
    TypeText(*Plain(), "many words that will not fit on one line of this narrow layer");
    EXPECT_EQ(Plain()->GetWidth(), width);
    EXPECT_GT(Plain()->GetLineCount(), 1);
    const TFontMetrics metrics(Plain()->GetFont());
    // The height is the line count times the line height plus 8, while the width stays as it
    // opened.
    EXPECT_EQ(Plain()->GetHeight(), Plain()->GetLineCount() * metrics.Height() + 8);
}

TEST_F(InPlaceEditor, ShrunkTextOpensAtTheHeightItWasPainted) {
    TOVTextLayer& shrunk = AddText(40, 40, 60, 20, "shrinks");
    shrunk.GetFont().SetHeight(-30);
    shrunk.SetWordWrap(false);
    shrunk.SetTextOverflow(TOVTextOverflow::ovoShrink);
    // GetControlImage paints the view. At 100 % the shrink reduces the -30 height, and the layer
    // keeps that painted height.
    GetControlImage(*fView); // painted at 100 %, where the reduced height is kept
    fView->SetZoom(200);
    // After zooming, the kept height is still the one painted at 100 %. It is nonzero, and greater
    // than -30 because heights are negative.
    const int32_t painted = shrunk.GetTextDrawFontHeight();
    ASSERT_NE(painted, 0);
    ASSERT_GT(painted, -30);
    Open(shrunk);
    // The editor opens at the painted height times the zoom factor 2, rounded.
    EXPECT_EQ(Plain()->GetFont().GetHeight(), static_cast<int32_t>(Round(painted * 2.0)));
    fView->LayersCancelEditor(false);

    TOVTextLayer& never = AddText(300, 40, 60, 14, "short");
    never.GetFont().SetHeight(-15);
    never.SetTextOverflow(TOVTextOverflow::ovoShrink);
    never.SetVisible(false); // never painted: no reduced height
    Open(never);
    // With no painted height, the layer's own -15 is doubled by the zoom, still 200, to -30.
    EXPECT_EQ(Plain()->GetFont().GetHeight(), -30);
}

TEST_F(InPlaceEditor, ZoomingMovesTheEditorAndKeepsItsTextSize) {
    TOVTextLayer& layer = AddText(40, 40, 200, 60, "text");
    Open(layer);
    const int32_t height = Plain()->GetFont().GetHeight();
    // Zooming to 150 while the edit is open moves the editor to the layer's new box. The font
    // height it got at opening and the text are kept.
    fView->SetZoom(150);
    const TRect box = layer.GetClientAreaBox();
    EXPECT_EQ(Plain()->GetBoundsRect(), Bounds(box.Left, box.Top, box.Width(), box.Height()));
    EXPECT_EQ(Plain()->GetFont().GetHeight(), height);
    EXPECT_EQ(Plain()->GetText(), "text");
    // Scrolling the view moves the editor with the layer's box as well.
    fView->SetViewXY(30, 20);
    EXPECT_EQ(Plain()->GetLeft(), layer.GetClientAreaBox().Left);
}

TEST_F(InPlaceEditor, TheLayerIsLeftOutOfTheCompositeWhileEdited) {
    TOVTextLayer& layer = AddText(40, 40, 200, 60, "text");
    layer.SetFillColor(RGB(0, 0, 255));
    // The view is painted, then its back buffer is read at 45,45, inside the layer that starts at
    // 40,40.
    const auto shown = [this] {
        GetControlImage(*fView); // a paint: the back buffer is current
        return BackBufferAt(45, 45);
    };
    const auto blue = [](TRGB p) {
        return p.b > 250 && p.g == 0 && p.r == 0;
    };
    EXPECT_TRUE(blue(shown()));
    Open(layer);
    // While the layer is edited, that pixel reads (200, 200, 200) instead of the layer's blue
    // fill.
    EXPECT_EQ(shown(), (TRGB{200, 200, 200}));
    fView->LayersCancelEditor(false);
    EXPECT_TRUE(blue(shown()));
}

TEST_F(InPlaceEditor, BoxAndGripsSurroundTheGrowingEditor) {
    // Move and resize interaction is switched on so that the view has grips for the layer.
    fView->SetMouseInteractLayers(
        {TOVMouseInteractLayer::mlMoveLayers, TOVMouseInteractLayer::mlResizeLayers});
    // A 20 x 20 layer without wrap widens its editor past 100 as text is typed.
    TOVTextLayer& layer = AddText(40, 40, 20, 20, "");
    layer.SetWordWrap(false);
    Open(layer);
    TypeText(*Plain(), "a line wider than the layer was");
    const TRect editor = Plain()->GetBoundsRect();
    ASSERT_GT(editor.Width(), 100);
    const TOVGripRects grips = fView->LayerGripRects(IndexOf(layer));
    // The bottom-right grip is centred on the editor's bottom-right corner, so the grips follow
    // the grown editor.
    const TRect corner = GripRect(grips, TOVGrip::ovBottomRight);
    EXPECT_EQ(Point((corner.Left + corner.Right) / 2, (corner.Top + corner.Bottom) / 2),
              Point(editor.Right, editor.Bottom));
}

// ---- Saving ----------------------------------------------------------------------------------------------

TEST_F(InPlaceEditor, SavingAFormattedEditStoresTextRtfAndTheCaretFormat) {
    TOVTextLayer& layer = AddRich(
        50, 50, 200, 60, "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0 plain \\f1\\b bold}");
    Open(layer);
    // "plain " is 6 characters, so offset 8 lies after "bo" and typing "er" gives "boerld".
    Rich()->SetSelection(8, 8, false); // inside "bold"
    TypeText(*Rich(), "er");
    fView->LayersCancelEditor(true);
    EXPECT_EQ(layer.GetText(), "plain boerld");
    EXPECT_NE(layer.GetRichText().find("boerld"), std::string::npos);
    // The format at the caret, Courier New in bold, becomes the layer's font.
    EXPECT_EQ(layer.GetFont().GetName(), "Courier New");
    EXPECT_TRUE(layer.GetFont().GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_TRUE(layer.GetEnableFormatting());
}

TEST_F(InPlaceEditor, APlainSaveOfARichLayerWithoutFormattingDropsItsRtf) {
    TOVTextLayer& layer = AddRich(50, 50, 200, 60, "{\\rtf1 rich}");
    // With formatting off the plain editor opens, and saving keeps only the text, dropping the
    // stored RTF.
    layer.SetEnableFormatting(false);
    Open(layer);
    ASSERT_NE(Plain(), nullptr);
    // The caret goes at offset 4, after "rich".
    Plain()->SetSelStart(4);
    TypeText(*Plain(), "er");
    fView->LayersCancelEditor(true);
    EXPECT_EQ(layer.GetText(), "richer");
    EXPECT_EQ(layer.GetRichText(), "");
}

TEST_F(InPlaceEditor, AnEmptyFormattedLayerOpensEmptyAfterAnotherEdit) {
    TOVTextLayer& full = AddRich(50, 50, 200, 60, "{\\rtf1 something}");
    TOVTextLayer& empty = AddText(300, 50, 200, 60, "");
    empty.SetEnableFormatting(true);
    Open(full);
    TOVRichEdit* editor = Rich();
    // Closing without saving and then opening an empty formatted layer reuses the same rich
    // editor, and none of the first layer's text may remain in it.
    fView->LayersCancelEditor(false);
    Open(empty);
    EXPECT_EQ(Rich(), editor) << "reused";
    EXPECT_EQ(Rich()->GetText(), "");
}

TEST_F(InPlaceEditor, FormattedPlainTextOpensInTheLayersFont) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "plain words");
    layer.GetFont().SetName("Courier New");
    layer.GetFont().SetSize(20);
    // Plain text with formatting on opens in the rich editor, with its characters in the layer's
    // font name and size.
    layer.SetEnableFormatting(true);
    Open(layer);
    ASSERT_NE(Rich(), nullptr);
    EXPECT_EQ(Rich()->GetText(), "plain words");
    Rich()->SetSelection(2, 2, false);
    EXPECT_EQ(Rich()->GetSelAttributes().GetName(), "Courier New");
    EXPECT_EQ(Rich()->GetSelAttributes().GetSize(), 20);
}

TEST_F(InPlaceEditor, AFormattedAutoSizeLayerGrowsDownWithItsParagraphs) {
    TOVTextLayer& layer = AddRich(50, 50, 200, 40, "{\\rtf1 one}");
    layer.SetAutoSize(true);
    fView->SetZoom(200);
    Open(layer);
    const int32_t before = Rich()->GetHeight();
    Rich()->SetSelection(3, 3, false);
    for (int i = 0; i < 6; ++i) {
        SendNativeKey(*Rich(), vkReturn, true);
        TypeText(*Rich(), "more");
    }
    EXPECT_GT(Rich()->GetHeight(), before);
    // The layer height is the editor's height at zoom 200 halved and truncated, so 151 would give
    // 75.
    EXPECT_EQ(layer.GetHeight(), static_cast<int32_t>(Trunc(Rich()->GetHeight() / 2.0)));
}

// The control measures its text unzoomed; the editor shows it at the zoom and is as tall as it shows.
TEST_F(InPlaceEditor, AFormattedEditorGrowsWithItsTextAsTheZoomShowsIt) {
    // Nine paragraphs at \fs24 (12 points) make the text far taller than the 20-pixel layer.
    std::string rtf = "{\\rtf1\\fs24 first";
    for (int i = 0; i < 8; ++i)
        rtf += "\\par line";
    rtf += "}";
    // Each call adds a fresh layer and opens it at the given zoom. It types one character so the
    // editor resizes, then puts the zoom back to 100.
    const auto grown = [&](double aZoom) {
        TOVTextLayer& layer = AddRich(50, 50, 200, 20, rtf);
        fView->SetZoom(aZoom);
        Open(layer);
        Rich()->SetSelection(0, 0, false);
        TypeText(*Rich(), "x");
        const int32_t height = Rich()->GetHeight();
        fView->LayersCancelEditor(false);
        fView->SetZoom(100);
        return height;
    };
    const int32_t at100 = grown(100), at200 = grown(200);
    EXPECT_GT(at100, 100);
    // At 200 the height must be about twice the height at 100, within a tenth of the 100 % height.
    EXPECT_NEAR(at200, 2 * at100, at100 / 10);
}

TEST_F(InPlaceEditor, OpeningAnotherLayerSwitchesWithoutSavingOrTelling) {
    TOVTextLayer& first = AddText(50, 50, 200, 60, "first");
    TOVTextLayer& second = AddText(300, 50, 200, 60, "second");
    std::vector<int> activated, deactivated;
    fView->SetOnActivateTextEditor([&](TObject* aSender, int aLayer, TObject* aEditor) {
        EXPECT_EQ(aSender, fView);
        // Both activations pass the same plain editor, the one that is then open.
        EXPECT_EQ(aEditor, Plain());
        activated.push_back(aLayer);
    });
    fView->SetOnDeactivateTextEditor([&](TObject*, int aLayer, TObject*) { deactivated.push_back(aLayer); });
    Open(first);
    TypeText(*Plain(), "lost ");
    // Opening the second layer drops the first layer's typing and fires no deactivation in
    // between.
    Open(second);
    EXPECT_EQ(first.GetText(), "first");
    EXPECT_EQ(Plain()->GetText(), "second");
    EXPECT_EQ(activated, (std::vector<int>{IndexOf(first), IndexOf(second)}));
    EXPECT_TRUE(deactivated.empty());
}

TEST_F(InPlaceEditor, TheDefaultLayerTextOpensSelected) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "Type here");
    // The global default text is set only while the edit opens. A layer whose text equals it opens
    // with all 9 characters selected, so typing replaces them.
    OVGlobalSettings().SetDefaultLayerText("Type here");
    Open(layer);
    OVGlobalSettings().SetDefaultLayerText("");
    EXPECT_EQ(Plain()->GetSelLength(), 9);
    TypeText(*Plain(), "mine");
    fView->LayersCancelEditor(true);
    EXPECT_EQ(layer.GetText(), "mine");

    // With the default empty text, a layer without text opens with nothing to select.
    TOVTextLayer& blank = AddText(300, 50, 200, 60, "");
    // The default text is empty again here.
    Open(blank);
    EXPECT_EQ(Plain()->GetSelLength(), 0);
}

TEST_F(InPlaceEditor, AFontAdjustmentReachesTheOpenPlainEditorAtTheZoom) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "text");
    fView->SetZoom(200);
    Open(layer);
    // A style toggle on the layer while its edit is open reaches the editor's font, which keeps
    // its zoomed height.
    layer.SetTextProperties(TOVTextAdjustment::ovtaToggleStyle, static_cast<int32_t>(TFontStyle::fsBold));
    EXPECT_TRUE(Plain()->GetFont().GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(Plain()->GetFont().GetHeight(), static_cast<int32_t>(Round(layer.GetFont().GetHeight() * 2.0)));
}

// ---- What opens an edit ---------------------------------------------------------------------------------

TEST_F(InPlaceEditor, F2OpensTheCurrentTextLayer) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "text");
    // The view is focused first so that F2 goes to it.
    fView->SetFocus();
    TypeKey(*fView, vkF2);
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer));
    EXPECT_TRUE(Plain()->Focused());
}

TEST_F(InPlaceEditor, ATextLayerDrawnWithTheMouseOpensWithAutoTextEditing) {
    fView->SetMouseInteractLayers({TOVMouseInteractLayer::mlCreateTextLayers});
    TOVLayerOptions options = fView->GetLayerOptions();
    // Include adds auto text editing to the current options instead of replacing them.
    options.Include(loAutoTextEditing);
    fView->SetLayerOptions(options);
    // A drag from 100,100 to 300,200 draws a new text layer at index 1, above the background, and
    // its edit opens at once.
    SendNativeMouse(*fView, TNativeMouse::Press, 100, 100);
    SendNativeMouse(*fView, TNativeMouse::Move, 200, 150);
    SendNativeMouse(*fView, TNativeMouse::Move, 300, 200);
    SendNativeMouse(*fView, TNativeMouse::Release, 300, 200);
    ASSERT_EQ(fView->GetLayersCount(), 2);
    EXPECT_EQ(fView->GetLayersEditingLayer(), 1);
    EXPECT_TRUE(Plain()->GetVisible());
    // A press on the view closes it before it does anything else.
    SendNativeMouse(*fView, TNativeMouse::Press, 500, 400);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    // The release comes after the check, so the press alone is seen to close the edit.
    SendNativeMouse(*fView, TNativeMouse::Release, 500, 400);
}

// ---- Line labels -----------------------------------------------------------------------------------------

TEST_F(InPlaceEditor, ALineLabelIsEditedOverItsLabelAndNarrowsToNothingWhenEmptied) {
    // A horizontal line layer runs from 100,200 to 400,200.
    fView->LayersAdd(Point(100, 200), Point(400, 200), clBlack, 2);
    auto& line = static_cast<TOVLineLayer&>(*fView->GetCurrentLayer());
    line.SetLabelText("Label");
    // The label rectangle is only known once the view is painted, so it is painted before the
    // rectangle is read.
    GetControlImage(*fView);
    ASSERT_GT(line.GetLabelRect().Width(), 0);
    line.ActivateEditor();
    ASSERT_EQ(fView->GetLayersEditingLayer(), IndexOf(line));
    fView->LayersCancelEditor(false);
    GetControlImage(*fView);
    // A double click opens the label's edit only on the label.
    SendNativeMouse(*fView, TNativeMouse::DoubleClick, 110, 200);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1) << "on the line, away from its label";
    const TRect shown = line.GetLabelRect(), at = line.GetClientAreaBox();
    // The label rectangle is relative to the layer's box, so its centre is offset by the box's
    // corner.
    SendNativeMouse(*fView, TNativeMouse::DoubleClick, at.Left + (shown.Left + shown.Right) / 2,
                    at.Top + (shown.Top + shown.Bottom) / 2);
    ASSERT_EQ(fView->GetLayersEditingLayer(), IndexOf(line));
    const TRect label = line.GetLabelRect(); // as last painted: the edited line is not painted
    const TRect box = line.GetClientAreaBox();
    EXPECT_EQ(Plain()->GetLeft(), box.Left + label.Left);
    EXPECT_EQ(Plain()->GetTop(), box.Top + label.Top);
    EXPECT_FALSE(Plain()->GetWordWrap());

    Plain()->SelectAll();
    SendNativeKey(*Plain(), vkDelete, true);
    EXPECT_EQ(Plain()->GetText(), "");
    // Emptied, the editor narrows to a width of 0.
    EXPECT_EQ(Plain()->GetWidth(), 0);
    fView->SetZoom(150); // any placement
    // A zoom change places the editor again. Its width is then the last painted label width times
    // 1.5, rounded, but never less than 150.
    EXPECT_EQ(Plain()->GetWidth(), std::max(static_cast<int32_t>(Round(label.Width() * 1.5)), 150));
    TypeText(*Plain(), "New");
    // Enter saves the new text into the line's label.
    SendNativeKey(*Plain(), vkReturn, true);
    EXPECT_EQ(line.GetLabelText(), "New");
}

// ---- The edit follows its layer --------------------------------------------------------------------------

TEST_F(InPlaceEditor, RemovingTheEditedLayerClosesWithoutSaving) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "kept");
    int deactivated = 0;
    fView->SetOnDeactivateTextEditor([&](TObject*, int, TObject*) { ++deactivated; });
    Open(layer);
    TypeText(*Plain(), "typed");
    // Removing the edited layer closes the edit without saving the typing and fires one
    // deactivation. It leaves the view with no text editor.
    fView->LayersRemove(IndexOf(layer));
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_FALSE(Plain()->GetVisible());
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(fView->LayersTextEditor(), nullptr);
}

TEST_F(InPlaceEditor, LayersComingGoingOrMovingBelowKeepTheEditOnItsLayer) {
    // This layer sits at index 1 and the edited one at index 2.
    TOVTextLayer& below = AddText(300, 300, 100, 40, "below");
    TOVTextLayer& edited = AddText(50, 50, 200, 60, "edited");
    Open(edited);
    TypeText(*Plain(), "the ");
    // Removing the lower layer moves the edited one down to index 1, and the edit follows it.
    fView->LayersRemove(IndexOf(below));
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(edited));
    // Inserting at index 1 moves the edited layer back up to index 2.
    fView->LayersInsert(1, TOVLayerKind::ovlkText, 10, 10, 20, 20);
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(edited));
    // Arranging moves the edited layer to index 1, leaving the inserted layer at index 2.
    fView->LayersArrange(IndexOf(edited), 1);
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(edited));
    EXPECT_EQ(fView->LayersTextEditor(), Plain());
    fView->LayersCancelEditor(true);
    // "the " went in at the start, where the caret was left on opening.
    EXPECT_EQ(edited.GetText(), "the edited");
    EXPECT_EQ(static_cast<TOVTextLayer*>(fView->GetLayer(2))->GetText(), "");
}

TEST_F(InPlaceEditor, ALayerRemovedWhileOpeningLeavesNoEdit) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "text");
    const int index = IndexOf(layer);
    int activated = 0;
    fView->SetOnActivateTextEditor([&](TObject*, int, TObject*) { ++activated; });
    // The posted removal runs only the next time messages are processed, and the checks expect
    // that to happen inside LayersActivateTextEditor.
    TPostedCall remover(nullptr, [&] { fView->LayersRemove(index); });
    ASSERT_TRUE(PostMessage(&remover, TPostedCall::kMessage));
    fView->LayersActivateTextEditor(index);
    EXPECT_EQ(fView->GetLayersCount(), 1);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_EQ(activated, 0);
    // Either no plain editor was made, or it was left hidden.
    EXPECT_TRUE(Plain() == nullptr || !Plain()->GetVisible());
}

TEST_F(InPlaceEditor, OpeningNeedsATextOrLineLayerInTheList) {
    fView->LayersAdd(TOVLayerKind::ovlkShape, 50, 50, 100, 100);
    // Index 1 is a shape layer, and 7 and -1 are out of range, so none of these calls opens an
    // edit.
    fView->LayersActivateTextEditor(1);
    fView->LayersActivateTextEditor(7);
    fView->LayersActivateTextEditor(-1);
    EXPECT_EQ(fView->GetLayersEditingLayer(), -1);
    EXPECT_EQ(fView->LayersTextEditor(), nullptr);
    fView->LayersCancelEditor(true); // nothing open: nothing happens
}

TEST_F(InPlaceEditor, FocusLeavingKeepsTheEditUntilTheNextPressOnTheView) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "");
    // The button is owned by the form, which frees it with itself.
    auto* button = new TButton(fForm);
    button->SetBounds(650, 10, 40, 20);
    button->SetParent(fForm);
    Open(layer);
    TypeText(*Plain(), "kept");
    button->SetFocus();
    // Focus moves through the message loop, so messages are pumped until the button has it, for at
    // most the default 2 seconds.
    ASSERT_TRUE(PumpUntil([&] { return button->Focused(); }));
    // Losing focus leaves the edit open.
    EXPECT_EQ(fView->GetLayersEditingLayer(), IndexOf(layer));
    SendNativeMouse(*fView, TNativeMouse::Press, 600, 400);
    SendNativeMouse(*fView, TNativeMouse::Release, 600, 400);
    EXPECT_EQ(layer.GetText(), "kept");
}

// ---- Hostile input ---------------------------------------------------------------------------------------

// Each change measures each line once; a run without spaces wraps in time linear in its length.
TEST_F(InPlaceEditor, AMegabytePastedAndThousandsOfLinesGrowTheEditor) {
    TOVTextLayer& layer = AddText(50, 50, 200, 60, "");
    Open(layer);
    std::string lines;
    // Five thousand lines, each ending in CR LF, leave an empty last line, for 5001 lines in all.
    for (int i = 0; i < 5000; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    Plain()->SetSelText(lines);
    const TFontMetrics metrics(Plain()->GetFont());
    EXPECT_EQ(Plain()->GetHeight(), 5001 * metrics.Height() + 8);
    TypeText(*Plain(), "more");
    // Typing "more" on that last line adds no line, so the height stays the same.
    EXPECT_EQ(Plain()->GetHeight(), 5001 * metrics.Height() + 8);

    Plain()->SetText("");
    // This is 2^20 copies of one letter with no spaces. The wrap breaks it into more than 10000
    // lines at the layer's width of 200.
    Plain()->SetSelText(std::string(1 << 20, 'w'));
    const int32_t wrapped = Plain()->GetLineCount();
    EXPECT_GT(wrapped, 10000);
    EXPECT_EQ(Plain()->GetHeight(), wrapped * metrics.Height() + 8);
    EXPECT_EQ(Plain()->GetWidth(), 200) << "a wrapped layer keeps its width";
    TypeText(*Plain(), "w");
    Plain()->SelectAll();
    // Everything is copied, 2^20 + 1 characters, and pasted at the start, which makes 2^21 + 2
    // characters.
    Plain()->CopyToClipboard();
    Plain()->SetSelStart(0);
    Plain()->PasteFromClipboard();
    EXPECT_EQ(Plain()->GetText().size(), (size_t{1} << 21) + 2);
    // Enter saves the whole text into the layer.
    SendNativeKey(*Plain(), vkReturn, true);
    EXPECT_EQ(layer.GetText().size(), (size_t{1} << 21) + 2);
}

} // namespace
} // namespace ov::test
