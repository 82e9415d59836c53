// The view asks the user for a layer's font, font colour or font size through the platform's dialogs.

#include "graphics/TOVGlobalSettings.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/SysUtils.h"
#include "view/TOvraluxView.h"

namespace ov {

namespace {

// A dialog position packed into one Integer: 0 is the dialog's own place.
std::optional<TPoint> DialogPosition(int32_t aValue) {
    if (aValue == 0)
        return std::nullopt;
    // The remainder gives X and the quotient gives Y, each less 16000. For example, 32767 * 16100
    // + 16050 gives (50, 100).
    return TPoint{aValue % 32767 - 16000, aValue / 32767 - 16000};
}

void AskFont(TFont& aFont, int32_t aValue) {
    TFontDialog dialog(nullptr);
    dialog.SetFont(aFont);
    dialog.SetPosition(DialogPosition(aValue));
    // The font changes only when the dialog is accepted. Cancelling leaves aFont as it was.
    if (dialog.Execute())
        aFont.Assign(dialog.GetFont());
}

void AskColor(TFont& aFont, int32_t aValue) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    TColorDialog dialog(nullptr);
    dialog.SetColor(aFont.GetColor());
    dialog.SetCustomColors(settings.GetColorDialogCustomColors());
    dialog.SetPosition(DialogPosition(aValue));
    const bool accepted = dialog.Execute();
    // The custom colours are saved back even when the dialog is cancelled.
    settings.SetColorDialogCustomColors(dialog.GetCustomColors());
    if (accepted)
        aFont.SetColor(dialog.GetColor());
}

void AskFontSize(TFont& aFont) {
    std::string answer = IntToStr(aFont.GetSize());
    if (!InputQuery("Font Size", "Font Size:", answer))
        return;
    // Text that is not a number becomes 0, and 0 leaves the size unchanged. Any other value,
    // including a negative one, is applied.
    const int32_t size = StrToIntDef(answer, 0);
    if (size != 0)
        aFont.SetSize(size);
}

} // namespace

// aValue is only used for the font and colour dialogs. Adjustment kinds other than the three
// prompts do nothing.
void TOvraluxView::PromptForFont(TOVTextAdjustment aPrompt, TFont& aFont, int32_t aValue) {
    switch (aPrompt) {
    case TOVTextAdjustment::ovtaPromptForFont:
        AskFont(aFont, aValue);
        break;
    case TOVTextAdjustment::ovtaPromptForColor:
        AskColor(aFont, aValue);
        break;
    case TOVTextAdjustment::ovtaPromptForFontSize:
        AskFontSize(aFont);
        break;
    default:
        break;
    }
}

} // namespace ov
