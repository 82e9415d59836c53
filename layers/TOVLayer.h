#pragma once

#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/canvas/TOVCanvasTextStyling.h"
#include "graphics/compositing/OVRenderOperations.h"
#include "graphics/compositing/TOVRenderParams.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "graphics/shapes/TOVShapeDrawParams.h"
#include "layers/OVLayerFields.h"
#include "layers/OVLayerTypes.h"
#include "layers/TOVLayerHost.h"
#include "layers/TOVLayerPaintParams.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/TObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ov {

class TCanvas;
class TFont;
class TOVLayerContent;
class TOVRecordIO;
class TStream;
class TStringList;

// What a record is written with, beyond its version (readers take everything from the record).
struct TOVRecordOptions {
    // An image layer's pixels are left out.
    bool MetaOnly = false;
    // How an image layer stores its pixels: -1 zlib, -2 raw, or an image format number.
    int32_t CompressionFormat = -1;
};

// Reads a record's size, version and kind at the stream's position and checks them: versions outside
// what readers know raise "File stream is corrupt" or, for newer ones, "Unsupported OVN file version.
// Update software to newer version"; a record reaching past the stream's end raises the read error.
// The stream is left after the three fields.
int32_t OVCheckRecordHeader(TStream& aStream, int32_t& aSize, int32_t& aVersion, int32_t& aKind);

// A layer's identity, drawn fresh by its constructor.
inline TGUID OVNewGuid() {
    return CreateGUID();
}

// Inverts the colour bytes (not the alpha channel) of an ov8g or ov24RGB image; other formats stay.
void OVInvertColors(TOVBitmap& aBitmap);

// The properties every layer has, in the order of their keys: X(member, type, default, effect, key).
// The shadow, glow, font and text styling rows are the prefixes of their parts' keys; the font's own row
// is the kind's (only kinds with a font have its keys). The original aspect ratio is derived.
#define OV_LAYER_FIELDS(X)                                                                                   \
    X(fResizedWidth, double, 0.0, ovfeNotify, "OVLP_Width")                                                  \
    X(fResizedHeight, double, 0.0, ovfeNotify, "OVLP_Height")                                                \
    X(fPosX, double, 0.0, ovfeNotify, "OVLP_PosX")                                                           \
    X(fPosY, double, 0.0, ovfeNotify, "OVLP_PosY")                                                           \
    X(fVisible, bool, true, ovfeNotify, "OVLP_Visible")                                                      \
    X(fVisibleBox, bool, true, ovfeNotify, "OVLP_VisibleBox")                                                \
    X(fSelectable, bool, true, ovfeNotify, "OVLP_Selectable")                                                \
    X(fTransparency, int32_t, 255, ovfeNotify, "OVLP_Transparency")                                          \
    X(fOpacity, double, 1.0, ovfeNotify, "OVLP_Opacity")                                                     \
    X(fFillOpacity, double, 1.0, ovfeRedraw, "OVLP_FillOpacity")                                             \
    X(fCropped, bool, false, ovfeNotify, "OVLP_Cropped")                                                     \
    X(fLocked, bool, false, ovfeNotify, "OVLP_Locked")                                                       \
    X(fOperation, TOVRenderOperation, TOVRenderOperation::ovlNormal, ovfeNotify, "OVLP_Operation")           \
    X(fName, std::string, std::string(), ovfeNotify, "OVLP_Name")                                            \
    X(fTag, int32_t, 0, ovfeNotify, "OVLP_Tag")                                                              \
    X(fGuid, TGUID, kOVKeyOnly, ovfeNotify, "OVLP_Guid")                                                     \
    X(fHint, std::string, std::string(), ovfeNotify, "OVLP_Hint")                                            \
    X(fURL, std::string, std::string(), ovfeNotify, "OVLP_URL")                                              \
    X(fIsMask, bool, false, ovfeRedraw, "OVLP_IsMask")                                                       \
    X(fMaskInverted, bool, false, ovfeRedraw, "OVLP_MaskInverted")                                           \
    X(fDrawOuter, bool, false, ovfeNotify, "OVLP_DrawOuter")                                                 \
    X(fAlphaEdgeFeathering, int32_t, 0, ovfeRedraw, "OVLP_AlphaEdgeFeathering")                              \
    X(fGroupIndex, int32_t, 0, ovfeNotify, "OVLP_GroupIndex")                                                \
    X(fSelected, bool, kOVKeyOnly, ovfeNotify, "OVLP_Selected")                                              \
    X(fAspectRatioLocked, bool, false, ovfeRedraw, "OVLP_AspectRatioLocked")                                 \
    X(fRulerMode, TOVRulerMode, TOVRulerMode::ovrmNone, ovfeRedraw, "OVLP_RulerMode")                        \
    X(fRulerUnits, TOVUnits, OVGlobalSettings().GetDefaultMeasureUnit(), ovfeRedraw, "OVLP_RulerUnits")      \
    X(fBorderColor, TColor, kOVKindDefault, ovfeRedraw, "OVLP_BorderColor")                                  \
    X(fBorderWidth, int32_t, 1, ovfeRedraw, "OVLP_BorderWidth")                                              \
    X(fFillColor, TColor, kOVKindDefault, ovfeRedraw, "OVLP_FillColor")                                      \
    X(fFillColor2, TColor, kOVKindDefault, ovfeRedraw, "OVLP_FillColor2")                                    \
    X(fFillGradient, TOVGDIPlusGradient, kOVKindDefault, ovfeRedraw, "OVLP_FillGradient")                    \
    X(fAntiAlias, bool, true, ovfeRedraw, "OVLP_AntiAlias")                                                  \
    X(fRotate, double, 0.0, ovfeRedraw, "OVLP_Rotate")                                                       \
    X(fRotateCenterX, double, 0.5, ovfeRedraw, "OVLP_RotateCenterX")                                         \
    X(fRotateCenterY, double, 0.5, ovfeRedraw, "OVLP_RotateCenterY")                                         \
    X(fFlip, TOVFlipDir, TOVFlipDir::fdNone, ovfeRedraw, "OVLP_Flip")                                        \
    X(SoftShadow, TOVVSoftShadow, TOVVSoftShadow{}, ovfeSilent, "OVLP_SoftShadow")                           \
    X(InnerGlow, TOVVSoftShadow, kOVDefaultInnerGlow, ovfeSilent, ::ov::props::kInnerGlowKey)                \
    X(fFont, std::unique_ptr<TFont>, kOVKeyOnly, ovfeRedraw, "OVLP_Font")                                    \
    X(fTextStyling, TOVCanvasTextStyling, kOVOwnReset, ovfeRedraw, "OVLP_Text")                              \
    X(fScaleLocking, TOVScaleLocking, TOVScaleLocking{}, ovfeRedraw, nullptr)                                \
    X(fOriginalAspectRatio, double, 0.0, ovfeSilent, nullptr)

