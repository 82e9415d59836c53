#include "graphics/TOVGlobalSettings.h"

namespace ov {

TOVGlobalSettings& OVGlobalSettings() {
    // Created on first use, which start-up makes happen before any view or bitmap exists.
    static TOVGlobalSettings settings;
    return settings;
}

} // namespace ov
