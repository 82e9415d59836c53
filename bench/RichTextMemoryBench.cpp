// Memory held by rich text, in megabytes shown as milliseconds (manual time), so that the summary
// table gives the ratios: the RTF reader's document beside its input (at most about 10 x), and the
// rich edit control loaded with the text beside Qt's own QTextDocument holding the same paragraphs
// (at most 1.2 x). Two inputs: one million short paragraphs of RTF, and 9 MB of short plain lines.
// "held" is the heap in use once loading has finished, above what the process used before.

#include "bench/ApplicationMain.h"
#include "platform/richedit/RtfDocument.h"
#include "text/TOVRichEdit.h"

#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <string>

using namespace ov;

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

const std::string& PlainLines() {
    static const std::string text = [] {
        std::string lines;
        for (int i = 0; lines.size() < 9000000; ++i)
            lines += "line " + std::to_string(i) + "\n";
        return lines;
    }();
    return text;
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

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
