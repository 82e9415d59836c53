/*
 * Keeps a raster's pixels in plain memory, fragments, a temporary file, an adopted buffer or a
 * platform bitmap, and keeps its fields in step with that storage. Allocate decides whether to
 * reallocate, and AllocateStorage picks the place by size and settings. UpdateRowAddressing then
 * caches row 0 and the row step when the storage's rows stay put, so such bitmaps are addressed
 * directly while others go through the storage per row. The copy methods move their own alpha
 * channel aside around Allocate, which frees it on reallocation. Changes end in Changed, whose
 * fOnChanged call waits while fChangeBatch is nonzero.
 */
#include "graphics/TOVBitmap.h"

#include "graphics/EOVException.h"
#include "graphics/TOVBitmapChangeBatch_p.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/storage/TOVFileStorage.h"
#include "graphics/storage/TOVFragmentStorage.h"
#include "graphics/storage/TOVMemoryStorage.h"
#include "graphics/storage/TOVPlatformStorage.h"
#include "platform/rtl/Math.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

namespace {

// A non-negative setting is used as is. A negative one derives the threshold from physical memory
// divided by 1.1, so 16 GiB gives about 14.5 GiB, or uses 0x2000000 when the memory size is
// unknown (0).
int64_t ThresholdFromSettings() {
    const int64_t setting = OVGlobalSettings().GetDefMinFileSize();
    if (setting >= 0)
        return setting;
    const uint64_t memory = GetTotalPhysicalMemory();
    return memory > 0 ? Trunc(static_cast<double>(memory) / 1.1) : 0x2000000;
}

} // namespace

// ---- Construction -----------------------------------------------------------------------------------

TOVBitmap::TOVBitmap() : fMinFileSize(ThresholdFromSettings()) {}

TOVBitmap::TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat)
    : TOVBitmap() {
    Allocate(aImageWidth, aImageHeight, aImagePixelFormat);
    // Cleared after allocating, so the Changed raised by Allocate does not leave a new bitmap
    // marked as modified.
    fModified = false;
}

TOVBitmap::TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat,
                     const TOVBitmap& aStoredLike)
    : TOVBitmap() {
    // Copied before Allocate, so memory or file is chosen by the same limit as aStoredLike's.
    fMinFileSize = aStoredLike.fMinFileSize;
    Allocate(aImageWidth, aImageHeight, aImagePixelFormat);
    fModified = false;
}

TOVBitmap::TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TColor aFillColor, int32_t aAlpha)
    : TOVBitmap() {
    Allocate(aImageWidth, aImageHeight, aFillColor, aAlpha);
    fModified = false;
}

TOVBitmap::TOVBitmap(TOVBitmap* aImage) : TOVBitmap() {
    Assign(aImage);
    fModified = false;
}

TOVBitmap::TOVBitmap(TOVBitmap* aImage, const TRect& aRect) : TOVBitmap() {
    // aRect is inclusive: (10, 20)–(19, 29) gives a 10 × 10 bitmap in aImage's format.
    Allocate(aRect.Right - aRect.Left + 1, aRect.Bottom - aRect.Top + 1, aImage->GetPixelFormat());
    CopyRectFrom(*aImage, aRect);
    fModified = false;
}

TOVBitmap::~TOVBitmap() {
    FreeImage(true);
}

std::unique_ptr<TOVBitmap> TOVBitmap::CreateAsAlphaChannel(int32_t aImageWidth, int32_t aImageHeight,
                                                           TOVLocation aImageLocation) {
    // Keeps this bitmap's default threshold, while CreateOwnAlphaChannel copies its owner's
    // location and threshold.
    return OpaqueAlpha(aImageWidth, aImageHeight, aImageLocation, std::nullopt);
}

std::unique_ptr<TOVBitmap> TOVBitmap::CreateOwnAlphaChannel(int32_t aImageWidth, int32_t aImageHeight) const {
    return OpaqueAlpha(aImageWidth, aImageHeight, fImage.fLocation, fMinFileSize);
}

