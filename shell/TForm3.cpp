/*
 * Builds the main form as an MDI parent with a 712 × 427 client area and one hidden button, all
 * set between BeginLoading and EndLoading.
 */
#include "shell/TForm3.h"

#include "shell/FormStyle.h"

using namespace ov;

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* aOwner) : TForm(aOwner) {
    BeginLoading();
    SetName("Form3");
    SetFormStyle(TFormStyle::fsMDIForm);
    SetCaption("Main form");
    // This moves the form to the origin with its current size before the client size is set.
    SetBounds(0, 0, GetWidth(), GetHeight());
    SetClientWidth(712);
    SetClientHeight(427);
    ApplyFormLook(*this);

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(176, 288, 75, 25);
    Button1->SetCaption("Button1");
    Button1->SetTabOrder(0);
    Button1->SetVisible(false);
    EndLoading();
}
