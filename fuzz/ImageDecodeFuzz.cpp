// The PNG and JPEG decoders on any input: an image loads or is refused, within the decode limit's
// memory; a loaded image saves as PNG and loads again to the same pixels.

#include "graphics/TOVBitmap.h"
#include "graphics/io/OVImageIO.h"
#include "platform/classes/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    // Large enough for every real picture in the corpus, small enough to keep a run in memory.
    OVSetImageDecodeLimit(int64_t{1} << 22);
    TOVBitmap bitmap;
    if (!OVLoadImageBuffer(bitmap, aData, aSize, aSize > 0 && (aData[aSize - 1] & 1) != 0, 64))
        return 0;
    TMemoryStream png;
    bitmap.SaveToStream(png, kOVImageFormatPNG);
    TOVBitmap again;
    if (!OVLoadImageBuffer(again, png.GetMemory(), static_cast<size_t>(png.GetSize()), true) ||
        again.GetWidth() != bitmap.GetWidth() || again.GetHeight() != bitmap.GetHeight() ||
        again.GetPixelFormat() != bitmap.GetPixelFormat())
        std::abort();
    const int64_t used = (int64_t{bitmap.GetWidth()} * bitmap.GetBitCount() + 7) / 8;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        if (std::memcmp(again.GetScanLine(y), bitmap.GetScanLine(y), static_cast<size_t>(used)) != 0)
            std::abort();
    return 0;
}
