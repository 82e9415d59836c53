#pragma once

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"

// The main form: the multiple-document frame. Its one button is hidden and has no handler.
class TForm3 : public ov::TForm {
public:
    explicit TForm3(ov::TComponent* aOwner);

    ov::TButton* Button1 = nullptr;
};

extern TForm3* Form3;
