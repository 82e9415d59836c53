/*
 * Maps desktop font settings to Qt fonts. The name goes through a fixed table of installed
 * substitutes, each style flag maps to its QFont setting, and the height becomes a pixel size:
 * negative as the em height, positive as the cell height.
 */
#include "platform/graphics/QtConvert_p.h"
#include "platform/rtl/Math.h"

#include <QFontMetricsF>
#include <array>
#include <strings.h>

namespace ov {

QString SubstituteFontFamily(const std::string& aName) {
    struct TSubstitute {
        const char* Face;
        const char* Installed;
    };
    static constexpr std::array<TSubstitute, 7> kTable = {{
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},
    }};
    // The names are compared case-insensitively; a name with no entry is passed on unchanged.
    for (const TSubstitute& s : kTable)
        if (strcasecmp(aName.c_str(), s.Face) == 0)
            return QString::fromLatin1(s.Installed);
    return ToQString(aName);
}

QFont ToQFont(const TFont& aFont) {
    using enum TFontStyle;
    QFont f(SubstituteFontFamily(aFont.GetName()));
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    f.setBold(aFont.GetStyle().Contains(fsBold));
    f.setItalic(aFont.GetStyle().Contains(fsItalic));
    f.setUnderline(aFont.GetStyle().Contains(fsUnderline));
    f.setStrikeOut(aFont.GetStyle().Contains(fsStrikeOut));
    if (aFont.GetPitch() == TFontPitch::fpFixed)
        f.setFixedPitch(true);
    const int32_t height = aFont.GetHeight();
    if (height < 0) {
        // The negation is done in 64 bits, so INT32_MIN does not overflow, and the size is capped
        // at 1 << 20.
        f.setPixelSize(static_cast<int>(std::min<int64_t>(-int64_t{height}, 1 << 20)));
    } else if (height > 0) {
        // A cell height includes the internal leading: scale the em size down by the face's ratio.
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        const double cell = m.ascent() + m.descent();
        f.setPixelSize(std::max<int>(1, static_cast<int>(Round(height * 100.0 / (cell > 0 ? cell : 100.0)))));
    }
    return f;
}

} // namespace ov
