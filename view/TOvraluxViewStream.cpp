// The layer file: a header, an optional thumbnail and one record per layer.

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/io/OVImageIO.h"
#include "layers/OVLayerRecord.h"
#include "layers/TOVImageLayer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Math.h"
#include "view/TOvraluxView.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ov {

using enum TOVLayerOption;

namespace {

// Thirteen bytes with no terminator, so it is compared and written by length only.
constexpr char kSignature[13] = {'O', 'V', 'R', 'A', 'L', 'U', 'X', 'L', 'A', 'Y', 'E', 'R', 'S'};
// Signature, version, format and layer count.
constexpr int64_t kHeaderStart = 25;
// The smallest record: its size, version and kind.
constexpr int64_t kSmallestRecord = 12;
// Files of this version or later store the thumbnail as JPEG; earlier versions use PNG.
constexpr int32_t kJpegThumbnailVersion = 9030;

// Width, Height and Description are read only from version 7000 on, and HasLayer0 only from 8002.
// Older files keep these defaults, so they are treated as having layer 0.
struct THeader {
    int32_t Version = 0;
    int32_t Format = 0;
    int32_t LayerCount = 0;
    int32_t Width = 0, Height = 0;
    std::string Description;
    bool HasLayer0 = true;
};

// Restores the view's current layer and its selection rule, also when saving fails.
class TSaveScope {
public:
    explicit TSaveScope(TOvraluxView& aView)
        : fView(aView), fCurrent(aView.GetLayersCurrent()), fConstrains(aView.GetLayersSelectConstrains()) {
        fView.SetLayersSelectConstrains(false);
    }
    ~TSaveScope() {
        fView.SetLayersSelectConstrains(fConstrains);
        // The current layer is restored only if it is still a valid index and it changed, with all
        // of SetLayersCurrentEx's flags false.
        if (fCurrent >= 0 && fCurrent < fView.GetLayersCount() && fView.GetLayersCurrent() != fCurrent)
            fView.SetLayersCurrentEx(fCurrent, false, false, false);
    }
    TSaveScope(const TSaveScope&) = delete;
    TSaveScope& operator=(const TSaveScope&) = delete;

private:
    TOvraluxView& fView;
    int fCurrent;
    bool fConstrains;
};

// Holds the view's updates while layers are read, and updates it once at the end.
class TUpdateLock {
public:
    explicit TUpdateLock(TOvraluxView& aView) : fView(aView) { fView.LockUpdate(); }
    ~TUpdateLock() { fView.UnlockUpdate(); }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    TOvraluxView& fView;
};

void Report(const TOVProgressEvent& aProgress, TOvraluxView& aView, int aPercent) {
    // An empty progress event is skipped.
    if (aProgress)
        aProgress(&aView, aPercent);
}

// The thumbnail fitted into ThumbnailSize × ThumbnailSize by its longer side; null when there is
// nothing to show.
std::unique_ptr<TOVBitmap> Thumbnail(TOvraluxView& aView, bool aOnlySelectedLayer) {
    const int32_t size = OVGlobalSettings().GetThumbnailSize();
    auto thumbnail = std::make_unique<TOVBitmap>();
    // The first selected layer above layer 0 is copied. No selected layer, or a failed copy,
    // leaves the empty bitmap, which the size check then turns into null.
    if (aOnlySelectedLayer) {
        for (int i = 1; i < aView.GetLayersCount(); ++i) {
            TOVLayer* layer = aView.GetLayer(i);
            if (!layer->GetSelected())
                continue;
            std::unique_ptr<TOVBitmap> copy;
            layer->CopyToBitmap(copy, size, size, true, true);
            if (copy)
                thumbnail = std::move(copy);
            break;
        }
    } else {
        // Drawing resizes the bitmap to the layers' rectangle: it needs one to resize.
        thumbnail->Allocate(1, 1, TOVPixelFormat::ov24RGB);
        aView.LayersDrawTo(thumbnail.get(), true);
    }
    const int32_t w = thumbnail->GetWidth(), h = thumbnail->GetHeight();
    // Images under 5 pixels on either side give no thumbnail.
    if (w < 5 || h < 5)
        return nullptr;
    // For example, with size 128 an image of 1000×500 is resampled to 128×64; images already
    // within the size keep their own size.
    if (w >= h && w > size)
        thumbnail->Resample(size, std::max(1, MulDiv(h, size, w)),
                            OVGlobalSettings().GetDefaultResampleFilter());
    else if (h > w && h > size)
        thumbnail->Resample(std::max(1, MulDiv(w, size, h)), size,
                            OVGlobalSettings().GetDefaultResampleFilter());
    return thumbnail;
}

void WriteString(TStream& aStream, int32_t aVersion, std::string aText) {
    // Strings go through the same TOVRecordIO, given the file version, that ReadHeader reads them
    // with.
    TOVRecordIO io(aStream, aVersion);
    io.String(aText);
}

// Reads the header; false when the stream is no layer stream (the position is then undefined).
bool ReadHeader(TStream& aStream, THeader& aHeader) {
    char signature[sizeof kSignature];
    // Only a short read, a wrong signature or a version of zero or less returns false. Damage
    // after that is reported through TOVRecordIO::Corrupt or a read error.
    if (aStream.Read(signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, kSignature, sizeof kSignature) != 0)
        return false;
    aStream.ReadBuffer(&aHeader.Version, 4);
    if (aHeader.Version <= 0)
        return false;
    aStream.ReadBuffer(&aHeader.Format, 4);
    aStream.ReadBuffer(&aHeader.LayerCount, 4);
    const int64_t end = aStream.GetSize();
    TOVRecordIO io(aStream, aHeader.Version, end);
    if (aHeader.Version >= 7000) {
        io.Int32(aHeader.Width);
        io.Int32(aHeader.Height);
        io.String(aHeader.Description);
    }
    if (aHeader.Version >= 8002)
        io.Bool(aHeader.HasLayer0);
    bool hasThumbnail = false;
    if (aHeader.Version >= 7000)
        io.Bool(hasThumbnail);
    if (hasThumbnail) {
        if (aHeader.Version >= 7003) {
            // From version 7003 the thumbnail starts with its byte length, counted from the length
            // field itself. That length must be at least 4 and fit in the rest of the stream, and
            // the thumbnail is skipped, not decoded. Older thumbnails are skipped by parsing the
            // PNG.
            const int64_t at = aStream.GetPosition();
            int32_t thumbnailSize = 0;
            io.Int32(thumbnailSize);
            if (thumbnailSize < 4)
                TOVRecordIO::Corrupt();
            if (thumbnailSize > end - at)
                throw EReadError("Stream read error");
            aStream.SetPosition(at + thumbnailSize);
        } else {
            OVSkipPng(aStream);
        }
    }
    // Every record takes at least its size, version and kind.
    if (aHeader.LayerCount < 0 || aHeader.LayerCount > (end - aStream.GetPosition()) / kSmallestRecord)
        TOVRecordIO::Corrupt();
    return true;
}

} // namespace

