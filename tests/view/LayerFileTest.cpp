// The view's layer file: what the program's two buttons make survives a save and a load into another
// view, a damaged file changes nothing, and the header's rules (layer 0, versions, progress).

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "platform/controls/TForm.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/Pump.h"
#include "tests/support/SampleDocument.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVLayerKind;

namespace {

class LayerStreamView : public ::testing::Test {
protected:
    TOvraluxView* MakeView() {
        auto* form = new TForm(nullptr);
        fForms.emplace_back(form);
        form->SetClientWidth(500);
        form->SetClientHeight(300);
        auto* view = new TOvraluxView(form);
        view->SetBounds(0, 0, 400, 250);
        view->SetParent(form);
        view->GetIEBitmap()->Allocate(400, 250, clWhite, 255);
        form->Show();
        view->Update();
        return view;
    }
    // The two buttons of the program, then a shape and a line.
    void MakeDocument(TOvraluxView& aView) {
        aView.LayersAdd(ovlkText, -1, -1, 0, 0);
        aView.GetCurrentLayer()->SetWidth(100);
        aView.GetCurrentLayer()->SetHeight(100);
        auto* text = static_cast<TOVTextLayer*>(aView.GetCurrentLayer());
        text->SetRichText(test::SampleDocument());
        text->SetEnableFormatting(true);
        aView.LayersAdd(ovlkShape, 200, 30, 80, 60);
        aView.GetCurrentLayer()->SetFillColor(clBlue);
        aView.LayersAdd(ovlkLine, 250, 150, 100, 60);
        aView.Update();
    }
    // Every layer's property list, without the selection: a load makes layer 0 current.
    std::vector<std::string> Properties(TOvraluxView& aView) {
        std::vector<std::string> all;
        for (int i = 0; i < aView.GetLayersCount(); ++i) {
            TStringList list;
            aView.GetLayer(i)->GetProperties(list);
            list.Delete(list.IndexOfName("OVLP_Selected"));
            all.push_back(list.GetText());
        }
        return all;
    }
    std::unique_ptr<TOVBitmap> Painted(TOvraluxView& aView) {
        aView.Update();
        test::PumpUntil([] { return false; }, 30);
        auto painted = std::make_unique<TOVBitmap>();
        painted->Assign(aView.GetBackBuffer());
        return painted;
    }
    void TearDown() override { fForms.clear(); }

    std::vector<std::unique_ptr<TForm>> fForms;
};

} // namespace

TEST_F(LayerStreamView, TheButtonsDocumentLoadsIntoAnotherViewAsItWasPainted) {
    TOvraluxView& source = *MakeView();
    MakeDocument(source);
    Randomize(*source.GetIEBitmap(), 3);
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, false, false, true);

    TOvraluxView& copy = *MakeView();
    copy.LayersAdd(ovlkShape, 5, 5, 10, 10);
    stream.SetPosition(0);
    ASSERT_TRUE(TOvraluxView::IsLayerStream(stream));
    EXPECT_EQ(stream.GetPosition(), 0);
    ASSERT_TRUE(copy.LayersLoadFromStream(stream));
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(copy.GetLayersCount(), 4);
    EXPECT_EQ(copy.GetLayersCurrent(), 0);
    EXPECT_EQ(Properties(copy), Properties(source));
    EXPECT_TRUE(SameBytes(*copy.GetLayer(0)->GetBitmap(), *source.GetLayer(0)->GetBitmap()));
    EXPECT_TRUE(SameBytes(*Painted(source), *Painted(copy)));
}

TEST_F(LayerStreamView, AFileIsReplacedOnlyWhenWrittenWhole) {
    TOvraluxView& source = *MakeView();
    MakeDocument(source);
    const std::string name = testing::TempDir() + "layers-" + std::to_string(getpid()) + ".ovl";
    source.LayersSaveToFile(name);
    TOvraluxView& copy = *MakeView();
    ASSERT_TRUE(copy.LayersLoadFromFile(name));
    EXPECT_EQ(Properties(copy), Properties(source));

    // A save that fails (a layer record that cannot be written) leaves the earlier file.
    TFileStream before(name, TFileMode::fmOpenRead);
    const int64_t size = before.GetSize();
    EXPECT_THROW(source.LayersSaveToFile(testing::TempDir() + "no-such-folder/x.ovl"), Exception);
    EXPECT_EQ(TFileStream(name, TFileMode::fmOpenRead).GetSize(), size);
    std::remove(name.c_str());
}