std::unique_ptr<TOVBitmap> TOVBitmap::OpaqueAlpha(int32_t aImageWidth, int32_t aImageHeight,
                                                  TOVLocation aImageLocation,
                                                  std::optional<int64_t> aMinFileSize) {
    auto alpha = std::make_unique<TOVBitmap>();
    if (aMinFileSize)
        alpha->SetMinFileSize(*aMinFileSize);
    alpha->fIsAlpha = true;
    // An alpha plane is never a platform bitmap; AllocateStorage may still move it into a file by
    // size.
    alpha->fImage.fLocation = aImageLocation == ovTBitmap ? ovMemory : aImageLocation;
    // Only a successful allocation is filled with 255 and flagged Full; on failure the empty
    // bitmap is returned, still marked as alpha.
    if (alpha->Allocate(aImageWidth, aImageHeight, ov8g)) {
        for (int32_t y = 0; y < aImageHeight; ++y)
            std::memset(alpha->GetScanLine(y), 255, static_cast<size_t>(aImageWidth));
        alpha->fImage.fFull = true;
    }
    return alpha;
}

// ---- Allocation -------------------------------------------------------------------------------------

void TOVBitmap::SetFormatFields(TOVPixelFormat aFormat) {
    fImage.fPixelFormat = aFormat;
    fImage.fBitCount = BitsPerPixel(aFormat);
    fImage.fChannelCount = ChannelCount(aFormat);
    // Needs fWidth and fBitAlignment set first: width 101 at 24 bits with 32-bit alignment gives
    // (2424 + 31) / 32 × 4 = 304 bytes.
    fImage.fRowLen = RowLength(fImage.fWidth, fImage.fBitCount, fImage.fBitAlignment);
}

bool TOVBitmap::Allocate(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat) {
    // A value outside the enumeration (a cast from a number) has no row length to compute.
    if (!IsPixelFormat(aImagePixelFormat))
        RaiseOV(TOVMessage::ovmUnsupportedPixelFormat);
    bool ok = true;
    // Storage, with contents and alpha channel, is kept when size and format match and no full
    // reallocation is pending; Changed is raised either way.
    if (fImage.fFullReallocate || aImageWidth != fImage.fWidth || aImageHeight != fImage.fHeight ||
        aImagePixelFormat != fImage.fPixelFormat) {
        // An adopted platform bitmap is reshaped, not given up.
        std::unique_ptr<TOVStorage> adopted;
        // The adopted platform storage is taken out before FreeImage and put back with ovTBitmap.
        // AllocateStorage then resizes that same platform bitmap instead of making a new one.
        if (GetEncapsulatedFromTBitmap()) {
            fImage.fOVCanvas.reset();
            adopted = std::move(fImage.fStorage);
        }
        // FreeImage(true) also destroys the alpha channel, which is why AssignEx and AssignImage
        // move theirs aside before calling Allocate.
        FreeImage(true);
        if (adopted) {
            fImage.fStorage = std::move(adopted);
            fImage.fLocation = ovTBitmap;
        }
        fImage.fWidth = aImageWidth;
        fImage.fHeight = aImageHeight;
        fImage.fPixelFormat = aImagePixelFormat;
        ok = AllocateStorage();
        // After a failure IsEmpty is true, while fPixelFormat keeps the requested format.
        if (!ok) {
            fImage.fWidth = 0;
            fImage.fHeight = 0;
            fImage.fRowLen = 0;
        }
    }
    fImage.fFullReallocate = false;
    Changed();
    return ok;
}

