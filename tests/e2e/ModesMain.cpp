// The test program: the real forms, with the view's layer mouse modes named on the command line, as in
// "ovralux_modes mlMoveLayers,mlResizeLayers,mlRotateLayers". The real program keeps them empty.

#include "shell/Program.h"
#include "shell/TForm4.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Splits aNames at commas and includes each named mode in aModes. Empty pieces, as from "a,,b" or
// a trailing comma, are skipped. The first unknown name is written to stderr and makes the
// function return false; any modes already included stay in aModes.
bool ParseModes(const std::string& aNames, ov::TOVMouseInteractLayers& aModes) {
    using enum ov::TOVMouseInteractLayer;
    static const std::pair<const char*, ov::TOVMouseInteractLayer> kNames[] = {
        {"mlMoveLayers", mlMoveLayers},
        {"mlResizeLayers", mlResizeLayers},
        {"mlRotateLayers", mlRotateLayers},
        {"mlCreateImageLayers", mlCreateImageLayers},
        {"mlCreateShapeLayers", mlCreateShapeLayers},
        {"mlCreateLineLayers", mlCreateLineLayers},
        {"mlCreatePolylineLayers", mlCreatePolylineLayers},
        {"mlCreateAngleLayers", mlCreateAngleLayers},
        {"mlCreateTextLayers", mlCreateTextLayers},
        {"mlClickCreateLineLayers", mlClickCreateLineLayers},
        {"mlClickCreatePolylineLayers", mlClickCreatePolylineLayers},
        {"mlDrawCreatePolylineLayers", mlDrawCreatePolylineLayers},
        {"mlClickCreateAngleLayers", mlClickCreateAngleLayers},
        {"mlEditLayerPoints", mlEditLayerPoints},
    };
    std::istringstream names(aNames);
    for (std::string name; std::getline(names, name, ',');) {
        bool known = false;
        // Names must match the table exactly, case included, and a name given twice is simply
        // included twice.
        for (const auto& [text, mode] : kNames)
            if (name == text) {
                aModes.Include(mode);
                known = true;
            }
        if (!known && !name.empty()) {
            std::fprintf(stderr, "Unknown layer mode: %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ov::TOVMouseInteractLayers modes;
    // Only argv[1] is read as modes; without it the set stays as constructed. A bad name ends the
    // program with status 2 before any form is made.
    if (argc > 1 && !ParseModes(argv[1], modes))
        return 2;
    // modes is captured by value, so the callback holds its own copy and applies it to the child
    // form's view.
    return OVRunProgram(argc, argv,
                        [modes](TForm4& aForm) { aForm.OvraluxView1->SetMouseInteractLayers(modes); });
}
