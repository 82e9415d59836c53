/*
 * Builds the Qt fonts used by vector string drawing and lays strings out line by line in a layout
 * rectangle. Both TGPFont constructors fill the QFont held in TImpl and cap its pixel size at
 * kLargestPixelSize. LayOutString splits the text into paragraphs at newlines, dropping carriage
 * returns. Each paragraph gets its own QTextLayout, kept in the result so that every TLaidLine's
 * Layout pointer stays usable. Each line is placed by the alignment, and Bounds becomes the union
 * of the padded line boxes; layout stops at the first line that overflows a bounded height.
 */
#include "platform/graphics/QtConvert_p.h"
#include "platform/vector/TextLayout_p.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// Beyond this, glyphs would be larger than any surface; huge heights are held here.
constexpr int kLargestPixelSize = 16384;

} // namespace

TGPFont::TGPFont(const TFont& aFont) : fImpl(std::make_unique<TImpl>()) {
    fImpl->Font = ToQFont(aFont);
    // A QFont sized in points reports a pixel size of -1, so only pixel-sized fonts are capped
    // here.
    if (fImpl->Font.pixelSize() > kLargestPixelSize)
        fImpl->Font.setPixelSize(kLargestPixelSize);
}

TGPFont::TGPFont(const std::string& aFamily, int32_t aStyle, float aEmSize)
    : fImpl(std::make_unique<TImpl>()) {
    QFont& f = fImpl->Font;
    f.setFamily(SubstituteFontFamily(aFamily));
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    f.setBold(aStyle & 1);
    f.setItalic(aStyle & 2);
    f.setUnderline(aStyle & 4);
    f.setStrikeOut(aStyle & 8);
    // A non-finite size becomes 1; any other is rounded and held within 1..16384, so 10.6 gives 11
    // and 0.2 gives 1.
    f.setPixelSize(static_cast<int>(
        std::clamp<double>(std::isfinite(aEmSize) ? std::round(aEmSize) : 1, 1, kLargestPixelSize)));
}

TGPFont::~TGPFont() = default;

TLaidText LayOutString(const QString& aText, const QFont& aFont, const QRectF& aLayout,
                       const TGPStringFormat& aFormat) {
    TLaidText laid;
    if (aText.isEmpty())
        return laid;
    const QFontMetricsF metrics(aFont);
    // A font sized in points has no pixel size, so the line height of its metrics stands in for
    // the em.
    const qreal em = aFont.pixelSize() > 0 ? aFont.pixelSize() : metrics.height();
    const qreal pad = aFormat.Typographic ? 0 : em / 6;
    const bool bounded = aLayout.width() > 0 || aLayout.height() > 0;
    // For example, a width of 100 with a padding of 2 wraps at 96. The floor of 1 keeps a very
    // narrow rectangle wrapping instead of counting as unbounded.
    const qreal wrapWidth = aLayout.width() > 0 ? std::max<qreal>(1, aLayout.width() - 2 * pad) : 0;
    QString text = aText;
    text.remove(QChar('\r'));
    qreal top = 0;
    bool any = false;
    QRectF bounds;
    for (const QString& paragraph : text.split(QChar('\n'))) {
        // The unique_ptr keeps each layout at a fixed address while the vector grows, which the
        // raw pointers in TLaidLine rely on.
        laid.Paragraphs.push_back(std::make_unique<QTextLayout>(paragraph, aFont));
        QTextLayout& layout = *laid.Paragraphs.back();
        QTextOption option;
        option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        bool full = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Unbounded lines get room enough never to wrap.
            line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e7);
            const qreal height = line.height();
            // A layout with a height holds whole lines only.
            if (bounded && aLayout.height() > 0 && top + height > aLayout.height() + 1e-6) {
                full = true;
                break;
            }
            const qreal width = line.naturalTextWidth();
            const QString lineText = paragraph.mid(line.textStart(), line.textLength());
            qreal x = aLayout.x() + pad;
            // Centring ignores the padding; without a width the line is centred on the origin's x.
            if (aFormat.Alignment == TGPStringAlignment::Center)
                x = aLayout.width() > 0 ? aLayout.x() + (aLayout.width() - width) / 2
                                        : aLayout.x() - width / 2;
            else if (aFormat.Alignment == TGPStringAlignment::Far)
                x = aLayout.width() > 0 ? aLayout.right() - pad - width : aLayout.x() - width;
            line.setPosition(QPointF(x, aLayout.y() + top));
            laid.Lines.push_back(
                {lineText, QPointF(x, aLayout.y() + top + line.ascent()), width, &layout, line.lineNumber()});
            const QRectF box(x - pad, aLayout.y() + top, width + 2 * pad, height);
            bounds = any ? bounds.united(box) : box;
            any = true;
            top += height;
        }
        layout.endLayout();
        // An overflow ends the whole layout, so later paragraphs add no lines.
        if (full)
            break;
    }
    // When no line was placed, Bounds stays an empty QRectF.
    if (any)
        laid.Bounds = bounds;
    return laid;
}

} // namespace ov
