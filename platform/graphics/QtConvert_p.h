#pragma once

// Platform-internal conversions between our types and Qt's.

#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

inline QColor ToQColor(TColor aColor) {
    const TColor c = ColorToRGB(aColor);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A rectangle reaching across the whole integer range keeps its size within it.
inline QRect ToQRect(const TRect& r) {
    const auto size = [](int32_t aFrom, int32_t aTo) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{aTo} - aFrom, INT32_MIN, INT32_MAX));
    };
    return QRect(r.Left, r.Top, size(r.Left, r.Right), size(r.Top, r.Bottom));
}
inline TRect FromQRect(const QRect& r) {
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

inline QString ToQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQString(const QString& s) {
    return s.toStdString();
}

// The installed face that stands in for a desktop face name.
QString SubstituteFontFamily(const std::string& aName);

QFont ToQFont(const TFont& aFont);

} // namespace ov
