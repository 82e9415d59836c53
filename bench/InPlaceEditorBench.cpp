// The in-place text editor, in one run, on an 800 x 600 view shown on the offscreen screen:
// - opening a formatted edit of the program's sample at 100 % (the editor kept from the edit before,
//   as between a user's edits), up to the editor shown and painted, against creating a QTextEdit,
//   filling it with the same document (setHtml), showing it and letting it paint. Two layers hold the
//   sample in two colours and are opened in turn, so that the editor reads the RTF every time; opening
//   the layer it holds unchanged again is the cache hit, its own row. What closing the edit before
//   leaves to paint is painted outside the timing on both sides;
// - closing that edit with saving: text, RTF and caret format written back, the view updated (our own
//   row, no peer);
// - one growth step of a plain edit of 1,000 lines (each line measured with "M" after it, the editor and
//   the view updated), against a QFontMetrics loop measuring the same 1,000 lines with the "M".
// Single thread each.

#include "bench/ApplicationMain.h"
#include "bench/OneThread.h"
#include "bench/SampleDocument.h"
#include "bench/ViewOnForm.h"
#include "platform/controls/TApplication.h"
#include "text/TOVEdit.h"
#include "text/TOVInPlaceEditor.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int kLines = 1000;

std::string LineText(int aIndex) {
    return "line " + std::to_string(aIndex) + " of the plain text being edited";
}

class TEditing : public bench::TViewOnForm {
public:
    TEditing() : TViewOnForm(800, 600) {
        Show();
        View->GetIEBitmap()->Allocate(800, 600, TOVPixelFormat::ov24RGB);
        const std::string sample = bench::Sample().Rtf;
        std::string variant = sample;
        variant.replace(variant.find("\\red218"), 7, "\\red200");
        const std::string* texts[] = {&sample, &variant};
        for (int i = 0; i < 2; ++i) {
            Formatted[i] = View->LayersAdd(TOVLayerKind::ovlkText, 40, 40, 300, 200);
            auto& rich = static_cast<TOVTextLayer&>(*View->GetCurrentLayer());
            rich.SetRichText(*texts[i]);
            rich.SetEnableFormatting(true);
        }
        Plain = View->LayersAdd(TOVLayerKind::ovlkText, 400, 40, 300, 200);
        std::string text;
        for (int i = 0; i < kLines; ++i)
            text += LineText(i) + "\r\n";
        auto& plain = static_cast<TOVTextLayer&>(*View->GetLayer(Plain));
        plain.SetText(text);
        plain.SetWordWrap(false);
        View->Update();
        QtHost.resize(800, 600);
        QtHost.show();
        Application->ProcessMessages();
    }
    TOVInPlaceEditor& Editing() const { return dynamic_cast<TOVInPlaceEditor&>(View->GetTextEditing()); }

    int Formatted[2] = {-1, -1};
    int Plain = -1;
    QWidget QtHost; // a window like the view's form, for Qt's editors
};

TEditing& Scene() {
    static TEditing scene;
    return scene;
}

// aAlternate: the two layers in turn; otherwise the first again and again.
void OpenFormatted(benchmark::State& aState, bool aAlternate) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    scene.View->LayersActivateTextEditor(scene.Formatted[0]); // the editor made once
    scene.View->LayersCancelEditor(false);
    int turn = 0;
    for (auto _ : aState) {
        const int layer = scene.Formatted[aAlternate ? turn++ % 2 : 0];
        scene.View->LayersActivateTextEditor(layer);
        QCoreApplication::processEvents(); // the editor painted, as the peer's
        aState.PauseTiming();
        if (scene.View->GetLayersEditingLayer() != layer)
            aState.SkipWithError("the edit did not open");
        scene.View->LayersCancelEditor(false);
        QCoreApplication::processEvents();
        aState.ResumeTiming();
    }
}

void BM_OvOpenFormatted(benchmark::State& aState) {
    OpenFormatted(aState, true);
}

void BM_OvOpenFormattedAgain(benchmark::State& aState) {
    OpenFormatted(aState, false);
}

void BM_QtOpenFormatted(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    const QString html = bench::Sample().Html;
    for (auto _ : aState) {
        auto* edit = new QTextEdit(&scene.QtHost);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setGeometry(40, 40, 300, 200);
        edit->setHtml(html);
        edit->show();
        edit->setFocus();
        QCoreApplication::processEvents();
        aState.PauseTiming();
        delete edit;
        QCoreApplication::processEvents();
        aState.ResumeTiming();
    }
}

// The floor: Qt's own editor kept shown, filled anew and painted. Opening an edit reads the document
// and lays it out as this does, so no reuse of the editor can make it cheaper than this row.
void BM_QtRefill(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    const QString html = bench::Sample().Html;
    auto* edit = new QTextEdit(&scene.QtHost);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setGeometry(40, 40, 300, 200);
    edit->show();
    QCoreApplication::processEvents();
    for (auto _ : aState) {
        edit->setHtml(html);
        QCoreApplication::processEvents();
        aState.PauseTiming();
        edit->clear();
        QCoreApplication::processEvents();
        aState.ResumeTiming();
    }
    delete edit;
}

void BM_OvCloseSaving(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    for (auto _ : aState) {
        aState.PauseTiming();
        scene.View->LayersActivateTextEditor(scene.Formatted[0]);
        QCoreApplication::processEvents();
        aState.ResumeTiming();
        scene.View->LayersCancelEditor(true);
        QCoreApplication::processEvents();
    }
}

void BM_OvGrowthStep(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    scene.View->LayersActivateTextEditor(scene.Plain);
    TOVEdit* editor = scene.Editing().GetTextEditor();
    if (!editor || editor->GetLineCount() < kLines)
        aState.SkipWithError("the plain edit did not open");
    for (auto _ : aState)
        editor->Change(); // what every edit raises
    scene.View->LayersCancelEditor(false);
}

void BM_QtMeasureLines(benchmark::State& aState) {
    bench::TOneThread one;
    std::vector<QString> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(QString::fromStdString(LineText(i)));
    // The layer's font, as the editor has it at 100 %.
    const TFont& layerFont = static_cast<TOVTextLayer&>(*Scene().View->GetLayer(Scene().Plain)).GetFont();
    QFont font(QString::fromStdString(layerFont.GetName()));
    font.setPixelSize(std::abs(layerFont.GetHeight()));
    const QFontMetrics metrics(font);
    for (auto _ : aState) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line + u'M'));
        benchmark::DoNotOptimize(widest);
    }
}

} // namespace

BENCHMARK(BM_OvOpenFormatted)->Name("in-place editor/open the sample@ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvOpenFormattedAgain)
    ->Name("in-place editor/open the sample again, unchanged (cache hit)@ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtOpenFormatted)
    ->Name("in-place editor/open the sample@qt text edit")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtRefill)
    ->Name("in-place editor/open the sample@qt text edit kept, filled again (floor)")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvCloseSaving)
    ->Name("in-place editor/close the sample, saving@ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvGrowthStep)
    ->Name("in-place editor/1000 lines, one growth step@ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtMeasureLines)
    ->Name("in-place editor/1000 lines, one growth step@qt font metrics")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
