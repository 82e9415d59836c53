// The text adjustments of a layer: the direct ones, and the three prompts answered through their
// dialogs as a user would.

#include "platform/controls/Dialogs.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/DialogAnswer.h"
#include "text/TOVTextLayer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using ov::test::TDialogAnswer;
using ov::test::TLayerTestView;
using ov::test::TTestVectorLayer;
using enum TOVTextAdjustment;

namespace {

// A dialog position as the adjustments carry it.
int32_t PackedPosition(int32_t aX, int32_t aY) {
    // Each coordinate is shifted by 16000 and Y is scaled by 32767. For example, (300, 200) packs
    // to 16300 + 16200 × 32767 = 530841700. (0, 0) packs to a non-zero value, so the value 0 stays
    // free to mean no position.
    return (aX + 16000) + (aY + 16000) * 32767;
}

// The layer is added through a view, so it has the owner view that the prompts need. The global
// custom colours are saved here and restored in TearDown, because the colour test writes into
// those global settings.
class TOVTextLayerAdjustments : public ::testing::Test {
protected:
    void SetUp() override {
        fView.SetBounds(0, 0, 400, 300);
        fView.GetIEBitmap()->Allocate(400, 300, TOVPixelFormat::ov24RGB);
        fLayer = fView.Add<TOVTextLayer>();
        fLayer->SetText("Some text");
        fSavedCustomColors = OVGlobalSettings().GetColorDialogCustomColors();
    }
    void TearDown() override { OVGlobalSettings().SetColorDialogCustomColors(fSavedCustomColors); }

    TLayerTestView fView;
    TOVTextLayer* fLayer = nullptr;
    TStringList fSavedCustomColors;
};

} // namespace

// Table-driven check of the direct adjustments. Each case applies one adjustment with its value to
// a new ownerless layer, then tests the predicate. A FontHeightBefore of 0 keeps the default
// 14-point Arial.
TEST_F(TOVTextLayerAdjustments, DirectAdjustmentsChangeFontAlignmentLayoutAndFormatting) {
    struct TCase {
        TOVTextAdjustment Adjust;
        int32_t Value;
        int32_t FontHeightBefore; // 0: the layer's default font
        std::function<bool(const TOVTextLayer&)> Holds;
        const char* What;
    };
    using enum TFontStyle;
    // Worked cases: 14 + 2 = 16, while 14 − 14 = 0 is raised to 1. Toggle values 0 and 3 select
    // bold and strike-out, and 4 selects no style. An out-of-range alignment (9) or layout (−1)
    // leaves the defaults, left and top.
    const TCase cases[] = {
        {ovtaSetFontSize, 20, 0, [](auto& l) { return l.GetFont().GetSize() == 20; }, "size := 20"},
        {ovtaAdjustFontSize, 2, 0, [](auto& l) { return l.GetFont().GetSize() == 16; }, "14 + 2"},
        {ovtaAdjustFontSize, -14, 0, [](auto& l) { return l.GetFont().GetSize() == 1; }, "0 becomes 1"},
        // A cell height of 20 pixels is a size of -15; +2 still enlarges, to -17 (a 23-pixel cell).
        {ovtaAdjustFontSize, 2, 20, [](auto& l) { return l.GetFont().GetHeight() == 23; },
         "pixel font grows"},
        {ovtaToggleStyle, 0, 0, [](auto& l) { return l.GetFont().GetStyle() == TFontStyles{fsBold}; },
         "bold on"},
        {ovtaToggleStyle, 3, 0, [](auto& l) { return l.GetFont().GetStyle() == TFontStyles{fsStrikeOut}; },
         "strike-out on"},
        {ovtaToggleStyle, 4, 0, [](auto& l) { return l.GetFont().GetStyle().Empty(); }, "not a style"},
        {ovtaSetAlignment, 2, 0, [](auto& l) { return l.GetAlignment() == TOVAlignment::ovjCenter; },
         "centred"},
        {ovtaSetAlignment, 9, 0, [](auto& l) { return l.GetAlignment() == TOVAlignment::ovjLeft; },
         "bad value"},
        {ovtaSetLayout, 1, 0, [](auto& l) { return l.GetLayout() == TOVLayout::ovlBottom; }, "bottom"},
        {ovtaSetLayout, -1, 0, [](auto& l) { return l.GetLayout() == TOVLayout::ovlTop; }, "bad value"},
    };
    // A new layer per case keeps one case's style or size from carrying into the next.
    for (const TCase& c : cases) {
        TOVTextLayer layer(nullptr);
        if (c.FontHeightBefore)
            layer.GetFont().SetHeight(c.FontHeightBefore);
        layer.SetTextProperties(c.Adjust, c.Value);
        EXPECT_TRUE(c.Holds(layer)) << c.What;
    }

    // A second toggle of the same style clears it again. Removing formatting only switches
    // formatting off; the stored rich text survives, so it can be switched back on.
    TOVTextLayer layer(nullptr);
    layer.SetTextProperties(ovtaToggleStyle, 1);
    layer.SetTextProperties(ovtaToggleStyle, 1);
    EXPECT_TRUE(layer.GetFont().GetStyle().Empty()) << "a second toggle removes the style";
    layer.SetRichText(R"({\rtf1 Rich\par})");
    layer.SetEnableFormatting(true);
    layer.SetTextProperties(ovtaRemoveFormatting, 0);
    EXPECT_FALSE(layer.GetEnableFormatting());
    EXPECT_FALSE(layer.GetRichText().empty()) << "formatting off keeps the rich text";
}

