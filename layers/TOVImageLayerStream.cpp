// The image layer's part of a layer record: the pixels as a zlib-compressed or plain raw bitmap record,
// or as an image file in a codec's format.

#include "graphics/EOVException.h"
#include "graphics/io/OVImageIO.h"
#include "layers/OVLayerRecord.h"
#include "layers/TOVImageLayer.h"
#include "platform/classes/ZStreams.h"

namespace ov {

namespace {

constexpr int32_t kZlibRaw = -1, kPlainRaw = -2;
// zlib's deflate expands at most about 1032 to 1: what a zlib block of n bytes can produce.
constexpr int64_t kDeflateExpansion = 1100;

bool Opaque(TOVBitmap& aBitmap) {
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    return !alpha || alpha->SyncFull();
}

// The format a record stores: 1 and 10001 mean zlib; from 9998 on, JPEG for an opaque image and the
// format less 10000 for one with transparency.
int32_t StoredFormat(int32_t aRequested, TOVBitmap& aBitmap) {
    if (aRequested == 1 || aRequested == 10001)
        return kZlibRaw;
    if (aRequested >= 9998)
        return Opaque(aBitmap) ? kOVImageFormatJPEG : aRequested - 10000;
    return aRequested;
}

void WriteRawBitmap(TOVRecordIO& aIO, TOVBitmap& aBitmap, int32_t aFormat) {
    TStream& stream = aIO.Stream();
    const int64_t sizeAt = stream.GetPosition();
    // A first guess of the size, replaced by the exact count once the data is written.
    int64_t guess = aBitmap.GetRowLen() * aBitmap.GetHeight() / 2;
    if (TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt())
        guess += alpha->GetRowLen() * alpha->GetHeight();
    int32_t dataSize = static_cast<int32_t>(std::min<int64_t>(guess, INT32_MAX));
    aIO.Int32(dataSize);
    const int64_t dataAt = stream.GetPosition();
    if (aFormat == kZlibRaw) {
        TZCompressionStream z(stream);
        aBitmap.SaveRawToBufferOrStream(nullptr, &z, false);
        z.Finish();
    } else {
        aBitmap.SaveRawToBufferOrStream(nullptr, &stream, false);
    }
    const int64_t end = stream.GetPosition();
    if (end - dataAt > INT32_MAX)
        throw EWriteError("Stream write error: an image is larger than 2 GB");
    dataSize = static_cast<int32_t>(end - dataAt);
    stream.SetPosition(sizeAt);
    stream.WriteBuffer(&dataSize, 4);
    stream.SetPosition(end);
}

void ReadRawBitmap(TOVRecordIO& aIO, TOVBitmap& aBitmap, int32_t aFormat) {
    int32_t dataSize = 0;
    aIO.Int32(dataSize);
    if (dataSize < 0)
        TOVRecordIO::Corrupt();
    aIO.Need(dataSize);
    TStream& stream = aIO.Stream();
    const int64_t dataAt = stream.GetPosition();
    bool loaded = false;
    if (aFormat == kZlibRaw) {
        TZBytes raw;
        try {
            raw = ZDecompressAll(stream, dataSize, int64_t{dataSize} * kDeflateExpansion + 4096);
        } catch (const EZDecompressionError&) {
            TOVRecordIO::Corrupt();
        }
        loaded = aBitmap.LoadRawFromBufferOrStream(raw.Data(), raw.Size(), nullptr);
    } else {
        loaded = aBitmap.LoadRawFromBufferOrStream(nullptr, 0, &stream) &&
                 stream.GetPosition() <= dataAt + dataSize;
    }
    if (!loaded)
        TOVRecordIO::Corrupt();
    stream.SetPosition(dataAt + dataSize);
}

} // namespace

void TOVImageLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) {
    aIO.Magnifier(Magnify);
    aIO.Enum(fResampleFilter);
    aIO.Bool(fUseResampleFilter);
    if (aIO.Reading()) {
        bool hasBitmap = false;
        int32_t format = 0;
        aIO.Bool(hasBitmap);
        aIO.Int32(format);
        if (!hasBitmap)
            return;
        if (format == kZlibRaw || format == kPlainRaw) {
            ReadRawBitmap(aIO, *fBitmap, format);
        } else if (!OVLoadImageFormat(*fBitmap, aIO.Stream(), aIO.Left(), fIsMask)) {
            TOVRecordIO::Corrupt();
        }
        return;
    }
    int32_t format = StoredFormat(aOptions.CompressionFormat, *fBitmap);
    bool hasBitmap = !aOptions.MetaOnly && fBitmap->GetWidth() > 1;
    // Without a codec for the format the pixels go as a zlib-compressed raw record.
    if (hasBitmap && format != kZlibRaw && format != kPlainRaw && !OVCanSaveImageFormat(format))
        format = kZlibRaw;
    aIO.Bool(hasBitmap);
    aIO.Int32(format);
    if (!hasBitmap)
        return;
    if (format == kZlibRaw || format == kPlainRaw)
        WriteRawBitmap(aIO, *fBitmap, format);
    else
        OVSaveImageFormat(*fBitmap, aIO.Stream(), format);
}

void TOVImageLayer::RecordLoaded() {
    fBitmap->SetModified(false);
}

} // namespace ov
