// The text layer: its defaults and setters, the plain and formatted renderers (frames, margins,
// overflow, turns, scale), sizing to the text, the wrap-width limit and loading files.

#include "graphics/EOVException.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Exceptions.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/BitmapHelpers.h"
#include "text/TOVTextLayer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace ov;
using ov::test::SameBytes;
using ov::test::TLayerTestView;
using enum TOVAlignment;
using enum TOVLayout;

namespace {

// RTF with an Arial font table, a colour table whose entry 1 is blue, and size \fs40 (RTF sizes
// are in half points, so 20 points). It holds two paragraphs, whose plain text is
// "First\r\nSecond\r\n".
const std::string kTwoParagraphs =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl ;\red0\green0\blue255;})"
    R"(\pard\cf1\f0\fs40 First\par Second\par})";

// The ink of a rendered bitmap: the dark or blue text, not the red border or yellow fill (alpha taken
// into account).
TRect InkBox(TOVBitmap& aBitmap) {
    // The box starts inverted, so the first ink pixel sets all four sides. If nothing counts as
    // ink it stays inverted and its width is negative, which the > 0 checks catch. Right and
    // Bottom are exclusive. Black and blue pixels pass the test; red fails on r, and yellow fails
    // on r and g.
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x) {
            const TRGB p = aBitmap.GetPixels(x, y);
            // With no alpha channel every pixel counts as opaque.
            const int a = alpha ? alpha->GetScanLine(y)[x] : 255;
            if (a > 64 && p.r < 100 && p.g < 100)
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
        }
    return box;
}

// Binary mode writes the content byte for byte, so "\n" reaches the file unconverted. The
// temporary stream is flushed and closed at the end of the statement, before the path is returned.
std::string TempFile(const std::string& aName, const std::string& aContent) {
    const std::string path = ::testing::TempDir() + aName;
    std::ofstream(path, std::ios::binary) << aContent;
    return path;
}

} // namespace

TEST(TOVTextLayerState, ANewLayerHasTheTextKindsDefaults) {
    TOVTextLayer layer(nullptr);
    EXPECT_EQ(layer.GetKind(), TOVLayerKind::ovlkText);
    EXPECT_EQ(layer.GetWidth(), 100);
    EXPECT_EQ(layer.GetHeight(), 100);
    EXPECT_TRUE(layer.GetText().empty());
    EXPECT_TRUE(layer.GetRichText().empty());
    EXPECT_FALSE(layer.GetEnableFormatting());
    EXPECT_EQ(layer.GetFont().GetName(), "Arial");
    EXPECT_EQ(layer.GetFont().GetSize(), 14);
    EXPECT_EQ(layer.GetFont().GetColor(), clBlack);
    EXPECT_EQ(layer.GetBorderShape(), TOVShape::ovsRectangle);
    EXPECT_EQ(layer.GetBorderColor(), clNone);
    EXPECT_EQ(layer.GetFillColor(), clNone);
    EXPECT_TRUE(layer.GetWordWrap());
    EXPECT_EQ(layer.GetMaxWidth(), -1);
    EXPECT_FALSE(layer.IsFormatted());
    EXPECT_FALSE(layer.GetModified()) << "construction notifies nothing";
}

// The plain text is derived from the rich text, with CRLF paragraph ends. IsFormatted needs three
// things: rich text, formatting enabled, and a ruler mode other than label. Setting plain text
// discards the rich text.
TEST(TOVTextLayerState, RichTextGivesPlainTextAndTextDropsRichText) {
    TOVTextLayer layer(nullptr);
    layer.SetRichText(kTwoParagraphs);
    EXPECT_EQ(layer.GetText(), "First\r\nSecond\r\n");
    EXPECT_FALSE(layer.IsFormatted()) << "until formatting is enabled";
    layer.SetEnableFormatting(true);
    EXPECT_TRUE(layer.IsFormatted());
    layer.SetModified(false);
    layer.SetRichText(kTwoParagraphs);
    EXPECT_FALSE(layer.GetModified()) << "an unchanged value does nothing";
    layer.SetRulerMode(TOVRulerMode::ovrmLabel);
    EXPECT_FALSE(layer.IsFormatted()) << "labels are never formatted";
    layer.SetRulerMode(TOVRulerMode::ovrmNone);
    layer.SetText("abc");
    EXPECT_TRUE(layer.GetRichText().empty());
    EXPECT_FALSE(layer.IsFormatted());
}

