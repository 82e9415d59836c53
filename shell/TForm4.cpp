/*
 * Builds the child form of the multiple-document frame: an image view docked along the top and two
 * buttons that drive it. The constructor sets every property between BeginLoading and EndLoading
 * and wires each button's click to its handler through a lambda that captures the form. The first
 * button adds a text layer and sets the current layer's size to 100 by 100. The second does
 * nothing unless the current layer is a text layer; otherwise it gives that layer the sample rich
 * text from SampleRichText, turns formatting on and updates the view.
 */
#include "shell/TForm4.h"

#include "shell/FormStyle.h"
#include "text/TOVTextLayer.h"

#include <string>

using namespace ov;

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* aOwner) : TForm(aOwner) {
    BeginLoading();
    SetName("Form4");
    SetFormStyle(TFormStyle::fsMDIChild);
    SetCaption("Child form");
    // Moves the form to the origin and keeps its current outer size; the client size set next then
    // fixes the usable area at 806 by 444.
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
    // Top alignment stretches the view across the client width and keeps its 273-pixel height, the
    // view height the end-to-end tests assume.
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

namespace {

// The sample document: seven lines joined by CR LF, none after the last.
std::string SampleRichText() {
    static const char* const kLines[] = {
        R"({\rtf1\ansi\deff0\deflang1033{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss\fcharset0 Arial;}{\f2\fnil Arial;}{\f3\fscript Mistral;}{\f4\fscript\fcharset0 Mistral;}})",
        R"({\colortbl ;\red218\green112\blue214;\red30\green144\blue255;\red255\green0\blue0;\red0\green0\blue0;})",
        R"(\viewkind4\uc1\pard\qc\cf1\b\f0\fs32 Rich Edit\lang5129\f1 ing\lang1033\f0  \cf2\f2 Control\cf3\f0\par)",
        R"(\cf4\fs16 (\lang5129\f1 Used by TOVTextLayer\lang1033\f0 )\par)",
        R"(\pard\b0\fs20\par)",
        R"(\f3\fs30 A rich edit control\lang5129\f4  allows formatting \f1\fs20 and multiple lines of \lang1033\f0 text.\par)",
        R"(})"};
    std::string text;
    for (const char* line : kLines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace

void TForm4::Button1Click(TObject*) {
    OvraluxView1->LayersAdd(TOVLayerKind::ovlkText, -1, -1, 0, 0);
    OvraluxView1->GetCurrentLayer()->SetWidth(100);
    OvraluxView1->GetCurrentLayer()->SetHeight(100);
}

void TForm4::Button2Click(TObject*) {
    // This kind check is what makes the static_casts to TOVTextLayer below valid, so it must stay
    // ahead of them.
    if (OvraluxView1->GetCurrentLayer()->GetKind() != TOVLayerKind::ovlkText)
        return;
    static_cast<TOVTextLayer*>(OvraluxView1->GetCurrentLayer())->SetRichText(SampleRichText());
    static_cast<TOVTextLayer*>(OvraluxView1->GetCurrentLayer())->SetEnableFormatting(true);
    // The view is updated explicitly after the text and formatting are changed.
    OvraluxView1->Update();
}
