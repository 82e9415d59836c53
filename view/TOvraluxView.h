#pragma once

#include "graphics/TOVBitmap.h"
#include "graphics/canvas/TOVCanvasTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVDPointsList.h"
#include "layers/TOVLayerHost.h"
#include "platform/classes/TStrings.h"
#include "platform/graphics/TFont.h"
#include "view/OVBackground.h"
#include "view/OVViewEvents.h"
#include "view/TOVCompositor.h"
#include "view/TOVDamage.h"
#include "view/TOVInteractTypes.h"
#include "view/TOVLayerBoxes.h"
#include "view/TOVLayerList.h"
#include "view/TOVMouseWheelParams.h"
#include "view/TOVOverlay.h"
#include "view/TOVTextEditing.h"
#include "view/TOVUserInteraction.h"
#include "view/TOVView.h"
#include "view/TOVViewport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ov {

class TCanvas;
class TOVLayer;
class TStream;
class TTimer;

// The layered image view: owns its layers (index 0 is the background image layer, which owns the
// view's background bitmap), the back buffer and the update protocol by which every change ends up on
// screen: a change calls Update, which lays out, marks the back buffer stale and invalidates; the
// paint handler composites later. User-interface thread only.
class TOVLayerCreateInteraction;
class TOVLayerInteraction;
class TOVLayerPointsInteraction;

