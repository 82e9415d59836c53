/*
 * Wraps a platform bitmap and caches its scanline pointers, so that Row is a table lookup. Shape
 * must run after every resize or format change to refresh that table.
 */
#include "graphics/storage/TOVPlatformStorage.h"

#include "platform/graphics/TBitmap.h"

namespace ov {

TOVPlatformStorage::TOVPlatformStorage(TBitmap* aAdopted)
    : fOwned(aAdopted ? nullptr : std::make_unique<TBitmap>()), fBitmap(aAdopted ? aAdopted : fOwned.get()) {}

TOVPlatformStorage::~TOVPlatformStorage() = default;

int64_t TOVPlatformStorage::Shape(TOVPixelFormat aFormat, const std::vector<TRGB>& aPalette) {
    if (aFormat == TOVPixelFormat::ov8g) {
        std::vector<TColor> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[i] = RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        fBitmap->SetPalette(ramp);
    } else if (aFormat == TOVPixelFormat::ov8p) {
        PushPalette(aPalette);
    }
    // Formats other than ov8g and ov8p leave the bitmap's palette as it is.
    const int32_t height = fBitmap->GetHeight();
    fScanlines.resize(static_cast<size_t>(height));
    for (int32_t r = 0; r < height; ++r)
        fScanlines[r] = fBitmap->GetScanLine(r);
    return fBitmap->GetBytesPerLine();
}

void TOVPlatformStorage::PushPalette(const std::vector<TRGB>& aPalette) {
    std::vector<TColor> entries;
    for (TRGB c : aPalette)
        entries.push_back(TRGB2TColor(c));
    fBitmap->SetPalette(entries);
}

} // namespace ov