// The abstract layer that the view stacks over its image: position and size in background-bitmap
// pixels (doubles), rotation, appearance, state flags and two caches (the rendered content, and the
// content after effects, ready to blend). A layer never repaints itself: its setters end in
// NotifyLayerChanged, and the owner view's next Update turns that into a repaint. Owned by the view's
// layer list (or by its creator when it has no owner); user-interface thread only.
class TOVLayer : public TObject {
public:
    ~TOVLayer() override;
    TOVLayer(const TOVLayer&) = delete;
    TOVLayer& operator=(const TOVLayer&) = delete;

    // ---- Virtual slots ----------------------------------------------------------------------------------
    // The layer's content at its current integer size. Owned by the layer (or shared scratch): never
    // freed by the caller, and not to be held across another layer's GetBitmap.
    virtual TOVBitmap* GetBitmap();
    // Draws the content into aDest (created or re-created as needed) at aWidth × aHeight; a side below
    // 1 means the original size. aPurpose: 0 painting, 1 a copy, 2 measuring, 3 geometry only.
    virtual void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                               bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR,
                               uint8_t aPurpose) = 0;
    // The part aWindow of what RenderContent would paint at aWidth × aHeight, into a fresh aDest of the
    // window's size, for a layer too large on screen to be rendered whole. False (aDest untouched) when
    // the kind cannot draw a part.
    virtual bool RenderContentWindow(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                     const TRect& aWindow, bool aFastDrawing, bool aEnableAlpha);
    // SVG of one layer is not supported: empty, and the setters raise.
    virtual std::string GetAsSVG() { return {}; }
    virtual void SetAsSVG(const std::string& aValue);
    // The content at aCreateWidth × aCreateHeight (below 1: the original size), for copies.
    virtual void CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth, int32_t aCreateHeight,
                              bool aEnableAlpha, bool aUseDisplayAR);
    // Composites the layer onto the view's back buffer (see TOVLayerPaintParams).
    virtual void PaintTo(const TOVLayerPaintParams& aParams);
    void PaintTo(TOVBitmap* aDstBitmap, int aLyrIdx, std::vector<int32_t>* aXLUT, std::vector<int32_t>* aYLUT,
                 const TRect* aUpdRect, int32_t aXDst, int32_t aYDst, int32_t aDxDst, int32_t aDyDst,
                 int32_t aXSrc, int32_t aYSrc, int32_t aDxSrc, int32_t aDySrc, bool aEnableAlpha,
                 bool aSolidBackground, TResampleFilter aFilter, TOVAntialiasMode aRotationFilter,
                 bool aResizingLayer) {
        TOVLayerPaintParams params{
            aDstBitmap,       aLyrIdx, aXLUT,           aYLUT,          aUpdRect, aXDst,  aYDst,
            aDxDst,           aDyDst,  aXSrc,           aYSrc,          aDxSrc,   aDySrc, aEnableAlpha,
            aSolidBackground, aFilter, aRotationFilter, aResizingLayer, nullptr,  {},     false,
            nullptr};
        PaintTo(params);
    }
    // PDF output is not supported: false.
    virtual bool AddToPDF(TObject* /*aDest*/) { return false; }
    // Brings derived geometry up to date before painting; the view calls it for every layer, in index
    // order, in each update pass.
    virtual void Update() {}
    // Whether Update has work to do; while it has, the host keeps the layer among those it updates.
    virtual bool UpdatePending() const { return false; }

    // ---- Identity and owner -----------------------------------------------------------------------------
    TOVLayerKind GetKind() const { return fKind; }
    TOVLayerHost* GetOwner() const { return fOwner; }
    // Position in the owner's list (-1 when not there); writing moves it there.
    int GetLayerIndex() const;
    void SetLayerIndex(int aValue);
    const TGUID& GetGuid() const { return fGuid; }
    void SetGuid(const TGUID& aValue);
    std::string KindStr() const;
    // "Background" for index 0, else "Layer %d"; with aAppendKind followed by ": " and KindStr.
    std::string GetDefaultName(bool aMergeDescription = false, bool aAppendKind = false) const;
    virtual std::string GetDescription() const;

    // ---- Geometry, in background-bitmap pixels ----------------------------------------------------------
    virtual double GetPosXD() const { return fPosX; }
    virtual double GetPosYD() const { return fPosY; }
    void SetPosXD(double aValue);
    void SetPosYD(double aValue);
    // Truncated toward zero. Writing also takes the LayerPosAlign markers; other values above
    // 2147483635 are ignored.
    int32_t GetPosX() const;
    int32_t GetPosY() const;
    void SetPosX(int32_t aValue);
    void SetPosY(int32_t aValue);
    virtual double GetWidthD() const { return fResizedWidth; }
    virtual double GetHeightD() const { return fResizedHeight; }
    // Not-a-number and infinite values are ignored; others are clamped to 0 … 2147483647.
    void SetWidthD(double aValue);
    void SetHeightD(double aValue);
    // At least 1: the rounded (halves to even) WidthD and HeightD.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void SetWidth(int32_t aValue) { SetWidthD(aValue); }
    void SetHeight(int32_t aValue) { SetHeightD(aValue); }
    virtual int32_t GetOriginalWidth() const { return GetWidth(); }
    virtual int32_t GetOriginalHeight() const { return GetHeight(); }
    // False only for an image layer shown at another size than its bitmap's.
    virtual bool IsOriginalSize() const { return true; }
    void SetBounds(double aNewPosX, double aNewPosY, double aNewWidth, double aNewHeight);
    // Moves the box keeping its size.
    void MoveTo(double aNewX, double aNewY);
    TRect GetLayerRect() const;
    void SetLayerRect(const TRect& aValue);
    // The layer's rectangle on screen, recomputed; writing stores position and size without notifying.
    TRect GetClientAreaBox();
    void SetClientAreaBox(const TRect& aValue);
    // Screen coordinate to a pixel of the layer's own content and back; 0 without an owner view.
    int32_t ConvXScr2Bmp(int32_t x) const;
    int32_t ConvYScr2Bmp(int32_t y) const;
    int32_t ConvXBmp2Scr(int32_t x) const;
    int32_t ConvYBmp2Scr(int32_t y) const;
    // The idx-th point of the last drawn outline, on screen.
    TPoint GetDrawnPoints(int32_t aIndex) const;
    int32_t GetDrawnPointCount() const { return fDrawnPoints.GetPointCount(); }
    const TOVDrawingInfo& GetDrawingInfo() const { return fDrawingInfo; }

    // ---- Rotation and aspect ratio ----------------------------------------------------------------------
    // Degrees in [0, 360).
    virtual double GetRotate() const;
    // The turn of the frame around the content, for kinds whose frame turns on its own.
    virtual double GetBorderRotate() const { return 0; }
    virtual void SetBorderRotate(double /*aValue*/) {}
    void SetRotate(double aValue);
    double GetRotateCenterX() const { return fRotateCenterX; }
    void SetRotateCenterX(double aValue);
    double GetRotateCenterY() const { return fRotateCenterY; }
    void SetRotateCenterY(double aValue);
    TOVFlipDir GetFlip() const { return fFlip; }
    void SetFlip(TOVFlipDir aValue);
    bool GetAspectRatioLocked() const { return fAspectRatioLocked; }
    void SetAspectRatioLocked(bool aValue);
    // Computed when first read: OriginalWidth / OriginalHeight, of the shape before its turn by
    // AspectTurn() when the layer draws a turned shape in its box.
    double GetOriginalAspectRatio();
    void SetOriginalAspectRatio(double aValue);
    virtual double PreferredAspectRatio() const { return 0; }
    // The turn, in degrees, of the shape drawn in the box, for the proportions of that shape.
    virtual double AspectTurn() const { return 0; }
    // The width / height of the unturned shape the current box holds.
    double CurrentAspectRatio() const;
    virtual void RestoreAspectRatio(bool aPreferredOnly = true);

    // ---- Appearance -------------------------------------------------------------------------------------
    bool GetAntiAlias() const { return fAntiAlias; }
    void SetAntiAlias(bool aValue);
    TColor GetBorderColor() const { return fBorderColor; }
    void SetBorderColor(TColor aValue);
    int32_t GetBorderWidth() const { return fBorderWidth; }
    void SetBorderWidth(int32_t aValue);
    TColor GetFillColor() const { return fFillColor; }
    void SetFillColor(TColor aValue);
    TColor GetFillColor2() const { return fFillColor2; }
    void SetFillColor2(TColor aValue);
    TOVGDIPlusGradient GetFillGradient() const { return fFillGradient; }
    void SetFillGradient(TOVGDIPlusGradient aValue);
    double GetFillOpacity() const { return fFillOpacity; }
    void SetFillOpacity(double aValue);
    TOVScaleLocking GetScaleLocking() const { return fScaleLocking; }
    void SetScaleLocking(TOVScaleLocking aValue);
    // 0 invisible … 255 opaque; clamped.
    int32_t GetTransparency() const { return fTransparency; }
    void SetTransparency(int32_t aValue);
    // 0 … 1; clamped, not-a-number ignored.
    double GetOpacity() const { return fOpacity; }
    void SetOpacity(double aValue);
    int32_t GetAlphaEdgeFeathering() const { return fAlphaEdgeFeathering; }
    void SetAlphaEdgeFeathering(int32_t aValue);
    TOVRenderOperation GetOperation() const { return fOperation; }
    void SetOperation(TOVRenderOperation aValue);
    // The single colour forming the layer's outline, used to smooth its edges; clNone when there is none.
    TColor EdgeSmoothingColor() const;

    // ---- State --------------------------------------------------------------------------------------------
    bool GetVisible() const { return fVisible; }
    void SetVisible(bool aValue);
    bool GetVisibleBox() const { return fVisibleBox; }
    void SetVisibleBox(bool aValue);
    bool GetCropped() const { return fCropped; }
    void SetCropped(bool aValue);
    bool GetLocked() const { return fLocked; }
    void SetLocked(bool aValue);
    bool GetSelectable() const { return fSelectable; }
    void SetSelectable(bool aValue);
    // With multi-selection the layer's own flag; otherwise whether it is the view's current layer.
    bool GetSelected() const;
    void SetSelected(bool aValue);
    int32_t GetGroupIndex() const { return fGroupIndex; }
    void SetGroupIndex(int32_t aValue);
    // The view's list sets these flags itself, without notification.
    void StoreSelected(bool aValue) { fSelected = aValue; }
    void StoreGroupIndex(int32_t aValue) { fGroupIndex = aValue; }
    bool GetIsMask() const { return fIsMask; }
    void SetIsMask(bool aValue);
    bool GetMaskInverted() const { return fMaskInverted; }
    void SetMaskInverted(bool aValue);
    // Index of the mask layer directly above, or -1.
    int GetLayerMaskIndex() const;
    TOVLayer* GetLayerMask() const;
    bool GetDrawOuter() const { return fDrawOuter; }
    void SetDrawOuter(bool aValue);
    // Image layers: also while the bitmap reports itself modified.
    virtual bool GetModified() const { return fModified; }
    virtual void SetModified(bool aValue);
    double GetModifiedDate() const { return fModifiedDate; }
    void SetModifiedDate(double aValue) { fModifiedDate = aValue; }
    const std::string& GetName() const { return fName; }
    void SetName(const std::string& aValue);
    const std::string& GetHint() const { return fHint; }
    void SetHint(const std::string& aValue);
    const std::string& GetURL() const { return fURL; }
    void SetURL(const std::string& aValue);
    int32_t GetTag() const { return fTag; }
    void SetTag(int32_t aValue);
    // Bytes of UserData owned by the layer (allocated with malloc); 0: UserData is only referenced.
    int32_t GetUserDataLen() const { return fUserDataLen; }
    void SetUserDataLen(int32_t aValue);
    TOVRulerMode GetRulerMode() const { return fRulerMode; }
    void SetRulerMode(TOVRulerMode aValue);
    TOVUnits GetRulerUnits() const { return fRulerUnits; }
    void SetRulerUnits(TOVUnits aValue);
    bool GetIsRuler() const { return fRulerMode != TOVRulerMode::ovrmNone; }
    // Switching on shows the measure as a label; switching off hides it.
    void SetIsRuler(bool aValue);
    // The layer's measure in RulerUnits: for box kinds the perimeter or the area of the box (of the
    // inscribed ellipse for elliptical ones).
    virtual double RulerValue(TOVRulerAspect aAspect) const;
    // The value with the global decimal places and the units' name ("²" for areas).
    std::string FormatRulerValue(bool aIsArea, double aValue) const;
    // What a ruler shows: "Area: …" (a text layer with a border adds its perimeter on a second line).
    virtual std::string RulerHint() const;
    // The border width drawn: 0 without a border colour.
    int32_t EffectiveBorderWidth() const { return fBorderColor == clNone ? 0 : std::max(0, fBorderWidth); }
    int32_t GetLayerSize() const { return fLayerSize; }
    bool GetForceLayerCaching() const { return fForceLayerCaching; }
    void SetForceLayerCaching(bool aValue) { fForceLayerCaching = aValue; }

    // ---- Other operations ----------------------------------------------------------------------------
    virtual bool SupportsFeature(TOVLayerFeature aFeature) const;
    // Copies every property of aSource (not its identity), the kind's own state when the kinds match.
    virtual void Assign(const TOVLayer& aSource);
    // Exchanges every property with aOtherLayer (used by undo).
    void Swap(TOVLayer& aOtherLayer);
    // Whether every property (the kind's own too, when the kinds match) equals aOther's.
    bool SameProperties(const TOVLayer& aOther) const;
    // The property table of the layer base, and of this layer's kind (empty for kinds without one).
    static std::span<const TOVFieldInfo> BaseFieldTable();
    virtual std::span<const TOVFieldInfo> KindFieldTable() const { return {}; }
    // A copy with alpha drawn at (0, 0) of aDest.
    void DrawToCanvas(TCanvas* aDest, int32_t aDrawWidth, int32_t aDrawHeight, bool aUseDisplayAR);
    // Raises for image layers; other kinds come with their own conversion.
    virtual void ConvertToPolylineLayer(bool aMakePolygon);
    // Replaces this layer in its view by an image layer of its content (this object is freed).
    void ConvertToImageLayer(double aQualityFactor = 1, bool aCropAlpha = false);
    // Resets every property to its default, without notification.
    virtual void SetDefaults();
    // One font or text adjustment of a text layer or a line layer's label. The font adjustments do
    // nothing on a layer without a font; the prompts show their dialogs only with an owner view.
    void SetTextProperties(TOVTextAdjustment aAdjust, int32_t aValue);
    // The layer's state as property strings ("OVLP_Key=value" with the list's separator): the list is
    // cleared and takes the common keys, then the kind's.
    void GetProperties(TStringList& aProps);
    // Applies every line of aProps in order (a line without separator is skipped).
    void SetProperties(const TStringList& aProps);
    // Applies one key. Never raises: a bad value ends the key where it failed, and an unknown key or one
    // of another kind changes nothing; the layer is notified in every case.
    void SetProperties(const std::string& aName, const std::string& aValue);
    // One record of the layer stream at aVersion (below 9010 or above the newest: the newest). The
    // record's size is patched in at the end; GetLayerSize then answers it.
    virtual void SaveToStream(TStream& aStream, bool aMetaOnly, int32_t aCompressionFormat, int32_t aVersion);
    // Reads one record from the stream's position (its kind is not checked) and leaves the stream at the
    // record's end. The layer is not modified after it; errors raise EOVException or the read error.
    virtual void LoadFromStream(TStream& aStream);

    // The mask bitmap derived from a mask layer above; the view discards it in its update pass.
    TOVBitmap* GetCachedLayerMask() const { return fCachedLayerMask.get(); }
    void SetCachedLayerMask(std::unique_ptr<TOVBitmap> aValue) { fCachedLayerMask = std::move(aValue); }
    void FreeCachedMask() { fCachedLayerMask.reset(); }
    // Drops both caches and the cached outline; a mask also drops those of the layer below.
    void InvalidateLayerCache();
    // Grows with every change that can alter how the layer looks, and a new layer starts past every
    // number handed out before: a painter that remembers the layer and this number can tell whether
    // what it painted still stands.
    uint64_t GetRevision() const { return fRevision; }
    // The newest revision of any layer: while it stands, no layer has changed.
    static uint64_t LastRevision();
    // Whether client point (aScrX, aScrY) lies over the layer: inside its turned corners, or inside its
    // client area box grown by aPtTolerance; unless aCanSelectAlpha, a transparent pixel there counts only
    // when an opaque one lies within aPtTolerance pixels straight right, left, down or up.
    bool PointOverLayer(int32_t aScrX, int32_t aScrY, bool aCanSelectAlpha, int32_t aPtTolerance);
    // The screen corners of a turned layer as last painted (top-left, top-right, bottom-right,
    // bottom-left), where the layer keeps them; otherwise null.
    virtual const std::array<TPoint, 4>* TurnedCorners() const { return nullptr; }
    // Whether the layer's pixels depend on what is painted below it, beyond blending onto it.
    virtual bool SamplesBackdrop() const { return false; }
    // Recomputes the screen rectangle (always when aForce; see the .cpp for the other cases).
    void UpdateClientAreaBox(bool aForce);
    // Clips the client area box against the background (when cropped) for content rendered at
    // aWidth × aHeight, and stores the result; placed at aBox when given, else at the layer's own box.
    void ComputeDrawingInfo(int32_t aWidth, int32_t aHeight, const TOVLayerBox* aBox = nullptr);
    // Whether the content or the draw cache is kept for the layer at aIndex now; aForced: a paint asks
    // for caching whatever the global cache methods say.
    bool ContentCachingApplies(int aIndex, bool aForced = false) const;
    bool RenderingCachingApplies(int aIndex, bool aForced = false) const;
    // Position and size as one box.
    TOVLayerBox GetBox() const { return {GetPosXD(), GetPosYD(), GetWidthD(), GetHeightD()}; }

    TOVVSoftShadow SoftShadow;
    TOVVSoftShadow InnerGlow;
    void* UserData = nullptr;

