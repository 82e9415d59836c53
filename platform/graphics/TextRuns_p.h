#pragma once

// Platform-internal: the toolkit's line layout looks for a break opportunity to the end of a word for
// every line it fills, so a run of thousands of characters without one costs time in its square. Text
// holding such a run breaks its lines anywhere instead, as a word longer than the line breaks anyway.

#include <QStringView>
#include <QTextBoundaryFinder>

namespace ov {

inline constexpr qsizetype kLongestUnbrokenRun = 2000;

// Whether aText holds more than kLongestUnbrokenRun characters between two line-break opportunities.
inline bool HasOverlongRun(QStringView aText) {
    if (aText.size() <= kLongestUnbrokenRun)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, aText);
    for (qsizetype last = 0, next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next - last > kLongestUnbrokenRun)
            return true;
        last = next;
    }
    return false;
}

} // namespace ov
