#include "graphics/TOVBitmap.h"

#include "graphics/EOVException.h"
#include "graphics/TOVCanvas.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/conversion/OVColorConversion.h"
#include "graphics/resampling/OVResample.h"
#include "graphics/storage/TOVFileStorage.h"
#include "graphics/storage/TOVFragmentStorage.h"
#include "graphics/storage/TOVMemoryStorage.h"
#include "graphics/storage/TOVPlatformStorage.h"
#include "platform/rtl/Math.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace ov {

using enum TOVPixelFormat;
using enum TOVLocation;
using enum TOVBitmapOrigin;
using enum TOVAlphaLocation;
using enum TOVDataAccessItem;

namespace {

// Bytes of a row that hold pixels (the padding excluded).
int64_t UsedRowBytes(int32_t aWidth, int32_t aBitCount) {
    return (static_cast<int64_t>(aWidth) * aBitCount + 7) / 8;
}

int64_t ThresholdFromSettings() {
    const int64_t setting = OVGlobalSettings().GetDefMinFileSize();
    if (setting >= 0)
        return setting;
    const uint64_t memory = GetTotalPhysicalMemory();
    return memory > 0 ? Trunc(static_cast<double>(memory) / 1.1) : 0x2000000;
}

} // namespace

// Suppresses notifications while an operation runs its steps, then notifies once if anything changed.
class TOVBitmap::TChangeBatch {
public:
    explicit TChangeBatch(TOVBitmap& aBitmap) : fBitmap(aBitmap), fWasModified(aBitmap.fModified) {
        ++aBitmap.fChangeBatch;
        aBitmap.fModified = false;
    }
    ~TChangeBatch() noexcept(false) {
        const bool changed = fBitmap.fModified;
        fBitmap.fModified = fWasModified || changed;
        if (--fBitmap.fChangeBatch == 0 && changed && std::uncaught_exceptions() == fExceptions)
            Fire(fBitmap.fOnChanged, &fBitmap);
    }
    TChangeBatch(const TChangeBatch&) = delete;
    TChangeBatch& operator=(const TChangeBatch&) = delete;

private:
    TOVBitmap& fBitmap;
    bool fWasModified;
    int fExceptions = std::uncaught_exceptions();
};

// ---- Construction -----------------------------------------------------------------------------------

TOVBitmap::TOVBitmap() : fMinFileSize(ThresholdFromSettings()) {}

TOVBitmap::TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat)
    : TOVBitmap() {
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
    Allocate(aRect.Right - aRect.Left + 1, aRect.Bottom - aRect.Top + 1, aImage->GetPixelFormat());
    CopyRectFrom(*aImage, aRect);
    fModified = false;
}

TOVBitmap::~TOVBitmap() {
    FreeImage(true);
}

std::unique_ptr<TOVBitmap> TOVBitmap::CreateAsAlphaChannel(int32_t aImageWidth, int32_t aImageHeight,
                                                           TOVLocation aImageLocation) {
    auto alpha = std::make_unique<TOVBitmap>();
    alpha->fIsAlpha = true;
    alpha->fImage.fLocation = aImageLocation == ovTBitmap ? ovMemory : aImageLocation;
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
    fImage.fRowLen = RowLength(fImage.fWidth, fImage.fBitCount, fImage.fBitAlignment);
}