// Values outside 0 to 1 leave the margins at their default of 0, while 1.0 itself is accepted.
TEST(TOVTextLayerState, MarginsOutsideZeroToOneAreIgnored) {
    TOVTextLayer layer(nullptr);
    layer.SetHorzMargin(1.5);
    layer.SetVertMargin(-0.1);
    EXPECT_EQ(layer.GetHorzMargin(), 0);
    EXPECT_EQ(layer.GetVertMargin(), 0);
    layer.SetHorzMargin(1.0);
    EXPECT_EQ(layer.GetHorzMargin(), 1.0);
}

// A 3-pixel "i" would need far less than 10 × 10, so the box is raised to that minimum. With the
// first argument true, sizing may only enlarge, so 100 × 100 stays.
TEST(TOVTextLayerSizing, SizeToTextKeepsTenByTenAtLeastAndEnlargeOnlyNeverShrinks) {
    TOVTextLayer layer(nullptr);
    TFont tiny = layer.GetFont();
    tiny.SetHeight(-3);
    layer.SetFont(tiny);
    layer.SetText("i");
    layer.SizeToText(false, false);
    EXPECT_EQ(layer.GetWidth(), 10);
    EXPECT_EQ(layer.GetHeight(), 10);
    layer.SetWidth(100);
    layer.SetHeight(100);
    layer.SizeToText(true, false);
    EXPECT_EQ(layer.GetWidth(), 100);
    EXPECT_EQ(layer.GetHeight(), 100);
    // AutoSize follows a font change.
    layer.SetText("Growing text");
    layer.SetAutoSize(true);
    const int32_t before = layer.GetWidth();
    TFont big = layer.GetFont();
    big.SetHeight(-40);
    layer.SetFont(big);
    EXPECT_GT(layer.GetWidth(), before);
}

TEST(TOVTextLayerSizing, MaxWidthLimitsTheWrapWidth) {
    TLayerTestView view;
    view.SetBounds(0, 0, 800, 400);
    view.GetIEBitmap()->Allocate(800, 400, TOVPixelFormat::ov24RGB);
    view.Update();
    auto* layer = view.Add<TOVTextLayer>();
    layer->SetWidth(200);
    layer->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    // Sets the limit, puts the width back to 200 so each run starts alike, then sizes to the text
    // and reports the resulting height.
    const auto heightWith = [&](int32_t aMaxWidth) {
        layer->SetMaxWidth(aMaxWidth);
        layer->SetWidth(200);
        layer->SizeToText(false, false);
        return layer->GetHeight();
    };
    // A limit of 0 wraps at the 200-pixel width. A limit of 50 wraps into more, taller lines. −50
    // gives the same height as 0.
    const int32_t atWidth = heightWith(0), at50 = heightWith(50), atMinus50 = heightWith(-50);
    EXPECT_GT(at50, atWidth) << "50 pixels wrap into more lines than 200";
    EXPECT_EQ(atMinus50, atWidth) << "a negative limit never goes below the current width";
}

// A 2-pixel border and a 0.1 margin on a 200-pixel frame give a text x of 5 + 20 = 25. Ink may
// start one pixel earlier through antialiasing. Blue 0 at (100, 95) means yellow fill, not white.
// An offset of 0.25 × 200 moves the ink 50 pixels.
TEST(TOVTextLayerRendering, PlainTextSitsInItsFrameWithMarginsAndOffsets) {
    for (TOVShape shape : {TOVShape::ovsRectangle, TOVShape::ovsEllipse}) {
        TOVTextLayer layer(nullptr);
        layer.SetWidth(200);
        layer.SetHeight(100);
        layer.SetText("Hi");
        layer.SetBorderShape(shape);
        layer.SetBorderColor(clRed);
        layer.SetBorderWidth(2);
        layer.SetFillColor(clYellow);
        layer.SetHorzMargin(0.1);
        std::unique_ptr<TOVBitmap> dest;
        layer.RenderContent(dest, 200, 100, false, false, false, 1);
        ASSERT_TRUE(dest);
        EXPECT_EQ(layer.GetTextDrawPos().X, 5 + 20) << "border allowance and margin";
        const TRect ink = InkBox(*dest);
        EXPECT_GE(ink.Left, 25 - 1);
        EXPECT_EQ(dest->GetPixels(100, 95).b, 0) << "the yellow fill";
        // An offset moves the text by a fraction of the frame.
        layer.SetTextOffsetX(0.25);
        std::unique_ptr<TOVBitmap> moved;
        layer.RenderContent(moved, 200, 100, false, false, false, 1);
        EXPECT_NEAR(InkBox(*moved).Left, ink.Left + 50, 1);
    }
}

