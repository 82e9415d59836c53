/*
 * Decodes PNG (through libspng) and JPEG (through libjpeg-turbo) from memory into a TOVBitmap, and
 * encodes a bitmap back to either format on a stream. Loading goes through OVLoadImageBuffer,
 * which reads the signature and hands the bytes to DecodePng or DecodeJpeg. Each decoder reads the
 * header, checks the size against the shared atomic pixel limit, and decodes into a local bitmap.
 * Only on success is that bitmap assigned to the caller's, so a failed load leaves the caller's
 * bitmap as it was. Saving goes through OVSaveImageFormat, which first converts a copy when the
 * codec cannot take the pixel format. OVSkipPng walks chunk headers to move a stream past one PNG.
 */
#include "graphics/io/OVImageIO.h"

#include "graphics/EOVException.h"
#include "graphics/TOVPixmap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <spng.h>
#include <turbojpeg.h>
#include <vector>

namespace ov {

namespace {

// The default is 2^28 = 268,435,456 pixels. The value is atomic so that the setter and the
// decoders may run on different threads without a data race.
std::atomic<int64_t> gDecodeLimit{int64_t{1} << 28};

// Widths and heights arrive as int64 and are capped at INT32_MAX, so the product (below 2^62)
// cannot overflow. Zero or negative sides fail. For example, 20000 × 20000 = 4·10^8 exceeds the
// default limit and is refused.
bool WithinLimit(int64_t aWidth, int64_t aHeight) {
    return aWidth > 0 && aHeight > 0 && aWidth <= INT32_MAX && aHeight <= INT32_MAX &&
           aWidth * aHeight <= gDecodeLimit.load();
}

// ---- PNG -------------------------------------------------------------------------------------------

struct TSpngFree {
    void operator()(spng_ctx* aCtx) const { spng_ctx_free(aCtx); }
};
using TSpng = std::unique_ptr<spng_ctx, TSpngFree>;

bool DecodePng(TOVBitmap& aBitmap, const uint8_t* aData, size_t aSize, bool aNative1Bit) {
    // The unique_ptr frees the context on every return path.
    TSpng ctx(spng_ctx_new(0));
    if (!ctx)
        return false;
    // Ancillary chunks may be large in a hostile file: they are skipped beyond 1 MB.
    spng_set_chunk_limits(ctx.get(), 1 << 20, 1 << 24);
    if (spng_set_png_buffer(ctx.get(), aData, aSize) != 0)
        return false;
    spng_ihdr ihdr{};
    // The header is read before any pixel buffer exists, so an oversized image is refused without
    // allocating.
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0 || !WithinLimit(ihdr.width, ihdr.height))
        return false;
    spng_trns trns{};
    // A tRNS chunk gives the image alpha whatever its colour type, so such images decode as RGBA8.
    const bool hasTrns = spng_get_trns(ctx.get(), &trns) == 0;
    const bool alpha = hasTrns || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    // Grey with a tRNS key is not treated as grey; it goes through the RGBA path.
    const bool grey = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE && !hasTrns;
    const bool oneBit = grey && ihdr.bit_depth == 1 && aNative1Bit;
    // 8-bit grey comes as it is; 1-bit grey as bits when asked; everything else as 8-bit RGB(A).
    int fmt = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    // For example, 16-bit grey without tRNS keeps RGB8 (bit depth above 8) and becomes ov24RGB. 2-
    // or 4-bit grey, and 1-bit grey when native bits were not asked for, expand to G8.
    if (oneBit)
        fmt = SPNG_FMT_RAW;
    else if (grey && ihdr.bit_depth <= 8)
        fmt = SPNG_FMT_G8;
    size_t imageSize = 0;
    if (spng_decoded_image_size(ctx.get(), fmt, &imageSize) != 0)
        return false;
    const int32_t width = static_cast<int32_t>(ihdr.width), height = static_cast<int32_t>(ihdr.height);
    // Every row decodes to the same length. For example, 100×10 RGBA8 gives an imageSize of 4000,
    // so 400 bytes per row; raw 1-bit at width 10 gives 2 bytes per row.
    const size_t rowBytes = imageSize / ihdr.height;
    const int flags = hasTrns ? SPNG_DECODE_TRNS : 0;
    // No buffer is passed: this only starts a row-by-row decode that spng_decode_row then drives.
    if (spng_decode_image(ctx.get(), nullptr, 0, fmt, flags | SPNG_DECODE_PROGRESSIVE) != 0)
        return false;