bool TOVBitmap::Allocate(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat) {
    bool ok = true;
    if (fImage.fFullReallocate || aImageWidth != fImage.fWidth || aImageHeight != fImage.fHeight ||
        aImagePixelFormat != fImage.fPixelFormat) {
        // An adopted platform bitmap is reshaped, not given up.
        std::unique_ptr<TOVStorage> adopted;
        if (GetEncapsulatedFromTBitmap()) {
            fImage.fOVCanvas.reset();
            adopted = std::move(fImage.fStorage);
        }
        FreeImage(true);
        if (adopted) {
            fImage.fStorage = std::move(adopted);
            fImage.fLocation = ovTBitmap;
        }
        fImage.fWidth = aImageWidth;
        fImage.fHeight = aImageHeight;
        fImage.fPixelFormat = aImagePixelFormat;
        ok = AllocateStorage();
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
    if (im.fPixelFormat == ov8p)
        im.fRGBPalette.resize(256, TRGB{0, 0, 0});
    else
        im.fRGBPalette.clear();
    SetFormatFields(im.fPixelFormat);
    if (im.fRowLen <= 0 || im.fRowLen > std::numeric_limits<int64_t>::max() / im.fHeight)
        return false;
    const uint64_t size = static_cast<uint64_t>(im.fRowLen) * static_cast<uint64_t>(im.fHeight);

    // Where the pixels go: images up to MinFileSize in memory, larger ones in a temporary file; a file
    // that cannot be created leaves the image in memory.
    const uint64_t threshold = static_cast<uint64_t>(std::max<int64_t>(fMinFileSize, 0));
    if (im.fLocation == ovFile && size <= threshold)
        im.fLocation = ovMemory;
    else if (im.fLocation == ovMemory && size > threshold)
        im.fLocation = ovFile;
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
        const bool fits = physical == 0 || size <= physical;
        if (fits)
            im.fStorage = TOVMemoryStorage::Allocate(im.fHeight, im.fRowLen, im.fMemoryAllocator);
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
        if (!Platform())
            im.fStorage = std::make_unique<TOVPlatformStorage>();
        TBitmap* bitmap = Platform()->GetBitmap();
        bitmap->SetSize(1, 1);
        bitmap->SetPixelFormat(platformFormat);
        bitmap->SetSize(im.fWidth, im.fHeight);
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
    im.fRowStep = im.fHeight > 1 ? im.fStorage->Row(StoredRow(1), fAccess) - im.fRowZero : im.fRowLen;
}

uint8_t* TOVBitmap::ScanLineOtherPlace(int32_t aRow) {
    return fImage.fStorage && fImage.fHeight > 0 ? fImage.fStorage->Row(StoredRow(aRow), fAccess) : nullptr;
}

void TOVBitmap::PageOutRows() {
    if (fImage.fStorage)
        fImage.fStorage->PageOut();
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
    fImage.fSingleBlock = false;
    fImage.fRowZero = nullptr;
    fImage.fRowStep = 0;
}

void TOVBitmap::FreeImage(bool aFreeAlpha) {
    ReleaseStorage();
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
    return fImage.fWidth == aWidth && fImage.fHeight == aHeight &&
           (aPixelFormat == ovNull || aPixelFormat == fImage.fPixelFormat);
}

// ---- Size and layout changes ------------------------------------------------------------------------

void TOVBitmap::SetWidth(int32_t aValue) {
    if (aValue != fImage.fWidth)
        Resize(aValue, fImage.fHeight);
}

void TOVBitmap::SetHeight(int32_t aValue) {
    if (aValue != fImage.fHeight)
        Resize(fImage.fWidth, aValue);
}

void TOVBitmap::Resize(int32_t aWidth, int32_t aHeight) {
    TChangeBatch batch(*this);
    if (fImage.fAlphaChannel)
        fImage.fAlphaChannel->Resize(aWidth, aHeight);
    const bool hasPixels = !IsEmpty();
    if (hasPixels && aWidth > 0 && aHeight > 0 && Platform()) {
        // The platform bitmap keeps its content while it changes size (its canvas does not).
        fImage.fOVCanvas.reset();
        Platform()->GetBitmap()->SetSize(aWidth, aHeight);
        fImage.fWidth = aWidth;
        fImage.fHeight = aHeight;
        ShapeTBitmap();
        UpdateRowAddressing();
        fImage.fFull = false;
    } else if (hasPixels && aWidth > 0 && aHeight > 0) {
        TOVBitmap old;
        MoveImageAside(old);
        const TImage& was = old.fImage;
        TakeContentFrom(old, Allocate(aWidth, aHeight, was.fPixelFormat));
        fImage.fFull = false;
    } else {
        // Without pixels only the numbers change.
        const TOVPixelFormat format = fImage.fPixelFormat;
        if (!IsEmpty())
            FreeImage(false);
        fImage.fWidth = aWidth;
        fImage.fHeight = aHeight;
        SetFormatFields(format);
        fImage.fFullReallocate = true;
    }
    Changed();
}

// Moves the image into aOld (SwitchTo) and keeps the settings that shape the next allocation.
void TOVBitmap::MoveImageAside(TOVBitmap& aOld) {
    SwitchTo(&aOld);
    const TImage& was = aOld.fImage;
    fImage.fBitAlignment = was.fBitAlignment;
    fImage.fOrigin = was.fOrigin;
    fImage.fMemoryAllocator = was.fMemoryAllocator;
    fImage.fLocation = was.fLocation;
    fImage.fAlphaLocation = was.fAlphaLocation;
    fImage.fPaletteUsed = was.fPaletteUsed;
}

// After a re-allocation: the old rows and palette come back when storage was had, the alpha channel in
// any case.
void TOVBitmap::TakeContentFrom(TOVBitmap& aOld, bool aAllocated) {
    if (aAllocated) {
        CopyRowsFrom(aOld);
        fImage.fRGBPalette = aOld.fImage.fRGBPalette;
        if (fImage.fLocation == ovTBitmap)
            PushPaletteToTBitmap();
    }
    fImage.fAlphaChannel = std::move(aOld.fImage.fAlphaChannel);
}

// Copies the rows both images have, min(row lengths) bytes each.
void TOVBitmap::CopyRowsFrom(TOVBitmap& aSource) {
    const int32_t rows = std::min(fImage.fHeight, aSource.fImage.fHeight);
    const size_t bytes = static_cast<size_t>(std::min(fImage.fRowLen, aSource.fImage.fRowLen));
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(GetScanLine(y), aSource.GetScanLine(y), bytes);
}

void TOVBitmap::SetBitAlignment(int32_t aValue) {
    TChangeBatch batch(*this);
    if (aValue == fImage.fBitAlignment || aValue <= 0 || aValue % 8 != 0)
        return;
    if (IsEmpty()) {
        fImage.fBitAlignment = aValue;
        fImage.fRowLen = RowLength(fImage.fWidth, fImage.fBitCount, aValue);
        return;
    }
    if (fImage.fLocation != ovMemory) {
        fImage.fBitAlignment = aValue; // the next allocation uses it
        return;
    }
    // Re-lay the rows: same size, new row length, content, palette and alpha kept.
    TOVBitmap old;
    MoveImageAside(old);
    const TImage& was = old.fImage;
    fImage.fBitAlignment = aValue;
    TakeContentFrom(old, Allocate(was.fWidth, was.fHeight, was.fPixelFormat));
    Changed();
}

void TOVBitmap::SetOrigin(TOVBitmapOrigin aValue) {
    if (aValue == fImage.fOrigin)
        return;
    FlipStoredRows();
    fImage.fOrigin = aValue;
    UpdateRowAddressing();
    if (fImage.fAlphaChannel)
        fImage.fAlphaChannel->SetOrigin(aValue);
    Changed();
}

// Reverses the stored rows, so that the rows seen through GetScanLine stay the same when the origin
// turns.
void TOVBitmap::FlipStoredRows() {
    if (IsEmpty())
        return;
    std::vector<uint8_t> swap(static_cast<size_t>(fImage.fRowLen));
    for (int32_t top = 0, bottom = fImage.fHeight - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = GetRow(top);
        uint8_t* b = GetRow(bottom);
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
        FreeRow(bottom);
        FreeRow(top);
    }
}

void TOVBitmap::SetLocation(TOVLocation aValue) {
    if (aValue == fImage.fLocation)
        return;
    if (IsEmpty()) {
        fImage.fLocation = aValue; // remembered for the next allocation
        fImage.fFullReallocate = true;
        return;
    }
    TChangeBatch batch(*this);
    TOVBitmap old;
    MoveImageAside(old);
    fImage.fLocation = aValue;
    fImage.fFullReallocate = true;
    const TImage& was = old.fImage;
    if (Allocate(was.fWidth, was.fHeight, was.fPixelFormat) && fImage.fLocation == was.fLocation) {
        // The allocation ended where the image already was: keep the old storage.
        old.SwitchTo(this);
        return;
    }
    TakeContentFrom(old, !IsEmpty());
    Changed();
}

void TOVBitmap::SetMemoryAllocator(TOVMemoryAllocator aValue) {
    if (aValue == fImage.fMemoryAllocator)
        return;
    FreeImage(true);
    fImage.fMemoryAllocator = aValue;
    fImage.fFullReallocate = true;
}

// An empty bitmap records the format (and allocates when it has a size); a bitmap with pixels is
// converted through CopyAndConvertFormat, keeping its alpha channel.
void TOVBitmap::SetPixelFormat(TOVPixelFormat aValue) {
    TChangeBatch batch(*this);
    if (aValue == fImage.fPixelFormat)
        return;
    if (aValue != ov32RGB)
        SetAlphaLocation(iaAlphaChannel);
    if (IsEmpty()) {
        SetFormatFields(aValue);
        fImage.fFullReallocate = true;
        if (fImage.fWidth > 0 && fImage.fHeight > 0)
            Allocate(fImage.fWidth, fImage.fHeight, aValue);
        return;
    }
    const TOVPixelFormat from = fImage.fPixelFormat;
    TOVBitmap old;
    MoveImageAside(old);
    const TImage& was = old.fImage;
    // The display window of a gray image is applied by the conversion, so it is not applied again.
    const bool windowed = (from == ov8g || from == ov16g) && GetWhiteValue() != GetBlackValue();
    if (windowed) {
        old.SetBlackValue(GetBlackValue());
        old.SetWhiteValue(GetWhiteValue());
    }
    if (Allocate(was.fWidth, was.fHeight, aValue)) {
        CopyAndConvertFormat(&old);
        if (windowed) {
            SetBlackValue(0);
            SetWhiteValue(0);
        }
    }
    fImage.fAlphaChannel = std::move(old.fImage.fAlphaChannel);
    Changed();
}

// ---- Rows and pixels --------------------------------------------------------------------------------

uint8_t* TOVBitmap::GetRow(int32_t aRow) {
    if (fImage.fSingleBlock)
        return GetScanLine(aRow);
    return fImage.fStorage ? fImage.fStorage->PinRow(StoredRow(aRow), fAccess) : nullptr;
}

void TOVBitmap::FreeRow(int32_t aRow) {
    if (!fImage.fSingleBlock && fImage.fStorage)
        fImage.fStorage->UnpinRow(StoredRow(aRow));
}

uint8_t* TOVBitmap::GetSegment(int32_t aRow, int32_t aCol, int32_t) {
    return GetScanLine(aRow) + static_cast<int64_t>(aCol) * (fImage.fBitCount / 8);
}

void TOVBitmap::SetPixels_ov1g(int32_t x, int32_t y, bool aWhite) {
    uint8_t& byte = GetScanLine(y)[x >> 3];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    byte = aWhite ? (byte | mask) : (byte & ~mask);
}

TRGB TOVBitmap::GetPixels(int32_t x, int32_t y) {
    switch (fImage.fPixelFormat) {
    case ovNull:
        return TRGB{0, 0, 0};
    case ov1g: {
        const uint8_t v = GetPixels_ov1g(x, y) ? 255 : 0;
        return TRGB{v, v, v};
    }
    case ov8p:
        return GetPalette(PixelAt<uint8_t>(x, y));
    case ov8g: {
        const uint8_t v = PixelAt<uint8_t>(x, y);
        return TRGB{v, v, v};
    }
    case ov16g: {
        const uint8_t v = static_cast<uint8_t>(PixelAt<uint16_t>(x, y) >> 8);
        return TRGB{v, v, v};
    }
    case ov24RGB:
        return PixelAt<TRGB>(x, y);
    case ov32f: {
        const uint8_t v =
            static_cast<uint8_t>(std::clamp<int64_t>(Trunc(PixelAt<float>(x, y) * 255.0), 0, 255));
        return TRGB{v, v, v};
    }
    case ovCMYK:
        return CMYK2RGB(PixelAt<TCMYK>(x, y));
    case ov48RGB: {
        const TRGB48 p = PixelAt<TRGB48>(x, y);
        return CreateRGB(static_cast<uint8_t>(p.r >> 8), static_cast<uint8_t>(p.g >> 8),
                         static_cast<uint8_t>(p.b >> 8));
    }
    case ovCIELab:
        return CIELab2RGB(PixelAt<TCIELab>(x, y));
    case ov32RGB: {
        const TRGBA p = PixelAt<TRGBA>(x, y);
        return TRGB{p.b, p.g, p.r};
    }
    }
    return TRGB{0, 0, 0};
}

void TOVBitmap::SetPixels(int32_t x, int32_t y, TRGB aValue) {
    switch (fImage.fPixelFormat) {
    case ovNull:
        return;
    case ov1g:
        SetPixels_ov1g(x, y, OVGrayOf(aValue) >= 128);
        return;
    case ov8p:
        PixelAt<uint8_t>(x, y) = OVNearestPaletteIndex(fImage.fRGBPalette, aValue);
        return;
    case ov8g:
        PixelAt<uint8_t>(x, y) = OVGrayOf(aValue);
        return;
    case ov16g:
        PixelAt<uint16_t>(x, y) =
            static_cast<uint16_t>((aValue.r * 257 * 212 + aValue.g * 257 * 713 + aValue.b * 257 * 75) / 1000);
        return;
    case ov24RGB:
        PixelAt<TRGB>(x, y) = aValue;
        return;
    case ov32f:
        PixelAt<float>(x, y) =
            static_cast<float>((0.2126 * aValue.r + 0.7152 * aValue.g + 0.0722 * aValue.b) / 255);
        return;
    case ovCMYK:
        PixelAt<TCMYK>(x, y) = RGB2CMYK(aValue);
        return;
    case ov48RGB:
        PixelAt<TRGB48>(x, y) =
            TRGB48{static_cast<uint16_t>(aValue.r * 257), static_cast<uint16_t>(aValue.g * 257),
                   static_cast<uint16_t>(aValue.b * 257)};
        return;
    case ovCIELab:
        PixelAt<TCIELab>(x, y) = RGB2CIELab(aValue);
        return;
    case ov32RGB: {
        TRGBA& p = PixelAt<TRGBA>(x, y);
        p.b = aValue.b;
        p.g = aValue.g;
        p.r = aValue.r;
        return;
    }
    }
}

uint8_t TOVBitmap::GetAlpha(int32_t x, int32_t y) {
    if (fIsAlpha)
        return PixelAt<uint8_t>(x, y);
    if (fImage.fAlphaLocation == iaRGBA && fImage.fPixelFormat == ov32RGB)
        return PixelAt<TRGBA>(x, y).a;
    return GetAlphaChannel()->PixelAt<uint8_t>(x, y);
}

void TOVBitmap::SetAlpha(int32_t x, int32_t y, uint8_t aValue) {
    if (fIsAlpha) {
        PixelAt<uint8_t>(x, y) = aValue;
        if (aValue != 255)
            fImage.fFull = false;
    } else if (fImage.fAlphaLocation == iaRGBA && fImage.fPixelFormat == ov32RGB) {
        PixelAt<TRGBA>(x, y).a = aValue;
    } else {
        TOVBitmap* channel = GetAlphaChannel();
        channel->PixelAt<uint8_t>(x, y) = aValue;
        if (aValue != 255)
            channel->fImage.fFull = false;
    }
    Changed();
}

// ---- Palette ----------------------------------------------------------------------------------------

TRGB TOVBitmap::GetPalette(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetPaletteLength())
        return TRGB{0, 0, 0};
    return fImage.fRGBPalette[aIndex];
}