bool TOvraluxView::IsLayerStream(TStream& aStream) {
    // Peeks at the first 25 bytes and restores the position either way. The layer count sits at
    // byte 21, after 13 signature bytes, 4 version bytes and 4 format bytes. Only a positive count
    // is recognised here.
    const int64_t at = aStream.GetPosition();
    char header[kHeaderStart];
    const bool read = aStream.Read(header, kHeaderStart) == kHeaderStart;
    aStream.SetPosition(at);
    if (!read || std::memcmp(header, kSignature, sizeof kSignature) != 0)
        return false;
    int32_t count = 0;
    std::memcpy(&count, header + 21, 4);
    return count > 0;
}

void TOvraluxView::LayersSaveToStream(TStream& aStream, int32_t aCompressionFormat, bool aSelectedOnly,
                                      bool aExcludeLayer0, bool aExcludeImageLayers, bool aSaveThumbnail,
                                      const TOVProgressEvent& aProgress, int32_t aVersion) {
    Report(aProgress, *this, 0);
    // An out-of-range version is replaced by kOVNVersion.
    if (aVersion < kOVNOldestWritten || aVersion > kOVNVersion)
        aVersion = kOVNVersion;
    TSaveScope scope(*this);
    // Records are written field by field and row by row: gathered into blocks for the target.
    TWriteBufferStream out(aStream);

    // Layers are filtered first, so the count written in the header matches the records that
    // follow.
    std::vector<TOVLayer*> written;
    for (int i = 0; i < GetLayersCount(); ++i) {
        TOVLayer* layer = GetLayer(i);
        if ((aSelectedOnly && !layer->GetSelected()) ||
            (aExcludeImageLayers && layer->GetKind() == TOVLayerKind::ovlkImage) ||
            (aExcludeLayer0 && i == 0))
            continue;
        written.push_back(layer);
    }
    const int32_t count = static_cast<int32_t>(written.size());
    int32_t width = MaxLayerWidth(), height = MaxLayerHeight();
    out.WriteBuffer(kSignature, sizeof kSignature);
    out.WriteBuffer(&aVersion, 4);
    out.WriteBuffer(&aCompressionFormat, 4);
    out.WriteBuffer(&count, 4);
    out.WriteBuffer(&width, 4);
    out.WriteBuffer(&height, 4);
    // The description is always written empty.
    WriteString(out, aVersion, std::string());
    const uint8_t hasLayer0 = aExcludeLayer0 ? 0 : 1;
    out.WriteBuffer(&hasLayer0, 1);

    std::unique_ptr<TOVBitmap> thumbnail;
    if (aSaveThumbnail && OVGlobalSettings().GetThumbnailSize() >= 1)
        thumbnail = Thumbnail(*this, aExcludeLayer0 && count == 1);
    const uint8_t hasThumbnail = thumbnail ? 1 : 0;
    out.WriteBuffer(&hasThumbnail, 1);
    if (thumbnail) {
        // The length field is written as a placeholder and patched after the image is encoded. It
        // counts itself plus the image bytes, as ReadHeader expects.
        const int64_t sizeAt = out.GetPosition();
        int32_t size = 0;
        out.WriteBuffer(&size, 4);
        OVSaveImageFormat(*thumbnail, out,
                          aVersion >= kJpegThumbnailVersion ? kOVImageFormatJPEG : kOVImageFormatPNG);
        const int64_t end = out.GetPosition();
        size = static_cast<int32_t>(end - sizeAt);
        out.SetPosition(sizeAt);
        out.WriteBuffer(&size, 4);
        out.SetPosition(end);
    }
    // For example, three layers report 25, 50 and 75 before each record, and 100 after the flush.
    for (int32_t i = 0; i < count; ++i) {
        // Counted over the layers written, so that skipped layers never take it past 100.
        Report(aProgress, *this, MulDiv(i + 1, 100, count + 1));
        written[static_cast<size_t>(i)]->SaveToStream(out, false, aCompressionFormat, aVersion);
    }
    // The last buffered block reaches aStream only here.
    out.Flush();
    Report(aProgress, *this, 100);
}

