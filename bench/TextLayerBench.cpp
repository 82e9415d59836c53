// Text layers showing the program's formatted sample, against Qt's QTextDocument, in one run:
// - rendering just after RichText is set, at 100 x 100 (zoom 100) and 200 x 200 (zoom 200), with the
//   alpha channel the view asks for, against setHtml plus drawContents on a transparent ARGB image;
// - a repaint of an 800 x 600 view holding 20 such layers whose caches are valid (as when nothing
//   changed but the window needs painting), against Qt drawing the 20 documents onto an RGB32 image, and
//   against the same repaint with the layers hidden (the view's image alone);
// - the repaint of that view, shown in a form, after one of the layers moved by 10 pixels, against the
//   same Qt drawing of the 20 documents.
// - a formatted layer given 9 MB of short lines (a million of them) and painted once at 400 x 300 with
//   alpha, against Qt's setPlainText of the same lines plus drawContents of what shows.
// Single thread each.

#include "bench/ApplicationMain.h"
#include "bench/BigInputs.h"
#include "bench/OneThread.h"
#include "bench/SampleDocument.h"
#include "platform/controls/TForm.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace ov;
namespace bench = ov::bench;

namespace {

constexpr int kLayers = 20, kViewW = 800, kViewH = 600;

void BM_OvLayerRender(benchmark::State& aState) {
    bench::TOneThread one;
    const int size = static_cast<int>(aState.range(0));
    const bench::TDocument sample = bench::Sample();
    // Two spellings of the same document, so that every setting is a change.
    const std::string variants[] = {sample.Rtf, sample.Rtf + "\r\n"};
    TOVTextLayer layer(nullptr);
    layer.SetEnableFormatting(true);
    std::unique_ptr<TOVBitmap> dest;
    int i = 0;
    for (auto _ : aState) {
        layer.SetRichText(variants[i++ % 2]);
        layer.RenderContent(dest, size, size, false, true, false, 0);
    }
}

void BM_QtDocumentRender(benchmark::State& aState) {
    bench::TOneThread one;
    const int size = static_cast<int>(aState.range(0));
    const double scale = size / 100.0;
    const bench::TDocument sample = bench::Sample();
    QImage image(size, size, QImage::Format_ARGB32);
    for (auto _ : aState) {
        image.fill(Qt::transparent);
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setTextWidth(100);
        document.setHtml(sample.Html);
        QPainter painter(&image);
        painter.scale(scale, scale);
        document.drawContents(&painter, QRectF(0, 0, 100, 100));
    }
}

class TBenchView : public TOvraluxView {
public:
    explicit TBenchView(TComponent* aOwner = nullptr) : TOvraluxView(aOwner) {
        SetDisplayOptions({TOVDisplayOption::ovdoPaintWhenOffScreen});
        SetBorderStyle(TBorderStyle::bsNone);
        SetBounds(0, 0, kViewW, kViewH);
        GetIEBitmap()->Allocate(kViewW, kViewH, TOVPixelFormat::ov24RGB);
        GetIEBitmap()->Fill(static_cast<double>(0xFFFFFF));
        const std::string rtf = bench::Sample().Rtf;
        for (int i = 0; i < kLayers; ++i) {
            LayersAdd(TOVLayerKind::ovlkText, 30 + (i % 5) * 150, 30 + (i / 5) * 140, 100, 100);
            auto* layer = static_cast<TOVTextLayer*>(GetCurrentLayer());
            layer->SetRichText(rtf);
            layer->SetEnableFormatting(true);
        }
        Update();
    }
};

void BM_OvViewRepaintCached(benchmark::State& aState) {
    bench::TOneThread one;
    TBenchView view;
    TOVBitmap back(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    view.PaintToEx(&back, nullptr, true, true); // fills the caches
    for (auto _ : aState)
        view.PaintToEx(&back, nullptr, true, true);
}

// The repaint of a shown view after one of its 20 layers moved by 10 pixels, the others' caches valid:
// the damage path composites the rectangles the layer left and reached.
void BM_OvViewRepaintOneMoved(benchmark::State& aState) {
    bench::TOneThread one;
    TForm form(nullptr);
    form.SetClientWidth(kViewW);
    form.SetClientHeight(kViewH);
    auto* view = new TBenchView(&form);
    view->SetParent(&form);
    form.Show();
    view->PaintRect(view->GetClientRect()); // fills the caches
    TOVLayer* moved = view->GetLayer(kLayers / 2);
    bool there = false;
    for (auto _ : aState) {
        moved->SetPosX(moved->GetPosX() + (there ? -10 : 10));
        there = !there;
        view->Update();
        view->PaintRect(view->GetClientRect());
    }
    if (!view->GetLastRepaint().Partial)
        aState.SkipWithError("the repaint was not partial");
}

// The same repaint with the text layers hidden: what copying the view's image into the back buffer takes
// of the whole.
void BM_OvViewRepaintBackground(benchmark::State& aState) {
    bench::TOneThread one;
    TBenchView view;
    for (int i = 1; i <= kLayers; ++i)
        view.GetLayer(i)->SetVisible(false);
    TOVBitmap back(kViewW, kViewH, TOVPixelFormat::ov24RGB);
    view.PaintToEx(&back, nullptr, true, true);
    for (auto _ : aState)
        view.PaintToEx(&back, nullptr, true, true);
}

void BM_QtDocumentsRepaint(benchmark::State& aState) {
    bench::TOneThread one;
    const bench::TDocument sample = bench::Sample();
    std::vector<std::unique_ptr<QTextDocument>> documents;
    for (int i = 0; i < kLayers; ++i) {
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setTextWidth(100);
        document->setHtml(sample.Html);
        documents.push_back(std::move(document));
    }
    QImage image(kViewW, kViewH, QImage::Format_RGB32);
    for (auto _ : aState) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < kLayers; ++i) {
            painter.save();
            painter.translate(30 + (i % 5) * 150, 30 + (i / 5) * 140);
            documents[static_cast<size_t>(i)]->drawContents(&painter, QRectF(0, 0, 100, 100));
            painter.restore();
        }
    }
}