void TOVBitmap::SetPalette(int aIndex, TRGB aValue) {
    if (aIndex < 0 || aIndex >= GetPaletteLength())
        return;
    fImage.fRGBPalette[aIndex] = aValue;
    if (fImage.fLocation == ovTBitmap)
        PushPaletteToTBitmap();
    Changed();
}

void TOVBitmap::CopyPaletteTo(TOVBaseBitmap* aDest) const {
    auto* dest = dynamic_cast<TOVBitmap*>(aDest);
    if (!dest || dest == this)
        return;
    dest->fImage.fRGBPalette = fImage.fRGBPalette;
    dest->fImage.fPaletteUsed = fImage.fRGBPalette.empty() ? 256 : fImage.fPaletteUsed;
    if (dest->fImage.fLocation == ovTBitmap && dest->fImage.fPixelFormat == ov8p)
        dest->PushPaletteToTBitmap();
}

bool TOVBitmap::IsPaletteNull() const {
    return std::all_of(fImage.fRGBPalette.begin(), fImage.fRGBPalette.end(), [](TRGB c) {
        return c == TRGB{0, 0, 0};
    });
}

// ---- Alpha ------------------------------------------------------------------------------------------

TOVBitmap* TOVBitmap::GetAlphaChannel() {
    SetAlphaLocation(iaAlphaChannel);
    if (fIsAlpha)
        return nullptr;
    if (!fImage.fAlphaChannel)
        fImage.fAlphaChannel = CreateAsAlphaChannel(fImage.fWidth, fImage.fHeight, fImage.fLocation);
    return fImage.fAlphaChannel.get();
}

