// The property keys that the line, polyline and angle layers write and apply their own way: points,
// the line's shared border keys, the angle's real box, and their operations.

#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"

#include <string>

namespace ov {

using props::SameKey;

namespace {

// Rounds each value and joins the results with commas: {10.4, 20.6, -3} gives "10,21,-3".
std::string JoinIntegers(std::initializer_list<double> aValues) {
    std::string text;
    for (const double v : aValues) {
        if (!text.empty())
            text += ',';
        text += std::to_string(static_cast<int64_t>(Round(v)));
    }
    return text;
}

} // namespace

// ---- Line ---------------------------------------------------------------------------------------------

bool TOVLineLayer::PutOwnProperty(TStringList& aProps, std::string_view aRowKey) {
    // The label's border keys stand for these on a line (OVLP_LabelColor, OVLP_LabelWidth).
    if (aRowKey == "OVLP_BorderColor" || aRowKey == "OVLP_BorderWidth")
        return true;
    // The two end points, converted to bitmap pixels and rounded, are written as "x1,y1,x2,y2".
    // The border keys above return true without adding anything, which keeps them out of the
    // written list.
    if (aRowKey == "OVLP_LinePoints") {
        const TDPoint a = GetPoints(0, TOVPointBase::ovpbBitmap), b = GetPoints(1, TOVPointBase::ovpbBitmap);
        props::Add(aProps, aRowKey, JoinIntegers({a.X, a.Y, b.X, b.Y}));
        return true;
    }
    // Keys not handled here fall back to the handling shared by all layers.
    return TOVLayer::PutOwnProperty(aProps, aRowKey);
}

bool TOVLineLayer::TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) {
    // A border key sets both the line and its label from one value, while the label keys below set
    // only the label.
    if (aRowKey == "OVLP_BorderColor") {
        const TColor colour = props::ReadColour(aValue);
        SetLineColor(colour);
        SetLabelBorderColor(colour);
    } else if (aRowKey == "OVLP_BorderWidth") {
        const int32_t width = props::ReadInt(aValue);
        SetLineWidth(width);
        SetLabelBorderWidth(width);
    } else if (aRowKey == "OVLP_LabelColor") {
        SetLabelBorderColor(props::ReadColour(aValue));
    } else if (aRowKey == "OVLP_LabelWidth") {
        SetLabelBorderWidth(props::ReadInt(aValue));
    } else if (aRowKey == "OVLP_LinePoints") {
        // Exactly four integers are required; any other count throws before the points change.
        const std::vector<int32_t> v = props::ReadIntegers(aValue);
        if (v.size() != 4)
            throw EConvertError("Not a valid point: " + aValue);
        SetPoints(v[0], v[1], v[2], v[3], TOVPointBase::ovpbBitmap);
        // The points are the line's truth: a turn asked for by an earlier key is already in them.
        fPendingRotate = false;
    } else if (aRowKey == "OVLP_LineStartShape") {
        TOVLineEndShape shape;
        props::Read(aValue, shape);
        SetStartShape(shape);
    } else if (aRowKey == "OVLP_LineEndShape") {
        TOVLineEndShape shape;
        props::Read(aValue, shape);
        SetEndShape(shape);
    } else if (aRowKey == "OVLP_LineShapeSize") {
        SetShapeSize(props::ReadInt(aValue));
    } else if (aRowKey == "OVLP_LineCurve") {
        SetCurve(props::ReadDouble(aValue));
    } else {
        return TOVLayer::TakeOwnProperty(aRowKey, aValue);
    }
    return true;
}

bool TOVLineLayer::ApplyActionProperty(const std::string& aKey, const std::string& aValue) {
    // Action keys are matched with SameKey, unlike the exact comparisons used for the row keys.
    if (SameKey(aKey, "OVLP_LineLength")) {
        SetLineLength(props::ReadInt(aValue));
        return true;
    }
    return TOVLayer::ApplyActionProperty(aKey, aValue);
}

// ---- Polyline -----------------------------------------------------------------------------------------

std::string TOVPolylineLayer::GetPointsText() const {
    // The layer's own box, in bitmap pixels, is the box the range units are measured against.
    const TOVBaseBox box{GetPosXD(), GetPosYD(), GetWidthD(), GetHeightD()};
    std::string text;
    for (int32_t i = 0; i < fPoints.GetPointCount(); ++i) {
        if (!text.empty())
            text += ',';
        const TDPoint p = fPoints[i];
        // The break and close markers have no coordinates, so they are written as words;
        // OVConvertPoint would pass them through unchanged anyway.
        if (p == kOVBreakPoint) {
            text += "MoveTo";
        } else if (p == kOVClosePoint) {
            text += "Closed";
        } else {
            // Example: PosX 100, Width 50 and bitmap X 125 give range X = (125 − 100) / 50 × 1000
            // = 500, which is written as "500".
            const TDPoint r =
                OVConvertPoint(fOwner, p, TOVPointBase::ovpbBitmap, TOVPointBase::ovpbRange, box);
            text += JoinIntegers({r.X, r.Y});
        }
    }
    return text;
}

