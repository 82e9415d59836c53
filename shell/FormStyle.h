#pragma once

#include "platform/controls/TForm.h"

// The look both forms store: button-face colour and 8-point Tahoma in the window-text colour.
inline void ApplyFormLook(ov::TForm& aForm) {
    aForm.SetColor(ov::clBtnFace);
    ov::TFont& font = aForm.GetFont();
    font.SetCharset(ov::DEFAULT_CHARSET);
    font.SetColor(ov::clWindowText);
    font.SetHeight(-11);
    font.SetName("Tahoma");
    font.SetStyle({});
}
