// A polyline's points from text: integers in range units and the two marker words.

#include "layers/TOVPolylineLayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cctype>

namespace ov {

namespace {

// Compares case-insensitively over the full length of both: "moveto" matches "MoveTo", while
// "Move" or "MoveTo2" do not, because the loop stops at the shorter one and the return needs both
// to end together.
bool SameWord(const std::string& aToken, const char* aWord) {
    size_t i = 0;
    for (; aWord[i] && i < aToken.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(aToken[i])) !=
            std::tolower(static_cast<unsigned char>(aWord[i])))
            return false;
    return !aWord[i] && i == aToken.size();
}

bool Separator(char aChar) {
    return aChar == '\t' || aChar == '\n' || aChar == '\r' || aChar == ' ' || aChar == '"' || aChar == '\'' ||
           aChar == ',';
}

} // namespace

// Clears the list and sets fPolylineClosed directly. The only notification comes from
// PointsChanged in finish, on success and on error alike.
void TOVPolylineLayer::SetPoints(const std::string& aPoints, bool aClosePolyline, bool aScalePoints) {
    fPoints.Clear();
    fPolylineClosed = aClosePolyline;
    int32_t x = 0;
    bool haveX = false;
    size_t i = 0;
    // Whatever was read stays when a word is not a point.
    const auto finish = [&] {
        if (aScalePoints)
            fScalePending = true;
        PointsChanged();
    };
    while (i < aPoints.size()) {
        // Runs of separators are skipped, so ",,  " between numbers counts as one break and empty
        // tokens never reach StrToInt.
        if (Separator(aPoints[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < aPoints.size() && !Separator(aPoints[end]))
            ++end;
        const std::string token = aPoints.substr(i, end - i);
        i = end;
        if (SameWord(token, "MoveTo") || SameWord(token, "Closed")) {
            // A marker ends a pair: a lone x before it is dropped.
            haveX = false;
            fPoints.AddPoint(SameWord(token, "MoveTo") ? kOVBreakPoint : kOVClosePoint);
            continue;
        }
        int32_t value;
        try {
            // StrToInt raises EConvertError for a token that is not an integer. finish runs before
            // the new error is raised, so the points read so far stay and are announced.
            value = StrToInt(token);
        } catch (const EConvertError&) {
            finish();
            throw EConvertError("Not a valid point: " + token);
        }
        if (!haveX) {
            x = value;
            haveX = true;
            continue;
        }
        // The pair is taken as range units of the box's current position and size and is stored in
        // bitmap pixels. For example, (500, 500) lands at the middle of the box.
        const TDPoint point =
            OVConvertPoint(fOwner, {double(x), double(value)}, TOVPointBase::ovpbRange,
                           TOVPointBase::ovpbBitmap, {GetPosXD(), GetPosYD(), GetWidthD(), GetHeightD()});
        haveX = false;
        const int32_t count = fPoints.GetPointCount();
        // Compares with the last stored entry, marker or not, so a pair repeating the previous
        // point is dropped.
        if (count == 0 || fPoints[count - 1] != point)
            fPoints.AddPoint(point);
    }
    finish();
}

} // namespace ov