    TOVBitmap decoded;
    const TOVPixelFormat pixelFormat = oneBit               ? TOVPixelFormat::ov1g
                                       : fmt == SPNG_FMT_G8 ? TOVPixelFormat::ov8g
                                                            : TOVPixelFormat::ov24RGB;
    if (!decoded.Allocate(width, height, pixelFormat))
        return false;
    // The alpha channel is fetched only when the decoded format carries alpha; otherwise storeRow
    // never touches it.
    TOVBitmap* alphaChannel = alpha ? decoded.GetAlphaChannel() : nullptr;
    // Interlaced images arrive pass by pass: rows are gathered whole first.
    const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    // A non-interlaced image reuses one row buffer. Each interlace pass fills only some pixels of
    // a row, so interlaced rows must persist in a whole-image buffer until the last pass.
    std::vector<uint8_t> image(interlaced ? imageSize : rowBytes);
    int result = 0;
    spng_row_info info{};
    // Copies one decoded row into the bitmap: grey and 1-bit rows as they are, colour rows with
    // the byte order reversed, and the fourth byte of RGBA split off into the alpha channel.
    const auto storeRow = [&](int32_t y, const uint8_t* src) {
        uint8_t* dst = decoded.GetScanLine(y);
        if (pixelFormat != TOVPixelFormat::ov24RGB) {
            // The copy is bounded by the shorter of the decoded row and the bitmap's row.
            std::memcpy(dst, src, std::min<size_t>(rowBytes, static_cast<size_t>(decoded.GetRowLen())));
            return;
        }
        if (!alpha) {
            for (int32_t x = 0; x < width; ++x, src += 3, dst += 3) {
                // The bitmap keeps colour bytes in the reverse of PNG's R, G, B order.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            return;
        }
        uint8_t* a = alphaChannel->GetScanLine(y);
        for (int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            a[x] = src[3];
        }
    };
    // Row info is read before each decode so that row_num names the row being produced.
    // spng_decode_row returns SPNG_EOI together with the last row, which is why that row is stored
    // on EOI as well.
    do {
        if (spng_get_row_info(ctx.get(), &info) != 0)
            break;
        uint8_t* row = interlaced ? image.data() + rowBytes * info.row_num : image.data();
        result = spng_decode_row(ctx.get(), row, rowBytes);
        if (!interlaced && (result == 0 || result == SPNG_EOI))
            storeRow(static_cast<int32_t>(info.row_num), row);
    } while (result == 0);
    // Only a clean end of image succeeds. A failure of spng_get_row_info before any decode leaves
    // result at 0, so it fails here too.
    if (result != SPNG_EOI)
        return false;
    // Interlaced rows are complete only after the final pass, so they are stored at the end.
    if (interlaced)
        for (int32_t y = 0; y < height; ++y)
            storeRow(y, image.data() + rowBytes * y);
    if (alphaChannel)
        alphaChannel->SyncFull();
    // The caller's bitmap changes only here, after a full decode.
    aBitmap.Assign(&decoded);
    return true;
}

// The header follows the bitmap's format: ov1g becomes 1-bit grey, ov8g becomes 8-bit grey, and
// the rest becomes truecolour. Truecolour gets alpha when the bitmap has an alpha channel; a grey
// bitmap's alpha is not written. Any codec failure raises ovmWriteError.
void EncodePng(TOVBitmap& aBitmap, TStream& aStream) {
    TSpng ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx)
        RaiseOV(TOVMessage::ovmWriteError);
    // The PNG is built in memory and fetched at the end with spng_get_png_buffer.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    const TOVPixelFormat format = aBitmap.GetPixelFormat();
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    const bool grey = format == TOVPixelFormat::ov8g || format == TOVPixelFormat::ov1g;
    const bool withAlpha = alpha && !grey;
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(aBitmap.GetWidth());
    ihdr.height = static_cast<uint32_t>(aBitmap.GetHeight());
    ihdr.bit_depth = format == TOVPixelFormat::ov1g ? 1 : 8;
    ihdr.color_type = grey        ? SPNG_COLOR_TYPE_GRAYSCALE
                      : withAlpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                  : SPNG_COLOR_TYPE_TRUECOLOR;
    // The progressive encode takes rows one at a time through spng_encode_row, and finalizing
    // makes the library close the file after the last row.
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        RaiseOV(TOVMessage::ovmWriteError);
    const int32_t width = aBitmap.GetWidth();
    // For example, ov1g at width 10 gives (10 + 7) / 8 = 2 bytes per row; colour with alpha at
    // width 10 gives 40 bytes.
    const size_t rowBytes = grey ? (static_cast<size_t>(width) * ihdr.bit_depth + 7) / 8
                                 : static_cast<size_t>(width) * (withAlpha ? 4 : 3);
    std::vector<uint8_t> row(rowBytes);
    int result = 0;
    // The loop stops at the first non-zero result; after the last row spng_encode_row returns
    // SPNG_EOI, the only success.
    for (int32_t y = 0; y < aBitmap.GetHeight() && result == 0; ++y) {
        const uint8_t* src = aBitmap.GetScanLine(y);
        if (grey) {
            std::memcpy(row.data(), src, rowBytes);
        } else {
            const uint8_t* a = withAlpha ? alpha->GetScanLine(y) : nullptr;
            uint8_t* dst = row.data();
            for (int32_t x = 0; x < width; ++x, src += 3) {
                *dst++ = src[2];
                *dst++ = src[1];
                *dst++ = src[0];
                if (a)
                    *dst++ = a[x];
            }
        }
        result = spng_encode_row(ctx.get(), row.data(), rowBytes);
    }
    if (result != SPNG_EOI)
        RaiseOV(TOVMessage::ovmWriteError);
    size_t size = 0;
    int error = 0;
    // The buffer returned by libspng belongs to the caller and is released with free.
    void* png = spng_get_png_buffer(ctx.get(), &size, &error);
    if (!png)
        RaiseOV(TOVMessage::ovmWriteError);
    // Wrapping the buffer frees it even when WriteBuffer throws.
    std::unique_ptr<void, decltype(&std::free)> owned(png, &std::free);
    aStream.WriteBuffer(png, static_cast<int64_t>(size));
}

// ---- JPEG ------------------------------------------------------------------------------------------

struct TTurboFree {
    void operator()(void* aHandle) const { tjDestroy(aHandle); }
};
using TTurbo = std::unique_ptr<void, TTurboFree>;

bool DecodeJpeg(TOVBitmap& aBitmap, const uint8_t* aData, size_t aSize, int32_t aMaxSide) {
    TTurbo tj(tjInitDecompress());
    // turbojpeg takes the size as unsigned long, which may be 32 bits wide, so a larger buffer is
    // refused rather than truncated.
    if (!tj || aSize > ULONG_MAX)
        return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), aData, static_cast<unsigned long>(aSize), &width, &height, &subsampling,
                            &colourspace) != 0 ||
        !WithinLimit(width, height))
        return false;
    int scaledWidth = width, scaledHeight = height;
    // Picks, among the library's scaling factors, the one with the smallest area whose longer side
    // is still at least aMaxSide. For example, 4000×3000 with aMaxSide 1000: 1/4 gives 1000×750
    // and is kept, while 1/8 gives 500×375 and falls short. Areas are compared in int64.
    if (aMaxSide > 0 && std::max(width, height) > aMaxSide) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        for (int i = 0; i < count; ++i) {
            const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
            if (std::max(w, h) >= aMaxSide && w * int64_t{h} < scaledWidth * int64_t{scaledHeight}) {
                scaledWidth = w;
                scaledHeight = h;
            }
        }
    }
    // A grey JPEG decodes to ov8g; any other colourspace decodes to BGR, the bitmap's byte order.
    const bool grey = colourspace == TJCS_GRAY;
    TOVBitmap decoded;
    if (!decoded.Allocate(scaledWidth, scaledHeight, grey ? TOVPixelFormat::ov8g : TOVPixelFormat::ov24RGB))
        return false;
    const int pixelSize = grey ? 1 : 3;
    const int pixelFormat = grey ? TJPF_GRAY : TJPF_BGR;
    // A decode counts as successful when tjDecompress2 returns 0 or when its error is not fatal (a
    // warning), so slightly damaged data still loads.
    const auto decode = [&](uint8_t* aTop, int64_t aPitch, int aFlags) {
        return tjDecompress2(tj.get(), aData, static_cast<unsigned long>(aSize), aTop, scaledWidth,
                             static_cast<int>(aPitch), scaledHeight, pixelFormat, aFlags) == 0 ||
               tjGetErrorCode(tj.get()) != TJERR_FATAL;
    };
    // Rows that stay put take the pixels where they are, in either order; others through one buffer.
    const TOVPixmap rows = decoded.Pixmap();
    // When the rows lie top-down in memory, the library writes straight into the bitmap with its
    // stride as the pitch.
    if (rows.RowsStay() && rows.GetStride() > 0) {
        if (!decode(rows.Row(0), rows.GetStride(), 0))
            return false;
    } else if (rows.RowsStay() && rows.GetStride() < 0) {
        // When the rows lie bottom-up (negative stride), the lowest address is the last row's.
        // TJFLAG_BOTTOMUP with the positive pitch puts the image's first row at the top.
        if (!decode(rows.Row(scaledHeight - 1), -rows.GetStride(), TJFLAG_BOTTOMUP))
            return false;
    } else {
        // Otherwise the image is decoded into a packed temporary buffer and copied in row by row.
        const size_t pitch = static_cast<size_t>(scaledWidth) * pixelSize;
        std::vector<uint8_t> pixels(pitch * static_cast<size_t>(scaledHeight));
        if (!decode(pixels.data(), static_cast<int64_t>(pitch), 0))
            return false;
        for (int32_t y = 0; y < scaledHeight; ++y)
            std::memcpy(decoded.GetScanLine(y), pixels.data() + pitch * y, pitch);
    }
    aBitmap.Assign(&decoded);
    return true;
}

