#include "shell/TForm4.h"

#include "shell/FormStyle.h"

using namespace ov;

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* aOwner) : TForm(aOwner) {
    BeginLoading();
    SetName("Form4");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetCaption("Child form");
    SetBounds(0, 0, GetWidth(), GetHeight());
    SetClientWidth(806);
    SetClientHeight(444);
    ApplyFormLook(*this);
    SetPixelsPerInch(96);
    SetVisible(true);

    OvraluxView1 = new TOvraluxView(this);
    OvraluxView1->SetName("OvraluxView1");
    OvraluxView1->SetParent(this);
    OvraluxView1->SetBounds(0, 0, 806, 273);
    OvraluxView1->SetAlign(TAlign::alTop);
    OvraluxView1->SetBackgroundStyle(TOVBackgroundStyle::ovbsChessboard);
    OvraluxView1->SetDesignTimeView(TOVDesignTimeView::dvBlank);
    OvraluxView1->SetDoubleBuffered(false);
    OvraluxView1->SetTabOrder(0);

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(239, 328, 75, 25);
    Button1->SetCaption("Add ovlkText");
    Button1->SetTabOrder(1);
    Button1->SetOnClick([this](TObject* aSender) { Button1Click(aSender); });

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(this);
    Button2->SetBounds(320, 328, 75, 25);
    Button2->SetCaption("Set richtext");
    Button2->SetTabOrder(2);
    Button2->SetOnClick([this](TObject* aSender) { Button2Click(aSender); });
    EndLoading();
}

// The test actions add and fill text layers, which the view does not have yet: the buttons do nothing.
void TForm4::Button1Click(TObject*) {}

void TForm4::Button2Click(TObject*) {}