bool TOVBitmap::AllocateStorage() {
    TImage& im = fImage;
    if (im.fWidth <= 0 || im.fHeight <= 0 || im.fPixelFormat == ovNull)
        return false;
    // An ov8p image starts with a 256-entry black palette; other formats have none.
    if (im.fPixelFormat == ov8p)
        im.fRGBPalette.resize(256, TRGB{0, 0, 0});
    else
        im.fRGBPalette.clear();
    SetFormatFields(im.fPixelFormat);
    // Refuses a zero row length and any row length × height that would overflow int64_t.
    if (im.fRowLen <= 0 || im.fRowLen > std::numeric_limits<int64_t>::max() / im.fHeight)
        return false;
    const uint64_t size = static_cast<uint64_t>(im.fRowLen) * static_cast<uint64_t>(im.fHeight);

    // Where the pixels go: images up to MinFileSize in memory, larger ones in a temporary file; a file
    // that cannot be created leaves the image in memory.
    const uint64_t threshold = static_cast<uint64_t>(std::max<int64_t>(fMinFileSize, 0));
    // The threshold only moves images between ovMemory and ovFile; ovTBitmap stays. With a
    // 10^8-byte threshold, 10000 × 10000 pixels at 24 bits (3 × 10^8 bytes) go to a file. A
    // negative fMinFileSize counts as 0, sending every image placed in memory to a file.
    if (im.fLocation == ovFile && size <= threshold)
        im.fLocation = ovMemory;
    else if (im.fLocation == ovMemory && size > threshold)
        im.fLocation = ovFile;
    // A file that cannot be created leaves fStorage null and falls through to the memory branch.
    if (im.fLocation == ovFile && !(im.fStorage = TOVFileStorage::Allocate(im.fHeight, im.fRowLen)))
        im.fLocation = ovMemory;
    if (im.fLocation == ovTBitmap) {
        if (!AllocateTBitmap(size))
            return false;
        im.fFull = false;
        UpdateRowAddressing();
        return true;
    }
    if (im.fLocation == ovMemory) {
        const TOVGlobalSettings& settings = OVGlobalSettings();
        // The system promises address space it may not be able to back; an image larger than the
        // physical memory is never kept in memory, as a heap with a commit limit would refuse it.
        const uint64_t physical = GetTotalPhysicalMemory();
        // A physical memory size of 0 means unknown and sets no limit.
        const bool fits = physical == 0 || size <= physical;
        if (fits)
            im.fStorage = TOVMemoryStorage::Allocate(im.fHeight, im.fRowLen, im.fMemoryAllocator);
        // Fragments are tried only when the image fits and the setting allows. After that comes a
        // file if AutoLocateOnDisk allows it; otherwise the allocation fails.
        if (!im.fStorage && fits && settings.GetAutoFragmentBitmap())
            im.fStorage = TOVFragmentStorage::Allocate(im.fHeight, im.fRowLen);
        if (!im.fStorage) {
            if (!settings.GetAutoLocateOnDisk())
                return false;
            im.fLocation = ovFile;
            if (!(im.fStorage = TOVFileStorage::Allocate(im.fHeight, im.fRowLen)))
                return false;
        }
    }
    im.fFull = false;
    UpdateRowAddressing();
    return true;
}

