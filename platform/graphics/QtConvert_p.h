#pragma once

// Platform-internal conversions between our types and Qt's.

#include "platform/graphics/TFont.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Types.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

namespace ov {

inline QColor ToQColor(TColor aColor) {
    const TColor c = ColorToRGB(aColor);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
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