class TOvraluxView : public TOVView,
                     public TOVLayerHost,
                     public TOVViewEventProps,
                     public TOVLayerInteractProps,
                     public TOVTextEditorProps {

public:
    explicit TOvraluxView(TComponent* aOwner);
    ~TOvraluxView() override;

    // ---- Update protocol ------------------------------------------------------------------------------
    void Update() override;
    // Update without invalidating the window.
    void UpdateNoPaint();
    void ImageChange(int aChangeSource) override;
    void SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) override;
    void WndProc(TMessage& aMessage) override;
    bool MouseWheel(TShiftState aShift, int aWheelDelta, TPoint aMousePos) override;
    // Set by a layer's change notification; the next Update turns it into ImageChange(3).
    void SetPendingLayersChange() { fPendingLayersChange = true; }
    bool GetPendingLayersChange() const { return fPendingLayersChange; }
    bool GetIsUpdating() const { return fIsUpdating; }
    bool GetUpdateBackBuffer() const { return fUpdateBackBuffer; }
    bool GetFullUpdateRequest() const { return fFullUpdateRequest; }

    // ---- Layers ---------------------------------------------------------------------------------------
    // Raises "Index out of bounds (%d)" outside the list.
    TOVLayer* GetLayer(int aIndex) const override;
    int GetLayersCount() const override { return fLayerList->Count(); }
    int GetLayersCurrent() const override { return fLayerList->GetLayersCurrent(); }
    virtual void SetLayersCurrent(int aValue);
    TOVLayer* GetCurrentLayer() const { return GetLayer(GetLayersCurrent()); }
    const TOVLayerList& GetLayerList() const { return *fLayerList; }
    // The current layer if selected, else the lowest selected layer, else the current layer.
    TOVLayer* FirstSelectedLayer() const;
    // Makes aValue current; with aDeselectOthers the others are deselected. True when anything changed.
    bool SetLayersCurrentEx(int aValue, bool aUserAction, bool aDeselectOthers, bool aDoUpdate);

    // Adding: at the top of the list; -1 positions place the layer automatically, sizes below 1 keep
    // the layer's own. Each returns the new layer's index.
    int LayersAdd(TOVLayerKind aKind, int32_t aPosX = -1, int32_t aPosY = -1, int32_t aWidth = -1,
                  int32_t aHeight = -1);
    int LayersAdd(TOVLayerKind aKind, const TRect& aRect);
    int LayersAdd(int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat, int32_t aPosX = -1,
                  int32_t aPosY = -1);
    // An image layer showing a copy of aBitmap, or adopting it.
    int LayersAdd(const TOVBitmap& aBitmap, int32_t aPosX = -1, int32_t aPosY = -1, int32_t aWidth = -1,
                  int32_t aHeight = -1);
    int LayersAdd(std::unique_ptr<TOVBitmap> aBitmap, int32_t aPosX = -1, int32_t aPosY = -1,
                  int32_t aWidth = -1, int32_t aHeight = -1);
    // A new layer of aLayer's kind with all its properties; then a position of 0 or above and a size
    // above 0 apply.
    int LayersAdd(const TOVLayer& aLayer, int32_t aPosX = -1, int32_t aPosY = -1, int32_t aWidth = -1,
                  int32_t aHeight = -1);
    // A text layer sized to its text; a font name, size above 0, colour other than clNone and style
    // other than none change the layer's font.
    int LayersAdd(const std::string& aText, int32_t aFontSize, TColor aFontColor,
                  const std::string& aFontName, TFontStyles aFontStyle, int32_t aPosX = -1,
                  int32_t aPosY = -1);
    // A line layer between two image points; a colour other than clNone and a width above 0 apply.
    int LayersAdd(TPoint aStartPoint, TPoint aEndPoint, TColor aLineColor = clNone, int32_t aLineWidth = 0);
    // A polyline layer through image points (markers allowed), closed when asked; a line colour other
    // than clNone and a width above 0 apply, the fill colour always.
    int LayersAdd(const std::vector<TPoint>& aPoints, bool aClosePolygon, TColor aLineColor = clNone,
                  int32_t aLineWidth = 0, TColor aFillColor = clNone);
    int LayersAdd(const std::vector<TDPoint>& aPoints, bool aClosePolygon, TColor aLineColor = clNone,
                  int32_t aLineWidth = 0, TColor aFillColor = clNone);
    // A shape layer of aShape, and one with its colours and border width.
    int LayersAdd(TOVShape aShape, int32_t aPosX = -1, int32_t aPosY = -1, int32_t aWidth = -1,
                  int32_t aHeight = -1);
    int LayersAdd(TOVShape aShape, const TRect& aRect, TColor aBorderColor, int32_t aBorderWidth,
                  TColor aFillColor);
    // A mask for the layer below: a hidden shape layer of aMaskShape over that layer's box (unless a
    // position and size are given), filled with a gradient between the grey levels of the two
    // opacities (swapped when inverted).
    int LayersAdd(double aStartOpacity, double aEndOpacity, TOVGDIPlusGradient aMaskGradient,
                  TOVShape aMaskShape, int32_t aPosX = -1, int32_t aPosY = -1, int32_t aWidth = -1,
                  int32_t aHeight = -1, bool aMaskInverted = false);
    // Takes a layer made by the caller (its owner this view) as the top layer, as it is; like a change
    // of a layer, it shows at the next Update. Returns its index.
    int LayersAdopt(std::unique_ptr<TOVLayer> aLayer);
    // Raises "Failed to add layer #%d" when the index returned is not inside the list.
    int LayersAddEx(TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth, int32_t aHeight,
                    std::unique_ptr<TOVBitmap> aSrcBitmap, bool aDoSaveUndo, bool aAssignDefaults,
                    bool aSelLayer);
    int LayersInsert(int aPosition, TOVLayerKind aKind, int32_t aPosX = -1, int32_t aPosY = -1,
                     int32_t aWidth = -1, int32_t aHeight = -1);
    int LayersInsert(int aPosition, const TOVBitmap& aBitmap, int32_t aPosX = -1, int32_t aPosY = -1,
                     int32_t aWidth = -1, int32_t aHeight = -1);
    int LayersInsert(int aPosition, const std::string& aText, int32_t aFontSize, TColor aFontColor,
                     const std::string& aFontName, TFontStyles aFontStyle, int32_t aPosX = -1,
                     int32_t aPosY = -1);
    int LayersInsert(int aPosition, TPoint aStartPoint, TPoint aEndPoint, TColor aLineColor = clNone,
                     int32_t aLineWidth = 0);
    int LayersInsert(int aPosition, const std::vector<TPoint>& aPoints, bool aClosePolygon,
                     TColor aLineColor = clNone, int32_t aLineWidth = 0, TColor aFillColor = clNone);
    int LayersInsert(int aPosition, const std::vector<TDPoint>& aPoints, bool aClosePolygon,
                     TColor aLineColor = clNone, int32_t aLineWidth = 0, TColor aFillColor = clNone);
    int LayersInsert(int aPosition, TOVLayerKind aKind, const TRect& aRect);
    int LayersInsert(int aPosition, int32_t aWidth, int32_t aHeight, TOVPixelFormat aPixelFormat,
                     int32_t aPosX = -1, int32_t aPosY = -1);
    int LayersInsert(int aPosition, const TOVLayer& aLayer, int32_t aPosX = -1, int32_t aPosY = -1,
                     int32_t aWidth = -1, int32_t aHeight = -1);
    // An image layer whose bitmap is read from aFileName (PNG or JPEG): a missing file raises the
    // platform's file error, a file of another or a damaged image "Read Error".
    int LayersInsert(int aPosition, const std::string& aFileName, int32_t aPosX, int32_t aPosY,
                     int32_t aWidth, int32_t aHeight);
    int LayersAdd(const std::string& aFileName, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                  int32_t aHeight);
    int LayersInsert(int aPosition, TOVShape aShape, int32_t aPosX = -1, int32_t aPosY = -1,
                     int32_t aWidth = -1, int32_t aHeight = -1);
    int LayersInsert(int aPosition, TOVShape aShape, const TRect& aRect, TColor aBorderColor,
                     int32_t aBorderWidth, TColor aFillColor);
    int LayersInsert(int aPosition, double aStartOpacity, double aEndOpacity,
                     TOVGDIPlusGradient aMaskGradient, TOVShape aMaskShape, int32_t aPosX = -1,
                     int32_t aPosY = -1, int32_t aWidth = -1, int32_t aHeight = -1,
                     bool aMaskInverted = false);
    // The core of every insertion; raises "Layer insertion error - Invalid Type: " for an unknown kind.
    int LayersInsertEx(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                       int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap, bool aDoSaveUndo,
                       bool aAssignDefaults, bool aSelLayer);

    // Removing and reordering; -2 means the selected layers, -3 (remove) every layer.
    void LayersRemove(int aLyrIndex, bool aSwapBackgroundProps = true);
    void LayersRemoveEx(int aLyrIndex, bool aSaveUndo, bool aCallLayerNotify, bool aSwapBackgroundProps,
                        bool aUpdateSelection);
    // Frees every layer above 0 and makes layer 0 current; with aClearLayer0 also resets layer 0 and
    // clears the image.
    void LayersClear(bool aClearLayer0);
    // aNewIndex -9 bottom, -8 one down, -7 one up, -6 top.
    void LayersArrange(int aCurIndex, int aNewIndex, bool aSwapBackgroundProps = true);
    void LayersArrangeEx(int aCurIndex, int aNewIndex, bool aSaveUndo, bool aCallLayerNotify,
                         bool aSwapBackgroundProps);

    // Selection.
    void LayersSelectAll(bool aIncludeLocked = false);
    void LayersDeselectAll();
    int LayersSelCount(bool aCountBackgroundLayer = false) const;
    // -9997 the previous, -9998 the next visible and selectable layer; aIdx -1 afterwards when none
    // or when the layer was deselected.
    void LayersSelectEx(int& aIdx, bool aAddToSel);
    void LayersSelectByGroupIndex(int32_t aGroupIndex, bool aSelect, bool aUserAction);
    void LayersSelectMaskOfLayer(int aLayerIndex, bool aSelect, bool aUserAction);
    void LayersSelectRange(const TRect& aScrRect);
    void LayersGroup(bool aSelectedOnly = true);
    void LayersUngroup(bool aSelectedOnly = true);

    // Merging: into an image layer at the lower index; a list (empty: all layers) pairwise from the
    // bottom; the selected layers (with the background when asked); all, by alpha or flattened.
    void LayersMerge(int aLayer1, int aLayer2, bool aRemoveUpperLayer = true);
    void LayersMerge(const std::vector<int>& aLayerList);
    void LayersMerge(bool aIncludeBackground);
    void LayersMergeTo(int aLayer1, int aLayer2, TOVBitmap* aDestination);
    // Every layer at 100 % into aDestination (resized to the layers' rectangle with aAdjustBitmap).
    void LayersDrawTo(TOVBitmap* aDestination, bool aAdjustBitmap = true);
    void LayersMergeAll(bool aAlphaCompositing = false);
    TResampleFilter GetLayersMergeFilter() const { return fLayersMergeFilter; }
    void SetLayersMergeFilter(TResampleFilter aValue) { fLayersMergeFilter = aValue; }
    // Conversions: aLayerIndex -3 every layer, -2 the selected ones, else that one (never 0 alone).
    void LayersConvertToImageLayers(int aLayerIndex, double aQualityFactor = 1, bool aCropAlpha = false,
                                    bool aConvertImages = false);
    void LayersConvertLayersEx(int aLayerIndex, TOVLayerKind aDestType, double aQualityFactor,
                               bool aCropAlpha, bool aConvertImages, bool aDoSaveUndo, bool aSmoothEdges,
                               bool aMakePolygons);
    void LayersFixSizes(int aLayerIndex);
    void LayersFixBorders(int aLayerIndex);
    void LayersFixRotations(int aLayerIndex);

    // Property strings for aLayerIndex: a layer, -2 the selected ones (the current one without
    // multi-selection), -3 all; any other value does nothing. The lines of aProps, or the one key
    // aPropName with aValue, go to each layer from the top down; then the view updates. Undo follows
    // loAutoUndoChangesByCode, under aUndoMsg or "Layer Properties".
    void LayersSetProperties(int aLayerIndex, const TStringList& aProps);
    void LayersSetProperties(int aLayerIndex, const std::string& aPropName, const std::string& aValue);
    void LayersSetPropertiesEx(int aLayerIndex, const TStringList* aProps, const std::string& aPropName,
                               const std::string& aValue, bool aSaveUndo, const std::string& aUndoMsg);

    // Finding: "OVLP_Name", "OVLP_Tag" or "OVLP_Guid" (else "Property type cannot be searched: ").
    int FindLayer(const std::string& aPropName, const std::string& aPropValue, bool aSelectLayer = false);
    int FindLayerAt(int32_t aScrX, int32_t aScrY, bool aSelectablesOnly = true,
                    bool aSelectTransparent = true);
    int LayersNameToIndex(const std::string& aName, bool aMatchCase = false) const;

    // The layer notification: raises OnLayerNotify (filtered) and OnLayerNotifyEx, then turns the
    // event into an image change or a selection change.
    void DoLayerNotify(int aLayer, TOVLayerEvent aEvent);
    // A layer selected itself (its Selected or GroupIndex setter).
    void NoteLayerSelected(TOVLayer* aLayer);
    // Property strings applied to every new layer; created on first access.
    TStringList* GetLayerDefaults();
    TOVUndoStore* GetUndoStore() const { return fUndoStore; }
    void SetUndoStore(TOVUndoStore* aValue) { fUndoStore = aValue; }
    TOVLayerOptions GetLayerOptions() const override { return fLayerOptions; }
    void SetLayerOptions(TOVLayerOptions aValue) { fLayerOptions = aValue; }
    bool GetLayerEditingMode() const { return fLayerEditingMode; }
    void SetLayerEditingMode(bool aValue) { fLayerEditingMode = aValue; }
    // The layers are in editing use: editing mode is on, or there is more than one layer, or the
    // background layer is moved, rotated or resized.
    bool IsLayerEditingMode() const override;
    // Layers below this index keep content caches; -1: every layer.
    int32_t GetLayersCaching() const override { return fLayersCaching; }
    void SetLayersCaching(int32_t aValue) { fLayersCaching = aValue; }
    // Whether copies of layers (CopyToBitmap) are drawn without anti-aliasing.
    bool GetLayersFastOutput() const override { return fLayersFastOutput; }
    void SetLayersFastOutput(bool aValue) { fLayersFastOutput = aValue; }
    TOVFastDrawing GetLayersFastDrawing() const { return fLayersFastDrawing; }
    void SetLayersFastDrawing(TOVFastDrawing aValue) { fLayersFastDrawing = aValue; }
    // Whether the layers draw at reduced quality now.
    bool LayersFastDrawingActive() const override;
    // Layers are clipped to the background layer.
    bool GetLayersCropped() const override { return fLayersCropped; }
    double GetLayersRotateStep() const override { return fLayersRotateStep; }
    void SetLayersRotateStep(double aValue) { fLayersRotateStep = aValue; }
    void SetLayersCropped(bool aValue);
    TOVInteractionState GetInteractionState() const override { return fInteractionState; }
    // Only selectable layers can be picked (on by default).
    bool GetLayersSelectConstrains() const { return fLayersSelectConstrains; }
    void SetLayersSelectConstrains(bool aValue) { fLayersSelectConstrains = aValue; }
    // Index of aLayer in the list, -1 when it is not there.
    int IndexOfLayer(const TOVLayer* aLayer) const override;
    // The selection of a layer changed.
    void LayerSelectionChange(TOVLayer* aLayer);

    // ---- What the layer list asks of the view --------------------------------------------------------
    // The canvas step: the canvas from the layers; true when it changed.
    bool UpdateCanvas();
    // Re-reads the current image after the current layer or its bitmap changed.
    void UpdateCurrentImage();
    // A layer the user chose while fast drawing is delayed: the layers draw fast until the view is
    // stable again, instead of an update now.
    void DelayLayersQuality() { StartStableCountdown(fDelayZoomTicks, 0); }
    // The progress of a long layer operation, and its end.
    void DoProgress(int aPercent);
    void DoFinishWork();

    // ---- The layers' host ----------------------------------------------------------------------------
    int32_t GetClientWidth() const override { return TOVView::GetClientWidth(); }
    int32_t GetClientHeight() const override { return TOVView::GetClientHeight(); }
    void LayerChanged(TOVLayer& aLayer, TOVLayerChange aChange) override;
    void LayerNeedsUpdate(TOVLayer& aLayer) override;
    void LayerGone(TOVLayer& aLayer) override;
    void ArrangeLayer(int aCurIndex, int aNewIndex) override { LayersArrange(aCurIndex, aNewIndex); }
    void ConvertLayerToImage(int aIndex, double aQualityFactor, bool aCropAlpha) override;
    void PromptForFont(TOVTextAdjustment aPrompt, TFont& aFont, int32_t aValue) override;

    // ---- Image ----------------------------------------------------------------------------------------
    // The current layer's bitmap when it is an image layer, else layer 0's.
    TOVBitmap* GetCurrentImage() override { return fOVBitmap; }
    TOVBitmap* GetIEBitmap() { return fOVBitmap; }
    TOVBitmap* GetBackBuffer() const { return fBackBuffer.get(); }
    // Fills the current image with Background and drops its alpha channel.
    void Clear();
    // Shrinks the current image to 1 x 1, clears it and forgets that it had content.
    void Blank();
    void ClearAll();
    bool IsEmpty(bool aQuickCheck = false);
    bool GetModified() const { return fModified; }
    void SetModified(bool aValue) { fModified = aValue; }
    bool GetImageHasContent() const { return fImageHasContent; }

    // ---- Properties -----------------------------------------------------------------------------------
    void SetBackground(TColor aValue) override;

    // ---- Painting ---------------------------------------------------------------------------------------
    // Makes the back buffer current when it is stale, then copies aRect of it, with the decorations over
    // it, to the window.
    void PaintRect(const TRect& aRect);
    // A repaint after a change composites only the rectangles the change touched (on by default); off,
    // every repaint composites the whole back buffer.
    bool GetDamageRepaint() const { return fDamageRepaint; }
    void SetDamageRepaint(bool aValue);
    // For debugging: every repaint of part of the back buffer is compared with the whole composite, and
    // raises at the first pixel that differs, also out of Paint. Off by default: it costs a whole
    // composite each time.
    bool GetDamageCheck() const { return fDamageCheck; }
    void SetDamageCheck(bool aValue) { fDamageCheck = aValue; }
    // How the last stale back buffer was made current.
    const TOVRepaintStats& GetLastRepaint() const { return fLastRepaint; }
    // Decorations drawn over the composite on its way to the window, in the order added (not owned).
    void AddDecoration(TOVDecoration* aDecoration);
    void RemoveDecoration(TOVDecoration* aDecoration);
    // A decoration changed: aRect (what it covered and what it covers now) is shown again, from the back
    // buffer as it is.
    void DecorationChanged(const TRect& aRect);
    // Composites the view into aBitmap (client size); aUpdRect limits the painting (none: all of it).
    // aDrawGadgets also draws the decorations into it.
    void PaintToEx(TOVBitmap* aBitmap, const TRect* aUpdRect, bool aDrawBackground, bool aDrawGadgets);
    // The background style on any canvas; -1, -1: the control's size.
    void DrawBackgroundToCanvas(TCanvas* aCanvas, int32_t aWidth = -1, int32_t aHeight = -1);
    // The visible image part of the back buffer at (0, 0) of aCanvas, or into aDest (ov24RGB, fRW x fRH).
    void DrawTo(TCanvas* aCanvas);
    void DrawTo(TOVBitmap* aDest);
    TColor GetBackgroundOuter() const { return fBackgroundOuter; }
    void SetBackgroundOuter(TColor aValue);
    TOVSoftCropMode GetSoftCrop() const { return fSoftCrop; }
    void SetSoftCrop(TOVSoftCropMode aValue);
    int32_t GetSoftCropValue() const { return fSoftCropValue; }
    void SetSoftCropValue(int32_t aValue);
    TOVAntialiasMode GetLayersRotationFilter() const { return fLayersRotationFilter; }
    void SetLayersRotationFilter(TOVAntialiasMode aValue);
    bool GetLayersRotationUseFilterOnPreview() const { return fLayersRotationUseFilterOnPreview; }
    void SetLayersRotationUseFilterOnPreview(bool aValue);
    bool GetLayersDrawBox() const { return fLayersDrawBox; }
    void SetLayersDrawBox(bool aValue);

    // ---- Layer boxes, grips and hit tests (screen coordinates) -------------------------------------------
    TOVMouseInteractLayers GetMouseInteractLayers() const { return fMsInteractLayers; }
    virtual void SetMouseInteractLayers(TOVMouseInteractLayers aValue);
    TOVLayersTextRotateMode GetLayersTextRotateMode() const { return fLayersTextRotateMode; }
    void SetLayersTextRotateMode(TOVLayersTextRotateMode aValue) { fLayersTextRotateMode = aValue; }
    // A turn of an angle layer works on its start arm.
    bool GetAlternateArm() const { return fAlternateArm; }
    void SetAlternateArm(bool aValue) { fAlternateArm = aValue; }
    void SetLayersGripStyle(TColor aGripColor1, TColor aGripColor2, TBrushStyle aGripBrushStyle,
                            int32_t aGripSize, TOVShape aShape, TOVShape aAltGripShape);
    void SetLayersGripStyle(const TOVGripStyle& aStyle);
    void GetLayersGripStyle(TColor& aGripColor1, TColor& aGripColor2, TBrushStyle& aGripBrushStyle,
                            int32_t& aGripSize, TOVShape& aShape, TOVShape& aAltGripShape) const;
    const TOVGripStyle& GetLayersGripStyle() const { return fLayerBoxes.GripStyle; }
    const TOVLayerBoxes& GetLayerBoxes() const { return fLayerBoxes; }
    void SetLayersBoxStyle(TPenStyle aPenStyle, TPenMode aPenMode, int32_t aPenWidth, TColor aPenColor);
    void SetOnDrawLayerBox(TOVDrawLayerBoxEvent aEvent);
    void SetOnDrawLayerGrip(TOVDrawLayerGripEvent aEvent);
    // The view's state as it places and qualifies the grips of layer aLayerIndex.
    TOVGripContext GripContext(int aLayerIndex) const;
    double GripAngle(int aLayerIndex) const;
    TOVGripRects LayerGripRects(int aLayerIndex) const;
    TOVGrip GripAtCurrentLayer(int32_t x, int32_t y) const;
    TOVGrip FindGripOfAnySelLayer(int32_t x, int32_t y, int& aLayerIndex, bool aInclPointLayers) const;
    // The edge band of the current layer under (x, y).
    TOVGrip GripBandAt(int32_t x, int32_t y) const;
    double NearestGripDistance(int aLayerIndex, TPoint aPoint, TOVGrip& aGrip) const;
    // The point or segment of a line, polyline or angle layer under (aX, aY); aLayerIndex -2: the current
    // layer, -3: every layer from the top down. Outputs -1 where nothing was found.
    void FindLayerPointAt(int32_t aX, int32_t aY, int aLayerIndex, int& aFoundIndex, int& aLayerPoint,
                          bool aCheckIntraLines, int& aLayerPointBeforeLine, bool aCheckInsideLayer);
    void DrawLayerPoints(TCanvas* aCanvas, int aIndex);
    // The cursor for a pointer hovering (x, y) with no button pressed, shown and answered.
    int ShowLayerCursor(int32_t x, int32_t y);
    // ---- Mouse and keys on layers ------------------------------------------------------------------------
    void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState aShift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) override;
    void MouseLeave() override;
    void MouseCaptureLost() override;
    void KeyDown(uint16_t& aKey, TShiftState aShift) override;
    void KeyUp(uint16_t& aKey, TShiftState aShift) override;
    virtual void SetMouseInteractGeneral(TOVMouseInteractGeneral aValue);
    void LayersProcessKeyDown(uint16_t& aKey, TShiftState aShift, bool aAllowDelete, bool aAllowArrange,
                              bool aAllowTextChanges);
    int32_t LayerSnapPos(double aPos) const;
    void LayersRepositionAll(int32_t aMoveX, int32_t aMoveY, bool aSelectedOnly, bool aSizing,
                             bool aMaintainRelativePos);
    void LayersRotateAll(double aValue, bool aSelectedOnly, bool aFixRotations);
    void LayersSizeAll(double aHorzSizing, double aVertSizing, bool aSelectedOnly, bool aFixSizes,
                       bool aScalePosition);
    // ---- The in-place text editor --------------------------------------------------------------------
    // Opens the editor over text layer or line label aIndex (see TOVTextEditing).
    void LayersActivateTextEditor(int aIndex) override;
    void LayersCancelEditor(bool aSaveChanges);
    // The editor of the open edit; none while no layer or the background layer is edited.
    TCustomEdit* LayersTextEditor() const;
    int32_t GetLayersEditingLayer() const { return GetEditingLayer(); }
    TOVTextEditing& GetTextEditing() const { return *fTextEditing; }
    bool HasLayerNotify() const { return fOnLayerNotify || fOnLayerNotifyEx; }
    TOVLayerInteraction& GetLayerInteraction() const { return *fLayerInteraction; }
    TOVUserInteractionList& GetUserInteractions() { return fTools; }
    TOVLayerCreateInteraction& GetCreateTool() const { return *fCreateTool; }
    TOVLayerPointsInteraction& GetPointsTool() const { return *fPointsTool; }
    // The new-layer event: a layer of aKind arrived at aIndex.
    void NewLayerNotify(int aIndex, TOVLayerKind aKind) { Fire(fOnNewLayer, this, aIndex, aKind); }
    // Whether the points tool is creating or editing points now.
    bool PointsToolActive() const;
    // The resize cursor turned by aAngle degrees (whole degrees count), registered as kOVResizeCursor.
    void ShowResizeCursor(double aAngle);
    // The decorations' old and new places are shown again.
    void RefreshLayerBoxes();
    void SetEnableAlphaChannel(bool aValue);
    void SetMinBitmapSize(int32_t aValue);
    void SetChessboardSize(int32_t aValue);
    // A copy of aValue (none: no wallpaper).
    void SetWallpaper(const TOVBitmap* aValue);
    const TOVBitmap* GetWallpaper() const { return fWallpaper.get(); }
    TOVWallpaperStyle GetWallpaperStyle() const { return fWallpaperStyle; }
    void SetWallpaperStyle(TOVWallpaperStyle aValue);
    TOVDisplayGridKind GetDisplayGridKind() const { return fDisplayGridKind; }
    void SetDisplayGridKind(TOVDisplayGridKind aValue);
    // The layer whose text is edited in place (-1: none); it is left out of the composite. The index
    // follows the layer when layers below it come, go or move, and is -1 once the layer left the list.
    void SetEditingLayer(int32_t aValue, bool aUpdate = true);
    // ---- Zoom, origin and coordinates ---------------------------------------------------------------
    double GetZoom() const override { return fViewport.GetZoomX(); }
    double GetZoomX() const override { return fViewport.GetZoomX(); }
    double GetZoomY() const override { return fViewport.GetZoomY(); }
    // The zoom step, in percent: keeps the centre of the view area; values that are not positive and
    // finite, or that would zoom the canvas beyond 2^24 pixels a side, are ignored.
    void SetZoom(double aValue);
    void SetZoomX(double aValue);
    void SetZoomY(double aValue);
    int32_t GetViewX() const override { return fViewport.GetViewX(); }
    int32_t GetViewY() const override { return fViewport.GetViewY(); }
    void SetViewX(int32_t aValue);
    void SetViewY(int32_t aValue);
    // Sets both origins, clamped into their bounds.
    void SetViewXY(int32_t x, int32_t y);
    void GetMinViewXY(int32_t& aMx, int32_t& aMy, bool aAllowNegative) const;
    void GetMaxViewXY(int32_t& aMx, int32_t& aMy);
    int32_t GetOffsetX() const override { return fViewport.GetOffX(); }
    int32_t GetOffsetY() const override { return fViewport.GetOffY(); }
    int32_t GetExtentX() const { return fViewport.GetExtX(); }
    int32_t GetExtentY() const { return fViewport.GetExtY(); }
    // Canvas pixel to client coordinate and back; with aCurrentLayer, in the current layer's own pixels.
    int32_t XBmp2Scr(int32_t x, bool aCurrentLayer = false) const override {
        return aCurrentLayer ? LayerConversion(0, x) : fViewport.XBmp2Scr(x);
    }
    int32_t YBmp2Scr(int32_t y, bool aCurrentLayer = false) const override {
        return aCurrentLayer ? LayerConversion(1, y) : fViewport.YBmp2Scr(y);
    }
    int32_t XScr2Bmp(int32_t x, bool aCurrentLayer = false) const override {
        return aCurrentLayer ? LayerConversion(2, x) : fViewport.XScr2Bmp(x);
    }
    int32_t YScr2Bmp(int32_t y, bool aCurrentLayer = false) const override {
        return aCurrentLayer ? LayerConversion(3, y) : fViewport.YScr2Bmp(y);
    }
    TRect RectBmp2Scr(const TRect& aRect) const;
    TRect RectScr2Bmp(const TRect& aRect) const;
    // Recomputes and returns the visible image's destination and source rectangles.
    void GetRenderRectangles(int32_t& aXDst, int32_t& aYDst, int32_t& aDxDst, int32_t& aDyDst, int32_t& aXSrc,
                             int32_t& aYSrc, int32_t& aDxSrc, int32_t& aDySrc);
    // The view's sizes and tables as the last composite or update left them (for tests and tools).
    const TOVViewport& GetViewport() const { return fViewport; }
    TOVHAlign GetImageHorizAlignment() const { return fImageHorizAlignment; }
    void SetImageHorizAlignment(TOVHAlign aValue);
    TOVVAlign GetImageVertAlignment() const { return fImageVertAlignment; }
    void SetImageVertAlignment(TOVVAlign aValue);
    TOVDisplayOptions GetDisplayOptions() const { return fDisplayOptions; }
    void SetDisplayOptions(TOVDisplayOptions aValue) { fDisplayOptions = aValue; }
    int32_t GetMaxZoom() const { return fMaxZoom; }
    void SetMaxZoom(int32_t aValue) { fMaxZoom = aValue; }
    bool GetScrollBarsAlwaysVisible() const { return fScrollBarsAlwaysVisible; }
    void SetScrollBarsAlwaysVisible(bool aValue);
    TOVScrollBarParams& GetHScrollBarParams() { return fHScrollBarParams; }
    TOVScrollBarParams& GetVScrollBarParams() { return fVScrollBarParams; }
    TResampleFilter GetZoomFilter() const { return fZoomFilter; }
    void SetZoomFilter(TResampleFilter aValue);
    bool GetDelayZoomFilter() const { return fDelayZoomFilter; }
    void SetDelayZoomFilter(bool aValue) { fDelayZoomFilter = aValue; }
    int32_t GetViewStable() const { return fViewStable; }
    int32_t GetSmoothScrollValue() const { return fSmoothScrollValue; }
    void SetSmoothScrollValue(int32_t aValue) { fSmoothScrollValue = std::max(0, aValue); }
    int32_t GetSmoothZoomValue() const { return fSmoothZoomValue; }
    void SetSmoothZoomValue(int32_t aValue) { fSmoothZoomValue = std::max(0, aValue); }
    TOVMouseWheelParams& GetMouseWheelParams() { return fMouseWheelParams; }
    void SetMouseWheelParams(const TOVMouseWheelParams& aValue) { fMouseWheelParams.Assign(aValue); }
    TOVMouseWheelParams& GetMouseWheelParamsAlt() { return fMouseWheelParamsAlt; }
    void SetMouseWheelParamsAlt(const TOVMouseWheelParams& aValue) { fMouseWheelParamsAlt.Assign(aValue); }

    // ---- Scrolling (true when the origin moved) ----------------------------------------------------------
    bool DoHorizScroll(TOVScrollCommand aCommand, int32_t aPosition);
    bool DoVertScroll(TOVScrollCommand aCommand, int32_t aPosition);
    void SetViewXYSmooth(int32_t x, int32_t y);
    void SetZoomSmooth(double aZoom, int32_t aZoomX = -1, int32_t aZoomY = -1);

    // ---- Fitting ----------------------------------------------------------------------------------------
    void CalcEdges(int32_t& aLeftEdge, int32_t& aTopEdge, int32_t& aRightEdge, int32_t& aBottomEdge,
                   bool aNoVertSB, bool aNoHorizSB) const;
    double GetIdealZoom(double aCropping) const;
    void GetIdealZoom(double& x, double& y, bool aIgnoreScrollBars) const;
    double GetIdealZoom(bool aCanStretch, bool aCanShrink, TOVFitMode aFitMode) const;
    void Fit(bool aStretchSmall = true, double aCropping = 0);
    void Stretch();
    void FitToWidth();
    void FitToHeight();
    void CenterImage();
    // Zooms to aZoomVal keeping the canvas point under client (x, y) there, or centring it.
    void ZoomAt(int32_t x, int32_t y, double aZoomVal, bool aCenter = false);
    void ZoomIn(bool aFitAndFullOnly = false, int32_t x = -1, int32_t y = -1);
    void ZoomOut(bool aFitAndFullOnly = false, int32_t x = -1, int32_t y = -1);
    bool GetAutoFit() const { return fAutoStretch && fAutoShrink; }
    void SetAutoFit(bool aValue);
    void SetAutoShrink(bool aValue);
    void SetAutoStretch(bool aValue);
    TOVFitMode GetFitMode() const { return fFitMode; }
    void SetFitMode(TOVFitMode aValue);
    double GetFitCropping() const { return fFitCropping; }
    void SetFitCropping(double aValue);
    // The control size that shows the whole image at the current zoom, and the image's size on screen.
    int32_t IdealComponentWidth() const;
    int32_t IdealComponentHeight() const;
    int32_t IdealImageWidth() const;
    int32_t IdealImageHeight() const;
    // The canvas rectangle that is visible now.
    TRect VisibleBitmapRect();

    // ---- The bounds of the layers ------------------------------------------------------------------------
    TOVDRect LayersRectD(bool aSelOnly = false, bool aExcludeLayer0 = false) const;
    TOVRectangle LayersRect(bool aSelOnly, bool aExcludeLayer0) const;
    int32_t MaxLayerWidth() const { return LayersRect(false, false).width; }
    int32_t MaxLayerHeight() const { return LayersRect(false, false).height; }
    TRect GetLayersRect() const { return fViewport.GetCanvas(); }
    bool GetCenter() const { return fCenter; }
    bool GetAutoShrink() const { return fAutoShrink; }
    bool GetAutoStretch() const { return fAutoStretch; }
    bool GetEnableAlphaChannel() const override { return fEnableAlphaChannel; }
    bool GetAutoCursors() const { return fAutoCursors; }
    int32_t GetMinBitmapSize() const override { return fMinBitmapSize; }
    int32_t GetEditingLayer() const override;
    bool GetInitialized() const { return fInitialized; }

    // ---- Events ---------------------------------------------------------------------------------------
    bool HasOnBeforeDrawLayer() const override { return static_cast<bool>(fOnBeforeDrawLayer); }
    // Raised by a layer with its freshly drawn content.
    void DoBeforeDrawLayer(TOVBitmap* aDest, int aLayerIndex) override;

    // ---- The layer file -------------------------------------------------------------------------------
    // A header, an optional thumbnail and one record per layer, at aVersion (below 9010 or above the
    // newest: the newest). aCompressionFormat: how image layers store their pixels (-1 zlib, -2 raw, 3
    // JPEG, 8 PNG, from 9998 on JPEG for opaque images). aProgress hears 0 … 100 with the view as sender.
    void LayersSaveToStream(TStream& aStream, int32_t aCompressionFormat = -1, bool aSelectedOnly = false,
                            bool aExcludeLayer0 = false, bool aExcludeImageLayers = false,
                            bool aSaveThumbnail = true, const TOVProgressEvent& aProgress = nullptr,
                            int32_t aVersion = 13600);
    // False (nothing changed) for a stream that is not a layer stream. A damaged or cut stream raises
    // (EOVException "File stream is corrupt", or the stream's read error) and leaves the view as it was.
    // Without aAppend the layers above 0 are replaced and layer 0 takes the stream's first record when
    // the stream has one.
    bool LayersLoadFromStream(TStream& aStream, bool aAppend = false,
                              const TOVProgressEvent& aProgress = nullptr);
    // Every layer without thumbnail at the newest version, through a temporary file that replaces
    // aFileName only when the whole file was written.
    void LayersSaveToFile(const std::string& aFileName, int32_t aCompressionFormat = -1);
    bool LayersLoadFromFile(const std::string& aFileName, bool aAppend = false);
    // Whether a layer stream starts at the stream's position (which stays where it was).
    static bool IsLayerStream(TStream& aStream);

