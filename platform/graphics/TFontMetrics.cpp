/*
 * Wraps one QFontMetrics, built from ToQFont in the constructor and reused for every measurement,
 * so widths and heights match a canvas holding that font.
 */
#include "platform/graphics/TFontMetrics.h"

#include "platform/graphics/QtConvert_p.h"
#include "platform/graphics/TFont.h"

#include <QFontMetrics>

namespace ov {

struct TFontMetrics::TImpl {
    explicit TImpl(const TFont& aFont) : Metrics(ToQFont(aFont)) {}
    QFontMetrics Metrics;
};

TFontMetrics::TFontMetrics(const TFont& aFont) : fImpl(std::make_unique<TImpl>(aFont)) {}

TFontMetrics::~TFontMetrics() = default;

int32_t TFontMetrics::TextWidth(const std::string& aText) const {
    return fImpl->Metrics.horizontalAdvance(ToQString(aText));
}

int32_t TFontMetrics::Height() const {
    return fImpl->Metrics.height();
}

} // namespace ov