// With AutoSize on, a 10-point increase must both mark the layer modified and widen the box to fit
// the larger text.
TEST_F(TOVTextLayerAdjustments, AFontChangeNotifiesAndResizesAnAutoSizedBox) {
    fLayer->SetAutoSize(true);
    const int32_t width = fLayer->GetWidth();
    fLayer->SetModified(false);
    fLayer->SetTextProperties(ovtaAdjustFontSize, 10);
    EXPECT_TRUE(fLayer->GetModified());
    EXPECT_GT(fLayer->GetWidth(), width);
}

// A vector layer has no font. Every adjustment from 0 through ovtaRemoveFormatting, each with
// value 1, must leave it unmodified. The dialog answerer counts any dialog that opens; the
// expected count is zero.
TEST_F(TOVTextLayerAdjustments, AdjustmentsThatALayerKindLacksDoNothing) {
    auto* shape = fView.Add<TTestVectorLayer>();
    TDialogAnswer user([](TCommonDialog&) { return true; });
    for (int a = 0; a <= static_cast<int>(ovtaRemoveFormatting); ++a)
        shape->SetTextProperties(static_cast<TOVTextAdjustment>(a), 1);
    EXPECT_FALSE(shape->GetModified());
    EXPECT_EQ(user.Count(), 0) << "no font, no prompt";
}

// The answerer checks what the font dialog is preset with, namely the layer's font and the
// unpacked position (300, 200), then returns a new name and size. The ownerless layer never
// reaches the dialog, and the owned one sees it exactly once.
TEST_F(TOVTextLayerAdjustments, TheFontDialogOpensOnlyWithAnOwnerViewPresetAndPlaced) {
    TOVTextLayer orphan(nullptr);
    TDialogAnswer user([](TCommonDialog& aDialog) {
        auto& fonts = dynamic_cast<TFontDialog&>(aDialog);
        EXPECT_EQ(fonts.GetFont().GetName(), "Arial");
        EXPECT_EQ(fonts.GetFont().GetSize(), 14);
        EXPECT_EQ(fonts.GetPosition(), (std::optional<TPoint>{TPoint{300, 200}}));
        fonts.GetFont().SetName("Times New Roman");
        fonts.GetFont().SetSize(22);
        return true;
    });
    orphan.SetTextProperties(ovtaPromptForFont, 0);
    EXPECT_EQ(user.Count(), 0);
    EXPECT_EQ(orphan.GetFont().GetName(), "Arial");

    fLayer->SetModified(false);
    fLayer->SetTextProperties(ovtaPromptForFont, PackedPosition(300, 200));
    EXPECT_EQ(user.Count(), 1);
    EXPECT_EQ(fLayer->GetFont().GetName(), "Times New Roman");
    EXPECT_EQ(fLayer->GetFont().GetSize(), 22);
    // The font chosen in the dialog must reach the layer and set Modified, which was cleared just
    // before the prompt.
    EXPECT_TRUE(fLayer->GetModified()) << "the font change reaches the layer";
}

