// The in-place text editor, in one run, on an 800 x 600 view shown on the offscreen screen:
// - opening a formatted edit of the program's sample at 100 % (the editor kept from the edit before,
//   as between a user's edits), up to the editor shown and painted, against creating a QTextEdit,
//   filling it with the same document (setHtml), showing it and letting it paint;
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
        Formatted = View->LayersAdd(TOVLayerKind::ovlkText, 40, 40, 300, 200);
        auto& rich = static_cast<TOVTextLayer&>(*View->GetLayer(Formatted));
        rich.SetRichText(bench::Sample().Rtf);
        rich.SetEnableFormatting(true);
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

    int Formatted = -1, Plain = -1;
    QWidget QtHost; // a window like the view's form, for Qt's editors
};

TEditing& Scene() {
    static TEditing scene;
    return scene;
}

void BM_OvOpenFormatted(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    scene.View->LayersActivateTextEditor(scene.Formatted); // the editor made once
    scene.View->LayersCancelEditor(false);
    for (auto _ : aState) {
        scene.View->LayersActivateTextEditor(scene.Formatted);
        aState.PauseTiming();
        if (scene.View->GetLayersEditingLayer() != scene.Formatted)
            aState.SkipWithError("the edit did not open");
        scene.View->LayersCancelEditor(false);
        aState.ResumeTiming();
    }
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
        aState.ResumeTiming();
    }
}

void BM_OvCloseSaving(benchmark::State& aState) {
    bench::TOneThread one;
    TEditing& scene = Scene();
    for (auto _ : aState) {
        aState.PauseTiming();
        scene.View->LayersActivateTextEditor(scene.Formatted);
        aState.ResumeTiming();
        scene.View->LayersCancelEditor(true);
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
BENCHMARK(BM_QtOpenFormatted)
    ->Name("in-place editor/open the sample@qt text edit")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvCloseSaving)->Name("in-place editor/close the sample, saving@ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvGrowthStep)
    ->Name("in-place editor/1000 lines, one growth step@ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtMeasureLines)
    ->Name("in-place editor/1000 lines, one growth step@qt font metrics")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
