#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ov {

class TFont;

// Measures text in one font, as a canvas holding that font does, for many strings in a row: the font
// is resolved once, not at every measurement.
class TFontMetrics {
public:
    explicit TFontMetrics(const TFont& aFont);
    ~TFontMetrics();
    TFontMetrics(const TFontMetrics&) = delete;
    TFontMetrics& operator=(const TFontMetrics&) = delete;

    int32_t TextWidth(const std::string& aText) const;
    // The height of a line: ascent plus descent.
    int32_t Height() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> fImpl;
};

} // namespace ov
