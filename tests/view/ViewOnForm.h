#pragma once

// A shown form holding a 640 x 480 view without border over a grey 1000 x 800 image, larger than the
// view at 100 %: image pixel (x, y) shows at client (x, y).

#include "platform/controls/TForm.h"
#include "view/TOvraluxView.h"

#include <gtest/gtest.h>

namespace ov::test {

class ViewOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(700);
        fForm->SetClientHeight(500);
        fView = new TOvraluxView(fForm);
        fView->SetBorderStyle(TBorderStyle::bsNone);
        fView->SetBounds(0, 0, 640, 480);
        fView->SetParent(fForm);
        fForm->Show();
        fView->GetIEBitmap()->Allocate(1000, 800, TOVPixelFormat::ov24RGB);
        fView->GetIEBitmap()->Fill(TRGBA{200, 200, 200, 255});
        fView->Update();
    }
    void TearDown() override { delete fForm; }

    TForm* fForm = nullptr;
    TOvraluxView* fView = nullptr;
};

} // namespace ov::test