void BM_OvBigLayerFirstPaint(benchmark::State& aState) {
    bench::TOneThread one;
    for (auto _ : aState) {
        TOVTextLayer layer(nullptr);
        layer.SetEnableFormatting(true);
        layer.SetRichText(bench::PlainLines());
        std::unique_ptr<TOVBitmap> dest;
        layer.RenderContent(dest, 400, 300, false, true, false, 0);
    }
}

void BM_QtBigDocumentFirstPaint(benchmark::State& aState) {
    bench::TOneThread one;
    const QString text = QString::fromStdString(bench::PlainLines());
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : aState) {
        image.fill(Qt::transparent);
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setPlainText(text);
        document.setTextWidth(400);
        QPainter painter(&image);
        document.drawContents(&painter, QRectF(0, 0, 400, 300));
    }
}

} // namespace

BENCHMARK(BM_OvBigLayerFirstPaint)
    ->Name("text layer/9 MB of lines, set and first paint@ours")
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtBigDocumentFirstPaint)
    ->Name("text layer/9 MB of lines, set and first paint@qt argb32p")
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OvLayerRender)
    ->Name("text layer/render just after RichText@ours")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtDocumentRender)
    ->Name("text layer/render just after RichText@qt argb32p")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvViewRepaintCached)
    ->Name("text layer/repaint of 20 layers, caches valid@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvViewRepaintBackground)
    ->Name("text layer/repaint of 20 layers, caches valid@background only")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvViewRepaintOneMoved)
    ->Name("text layer/repaint of 20 layers, one moved@ours")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtDocumentsRepaint)
    ->Name("text layer/repaint of 20 layers, one moved@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtDocumentsRepaint)
    ->Name("text layer/repaint of 20 layers, caches valid@qt rgb32")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return ov::bench::RunWithApplication(argc, argv);
}
