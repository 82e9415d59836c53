// A layer's record in the layer stream: its size, version and kind, the part every layer has, then the
// kind's part.

#include "graphics/EOVException.h"
#include "layers/OVLayerRecord.h"
#include "layers/TOVLayer.h"
#include "platform/rtl/Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ov {

namespace {

// The fill gradients of records below 10000 have no "none" first: 8 was none.
constexpr int32_t kNewGradientNumbering = 10000;
constexpr uint8_t kOldGradientNone = 8;

// From version 10000 the gradient is written as its own ordinal. Before that, ordinal 0 (none) and
// ordinal 9 both go out as the old none, 8, and other ordinals go out one lower. Reading adds one
// back, so old 3 becomes ordinal 4, and a value with no enum member marks the record corrupt.
void ExchangeFillGradient(TOVRecordIO& aIO, TOVGDIPlusGradient& aGradient) {
    if (aIO.Since(kNewGradientNumbering)) {
        aIO.Enum(aGradient);
        return;
    }
    const auto ordinal = static_cast<uint8_t>(aGradient);
    // A gradient the old numbering lacks is written as none.
    uint8_t old = ordinal == 0 || ordinal == kOldGradientNone + 1 ? kOldGradientNone : ordinal - 1;
    aIO.Byte(old);
    if (!aIO.Reading())
        return;
    if (old == kOldGradientNone)
        aGradient = TOVGDIPlusGradient::gpgNone;
    else if (OVIsEnumValue<TOVGDIPlusGradient>(old + 1))
        aGradient = static_cast<TOVGDIPlusGradient>(old + 1);
    else
        TOVRecordIO::Corrupt();
}

// Holds the layer in its updating state for the length of a read.
class TUpdatingScope {
public:
    // Sets the flag on entry and clears it when the scope is left, also when the read throws.
    explicit TUpdatingScope(bool& aFlag) : fFlag(aFlag) { fFlag = true; }
    ~TUpdatingScope() { fFlag = false; }
    TUpdatingScope(const TUpdatingScope&) = delete;
    TUpdatingScope& operator=(const TUpdatingScope&) = delete;

private:
    bool& fFlag;
};

} // namespace

// The size field is first written as 0 and patched once the whole record is out. It counts from
// the record's start, header included, so a 100-byte body gives 112. A version outside the
// writable range is written as the current one.
void TOVLayer::SaveToStream(TStream& aStream, bool aMetaOnly, int32_t aCompressionFormat, int32_t aVersion) {
    if (aVersion < kOVNOldestWritten || aVersion > kOVNVersion)
        aVersion = kOVNVersion;
    PrepareRecord();
    const int64_t start = aStream.GetPosition();
    TOVRecordIO io(aStream, aVersion);
    int32_t size = 0, kind = static_cast<int32_t>(fKind);
    io.Int32(size);
    io.Int32(aVersion);
    io.Int32(kind);
    ExchangeCommonRecord(io);
    ExchangeKindRecord(io, {aMetaOnly, aCompressionFormat});
    const int64_t end = aStream.GetPosition();
    if (end - start > std::numeric_limits<int32_t>::max())
        throw EWriteError("Stream write error: a layer record is larger than 2 GB");
    size = static_cast<int32_t>(end - start);
    // Back to the start to patch the size, then on to the end so the next record follows this one.
    aStream.SetPosition(start);
    aStream.WriteBuffer(&size, 4);
    aStream.SetPosition(end);
    fLayerSize = size;
}

// The checks run in this order. A version outside the known range is a corrupt stream, and one
// newer than this build raises the update message. A size under 12 cannot hold the header itself.
int32_t OVCheckRecordHeader(TStream& aStream, int32_t& aSize, int32_t& aVersion, int32_t& aKind) {
    const int64_t start = aStream.GetPosition();
    aStream.ReadBuffer(&aSize, 4);
    aStream.ReadBuffer(&aVersion, 4);
    aStream.ReadBuffer(&aKind, 4);
    if (aVersion < kOVNOldestRead || aVersion > 99999)
        RaiseOV(TOVMessage::ovmFileStreamCorrupt);
    if (aVersion > kOVNVersion)
        throw EOVException("Unsupported OVN file version. Update software to newer version");
    if (aSize < 12)
        RaiseOV(TOVMessage::ovmFileStreamCorrupt);
    // A record reaching past the stream's end was cut short.
    if (aSize > aStream.GetSize() - start)
        throw EReadError("Stream read error");
    return aVersion;
}