// The same layer is rendered with alpha at 100 × 100 and at 200 × 200. The second ink box must be
// about twice the first in both directions, within 4 pixels.
TEST(TOVTextLayerRendering, FormattedTextIsDrawnInItsBoxAndScalesWithTheZoom) {
    TOVTextLayer layer(nullptr);
    layer.SetRichText(kTwoParagraphs);
    layer.SetEnableFormatting(true);
    std::unique_ptr<TOVBitmap> one, two;
    layer.RenderContent(one, 100, 100, false, true, false, 0);
    ASSERT_TRUE(one && one->GetAlphaChannelOpt());
    // Without frame the background is the mask pass's near-white at alpha at most 1.
    EXPECT_LE(one->GetAlphaChannelOpt()->GetScanLine(99)[99], 1);
    const TRect ink = InkBox(*one);
    EXPECT_LT(ink.Left, 10);
    EXPECT_GT(ink.Width(), 10);
    layer.RenderContent(two, 200, 200, false, true, false, 0);
    const TRect doubled = InkBox(*two);
    EXPECT_NEAR(doubled.Width(), 2 * ink.Width(), 4);
    EXPECT_NEAR(doubled.Height(), 2 * ink.Height(), 4);
}

// Rendered at 200 × 50, the text must show under each frame variant. Both turns must return a
// bitmap of the layer's own 200 × 50 size.
TEST(TOVTextLayerRendering, FormattedFramesAndTurns) {
    TOVTextLayer layer(nullptr);
    layer.SetRichText(kTwoParagraphs);
    layer.SetEnableFormatting(true);
    layer.SetWidth(200);
    layer.SetHeight(50);
    // Cases b, c and d: a box fill under the text, no frame, and a bordered ellipse.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        layer.SetFillColor(frame == 0 ? clYellow : clNone);
        layer.SetBorderShape(frame == 2 ? TOVShape::ovsEllipse : TOVShape::ovsRectangle);
        layer.SetBorderColor(frame == 2 ? clRed : clNone);
        layer.SetBorderWidth(frame == 2 ? 2 : 1);
        std::unique_ptr<TOVBitmap> dest;
        layer.RenderContent(dest, 200, 50, false, false, false, 1);
        ASSERT_TRUE(dest);
        EXPECT_EQ(dest->GetWidth(), 200);
        EXPECT_GT(InkBox(*dest).Width(), 10) << "text drawn";
    }
    layer.SetFillColor(clNone);
    layer.SetBorderColor(clNone);
    // A quarter turn lays out in the turned box and turns the result back to the layer's size.
    layer.SetRotate(90);
    std::unique_ptr<TOVBitmap> turned;
    layer.RenderContent(turned, 200, 50, false, false, false, 1);
    EXPECT_EQ(turned->GetWidth(), 200);
    EXPECT_EQ(turned->GetHeight(), 50);
    const TRect ink = InkBox(*turned);
    EXPECT_GT(ink.Width(), 0);
    // A free angle lays out in the shrunk box and places a turned copy.
    layer.SetRotate(45);
    std::unique_ptr<TOVBitmap> free;
    layer.RenderContent(free, 200, 50, false, false, false, 1);
    EXPECT_EQ(free->GetWidth(), 200);
    EXPECT_GT(InkBox(*free).Width(), 0);
}