bool TOVBitmap::HasAlphaChannel(bool aValidate) {
    if (aValidate && fImage.fAlphaChannel && fImage.fAlphaChannel->SyncFull())
        fImage.fAlphaChannel.reset();
    return fImage.fAlphaChannel != nullptr;
}

void TOVBitmap::ReplaceAlphaChannel(std::unique_ptr<TOVBitmap> aValue) {
    if (aValue.get() == fImage.fAlphaChannel.get()) {
        (void)aValue.release(); // already ours: never own it twice
        return;
    }
    if (aValue)
        aValue->fIsAlpha = true;
    fImage.fAlphaChannel = std::move(aValue);
    Changed();
}

std::unique_ptr<TOVBitmap> TOVBitmap::DetachAlphaChannel(bool aCreateIfNotExists) {
    if (aCreateIfNotExists && !fIsAlpha)
        GetAlphaChannel();
    return std::move(fImage.fAlphaChannel);
}

void TOVBitmap::SyncAlphaChannel(bool aAntiAlias, bool aClearHiddenContent) {
    TOVBitmap* alpha = fImage.fAlphaChannel.get();
    if (!alpha) {
        if (!aClearHiddenContent && !fIsAlpha)
            GetAlphaChannel();
        return;
    }
    if (!alpha->IsSize(fImage.fWidth, fImage.fHeight, ov8g) && alpha->GetPixelFormat() == ov8g &&
        !alpha->IsEmpty()) {
        TOVBitmap scaled(fImage.fWidth, fImage.fHeight, ov8g);
        OVResampleEx(*alpha, scaled, aAntiAlias ? TResampleFilter::rfBicubic : TResampleFilter::rfNone);
        scaled.SwitchTo(alpha);
    }
    alpha->SyncFull();
    if (aClearHiddenContent)
        for (int32_t y = 0; y < fImage.fHeight; ++y) {
            const uint8_t* a = alpha->GetScanLine(y);
            for (int32_t x = 0; x < fImage.fWidth; ++x)
                if (a[x] == 0)
                    SetPixels(x, y, TRGB{0, 0, 0});
        }
}

