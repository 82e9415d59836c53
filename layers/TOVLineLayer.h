#pragma once

#include "graphics/canvas/OVLineEngine.h"
#include "graphics/canvas/OVLineTypes.h"
#include "graphics/canvas/TOVTextTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "layers/OVPointBases.h"
#include "layers/TOVLayer.h"

#include <array>
#include <string>
#include <vector>

namespace ov {

// Start and end point, in background-bitmap pixels.
using TOVLinePoints = std::array<TDPoint, 2>;
using TOVLineIPoints = std::array<TPoint, 2>;

inline constexpr TOVLinePoints kOVDefaultLinePoints{TDPoint{0, 0}, TDPoint{100, 0}};

// The line layer's own properties (see OV_LAYER_FIELDS). The label's frame is the base border and fill,
// its font the base font.
#define OV_LINE_LAYER_FIELDS(X)                                                                              \
    X(fLineColor, TColor, clBlack, ovfeRedraw, "OVLP_LineColor")                                             \
    X(fLineWidth, int32_t, 1, ovfeRedraw, "OVLP_LineWidth")                                                  \
    X(fLineStyle, TOVGPPenStyle, TOVGPPenStyle::ovgpSolid, ovfeRedraw, "OVLP_LineStyle")                     \
    X(fLineFillColor, TColor, clWhite, ovfeRedraw, "OVLP_LineFillColor")                                     \
    X(fLabelText, std::string, std::string(), ovfeRedraw, "OVLP_LabelText")                                  \
    X(fLabelAlignment, TOVAlignment, TOVAlignment::ovjCenter, ovfeRedraw, "OVLP_LabelAlignment")             \
    X(fLabelPosition, TOVLineLabelPos, TOVLineLabelPos::ovlpAtEnd, ovfeRedraw, "OVLP_LabelPosition")         \
    X(fBorderColor, TColor, kOVKeyOnly, ovfeRedraw, "OVLP_LabelColor")                                       \
    X(fBorderWidth, int32_t, kOVKeyOnly, ovfeRedraw, "OVLP_LabelWidth")                                      \
    X(fLabelShape, TOVShape, TOVShape::ovsRectangle, ovfeRedraw, "OVLP_BorderShape")                         \
    X(fReadOnly, bool, false, ovfeNotify, "OVLP_ReadOnly")                                                   \
    X(fTextOverflow, TOVTextOverflow, TOVTextOverflow::ovoTruncate, ovfeRedraw, "OVLP_TextOverflow")         \
    X(fLabelHorzMargin, double, 0.0, ovfeRedraw, "OVLP_HorzMargin")                                          \
    X(fLabelVertMargin, double, 0.0, ovfeRedraw, "OVLP_VertMargin")                                          \
    X(fEndShape, TOVLineEndShape, TOVLineEndShape::ovesNone, ovfeRedraw, "OVLP_LineEndShape")                \
    X(fShapeSize, int32_t, 20, ovfeRedraw, "OVLP_LineShapeSize")                                             \
    X(fStartShape, TOVLineEndShape, TOVLineEndShape::ovesNone, ovfeRedraw, "OVLP_LineStartShape")            \
    X(fCurve, double, 0.0, ovfeRedraw, "OVLP_LineCurve")                                                     \
    X(fPoints, TOVLinePoints, kOVDefaultLinePoints, ovfeRedraw, "OVLP_LinePoints")                           \
    X(fFont, std::unique_ptr<TFont>, kOVKindDefault, ovfeRedraw, nullptr)

// A straight or curved line between two points with end shapes and a label. The points are the truth:
// position and size follow from them and from how far end shapes and label reach beyond them, which a
// geometry pass finds whenever a setter marked it pending. User-interface thread only.
class TOVLineLayer : public TOVLayer {
public:
    // From (0, 0) to (100, 0), with the line kind's defaults; construction raises no notification.
    explicit TOVLineLayer(TOVLayerHost* aOwner);
    ~TOVLineLayer() override;

    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    // Leaves the geometry of the last paint as it was.
    void CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth, int32_t aCreateHeight,
                      bool aEnableAlpha, bool aUseDisplayAR) override;
    // Applies a pending rotation and recomputes pending geometry.
    void Update() override;
    bool UpdatePending() const override { return fUpdatePending || fPendingRotate; }
    std::span<const TOVFieldInfo> KindFieldTable() const override;

    // The points' bounding box (edges rounded) grown by the margins of end shapes and label.
    double GetPosXD() const override;
    double GetPosYD() const override;
    double GetWidthD() const override;
    double GetHeightD() const override;
    // The direction of start → end, counter-clockwise on screen, in [0, 360).
    double GetRotate() const override;
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    // "%d pixels %d°": the length and the rounded direction.
    std::string GetDescription() const override;
    // The length for the default aspect.
    double RulerValue(TOVRulerAspect aAspect) const override;
    std::string RulerHint() const override;