protected:
    TOVLayer(TOVLayerHost* aOwner, TOVLayerKind aKind);

    // The end of every setter: nothing while the layer is updating; otherwise marks the layer modified,
    // drops its caches when asked and tells the owner view that its layers changed.
    void NotifyLayerChanged(bool aInvalidateCache, bool aSetModified = true);
    // Per-kind defaults, after the common ones.
    virtual void SetKindDefaults() {}
    // The kind's table expanded: its keys written, and a key applied when it is one of them.
    virtual void PutKindProperties(TStringList& /*aProps*/) {}
    virtual bool TakeKindProperty(const std::string& /*aKey*/, const std::string& /*aValue*/) {
        return false;
    }
    // A row's key written or applied the kind's own way rather than from the field (true: done, which
    // includes leaving the key out). aRowKey is the table's spelling.
    virtual bool PutOwnProperty(TStringList& aProps, std::string_view aRowKey);
    virtual bool TakeOwnProperty(std::string_view aRowKey, const std::string& aValue);
    // Keys of no table: operations and one-way settings. True when aKey was one.
    virtual bool ApplyActionProperty(const std::string& aKey, const std::string& aValue);
    // The kind's part of a record, written or read through aIO (aOptions only when writing).
    virtual void ExchangeKindRecord(TOVRecordIO& /*aIO*/, const TOVRecordOptions& /*aOptions*/) {}
    // Before a record is written (a polyline updates its geometry).
    virtual void PrepareRecord() {}
    // After a record was read, outside the updating state.
    virtual void RecordLoaded() {}
    // The end of every applied key.
    virtual void PropertyApplied() { NotifyLayerChanged(true); }
    template <class T> void PutField(TStringList& aProps, const char* aKey, const T& aField) {
        if (!aKey || (!::ov::props::kIsPart<T> && PutOwnProperty(aProps, aKey)))
            return;
        if constexpr (requires { ::ov::props::Put(aProps, aKey, aField); })
            ::ov::props::Put(aProps, aKey, aField);
    }
    template <class T>
    bool TakeField(const std::string& aKey, const std::string& aValue, const char* aRowKey, T& aField) {
        if (!aRowKey || !::ov::props::Matches(aKey, aRowKey, aField))
            return false;
        if (::ov::props::kIsPart<T> || !TakeOwnProperty(aRowKey, aValue)) {
            if constexpr (requires { ::ov::props::Take(std::string_view(aKey), aRowKey, aValue, aField); })
                ::ov::props::Take(aKey, aRowKey, aValue, aField);
        }
        return true;
    }
    // The kind's own state, copied or swapped with a layer of the same kind.
    virtual void AssignKindState(const TOVLayer& /*aSource*/) {}
    virtual void SwapKindState(TOVLayer& /*aOther*/) {}
    virtual bool SameKindState(const TOVLayer& /*aOther*/) const { return true; }
    // The size RenderContent draws at: a side below 1 stands for the original size.
    void DefaultRenderSize(int32_t& aWidth, int32_t& aHeight) const;
    // The shape and point engines' parameters for an outline drawn in (aX, aY, aW, aH) at the layer's
    // border, fill, turn and scale (the shape, ratio and curving left to the kind).
    TOVShapeDrawParams OutlineDrawParams(int32_t aX, int32_t aY, int32_t aW, int32_t aH, bool aFastDrawing,
                                         uint8_t aPurpose) const;
    // The end of RenderContent: the owner hears that the content was drawn, before it is used.
    void ContentRendered(TOVBitmap* aDest);
    // For the kinds with a font: creates it and hears its changes and those of the text styling (which
    // widen the text), calling aChanged while the layer is not updating.
    void CreateFont(std::function<void()> aChanged);
    // Stops hearing them; the kind's destructor calls it.
    void ReleaseFontHooks();
    // The font's defaults: black Arial of aSize points, no style.
    void ResetFont(int32_t aSize);
    // The end of a setter of a field whose effect the table gives.
    void FieldChanged(TOVFieldEffect aEffect) {
        if (aEffect != TOVFieldEffect::ovfeSilent)
            NotifyLayerChanged(aEffect == TOVFieldEffect::ovfeRedraw);
    }
    OV_LAYER_FIELDS(OV_FIELDS_EFFECT)
    // Hooks of moving (whole-pixel displacement) and sizing, before the notification.
    virtual void LayerMoved(int32_t /*aDX*/, int32_t /*aDY*/) {}
    virtual void LayerResized(int32_t /*aDW*/, int32_t /*aDH*/) {}
    virtual void RotateChanged(double /*aDelta*/) {}
    virtual void BorderWidthChanged() {}
    // The adjustments of alignment, layout and formatting, for the kinds that have them.
    virtual void AdjustText(TOVTextAdjustment /*aAdjust*/, int32_t /*aValue*/) {}
    // Whether the box measures as the ellipse inscribed in it.
    virtual bool MeasuresAsEllipse() const { return false; }
    // One bitmap pixel in RulerUnits, horizontally and vertically.
    void RulerFactors(double& aFx, double& aFy) const { RulerFactors(fRulerUnits, aFx, aFy); }
    void RulerFactors(TOVUnits aUnits, double& aFx, double& aFy) const;
    // The outline colour EdgeSmoothingColor answers once its general conditions hold.
    virtual TColor OutlineColor() const { return clNone; }
    // Part of the default name after ": " with aMergeDescription; empty: none.
    virtual std::string NameDescription() const { return {}; }
    // Resizes the layer to the largest box of aRatio (width / height) inside its box, keeping the centre.
    void FitAspectRatio(double aRatio);
    // The blending arguments of this layer's paint: its weights and operation, the view's alpha setting,
    // filter and update rectangle (rectangles left to the caller).
    TOVRenderParams BlendParams(const TOVLayerPaintParams& aParams) const;
    // Whether the view is fast-drawing now.
    bool FastDrawingActive() const;
    // The largest bitmap, in pixels, that a paint keeps or renders for this layer.
    int64_t PixelBudget() const;
    // Composites aContent (the drawing info's source part) with effects, flip and the draw cache.
    // aContentIsPrivate: aContent may be changed in place.
    void DrawLayerBitmap(TOVBitmap& aContent, const TOVLayerPaintParams& aParams, bool aContentIsPrivate,
                         bool aFullQuality);
    void DrawLayerBitmap(TOVLayerContent& aContent, const TOVLayerPaintParams& aParams,
                         bool aContentIsPrivate, bool aFullQuality);
    // Paints only what shows of a layer too large to be rendered whole, at full resolution; false when
    // this layer or paint needs the whole content.
    bool PaintVisiblePart(int32_t aWidth, int32_t aHeight, const TOVLayerPaintParams& aParams, bool aFast);
    // DrawLayerBitmap through the masking of the paint, when there is any.
    void DrawMaskedLayerBitmap(TOVBitmap& aContent, const TOVLayerPaintParams& aParams,
                               bool aContentIsPrivate, bool aFullQuality);
    // Whether the draw cache can stand in for content shown at aWidth × aHeight.
    bool DrawCacheUsable(int aIndex, int32_t aWidth, int32_t aHeight, bool aForced = false) const;
    // The pixels a hit test reads alpha from, and their size over the layer's bitmap size; null: none.
    const TOVBitmap* HitTestPixels(double& aScale);
    // The screen rectangle of aBox, stored as the client area box.
    void PlaceClientAreaBox(const TOVLayerBox& aBox);
    // Whether the layer at aIndex is clipped to the background layer (its own Cropped or the host's),
    // and the background layer's rectangle on screen.
    bool ClippedToBackground(int aIndex) const;
    TRect BackgroundOnScreen() const;
    // The scratch bitmap all layers render into when they keep no content cache.
    static std::unique_ptr<TOVBitmap>& ScratchBitmap();

    // A fresh revision number; a layer with work for its next Update tells the host.
    void Revise();
    void QueueUpdate();

    bool fUpdating = false;
    uint64_t fRevision = 0;
    std::unique_ptr<TOVBitmap> fCachedLayerBitmap;
    bool fCachedLayerBitmapValid = false;
    bool fCachedLayerBitmapFastDrawn = false;
    std::unique_ptr<TOVBitmap> fCachedDrawBitmap;
    bool fCachedDrawBitmapValid = false;
    TOVLayerKind fKind;
    bool fIsMask = false;
    bool fMaskInverted = false;
    double fRotate = 0;
    double fRotateCenterX = 0.5, fRotateCenterY = 0.5;
    TOVFlipDir fFlip = TOVFlipDir::fdNone;
    bool fAntiAlias = true;
    double fPosX = 0, fPosY = 0;
    double fResizedWidth = 0, fResizedHeight = 0;
    bool fAspectRatioLocked = false;
    TColor fBorderColor = clBlack;
    int32_t fBorderWidth = 1;
    TColor fFillColor = clRed, fFillColor2 = clNone;
    TOVGDIPlusGradient fFillGradient = TOVGDIPlusGradient::gpgVertical;
    double fFillOpacity = 1.0;
    TOVScaleLocking fScaleLocking;
    int32_t fLayerSize = 0;
    bool fModified = false;
    double fModifiedDate = 0;
    std::string fName;
    bool fDrawOuter = false;
    TGUID fGuid;
    int32_t fTag = 0;
    std::string fHint, fURL;
    bool fVisible = true;
    bool fVisibleBox = true;
    int32_t fTransparency = 255;
    double fOpacity = 1.0;
    int32_t fAlphaEdgeFeathering = 0;
    bool fCropped = false;
    bool fLocked = false;
    bool fSelectable = true;
    TOVRenderOperation fOperation = TOVRenderOperation::ovlNormal;
    int32_t fUserDataLen = 0;
    TOVRulerMode fRulerMode = TOVRulerMode::ovrmNone;
    TOVUnits fRulerUnits = TOVUnits::ovuPixels;
    TOVDPointsList fCachedShapePoints;
    TOVDPointsList fDrawnPoints;
    TSize fUnrotatedSize;
    double fOriginalAspectRatio = 0;
    TOVLayerHost* fOwner;
    bool fSelected = false;
    TOVCanvasTextStyling fTextStyling;
    std::unique_ptr<TFont> fFont;
    std::unique_ptr<TOVBitmap> fCachedLayerMask;
    bool fMaskIsTemporary = false;
    TRect fClientAreaBox;
    int32_t fGroupIndex = 0;
    TOVDrawingInfo fDrawingInfo;
    bool fForceLayerCaching = false;
    // Where the draw cache lands relative to the client area box (it grows by a soft shadow).
    TRect fCachedDrawOutset;
    // The shadow and glow the draw cache was made with.
    struct TCachedEffects {
        TOVVSoftShadow Shadow, Glow;
    } fCachedDrawEffects;

private:
    // What every change of the box's whole-pixel size drops, before the kind's hook.
    void BoxResized(int32_t aDW, int32_t aDH);
    void SwapBaseState(TOVLayer& aOther);
    bool TakeBaseProperty(const std::string& aKey, const std::string& aValue);
    void ExchangeCommonRecord(TOVRecordIO& aIO);
    void ExchangeUserData(TOVRecordIO& aIO);
};

} // namespace ov
