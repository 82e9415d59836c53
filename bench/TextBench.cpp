// Strings on the canvas against QPainter, in one run, on the same kind of image (24-bit BGR) with the
// same 1,000 single-line strings of 5 to 80 characters in Liberation Sans at 8 to 24 pixels:
// - DrawText in layout rectangles against QPainter::drawText(QRectF, flags, text);
// - the glyph path (2-pixel outline, gradient fill) against QPainterPath::addText, strokePath and
//   fillPath with a QLinearGradient;
// - AdvancedDrawText in a framed box against QFontMetrics::boundingRect, a framed rectangle and drawText.
// items_per_second counts strings.

#include "bench/OneThread.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVCanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

// Each timed iteration draws kStrings strings, and SetItemsProcessed counts by it. The image is
// sized so every layout box fits: X is at most 399, and 399 + 780 = 1179 < 1200. Y is at most 759,
// and 759 + 40 = 799 < 800.
constexpr int kStrings = 1000, kWidth = 1200, kHeight = 800;

// One string to draw: its text, its font height in pixels and the top-left corner of its 780 x 40
// layout box.
struct TString {
    std::string Text;
    int32_t PixelHeight;
    int32_t X, Y;
};

// The strings are built once, on the first call. Seed 5 makes every benchmark and every run draw
// the same strings in the same order, so the ours and qt rows compare equal work.
const std::vector<TString>& Strings() {
    static const std::vector<TString> strings = [] {
        std::mt19937 random(5);
        const std::string words[] = {"image", "layer", "view",  "zoom", "text",   "shape", "canvas", "blend",
                                     "pixel", "frame", "alpha", "line", "scroll", "paint", "round"};
        std::vector<TString> all(kStrings);
        for (TString& s : all) {
            // The length is 5 to 80 characters: a remainder of 0 gives 5, and 75 gives 80.
            const size_t length = 5 + random() % 76;
            while (s.Text.size() < length)
                s.Text += words[random() % std::size(words)] + " ";
            // Words are appended with a trailing space until the text is long enough, then it is
            // cut. A length of 7 turns "image layer " into "image l", so strings may end mid-word
            // or with a space.
            s.Text.resize(length);
            // The remainder is 0 to 16, so heights run from 8 to 24 pixels.
            s.PixelHeight = 8 + static_cast<int32_t>(random() % 17);
            s.X = static_cast<int32_t>(random() % 400);
            // The bound kHeight - 40 keeps the 40-pixel box inside the image.
            s.Y = static_cast<int32_t>(random() % (kHeight - 40));
        }
        return all;
    }();
    return strings;
}