    // ---- Points -----------------------------------------------------------------------------------------
    // Both points, from aBase (range units refer to the box of the current points). With aSnapAngles the
    // end point turns about the start to the view's rotation step (the start about the end unless
    // aFixToStartPt). Fewer than two points raise "Invalid Points array".
    void SetPoints(double aStartX, double aStartY, double aEndX, double aEndY, TOVPointBase aBase,
                   bool aSnapAngles = false, bool aFixToStartPt = true);
    void SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase, bool aSnapAngles = false,
                   bool aFixToStartPt = true);
    void SetPointsD(const std::vector<TDPoint>& aPoints, TOVPointBase aBase, bool aSnapAngles = false,
                    bool aFixToStartPt = true);
    // One point; an index above 1 raises "Index out of bounds (%d)". With aSnapAngles it turns about the
    // other point.
    void SetPoints(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles = false);
    // An index outside 0 … 1 raises "Index out of bounds (%d)".
    TDPoint GetPoints(int32_t aIndex, TOVPointBase aBase) const;
    void GetPoints(TOVLinePoints& aPoints, TOVPointBase aBase) const;
    void GetPoints(TOVLineIPoints& aPoints, TOVPointBase aBase) const;
    // Raises "Array length invalid" unless aPoints holds two points.
    void GetPoints(std::vector<TPoint>& aPoints, TOVPointBase aBase) const;
    TPoint GetPointR(int32_t aIndex) const;
    void SetPointR(int32_t aIndex, TPoint aPoint);
    TPoint GetLinePoint1() const { return GetPointR(0); }
    void SetLinePoint1(TPoint aValue) { SetPoints(0, aValue.X, aValue.Y, TOVPointBase::ovpbBitmap); }
    TPoint GetLinePoint2() const { return GetPointR(1); }
    void SetLinePoint2(TPoint aValue) { SetPoints(1, aValue.X, aValue.Y, TOVPointBase::ovpbBitmap); }
    // The rounded distance start – end; writing keeps the start and the direction.
    int32_t GetLineLength() const;
    void SetLineLength(int32_t aValue);
    // Turns the line to aAngle degrees keeping the start (aFixedPt 1), the end (2) or else the middle.
    void RotateLine(double aAngle, int32_t aFixedPt);
    // Edits the label in place through the view, when a label was drawn.
    void ActivateEditor();

    // ---- Properties -------------------------------------------------------------------------------------
    TColor GetLineColor() const { return fLineColor; }
    void SetLineColor(TColor aValue);
    int32_t GetLineWidth() const { return fLineWidth; }
    void SetLineWidth(int32_t aValue);
    TOVGPPenStyle GetLineStyle() const { return fLineStyle; }
    void SetLineStyle(TOVGPPenStyle aValue);
    TColor GetShapeFillColor() const { return fLineFillColor; }
    void SetShapeFillColor(TColor aValue);
    const std::string& GetLabelText() const { return fLabelText; }
    void SetLabelText(const std::string& aValue);
    TOVLineLabelPos GetLabelPosition() const { return fLabelPosition; }
    void SetLabelPosition(TOVLineLabelPos aValue);
    TOVLineEndShape GetStartShape() const { return fStartShape; }
    void SetStartShape(TOVLineEndShape aValue);
    TOVLineEndShape GetEndShape() const { return fEndShape; }
    void SetEndShape(TOVLineEndShape aValue);
    int32_t GetShapeSize() const { return fShapeSize; }
    void SetShapeSize(int32_t aValue);
    // Outside −10 … 10: straight (0); closer to 0 than 0.025: ±0.025.
    double GetCurve() const { return fCurve; }
    void SetCurve(double aValue);
    TOVShape GetLabelShape() const { return fLabelShape; }
    void SetLabelShape(TOVShape aValue);
    TOVAlignment GetLabelAlignment() const { return fLabelAlignment; }
    void SetLabelAlignment(TOVAlignment aValue);
    double GetLabelHorzMargin() const { return fLabelHorzMargin; }
    void SetLabelHorzMargin(double aValue);
    double GetLabelVertMargin() const { return fLabelVertMargin; }
    void SetLabelVertMargin(double aValue);
    TOVTextOverflow GetTextOverflow() const { return fTextOverflow; }
    void SetTextOverflow(TOVTextOverflow aValue);
    bool GetReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool aValue);
    TFont& GetLabelFont() const { return *fFont; }
    void SetLabelFont(const TFont& aValue);
    TOVCanvasTextStyling& GetLabelTextStyling() { return fTextStyling; }
    TColor GetLabelBorderColor() const { return fBorderColor; }
    void SetLabelBorderColor(TColor aValue) { SetBorderColor(aValue); }
    int32_t GetLabelBorderWidth() const { return fBorderWidth; }
    void SetLabelBorderWidth(int32_t aValue) { SetBorderWidth(aValue); }
    TColor GetLabelFillColor() const { return fFillColor; }
    void SetLabelFillColor(TColor aValue) { SetFillColor(aValue); }
    TColor GetLabelFillColor2() const { return fFillColor2; }
    void SetLabelFillColor2(TColor aValue) { SetFillColor2(aValue); }
    TOVGDIPlusGradient GetLabelFillGradient() const { return fFillGradient; }
    void SetLabelFillGradient(TOVGDIPlusGradient aValue) { SetFillGradient(aValue); }
    // The label's rectangle and font height as last drawn.
    TRect GetLabelRect() const { return fLabelDrawRect; }
    int32_t GetTextDrawFontHeight() const { return fTextDrawFontH; }
    TPoint GetTextDrawPos() const { return fTextDrawPos; }
    const TOVEndShapeDrawInfo& GetStartShapePoints() const { return fStartShapePoints; }
    const TOVEndShapeDrawInfo& GetEndShapePoints() const { return fEndShapePoints; }
    // How far the drawing reaches beyond the points' bounding box, at 100 %.
    TRect GetOffset() const { return fOffset; }

