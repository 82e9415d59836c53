#pragma once

#include "graphics/shapes/OVShapeTypes.h"
#include "layers/OVPointBases.h"
#include "layers/TOVLayer.h"

#include <string>
#include <vector>

namespace ov {

// The polyline layer's own properties (see OV_LAYER_FIELDS). Its outline is the base border.
#define OV_POLYLINE_LAYER_FIELDS(X)                                                                          \
    X(fPoints, TOVDPointsList, TOVDPointsList(true), ovfeRedraw, "OVLP_PolylinePoints")                      \
    X(fPolylineClosed, bool, false, ovfeRedraw, "OVLP_PolylineClosed")                                       \
    X(fAutoSize, bool, true, ovfeRedraw, "OVLP_AutoSize")                                                    \
    X(fLineStyle, TOVGPPenStyle, TOVGPPenStyle::ovgpSolid, ovfeRedraw, "OVLP_LineStyle")                     \
    X(fAutoCurving, int32_t, 0, ovfeRedraw, "OVLP_AutoCurving")

// An open or closed path through any number of points in background-bitmap pixels, with break and close
// points between runs and, as a complex path, curves and arcs. The box follows the points (AutoSize), or
// the points are fitted into the box; a resized box rescales them at the next update. User-interface
// thread only.
class TOVPolylineLayer : public TOVLayer {
public:
    // 100 x 100 without points, with the polyline kind's defaults; construction raises no notification.
    explicit TOVPolylineLayer(TOVLayerHost* aOwner);
    // A copy of aTemplateLayer.
    TOVPolylineLayer(TOVLayerHost* aOwner, const TOVLayer& aTemplateLayer);

    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    // Rescales the points into a resized box, then (AutoSize) fits the box to changed points.
    void Update() override;
    bool UpdatePending() const override { return fUpdatePending || fScalePending; }
    std::span<const TOVFieldInfo> KindFieldTable() const override;
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    // The outline is turned inside the box by the layer's rotation.
    double AspectTurn() const override { return GetRotate(); }
    // "%d Points".
    std::string GetDescription() const override;
    // Length and area of the path in the ruler units.
    double RulerValue(TOVRulerAspect aAspect) const override;
    std::string RulerHint() const override;

    // ---- Points -----------------------------------------------------------------------------------------
    // The first point of an empty list given on screen or in bitmap pixels also places the box. With
    // aSnapAngles the point turns about the one before to the view's rotation step. A point equal to the
    // last one is not added (the layer is notified all the same).
    void AddPoint(int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles = false);
    void AddPoint(TPoint aPoint, TOVPointBase aBase, bool aSnapAngles = false) {
        AddPoint(aPoint.X, aPoint.Y, aBase, aSnapAngles);
    }
    // A point of a complex path: its control points are in aBase too.
    void AddPoint(int32_t aX, int32_t aY, TOVPointBase aBase, TOVPathAction aAction, bool aClosePath,
                  double aCurveX1, double aCurveY1, double aCurveX2, double aCurveY2, bool aArcLarge,
                  bool aArcSweepCW);
    void InsertPoint(int32_t aAfterIndex, int32_t aX, int32_t aY, TOVPointBase aBase);
    // An index outside the list is ignored.
    void SetPoint(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles = false);
    void SetPoint(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, TOVPathAction aAction,
                  bool aClosePath, double aCurveX1, double aCurveY1, double aCurveX2, double aCurveY2,
                  bool aArcLarge, bool aArcSweepCW);
    void RemovePoint(int32_t aIndex) { RemovePoint(aIndex, aIndex); }
    void RemovePoint(int32_t aFromIndex, int32_t aToIndex);
    // No points and no drawn points.
    void ClearAllPoints();
    // Consecutive duplicates are dropped.
    void SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase);
    void SetPoints(const std::vector<TPoint>& aPoints, bool aClosePolyline, TOVPointBase aBase);
    void SetPointsD(const std::vector<TDPoint>& aPoints, TOVPointBase aBase);
    void SetPoints(const std::vector<TDPoint>& aPoints, const std::vector<TOVPointFormat>& aFormats,
                   TOVPointBase aBase);
    // Integers in range units (0 … 1000 of the box) and the words "MoveTo" and "Closed", separated by tabs,
    // line ends, spaces, quotes or commas; any other word raises "Not a valid point: " and the word, the
    // points read so far staying. A number left without its y is dropped. With aScalePoints the points
    // are then fitted into the box.
    void SetPoints(const std::string& aPoints, bool aClosePolyline, bool aScalePoints);
    // The points as SetPoints reads them: rounded range units and the marker words, separated by ",".
    std::string GetPointsText() const;
    // The shape's outline fitted into the box, the shape's proportions kept as the layer's.
    void SetPoints(TOVShape aShape, bool aClosePolyline);
    // An arc of the ellipse filling the box from aStartAngle over aSweepAngle degrees; below 2 points the
    // count follows the global curve quality.
    void SetPoints(double aStartAngle, double aSweepAngle, int32_t aPtCount);
    // aPtCount points along the arc of an aEllipseWidth x aEllipseHeight ellipse (range units) round the
    // middle of the box, from aStartAngle over aSweepAngle degrees, counter-clockwise on screen.
    void AddCurvePoints(double aStartAngle, double aSweepAngle, int32_t aEllipseWidth, int32_t aEllipseHeight,
                        int32_t aPtCount);
    // An arc from the last point to aEndPoint (bitmap pixels) of radius aRadiusMult half-chords, bulging to
    // the left of the way, in aPtCount points.
    void AddCurvePoints(double aRadiusMult, TPoint aEndPoint, int32_t aPtCount);
    // The same arc between point aAfterIndex and the next.
    void InsertCurvePoints(int32_t aAfterIndex, double aRadiusMult, int32_t aPtCount);
    // (-1, -1) past the end.
    TDPoint GetPoints(int32_t aIndex, TOVPointBase aBase) const;
    std::vector<TDPoint> GetPoints(TOVPointBase aBase) const;
    std::vector<TPoint> GetIntPoints(TOVPointBase aBase) const;
    void GetPoints(std::vector<TDPoint>& aPoints, std::vector<TOVPointFormat>& aFormats,
                   TOVPointBase aBase) const;
    // Integers in range units; reading runs Update first.
    TPoint GetPointR(int32_t aIndex);
    void SetPointR(int32_t aIndex, TPoint aPoint);
    int32_t GetPointCount() const { return fPoints.GetPointCount(); }
    // A count from 0 to count − 1 cuts the list; anything else is ignored.
    void SetPointCount(int32_t aValue);
    const TOVDPointsList& GetPointList() const { return fPoints; }

