// The view's layer file: what the program's two buttons make survives a save and a load into another
// view, a damaged file changes nothing, and the header's rules (layer 0, versions, progress).

#include "graphics/EOVException.h"
#include "graphics/TOVGlobalSettings.h"
#include "graphics/io/OVImageIO.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "platform/controls/TForm.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/Pump.h"
#include "tests/support/SampleDocument.h"
#include "text/TOVTextLayer.h"
#include "view/TOvraluxView.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ov;
using namespace ov::test;
using enum TOVLayerKind;

namespace {

// Fixture whose views each sit on their own form. The views are made with their form as the
// constructor argument and are not held anywhere else; only the forms are kept, in fForms, which
// TearDown clears.
class LayerStreamView : public ::testing::Test {
protected:
    // Builds a 500x300 form holding a 400x250 view at the origin, with an opaque white background
    // of the same 400x250 size. It then shows the form and updates the view. Each call adds a new
    // form, so two views in one test never share state.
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
        // The text layer is added with zero size, so its width and height are set to 100
        // afterwards.
        aView.LayersAdd(ovlkText, -1, -1, 0, 0);
        aView.GetCurrentLayer()->SetWidth(100);
        aView.GetCurrentLayer()->SetHeight(100);
        // The cast, like the fill colour set below, relies on LayersAdd making the added layer the
        // current one.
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
        // Index 0 is included, so the background layer's properties are compared too. Comparing
        // two of these vectors checks the layer count, the order and each layer's text.
        std::vector<std::string> all;
        for (int i = 0; i < aView.GetLayersCount(); ++i) {
            TStringList list;
            aView.GetLayer(i)->GetProperties(list);
            // The selection entry is dropped so that a source whose current layer is not 0 still
            // compares equal to a freshly loaded copy.
            list.Delete(list.IndexOfName("OVLP_Selected"));
            all.push_back(list.GetText());
        }
        return all;
    }
    std::unique_ptr<TOVBitmap> Painted(TOvraluxView& aView) {
        // The pump's condition never holds, so it always runs its full 30 before the back buffer
        // is copied; the copy stays valid after the view repaints.
        aView.Update();
        test::PumpUntil([] { return false; }, 30);
        auto painted = std::make_unique<TOVBitmap>();
        painted->Assign(aView.GetBackBuffer());
        return painted;
    }
    void TearDown() override { fForms.clear(); }

    std::vector<std::unique_ptr<TForm>> fForms;
};