// The platform bitmap place: refused above the physical memory and for the formats a platform bitmap
// cannot hold (those refusals are raised and caught here, so the caller sees false).
bool TOVBitmap::AllocateTBitmap(uint64_t aSize) {
    TImage& im = fImage;
    try {
        const uint64_t physical = GetTotalPhysicalMemory();
        // Too large an image, or ovNull, returns false. The four formats a platform bitmap cannot
        // hold raise an exception, which the catch below turns into false.
        if (physical != 0 && aSize > physical)
            return false;
        TPixelFormat platformFormat = TPixelFormat::pf24bit;
        switch (im.fPixelFormat) {
        case ov1g:
            platformFormat = TPixelFormat::pf1bit;
            break;
        case ov8p:
        case ov8g:
            platformFormat = TPixelFormat::pf8bit;
            break;
        case ov16g:
            platformFormat = TPixelFormat::pf8bit;
            // The bitmap's own format becomes ov8g, so GetPixelFormat reports ov8g after an ov16g
            // request.
            SetFormatFields(ov8g);
            break;
        case ov24RGB:
            platformFormat = TPixelFormat::pf24bit;
            break;
        case ov32RGB:
            platformFormat = TPixelFormat::pf32bit;
            break;
        case ov32f:
            throw EOVException("ov32f pixel format not allowed when OVBitmap.Location=ovTBitmap");
        case ovCMYK:
            throw EOVException("ovCMYK pixel format not allowed when OVBitmap.Location=ovTBitmap");
        case ov48RGB:
            throw EOVException("ovRGB48 pixel format not allowed when OVBitmap.Location=ovTBitmap");
        case ovCIELab:
            throw EOVException("ovCIELab pixel format not allowed when OVBitmap.Location=ovTBitmap");
        case ovNull:
            return false;
        }
        // Reuses the adopted platform storage kept by Allocate, or makes a new one.
        if (!Platform())
            im.fStorage = std::make_unique<TOVPlatformStorage>();
        TBitmap* bitmap = Platform()->GetBitmap();
        bitmap->SetSize(1, 1);
        bitmap->SetPixelFormat(platformFormat);
        bitmap->SetSize(im.fWidth, im.fHeight);
        // The size is read back; a platform bitmap that did not take the requested size fails the
        // allocation.
        if (bitmap->GetWidth() != im.fWidth || bitmap->GetHeight() != im.fHeight)
            return false;
        ShapeTBitmap();
        return true;
    } catch (const EOVException&) {
        return false;
    }
}

TOVPlatformStorage* TOVBitmap::Platform() const {
    return dynamic_cast<TOVPlatformStorage*>(fImage.fStorage.get());
}

// After the platform bitmap changed shape: row length, gray ramp or palette, row table.
void TOVBitmap::ShapeTBitmap() {
    // The row length comes from the platform storage, replacing the one SetFormatFields computed.
    fImage.fRowLen = Platform()->Shape(fImage.fPixelFormat, fImage.fRGBPalette);
}

void TOVBitmap::PushPaletteToTBitmap() {
    if (TOVPlatformStorage* platform = Platform())
        platform->PushPalette(fImage.fRGBPalette);
}

// Rows that stay put are addressed directly: row 0 and the distance to the next.
void TOVBitmap::UpdateRowAddressing() {
    TImage& im = fImage;
    im.fSingleBlock = im.fStorage && im.fStorage->RowsStay() && im.fHeight > 0;
    if (!im.fSingleBlock) {
        im.fRowZero = nullptr;
        im.fRowStep = 0;
        return;
    }
    im.fRowZero = im.fStorage->Row(StoredRow(0), fAccess);
    // The step is the address distance between rows 0 and 1, so it follows whatever order and
    // spacing StoredRow and the storage give; a one-row image uses fRowLen. This runs again
    // whenever storage, height or fOrigin change.
    im.fRowStep = im.fHeight > 1 ? im.fStorage->Row(StoredRow(1), fAccess) - im.fRowZero : im.fRowLen;
}

uint8_t* TOVBitmap::ScanLineOtherPlace(int32_t aRow) {
    // Null when there is no storage or no rows.
    return fImage.fStorage && fImage.fHeight > 0 ? fImage.fStorage->Row(StoredRow(aRow), fAccess) : nullptr;
}

void TOVBitmap::PageOutRows() {
    if (fImage.fStorage)
        fImage.fStorage->PageOut();
}

void TOVBitmap::ReadRowPart(int32_t aRow, int64_t aOffset, int64_t aBytes, uint8_t* aOut) {
    // Copies aBytes from aOffset of a row, directly for a single block and through the storage
    // otherwise. With no storage aOut is left unwritten, and offsets are not checked.
    if (fImage.fSingleBlock)
        std::memcpy(aOut, GetScanLine(aRow) + aOffset, static_cast<size_t>(aBytes));
    else if (fImage.fStorage)
        fImage.fStorage->ReadPart(StoredRow(aRow), aOffset, aBytes, aOut);
}

