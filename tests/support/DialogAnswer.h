#pragma once

// Answers the dialogs that open while it lives, as a user would: from a message-loop timer, once the
// dialog runs, aAnswer sets its properties and says OK (true) or Cancel.

#include "platform/controls/Dialogs.h"
#include "platform/controls/TTimer.h"

#include <functional>

namespace ov::test {

class TDialogAnswer {
public:
    explicit TDialogAnswer(std::function<bool(TCommonDialog&)> aAnswer) : fAnswer(std::move(aAnswer)) {
        fTimer.SetInterval(1);
        fTimer.SetOnTimer([this](TObject*) {
            if (TCommonDialog* dialog = TCommonDialog::ActiveDialog()) {
                ++fCount;
                dialog->CloseDialog(fAnswer(*dialog));
            }
        });
    }
    // The dialogs answered so far.
    int Count() const { return fCount; }

private:
    std::function<bool(TCommonDialog&)> fAnswer;
    TTimer fTimer{nullptr};
    int fCount = 0;
};

} // namespace ov::test
