#pragma once

// A view without border filling the client area of a form of its own.

#include "platform/controls/TForm.h"
#include "view/TOvraluxView.h"

#include <cstdint>
#include <memory>

namespace ov::bench {

class TViewOnForm {
public:
    TViewOnForm(int32_t aWidth, int32_t aHeight) : fForm(std::make_unique<TForm>(nullptr)) {
        fForm->SetClientWidth(aWidth);
        fForm->SetClientHeight(aHeight);
        View = new TOvraluxView(fForm.get());
        View->SetBorderStyle(TBorderStyle::bsNone);
        View->SetBounds(0, 0, aWidth, aHeight);
        View->SetParent(fForm.get());
    }
    // Puts the form on the (offscreen) screen, so that the view paints.
    void Show() { fForm->Show(); }

    TOvraluxView* View = nullptr; // owned by the form

private:
    std::unique_ptr<TForm> fForm;
};

} // namespace ov::bench
