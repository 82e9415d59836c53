#pragma once

#include <cstdint>

namespace ov {

// The process-wide defaults and limits. One authoritative instance, created at start-up before any
// view or bitmap and reached through OVGlobalSettings(); values take effect the next time they are
// read. User-interface thread only.
class TOVGlobalSettings {
public:
    // Bitmap storage threshold in bytes: images larger than this go to a temporary file; -1 derives it
    // from the physical memory.
    int64_t GetDefMinFileSize() const { return fDefMinFileSize; }
    void SetDefMinFileSize(int64_t aValue) { fDefMinFileSize = aValue; }
    // Fall back to a temporary file when memory cannot be had.
    bool GetAutoLocateOnDisk() const { return fAutoLocateOnDisk; }
    void SetAutoLocateOnDisk(bool aValue) { fAutoLocateOnDisk = aValue; }

    // Weights in percent of red, green and blue in a gray level.
    int32_t GetRedToGrayCoef() const { return fRedToGrayCoef; }
    void SetRedToGrayCoef(int32_t aValue) { fRedToGrayCoef = aValue; }
    int32_t GetGreenToGrayCoef() const { return fGreenToGrayCoef; }
    void SetGreenToGrayCoef(int32_t aValue) { fGreenToGrayCoef = aValue; }
    int32_t GetBlueToGrayCoef() const { return fBlueToGrayCoef; }
    void SetBlueToGrayCoef(int32_t aValue) { fBlueToGrayCoef = aValue; }

private:
    int64_t fDefMinFileSize = -1;
    int32_t fRedToGrayCoef = 21;
    int32_t fGreenToGrayCoef = 71;
    int32_t fBlueToGrayCoef = 8;
    bool fAutoLocateOnDisk = true;
};

TOVGlobalSettings& OVGlobalSettings();

} // namespace ov
