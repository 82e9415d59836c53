#pragma once

#include "graphics/OVTypes.h"
#include "graphics/TOVBaseBitmap.h"
#include "graphics/TOVPixmap.h"
#include "graphics/compositing/OVRenderOperations.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "graphics/operations/TOVMask.h"
#include "graphics/storage/TOVFileBuffer.h"
#include "graphics/storage/TOVStorage.h"
#include "platform/graphics/TBitmap.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ov {

class TOVCanvas;
class TOVPlatformStorage;
class TStream;
struct TOVTurn;
// Frees a canvas where its type is complete, so that the bitmap's header needs only its name.
struct TOVCanvasDeleter {
    void operator()(TOVCanvas* aCanvas) const;
};

// The raster image of the whole system: a rectangle of pixels in one of eleven formats, an optional
// palette (ov8p) and an optional separate alpha channel, itself an ov8g TOVBitmap owned by this one
// (255 = opaque). Pixels lie in one aligned block of process memory; larger images go to a temporary
// file or the platform bitmap when those places are available. Every pixel access goes through
// GetScanLine. Not thread-safe; owned by whoever creates it.
//
// A row pointer lives until the next row request on the same bitmap (a file-backed image pages a
// window of rows that the next request may move) or until its storage changes; code that needs two
// rows of one bitmap at once pins them with TOVRowPin.
class TOVBitmap : public TOVBaseBitmap {
public:
    TOVBitmap();
    TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat);
    // A working image for aStoredLike: its MinFileSize carries over, so that what an operation builds anew
    // is stored where aStoredLike's own would be.
    TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat,
              const TOVBitmap& aStoredLike);
    TOVBitmap(int32_t aImageWidth, int32_t aImageHeight, TColor aFillColor, int32_t aAlpha);
    explicit TOVBitmap(TOVBitmap* aImage);
    // A copy of aRect of aImage, inclusive on both ends, with its alpha.
    TOVBitmap(TOVBitmap* aImage, const TRect& aRect);
    ~TOVBitmap() override;
    TOVBitmap(const TOVBitmap&) = delete;
    TOVBitmap& operator=(const TOVBitmap&) = delete;

    // An opaque (255) ov8g alpha channel; ovTBitmap becomes ovMemory.
    static std::unique_ptr<TOVBitmap> CreateAsAlphaChannel(int32_t aImageWidth, int32_t aImageHeight,
                                                           TOVLocation aImageLocation);
    // An opaque alpha channel stored by this bitmap's MinFileSize, for this bitmap or a working image of
    // its operations.
    std::unique_ptr<TOVBitmap> CreateOwnAlphaChannel(int32_t aImageWidth, int32_t aImageHeight) const;

private:
    static std::unique_ptr<TOVBitmap> OpaqueAlpha(int32_t aImageWidth, int32_t aImageHeight,
                                                  TOVLocation aImageLocation,
                                                  std::optional<int64_t> aMinFileSize);

