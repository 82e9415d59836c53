#pragma once

#include "view/TOvraluxView.h"

#include <string>

// A debugging aid of the program: with OVRALUX_COMPOSITE_DUMP naming a file, the view checks every
// partial repaint against its whole composite (and stops the program at the first difference), and
// after each paint writes its whole composite there as a binary PPM, so that what the window shows can
// be compared with it.
void WatchComposites(ov::TOvraluxView& aView, const std::string& aPath);
