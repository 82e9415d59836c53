/*
 * Font handling for layers that show text: creating the font, detaching its hooks, resetting it
 * and applying text adjustments. CreateFont sends the font's changes and the text styling's size
 * changes to one callback, which is silenced while fUpdating is set. ReleaseFontHooks detaches
 * both, as TOVLineLayer's destructor does before the layer goes.
 */
#include "layers/TOVLayer.h"
#include "platform/graphics/TFont.h"

#include <algorithm>

namespace ov {

using enum TOVTextAdjustment;

void TOVLayer::CreateFont(std::function<void()> aChanged) {
    fFont = std::make_unique<TFont>();
    const auto heard = [this, aChanged = std::move(aChanged)](TObject*) {
        if (!fUpdating)
            aChanged();
    };
    fFont->SetOnChange(heard);
    fTextStyling.SetOnSizeChange(heard);
}

void TOVLayer::ReleaseFontHooks() {
    fTextStyling.SetOnSizeChange(nullptr);
    if (fFont)
        fFont->SetOnChange(nullptr);
}

void TOVLayer::ResetFont(int32_t aSize) {
    if (!fFont)
        return;
    fFont->SetCharset(DEFAULT_CHARSET);
    fFont->SetColor(clBlack);
    fFont->SetName("Arial");
    fFont->SetSize(aSize);
    fFont->SetStyle({});
}

// Alignment, layout and removing formatting go to AdjustText even without a font. Every other
// adjustment needs a font, and each of those ends by reporting a font change to the owner, also
// when nothing changed.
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
        // Worked in 64 bits: size -12 with step 2 gives -14, size 12 gives 14, and a result of 0
        // becomes 1.
        const int64_t next = size + (size < 0 ? -int64_t{aValue} : int64_t{aValue});
        font->SetSize(next == 0 ? 1 : static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
        break;
    }
    case ovtaToggleStyle:
        // Values 0–3 are cast to a font style, which is toggled; other values change nothing.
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
    case ovtaPromptForColor:
    case ovtaPromptForFontSize:
        // Asking the user is the host's: a layer on its own has nobody to ask.
        if (fOwner)
            fOwner->PromptForFont(aAdjust, *font, aValue);
        break;
    default:
        break;
    }
    if (fOwner)
        fOwner->LayerChanged(*this, TOVLayerChange::ovlcFont);
}

} // namespace ov
