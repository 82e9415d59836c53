#include "shell/Program.h"

#include "graphics/TOVGlobalSettings.h"
#include "platform/controls/TApplication.h"
#include "shell/CompositeWatch.h"
#include "shell/TForm3.h"
#include "shell/TForm4.h"

#include <cstdlib>

int OVRunProgram(int argc, char** argv, const std::function<void(TForm4&)>& aPrepare) {
    ov::TApplication application(argc, argv);
    ov::Application->Initialize();
    // The settings exist before any view or bitmap (and measure the screen once the toolkit runs).
    ov::OVGlobalSettings();
    ov::Application->SetMainFormOnTaskBar(true);
    ov::Application->CreateForm(Form3);
    ov::Application->CreateForm(Form4);
    if (const char* dump = std::getenv("OVRALUX_COMPOSITE_DUMP"); dump && *dump)
        WatchComposites(*Form4->OvraluxView1, dump);
    if (aPrepare)
        aPrepare(*Form4);
    ov::Application->Run();
    return 0;
}