void TOVBitmap::WriteRowPart(int32_t aRow, int64_t aOffset, int64_t aBytes, const uint8_t* aIn) {
    if (fImage.fSingleBlock)
        std::memcpy(GetScanLine(aRow) + aOffset, aIn, static_cast<size_t>(aBytes));
    else if (fImage.fStorage)
        fImage.fStorage->WritePart(StoredRow(aRow), aOffset, aBytes, aIn);
}

bool TOVBitmap::Allocate(int32_t aImageWidth, int32_t aImageHeight, TColor aFillColor, int32_t aAlpha) {
    TChangeBatch batch(*this);
    const bool ok = Allocate(aImageWidth, aImageHeight, ov24RGB);
    if (!ok)
        return false;
    const TRGB fill = TColor2TRGB(aFillColor);
    for (int32_t y = 0; y < fImage.fHeight; ++y) {
        TRGB* row = reinterpret_cast<TRGB*>(GetScanLine(y));
        std::fill(row, row + fImage.fWidth, fill);
    }
    // The alpha plane is written only for clNone (alpha 0) or aAlpha up to 254, with negatives
    // counting as 0: aAlpha 128 fills it with 128 and clears Full. From 255 up with a real colour
    // it is left untouched.
    if (aFillColor == clNone || aAlpha <= 254) {
        const uint8_t alpha = aFillColor == clNone ? 0 : static_cast<uint8_t>(std::max(aAlpha, 0));
        TOVBitmap* channel = GetAlphaChannel();
        for (int32_t y = 0; y < fImage.fHeight; ++y)
            std::memset(channel->GetScanLine(y), alpha, static_cast<size_t>(fImage.fWidth));
        channel->fImage.fFull = false;
    }
    return ok;
}

// The pixels are being given up: rows paged in from a file are dropped with it, not written back.
void TOVBitmap::ReleaseStorage() {
    fImage.fOVCanvas.reset();
    fImage.fStorage.reset();
    // Direct addressing is cleared with the storage, so no cached row pointer outlives it.
    fImage.fSingleBlock = false;
    fImage.fRowZero = nullptr;
    fImage.fRowStep = 0;
}

void TOVBitmap::FreeImage(bool aFreeAlpha) {
    ReleaseStorage();
    // Only sizes, counts and Full are reset; pixel format, palette, location, origin and alignment
    // stay, and the next AllocateStorage starts from that location.
    fImage.fWidth = 0;
    fImage.fHeight = 0;
    fImage.fRowLen = 0;
    fImage.fBitCount = 0;
    fImage.fChannelCount = 0;
    fImage.fFull = false;
    if (aFreeAlpha)
        fImage.fAlphaChannel.reset();
}

void TOVBitmap::Clear() {
    FreeImage(true);
    Changed();
}

bool TOVBitmap::IsEmpty() const {
    return fImage.fWidth == 0 || fImage.fHeight == 0 || fImage.fRowLen == 0 || fImage.fBitCount == 0;
}

bool TOVBitmap::IsSize(int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat) const {
    // ovNull as aPixelFormat matches any format.
    return fImage.fWidth == aWidth && fImage.fHeight == aHeight &&
           (aPixelFormat == ovNull || aPixelFormat == fImage.fPixelFormat);
}

uint8_t* TOVBitmap::GetRow(int32_t aRow) {
    // Single-block rows need no pin; other storages pin the row until FreeRow is called with the
    // same row.
    if (fImage.fSingleBlock)
        return GetScanLine(aRow);
    return fImage.fStorage ? fImage.fStorage->PinRow(StoredRow(aRow), fAccess) : nullptr;
}

TOVPixmap TOVBitmap::Pixmap() {
    if (fImage.fSingleBlock)
        return TOVPixmap(fImage.fRowZero, fImage.fRowStep, fImage.fWidth, fImage.fHeight,
                         fImage.fPixelFormat);
    // Fragments are read from several threads at once; a file's window is not.
    return TOVPixmap(*this, fImage.fLocation != ovFile);
}