// The rows are copied into a packed buffer first, since the bitmap's scan lines need not be
// adjacent. Grey uses grey sampling and colour uses 4:2:0. Quality is clamped to 1..100, so 0
// becomes 1. Alpha is not encoded.
void EncodeJpeg(TOVBitmap& aBitmap, TStream& aStream, int32_t aQuality) {
    TTurbo tj(tjInitCompress());
    if (!tj)
        RaiseOV(TOVMessage::ovmWriteError);
    // Only ov8g counts as grey here; OVSaveImageFormat has already converted every format except
    // ov24RGB and ov8g.
    const bool grey = aBitmap.GetPixelFormat() == TOVPixelFormat::ov8g;
    const int32_t width = aBitmap.GetWidth(), height = aBitmap.GetHeight();
    const size_t pitch = static_cast<size_t>(width) * (grey ? 1 : 3);
    std::vector<uint8_t> pixels(pitch * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + pitch * y, aBitmap.GetScanLine(y), pitch);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(tj.get(), pixels.data(), width, static_cast<int>(pitch), height,
                                   grey ? TJPF_GRAY : TJPF_BGR, &jpeg, &size, grey ? TJSAMP_GRAY : TJSAMP_420,
                                   std::clamp(aQuality, 1, 100), 0);
    // The output buffer comes from tjCompress2 and is released with tjFree on every path,
    // including the raise below.
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (result != 0)
        RaiseOV(TOVMessage::ovmWriteError);
    aStream.WriteBuffer(jpeg, static_cast<int64_t>(size));
}

} // namespace