protected:
    // Marks the back buffer stale (or current) without an update.
    void SetUpdateBackBuffer(bool aValue) { fUpdateBackBuffer = aValue; }
    void ViewChange(int aChange) override;
    void Paint() override;
    // The current layer's own conversion: 0 XBmp2Scr, 1 YBmp2Scr, 2 XScr2Bmp, 3 YScr2Bmp.
    int32_t LayerConversion(int aWhich, int32_t aValue) const;
    // Shows, hides and sizes the scroll bars for the current layout.
    virtual void SetupScrollBars();
    // A wheel step: aDirection -1 away from the user, +1 toward; (x, y) the mouse in client coordinates.
    void MouseWheelScroll(int aDirection, int32_t x, int32_t y) override;
    // Extents and offsets for the current view area.
    void UpdateGeometry();
    // Render rectangles and tables for the current origin.
    void UpdateRenderTables();
    // The view area: client size less outer margins and rulers (50 x 50 without a window).
    int32_t AvailWidth() const;
    int32_t AvailHeight() const;
    // A zoom or scroll starts: the zoom filter waits until the view is stable again.
    void StartDelayedZoomFilter();
    // The zoom step for aAxis (0 both, 1 X, 2 Y).
    void ZoomStep(double aValue, int aAxis);
    void StopSmoothScroll();
    void StopSmoothZoom();
    void ApplyAutoFit();
    void HandleScrollMessage(TMessage& aMessage, bool aVertical);
    // One tick of the selection timer: counts the stable counters down, and stops the timer at 0.
    void SelectionTimerTick();
    // Sets the counters that are given (above 0) and starts the selection timer.
    void StartStableCountdown(int32_t aViewTicks, int32_t aSelectionTicks);