bool TOVBitmap::SyncFull() {
    const int64_t bytes = UsedRowBytes(fImage.fWidth, fImage.fBitCount);
    bool full = !IsEmpty();
    for (int32_t y = 0; full && y < fImage.fHeight; ++y) {
        const uint8_t* row = GetScanLine(y);
        full = std::all_of(row, row + bytes, [](uint8_t b) { return b == 255; });
    }
    fImage.fFull = full;
    return full;
}

bool TOVBitmap::IsBlank() {
    if (IsEmpty())
        return true;
    const int64_t bytes = UsedRowBytes(fImage.fWidth, fImage.fBitCount);
    const uint8_t first = GetScanLine(0)[0];
    for (int32_t y = 0; y < fImage.fHeight; ++y) {
        const uint8_t* row = GetScanLine(y);
        if (!std::all_of(row, row + bytes, [first](uint8_t b) { return b == first; }))
            return false;
    }
    return true;
}

TOVAlphaLocation TOVBitmap::GetAlphaLocation() {
    if (fImage.fPixelFormat != ov32RGB)
        fImage.fAlphaLocation = iaAlphaChannel;
    return fImage.fAlphaLocation;
}

void TOVBitmap::SetAlphaLocation(TOVAlphaLocation aValue) {
    TChangeBatch batch(*this);
    if (fIsAlpha || aValue == GetAlphaLocation())
        return;
    if (aValue == iaRGBA) {
        if (!IsEmpty()) {
            SetPixelFormat(ov32RGB);
            // The alpha moves into the fourth bytes; without one (or with an opaque one) they are 255.
            TOVBitmap* alpha = fImage.fAlphaChannel.get();
            const bool opaque = !alpha || alpha->SyncFull();
            for (int32_t y = 0; y < fImage.fHeight; ++y) {
                TRGBA* row = reinterpret_cast<TRGBA*>(GetScanLine(y));
                const uint8_t* a = opaque ? nullptr : alpha->GetScanLine(y);
                for (int32_t x = 0; x < fImage.fWidth; ++x)
                    row[x].a = a ? a[x] : 255;
            }
            fImage.fAlphaChannel.reset();
        }
        fImage.fAlphaLocation = iaRGBA;
    } else {
        // The fourth bytes become the separate alpha channel.
        fImage.fAlphaLocation = iaAlphaChannel;
        if (!IsEmpty()) {
            TOVBitmap* alpha = GetAlphaChannel();
            for (int32_t y = 0; y < fImage.fHeight; ++y) {
                const TRGBA* row = reinterpret_cast<const TRGBA*>(GetScanLine(y));
                uint8_t* a = alpha->GetScanLine(y);
                for (int32_t x = 0; x < fImage.fWidth; ++x)
                    a[x] = row[x].a;
            }
            alpha->SyncFull();
        }
    }
    Changed();
}