    // ---- Operations -------------------------------------------------------------------------------------
    // Simplifies with tolerance 0.1, 0.2, … until at most aMaxPoints remain (the smallest figure at least).
    void SimplifyPolygon(int32_t aMaxPoints);
    void SimplifyPolygon2(double aTolerance);
    // Replaces a staircase outline by straight segments; true when it did.
    bool SmoothJaggedEdges();
    // Takes the points as a turned layer draws them, and sets Rotate to 0.
    void FixRotation();
    double CalculateLength(TOVUnits aUnits) const;
    double CalculateArea(TOVUnits aUnits) const;
    TPoint CalculateCentroid(TOVPointBase aBase) const;

    // ---- Properties -------------------------------------------------------------------------------------
    bool GetPolylineClosed() const { return fPolylineClosed; }
    void SetPolylineClosed(bool aValue);
    TOVGPPenStyle GetLineStyle() const { return fLineStyle; }
    void SetLineStyle(TOVGPPenStyle aValue);
    bool GetAutoSize() const { return fAutoSize; }
    void SetAutoSize(bool aValue);
    bool GetEnableComplexPath() const { return fPoints.GetPtFormattingActive(); }
    void SetEnableComplexPath(bool aValue);
    int32_t GetAutoCurving() const { return fAutoCurving; }
    void SetAutoCurving(int32_t aValue);
    TColor GetLineColor() const { return fBorderColor; }
    void SetLineColor(TColor aValue) { SetBorderColor(aValue); }
    int32_t GetLineWidth() const { return fBorderWidth; }
    void SetLineWidth(int32_t aValue) { SetBorderWidth(aValue); }

protected:
    void SetKindDefaults() override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void PrepareRecord() override;
    void RecordLoaded() override;
    bool PutOwnProperty(TStringList& aProps, std::string_view aRowKey) override;
    bool TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVPolylineLayer)
    OV_POLYLINE_LAYER_FIELDS(OV_FIELDS_EFFECT)
    void LayerMoved(int32_t aDX, int32_t aDY) override;
    void LayerResized(int32_t aDW, int32_t aDH) override;
    TColor OutlineColor() const override;

private:
    TOVBaseBox BaseBox() const;
    TDPoint ToBitmap(TDPoint aPoint, TOVPointBase aBase) const;
    TOVPointFormat FormatToBitmap(TOVPointFormat aFormat, TOVPointBase aBase) const;
    // The end of a change of the points.
    void PointsChanged();
    void AddBitmapPoint(TDPoint aPoint, const TOVPointFormat& aFormat, bool aSnapAngles);
    // The last point that is not a marker, or null.
    const TDPoint* LastPoint() const;
    std::vector<TDPoint> ArcPoints(TDPoint aFrom, TDPoint aTo, double aRadiusMult, int32_t aPtCount) const;

    TOVDPointsList fPoints{true};
    bool fPolylineClosed = false;
    TOVGPPenStyle fLineStyle = TOVGPPenStyle::ovgpSolid;
    bool fAutoSize = true;
    int32_t fAutoCurving = 0;
    bool fUpdatePending = false;
    bool fScalePending = false;
};

} // namespace ov