public:
    // ---- TOVBaseBitmap --------------------------------------------------------------------------------
    uint8_t* GetScanLine(int32_t aRow) final {
        // The one branch: a single memory block is a row-0 address and a signed stride.
        if (fImage.fSingleBlock) [[likely]]
            return fImage.fRowZero + static_cast<int64_t>(aRow) * fImage.fRowStep;
        return ScanLineOtherPlace(aRow);
    }
    int32_t GetBitCount() const override { return fImage.fBitCount; }
    int32_t GetHeight() const override { return fImage.fHeight; }
    int32_t GetWidth() const override { return fImage.fWidth; }
    void SetWidth(int32_t aValue) override;
    void SetHeight(int32_t aValue) override;
    TOVPixelFormat GetPixelFormat() const override { return fImage.fPixelFormat; }
    int64_t GetRowLen() const override { return fImage.fRowLen; }
    TRGB* GetPaletteBuffer() override { return fImage.fRGBPalette.data(); }
    TRGB GetPalette(int aIndex) const override;
    void SetPalette(int aIndex, TRGB aValue) override;
    int GetPaletteLength() const override { return static_cast<int>(fImage.fRGBPalette.size()); }
    int GetPaletteUsed() const override { return fImage.fPaletteUsed; }
    void SetPaletteUsed(int aValue) override { fImage.fPaletteUsed = aValue; }
    // Fails (false, width and height 0) for a size or format that cannot be stored; raises "Unsupported
    // pixel format" for a value outside the enumeration, before anything changes.
    bool Allocate(int32_t aImageWidth, int32_t aImageHeight, TOVPixelFormat aImagePixelFormat) override;
    // ov24RGB filled with aFillColor; clNone gives an alpha channel of 0, aAlpha <= 254 one of aAlpha.
    bool Allocate(int32_t aImageWidth, int32_t aImageHeight, TColor aFillColor, int32_t aAlpha) override;
    // AssignEx(aSource, true). Raises "Invalid Source" for a source that is not a bitmap.
    void Assign(TObject* aSource) override { AssignEx(aSource, true); }
    void AssignImage(TOVBaseBitmap* aSource) override;
    void CopyPaletteTo(TOVBaseBitmap* aDest) const override;

    // ---- Row access -----------------------------------------------------------------------------------
    uint8_t* GetRow(int32_t aRow) override;
    void FreeRow(int32_t aRow) override;
    // The pixels as a view: the rows directly where they stay put (memory, platform bitmap), else
    // through this bitmap.
    TOVPixmap Pixmap();
    // Bytes [aOffset, aOffset + aBytes) of row aRow copied out of or into the image without paging: a
    // file-backed image reads and writes its file where the bytes lie (after what is paged in has gone
    // back to it), so that parts of many rows cost their own bytes only.
    void ReadRowPart(int32_t aRow, int64_t aOffset, int64_t aBytes, uint8_t* aOut);
    void WriteRowPart(int32_t aRow, int64_t aOffset, int64_t aBytes, const uint8_t* aIn);
    // Address of pixel aCol in aRow (the row start for ov1g).
    virtual uint8_t* GetSegment(int32_t aRow, int32_t aCol, int32_t aWidth);
    // Start of the single memory block (the lowest address), or null.
    uint8_t* GetMemory() const { return fImage.fStorage ? fImage.fStorage->Memory() : nullptr; }

    // ---- Geometry and storage -------------------------------------------------------------------------
    int32_t GetChannelCount() const { return fImage.fChannelCount; }
    // Converts the pixels in place (size, alpha channel and location stay); from ovNull it only
    // allocates.
    void SetPixelFormat(TOVPixelFormat aValue);
    // aSource's pixels converted into this bitmap's format; nothing when the sizes differ.
    void CopyAndConvertFormat(TOVBitmap* aSource);
    bool IsEmpty() const;
    // Width and height match, and the format unless aPixelFormat is ovNull.
    bool IsSize(int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat = TOVPixelFormat::ovNull) const;
    void FreeImage(bool aFreeAlpha);
    void Clear();
    TOVLocation GetLocation() const { return fImage.fLocation; }
    // Moves the pixels to another place; a file request for a small image ends in memory and a memory
    // request for one above MinFileSize in a file, as any allocation decides.
    void SetLocation(TOVLocation aValue);
    // The temporary file of a file-backed bitmap (null otherwise).
    const TOVFileBuffer* GetMemMap() const;
    int32_t GetFragmentsCount() const;
    int32_t GetRowsPerFragment() const;
    int64_t GetMinFileSize() const { return fMinFileSize; }
    void SetMinFileSize(int64_t aValue) { fMinFileSize = aValue; }
    int32_t GetBitAlignment() const { return fImage.fBitAlignment; }
    void SetBitAlignment(int32_t aValue);
    TOVBitmapOrigin GetOrigin() const { return fImage.fOrigin; }
    void SetOrigin(TOVBitmapOrigin aValue);
    TOVMemoryAllocator GetMemoryAllocator() const { return fImage.fMemoryAllocator; }
    void SetMemoryAllocator(TOVMemoryAllocator aValue);
    bool GetEncapsulatedFromMemory() const;

    // ---- Pixels ---------------------------------------------------------------------------------------
    // Any format read or written as TRGB (ovNull reads black). No bounds checks.
    TRGB GetPixels(int32_t x, int32_t y);
    void SetPixels(int32_t x, int32_t y, TRGB aValue);
    bool GetPixels_ov1g(int32_t x, int32_t y) { return (GetScanLine(y)[x >> 3] & (0x80 >> (x & 7))) != 0; }
    void SetPixels_ov1g(int32_t x, int32_t y, bool aWhite);
    // The pixel at (x, y) as its record type (TRGB for ov24RGB, TRGBA for ov32RGB, uint8_t for ov8p and
    // ov8g, uint16_t, float, TCMYK, TRGB48, TCIELab).
    template <class T> T& PixelAt(int32_t x, int32_t y) { return reinterpret_cast<T*>(GetScanLine(y))[x]; }
    TRGB* PPixels_ov24RGB(int32_t x, int32_t y) { return &PixelAt<TRGB>(x, y); }
    TRGBA* PPixels_ov32RGB(int32_t x, int32_t y) { return &PixelAt<TRGBA>(x, y); }
    TRGB48* PPixels_ov48RGB(int32_t x, int32_t y) { return &PixelAt<TRGB48>(x, y); }
    // The alpha of a pixel: the alpha channel's byte (created opaque on first use), the fourth byte with
    // iaRGBA, or the bitmap's own byte on an alpha channel.
    uint8_t GetAlpha(int32_t x, int32_t y);
    void SetAlpha(int32_t x, int32_t y, uint8_t aValue);

    // ---- Palette --------------------------------------------------------------------------------------
    bool IsPaletteNull() const;

    // ---- Alpha channel --------------------------------------------------------------------------------
    // Creates an opaque alpha channel when there is none; null on an alpha channel itself.
    TOVBitmap* GetAlphaChannel();
    TOVBitmap* GetAlphaChannelOpt() const { return fImage.fAlphaChannel.get(); }
    // With aValidate, an all-opaque alpha channel is freed first, so the answer is false for it.
    bool HasAlphaChannel(bool aValidate = false);
    void ReplaceAlphaChannel(std::unique_ptr<TOVBitmap> aValue);
    std::unique_ptr<TOVBitmap> DetachAlphaChannel(bool aCreateIfNotExists);
    // Makes the alpha channel ov8g of the image's size (an opaque one when missing, unless
    // aClearHiddenContent); with aClearHiddenContent, pixels of alpha 0 become black.
    void SyncAlphaChannel(bool aAntiAlias, bool aClearHiddenContent);
    bool GetIsAlpha() const { return fIsAlpha; }
    bool GetFull() const { return fImage.fFull; }
    void SetFull(bool aValue) { fImage.fFull = aValue; }
    // Scans every byte (padding excluded): sets and returns Full.
    bool SyncFull();
    // Every byte equals the first one.
    bool IsBlank();
    TOVAlphaLocation GetAlphaLocation();
    void SetAlphaLocation(TOVAlphaLocation aValue);

    // ---- Copying and adopting -------------------------------------------------------------------------
    // Geometry, pixels, alpha (or none), palette and display adjustments of a TOVBitmap.
    void AssignEx(TObject* aSource, bool aAssignParams);
    // Adopts a caller-owned block without copying; it is never freed here.
    void EncapsulateMemory(uint8_t* aMem, int32_t aBmpWidth, int32_t aBmpHeight,
                           TOVPixelFormat aBmpPixelFormat, bool aDoFreeImage, TOVBitmapOrigin aOrigin);
    // Copies a block of aSrcRowLen-byte rows laid out with aSrcOrigin.
    void CopyFromMemory(const uint8_t* aSrcBuffer, int32_t aSrcWidth, int32_t aSrcHeight,
                        TOVPixelFormat aSrcPixelFormat, TOVBitmapOrigin aSrcOrigin, int64_t aSrcRowLen);
    // Moves the whole image into aTarget (whose image is freed) and leaves this one empty.
    void SwitchTo(TOVBitmap* aTarget);
    void Swap(TOVBitmap* aTarget);

    // ---- Filling, alpha and simple geometry -------------------------------------------------------------
    // Every pixel from aValue read by format: gray levels and indexes as numbers (truncated), colours as
    // platform colours, floats as is. Full tells whether that is the format's maximum.
    void Fill(double aValue);
    // The colour, and the alpha where it lives (the fourth bytes of ov32RGB, else the alpha channel).
    void Fill(TRGBA aValue);
    // The inclusive rectangle, clamped to the image.
    void FillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, double aValue);
    // The alpha (or, on an alpha channel, its own bytes) set to aValue, or with aScaled each byte a made
    // min(255, Round(a × aValue ÷ 255)).
    void AlphaFill(uint8_t aValue, bool aScaled = false);
    void AlphaFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aValue,
                       bool aScaled = false);
    // Frees the alpha channel; with aMerge an ov24RGB image is first blended onto aBackgroundColor:
    // c := bg + ⌊(c − bg) × a ÷ 256⌋.
    void RemoveAlphaChannel(bool aMerge = false, TColor aBackgroundColor = clWhite);
    // Moves alpha from the fourth bytes into the alpha channel (aRGBAtoAlpha) or back.
    void SynchronizeRGBA(bool aRGBAtoAlpha, bool aUpdatePixelFormat);
    // Keeps the inclusive rectangle, which may reach beyond the image (new area aFillColor, or left as
    // allocated for clNone; new alpha opaque).
    void Crop(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, TColor aFillColor = clNone);
    void Crop(const TRect& aRect, TColor aFillColor = clNone) {
        Crop(aRect.Left, aRect.Top, aRect.Right, aRect.Bottom, aFillColor);
    }
    void Flip(TOVFlipDir aDir);
    // True when aAllowed is empty or holds the format; else with aAutoConvert converts to the preferred
    // allowed format and answers True.
    bool CheckFormat(TOVPixelFormatSet aAllowed, bool aAutoConvert);
    // Pixels whose channels all lie between aMin and aMax (or within aTolerance of aColor) get aAlpha.
    void SetTransparentColors(TRGB aMin, TRGB aMax, uint8_t aAlpha);
    void SetTransparentColors(TRGB aColor, int32_t aTolerance, uint8_t aAlpha);
    // On an ov24RGB image with an alpha channel, pixels whose alpha lies in aMinAlpha..aMaxAlpha get aColor.
    void SetColorFromAlpha(uint8_t aMinAlpha, uint8_t aMaxAlpha, TRGB aColor);

    // ---- Rectangles, canvas size and alpha edges ---------------------------------------------------------
    // Copies a rectangle into aDest without scaling (clipped to both); with aCopyAlpha the source alpha is
    // copied (ovmmReplaceWithSrc) or merged into aDest's alpha first. Equal formats copy pixels, ov1g to
    // ov24RGB as black and white. aEllipticalCopy keeps to the inscribed ellipse.
    void CopyToEx(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                  int32_t aRectWidth, int32_t aRectHeight, bool aCopyAlpha, TOVMergeMethod aAlphaMerge,
                  bool aEllipticalCopy);
    void CopyRectTo(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                    int32_t aRectWidth, int32_t aRectHeight, bool aCopyAlpha) {
        CopyToEx(aDest, aSrcX, aSrcY, aDstX, aDstY, aRectWidth, aRectHeight, aCopyAlpha,
                 TOVMergeMethod::ovmmReplaceWithSrc, false);
    }
    // ov8g into ov8g byte by byte with aMergeMethod (other formats: copied into aDest's alpha channel).
    void MergeRectTo(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                     int32_t aRectWidth, int32_t aRectHeight, TOVMergeMethod aMergeMethod,
                     double aMergePercent, bool aEllipticalMerge);
    // MergeRectTo between the two alpha channels.
    void MergeAlphaRectTo(TOVBitmap* aDest, int32_t aSrcX, int32_t aSrcY, int32_t aDstX, int32_t aDstY,
                          int32_t aRectWidth, int32_t aRectHeight, TOVMergeMethod aMergeMethod,
                          double aMergePercent);
    // A new canvas size at the same pixel scale, the image placed by the alignments, the new area
    // aBackgroundValue (as Fill reads it) with alpha aFillAlpha. "Invalid size" for negative sizes.
    void Resize(int32_t aNewWidth, int32_t aNewHeight, double aBackgroundValue, uint8_t aFillAlpha,
                TOVHAlign aHorizAlign, TOVVAlign aVertAlign);
    // Adds (or with negative amounts removes) columns and rows on each side.
    void Resize(int32_t aAddLeft, int32_t aAddTop, int32_t aAddRight, int32_t aAddBottom,
                double aBackgroundValue, uint8_t aFillAlpha);
    // Moves the inclusive rectangle to (aDstX, aDstY); with aFillSource the vacated area gets
    // aBackgroundValue.
    void MoveRegion(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, int32_t aDstX, int32_t aDstY,
                    double aBackgroundValue, bool aFillSource);
    // Crops to the pixels with alpha above aMaxAlpha; false (and nothing changes) when there are none.
    // aKept, when given, receives the rectangle kept (right and bottom exclusive).
    bool CropAlpha(uint8_t aMaxAlpha = 0, TRect* aKept = nullptr);
    // Lets opaque areas fade in over aFeatherDepth pixels from transparent ones; without aQuick a
    // smoothing pass follows.
    void FeatherAlphaEdges(int32_t aFeatherDepth, bool aQuick);

    // ---- Gradients, masks and layer effects
    // ----------------------------------------------------------------- Linear ramps from aStart to aEnd
    // across the inclusive rectangle: numbers for gray and float formats, platform colours per channel for
    // colour formats (and alpha values for the alpha ramps).
    void GradientFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, double aStart, double aEnd,
                          TOVGradientDir aDirection);
    void GradientFill(double aStart, double aEnd, TOVGradientDir aDirection) {
        GradientFillRect(0, 0, GetWidth() - 1, GetHeight() - 1, aStart, aEnd, aDirection);
    }
    void AlphaFillRect(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aStart, uint8_t aEnd,
                       TOVGradientDir aDirection);
    void AlphaFill(uint8_t aStart, uint8_t aEnd, TOVGradientDir aDirection) {
        AlphaFillRect(0, 0, GetWidth() - 1, GetHeight() - 1, aStart, aEnd, aDirection);
    }
    // The pixels aMask selects, into aDest at the size of the mask's bounding box (filled with aBackground
    // first, or with the box's own pixels without one).
    void CopyWithMask1(TOVBitmap* aDest, const TOVMask& aSourceMask, TColor aBackground);
    void CopyWithMask1(TOVBitmap* aDest, const TOVMask& aSourceMask);
    // The pixels aDestMask selects, into aDest at the same coordinates, with their alpha.
    void CopyWithMask2(TOVBitmap* aDest, const TOVMask& aDestMask);
    // A drop shadow around the opaque part of an ov24RGB image with alpha (see the layer effects).
    void ApplySoftShadow(int32_t aOffsetX, int32_t aOffsetY, int32_t aAlphaThreshold, TRGB aShadowColor,
                         bool aEnlarge, int32_t aIntensity, double aRadius);
    // A tint of the inner edges of the opaque part.
    void ApplyInnerGlow(int32_t aOffsetX, int32_t aOffsetY, TRGB aGlowColor, double aRadius);
    // The whole image at (aX, aY) on a platform canvas, alpha flattened onto white.
    void DrawToCanvas(TCanvas* aDestCanvas, int32_t aX, int32_t aY);

    // ---- Rotation -----------------------------------------------------------------------------------------
    // Rotates by aAngle degrees (counter-clockwise as displayed) around the centre into a canvas that holds
    // the whole turned image, the rest aBackgroundColor (clNone: transparent). ovrNone takes nearest
    // pixels; ovrBilinear and ovrBicubic interpolate ov24RGB images (other formats take nearest pixels).
    void Rotate(double aAngle, TOVAntialiasMode aAntialiasMode = TOVAntialiasMode::ovrBilinear,
                TColor aBackgroundColor = clBlack);
    void Rotate(double aAngle, bool aAntiAlias, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor) {
        Rotate(aAngle, aAntiAlias ? aAntialiasMode : TOVAntialiasMode::ovrNone, aBackgroundColor);
    }
    // A turned image that cannot be allocated raises "Bitmap is unavailable" and leaves this one as it is.
    // Rotate with a progress report (0 to 100) as the rows are done.
    void RotateEx(double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor,
                  const std::function<void(TObject*, int32_t)>& aOnProgress, TObject* aSender);

    // aDest receives this image turned as Rotate would turn it; this image stays. aDest's storage is
    // reused when it already has the turned size.
    void RotateTo(TOVBitmap& aDest, double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor);
    // Whether a turn by aAngle in aAntialiasMode of an image in aFormat goes by three shears (ovrFast, and
    // the interpolating modes at whole quarter turns, for ov24RGB and ov1g), whose canvas is sized its
    // own way, rather than by mapping each turned pixel back into the image.
    static bool TurnsByShears(TOVPixelFormat aFormat, double aAngle, TOVAntialiasMode aAntialiasMode);