TEST(TOVTextLayerRendering, ALockedBorderKeepsItsAllowanceAtEveryScale) {
    TOVTextLayer layer(nullptr);
    layer.SetRichText(kTwoParagraphs);
    layer.SetEnableFormatting(true);
    layer.SetBorderColor(clRed);
    layer.SetBorderWidth(4);
    layer.SetHorzMargin(0.1);
    // Only the border is locked against scaling, so the margin still follows the frame size.
    layer.SetScaleLocking({TOVScaleLock::ovslBorder});
    std::unique_ptr<TOVBitmap> dest;
    layer.RenderContent(dest, 200, 200, false, false, false, 0);
    // (4 + 3) x 1.0 for the locked border, and a margin of a tenth of the 200-pixel frame, once.
    EXPECT_EQ(layer.GetTextDrawPos().X, 7 + 20);
}

// The uppercase .RTF still selects the rich-text reader and switches formatting on. Reloading RTF
// into a layer with formatting off marks it modified. A .txt file has its LF endings turned into
// CRLF and clears the rich text.
TEST(TOVTextLayerFiles, ExtensionsChooseTheReaderWhateverTheirCase) {
    TOVTextLayer layer(nullptr);
    layer.LoadTextFromFile(TempFile("sample.RTF", kTwoParagraphs));
    EXPECT_TRUE(layer.GetEnableFormatting());
    EXPECT_TRUE(layer.IsFormatted());
    EXPECT_EQ(layer.GetText(), "First\r\nSecond\r\n");
    // Loading the same RTF into a layer with formatting off still tells of the switch.
    layer.SetEnableFormatting(false);
    layer.SetModified(false);
    layer.LoadTextFromFile(TempFile("again.rtf", kTwoParagraphs));
    EXPECT_TRUE(layer.GetModified());
    layer.LoadTextFromFile(TempFile("plain.txt", "one\ntwo\n"));
    EXPECT_EQ(layer.GetText(), "one\r\ntwo\r\n");
    EXPECT_TRUE(layer.GetRichText().empty());
}

// A missing file raises EInOutError. An empty one raises EOVException, whose message must begin
// with "Cannot load text file: ", which rfind at position 0 checks. In both cases the text stays
// "kept".
TEST(TOVTextLayerFiles, MissingAndEmptyFilesRaiseAndChangeNothing) {
    TOVTextLayer layer(nullptr);
    layer.SetText("kept");
    EXPECT_THROW(layer.LoadTextFromFile(::testing::TempDir() + "no-such-file.txt"), EInOutError);
    EXPECT_EQ(layer.GetText(), "kept");
    try {
        layer.LoadTextFromFile(TempFile("empty.txt", ""));
        FAIL() << "no exception";
    } catch (const EOVException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot load text file: ", 0), 0u);
    }
    EXPECT_EQ(layer.GetText(), "kept");
}

