#pragma once

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "view/TOvraluxView.h"

// The child form: a document window inside the frame, with the image view and the two test buttons.
class TForm4 : public ov::TForm {
public:
    explicit TForm4(ov::TComponent* aOwner);

    ov::TOvraluxView* OvraluxView1 = nullptr;
    ov::TButton* Button1 = nullptr;
    ov::TButton* Button2 = nullptr;

    void Button1Click(ov::TObject* aSender);
    void Button2Click(ov::TObject* aSender);
};

extern TForm4* Form4;