bool TOvraluxView::LayersLoadFromStream(TStream& aStream, bool aAppend, const TOVProgressEvent& aProgress) {
    // Returns false, with the stream back at its start, only for a stream that is not a layer
    // stream. Damage inside the records throws before the view is changed.
    const int64_t start = aStream.GetPosition();
    THeader header;
    if (!ReadHeader(aStream, header)) {
        aStream.SetPosition(start);
        return false;
    }
    Report(aProgress, *this, 0);

    // Every record is read into layers held aside, so that a damaged stream leaves the view as it was.
    std::unique_ptr<TOVLayer> background;
    std::vector<std::unique_ptr<TOVLayer>> added;
    // Record 0 replaces layer 0 only on a fresh load of a file that has layer 0; when appending,
    // every record becomes a new layer.
    const bool intoLayer0 = !aAppend && header.HasLayer0;
    for (int32_t i = 0; i < header.LayerCount; ++i) {
        Report(aProgress, *this, MulDiv(i + 1, 100, header.LayerCount + 1));
        const int64_t recordAt = aStream.GetPosition();
        int32_t size = 0, version = 0, kind = 0;
        // The record header is only peeked for its kind; the stream is rewound so that the layer
        // reads its whole record itself.
        OVCheckRecordHeader(aStream, size, version, kind);
        aStream.SetPosition(recordAt);
        if (!OVIsEnumValue<TOVLayerKind>(kind))
            TOVRecordIO::Corrupt();
        const auto layerKind = static_cast<TOVLayerKind>(kind);
        const bool isLayer0 = intoLayer0 && i == 0;
        // Layer 0 is the background image: any other kind there is damage.
        if (isLayer0 && layerKind != TOVLayerKind::ovlkImage)
            TOVRecordIO::Corrupt();
        std::unique_ptr<TOVLayer> layer = OVCreateLayer(layerKind, this);
        layer->LoadFromStream(aStream);
        if (isLayer0)
            background = std::move(layer);
        else
            added.push_back(std::move(layer));
    }

    // From here on the view changes; the lock gathers these changes into one update when it is
    // released on return.
    TUpdateLock lock(*this);
    if (!aAppend)
        fLayerList->LayersClear(false);
    if (background) {
        // The existing layer 0 takes the loaded content and guid and is marked unmodified.
        TOVLayer& layer0 = *GetLayer(0);
        layer0.Assign(*background);
        layer0.SetGuid(background->GetGuid());
        layer0.SetModified(false);
    }
    for (auto& layer : added) {
        TOVLayer* adopted = layer.get();
        // Adopt takes ownership, so the raw pointer is kept to update the client box after the
        // move.
        fLayerList->Adopt(std::move(layer));
        adopted->UpdateClientAreaBox(true);
    }
    // The last loaded layer becomes current. A fresh load then moves the current layer back to 0
    // and, with multi-select, clears the selection of every other layer.
    if (!added.empty())
        SetLayersCurrentEx(GetLayersCount() - 1, false, false, false);
    if (!aAppend) {
        SetLayersCurrentEx(0, false, false, false);
        if (fLayerOptions.Contains(loAllowMultiSelect))
            for (int i = 1; i < GetLayersCount(); ++i)
                fLayerList->At(i).StoreSelected(false);
    }
    Report(aProgress, *this, 100);
    return true;
}

void TOvraluxView::LayersSaveToFile(const std::string& aFileName, int32_t aCompressionFormat) {
    // The save goes to a side file that is renamed to the target only after a complete save. On
    // any failure the side file is removed; the file stream closes at the end of the try block,
    // before the rename.
    const std::string temporary = aFileName + ".saving";
    try {
        TFileStream file(temporary, TFileMode::fmCreate);
        // Saves all layers with no thumbnail and no progress event, at the current version.
        LayersSaveToStream(file, aCompressionFormat, false, false, false, false, nullptr, kOVNVersion);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    if (std::rename(temporary.c_str(), aFileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw EWriteError("Cannot replace " + aFileName);
    }
}

bool TOvraluxView::LayersLoadFromFile(const std::string& aFileName, bool aAppend) {
    TFileStream file(aFileName, TFileMode::fmOpenRead);
    // A file that is not a layer stream returns false.
    return LayersLoadFromStream(file, aAppend, nullptr);
}

} // namespace ov