void TOVBitmap::FreeRow(int32_t aRow) {
    if (!fImage.fSingleBlock && fImage.fStorage)
        fImage.fStorage->UnpinRow(StoredRow(aRow));
}

// ---- Copying and adopting ---------------------------------------------------------------------------

void TOVBitmap::AssignEx(TObject* aSource, bool) {
    // Copies pixels, format, alignment, origin, palette, Full, fAdjust and, unless this bitmap is
    // itself an alpha plane, the source's alpha channel. A source that is not a TOVBitmap raises,
    // self-assignment does nothing, and the bool argument is unused.
    TChangeBatch batch(*this);
    auto* source = dynamic_cast<TOVBitmap*>(aSource);
    if (!source)
        RaiseOV(TOVMessage::ovmInvalidSource);
    if (source == this)
        return;
    const TImage& from = source->fImage;
    // Copied before Allocate so the row lengths match the source's.
    fImage.fBitAlignment = from.fBitAlignment;
    if (fImage.fOrigin != from.fOrigin) {
        fImage.fOrigin = from.fOrigin;
        UpdateRowAddressing();
    }
    {
        // Neither read back from a destination file nor written back to the source's.
        TOVAccessScope readOnly(*source, {ovdRead});
        TOVAccessScope writeOnly(*this, {ovdWrite});
        std::unique_ptr<TOVBitmap> ownAlpha = std::move(fImage.fAlphaChannel);
        // Paging out writes the source's paged rows back to its file, so the whole-file copy below
        // sees them.
        source->PageOutRows();
        if (Allocate(from.fWidth, from.fHeight, from.fPixelFormat)) {
            PageOutRows();
            auto* toFile = dynamic_cast<TOVFileStorage*>(fImage.fStorage.get());
            auto* fromFile = dynamic_cast<TOVFileStorage*>(from.fStorage.get());
            // The file is copied whole only between two file-backed bitmaps with equal row lengths
            // and file sizes; otherwise, or when CopyTo fails, rows are copied one by one.
            const bool bothFiles = toFile && fromFile && fImage.fRowLen == from.fRowLen &&
                                   toFile->GetFile().GetSize() == fromFile->GetFile().GetSize();
            if (!bothFiles || !fromFile->GetFile().CopyTo(toFile->GetFile()))
                CopyRowsFrom(*source);
            PageOutRows(); // written back while this bitmap may only write
        }
        fImage.fAlphaChannel = std::move(ownAlpha);
    }
    // Copied even when Allocate failed.
    fImage.fAlphaLocation = from.fAlphaLocation;
    fImage.fFull = from.fFull;
    if (!fIsAlpha) {
        if (from.fAlphaChannel) {
            // A missing alpha mirror is created and filled by a nested AssignEx; a source without
            // one removes this bitmap's.
            if (!fImage.fAlphaChannel) {
                fImage.fAlphaChannel = std::make_unique<TOVBitmap>();
                fImage.fAlphaChannel->fIsAlpha = true;
            }
            fImage.fAlphaChannel->AssignEx(from.fAlphaChannel.get(), false);
        } else {
            fImage.fAlphaChannel.reset();
        }
    }
    source->CopyPaletteTo(this);
    fAdjust = source->fAdjust;
    Changed();
}

void TOVBitmap::AssignImage(TOVBaseBitmap* aSource) {
    // Copies pixels and palette only: alignment, origin, fAdjust and the alpha channel stay this
    // bitmap's, and the alpha location becomes iaAlphaChannel.
    TChangeBatch batch(*this);
    auto* source = dynamic_cast<TOVBitmap*>(aSource);
    if (!source)
        RaiseOV(TOVMessage::ovmInvalidSource);
    if (source == this)
        return;
    std::unique_ptr<TOVBitmap> ownAlpha = std::move(fImage.fAlphaChannel);
    if (Allocate(source->GetWidth(), source->GetHeight(), source->GetPixelFormat()))
        CopyRowsFrom(*source);
    fImage.fAlphaChannel = std::move(ownAlpha);
    source->CopyPaletteTo(this);
    fImage.fAlphaLocation = iaAlphaChannel;
    Changed();
}

