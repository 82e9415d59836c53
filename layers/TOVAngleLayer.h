#pragma once

#include "graphics/canvas/OVAngleEngine.h"
#include "layers/OVPointBases.h"
#include "layers/TOVLayer.h"

#include <array>
#include <string>
#include <vector>

namespace ov {

// The start arm's end, the vertex and the end arm's end, in range units (0 … 1000) of the real box.
using TOVAnglePoints = std::array<TPoint, 3>;
// A coordinate below -999999 marks a point that is not set.
inline constexpr int32_t kOVAngleUnset = -1000000;
inline constexpr TOVAnglePoints kOVDefaultAnglePoints{TPoint{0, 0}, TPoint{0, 1000}, TPoint{1000, 1000}};

// The angle layer's own properties (see OV_LAYER_FIELDS); its arms are the base border, its label font
// the base font.
#define OV_ANGLE_LAYER_FIELDS(X)                                                                             \
    X(fPoints, TOVAnglePoints, kOVDefaultAnglePoints, ovfeRedraw, "OVLP_AnglePoints")                        \
    X(fLabelText, std::string, std::string("%s°"), ovfeRedraw, "OVLP_LabelText")                             \
    X(fLabelDecimalPlaces, int32_t, 1, ovfeRedraw, nullptr)                                                  \
    X(fAngleMode, TOVAngleMode, TOVAngleMode::ovaNormal, ovfeRedraw, "OVLP_AngleMode")                       \
    X(fFont, std::unique_ptr<TFont>, kOVKindDefault, ovfeRedraw, nullptr)

// Two arms meeting at a vertex, the arc between them and the measured angle. The points span the real
// box, which excludes the label; a geometry pass finds how far the label reaches beyond it. Arm lengths
// are remembered across angle edits, so that turning an arm never shortens it by rounding.
// User-interface thread only.
class TOVAngleLayer : public TOVLayer {
public:
    // The default right angle in a 100 x 100 box; construction raises no notification.
    explicit TOVAngleLayer(TOVLayerHost* aOwner);
    TOVAngleLayer(TOVLayerHost* aOwner, const TOVLayer& aTemplateLayer);
    ~TOVAngleLayer() override;

    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    void Update() override;
    bool UpdatePending() const override { return fUpdatePending; }
    std::span<const TOVFieldInfo> KindFieldTable() const override;
    // The real box less the label's margins.
    double GetPosXD() const override { return fRealPosX - fOffset.Left; }
    double GetPosYD() const override { return fRealPosY - fOffset.Top; }
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    double PreferredAspectRatio() const override { return fRealWidth / std::max(1.0, fRealHeight); }
    // The label filled with the angle.
    std::string GetDescription() const override;
    // The angle for the default aspect (with fewer than three points the start arm's direction turned
    // round).
    double RulerValue(TOVRulerAspect aAspect) const override;
    std::string RulerHint() const override;

    // ---- Points -----------------------------------------------------------------------------------------
    // Exactly three points, else "Invalid Points array size".
    void SetPoints(const std::vector<TPoint>& aPoints, TOVPointBase aBase);
    // An index above 2 raises "Index out of bounds (%d)". With aSnapAngles an arm's end turns about the
    // vertex to the view's rotation step.
    void SetPoints(int32_t aIndex, int32_t aX, int32_t aY, TOVPointBase aBase, bool aSnapAngles = false);
    TDPoint GetPoints(int32_t aIndex, TOVPointBase aBase) const;
    void GetPoints(TOVAnglePoints& aPoints, TOVPointBase aBase) const;
    TPoint GetPointR(int32_t aIndex) const;
    void SetPointR(int32_t aIndex, TPoint aPoint);
    // How many points are set, from the first.
    int32_t GetPointCount() const;
    // No point set, no arm lengths.
    void Clear();
    // The start arm becomes the end arm and back.
    void InvertAngle();

    // ---- Angles, degrees counter-clockwise on screen ----------------------------------------------------
    double GetStartAngle() const;
    void SetStartAngle(double aValue);
    double GetEndAngle() const;
    void SetEndAngle(double aValue);
    // The angle the mode shows.
    double GetSweepAngle() const;
    void SetSweepAngle(double aValue);

    // ---- Properties -------------------------------------------------------------------------------------
    const std::string& GetLabelText() const { return fLabelText; }
    void SetLabelText(const std::string& aValue);
    int32_t GetLabelDecimalPlaces() const { return fLabelDecimalPlaces; }
    void SetLabelDecimalPlaces(int32_t aValue);
    TOVAngleMode GetAngleMode() const { return fAngleMode; }
    void SetAngleMode(TOVAngleMode aValue);
    TFont& GetLabelFont() const { return *fFont; }
    void SetLabelFont(const TFont& aValue);
    TOVCanvasTextStyling& GetLabelTextStyling() { return fTextStyling; }
    TColor GetLineColor() const { return fBorderColor; }
    void SetLineColor(TColor aValue) { SetBorderColor(aValue); }
    int32_t GetLineWidth() const { return fBorderWidth; }
    void SetLineWidth(int32_t aValue) { SetBorderWidth(aValue); }
    // The box spanned by the points, in bitmap pixels, and the label's reach beyond it.
    TOVLayerBox GetRealBox() const { return {fRealPosX, fRealPosY, fRealWidth, fRealHeight}; }
    TRect GetOffset() const { return fOffset; }
    TPoint GetTextDrawPos() const { return fTextDrawPos; }

protected:
    void SetKindDefaults() override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void RecordLoaded() override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVAngleLayer)
    OV_ANGLE_LAYER_FIELDS(OV_FIELDS_EFFECT)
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

private:
    TOVBaseBox RealBox() const { return {fRealPosX, fRealPosY, fRealWidth, fRealHeight}; }
    static bool IsSet(TPoint aPoint) { return aPoint.X > -999999 && aPoint.Y > -999999; }
    // A point in bitmap pixels.
    TDPoint Bitmap(int32_t aIndex) const;
    // Stores a point given in bitmap pixels.
    void StoreBitmap(int32_t aIndex, TDPoint aPoint);
    void PointsChanged();
    // Missing points take the defaults: the first two, or all three.
    void CompleteTo(int32_t aCount);
    // Moves an arm's end to its remembered length (found when unknown) in aDegrees.
    void PlaceArm(int32_t aIndex, double& aLength, double aDegrees);
    // Makes the points span 0 … 1000, the real box following them.
    void Normalise();
    // The geometry pass: the label's reach found by drawing nothing.
    void UpdateGeometry();
    TOVAngleDrawParams DrawParams(double aScaleX, double aScaleY, bool aFastDrawing) const;

    TOVAnglePoints fPoints = kOVDefaultAnglePoints;
    std::string fLabelText = "%s°";
    int32_t fLabelDecimalPlaces = 1;
    TOVAngleMode fAngleMode = TOVAngleMode::ovaNormal;
    double fLine1Len = 0, fLine2Len = 0;
    mutable double fSweepAngle = -999;
    TPoint fTextDrawPos;
    double fRealPosX = 0, fRealPosY = 0, fRealWidth = 100, fRealHeight = 100;
    TRect fOffset;
    bool fUpdatePending = true;
};

} // namespace ov