// The text form of LayersAdd returns the new index. OnNewLayer must report that same index with
// the text kind. The layer takes the given text, size, colour, name, style and x position, and its
// box shrinks below the default 100 to fit "Hello".
TEST(TOVTextLayerView, TheTextFormOfLayersAddSizesTheLayerToItsText) {
    TLayerTestView view;
    view.SetBounds(0, 0, 600, 300);
    view.GetIEBitmap()->Allocate(600, 300, TOVPixelFormat::ov24RGB);
    view.Update();
    int told = -1;
    view.SetOnNewLayer([&](TObject*, int aIndex, TOVLayerKind aKind) {
        told = aIndex;
        EXPECT_EQ(aKind, TOVLayerKind::ovlkText);
    });
    const int index = view.LayersAdd("Hello", 20, clRed, "Times New Roman", {TFontStyle::fsBold}, 30, 40);
    EXPECT_EQ(told, index);
    auto* layer = static_cast<TOVTextLayer*>(view.GetLayer(index));
    ASSERT_EQ(layer->GetKind(), TOVLayerKind::ovlkText);
    EXPECT_EQ(layer->GetText(), "Hello");
    EXPECT_EQ(layer->GetFont().GetSize(), 20);
    EXPECT_EQ(layer->GetFont().GetColor(), clRed);
    EXPECT_EQ(layer->GetFont().GetName(), "Times New Roman");
    EXPECT_TRUE(layer->GetFont().GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(layer->GetPosX(), 30);
    EXPECT_LT(layer->GetWidth(), 100) << "sized to the text";
    EXPECT_LT(layer->GetHeight(), 100);
    EXPECT_GE(layer->GetWidth(), 40);
}

// Rendering about ten megabytes of plain text into a 100 × 100 box must finish and still draw ink.
// Each file of the corpus is then rendered formatted, and more than five of them must produce a
// bitmap.
TEST(TOVTextLayerRendering, BigAndHostileTextRendersInBoundedWork) {
    // Ten megabytes of words: only the lines the box can show are laid out.
    TOVTextLayer big(nullptr);
    std::string words;
    while (words.size() < 10000000)
        words += "lorem ipsum dolor ";
    big.SetText(words);
    std::unique_ptr<TOVBitmap> dest;
    big.RenderContent(dest, 100, 100, false, true, false, 0);
    EXPECT_GT(InkBox(*dest).Width(), 0);
    // The reader's fuzz corpus, formatted.
    int rendered = 0;
    // OV_FUZZ_CORPUS_DIR is a compile-time macro. The loop reads every file in its rtf_reader
    // subdirectory.
    for (const auto& entry : std::filesystem::directory_iterator(OV_FUZZ_CORPUS_DIR "/rtf_reader")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TOVTextLayer layer(nullptr);
        layer.SetRichText(rtf);
        layer.SetEnableFormatting(true);
        std::unique_ptr<TOVBitmap> out;
        layer.RenderContent(out, 100, 100, false, true, false, 0);
        rendered += out != nullptr;
    }
    EXPECT_GT(rendered, 5);
}

// The default box is 100 × 100, so its default measure is 10000 and its length is the perimeter, 2
// × (100 + 100) = 400. As an ellipse its area is π × 50 × 50, about 7854.
TEST(TOVTextLayerState, TheRulerLabelShowsTheBoxMeasure) {
    TOVTextLayer layer(nullptr);
    EXPECT_DOUBLE_EQ(layer.RulerValue(TOVRulerAspect::ovrDefault), 10000);
    EXPECT_DOUBLE_EQ(layer.RulerValue(TOVRulerAspect::ovrLength), 400);
    EXPECT_EQ(layer.FormatRulerValue(true, 10000), "10000.00 Pixels²");
    layer.SetBorderShape(TOVShape::ovsEllipse);
    EXPECT_NEAR(layer.RulerValue(TOVRulerAspect::ovrArea), M_PI * 50 * 50, 1e-9);
    // At the default 300 pixels per inch, a 300 x 300 box is one square inch.
    layer.SetBorderShape(TOVShape::ovsRectangle);
    layer.SetWidth(300);
    layer.SetHeight(300);
    layer.SetRulerUnits(TOVUnits::ovuInches);
    EXPECT_NEAR(layer.RulerValue(TOVRulerAspect::ovrArea), 1.0, 1e-12);
    EXPECT_EQ(layer.FormatRulerValue(false, 4), "4.00 Inches");
    // In label mode the layer shows its measure instead of its text.
    layer.SetText("not shown");
    // In label mode the rendered ink is the measure text. GetDescription still returns the layer's
    // own text.
    layer.SetRulerMode(TOVRulerMode::ovrmLabel);
    std::unique_ptr<TOVBitmap> dest;
    layer.RenderContent(dest, 300, 300, false, false, false, 1);
    EXPECT_GT(InkBox(*dest).Width(), 20);
    EXPECT_EQ(layer.GetDescription(), "not shown");
}

// The layer is drawn through CopyToBitmap. The first 40 columns of the middle row (y = 50) must
// contain both red border pixels and yellow fill pixels.
TEST(TOVTextLayerRendering, AFormattedLayerWithoutAlphaKeepsItsFrameAndFillUnderTheText) {
    TOVTextLayer layer(nullptr);
    layer.SetRichText(kTwoParagraphs);
    layer.SetEnableFormatting(true);
    layer.SetBounds(0, 0, 200, 100);
    layer.SetBorderShape(TOVShape::ovsEllipse);
    layer.SetBorderColor(clRed);
    layer.SetBorderWidth(4);
    layer.SetFillColor(clYellow);
    std::unique_ptr<TOVBitmap> dest;
    layer.CopyToBitmap(dest, 0, 0, false, false);
    ASSERT_TRUE(dest);
    // The ellipse's left end on the middle row is border, and just inside it the fill.
    int32_t red = 0, yellow = 0;
    for (int32_t x = 0; x < 40; ++x) {
        const TRGB c = dest->GetPixels(x, 50);
        red += c.r > 200 && c.g < 80 && c.b < 80;
        yellow += c.r > 200 && c.g > 200 && c.b < 80;
    }
    EXPECT_GT(red, 0) << "the border shows";
    EXPECT_GT(yellow, 0) << "the fill shows";
}

// Each text form and alignment is sized to its text, then drawn at 1× and 2×. At 2× the ink must
// stay inside the doubled frame, and its left edge and width must double within 4 pixels.
TEST(TOVTextLayerRendering, AnAutoSizedFormattedLayerKeepsItsTextInsideTheFrameAtEveryZoom) {
    for (const bool formatted : {true, false})
        for (const TOVAlignment alignment : {ovjLeft, ovjRight, ovjCenter}) {
            SCOPED_TRACE(testing::Message()
                         << "formatted " << formatted << " alignment " << static_cast<int>(alignment));
            TOVTextLayer layer(nullptr);
            layer.SetRichText(kTwoParagraphs);
            layer.SetEnableFormatting(formatted);
            layer.SetAlignment(alignment);
            layer.SetAutoSize(true);
            const int32_t w = layer.GetWidth(), h = layer.GetHeight();
            std::unique_ptr<TOVBitmap> one, two;
            layer.RenderContent(one, w, h, false, false, false, 1);
            layer.RenderContent(two, 2 * w, 2 * h, false, false, false, 1);
            const TRect ink = InkBox(*one), doubled = InkBox(*two);
            ASSERT_GT(ink.Width(), 10);
            EXPECT_LE(doubled.Right, 2 * w) << "the text runs off the right of its frame";
            EXPECT_NEAR(doubled.Left, 2 * ink.Left, 4);
            EXPECT_NEAR(doubled.Width(), 2 * ink.Width(), 4);
        }
}

// A part of a text layer drawn on its own is the same part of the whole picture, pixel for pixel and
// in alpha, so that a layer too large to draw whole shows exactly as it would. Only where the frame's
// edge meets the picture's own first row or column may the rasteriser round its half pixel the other
// way.
TEST(TOVTextLayerRendering, APartDrawnAloneEqualsThatPartOfTheWhole) {
    struct TCase {
        const char* Name;
        bool Formatted;
        TOVShape Shape;
        TColor Border, Fill;
        double Rotate;
        bool Alpha;
    };
    const TCase cases[] = {
        {"plain, no frame", false, TOVShape::ovsRectangle, clNone, clNone, 0, true},
        {"plain, framed ellipse", false, TOVShape::ovsEllipse, clRed, clYellow, 0, true},
        {"plain, turned", false, TOVShape::ovsRectangle, clRed, clNone, 30, true},
        {"plain without alpha", false, TOVShape::ovsRectangle, clNone, clYellow, 0, false},
        {"formatted, no frame", true, TOVShape::ovsRectangle, clNone, clNone, 0, true},
        {"formatted, box fill", true, TOVShape::ovsRectangle, clNone, clYellow, 0, true},
        {"formatted, framed ellipse", true, TOVShape::ovsEllipse, clRed, clYellow, 0, true},
        {"formatted without alpha", true, TOVShape::ovsEllipse, clRed, clNone, 0, false},
    };
    // Inside the picture, and at two of its corners.
    for (const TRect window : {Bounds(70, 45, 150, 90), Bounds(0, 0, 60, 40), Bounds(340, 200, 60, 40)})
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.Name << " in the part at " << window.Left << ", " << window.Top);
            TOVTextLayer layer(nullptr);
            layer.SetRichText(kTwoParagraphs);
            layer.SetEnableFormatting(c.Formatted);
            layer.SetBounds(0, 0, 100, 60);
            layer.SetBorderShape(c.Shape);
            layer.SetBorderColor(c.Border);
            layer.SetBorderWidth(3);
            layer.SetFillColor(c.Fill);
            layer.SetRotate(c.Rotate);
            std::unique_ptr<TOVBitmap> whole, part;
            layer.RenderContent(whole, 400, 240, false, c.Alpha, false, 0);
            ASSERT_TRUE(layer.RenderContentWindow(part, 400, 240, window, false, c.Alpha));
            ASSERT_TRUE(part);
            ASSERT_EQ(part->GetWidth(), window.Width());
            ASSERT_EQ(part->GetHeight(), window.Height());
            // From the picture's second row and column on.
            const int32_t cutX = window.Left == 0, cutY = window.Top == 0;
            const int32_t w = window.Width() - cutX, h = window.Height() - cutY;
            TOVBitmap expected(w, h, whole->GetPixelFormat()), shown(w, h, whole->GetPixelFormat());
            whole->CopyRectTo(&expected, window.Left + cutX, window.Top + cutY, 0, 0, w, h, true);
            part->CopyRectTo(&shown, cutX, cutY, 0, 0, w, h, true);
            ASSERT_EQ(part->GetAlphaChannelOpt() != nullptr, whole->GetAlphaChannelOpt() != nullptr);
            EXPECT_TRUE(SameBytes(shown, expected));
            // The ink count here only counts pixels whose r + g + b is below 600, so near-white
            // background is left out. It is checked only for the inner window at x = 70, since the
            // corner windows may be empty.
            int32_t ink = 0;
            for (int32_t y = 0; y < part->GetHeight(); ++y)
                for (int32_t x = 0; x < part->GetWidth(); ++x) {
                    const TRGB c = part->GetPixels(x, y);
                    ink += c.r + c.g + c.b < 600;
                }
            if (window.Left == 70) {
                EXPECT_GT(ink, 0) << "the window shows some of the text or frame";
            }
        }
    // Formatted text turned by a free angle is drawn whole.
    TOVTextLayer turned(nullptr);
    turned.SetRichText(kTwoParagraphs);
    turned.SetEnableFormatting(true);
    turned.SetRotate(30);
    std::unique_ptr<TOVBitmap> part;
    // RenderContentWindow returns false and leaves the part null, so the caller has to draw this
    // layer whole.
    EXPECT_FALSE(turned.RenderContentWindow(part, 400, 400, Bounds(70, 45, 150, 90), false, true));
    EXPECT_FALSE(part);
}