void TOVBitmap::CopyRectFrom(TOVBitmap& aSource, const TRect& aRect) {
    TChangeBatch batch(*this);
    // aRect is inclusive; the part outside the source is left as allocated.
    const TRect clip = IntersectRect(Rect(aRect.Left, aRect.Top, aRect.Right + 1, aRect.Bottom + 1),
                                     Rect(0, 0, aSource.GetWidth(), aSource.GetHeight()));
    // With aRect (−2, −2)–(5, 5) on a 4 × 4 source, the clip is (0, 0, 4, 4) and dx is 2, so
    // source rows 0–3 land in rows 2–5 from column 2. Bytes per pixel come from this bitmap, so
    // both must share a bit count; sub-byte formats go pixel by pixel.
    if (!clip.IsEmpty() && !IsEmpty()) {
        const int32_t dx = clip.Left - aRect.Left;
        const int32_t bits = fImage.fBitCount;
        for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
            if (bits % 8 == 0) {
                std::memcpy(GetScanLine(y - aRect.Top) + static_cast<int64_t>(dx) * (bits / 8),
                            aSource.GetScanLine(y) + static_cast<int64_t>(clip.Left) * (bits / 8),
                            static_cast<size_t>(clip.Width()) * (bits / 8));
            } else {
                for (int32_t x = clip.Left; x < clip.Right; ++x)
                    SetPixels_ov1g(x - aRect.Left, y - aRect.Top, aSource.GetPixels_ov1g(x, y));
            }
        }
    }
    aSource.CopyPaletteTo(this);
    // A source alpha channel is cropped to the same inclusive rect and replaces this bitmap's;
    // without one, this bitmap's alpha stays.
    if (TOVBitmap* alpha = aSource.GetAlphaChannelOpt()) {
        auto copy = std::make_unique<TOVBitmap>(alpha, aRect);
        copy->SyncFull();
        ReplaceAlphaChannel(std::move(copy));
    }
    Changed();
}

void TOVBitmap::EncapsulateMemory(uint8_t* aMem, int32_t aBmpWidth, int32_t aBmpHeight,
                                  TOVPixelFormat aBmpPixelFormat, bool aDoFreeImage,
                                  TOVBitmapOrigin aOrigin) {
    // An invalid format raises before anything is freed.
    if (!IsPixelFormat(aBmpPixelFormat))
        RaiseOV(TOVMessage::ovmUnsupportedPixelFormat);
    // Storage we own is always released (never leaked); aDoFreeImage also drops the alpha channel.
    FreeImage(aDoFreeImage);
    fImage.fWidth = aBmpWidth;
    fImage.fHeight = aBmpHeight;
    SetFormatFields(aBmpPixelFormat);
    fImage.fRGBPalette.assign(aBmpPixelFormat == ov8p ? 256 : 0, TRGB{0, 0, 0});
    // The row length comes from the format and the current alignment; aMem must hold aBmpHeight
    // such rows.
    fImage.fStorage = TOVMemoryStorage::Adopt(aMem, aBmpHeight, fImage.fRowLen);
    fImage.fLocation = ovMemory;
    fImage.fOrigin = aOrigin;
    // Makes the next Allocate reallocate even at the same size and format, giving up the adopted
    // buffer.
    fImage.fFullReallocate = true;
    UpdateRowAddressing();
    Changed();
}