// The first answer cancels: the font colour stays navy, yet the custom colour added in the dialog
// is still written back to the global settings. The second answer accepts, and the colour becomes
// maroon. A value of 0 leaves the dialog without a position.
TEST_F(TOVTextLayerAdjustments, TheColourDialogTakesTheFontColourAndKeepsTheCustomColoursWhateverTheAnswer) {
    OVGlobalSettings().GetColorDialogCustomColors().SetValue("ColorA", "00FF00");
    fLayer->GetFont().SetColor(clNavy);
    bool accept = false;
    TDialogAnswer user([&](TCommonDialog& aDialog) {
        auto& colors = dynamic_cast<TColorDialog&>(aDialog);
        EXPECT_EQ(colors.GetColor(), clNavy);
        EXPECT_EQ(colors.GetCustomColors().GetValue("ColorA"), "00FF00");
        EXPECT_FALSE(colors.GetPosition().has_value()) << "0: the dialog's own place";
        colors.GetCustomColors().SetValue("ColorB", "123456");
        colors.SetColor(clMaroon);
        return accept;
    });
    fLayer->SetTextProperties(ovtaPromptForColor, 0);
    EXPECT_EQ(fLayer->GetFont().GetColor(), clNavy) << "cancelled";
    EXPECT_EQ(OVGlobalSettings().GetColorDialogCustomColors().GetValue("ColorB"), "123456");
    accept = true;
    fLayer->SetTextProperties(ovtaPromptForColor, 0);
    EXPECT_EQ(fLayer->GetFont().GetColor(), clMaroon);
    EXPECT_EQ(user.Count(), 2);
}

// The answerer records caption, prompt and initial value, then types the answer. "cancel"
// dismisses the dialog. Zero, non-numbers, decimals and empty input all leave the size at 14. A
// negative whole number such as −30 is accepted as it stands.
TEST_F(TOVTextLayerAdjustments, TheFontSizeBoxTakesOnlyANonZeroWholeNumber) {
    std::string answer;
    std::string asked;
    TDialogAnswer user([&](TCommonDialog& aDialog) {
        auto& input = dynamic_cast<TInputDialog&>(aDialog);
        asked = input.GetCaption() + "|" + input.GetPrompt() + "|" + input.GetValue();
        input.SetValue(answer);
        return answer != "cancel";
    });
    for (const char* ignored : {"0", "abc", "12.5", "", "cancel"}) {
        answer = ignored;
        fLayer->SetTextProperties(ovtaPromptForFontSize, 0);
        EXPECT_EQ(fLayer->GetFont().GetSize(), 14) << ignored;
    }
    // Captured from the last prompt; the initial value shows the current size, 14.
    EXPECT_EQ(asked, "Font Size|Font Size:|14");
    answer = "-30";
    fLayer->SetTextProperties(ovtaPromptForFontSize, 0);
    EXPECT_EQ(fLayer->GetFont().GetSize(), -30);
}

// An ownerless layer asks nobody. A test host records each prompt adjustment in order instead of
// opening a dialog, so the answerer's count stays at zero.
TEST_F(TOVTextLayerAdjustments, PromptsAreTheHostsAndALayerWithoutOneAsksNobody) {
    TDialogAnswer user([](TCommonDialog&) { return true; });
    TOVTextLayer orphan(nullptr);
    for (TOVTextAdjustment prompt : {ovtaPromptForFont, ovtaPromptForColor, ovtaPromptForFontSize})
        orphan.SetTextProperties(prompt, 0);
    EXPECT_EQ(user.Count(), 0);

    ov::test::TTestLayerHost host;
    auto* layer = host.Add<TOVTextLayer>();
    for (TOVTextAdjustment prompt : {ovtaPromptForFont, ovtaPromptForColor, ovtaPromptForFontSize})
        layer->SetTextProperties(prompt, 0);
    EXPECT_EQ(host.Prompts,
              (std::vector<TOVTextAdjustment>{ovtaPromptForFont, ovtaPromptForColor, ovtaPromptForFontSize}));
    EXPECT_EQ(user.Count(), 0) << "the test host opens no dialog";
}