bool TOVPolylineLayer::PutOwnProperty(TStringList& aProps, std::string_view aRowKey) {
    if (aRowKey == "OVLP_PolylinePoints") {
        props::Add(aProps, aRowKey, GetPointsText());
        return true;
    }
    return TOVLayer::PutOwnProperty(aProps, aRowKey);
}

bool TOVPolylineLayer::TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) {
    if (aRowKey == "OVLP_PolylinePoints") {
        // The text is handed whole to SetPoints, together with the current fPolylineClosed.
        SetPoints(aValue, fPolylineClosed, false);
        return true;
    }
    return TOVLayer::TakeOwnProperty(aRowKey, aValue);
}

// ---- Angle --------------------------------------------------------------------------------------------

bool TOVAngleLayer::PutOwnProperty(TStringList& aProps, std::string_view aRowKey) {
    // The box keys are the real box, without the label's reach.
    const auto put = [&](double aValue) {
        // Each box value is rounded to an integer before it is added.
        props::Add(aProps, aRowKey, JoinIntegers({aValue}));
    };
    if (aRowKey == "OVLP_Width") {
        put(fRealWidth);
    } else if (aRowKey == "OVLP_Height") {
        put(fRealHeight);
    } else if (aRowKey == "OVLP_PosX") {
        put(fRealPosX);
    } else if (aRowKey == "OVLP_PosY") {
        put(fRealPosY);
    } else if (aRowKey == "OVLP_AnglePoints") {
        std::string text;
        // The points are written as integers, x then y for each point, in the order
        // TakeOwnProperty reads them back.
        for (const TPoint& p : fPoints)
            text += (text.empty() ? "" : ",") + std::to_string(p.X) + "," + std::to_string(p.Y);
        props::Add(aProps, aRowKey, text);
    } else {
        return TOVLayer::PutOwnProperty(aProps, aRowKey);
    }
    return true;
}

bool TOVAngleLayer::TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) {
    // The box keys set the real box fields directly, matching what PutOwnProperty writes from
    // them.
    if (aRowKey == "OVLP_Width") {
        fRealWidth = props::ReadInt(aValue);
    } else if (aRowKey == "OVLP_Height") {
        fRealHeight = props::ReadInt(aValue);
    } else if (aRowKey == "OVLP_PosX") {
        fRealPosX = props::ReadInt(aValue);
    } else if (aRowKey == "OVLP_PosY") {
        fRealPosY = props::ReadInt(aValue);
    } else if (aRowKey == "OVLP_AnglePoints") {
        // Read whole before the points change: a bad list leaves them as they were.
        const std::vector<int32_t> v = props::ReadIntegers(aValue);
        if (v.size() != 6)
            throw EConvertError("Not a valid point: " + aValue);
        // The six integers are taken as three points in range units.
        SetPoints({TPoint{v[0], v[1]}, TPoint{v[2], v[3]}, TPoint{v[4], v[5]}}, TOVPointBase::ovpbRange);
    } else if (aRowKey == "OVLP_AngleMode") {
        TOVAngleMode mode;
        props::Read(aValue, mode);
        SetAngleMode(mode);
    } else {
        return TOVLayer::TakeOwnProperty(aRowKey, aValue);
    }
    return true;
}

bool TOVAngleLayer::ApplyActionProperty(const std::string& aKey, const std::string& aValue) {
    // Each action reads its value as it needs: the start and end angles as doubles, and the
    // increase and decrease steps as integers added to or taken from the current sweep.
    // InvertAngle ignores the value.
    if (SameKey(aKey, "OVLP_StartAngle"))
        SetStartAngle(props::ReadDouble(aValue));
    else if (SameKey(aKey, "OVLP_EndAngle"))
        SetEndAngle(props::ReadDouble(aValue));
    else if (SameKey(aKey, "OVLP_InvertAngle"))
        InvertAngle();
    else if (SameKey(aKey, "OVLP_IncreaseAngle"))
        SetSweepAngle(GetSweepAngle() + props::ReadInt(aValue));
    else if (SameKey(aKey, "OVLP_DecreaseAngle"))
        SetSweepAngle(GetSweepAngle() - props::ReadInt(aValue));
    else
        return TOVLayer::ApplyActionProperty(aKey, aValue);
    return true;
}

} // namespace ov