void TOVLayer::LoadFromStream(TStream& aStream) {
    const int64_t start = aStream.GetPosition();
    int32_t size = 0, version = 0, kind = 0;
    OVCheckRecordHeader(aStream, size, version, kind);
    // Reads are bounded by the record's end, and afterwards the stream is placed there. Bytes a
    // record carries past what this build reads are skipped.
    TOVRecordIO io(aStream, version, start + size);
    {
        TUpdatingScope updating(fUpdating);
        fLayerSize = size;
        ExchangeCommonRecord(io);
        InvalidateLayerCache();
        ExchangeKindRecord(io, {});
        fModified = false;
    }
    aStream.SetPosition(start + size);
    // Called only after fUpdating is cleared, once the whole record is in.
    RecordLoaded();
}

// Reading and writing share this sequence, so the order of the calls is the format. A field gated
// by Since is left at its current value when an older record is read.
void TOVLayer::ExchangeCommonRecord(TOVRecordIO& aIO) {
    aIO.Guid(fGuid);
    aIO.RoundedInt(fResizedWidth);
    aIO.RoundedInt(fResizedHeight);
    aIO.Bool(fVisible);
    aIO.Bool(fVisibleBox);
    aIO.Bool(fSelectable);
    aIO.Int32(fTransparency);
    aIO.Double(fOpacity);
    if (aIO.Since(8003))
        aIO.Double(fFillOpacity);
    aIO.TruncatedInt(fPosX);
    aIO.TruncatedInt(fPosY);
    aIO.Rect(fClientAreaBox);
    aIO.Bool(fCropped);
    aIO.Bool(fLocked);
    auto operation = static_cast<uint8_t>(fOperation);
    aIO.Byte(operation);
    // An operation byte of 128 or more is read as 0; a smaller byte with no enum member marks the
    // record corrupt.
    if (aIO.Reading()) {
        if (operation >= 128)
            operation = 0;
        else if (!OVIsEnumValue<TOVRenderOperation>(operation))
            TOVRecordIO::Corrupt();
        fOperation = static_cast<TOVRenderOperation>(operation);
    }
    ExchangeUserData(aIO);
    aIO.String(fName);
    if (aIO.Since(10100))
        aIO.String(fHint);
    if (aIO.Since(10000))
        aIO.String(fURL);
    aIO.Bool(fIsMask);
    if (aIO.Since(8003))
        aIO.Bool(fMaskInverted);
    aIO.Bool(fDrawOuter);
    aIO.Double(fRotate);
    aIO.Double(fRotateCenterX);
    aIO.Double(fRotateCenterY);
    if (aIO.Since(9000))
        aIO.Enum(fFlip);
    aIO.Int32(fAlphaEdgeFeathering);
    aIO.Bool(fSelected);
    aIO.Int32(fGroupIndex);
    aIO.Bool(fAspectRatioLocked);
    aIO.Bool(fAntiAlias);
    aIO.Double(fOriginalAspectRatio);
    if (aIO.Since(7001))
        aIO.Int32(fTag);
    aIO.Colour(fBorderColor);
    aIO.Int32(fBorderWidth);
    aIO.Colour(fFillColor);
    aIO.Colour(fFillColor2);
    ExchangeFillGradient(aIO, fFillGradient);
    aIO.SoftShadow(SoftShadow);
    if (aIO.Since(9010))
        aIO.SoftShadow(InnerGlow);
    if (aIO.Since(10000))
        aIO.TextStyling(fTextStyling);
    if (aIO.Since(10101)) {
        aIO.Enum(fRulerMode);
        aIO.Enum(fRulerUnits);
    }
    // From 11310 this is a byte whose low three bits are the scale locks; records from 10310 up to
    // that carry a byte in its place, which is skipped. The mask also runs when writing, so higher
    // bits are cleared from the layer's own value.
    if (aIO.Since(11310)) {
        auto locking = static_cast<uint8_t>(fScaleLocking.Bits());
        aIO.Byte(locking);
        fScaleLocking = TOVScaleLocking::FromBits(locking & 0x07);
    } else if (aIO.Since(10310)) {
        aIO.Reserved(1);
    }
    if (aIO.Since(11450))
        aIO.Double(fModifiedDate);
}

void TOVLayer::ExchangeUserData(TOVRecordIO& aIO) {
    int32_t length = fUserDataLen > 0 && UserData ? fUserDataLen : 0;
    aIO.Int32(length);
    if (!aIO.Reading()) {
        if (length > 0)
            aIO.Stream().WriteBuffer(UserData, length);
        return;
    }
    // The buffer comes from malloc and is freed if the read fails. The old data is freed only
    // after the new data is in, so a failed read leaves the layer's user data as it was.
    const size_t bytes = aIO.CheckedCount(length, 1);
    void* data = nullptr;
    if (bytes > 0) {
        data = std::malloc(bytes);
        if (!data)
            throw std::bad_alloc();
        try {
            aIO.Stream().ReadBuffer(data, length);
        } catch (...) {
            std::free(data);
            throw;
        }
    }
    if (fUserDataLen > 0)
        std::free(UserData);
    UserData = data;
    fUserDataLen = length;
}

} // namespace ov
