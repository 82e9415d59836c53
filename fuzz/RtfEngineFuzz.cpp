// The rich edit control on any input, as a text layer uses it: loading never throws, what it shows
// saves and loads again to the same text, and it paints with alpha.

#include "graphics/TOVBitmap.h"
#include "platform/controls/TApplication.h"
#include "text/TOVRichEdit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ov;

namespace {

TOVRichEdit& Edit() {
    static int argc = 1;
    static char name[] = "rtf_engine";
    static char* argv[] = {name, nullptr};
    // The toolkit lives as long as the process; the control is made once, as a layer keeps its own.
    static TApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* created = new TApplication(argc, argv);
        Application->Initialize();
        return created;
    }();
    static TOVRichEdit edit(nullptr);
    (void)application;
    return edit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    TOVRichEdit& edit = Edit();
    edit.SetRTFText(std::string(reinterpret_cast<const char*>(aData), aSize));
    const std::string text = edit.GetText();
    edit.SetRTFText(edit.GetRTFText());
    if (edit.GetText() != text)
        std::abort();
    TOVBitmap bitmap(48, 24, TOVPixelFormat::ov24RGB);
    edit.PaintTo(&bitmap, TRect{}, TOVHAlign::ovhCenter, TOVVAlign::ovvCenter, false, true, 1, 1, true);
    // The toolkit's timers let go of the fonts no longer used, as in a running program.
    Application->ProcessMessages();
    return 0;
}