// ---- Copying and adopting ---------------------------------------------------------------------------

void TOVBitmap::AssignEx(TObject* aSource, bool) {
    TChangeBatch batch(*this);
    auto* source = dynamic_cast<TOVBitmap*>(aSource);
    if (!source)
        RaiseOV(TOVMessage::ovmInvalidSource);
    if (source == this)
        return;
    const TImage& from = source->fImage;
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
        source->PageOutRows();
        if (Allocate(from.fWidth, from.fHeight, from.fPixelFormat)) {
            PageOutRows();
            auto* toFile = dynamic_cast<TOVFileStorage*>(fImage.fStorage.get());
            auto* fromFile = dynamic_cast<TOVFileStorage*>(from.fStorage.get());
            const bool bothFiles = toFile && fromFile && fImage.fRowLen == from.fRowLen &&
                                   toFile->GetFile().GetSize() == fromFile->GetFile().GetSize();
            if (!bothFiles || !fromFile->GetFile().CopyTo(toFile->GetFile()))
                CopyRowsFrom(*source);
            PageOutRows(); // written back while this bitmap may only write
        }
        fImage.fAlphaChannel = std::move(ownAlpha);
    }
    fImage.fAlphaLocation = from.fAlphaLocation;
    fImage.fFull = from.fFull;
    if (!fIsAlpha) {
        if (from.fAlphaChannel) {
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
    // Storage we own is always released (never leaked); aDoFreeImage also drops the alpha channel.
    FreeImage(aDoFreeImage);
    fImage.fWidth = aBmpWidth;
    fImage.fHeight = aBmpHeight;
    SetFormatFields(aBmpPixelFormat);
    fImage.fRGBPalette.assign(aBmpPixelFormat == ov8p ? 256 : 0, TRGB{0, 0, 0});
    fImage.fStorage = TOVMemoryStorage::Adopt(aMem, aBmpHeight, fImage.fRowLen);
    fImage.fLocation = ovMemory;
    fImage.fOrigin = aOrigin;
    fImage.fFullReallocate = true;
    UpdateRowAddressing();
    Changed();
}

void TOVBitmap::CopyFromMemory(const uint8_t* aSrcBuffer, int32_t aSrcWidth, int32_t aSrcHeight,
                               TOVPixelFormat aSrcPixelFormat, TOVBitmapOrigin aSrcOrigin,
                               int64_t aSrcRowLen) {
    TChangeBatch batch(*this);
    fImage.fOrigin = aSrcOrigin;
    fImage.fFullReallocate = true;
    if (!Allocate(aSrcWidth, aSrcHeight, aSrcPixelFormat) || !aSrcBuffer || aSrcRowLen <= 0)
        return;
    const size_t bytes = static_cast<size_t>(std::min(aSrcRowLen, fImage.fRowLen));
    for (int32_t y = 0; y < aSrcHeight; ++y) {
        const int64_t stored = aSrcOrigin == ovboTOPLEFT ? y : static_cast<int64_t>(aSrcHeight) - 1 - y;
        std::memcpy(GetScanLine(y), aSrcBuffer + stored * aSrcRowLen, bytes);
    }
    Changed();
}

void TOVBitmap::SwitchTo(TOVBitmap* aTarget) {
    if (!aTarget || aTarget == this)
        return;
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
    std::swap(fImage, aTarget->fImage);
    std::swap(fModified, aTarget->fModified);
    std::swap(fOnChanged, aTarget->fOnChanged);
}

// ---- The platform bitmap place ---------------------------------------------------------------------

TBitmap* TOVBitmap::VclBitmap() {
    const TOVPixelFormat format = fImage.fPixelFormat;
    if (format == ov32f || format == ovCMYK || format == ov48RGB || format == ovCIELab)
        SetPixelFormat(ov24RGB);
    SetLocation(ovTBitmap);
    if (!Platform()) // an empty image still has a (0 x 0) platform bitmap
        fImage.fStorage = std::make_unique<TOVPlatformStorage>();
    TBitmap* bitmap = Platform()->GetBitmap();
    const bool mirrored = fImage.fOrigin == TOVBitmapOrigin::ovboTOPLEFT;
    if (bitmap->GetCanvasMirrored() != mirrored)
        fImage.fOVCanvas.reset(); // the platform canvas is made again
    bitmap->SetCanvasMirrored(mirrored);
    return bitmap;
}

void TOVCanvasDeleter::operator()(TOVCanvas* aCanvas) const {
    delete aCanvas;
}

TOVCanvas* TOVBitmap::GetOVCanvas() {
    TCanvas* canvas = GetCanvas();
    if (!fImage.fOVCanvas)
        fImage.fOVCanvas.reset(new TOVCanvas(canvas));
    Changed();
    return fImage.fOVCanvas.get();
}

TCanvas* TOVBitmap::GetCanvas() {
    if (fImage.fLocation != ovTBitmap && fImage.fPixelFormat == ovNull)
        SetPixelFormat(ov24RGB);
    return VclBitmap()->GetCanvas();
}

void TOVBitmap::CopyFromTBitmap(TBitmap& aSource, bool aSyncRGBA) {
    TChangeBatch batch(*this);
    const int32_t w = aSource.GetWidth(), h = aSource.GetHeight();
    auto copyRows = [&](TBitmap& aFrom) {
        const size_t bytes = static_cast<size_t>(std::min<int64_t>(aFrom.GetBytesPerLine(), fImage.fRowLen));
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(GetScanLine(y), aFrom.GetScanLine(y), bytes);
    };
    switch (aSource.GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        if (aSource.GetMonochrome()) {
            if (Allocate(w, h, ov1g))
                copyRows(aSource);
        } else if (Allocate(w, h, ov8p)) {
            for (int i = 0; i < 2; ++i)
                fImage.fRGBPalette[i] = TColor2TRGB(aSource.GetPaletteEntry(i));
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* s = aSource.GetScanLine(y);
                uint8_t* d = GetScanLine(y);
                for (int32_t x = 0; x < w; ++x)
                    d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        break;
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
        if (Allocate(w, h, ov8p)) {
            for (int i = 0; i < std::min(aSource.GetPaletteSize(), 256); ++i)
                fImage.fRGBPalette[i] = TColor2TRGB(aSource.GetPaletteEntry(i));
            copyRows(aSource);
            PushPaletteToTBitmap();
        }
        break;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
        if (Allocate(w, h, ov24RGB)) {
            const bool sixBitGreen = aSource.GetPixelFormat() == TPixelFormat::pf16bit;
            for (int32_t y = 0; y < h; ++y) {
                const uint16_t* s = reinterpret_cast<const uint16_t*>(aSource.GetScanLine(y));
                TRGB* d = reinterpret_cast<TRGB*>(GetScanLine(y));
                for (int32_t x = 0; x < w; ++x) {
                    const uint16_t v = s[x];
                    d[x].b = static_cast<uint8_t>((v & 0x1F) << 3);
                    d[x].g = sixBitGreen ? static_cast<uint8_t>(((v >> 5) & 0x3F) << 2)
                                         : static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
                    d[x].r = static_cast<uint8_t>(((v >> (sixBitGreen ? 11 : 10)) & 0x1F) << 3);
                }
            }
        }
        break;
    case TPixelFormat::pf32bit:
        if (Allocate(w, h, ov32RGB)) {
            copyRows(aSource);
            fImage.fAlphaLocation = iaRGBA;
            if (aSyncRGBA) {
                SetAlphaLocation(iaAlphaChannel);
                SetPixelFormat(ov24RGB);
            }
        }
        break;
    case TPixelFormat::pf24bit:
    case TPixelFormat::pfDevice:
    case TPixelFormat::pfCustom:
        if (Allocate(w, h, ov24RGB))
            copyRows(aSource);
        break;
    }
    fImage.fFull = false;
    Changed();
}

void TOVBitmap::CopyToTBitmap(TBitmap& aDest, bool aAlphaToRGBA) {
    if (aAlphaToRGBA && fImage.fPixelFormat == ov24RGB && HasAlphaChannel())
        SetAlphaLocation(iaRGBA);
    const int32_t w = fImage.fWidth, h = fImage.fHeight;
    auto gray = [&aDest] {
        aDest.SetPixelFormat(TPixelFormat::pf8bit);
        std::vector<TColor> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[i] = RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        aDest.SetPalette(ramp);
    };
    switch (fImage.fPixelFormat) {
    case ovCMYK:
        throw EOVException("CMYK to TBitmap not supported");
    case ov48RGB:
        throw EOVException("RGB48 to TBitmap not supported");
    case ovCIELab:
        throw EOVException("CIELab to TBitmap not supported");
    case ovNull:
        aDest.SetSize(0, 0);
        return;
    case ov1g:
        aDest.SetPixelFormat(TPixelFormat::pf1bit);
        aDest.SetPalette({clBlack, clWhite});
        break;
    case ov8p: {
        aDest.SetPixelFormat(TPixelFormat::pf8bit);
        std::vector<TColor> entries;
        for (TRGB c : fImage.fRGBPalette)
            entries.push_back(TRGB2TColor(c));
        aDest.SetPalette(entries);
        break;
    }
    case ov8g:
    case ov16g:
    case ov32f:
        gray();
        break;
    case ov24RGB:
        aDest.SetPixelFormat(TPixelFormat::pf24bit);
        break;
    case ov32RGB:
        aDest.SetPixelFormat(TPixelFormat::pf32bit);
        break;
    }
    aDest.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = GetScanLine(y);
        uint8_t* d = aDest.GetScanLine(y);
        if (fImage.fPixelFormat == ov16g) {
            for (int32_t x = 0; x < w; ++x)
                d[x] = static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(s)[x] >> 8);
        } else if (fImage.fPixelFormat == ov32f) {
            for (int32_t x = 0; x < w; ++x)
                d[x] = static_cast<uint8_t>(
                    std::clamp<int64_t>(Trunc(reinterpret_cast<const float*>(s)[x] * 255.0), 0, 255));
        } else {
            std::memcpy(d, s,
                        static_cast<size_t>(std::min<int64_t>(fImage.fRowLen, aDest.GetBytesPerLine())));
        }
    }
}