private:
    TOVBitmap* fOVBitmap = nullptr; // a layer's bitmap, never owned here
    bool fOVBitmapValid = true;
    int32_t fBitmapWidth = 0, fBitmapHeight = 0;
    TOVLayerOptions fLayerOptions;
    mutable int32_t fEditingLayer = -1;
    const TOVLayer* fEditedLayer = nullptr; // compared, never used: it may have gone
    mutable uint64_t fEditingStructure = 0;
    std::unique_ptr<TOVTextEditing> fTextEditing;
    std::unique_ptr<TOVBitmap> fBackBuffer;
    bool fUpdateBackBuffer = true;
    bool fFullUpdateRequest = true;
    bool fBlockPaint = false;
    bool fUpdateInvalidate = true;
    bool fIsUpdating = false;
    bool fUpdateInsideUpdate = false;
    bool fPendingLayersChange = false;
    bool fImageHasContent = false;
    bool fModified = false;
    bool fLayerEditingMode = false;
    TOVViewport fViewport;
    std::unique_ptr<TOVCompositor> fCompositor;
    TOVDamageTracker fDamage;
    TOVOverlay fOverlay;
    TOVLayerBoxes fLayerBoxes{*this};
    std::unique_ptr<TOVLayerInteraction> fLayerInteraction;
    TOVUserInteractionList fTools;
    TOVLayerCreateInteraction* fCreateTool = nullptr; // one of fTools
    TOVLayerPointsInteraction* fPointsTool = nullptr; // one of fTools
    TOVMouseInteractLayers fMsInteractLayers;
    TOVLayersTextRotateMode fLayersTextRotateMode = TOVLayersTextRotateMode::ovrmTextOnly;
    bool fAlternateArm = false;
    bool fDamageRepaint = true;
    bool fDamageCheck = false;
    TOVRepaintStats fLastRepaint;
    std::unique_ptr<TOVLayerList> fLayerList;
    TOVUndoStore* fUndoStore = nullptr;
    TResampleFilter fLayersMergeFilter = TResampleFilter::rfLanczos3;
    std::unique_ptr<TStringList> fLayerDefaults;
    TOVSoftCropMode fSoftCrop = TOVSoftCropMode::ovsfNone;
    int32_t fSoftCropValue = 60;
    TOVAntialiasMode fLayersRotationFilter = TOVAntialiasMode::ovrFast;
    bool fLayersRotationUseFilterOnPreview = true;
    bool fLayerResizing = false;
    bool fLayersDrawBox = false;
    std::unique_ptr<TOVBitmap> fWallpaper;
    TOVWallpaperStyle fWallpaperStyle = TOVWallpaperStyle::ovwoNormal;
    TOVDisplayGridKind fDisplayGridKind = TOVDisplayGridKind::ovdgNone;
    TOVHAlign fImageHorizAlignment = TOVHAlign::ovhCenter;
    TOVVAlign fImageVertAlignment = TOVVAlign::ovvCenter;
    TOVFitMode fFitMode = TOVFitMode::ovfmBoth;
    double fFitCropping = 0;
    bool fTempDisableAutoFit = false;
    double fRXScroll = 1, fRYScroll = 1;
    TOVScrollBarParams fHScrollBarParams, fVScrollBarParams;
    TOVMouseWheelParams fMouseWheelParams{TOVMouseWheelParamsAction::ovmwZoom};
    TOVMouseWheelParams fMouseWheelParamsAlt{TOVMouseWheelParamsAction::ovmwNone};
    TOVDisplayOptions fDisplayOptions{TOVDisplayOption::ovdoMaintainAROnZoomSelect};
    TResampleFilter fZoomFilter = TResampleFilter::rfNone;
    bool fDelayZoomFilter = false;
    TTimer* fSmoothScrollTimer = nullptr; // owned as a component; enabled while an animation runs
    TTimer* fSmoothZoomTimer = nullptr;
    int32_t fSmoothScrollTargetX = 0, fSmoothScrollTargetY = 0;
    double fSmoothZoomTarget = 0;
    int32_t fSmoothZoomX = -1, fSmoothZoomY = -1;
    int32_t fLayersCaching = -1;
    bool fLayersFastOutput = false;
    TOVFastDrawing fLayersFastDrawing = TOVFastDrawing::ovfDelayed;
    bool fLayersCropped = false;
    double fLayersRotateStep = 45;
    bool fLayersSelectConstrains = true;
    TOVInteractionState fInteractionState = TOVInteractionState::ovisNone;
    bool fCenter = true;
    bool fAutoShrink = false;
    bool fAutoStretch = false;
    bool fEnableAlphaChannel = true;
    TColor fBackgroundOuter = clNone;
    TTimer* fDrawSelTimer = nullptr; // owned as a component
    int32_t fSmoothScrollValue = 8, fSmoothZoomValue = 8;
    bool fAutoCursors = false;
    bool fFirstTimeSetCursor = true;
    int32_t fMinBitmapSize = 2;
    int32_t fDelayZoomTicks = 4;
    int32_t fDelayAniSelTicks = 2;
    int32_t fViewStable = 0, fSelStable = 0;

    void RegisterViewCursors();
    // aOrigin clamped into the origin's bounds.
    TPoint ClampedOrigin(TPoint aOrigin);
    // Brings the canvas and tables up to date; false when the current image is being loaded (its alpha
    // channel has another size) and a composite would keep what its destination had.
    bool PrepareComposite();
    // PrepareComposite, then the view composited into aBitmap; false when it was not.
    bool Composite(TOVBitmap& aBitmap, const TRect* aUpdRect, bool aDrawBackground, bool aDrawGadgets);
    // Makes the stale back buffer current: the damaged rectangles when they can be bounded, else all.
    void CompositeBackBuffer();
    // Composites aPlan's rectangles, then those where the changed layers show now; false when they do
    // not settle and the whole composite must follow.
    bool RepaintDamage(const TOVCompositeInput& aInput, TOVDamagePlan& aPlan);
    // Invalidates the rectangles the next repaint is expected to composite; false when it will
    // composite everything.
    bool InvalidateDamage();
    // The damage check: the whole composite, compared with the back buffer.
    void CheckDamage(const TOVCompositeInput& aInput);
    // A drawing event is assigned: what it draws cannot be bounded.
    bool DrawingEventsAssigned() const;
    // What a composite reads, gathered from the view.
    TOVCompositeInput CompositeInput();
    // The steps every LayersInsert form shares: the insertion, aComplete on the new layer, the new-layer
    // event with the index used, ImageChange(3).
    int InsertAndComplete(int aPosition, TOVLayerKind aKind, int32_t aPosX, int32_t aPosY, int32_t aWidth,
                          int32_t aHeight, std::unique_ptr<TOVBitmap> aSrcBitmap,
                          const std::function<void(TOVLayer&)>& aComplete);
};

} // namespace ov
