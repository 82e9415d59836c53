#pragma once

namespace ov {

class TOVBitmap;

// Fills aDest (already allocated in aSource's byte-aligned format) with aSource scaled by nearest
// pixel: target pixel (x, y) takes source pixel (x·w÷W, y·h÷H). It stands in where a filtered
// resample is asked for until the resampler is there.
void OVStretchNearest(TOVBitmap& aSource, TOVBitmap& aDest);

} // namespace ov
