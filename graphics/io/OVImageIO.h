#pragma once

// Image files for the layer stream and for loading pictures: PNG through libspng and JPEG through
// libjpeg-turbo. Formats are numbered as image input and output numbers them (JPEG 3, PNG 8).
// Decoders read the header first and refuse an image above the decode limit before any pixel is
// allocated.

#include "graphics/TOVBitmap.h"
#include "platform/classes/Streams.h"

#include <cstdint>
#include <string>

namespace ov {

inline constexpr int32_t kOVImageFormatJPEG = 3;
inline constexpr int32_t kOVImageFormatPNG = 8;

// The most pixels (width × height) a decoder accepts; 2^28 by default.
int64_t OVImageDecodeLimit();
void OVSetImageDecodeLimit(int64_t aPixels);

bool OVCanSaveImageFormat(int32_t aFormat);
// PNG keeps 1-bit and 8-bit grey and the alpha channel; JPEG drops the alpha channel; every other pixel
// format is saved as 24-bit RGB. Raises EOVException for a format without a codec.
void OVSaveImageFormat(TOVBitmap& aBitmap, TStream& aStream, int32_t aFormat, int32_t aJpegQuality = 90);
// The format of the image at the start of aData, or 0.
int32_t OVImageFormatOf(const uint8_t* aData, size_t aSize);
// Decodes aSize bytes; false (aBitmap unchanged) for data of no known format, damaged data or an image
// above the decode limit. aNative1Bit: a 1-bit grey PNG stays 1-bit. aMaxSide above 0: a larger JPEG is
// decoded at the smallest DCT scale that still gives at least aMaxSide pixels on its longer side.
bool OVLoadImageBuffer(TOVBitmap& aBitmap, const uint8_t* aData, size_t aSize, bool aNative1Bit = false,
                       int32_t aMaxSide = 0);
// The same from the next aCount bytes of aStream (read whole: codec data has no size of its own).
bool OVLoadImageFormat(TOVBitmap& aBitmap, TStream& aStream, int64_t aCount, bool aNative1Bit = false);

// Moves past a PNG image at the stream's position (to the end of its IEND chunk), for data that stores
// no size of its own. A stream that ends first raises the read error; data that is no PNG raises
// EOVException "File stream is corrupt".
void OVSkipPng(TStream& aStream);

} // namespace ov
