#pragma once

#include "graphics/storage/TOVStorage.h"

#include <memory>
#include <vector>

namespace ov {

class TBitmap;

// A platform bitmap, of its own or a caller's adopted without copying (never freed here); its rows
// are addressed through a table read after every change of size or format.
class TOVPlatformStorage final : public TOVStorage {
public:
    explicit TOVPlatformStorage(TBitmap* aAdopted = nullptr);
    ~TOVPlatformStorage() override;
    TOVPlatformStorage(const TOVPlatformStorage&) = delete;
    TOVPlatformStorage& operator=(const TOVPlatformStorage&) = delete;

    TOVLocation GetLocation() const override { return TOVLocation::ovTBitmap; }
    uint8_t* Row(int32_t aStored, TOVDataAccess) override { return fScanlines[aStored]; }
    bool RowsStay() const override { return !fScanlines.empty(); }
    uint8_t* Memory() const override { return fScanlines.empty() ? nullptr : fScanlines.back(); }

    TBitmap* GetBitmap() const { return fBitmap; }
    bool Adopted() const { return !fOwned; }
    const std::vector<uint8_t*>& GetScanlines() const { return fScanlines; }
    // After the bitmap changed size or format: the row table, and the gray ramp of ov8g or aPalette of
    // ov8p. Answers the row length.
    int64_t Shape(TOVPixelFormat aFormat, const std::vector<TRGB>& aPalette);
    void PushPalette(const std::vector<TRGB>& aPalette);

private:
    std::unique_ptr<TBitmap> fOwned;
    TBitmap* fBitmap;
    std::vector<uint8_t*> fScanlines;
};

} // namespace ov