private:
    void RotateByShears(double aAngle, TColor aBackgroundColor);
    // The turned image into aTurned (not this bitmap); false when there is nothing to turn into, "Bitmap is
    // unavailable" when it cannot be allocated.
    bool TurnInto(TOVBitmap& aTurned, double aAngle, TOVAntialiasMode aAntialiasMode, TColor aBackgroundColor,
                  const std::function<void(TObject*, int32_t)>& aOnProgress, TObject* aSender);
    // TurnInto's turn of aTurn into aTurned, over aBackground, for images in memory: on the worker threads.
    void TurnInMemory(TOVBitmap& aTurned, TOVBitmap* aAlpha, TOVBitmap* aTurnedAlpha, TOVTurn& aTurn,
                      TColor aBackground, const std::function<void(int32_t)>& aProgress);
    // And for rows that lie in a file: tile by tile through memory into aTurned, with
    // aBackground where the image does not cover it.
    void TurnInTiles(TOVBitmap& aTurned, TOVBitmap* aAlpha, TOVBitmap* aTurnedAlpha, TOVTurn& aTurn,
                     TColor aBackground, const std::function<void(int32_t)>& aProgress);

public:
    // ---- The raw record ---------------------------------------------------------------------------------
    // The bitmap as a raw record ("TOVBITMAPRAW", version 13610): to aStream when given (pre-sized when
    // aStreamHasSize; answers the bytes written), else into aBuffer, which holds CalcRawSize bytes.
    int64_t SaveRawToBufferOrStream(uint8_t* aBuffer, TStream* aStream, bool aStreamHasSize);
    int64_t CalcRawSize();
    // Reads a raw record from aStream when given, else from the aBufferSize bytes at aBuffer. False,
    // with nothing changed, for a foreign signature or a negative version. Sizes beyond the bytes left
    // raise the stream's read error; impossible values (sizes, format, palette, alignment, flags) raise
    // "The file stream is corrupted"; both before anything is allocated.
    bool LoadRawFromBufferOrStream(const uint8_t* aBuffer, size_t aBufferSize, TStream* aStream);

    // ---- Image files ---------------------------------------------------------------------------------
    // PNG or JPEG, told by the content, with the alpha channel a PNG carries. False (nothing changed) for
    // other or damaged data or an image above the decode limit; a file that cannot be opened raises
    // EInOutError. A stream is read from its position to its end.
    bool LoadFromFile(const std::string& aFileName);
    bool LoadFromStream(TStream& aStream);
    // PNG for ".png", JPEG for ".jpg" and ".jpeg" (any case); other extensions raise EOVException.
    void SaveToFile(const std::string& aFileName);
    // aFormat: 8 PNG, 3 JPEG.
    void SaveToStream(TStream& aStream, int32_t aFormat);

    // ---- Resampling ------------------------------------------------------------------------------------
    // To aNewWidth × aNewHeight: −1 is proportional to the other side, 0 unchanged, other negatives
    // their absolute value, every side at least 1. aMaintainAspectRatio fits the image into a positive
    // size; aShrinkOnly changes it only when both sides get smaller. A size that cannot be allocated
    // raises "Bitmap is unavailable" and leaves the image as it was. ov16g stays ov16g.
    void Resample(int32_t aNewWidth, int32_t aNewHeight,
                  TResampleFilter aFilterType = TResampleFilter::rfFastLinear,
                  bool aMaintainAspectRatio = false, bool aShrinkOnly = false);
    // Both sides times aScaleBy, rounded half to even.
    void Resample(double aScaleBy, TResampleFilter aFilterType);
    // aDest becomes this image resampled to aWidth × aHeight (both at least 1), with its display
    // adjustments: what Resample gives on a copy, without the copy. Raises "Bitmap is unavailable"
    // when aDest cannot have that size.
    void ResampleTo(TOVBitmap& aDest, int32_t aWidth, int32_t aHeight, TResampleFilter aFilterType);
    // This bitmap when it has that size (and format, unless ovNull); otherwise a copy converted and
    // resampled to it (bicubic for ov8g, fast linear for the rest; nearest pixel without aApplyFilter),
    // kept and handed out again until aRecreate or another size or format is asked for. Owned here.
    TOVBitmap* GetAtSize(int32_t aWidth, int32_t aHeight,
                         TOVPixelFormat aPixelFormat = TOVPixelFormat::ovNull, bool aRecreate = false,
                         bool aApplyFilter = true);

    // ---- Compositing ----------------------------------------------------------------------------------
    // Composites aBitmap (ov24RGB with its alpha channel, or ov32RGB with alpha in the fourth byte) onto
    // this bitmap at (aDstX, aDstY), updating this bitmap's alpha. A width or height of -1 is the
    // source's; (aSrcX, aSrcY) is the first source pixel used. Raises "Unsupported pixel format" for
    // other sources.
    void MergeWithAlpha(TOVBitmap* aBitmap, int32_t aDstX = 0, int32_t aDstY = 0, int32_t aDstWidth = -1,
                        int32_t aDstHeight = -1, int32_t aTransparency = 255,
                        TResampleFilter aResampleFilter = TResampleFilter::rfFastLinear,
                        TOVRenderOperation aOperation = TOVRenderOperation::ovlNormal, bool aResample = false,
                        int32_t aSrcX = 0, int32_t aSrcY = 0, double aOpacity = 1.0);

    // Draws the source rectangle of aParams from this bitmap into its destination rectangle of aDest,
    // which must be ov24RGB ("Dest bitmap must be ov24RGB"); TOVRenderParams says what each field does.
    // The positional form takes the same values in the system's order.
    void RenderToTOVBitmap(TOVBitmap* aDest, const TOVRenderParams& aParams);
    void RenderToTOVBitmap(TOVBitmap* aDest, std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT,
                           const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst,
                           int32_t aDyDst, int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc,
                           bool aEnableAlpha, bool aSolidBackground, int32_t aTransparency,
                           TResampleFilter aFilter, bool aFreeTables, TOVRenderOperation aRenderOperation,
                           double aOpacity);
    // What RotateTo(turned, aAngle, aAntialiasMode, clNone) and turned.RenderToTOVBitmap(aDest, aParams)
    // draw together, without the turned copy: only the turned pixels that land are computed, a band of
    // rows at a time, and blended as they are. False, with nothing drawn, where this does not apply: a
    // source other than ov24RGB, ovrFast or an interpolated quarter turn (turned by shears), a filtered
    // scaling, the caller's own tables, or a turned alpha channel whose fullness is not known before
    // turning. The caller then turns a copy.
    bool RenderTurnedToTOVBitmap(TOVBitmap* aDest, double aAngle, TOVAntialiasMode aAntialiasMode,
                                 const TOVRenderParams& aParams);
    // RenderToTOVBitmap with private tables, no update rectangle and no row repeats.
    void RenderToTOVBitmapEx(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                             int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc, bool aEnableAlpha,
                             int32_t aTransparency, TResampleFilter aFilter,
                             TOVRenderOperation aRenderOperation, double aOpacity);
    // The whole image, or aSrcRect (x, y, width, height; cut to the image) at its size, at (aXDest, aYDest).
    void DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, const TRect& aSrcRect);
    // aSrcRect (cut to the image from its origin) scaled into aDestRect.
    void DrawToTOVBitmap(TOVBitmap* aDest, const TRect& aDestRect, const TRect& aSrcRect,
                         TResampleFilter aFilter);
    void DrawToTOVBitmap(TOVBitmap* aDest, int32_t aXDest, int32_t aYDest, int32_t aTransparency,
                         TOVRenderOperation aRenderOperation);
    // RenderToTOVBitmap into a 24-bit platform bitmap, adopted for the call.
    void RenderToTBitmap(TBitmap* aDest, std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT,
                         const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                         int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc, bool aEnableAlpha,
                         bool aSolidBackground, int32_t aTransparency, TResampleFilter aFilter,
                         bool aFreeTables, TOVRenderOperation aRenderOperation, double aOpacity);
    // The source rectangle resampled with aFilter and copied into aDest at (aXDst, aYDst) with its alpha,
    // weighed by aTransparency and aOpacity as a blend would (Trunc(O × min(T, A))).
    void StretchRectTo(TOVBitmap* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                       int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc, TResampleFilter aFilter,
                       int32_t aTransparency, double aOpacity);

    // ---- Drawing on a platform canvas ---------------------------------------------------------------------
    // The whole image scaled into the rectangle: alpha blended onto aBackgroundColor first, a gamma other
    // than 0 and 1 applied (v ↦ 255 × (v ÷ 255)^gamma), with aMaintainAR fitted and centred.
    void RenderToCanvas(TCanvas* aDestCanvas, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                        TResampleFilter aFilter, double aGamma, TColor aBackgroundColor, bool aMaintainAR);
    void RenderToCanvas(TCanvas* aDestCanvas, const TRect& aDestRect, TResampleFilter aFilter, double aGamma,
                        TColor aBackgroundColor, bool aMaintainAR);
    // The source rectangle blended over what the canvas shows in the destination rectangle (a canvas
    // that cannot be read, such as a window's, counts as its brush colour there).
    void RenderToCanvasWithAlpha(TCanvas* aDest, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                                 int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc,
                                 int32_t aTransparency, TResampleFilter aFilter,
                                 TOVRenderOperation aRenderOperation, double aOpacity);
    void DrawToCanvasWithAlpha(TCanvas* aDestCanvas, int32_t aXDst, int32_t aYDst, int32_t aTransparency,
                               double aOpacity);

    // ---- The platform bitmap place -----------------------------------------------------------------------
    // Moves the image to ovTBitmap (24-bit first for formats a platform bitmap cannot hold) and hands out
    // the platform bitmap, which stays this bitmap's.
    TBitmap* VclBitmap();
    // The platform bitmap's canvas (an empty bitmap becomes ov24RGB first); with ovboTOPLEFT drawing is
    // mirrored so that it lands on the rows GetScanLine gives.
    TCanvas* GetCanvas();
    // Fills this bitmap from a platform bitmap; with aSyncRGBA a 32-bit source's fourth bytes become the
    // alpha channel of an ov24RGB image.
    void CopyFromTBitmap(TBitmap& aSource, bool aSyncRGBA);
    // Fills aDest in the matching platform format; with aAlphaToRGBA an ov24RGB image with alpha is first
    // converted to ov32RGB with the alpha in the fourth bytes. Raises for CMYK, RGB48 and CIELab.
    void CopyToTBitmap(TBitmap& aDest, bool aAlphaToRGBA);
    // Adopts a caller-owned platform bitmap as the storage, without copying and without freeing it later.
    void EncapsulateTBitmap(TBitmap* aBitmap, bool aDoFreeImage);
    bool GetEncapsulatedFromTBitmap() const;
    // One pointer per row of the platform bitmap, row 0 at the top (none in other places).
    const std::vector<uint8_t*>& GetBitmapScanlines() const;

    // A drawing canvas over the pixels (moved to the platform bitmap place), kept until the storage
    // changes. Handing it out marks the bitmap changed.
    TOVCanvas* GetOVCanvas();

    // ---- Display adjustments read by the renderers -----------------------------------------------------
    double GetBlackValue() const { return fAdjust.fBlackValue; }
    void SetBlackValue(double aValue) { fAdjust.fBlackValue = aValue; }
    double GetWhiteValue() const { return fAdjust.fWhiteValue; }
    void SetWhiteValue(double aValue) { fAdjust.fWhiteValue = aValue; }
    int32_t GetContrast() const { return fAdjust.fContrast; }
    void SetContrast(int32_t aValue) { fAdjust.fContrast = aValue; }
    const std::array<int32_t, 3>& GetChannelOffset() const { return fAdjust.fChannelOffset; }
    void SetChannelOffset(int aChannel, int32_t aValue) { fAdjust.fChannelOffset.at(aChannel) = aValue; }
    bool GetEnableChannelOffset() const { return fAdjust.fEnableChannelOffset; }
    void SetEnableChannelOffset(bool aValue) { fAdjust.fEnableChannelOffset = aValue; }
    const std::vector<TRGB>& GetColorMap() const { return fAdjust.fColorMap; }
    void SetColorMap(std::vector<TRGB> aMap) { fAdjust.fColorMap = std::move(aMap); }
    // Where the adjustments and the render operation apply, in source pixels; unallocated or empty means
    // everywhere.
    TOVMask& GetAdjustmentsMask() { return fAdjust.fAdjustmentsMask; }
    const TOVMask& GetAdjustmentsMask() const { return fAdjust.fAdjustmentsMask; }
    TOVDitherMethod GetDefaultDitherMethod() const { return fAdjust.fDefaultDitherMethod; }
    void SetDefaultDitherMethod(TOVDitherMethod aValue) { fAdjust.fDefaultDitherMethod = aValue; }

    // ---- Change tracking ------------------------------------------------------------------------------
    // Marks the bitmap modified and fires OnChanged.
    void Changed();
    bool GetModified() const { return fModified; }
    void SetModified(bool aValue);
    // Read and cleared by layers to know a cached rendering is stale.
    bool GetModified_UpdateLayer() const { return fModified_UpdateLayer; }
    void SetModified_UpdateLayer(bool aValue) {
        fModified_UpdateLayer = aValue;
        if (aValue && fChangeWatcher)
            fChangeWatcher();
    }
    const TNotifyEvent& GetOnChanged() const { return fOnChanged; }
    void SetOnChanged(TNotifyEvent aEvent) { fOnChanged = std::move(aEvent); }
    // Told of every change as it is marked, batched or not, apart from OnChanged: how the layer that shows
    // this bitmap learns that it needs updating.
    void SetChangeWatcher(std::function<void()> aWatcher) { fChangeWatcher = std::move(aWatcher); }