void TOVBitmap::EncapsulateTBitmap(TBitmap* aBitmap, bool aDoFreeImage) {
    if (!aBitmap)
        return;
    TOVPixelFormat format = ov24RGB;
    switch (aBitmap->GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        format = ov1g;
        break;
    case TPixelFormat::pf8bit:
        format = ov8p;
        break;
    case TPixelFormat::pf32bit:
        format = ov32RGB;
        break;
    case TPixelFormat::pf24bit:
        break;
    default:
        aBitmap->SetPixelFormat(TPixelFormat::pf24bit);
        break;
    }
    if (Platform() && aBitmap == Platform()->GetBitmap() &&
        IsSize(aBitmap->GetWidth(), aBitmap->GetHeight(), format))
        return;
    FreeImage(aDoFreeImage);
    TImage& im = fImage;
    im.fStorage = std::make_unique<TOVPlatformStorage>(aBitmap);
    im.fLocation = ovTBitmap;
    im.fWidth = aBitmap->GetWidth();
    im.fHeight = aBitmap->GetHeight();
    SetFormatFields(format);
    if (format == ov8p) {
        im.fRGBPalette.assign(256, TRGB{0, 0, 0});
        for (int i = 0; i < std::min(aBitmap->GetPaletteSize(), 256); ++i)
            im.fRGBPalette[i] = TColor2TRGB(aBitmap->GetPaletteEntry(i));
    }
    ShapeTBitmap();
    im.fFullReallocate = true;
    UpdateRowAddressing();
    Changed();
}

const TOVFileBuffer* TOVBitmap::GetMemMap() const {
    const auto* file = dynamic_cast<const TOVFileStorage*>(fImage.fStorage.get());
    return file ? &file->GetFile() : nullptr;
}

int32_t TOVBitmap::GetFragmentsCount() const {
    const auto* fragments = dynamic_cast<const TOVFragmentStorage*>(fImage.fStorage.get());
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
    static const std::vector<uint8_t*> kNone;
    const TOVPlatformStorage* platform = Platform();
    return platform ? platform->GetScanlines() : kNone;
}

// ---- Change tracking --------------------------------------------------------------------------------

void TOVBitmap::Changed() {
    fModified = true;
    fModified_UpdateLayer = true;
    if (fChangeBatch == 0)
        Fire(fOnChanged, this);
}

void TOVBitmap::SetModified(bool aValue) {
    if (aValue)
        Changed();
    else
        fModified = false;
}

} // namespace ov
