#pragma once

namespace ov {

class TOVBitmap;

// Fills aDest (already allocated in aSource's format) with aSource scaled by nearest pixel: target
// pixel (x, y) takes source pixel (min(x·w div W, w − 1), min(y·h div H, h − 1)); 1-bit pixels bit by
// bit, a palette copied along.
void OVStretchNearest(TOVBitmap& aSource, TOVBitmap& aDest);

} // namespace ov