protected:
    void SetKindDefaults() override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void RecordLoaded() override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVLineLayer)
    OV_LINE_LAYER_FIELDS(OV_FIELDS_EFFECT)
    void LayerMoved(int32_t aDX, int32_t aDY) override;
    void LayerResized(int32_t aDW, int32_t aDH) override;
    void RotateChanged(double aDelta) override;
    void BorderWidthChanged() override { fUpdatePending = true; }
    bool PutOwnProperty(TStringList& aProps, std::string_view aRowKey) override;
    bool TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) override;
    bool ApplyActionProperty(const std::string& aKey, const std::string& aValue) override;
    void PropertyApplied() override {
        fUpdatePending = true;
        TOVLayer::PropertyApplied();
    }
    TColor OutlineColor() const override;
    // The label's alignment; the layout and formatting adjustments have nothing to act on.
    void AdjustText(TOVTextAdjustment aAdjust, int32_t aValue) override;

private:
    // The points' bounding box, each edge rounded.
    TRect PointsBox() const;
    TOVBaseBox BaseBox() const;
    // Whether the label shows in a box at an end.
    bool ShowsLabelBox() const;
    // The end of a setter that may change the extents.
    void GeometryChanged(TOVFieldEffect aEffect);
    void ApplyPendingRotation();
    // The geometry pass: the offsets found by drawing nothing at the layer's size.
    void UpdateGeometry();
    // What the line engine gets from the layer at a scale: all but the points and the purpose.
    TOVLineDrawParams DrawParams(double aScaleX, double aScaleY, bool aFastDrawing) const;
    // The label rectangle, text place, end shapes and font height of the last drawing.
    void KeepDrawnGeometry(const TOVLineDrawResult& aResult);
    void StorePoints(TDPoint aStart, TDPoint aEnd);

    TOVLinePoints fPoints = kOVDefaultLinePoints;
    std::string fLabelText;
    TOVLineEndShape fStartShape = TOVLineEndShape::ovesNone, fEndShape = TOVLineEndShape::ovesNone;
    int32_t fShapeSize = 20;
    double fCurve = 0;
    TOVLineLabelPos fLabelPosition = TOVLineLabelPos::ovlpAtEnd;
    TOVShape fLabelShape = TOVShape::ovsRectangle;
    TOVAlignment fLabelAlignment = TOVAlignment::ovjCenter;
    bool fReadOnly = false;
    TOVTextOverflow fTextOverflow = TOVTextOverflow::ovoTruncate;
    TColor fLineColor = clBlack;
    int32_t fLineWidth = 1;
    TOVGPPenStyle fLineStyle = TOVGPPenStyle::ovgpSolid;
    TColor fLineFillColor = clWhite;
    double fLabelHorzMargin = 0, fLabelVertMargin = 0;
    // Derived geometry, valid after a geometry pass.
    bool fUpdatePending = true;
    bool fPendingRotate = false;
    double fPendingRotateVal = 0;
    TRect fLabelDrawRect;
    TOVEndShapeDrawInfo fStartShapePoints, fEndShapePoints;
    TPoint fTextDrawPos;
    int32_t fTextDrawFontH = 0;
    TRect fOffset;
};

} // namespace ov