void TOVBitmap::CopyFromMemory(const uint8_t* aSrcBuffer, int32_t aSrcWidth, int32_t aSrcHeight,
                               TOVPixelFormat aSrcPixelFormat, TOVBitmapOrigin aSrcOrigin,
                               int64_t aSrcRowLen) {
    TChangeBatch batch(*this);
    fImage.fOrigin = aSrcOrigin;
    // Set before Allocate so even a same-size bitmap gets fresh storage instead of writing into an
    // adopted buffer.
    fImage.fFullReallocate = true;
    // A failed allocation, a null buffer or a non-positive row length returns with no pixels
    // copied.
    if (!Allocate(aSrcWidth, aSrcHeight, aSrcPixelFormat) || !aSrcBuffer || aSrcRowLen <= 0)
        return;
    // Each row copies the shorter of the two row lengths.
    const size_t bytes = static_cast<size_t>(std::min(aSrcRowLen, fImage.fRowLen));
    for (int32_t y = 0; y < aSrcHeight; ++y) {
        // A bottom-left buffer is read from its last row up: with height 3, row 0 comes from
        // buffer row 2.
        const int64_t stored = aSrcOrigin == ovboTOPLEFT ? y : static_cast<int64_t>(aSrcHeight) - 1 - y;
        std::memcpy(GetScanLine(y), aSrcBuffer + stored * aSrcRowLen, bytes);
    }
    Changed();
}

void TOVBitmap::SwitchTo(TOVBitmap* aTarget) {
    if (!aTarget || aTarget == this)
        return;
    // The target's image is freed, the images swapped, and the freed one now held here replaced by
    // an empty TImage. No Changed is raised.
    aTarget->FreeImage(true);
    std::swap(fImage, aTarget->fImage);
    aTarget->fModified = fModified;
    // The target is told about its new image; this bitmap keeps its own listeners.
    aTarget->fOnChanged = fOnChanged;
    fImage = TImage{};
}

void TOVBitmap::Swap(TOVBitmap* aTarget) {
    if (!aTarget || aTarget == this)
        return;
    // Images, modified flags and change handlers are exchanged; no Changed is raised on either
    // side.
    std::swap(fImage, aTarget->fImage);
    std::swap(fModified, aTarget->fModified);
    std::swap(fOnChanged, aTarget->fOnChanged);
}

const TOVFileBuffer* TOVBitmap::GetMemMap() const {
    const auto* file = dynamic_cast<const TOVFileStorage*>(fImage.fStorage.get());
    return file ? &file->GetFile() : nullptr;
}

int32_t TOVBitmap::GetFragmentsCount() const {
    const auto* fragments = dynamic_cast<const TOVFragmentStorage*>(fImage.fStorage.get());
    // 0 for storage that is not fragmented.
    return fragments ? fragments->GetCount() : 0;
}

int32_t TOVBitmap::GetRowsPerFragment() const {
    const auto* fragments = dynamic_cast<const TOVFragmentStorage*>(fImage.fStorage.get());
    return fragments ? fragments->GetRowsPerFragment() : 0;
}

bool TOVBitmap::GetEncapsulatedFromMemory() const {
    const auto* memory = dynamic_cast<const TOVMemoryStorage*>(fImage.fStorage.get());
    return memory && memory->Adopted();
}

bool TOVBitmap::GetEncapsulatedFromTBitmap() const {
    const TOVPlatformStorage* platform = Platform();
    return platform && platform->Adopted();
}

const std::vector<uint8_t*>& TOVBitmap::GetBitmapScanlines() const {
    // A static empty vector keeps the returned reference valid for bitmaps without platform
    // storage.
    static const std::vector<uint8_t*> kNone;
    const TOVPlatformStorage* platform = Platform();
    return platform ? platform->GetScanlines() : kNone;
}

// ---- Change tracking --------------------------------------------------------------------------------

void TOVBitmap::Changed() {
    fModified = true;
    fModified_UpdateLayer = true;
    // fChangeWatcher is called on every change; fOnChanged fires only while fChangeBatch is 0.
    if (fChangeWatcher)
        fChangeWatcher();
    if (fChangeBatch == 0)
        Fire(fOnChanged, this);
}

void TOVBitmap::SetModified(bool aValue) {
    // true raises a full Changed; false clears only fModified, leaving fModified_UpdateLayer set.
    if (aValue)
        Changed();
    else
        fModified = false;
}

} // namespace ov
