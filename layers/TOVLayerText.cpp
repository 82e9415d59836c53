#include "layers/TOVLayer.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

namespace ov {

using enum TOVTextAdjustment;

namespace {

// A dialog position packed into one Integer: 0 is the dialog's own place.
std::optional<TPoint> DialogPosition(int32_t aValue) {
    if (aValue == 0)
        return std::nullopt;
    return TPoint{aValue % 32767 - 16000, aValue / 32767 - 16000};
}

void PromptForFont(TFont& aFont, int32_t aValue) {
    TFontDialog dialog(nullptr);
    dialog.SetFont(aFont);
    dialog.SetPosition(DialogPosition(aValue));
    if (dialog.Execute())
        aFont.Assign(dialog.GetFont());
}

void PromptForColor(TFont& aFont, int32_t aValue) {
    TOVGlobalSettings& settings = OVGlobalSettings();
    TColorDialog dialog(nullptr);
    dialog.SetColor(aFont.GetColor());
    dialog.SetCustomColors(settings.GetColorDialogCustomColors());
    dialog.SetPosition(DialogPosition(aValue));
    const bool accepted = dialog.Execute();
    settings.SetColorDialogCustomColors(dialog.GetCustomColors());
    if (accepted)
        aFont.SetColor(dialog.GetColor());
}

void PromptForFontSize(TFont& aFont) {
    std::string answer = IntToStr(aFont.GetSize());
    if (!InputQuery("Font Size", "Font Size:", answer))
        return;
    const int32_t size = StrToIntDef(answer, 0);
    if (size != 0)
        aFont.SetSize(size);
}

} // namespace

void TOVLayer::SetTextProperties(TOVTextAdjustment aAdjust, int32_t aValue) {
    TFont* font = fFont.get();
    switch (aAdjust) {
    case ovtaSetAlignment:
    case ovtaSetLayout:
    case ovtaRemoveFormatting:
        AdjustText(aAdjust, aValue);
        return;
    default:
        break;
    }
    if (!font)
        return;
    switch (aAdjust) {
    case ovtaSetFontSize:
        font->SetSize(aValue);
        break;
    case ovtaAdjustFontSize: {
        // A font given by pixel height has a negative size: a positive step still enlarges it.
        const int64_t size = font->GetSize();
        const int64_t next = size + (size < 0 ? -int64_t{aValue} : int64_t{aValue});
        font->SetSize(next == 0 ? 1 : static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
        break;
    }
    case ovtaToggleStyle:
        if (aValue >= 0 && aValue <= 3) {
            TFontStyles style = font->GetStyle();
            const auto item = static_cast<TFontStyle>(aValue);
            if (style.Contains(item))
                style.Exclude(item);
            else
                style.Include(item);
            font->SetStyle(style);
        }
        break;
    case ovtaPromptForFont:
        if (fOwner)
            PromptForFont(*font, aValue);
        break;
    case ovtaPromptForColor:
        if (fOwner)
            PromptForColor(*font, aValue);
        break;
    case ovtaPromptForFontSize:
        PromptForFontSize(*font);
        break;
    default:
        break;
    }
    // The view's plain in-place editor takes the new font once in-place editing exists.
}

} // namespace ov