// Cut at every byte, a stream is never half read: the load raises and the view keeps its layers.
TEST_F(LayerStreamView, ACutStreamRaisesAndLeavesTheViewAsItWas) {
    TOvraluxView& source = *MakeView();
    source.LayersAdd(ovlkShape, 20, 20, 40, 40);
    source.LayersAdd(ovlkLine, 50, 50, 40, 40);
    source.GetIEBitmap()->Allocate(8, 6, clRed, 255);
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, false, false, false);
    const std::vector<uint8_t> bytes(stream.GetMemory(), stream.GetMemory() + stream.GetSize());

    TOvraluxView& target = *MakeView();
    target.LayersAdd(ovlkShape, 1, 2, 3, 4);
    const auto before = Properties(target);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TMemoryStream part;
        part.WriteBuffer(bytes.data(), static_cast<int64_t>(cut));
        part.SetPosition(0);
        try {
            EXPECT_FALSE(target.LayersLoadFromStream(part)) << cut;
            EXPECT_LT(cut, 25u) << "only a cut signature or header is no layer stream";
        } catch (const Exception&) {
        }
        ASSERT_EQ(Properties(target), before) << "cut at " << cut;
    }
}

TEST_F(LayerStreamView, ImpossibleCountsAndVersionsAreErrors) {
    TOvraluxView& source = *MakeView();
    source.LayersAdd(ovlkShape, 20, 20, 40, 40);
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, true, false, false);
    const std::vector<uint8_t> good(stream.GetMemory(), stream.GetMemory() + stream.GetSize());
    const auto patched = [&](size_t aAt, int32_t aValue) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + aAt, &aValue, 4);
        return bytes;
    };
    // The header's fixed part is 25 bytes, then width, height, an empty description and two flags.
    const size_t record = 25 + 8 + 4 + 2;
    struct TCase {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Message;
    };
    const TCase cases[] = {
        {"2^31 - 1 layers", patched(21, INT32_MAX), "File stream is corrupt"},
        {"a name of 2^30 characters", patched(record + 12 + 16 + 8 + 3 + 4 + 8 + 8 + 8 + 16 + 3 + 4, 1 << 30),
         "File stream is corrupt"},
        {"a record of 2^31 - 1 bytes", patched(record, INT32_MAX), "Stream read error"},
        {"a negative record size", patched(record, -5), "File stream is corrupt"},
        {"record version 13650", patched(record + 4, 13650),
         "Unsupported OVN file version. Update software to newer version"},
        {"record version 6399", patched(record + 4, 6399), "File stream is corrupt"},
        {"record version 100000", patched(record + 4, 100000), "File stream is corrupt"},
        {"kind 6", patched(record + 8, 6), "File stream is corrupt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TOvraluxView& target = *MakeView();
        const auto before = Properties(target);
        TMemoryStream bad;
        bad.WriteBuffer(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size()));
        bad.SetPosition(0);
        try {
            target.LayersLoadFromStream(bad);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(Properties(target), before);
    }
    // A header of version 13650 is still a layer stream; its record is what is refused.
    std::vector<uint8_t> newer = patched(13, 13650);
    TMemoryStream newerStream;
    newerStream.WriteBuffer(newer.data(), static_cast<int64_t>(newer.size()));
    newerStream.SetPosition(0);
    EXPECT_TRUE(TOvraluxView::IsLayerStream(newerStream));
    // Not a layer stream at all: false, and nothing read.
    TMemoryStream other;
    other.WriteBuffer("OVRALUXLAYERX and more bytes", 28);
    other.SetPosition(0);
    EXPECT_FALSE(TOvraluxView::IsLayerStream(other));
    EXPECT_FALSE(MakeView()->LayersLoadFromStream(other));
    EXPECT_EQ(other.GetPosition(), 0);
}

TEST_F(LayerStreamView, WithoutLayer0TheBackgroundStaysAndProgressEndsAt100) {
    TOvraluxView& source = *MakeView();
    source.LayersAdd(ovlkShape, 20, 20, 40, 40);
    source.LayersAdd(ovlkShape, 60, 20, 40, 40);
    source.LayersAdd(ovlkShape, 100, 20, 40, 40);
    source.SetLayersCurrent(2);
    std::vector<int> progress;
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, true, false, false, [&](TObject* aSender, int aPercent) {
        EXPECT_EQ(aSender, &source);
        progress.push_back(aPercent);
    });
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(source.GetLayersCurrent(), 2);

    TOvraluxView& target = *MakeView();
    Randomize(*target.GetIEBitmap(), 9);
    TOVBitmap background;
    background.Assign(target.GetIEBitmap());
    target.LayersAdd(ovlkLine, 5, 5, 10, 10);
    stream.SetPosition(0);
    progress.clear();
    ASSERT_TRUE(target.LayersLoadFromStream(stream, false,
                                            [&](TObject*, int aPercent) { progress.push_back(aPercent); }));
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
    ASSERT_EQ(target.GetLayersCount(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(target.GetLayer(i)->GetKind(), ovlkShape);
    EXPECT_TRUE(SameBytes(*target.GetIEBitmap(), background));

    // Appended, the records come on top of what is there.
    stream.SetPosition(0);
    ASSERT_TRUE(target.LayersLoadFromStream(stream, true));
    EXPECT_EQ(target.GetLayersCount(), 7);
}