// setPixelSize matches the pixel height the canvas gets. NoSubpixelAntialias asks Qt for
// antialiasing without per-channel subpixel rendering.
QFont QtFont(int32_t aPixels) {
    QFont font("Liberation Sans");
    font.setPixelSize(aPixels);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

// A white 1200 x 800 bitmap whose alpha channel is detached, matching the 24-bit BGR image on the
// Qt side. The canvas pointer is taken from the bitmap after the detach, and its font name and
// color are set once for all strings.
struct TOvSurface {
    TOVBitmap Bitmap{kWidth, kHeight, clWhite, 255};
    TOVCanvas* Canvas;
    TOvSurface() {
        Bitmap.DetachAlphaChannel(false);
        Canvas = Bitmap.GetOVCanvas();
        Canvas->GetFont().SetName("Liberation Sans");
        Canvas->GetFont().SetColor(clBlack);
    }
};

// Every string in its layout rectangle, at its own height.
void OvDrawAll(benchmark::State& aState, TOVCanvas& aCanvas) {
    for (auto _ : aState)
        for (const TString& t : Strings()) {
            // The height is passed negative; QtFont gets the same pixel value through
            // setPixelSize.
            aCanvas.GetFont().SetHeight(-t.PixelHeight);
            // The box spans 780 by 40 past its corner. The Qt side gives QRectF a width of 781 and
            // a height of 41.
            aCanvas.DrawText(t.Text, Rect(t.X, t.Y, t.X + 780, t.Y + 40), TOVAlignment::ovjLeft);
        }
    // items_per_second then reads as strings per second.
    aState.SetItemsProcessed(aState.iterations() * kStrings);
}

void BM_OvDrawText(benchmark::State& aState) {
    bench::TOneThread one;
    TOvSurface s;
    OvDrawAll(aState, *s.Canvas);
}

void BM_QtDrawText(benchmark::State& aState) {
    bench::TOneThread one;
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    for (auto _ : aState)
        for (const TString& t : Strings()) {
            // The font is rebuilt for every string inside the timing, as the canvas changes its
            // height for every string.
            painter.setFont(QtFont(t.PixelHeight));
            painter.drawText(QRectF(t.X, t.Y, 781, 41), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             QString::fromStdString(t.Text));
        }
    aState.SetItemsProcessed(aState.iterations() * kStrings);
}

void BM_OvGlyphPath(benchmark::State& aState) {
    bench::TOneThread one;
    TOvSurface s;
    // The styling is set once, before the loop. OvDrawAll is the same loop as the plain DrawText
    // row, so the two rows differ only by this 2-pixel red border and the horizontal gradient
    // ending in blue.
    TOVCanvasTextStyling& styling = s.Canvas->GetTextStyling();
    styling.SetBorderWidth(2);
    styling.BorderColor = clRed;
    styling.FillGradient = TOVGDIPlusGradient::gpgHorizontal;
    styling.FillColor2 = clBlue;
    OvDrawAll(aState, *s.Canvas);
}

void BM_QtGlyphPath(benchmark::State& aState) {
    bench::TOneThread one;
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This 2-pixel red pen matches SetBorderWidth(2) and clRed on the canvas side.
    const QPen pen(Qt::red, 2);
    for (auto _ : aState)
        for (const TString& t : Strings()) {
            const QFont font = QtFont(t.PixelHeight);
            QPainterPath path;
            // addText takes a baseline point, so adding the ascent puts the top of the text one
            // pixel inside the box corner.
            path.addText(QPointF(t.X + 1, t.Y + 1 + QFontMetricsF(font).ascent()), font,
                         QString::fromStdString(t.Text));
            // A 2-pixel pen reaches 1 pixel outside the path, so the gradient's span is widened by
            // 1 on each side. It runs from black at the left to blue at the right, reflected
            // beyond the ends.
            const QRectF bounds = path.boundingRect().adjusted(-1, -1, 1, 1);
            QLinearGradient gradient(bounds.topLeft(), bounds.topRight());
            gradient.setColorAt(0, Qt::black);
            gradient.setColorAt(1, Qt::blue);
            gradient.setSpread(QGradient::ReflectSpread);
            // Stroking before filling lets the fill cover the inner half of the outline.
            painter.strokePath(path, pen);
            painter.fillPath(path, gradient);
        }
    aState.SetItemsProcessed(aState.iterations() * kStrings);
}

void BM_OvFramedText(benchmark::State& aState) {
    bench::TOneThread one;
    TOvSurface s;
    for (auto _ : aState)
        for (const TString& t : Strings()) {
            s.Canvas->GetFont().SetHeight(-t.PixelHeight);
            // The arguments ask for a rectangle in the 780 x 40 box with black and yellow colors.
            // The Qt side mirrors this with a black pen, a yellow brush and drawRect.
            s.Canvas->AdvancedDrawText(t.X, t.Y, 780, 40, t.Text, nullptr, 0, TOVAlignment::ovjLeft,
                                       TOVLayout::ovlTop, TOVShape::ovsRectangle, 1, clBlack, clYellow,
                                       clNone, TOVGDIPlusGradient::gpgNone, 0.0, 0.0, false, false, true,
                                       false);
        }
    aState.SetItemsProcessed(aState.iterations() * kStrings);
}

void BM_QtFramedText(benchmark::State& aState) {
    bench::TOneThread one;
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto _ : aState)
        for (const TString& t : Strings()) {
            const QFont font = QtFont(t.PixelHeight);
            const QString text = QString::fromStdString(t.Text);
            const QRect box(t.X, t.Y, 780, 40);
            // Measures the rectangle the text needs inside the box. The text is then drawn in that
            // rectangle moved 5 pixels right and down, inside the frame.
            const QRect needed = QFontMetrics(font).boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::yellow);
            painter.drawRect(box);
            painter.setFont(font);
            painter.drawText(needed.translated(5, 5), Qt::AlignLeft | Qt::AlignTop, text);
        }
    aState.SetItemsProcessed(aState.iterations() * kStrings);
}

} // namespace

// Each pair shares a name prefix with @ours and @qt suffixes, and uses wall-clock time in
// milliseconds.
BENCHMARK(BM_OvDrawText)
    ->Name("text/DrawText in rectangles@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDrawText)
    ->Name("text/DrawText in rectangles@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvGlyphPath)
    ->Name("text/glyph paths outlined and gradient-filled@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtGlyphPath)
    ->Name("text/glyph paths outlined and gradient-filled@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvFramedText)->Name("text/framed text@ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtFramedText)->Name("text/framed text@qt")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // An overwrite flag of 0 keeps any platform already set in the environment. Offscreen lets the
    // run work with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv); // fonts and the raster engine want one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