int64_t OVImageDecodeLimit() {
    return gDecodeLimit.load();
}

void OVSetImageDecodeLimit(int64_t aPixels) {
    // The limit is floored at 1: with a value of 0 or less, only 1×1 images load.
    gDecodeLimit.store(std::max<int64_t>(aPixels, 1));
}

bool OVCanSaveImageFormat(int32_t aFormat) {
    return aFormat == kOVImageFormatPNG || aFormat == kOVImageFormatJPEG;
}

// Formats the codec takes are encoded as they are. Any other format, including ov1g for JPEG, is
// converted in a copy, so the caller's bitmap keeps its format.
void OVSaveImageFormat(TOVBitmap& aBitmap, TStream& aStream, int32_t aFormat, int32_t aJpegQuality) {
    if (!OVCanSaveImageFormat(aFormat))
        throw EOVException("Unsupported image format (" + std::to_string(aFormat) + ")");
    const TOVPixelFormat format = aBitmap.GetPixelFormat();
    const bool kept = format == TOVPixelFormat::ov24RGB || format == TOVPixelFormat::ov8g ||
                      (format == TOVPixelFormat::ov1g && aFormat == kOVImageFormatPNG);
    TOVBitmap converted;
    TOVBitmap* source = &aBitmap;
    if (!kept) {
        converted.Assign(&aBitmap);
        converted.SetPixelFormat(TOVPixelFormat::ov24RGB);
        source = &converted;
    }
    if (aFormat == kOVImageFormatPNG)
        EncodePng(*source, aStream);
    else
        EncodeJpeg(*source, aStream, aJpegQuality);
}

