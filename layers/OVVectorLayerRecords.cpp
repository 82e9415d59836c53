// The shape, line, polyline and angle parts of layer records.

#include "graphics/EOVException.h"
#include "layers/OVLayerRecord.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/rtl/Math.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace ov {

// ---- Shape --------------------------------------------------------------------------------------------

void TOVShapeLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions&) {
    aIO.Shape(fShape);
    aIO.Int32(fShapeModifier);
    if (aIO.Since(13100))
        aIO.Int32(fAutoCurving);
}

// ---- Line ---------------------------------------------------------------------------------------------

void TOVLineLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions&) {
    aIO.Colour(fLineColor);
    aIO.Int32(fLineWidth);
    if (aIO.Since(12200))
        aIO.Enum(fLineStyle);
    aIO.Colour(fLineFillColor);
    aIO.Font(*fFont);
    aIO.String(fLabelText);
    aIO.Enum(fLabelAlignment);
    aIO.Enum(fLabelPosition);
    aIO.Shape(fLabelShape);
    aIO.Bool(fReadOnly);
    aIO.Int32(fShapeSize);
    aIO.Enum(fStartShape);
    aIO.Enum(fEndShape);
    if (aIO.Since(9000))
        aIO.Double(fCurve);
    else
        aIO.Reserved(aIO.Version() <= 7001 ? 16 : 9);
    if (aIO.Version() >= 7004 && aIO.Version() <= 10100)
        aIO.RulerFlag(fRulerMode, fRulerUnits);
    if (aIO.Since(8000)) {
        aIO.Double(fLabelHorzMargin);
        aIO.Double(fLabelVertMargin);
        aIO.Enum(fTextOverflow);
    }
    if (aIO.Since(9000)) {
        for (TDPoint& p : fPoints) {
            aIO.Double(p.X);
            aIO.Double(p.Y);
        }
        aIO.Rect(fOffset);
        return;
    }
    // Older lines kept only their box: the points run through it at its rotation, corner to corner when
    // it has none.
    const double left = fPosX, top = fPosY, w = fResizedWidth, h = fResizedHeight;
    const int64_t turn = ((Round(fRotate) % 360) + 360) % 360;
    if (turn == 0) {
        fPoints = {TDPoint{left, top}, TDPoint{left + w, top + h}};
    } else {
        const double half = std::hypot(w, h) / 2,
                     radians = static_cast<double>(turn) * std::numbers::pi / 180;
        const TDPoint centre{left + w / 2, top + h / 2};
        const TDPoint along{half * std::cos(radians), -half * std::sin(radians)};
        fPoints = {TDPoint{centre.X - along.X, centre.Y - along.Y},
                   TDPoint{centre.X + along.X, centre.Y + along.Y}};
    }
    fOffset = TRect{};
}

void TOVLineLayer::RecordLoaded() {
    fPendingRotate = false;
    fUpdatePending = true;
}

// ---- Polyline -----------------------------------------------------------------------------------------

void TOVPolylineLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions&) {
    if (aIO.Reading() && !aIO.Since(8006)) {
        // Whole range units of the layer's box.
        int32_t count = 0;
        aIO.Int32(count);
        const TOVBaseBox box{fPosX, fPosY, fResizedWidth, fResizedHeight};
        std::vector<TDPoint> points(aIO.CheckedCount(count, 8));
        for (TDPoint& p : points) {
            int32_t x = 0, y = 0;
            aIO.Int32(x);
            aIO.Int32(y);
            p = OVConvertPoint(fOwner, {double(x), double(y)}, TOVPointBase::ovpbRange,
                               TOVPointBase::ovpbBitmap, box);
        }
        fPoints.SetPtFormattingActive(false);
        fPoints.SetPoints(std::move(points));
    } else {
        aIO.Points(fPoints);
    }
    aIO.Bool(fPolylineClosed);
    if (aIO.Since(8000))
        aIO.Bool(fAutoSize);
    if (aIO.Since(12200))
        aIO.Enum(fLineStyle);
    if (aIO.Since(13100))
        aIO.Int32(fAutoCurving);
}

void TOVPolylineLayer::PrepareRecord() {
    Update();
}

void TOVPolylineLayer::RecordLoaded() {
    // A record is written after the geometry was brought up to date, so box and points agree as they
    // are: fitting the box to the points again could move it by the rounding of the border.
    fScalePending = false;
    fUpdatePending = false;
}

// ---- Angle --------------------------------------------------------------------------------------------

void TOVAngleLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions&) {
    if (aIO.Reading() && !aIO.Since(8005))
        throw EOVException("Unexpected version");
    aIO.Font(*fFont);
    aIO.String(fLabelText);
    aIO.Int32(fLabelDecimalPlaces);
    aIO.Enum(fAngleMode);
    for (TPoint& p : fPoints) {
        aIO.Int32(p.X);
        aIO.Int32(p.Y);
    }
    aIO.Double(fRealPosX);
    aIO.Double(fRealPosY);
    aIO.Double(fRealWidth);
    aIO.Double(fRealHeight);
    double wasRotate = fRotate;
    aIO.Double(wasRotate);
    aIO.Rect(fOffset);
    // The sweep follows from the points; a reader takes it from them.
    if (aIO.Since(10210)) {
        double sweep = aIO.Reading() ? 0 : GetSweepAngle();
        aIO.Double(sweep);
    }
}

void TOVAngleLayer::RecordLoaded() {
    fLine1Len = fLine2Len = 0;
    fSweepAngle = -999;
    fUpdatePending = true;
}

} // namespace ov