// A locked frame keeps the proportions its shape had before the border's turn, and the layer reports a
// changed ratio by those proportions.
TEST(TOVTextLayerState, ALockedFramesRatioIsThatOfItsShapeBeforeTheBordersTurn) {
    struct TCase {
        double BorderRotate;
        int32_t Width, Height;
        double Ratio;
    };
    // Box sides for 120 × 60 at 30°: 120·cos30 + 60·sin30 ≈ 134 and 120·sin30 + 60·cos30 ≈ 112. At
    // 330° the box is the same by symmetry. At 90° a 200 × 100 box holds a 100 × 200 shape, so the
    // ratio is 0.5.
    const TCase cases[] = {
        {0, 200, 100, 2.0},
        {90, 200, 100, 0.5},
        // 120 x 60 turned by 30 degrees has a 134 x 112 box.
        {30, 134, 112, 2.0},
        {330, 134, 112, 2.0},
        // At 45 degrees every rectangle has a square box: the box's ratio stands.
        {45, 150, 150, 1.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.BorderRotate);
        TOVTextLayer layer(nullptr);
        layer.SetBounds(0, 0, c.Width, c.Height);
        layer.SetBorderRotate(c.BorderRotate);
        // The aspect-ratio feature is reported only while locked and once the box has left the
        // proportions it was locked in. Here it is off before locking, still off right after
        // locking, and on once the width is doubled.
        EXPECT_FALSE(layer.SupportsFeature(TOVLayerFeature::ovlfAspectRatio)) << "not locked";
        layer.SetAspectRatioLocked(true);
        EXPECT_NEAR(layer.GetOriginalAspectRatio(), c.Ratio, 0.01);
        EXPECT_FALSE(layer.SupportsFeature(TOVLayerFeature::ovlfAspectRatio)) << "the box it was locked in";
        layer.SetWidth(c.Width * 2);
        EXPECT_TRUE(layer.SupportsFeature(TOVLayerFeature::ovlfAspectRatio)) << "twice as wide";
    }
    // Unlocked, the ratio is the box's own.
    TOVTextLayer free(nullptr);
    free.SetBounds(0, 0, 200, 100);
    free.SetBorderRotate(90);
    EXPECT_DOUBLE_EQ(free.GetOriginalAspectRatio(), 2.0);
}