// The first test checks the 8-byte PNG signature; the second checks JPEG's FF D8 start marker
// followed by a marker byte FF. Data too short for a test does not match it.
int32_t OVImageFormatOf(const uint8_t* aData, size_t aSize) {
    static constexpr uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (aSize >= 8 && std::memcmp(aData, png, 8) == 0)
        return kOVImageFormatPNG;
    if (aSize >= 3 && aData[0] == 0xFF && aData[1] == 0xD8 && aData[2] == 0xFF)
        return kOVImageFormatJPEG;
    return 0;
}

bool OVLoadImageBuffer(TOVBitmap& aBitmap, const uint8_t* aData, size_t aSize, bool aNative1Bit,
                       int32_t aMaxSide) {
    switch (OVImageFormatOf(aData, aSize)) {
    case kOVImageFormatPNG:
        return DecodePng(aBitmap, aData, aSize, aNative1Bit);
    case kOVImageFormatJPEG:
        return DecodeJpeg(aBitmap, aData, aSize, aMaxSide);
    default:
        return false;
    }
}

// After the signature, each chunk starts with a 4-byte big-endian length and a 4-byte type. The
// length plus 4 bytes of CRC are skipped, and the walk ends after IEND.
void OVSkipPng(TStream& aStream) {
    uint8_t signature[8];
    aStream.ReadBuffer(signature, 8);
    if (OVImageFormatOf(signature, 8) != kOVImageFormatPNG)
        RaiseOV(TOVMessage::ovmFileStreamCorrupt);
    const int64_t size = aStream.GetSize();
    for (;;) {
        uint8_t chunk[8];
        aStream.ReadBuffer(chunk, 8);
        // Building the length in int64 keeps a high first byte from overflowing a signed int.
        const int64_t length = (int64_t{chunk[0]} << 24) | (chunk[1] << 16) | (chunk[2] << 8) | chunk[3];
        // The chunk's data and its checksum.
        if (length + 4 > size - aStream.GetPosition())
            throw EReadError("Stream read error");
        // For example, a 13-byte IHDR chunk seeks 17 bytes.
        aStream.Seek(length + 4, TSeekOrigin::soCurrent);
        // The test comes after the seek, so the stream is left just past IEND's CRC.
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            return;
    }
}

bool OVLoadImageFormat(TOVBitmap& aBitmap, TStream& aStream, int64_t aCount, bool aNative1Bit) {
    // An empty count, a negative one, or one larger than the remaining bytes is refused before
    // anything is read.
    if (aCount <= 0 || aCount > aStream.GetSize() - aStream.GetPosition())
        return false;
    std::vector<uint8_t> data(static_cast<size_t>(aCount));
    aStream.ReadBuffer(data.data(), aCount);
    // The stream has moved past the aCount bytes whether or not decoding succeeds. aMaxSide stays
    // 0, so a JPEG is never scaled here.
    return OVLoadImageBuffer(aBitmap, data.data(), data.size(), aNative1Bit);
}

} // namespace ov
