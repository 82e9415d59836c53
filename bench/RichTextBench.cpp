// Loading and painting formatted text into a 400 x 300 bitmap with alpha: TOVRichEdit (RTF in, colour
// and black passes, alpha channel) against Qt's QTextDocument::setHtml plus drawContents of the same
// content on a transparent ARGB image, in one run. Two documents: the program's sample and 100
// formatted paragraphs; ours both as a text layer renders (its hidden control gets the same RTF again)
// and with a new control for every load.

#include "bench/ApplicationMain.h"
#include "bench/SampleDocument.h"
#include "graphics/TOVBitmap.h"
#include "text/TOVRichEdit.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <string>

using namespace ov;
using ov::bench::Sample;
using ov::bench::TDocument;

namespace {

constexpr int kWidth = 400, kHeight = 300;

TDocument HundredParagraphs() {
    TDocument d;
    d.Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
            "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green120\\blue0;}";
    for (int i = 0; i < 100; ++i) {
        const int size = 16 + (i % 5) * 2;
        const std::string n = std::to_string(i);
        d.Rtf += "\\pard" +
                 std::string(i % 3 == 1   ? "\\qc"
                             : i % 3 == 2 ? "\\qr"
                                          : "") +
                 "\\plain\\f" + std::to_string(i % 2) + "\\fs" + std::to_string(size) + " Paragraph " + n +
                 " with {\\b bold}, {\\i italic} and {\\cf" + std::to_string(1 + i % 2) +
                 " coloured} words that wrap across the line.\\par";
        const char* align = i % 3 == 1 ? "center" : i % 3 == 2 ? "right" : "left";
        d.Html +=
            QStringLiteral("<p align=%1 style='margin:0;font-family:%2;font-size:%3pt'>Paragraph %4 with "
                           "<b>bold</b>, <i>italic</i> and <span style='color:%5'>coloured</span> words "
                           "that wrap across the line.</p>")
                .arg(QString::fromLatin1(align),
                     i % 2 ? QStringLiteral("Times New Roman") : QStringLiteral("Arial"))
                .arg(size / 2)
                .arg(i)
                .arg(i % 2 ? QStringLiteral("#007800") : QStringLiteral("#C80000"));
    }
    d.Rtf += "}";
    return d;
}

void Paint(TOVRichEdit& aEdit, const TDocument& aDocument) {
    aEdit.SetRTFText(aDocument.Rtf);
    TOVBitmap bitmap(kWidth, kHeight, TOVPixelFormat::ov24RGB);
    aEdit.PaintTo(&bitmap, TRect{}, TOVHAlign::ovhLeft, TOVVAlign::ovvTop, false, true, 1, 1, true);
    benchmark::DoNotOptimize(bitmap.GetScanLine(0));
}

// A text layer's render: its hidden control gets the same RTF again, then paints.
void LoadAndPaint(benchmark::State& aState, const TDocument& aDocument) {
    TOVRichEdit edit(nullptr);
    for (auto _ : aState)
        Paint(edit, aDocument);
}

// A new control for every load: the RTF is parsed and laid out every time.
void FreshLoadAndPaint(benchmark::State& aState, const TDocument& aDocument) {
    for (auto _ : aState) {
        TOVRichEdit edit(nullptr);
        Paint(edit, aDocument);
    }
}

void QtLoadAndPaint(benchmark::State& aState, const TDocument& aDocument) {
    for (auto _ : aState) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setHtml(aDocument.Html);
        document.setTextWidth(kWidth);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        document.drawContents(&painter, QRectF(0, 0, kWidth, kHeight));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_TOVRichEdit_Sample(benchmark::State& aState) {
    LoadAndPaint(aState, Sample());
}
void BM_Qt_Sample(benchmark::State& aState) {
    QtLoadAndPaint(aState, Sample());
}
void BM_TOVRichEdit_100Paragraphs(benchmark::State& aState) {
    LoadAndPaint(aState, HundredParagraphs());
}
void BM_Qt_100Paragraphs(benchmark::State& aState) {
    QtLoadAndPaint(aState, HundredParagraphs());
}
void BM_TOVRichEditFresh_Sample(benchmark::State& aState) {
    FreshLoadAndPaint(aState, Sample());
}
void BM_TOVRichEditFresh_100Paragraphs(benchmark::State& aState) {
    FreshLoadAndPaint(aState, HundredParagraphs());
}

// One paragraph that is a single run without a break opportunity, aState.range(0) characters long,
// loaded into a fresh control and painted: the layout must stay linear in the length.
void BM_TOVRichEdit_LongRun(benchmark::State& aState) {
    const TDocument document{"{\\rtf1\\ansi " + std::string(static_cast<size_t>(aState.range(0)), 'x') + "}",
                             {}};
    for (auto _ : aState) {
        TOVRichEdit edit(nullptr);
        Paint(edit, document);
    }
}

// aState.range(0) short paragraphs ("line N"), loaded into a fresh control and painted: loading and
// painting must stay linear in the count.
void BM_TOVRichEdit_ShortParagraphs(benchmark::State& aState) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int64_t i = 0; i < aState.range(0); ++i)
        rtf += "line " + std::to_string(i) + "\\par ";
    rtf += "}";
    const TDocument document{rtf, {}};
    for (auto _ : aState) {
        TOVRichEdit edit(nullptr);
        Paint(edit, document);
    }
}

} // namespace

BENCHMARK(BM_TOVRichEditFresh_Sample)
    ->Name("rich text/sample, load and paint@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Qt_Sample)
    ->Name("rich text/sample, load and paint@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TOVRichEditFresh_100Paragraphs)
    ->Name("rich text/100 paragraphs, load and paint@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Qt_100Paragraphs)
    ->Name("rich text/100 paragraphs, load and paint@qt")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
// A text layer loads the same RTF into its hidden control at every render; the control sees that
// nothing changed.
BENCHMARK(BM_TOVRichEdit_Sample)
    ->Name("rich text/sample, same RTF again (cache hit)@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TOVRichEdit_100Paragraphs)
    ->Name("rich text/100 paragraphs, same RTF again (cache hit)@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TOVRichEdit_ShortParagraphs)
    ->Name("rich text/short paragraphs, load and paint@ours")
    ->UseRealTime()
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TOVRichEdit_LongRun)
    ->Name("rich text/one unbreakable run, load and paint@ours")
    ->UseRealTime()
    ->Arg(90000)
    ->Arg(180000)
    ->Arg(360000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
