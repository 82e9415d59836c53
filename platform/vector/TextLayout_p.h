#pragma once

// Platform-internal: strings laid out in a layout rectangle as the string drawing of the vector
// graphics object lays them out (lines, their places, the box they fill).

#include "platform/vector/TGraphics.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace ov {

class TGPFont::TImpl {
public:
    QFont Font;
};

struct TLaidLine {
    QString Text;
    QPointF Baseline;              // where the line's text starts, on its baseline
    qreal Width = 0;               // without trailing spaces
    QTextLayout* Layout = nullptr; // the paragraph's layout, with the line placed where it is drawn
    int Index = 0;                 // the line in that layout
};

struct TLaidText {
    std::vector<std::unique_ptr<QTextLayout>> Paragraphs;
    std::vector<TLaidLine> Lines;
    QRectF Bounds; // the lines with the format's padding; empty when nothing fits
};

TLaidText LayOutString(const QString& aText, const QFont& aFont, const QRectF& aLayout,
                       const TGPStringFormat& aFormat);

} // namespace ov
