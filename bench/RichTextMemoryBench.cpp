// Memory held by rich text, in megabytes shown as milliseconds (manual time), so that the summary
// table gives the ratios: the RTF reader's document beside its input (at most about 10 x), and the
// rich edit control loaded with the text beside Qt's own QTextDocument holding the same paragraphs
// (at most 1.2 x). Two inputs: one million short paragraphs of RTF, and 9 MB of short plain lines.
// "held" is the heap in use once loading has finished, above what the process used before.
//
// A formatted text layer holding the 9 MB of lines and painted once (400 x 300, with alpha), beside
// Qt's document holding them and drawing what shows of them (at most 1.2 x); and the peak resident
// memory of a layer painting a run of a million letters with no break, beside the run's own size (the
// target is 10 x) and beside Qt's document drawing the same run, the floor of a layout made by it.

#include "bench/ApplicationMain.h"
#include "bench/BigInputs.h"
#include "graphics/TOVBitmap.h"
#include "platform/richedit/RtfDocument.h"
#include "text/TOVRichEdit.h"
#include "text/TOVTextLayer.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>

using namespace ov;
using ov::bench::PeakResidentMB;
using ov::bench::PlainLines;

namespace {

const std::string& ShortParagraphs() {
    static const std::string rtf = [] {
        std::string text = "{\\rtf1\\ansi ";
        for (int i = 0; i < 1000000; ++i)
            text += "x\\par ";
        return text + "}";
    }();
    return rtf;
}

double HeapMB() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

void Report(benchmark::State& aState, double aMB) {
    for (auto _ : aState)
        aState.SetIterationTime(aMB / 1000);
}

// The heap held by what aMake builds, until the release it returns.
void Measure(benchmark::State& aState, const std::function<std::function<void()>()>& aMake) {
    const double before = HeapMB();
    std::function<void()> release = aMake();
    const double held = HeapMB() - before;
    release();
    Report(aState, held);
}

void Input(benchmark::State& aState, const std::string& aText) {
    Report(aState, static_cast<double>(aText.size()) / 1e6);
}

void Reader(benchmark::State& aState, const std::string& aText) {
    Measure(aState, [&] {
        auto document = std::make_shared<TRtfDocument>(ReadRtf(aText));
        return [document]() mutable {
            document.reset();
        };
    });
}

void Control(benchmark::State& aState, const std::string& aText) {
    Measure(aState, [&] {
        auto edit = std::make_shared<TOVRichEdit>(nullptr);
        edit->SetRTFText(aText);
        return [edit]() mutable {
            edit.reset();
        };
    });
}

// Qt's document with the same paragraphs in one format.
void QtDocument(benchmark::State& aState, const std::string& aText) {
    const std::string plain = RtfPlainText(ReadRtf(aText));
    Measure(aState, [&] {
        auto document = std::make_shared<QTextDocument>();
        document->setPlainText(QString::fromUtf8(plain.data(), static_cast<qsizetype>(plain.size())));
        document->documentLayout();
        return [document]() mutable {
            document.reset();
        };
    });
}

const std::string& UnbrokenRun() {
    static const std::string rtf = "{\\rtf1\\ansi " + std::string(1000000, 'x') + "}";
    return rtf;
}

constexpr int kShownW = 400, kShownH = 300;

// A formatted text layer with aText, painted once as the view paints it.
std::shared_ptr<TOVTextLayer> PaintedLayer(const std::string& aText) {
    auto layer = std::make_shared<TOVTextLayer>(nullptr);
    layer->SetEnableFormatting(true);
    layer->SetRichText(aText);
    std::unique_ptr<TOVBitmap> dest;
    layer->RenderContent(dest, kShownW, kShownH, false, true, false, 0);
    return layer;
}

// Qt's document with the paragraphs of aText, drawing what shows of them.
std::shared_ptr<QTextDocument> PaintedQtDocument(const std::string& aText) {
    const std::string plain = RtfPlainText(ReadRtf(aText));
    auto document = std::make_shared<QTextDocument>();
    document->setDocumentMargin(0);
    document->setPlainText(QString::fromUtf8(plain.data(), static_cast<qsizetype>(plain.size())));
    document->setTextWidth(kShownW);
    QImage image(kShownW, kShownH, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    document->drawContents(&painter, QRectF(0, 0, kShownW, kShownH));
    return document;
}

void LayerPainted(benchmark::State& aState, const std::string& aText) {
    Measure(aState, [&] {
        auto layer = PaintedLayer(aText);
        return [layer]() mutable {
            layer.reset();
        };
    });
}

void QtDocumentPainted(benchmark::State& aState, const std::string& aText) {
    Measure(aState, [&] {
        auto document = PaintedQtDocument(aText);
        return [document]() mutable {
            document.reset();
        };
    });
}

// The peak of painting aText, once the fonts a first paint loads are in.
template <typename F> void Peak(benchmark::State& aState, const std::string& aText, F aPaint) {
    aPaint("{\\rtf1 warm}");
    const double before = PeakResidentMB(true);
    { auto painted = aPaint(aText); }
    Report(aState, PeakResidentMB(false) - before);
}

void LayerPeak(benchmark::State& aState, const std::string& aText) {
    Peak(aState, aText, PaintedLayer);
}

void QtDocumentPeak(benchmark::State& aState, const std::string& aText) {
    Peak(aState, aText, PaintedQtDocument);
}

} // namespace

// Each row measures once, in manual time: the megabytes as milliseconds.
#define OV_MEMORY_ROW(function, tag, name, ...)                                                              \
    BENCHMARK_CAPTURE(function, tag, __VA_ARGS__)                                                            \
        ->Name(name)                                                                                         \
        ->UseManualTime()                                                                                    \
        ->Iterations(1)                                                                                      \
        ->Unit(benchmark::kMillisecond)
#define OV_MEMORY_ROWS(work, text)                                                                           \
    OV_MEMORY_ROW(Input, input, "rich text memory/" work ", reader held@input", text());                     \
    OV_MEMORY_ROW(Reader, reader, "rich text memory/" work ", reader held@ours", text());                    \
    OV_MEMORY_ROW(Control, held, "rich text memory/" work ", control held@ours", text());                    \
    OV_MEMORY_ROW(QtDocument, held, "rich text memory/" work ", control held@qt document", text())

OV_MEMORY_ROWS("1M short paragraphs (MB as ms)", ShortParagraphs);
OV_MEMORY_ROWS("9 MB of plain lines (MB as ms)", PlainLines);
OV_MEMORY_ROW(LayerPainted, held, "rich text memory/9 MB of plain lines (MB as ms), text layer painted@ours",
              PlainLines());
OV_MEMORY_ROW(QtDocumentPainted, held,
              "rich text memory/9 MB of plain lines (MB as ms), text layer painted@qt document",
              PlainLines());
OV_MEMORY_ROW(Input, input, "rich text memory/a run of 1M letters (MB as ms), text layer peak@input",
              UnbrokenRun());
OV_MEMORY_ROW(LayerPeak, peak, "rich text memory/a run of 1M letters (MB as ms), text layer peak@ours",
              UnbrokenRun());
OV_MEMORY_ROW(QtDocumentPeak, peak,
              "rich text memory/a run of 1M letters (MB as ms), text layer peak@qt document", UnbrokenRun());

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
