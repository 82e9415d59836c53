#pragma once

namespace ov {

class TOVPixmap;

// Fills aDest (already allocated in aSource's format) with aSource scaled by nearest pixel: target
// pixel (x, y) takes source pixel (min(x·w div W, w − 1), min(y·h div H, h − 1)); 1-bit pixels bit by
// bit, a palette copied along.
void OVStretchNearest(const TOVPixmap& aSource, const TOVPixmap& aDest);

} // namespace ov