private:
    // Everything that moves with the image on SwitchTo and Swap.
    struct TImage {
        int32_t fWidth = 0, fHeight = 0;
        TOVPixelFormat fPixelFormat = TOVPixelFormat::ovNull;
        int32_t fBitCount = 0, fChannelCount = 0;
        int64_t fRowLen = 0;
        int32_t fBitAlignment = 32;
        TOVBitmapOrigin fOrigin = TOVBitmapOrigin::ovboBOTTOMLEFT;
        TOVLocation fLocation = TOVLocation::ovFile;
        TOVMemoryAllocator fMemoryAllocator = TOVMemoryAllocator::ovmaAuto;
        // Where the pixels lie, and the fast path when its rows stay put: row 0 and the signed distance
        // between rows.
        std::unique_ptr<TOVStorage> fStorage;
        bool fSingleBlock = false;
        uint8_t* fRowZero = nullptr;
        int64_t fRowStep = 0;
        // The drawing canvas over the platform bitmap's canvas; declared after the storage, so that it
        // goes first.
        std::unique_ptr<TOVCanvas, TOVCanvasDeleter> fOVCanvas;
        std::vector<TRGB> fRGBPalette;
        int fPaletteUsed = 256;
        std::unique_ptr<TOVBitmap> fAlphaChannel;
        TOVAlphaLocation fAlphaLocation = TOVAlphaLocation::iaAlphaChannel;
        bool fFull = false;
        bool fFullReallocate = true;
    };
    // Read by the rendering kernels; copied by AssignEx.
    struct TAdjustments {
        double fBlackValue = 0, fWhiteValue = 0;
        std::array<int32_t, 3> fChannelOffset{};
        bool fEnableChannelOffset = false;
        int32_t fContrast = 0;
        std::vector<TRGB> fColorMap;
        TOVMask fAdjustmentsMask;
        TOVDitherMethod fDefaultDitherMethod = TOVDitherMethod::ovThreshold;
    };

    uint8_t* ScanLineOtherPlace(int32_t aRow);
    int32_t StoredRow(int32_t aRow) const {
        return fImage.fOrigin == TOVBitmapOrigin::ovboTOPLEFT ? fImage.fHeight - 1 - aRow : aRow;
    }
    bool AllocateStorage();
    bool AllocateTBitmap(uint64_t aSize);
    TOVPlatformStorage* Platform() const;
    void ShapeTBitmap();
    void PushPaletteToTBitmap();
    // Writes back and releases every paged-in row of a file-backed bitmap; raises "Write Error" when
    // the file does not take them.
    void PageOutRows();
    void FlipStoredRows();
    void ReleaseStorage();
    void UpdateRowAddressing();
    void SetFormatFields(TOVPixelFormat aFormat);
    void MoveImageAside(TOVBitmap& aOld);
    void TakeContentFrom(TOVBitmap& aOld, bool aAllocated);
    void CopyRowsFrom(TOVBitmap& aSource);
    void Resize(int32_t aWidth, int32_t aHeight);
    void CopyRectFrom(TOVBitmap& aSource, const TRect& aRect);

    // Operations made of several steps notify once, at their end.
    class TChangeBatch;
    int fChangeBatch = 0;

    TImage fImage;
    TAdjustments fAdjust;
    int64_t fMinFileSize = 0;
    bool fIsAlpha = false;
    std::unique_ptr<TOVBitmap> fTempOVBitmap; // the GetAtSize copy
    bool fModified = false;
    bool fModified_UpdateLayer = false;
    TNotifyEvent fOnChanged;
    std::function<void()> fChangeWatcher;
};

// Sets a bitmap's access (what a file-backed image reads from and writes back to its file) for its
// lifetime, and restores the one before.
class TOVAccessScope {
public:
    TOVAccessScope(TOVBaseBitmap& aBitmap, TOVDataAccess aAccess)
        : fBitmap(aBitmap), fSaved(aBitmap.GetAccess()) {
        aBitmap.SetAccess(aAccess);
    }
    ~TOVAccessScope() { fBitmap.SetAccess(fSaved); }
    TOVAccessScope(const TOVAccessScope&) = delete;
    TOVAccessScope& operator=(const TOVAccessScope&) = delete;

private:
    TOVBaseBitmap& fBitmap;
    TOVDataAccess fSaved;
};

} // namespace ov