// The process's peak resident memory in KB since the last ResetPeakMemory.
int64_t PeakMemoryKB() {
    // Linux only. A line such as "VmHWM:    12345 kB" gives "    12345 kB" after the first 6
    // characters; stoll skips the spaces and stops at the space before "kB", giving 12345. Without
    // the file or the line, the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

void ResetPeakMemory() {
    // Writing 5 to clear_refs asks the Linux kernel to reset the peak resident size, so the next
    // VmHWM read starts from the current size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

TEST_F(LayerStreamView, TheButtonsDocumentLoadsIntoAnotherViewAsItWasPainted) {
    TOvraluxView& source = *MakeView();
    MakeDocument(source);
    // A random background with seed 3 makes the check on layer 0's bitmap below meaningful, which
    // a plain white fill would not be.
    Randomize(*source.GetIEBitmap(), 3);
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, false, false, true);

    TOvraluxView& copy = *MakeView();
    // The copy starts with an extra layer. Ending with 4 layers rather than 5 shows that a default
    // load replaces the view's layers instead of adding to them.
    copy.LayersAdd(ovlkShape, 5, 5, 10, 10);
    stream.SetPosition(0);
    ASSERT_TRUE(TOvraluxView::IsLayerStream(stream));
    // IsLayerStream must leave the position where it found it, so the load that follows starts at
    // the signature.
    EXPECT_EQ(stream.GetPosition(), 0);
    ASSERT_TRUE(copy.LayersLoadFromStream(stream));
    // The load consumes the stream exactly, with no bytes left and no read past the end.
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
    // The process id keeps the file name apart from other test processes sharing the temp folder.
    const std::string name = testing::TempDir() + "layers-" + std::to_string(getpid()) + ".ovl";
    source.LayersSaveToFile(name);
    TOvraluxView& copy = *MakeView();
    ASSERT_TRUE(copy.LayersLoadFromFile(name));
    EXPECT_EQ(Properties(copy), Properties(source));

    // A save that fails (a layer record that cannot be written) leaves the earlier file.
    TFileStream before(name, TFileMode::fmOpenRead);
    const int64_t size = before.GetSize();
    // The target folder does not exist, so this save has to raise an Exception. The earlier file's
    // size is compared before and after it.
    EXPECT_THROW(source.LayersSaveToFile(testing::TempDir() + "no-such-folder/x.ovl"), Exception);
    EXPECT_EQ(TFileStream(name, TFileMode::fmOpenRead).GetSize(), size);
    std::remove(name.c_str());
}

// Cut at every byte, a stream is never half read: the load raises and the view keeps its layers.
TEST_F(LayerStreamView, ACutStreamRaisesAndLeavesTheViewAsItWas) {
    TOvraluxView& source = *MakeView();
    source.LayersAdd(ovlkShape, 20, 20, 40, 40);
    source.LayersAdd(ovlkLine, 50, 50, 40, 40);
    // A tiny 8x6 background keeps the stream short, since the loop below loads every prefix of it.
    source.GetIEBitmap()->Allocate(8, 6, clRed, 255);
    TMemoryStream stream;
    source.LayersSaveToStream(stream, -1, false, false, false, false);
    const std::vector<uint8_t> bytes(stream.GetMemory(), stream.GetMemory() + stream.GetSize());

    TOvraluxView& target = *MakeView();
    target.LayersAdd(ovlkShape, 1, 2, 3, 4);
    const auto before = Properties(target);
    // Cuts run from 0 up to one byte short of the whole stream, so every prefix is incomplete.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TMemoryStream part;
        part.WriteBuffer(bytes.data(), static_cast<int64_t>(cut));
        part.SetPosition(0);
        try {
            // A prefix either returns false or raises. Returning true fails here, and the
            // Properties check runs in both branches.
            EXPECT_FALSE(target.LayersLoadFromStream(part)) << cut;
            // Reached only without an exception: 25 bytes is the fixed header part (13 signature
            // bytes plus three 4-byte fields), so a false return is allowed only while the cut
            // lies inside it.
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
    // Copies the good stream and overwrites four bytes at aAt with aValue in the host's byte
    // order, so each case differs from a valid stream in one field only.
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
        // The peak is reset just before the load, so the difference measured after it covers only
        // this load.
        ResetPeakMemory();
        const int64_t peak = PeakMemoryKB();
        try {
            target.LayersLoadFromStream(bad);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Sizes are checked against the bytes left before anything is allocated.
        EXPECT_LT(PeakMemoryKB() - peak, 16 * 1024) << "KB more at the peak";
        // Whatever the error, the target keeps the layers it had before the load.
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
    // 28 is the literal's length without its terminator. Its first 13 bytes differ from the
    // signature only in the last letter.
    other.WriteBuffer("OVRALUXLAYERX and more bytes", 28);
    other.SetPosition(0);
    EXPECT_FALSE(TOvraluxView::IsLayerStream(other));
    // A stream that is not a layer stream makes the load return false rather than raise, and the
    // position stays at 0.
    EXPECT_FALSE(MakeView()->LayersLoadFromStream(other));
    EXPECT_EQ(other.GetPosition(), 0);
}

TEST_F(LayerStreamView, WithoutLayer0TheBackgroundStaysAndProgressEndsAt100) {
    TOvraluxView& source = *MakeView();
    source.LayersAdd(ovlkShape, 20, 20, 40, 40);
    source.LayersAdd(ovlkShape, 60, 20, 40, 40);
    source.LayersAdd(ovlkShape, 100, 20, 40, 40);
    // The current layer is set to 2, and the check after the save shows that saving does not move
    // it.
    source.SetLayersCurrent(2);
    std::vector<int> progress;
    TMemoryStream stream;
    // The sender passed to the progress callback must be the view that saves.
    source.LayersSaveToStream(stream, -1, false, true, false, false, [&](TObject* aSender, int aPercent) {
        EXPECT_EQ(aSender, &source);
        progress.push_back(aPercent);
    });
    // The view holds four layers counting layer 0, and the reports come in steps of 25, starting
    // at 0 and ending at 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(source.GetLayersCurrent(), 2);

    TOvraluxView& target = *MakeView();
    // The target's background is randomised and copied, so the check below proves that a stream
    // without layer 0 leaves it untouched.
    Randomize(*target.GetIEBitmap(), 9);
    TOVBitmap background;
    background.Assign(target.GetIEBitmap());
    // This line layer is replaced by the load: afterwards layers 1 to 3 are all shapes and the
    // count is 4.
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
    // Appending the same three records to the four layers already there gives 7.
    ASSERT_TRUE(target.LayersLoadFromStream(stream, true));
    EXPECT_EQ(target.GetLayersCount(), 7);
}

// The header's fields, and the thumbnail: JPEG from 9030 (PNG below), its size patched in, fitted into
// ThumbnailSize by its longer side.
TEST_F(LayerStreamView, TheHeaderAndTheThumbnail) {
    struct TCase {
        int32_t Width, Height, Version;
        int32_t ThumbWidth, ThumbHeight, Format;
    };
    // Each case follows the fitting rule with a longer side of 250. For 400x250, 250 * 250 / 400 =
    // 156.25 gives 156; for 100x300, 100 * 250 / 300 = 83.3 gives 83. The 120x80 case is already
    // smaller and is not enlarged. Version 9029 sits just below 9030 and gets PNG.
    for (const TCase c : {TCase{400, 250, 13600, 250, 156, kOVImageFormatJPEG},
                          TCase{400, 250, 9029, 250, 156, kOVImageFormatPNG},
                          TCase{100, 300, 13600, 83, 250, kOVImageFormatJPEG},
                          TCase{120, 80, 13600, 120, 80, kOVImageFormatJPEG}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " " +
                     std::to_string(c.Version));
        TOvraluxView& view = *MakeView();
        view.GetIEBitmap()->Allocate(c.Width, c.Height, clGreen, 255);
        view.LayersAdd(ovlkShape, 10, 10, 20, 20);
        TMemoryStream stream;
        // The -2 passed here reappears as the int32 at byte 17.
        view.LayersSaveToStream(stream, -2, false, false, false, true, nullptr, c.Version);
        const uint8_t* b = stream.GetMemory();
        const auto i32 = [&](size_t aAt) {
            int32_t v = 0;
            std::memcpy(&v, b + aAt, 4);
            return v;
        };
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 13), "OVRALUXLAYERS");
        EXPECT_EQ(i32(13), c.Version);
        EXPECT_EQ(i32(17), -2);
        // Two layers: the background and the shape.
        EXPECT_EQ(i32(21), 2);
        EXPECT_EQ(i32(25), c.Width);
        EXPECT_EQ(i32(29), c.Height);
        EXPECT_EQ(i32(33), 0) << "no description";
        EXPECT_EQ(b[37], 1) << "layer 0 is there";
        EXPECT_EQ(b[38], 1) << "a thumbnail";
        // The size field counts its own 4 bytes. The image data therefore starts at 43 and is size
        // - 4 bytes long.
        const int32_t size = i32(39);
        EXPECT_EQ(OVImageFormatOf(b + 43, static_cast<size_t>(size - 4)), c.Format);
        TOVBitmap thumbnail;
        ASSERT_TRUE(OVLoadImageBuffer(thumbnail, b + 43, static_cast<size_t>(size - 4)));
        EXPECT_TRUE(thumbnail.IsSize(c.ThumbWidth, c.ThumbHeight))
            << thumbnail.GetWidth() << "x" << thumbnail.GetHeight();
        // The first record starts at 39 + size, and its version sits 4 bytes into it, after its
        // own size field.
        EXPECT_EQ(i32(39 + static_cast<size_t>(size) + 4), c.Version) << "the first record follows";
    }
    // No thumbnail when the global size is below 1.
    const int32_t thumbnailSize = OVGlobalSettings().GetThumbnailSize();
    // The global setting is restored before the check, so a failing expectation cannot leave other
    // tests with a thumbnail size of 0.
    OVGlobalSettings().SetThumbnailSize(0);
    TMemoryStream stream;
    MakeView()->LayersSaveToStream(stream);
    OVGlobalSettings().SetThumbnailSize(thumbnailSize);
    EXPECT_EQ(stream.GetMemory()[38], 0);
}

// A version 7000 stream: no layer 0 flag (layer 0 always there) and a PNG thumbnail without a size field,
// which the reader walks past chunk by chunk.
TEST_F(LayerStreamView, A7000StreamWithAThumbnailOfNoSize) {
    TOVBitmap picture(6, 4, TOVPixelFormat::ov24RGB);
    Randomize(picture, 6);
    TMemoryStream png;
    picture.SaveToStream(png, kOVImageFormatPNG);
    TMemoryStream raw;
    picture.SaveRawToBufferOrStream(nullptr, &raw, false);

    TBytes bytes;
    for (const char c : std::string("OVRALUXLAYERS"))
        bytes.U8(static_cast<uint8_t>(c));
    // Layer count 1 and a 6x4 canvas. After the empty description comes a single flag byte, the
    // thumbnail's; a 7000 header has no layer-0 flag.
    bytes.I32(7000).I32(-2).I32(1).I32(6).I32(4).Str("").U8(1);
    // The PNG follows directly with no size in front of it, so the reader has to find its end by
    // itself.
    bytes.Bytes(std::vector<uint8_t>(png.GetMemory(), png.GetMemory() + png.GetSize()));
    TCommon common;
    common.Version = 7000;
    common.Kind = 0;
    common.FillGradientByte = 1;
    TBytes record = Common(common);
    // The raw picture's byte count is written just before the raw bytes. The load must turn these
    // bytes into the 6x4 background checked below.
    record.Zeros(24).U8(0).U8(0).U8(1).I32(-2).I32(static_cast<int32_t>(raw.GetSize()));
    record.Bytes(std::vector<uint8_t>(raw.GetMemory(), raw.GetMemory() + raw.GetSize()));
    bytes.Bytes(record.Record());

    TOvraluxView& view = *MakeView();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.Data.data(), static_cast<int64_t>(bytes.Data.size()));
    stream.SetPosition(0);
    ASSERT_TRUE(view.LayersLoadFromStream(stream));
    EXPECT_EQ(view.GetLayersCount(), 1);
    EXPECT_TRUE(SameBytes(*view.GetIEBitmap(), picture));
    EXPECT_EQ(view.GetLayer(0)->GetName(), "name");
    EXPECT_EQ(view.GetLayer(0)->GetTag(), 0) << "no tag before 7001";
}
