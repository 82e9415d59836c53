/*
 * Keeps a list of double points and, while formatting is active, a parallel list of per-point
 * formats of the same length, so every method that adds, inserts, removes or replaces points does
 * the same to the formats. Formatting can be active only while fAllowPtFormatting is set. Counts
 * and indices from callers are clamped rather than rejected. ScalePoints and ShiftPoints move the
 * formats' control points along with the points and leave special points alone.
 */
#include "graphics/shapes/TOVDPointsList.h"

#include <algorithm>

namespace ov {

namespace {

size_t Index(int32_t aIndex) {
    // A plain cast; callers clamp or check for negatives first.
    return static_cast<size_t>(aIndex);
}

} // namespace

void TOVDPointsList::SetPointCount(int32_t aValue) {
    // Zero or negative counts empty the list; any added formats are defaults.
    const size_t count = aValue > 0 ? Index(aValue) : 0;
    fPoints.resize(count);
    if (fPtFormattingActive)
        fPtFormats.resize(count);
}

void TOVDPointsList::SetPtFormattingActive(bool aValue) {
    // Turning formatting on gives each point a format (existing ones kept, new ones default);
    // turning it off discards them.
    fPtFormattingActive = aValue && fAllowPtFormatting;
    if (fPtFormattingActive)
        fPtFormats.resize(fPoints.size());
    else
        fPtFormats.clear();
}

TOVPointFormat TOVDPointsList::GetFormat(int32_t aIndex) const {
    // Inactive formatting or an index out of range gives a default format.
    if (!fPtFormattingActive || aIndex < 0 || aIndex >= GetPointCount())
        return {};
    return fPtFormats[Index(aIndex)];
}

void TOVDPointsList::SetFormat(int32_t aIndex, const TOVPointFormat& aFormat) {
    // Writes out of range, or while inactive, are ignored.
    if (fPtFormattingActive && aIndex >= 0 && aIndex < GetPointCount())
        fPtFormats[Index(aIndex)] = aFormat;
}

void TOVDPointsList::Allocate(int32_t aCount) {
    const size_t count = aCount > 0 ? Index(aCount) : 0;
    fPoints.reserve(count);
    if (fPtFormattingActive)
        fPtFormats.reserve(count);
}

void TOVDPointsList::Clear() {
    fPoints.clear();
    // Formats are cleared too, but the active state stays as it was.
    fPtFormats.clear();
}

void TOVDPointsList::AddPoint(TDPoint aPoint) {
    fPoints.push_back(aPoint);
    if (fPtFormattingActive)
        fPtFormats.emplace_back();
}

void TOVDPointsList::AddPoint(double aX, double aY, const TOVPointFormat& aFormat) {
    fPoints.push_back({aX, aY});
    // While formatting is inactive, the given format is dropped.
    if (fPtFormattingActive)
        fPtFormats.push_back(aFormat);
}

void TOVDPointsList::AddPoints(const std::vector<TDPoint>& aPoints) {
    fPoints.insert(fPoints.end(), aPoints.begin(), aPoints.end());
    if (fPtFormattingActive)
        fPtFormats.resize(fPoints.size());
}

void TOVDPointsList::InsertPoint(int32_t aIndex, TDPoint aPoint, const TOVPointFormat& aFormat) {
    // The index is clamped to 0..count: a negative one inserts at the front, one past the end
    // appends.
    const size_t at = Index(std::clamp(aIndex, 0, GetPointCount()));
    fPoints.insert(fPoints.begin() + static_cast<ptrdiff_t>(at), aPoint);
    if (fPtFormattingActive)
        fPtFormats.insert(fPtFormats.begin() + static_cast<ptrdiff_t>(at), aFormat);
}

void TOVDPointsList::InsertPoints(int32_t aIndex, const std::vector<TDPoint>& aPoints) {
    const size_t at = Index(std::clamp(aIndex, 0, GetPointCount()));
    fPoints.insert(fPoints.begin() + static_cast<ptrdiff_t>(at), aPoints.begin(), aPoints.end());
    if (fPtFormattingActive)
        fPtFormats.insert(fPtFormats.begin() + static_cast<ptrdiff_t>(at), aPoints.size(), TOVPointFormat{});
}

void TOVDPointsList::RemovePoints(int32_t aFromIndex, int32_t aToIndex) {
    // The range is inclusive and clamped to the list: on 10 points, RemovePoints(−3, 2) removes
    // the first three, and a range wholly outside removes nothing.
    const int32_t from = std::max(aFromIndex, 0), to = std::min(aToIndex, GetPointCount() - 1);
    if (from > to)
        return;
    fPoints.erase(fPoints.begin() + from, fPoints.begin() + to + 1);
    if (fPtFormattingActive)
        fPtFormats.erase(fPtFormats.begin() + from, fPtFormats.begin() + to + 1);
}

void TOVDPointsList::SetPoints(std::vector<TDPoint> aPoints) {
    fPoints = std::move(aPoints);
    // Every format is reset to the default.
    if (fPtFormattingActive)
        fPtFormats.assign(fPoints.size(), TOVPointFormat{});
}

void TOVDPointsList::SetPoints(const std::vector<TPoint>& aPoints) {
    std::vector<TDPoint> points;
    points.reserve(aPoints.size());
    for (const TPoint& p : aPoints)
        points.push_back({double(p.X), double(p.Y)});
    SetPoints(std::move(points));
}

void TOVDPointsList::SetPoints(std::vector<TDPoint> aPoints, const std::vector<TOVPointFormat>& aFormats) {
    SetPoints(std::move(aPoints));
    if (fPtFormattingActive)
        std::copy_n(aFormats.begin(), std::min(aFormats.size(), fPtFormats.size()), fPtFormats.begin());
}

void TOVDPointsList::Assign(const TOVDPointsList& aSource) {
    if (&aSource == this)
        return;
    fPoints = aSource.fPoints;
    // Formats carry over only if the source has them active and this list allows them.
    fPtFormattingActive = aSource.fPtFormattingActive && fAllowPtFormatting;
    if (fPtFormattingActive)
        fPtFormats = aSource.fPtFormats;
    else
        fPtFormats.clear();
}

void TOVDPointsList::ScalePoints(double aLeft, double aTop, double aRight, double aBottom) {
    const TOVPointsRange range = GetPointsRange();
    if (range.Empty)
        return;
    // Maps the points' bounding box onto aLeft..aRight × aTop..aBottom. An extent below 1 counts
    // as 1, so a single point or a straight line of them is not divided by zero; if every x is
    // equal, every point lands at aLeft.
    const double sx = (aRight - aLeft) / std::max(1.0, range.MaxX - range.MinX);
    const double sy = (aBottom - aTop) / std::max(1.0, range.MaxY - range.MinY);
    const auto mapX = [&](double aX) {
        return aLeft + (aX - range.MinX) * sx;
    };
    const auto mapY = [&](double aY) {
        return aTop + (aY - range.MinY) * sy;
    };
    for (size_t i = 0; i < fPoints.size(); ++i) {
        TDPoint& p = fPoints[i];
        // Special points keep their values.
        if (IsSpecialPoint(p))
            continue;
        p = {mapX(p.X), mapY(p.Y)};
        if (!fPtFormattingActive)
            continue;
        TOVPointFormat& f = fPtFormats[i];
        // For ArcTo, the first control values are scaled as sizes rather than mapped as positions,
        // and the second are left as they are; other actions map both control points the same way
        // as the point.
        if (f.Action == TOVPathAction::ovpaArcTo) {
            f.CurveX1 *= sx;
            f.CurveY1 *= sy;
        } else {
            f.CurveX1 = mapX(f.CurveX1);
            f.CurveY1 = mapY(f.CurveY1);
            f.CurveX2 = mapX(f.CurveX2);
            f.CurveY2 = mapY(f.CurveY2);
        }
    }
}

void TOVDPointsList::ShiftPoints(double aDX, double aDY) {
    for (size_t i = 0; i < fPoints.size(); ++i) {
        TDPoint& p = fPoints[i];
        if (IsSpecialPoint(p))
            continue;
        p.X += aDX;
        p.Y += aDY;
        // ArcTo formats stay as they are, matching ScalePoints, which treats their values as
        // sizes.
        if (fPtFormattingActive && fPtFormats[i].Action != TOVPathAction::ovpaArcTo) {
            TOVPointFormat& f = fPtFormats[i];
            f.CurveX1 += aDX;
            f.CurveY1 += aDY;
            f.CurveX2 += aDX;
            f.CurveY2 += aDY;
        }
    }
}

} // namespace ov
