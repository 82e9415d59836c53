/*
 * Tests for TOVRichEdit covering RTF loading and saving, formats, editing, measuring, keyboard
 * handling and painting into bitmaps. Most tests load a document with SetRTFText, then read it
 * back through the selection (SetSelection, then GetSelAttributes or GetParagraph), or paint it
 * through the fixture's Paint helper. The painted bitmaps are checked through the alpha-channel
 * bounding box from InkOf and the colour search from HasColor, not against stored images. The
 * fixture's single fEdit is reused within a test, so each step sees the text, selection and
 * formats the steps before it left.
 */
#include "graphics/TOVBitmap.h"
#include "platform/graphics/TBitmap.h"
#include "tests/support/BitmapHelpers.h"
#include "tests/support/SampleDocument.h"
#include "text/TOVRichEdit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ov {
namespace {

using enum TOVHAlign;
using enum TOVVAlign;

using test::SameBytes;
using test::SampleDocument;
using test::TFileBackedScope;

// TColor keeps red in the low byte, then green, then blue, which is the order HasColor unpacks it
// in.
constexpr TColor kOrchid = 0xD670DA;     // red 218, green 112, blue 214
constexpr TColor kDodgerBlue = 0xFF901E; // red 30, green 144, blue 255

// Inclusive bounding box of the pixels found by InkOf. The starting values make any real pixel
// shrink Left and Top and grow Right and Bottom. Right stays -1 only when nothing was found, so
// Empty tests Right alone. For example, a single pixel at (5, 7) gives Width 1 and Height 1.
struct TInk {
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = -1, Bottom = -1; // inclusive
    bool Empty() const { return Right < 0; }
    int32_t Width() const { return Right - Left + 1; }
    int32_t Height() const { return Bottom - Top + 1; }
};

// Pixels whose alpha is at least aThreshold, within rows [aTop, aBottom).
TInk InkOf(TOVBitmap& aBitmap, int32_t aThreshold = 128, int32_t aTop = 0, int32_t aBottom = INT32_MAX) {
    // Scans the alpha channel rather than the colour bytes, so the result is what the text
    // covered, whatever its colour. The bottom row is clamped to the bitmap height, so the
    // INT32_MAX default means "to the end".
    TInk ink;
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = aTop; y < std::min(aBottom, aBitmap.GetHeight()); ++y) {
        const uint8_t* row = alpha->GetScanLine(y);
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x) {
            if (row[x] < aThreshold)
                continue;
            ink.Left = std::min(ink.Left, x);
            ink.Right = std::max(ink.Right, x);
            ink.Top = std::min(ink.Top, y);
            ink.Bottom = std::max(ink.Bottom, y);
        }
    }
    return ink;
}

// Whether an opaque pixel lies within aTolerance of aColor in every channel.
bool HasColor(TOVBitmap& aBitmap, TColor aColor, int aTolerance = 24) {
    // With no alpha channel every pixel counts; with one, only pixels of alpha 230 or more are
    // tested, so faint anti-aliased edges do not match.
    TOVBitmap* alpha = aBitmap.GetAlphaChannelOpt();
    for (int32_t y = 0; y < aBitmap.GetHeight(); ++y) {
        const uint8_t* bgr = aBitmap.GetScanLine(y);
        const uint8_t* a = alpha ? alpha->GetScanLine(y) : nullptr;
        for (int32_t x = 0; x < aBitmap.GetWidth(); ++x) {
            if (a && a[x] < 230)
                continue;
            // Scan lines hold three bytes per pixel in blue, green, red order, while TColor has
            // red in its low byte, hence the crossed shifts below.
            const int b = bgr[x * 3], g = bgr[x * 3 + 1], r = bgr[x * 3 + 2];
            if (std::abs(r - static_cast<int>(aColor & 0xFF)) <= aTolerance &&
                std::abs(g - static_cast<int>((aColor >> 8) & 0xFF)) <= aTolerance &&
                std::abs(b - static_cast<int>((aColor >> 16) & 0xFF)) <= aTolerance)
                return true;
        }
    }
    return false;
}

class RichEditTest : public testing::Test {
protected:
    // Loads aRtf, then paints it into a fresh 24-bit bitmap with an alpha channel and wrapping on.
    // The sixth PaintTo argument, true, asks for the alpha channel
    // (WithoutAlphaOrBackgroundTheTextLandsOnTheImage passes false and gets none). The last
    // argument enables wrapping, as NoWrappingWithoutAllowWrapping shows. A default aR is an empty
    // rectangle, and these tests use it to mean the whole bitmap.
    std::unique_ptr<TOVBitmap> Paint(const std::string& aRtf, int32_t aWidth, int32_t aHeight,
                                     TOVHAlign aHAlign = ovhLeft, TOVVAlign aVAlign = ovvTop,
                                     double aScale = 1, bool aBackground = false, TRect aR = {}) {
        fEdit.SetRTFText(aRtf);
        auto bitmap = std::make_unique<TOVBitmap>(aWidth, aHeight, TOVPixelFormat::ov24RGB);
        fEdit.PaintTo(bitmap.get(), aR, aHAlign, aVAlign, aBackground, true, aScale, aScale, true);
        return bitmap;
    }

    // Built with a null owner, so it works without any window. gtest gives each test a new
    // fixture.
    TOVRichEdit fEdit{nullptr};
};

TEST_F(RichEditTest, SampleDocumentTextAndFormats) {
    const std::string rtf = SampleDocument();
    // Pins the sample's size so the positions below still point into the words named beside them.
    ASSERT_EQ(rtf.size(), 567u);
    fEdit.SetRTFText(rtf);
    EXPECT_EQ(fEdit.GetText(), "Rich Editing Control\r\n(Used by TOVTextLayer)\r\n\r\n"
                               "A rich edit control allows formatting and multiple lines of text.\r\n");
    EXPECT_EQ(fEdit.GetDefAttributes().GetName(), "Arial");
    EXPECT_EQ(fEdit.GetDefAttributes().GetSize(), 12);
    // 16 pixels is 12 points at 96 pixels per inch (12 × 96 / 72).
    EXPECT_EQ(fEdit.GetDefAttributes().GetHeight(), 16);

    struct TExpected {
        int32_t Position;
        const char* Name;
        int32_t Size;
        bool Bold;
        TColor Color;
        TOVParaAlignment Alignment;
    };
    // Positions in UTF-16 units; a paragraph mark counts one.
    const TExpected expected[] = {
        {0, "Arial", 16, true, kOrchid, TOVParaAlignment::paCenter},             // "Rich"
        {14, "Arial", 16, true, kDodgerBlue, TOVParaAlignment::paCenter},        // "Control"
        {22, "Arial", 8, true, clBlack, TOVParaAlignment::paCenter},             // "(Used"
        {44, "Arial", 10, false, clBlack, TOVParaAlignment::paLeftJustify},      // the empty paragraph
        {45, "Mistral", 15, false, clBlack, TOVParaAlignment::paLeftJustify},    // "A rich"
        {45 + 38, "Arial", 10, false, clBlack, TOVParaAlignment::paLeftJustify}, // "and multiple"
    };
    // Each check selects one unit at the given position and reads the format of that unit. 45 + 38
    // lands on "and": "A rich edit control allows formatting " is 38 units long.
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Position);
        // Moving the selection is what retargets GetSelAttributes and GetParagraph.
        fEdit.SetSelection(e.Position, e.Position + 1, false);
        TOVTextAttributes& sel = fEdit.GetSelAttributes();
        EXPECT_EQ(sel.GetName(), e.Name);
        EXPECT_EQ(sel.GetSize(), e.Size);
        EXPECT_EQ(sel.GetBold(), e.Bold);
        EXPECT_EQ(sel.GetColor(), e.Color);
        EXPECT_EQ(fEdit.GetParagraph().GetAlignment(), e.Alignment);
    }
    // The range is end-exclusive: 83 to 86 gives exactly the three letters.
    EXPECT_EQ(fEdit.GetTextRange(45 + 38, 45 + 41), "and");
}

TEST_F(RichEditTest, SamplePaintedWithAlpha) {
    // Two sizes: the small one forces wrapping, the large one leaves the title on one line.
    for (const auto& [width, height] : {std::pair{100, 100}, std::pair{400, 200}}) {
        SCOPED_TRACE(width);
        auto bitmap = Paint(SampleDocument(), width, height);
        ASSERT_TRUE(bitmap->GetAlphaChannelOpt());
        EXPECT_TRUE(HasColor(*bitmap, kOrchid));
        EXPECT_TRUE(HasColor(*bitmap, kDodgerBlue));
        EXPECT_TRUE(HasColor(*bitmap, clBlack));
        // The background of the near-white pass is almost transparent; black text is opaque.
        EXPECT_EQ(bitmap->GetAlphaChannelOpt()->GetScanLine(height - 1)[width - 1], 1);
        // A threshold of 255 demands at least one fully opaque pixel.
        EXPECT_EQ(InkOf(*bitmap, 255).Empty(), false);
    }
    auto wide = Paint(SampleDocument(), 400, 200);
    const TInk title = InkOf(*wide, 128, 0, 20);
    ASSERT_FALSE(title.Empty());
    // The title is centred, so the blank margins left and right of its ink (Left, and 399 − Right)
    // must match within 2 pixels.
    EXPECT_LE(std::abs(title.Left - (399 - title.Right)), 2) << title.Left << " " << title.Right;
}

TEST_F(RichEditTest, PaintBackgroundGivesNoAlpha) {
    auto bitmap = Paint(SampleDocument(), 200, 100, ovhLeft, ovvTop, 1, true);
    // With a background painted, the whole image is opaque and no alpha channel is created.
    EXPECT_EQ(bitmap->GetAlphaChannelOpt(), nullptr);
    EXPECT_TRUE(HasColor(*bitmap, kOrchid));
}

TEST_F(RichEditTest, WithoutAlphaOrBackgroundTheTextLandsOnTheImage) {
    fEdit.SetRTFText(SampleDocument());
    // The image starts filled with lime, so any pixel the text does not touch must still read lime
    // afterwards.
    TOVBitmap bitmap(200, 100, clLime, 255);
    fEdit.PaintTo(&bitmap, TRect{}, ovhLeft, ovvTop, false, false, 1, 1, true);
    EXPECT_EQ(bitmap.GetAlphaChannelOpt(), nullptr);
    EXPECT_EQ(bitmap.GetPixelFormat(), TOVPixelFormat::ov24RGB);
    // The bottom-right pixel, read in blue, green, red byte order: 0, 255, 0 is lime, left
    // untouched.
    const uint8_t* corner = bitmap.GetScanLine(99) + 3 * 199;
    EXPECT_EQ(corner[0], 0); // blue
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 0);
    EXPECT_TRUE(HasColor(bitmap, kOrchid));
}

TEST_F(RichEditTest, HiddenTextIsKeptButNotShown) {
    // \fs40 is in half points, hence the size of 20 read back below.
    auto plain = Paint("{\\rtf1\\fs40 AB}", 200, 60);
    auto hidden = Paint("{\\rtf1\\fs40 A{\\v\\cf1 hidden words}B}", 200, 60);
    // The hidden run stays in the text; position 2 lies inside it.
    EXPECT_EQ(fEdit.GetText(), "Ahidden wordsB");
    fEdit.SetSelection(2, 3, false);
    EXPECT_TRUE(fEdit.GetSelAttributes().GetHidden());
    EXPECT_EQ(fEdit.GetSelAttributes().GetSize(), 20);
    const TInk a = InkOf(*plain), b = InkOf(*hidden);
    // The ink of "A…B" with hidden words between them is no wider than "AB", so the hidden run
    // takes up no room.
    EXPECT_NEAR(b.Width(), a.Width(), 1);
    EXPECT_EQ(b.Height(), a.Height());
}

TEST_F(RichEditTest, PaintsIntoAPlatformBitmap) {
    fEdit.SetRTFText(SampleDocument());
    fEdit.SetColor(clYellow);
    // Both platform pixel formats go through the TBitmap overload, which takes no alpha argument.
    // Each result is copied back into a 24-bit TOVBitmap so HasColor can read it.
    for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(300, 100);
        fEdit.PaintTo(&bitmap, TRect{}, ovhLeft, ovvTop, true, 1, 1, true);
        TOVBitmap copy;
        copy.CopyFromTBitmap(bitmap, false);
        copy.SetPixelFormat(TOVPixelFormat::ov24RGB);
        // A tolerance of 0 asks for exactly the yellow set by SetColor, which shows where the
        // background was filled.
        EXPECT_TRUE(HasColor(copy, clYellow, 0)) << "the control's colour as background";
        EXPECT_TRUE(HasColor(copy, kOrchid));
        EXPECT_TRUE(HasColor(copy, kDodgerBlue));
    }
}

TEST_F(RichEditTest, DoubleScaleDoublesTheInk) {
    auto single = Paint(SampleDocument(), 400, 200);
    auto twice = Paint(SampleDocument(), 800, 400, ovhLeft, ovvTop, 2);
    const TInk a = InkOf(*single), b = InkOf(*twice);
    ASSERT_FALSE(a.Empty());
    // The allowance grows with size: for ink 250 pixels wide it is 2 + 10 = 12 pixels.
    EXPECT_NEAR(b.Width(), 2 * a.Width(), 2 + a.Width() / 25);
    EXPECT_NEAR(b.Height(), 2 * a.Height(), 2 + a.Height() / 25);
    EXPECT_NEAR(b.Left, 2 * a.Left, 2);
}

TEST_F(RichEditTest, AlignmentInsideTheRectangle) {
    const std::string hello = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 Hello}";
    auto left = Paint(hello, 100, 100);
    const TInk l = InkOf(*left);
    ASSERT_FALSE(l.Empty());
    auto centred = Paint(hello, 100, 100, ovhCenter, ovvBottom);
    const TInk c = InkOf(*centred);
    // The text's advance is about its ink; the free space is split in two.
    EXPECT_NEAR(c.Left, l.Left + (100 - l.Width()) / 2, 3);
    EXPECT_LE(c.Bottom, 99);
    // Bottom alignment may leave a few pixels below the ink for descent, so up to 8 pixels of gap
    // are allowed.
    EXPECT_GE(c.Bottom, 99 - 8);
    EXPECT_EQ(c.Height(), l.Height());
    auto right = Paint(hello, 100, 100, ovhRight, ovvCenter);
    const TInk r = InkOf(*right);
    EXPECT_NEAR(r.Right, 99, 3);
    // Vertical centring is checked through the middle row of the ink, against the middle of the
    // 100-pixel rectangle.
    EXPECT_NEAR((r.Top + r.Bottom) / 2, 50, 4);
}

TEST_F(RichEditTest, LongTextsAndScaledPlacementKeepAllTheirInk) {
    std::string many = "{\\rtf1\\fs16 ";
    // 80 paragraphs plus "last" make 81 lines of 8-point text. The 1400-pixel-tall bitmap is tall
    // enough to hold them all.
    for (int i = 0; i < 80; ++i)
        many += "line\\par ";
    many += "last}";
    auto tall = Paint(many, 100, 1400);
    const TInk all = InkOf(*tall);
    EXPECT_LT(all.Top, 8);
    EXPECT_GT(all.Bottom, 80 * 12); // the 81st line, below the first 64
    // At twice the size, centred at the bottom of the rectangle: ink where the placement puts it.
    const std::string hello = "{\\rtf1\\fs24 Hello}";
    auto scaled = Paint(hello, 300, 300, ovhCenter, ovvBottom, 2);
    const TInk s = InkOf(*scaled);
    ASSERT_FALSE(s.Empty());
    EXPECT_LE(s.Bottom, 299);
    // At scale 2 the 12-point text is about twice as tall, so the gap below it may be up to 16
    // pixels.
    EXPECT_GE(s.Bottom, 299 - 16);
    EXPECT_NEAR((s.Left + s.Right) / 2, 150, 6);
}

TEST_F(RichEditTest, NoWrappingWithoutAllowWrapping) {
    fEdit.SetRTFText("{\\rtf1 one two three four five six seven eight nine ten}");
    // The bitmap is only 60 pixels wide, far narrower than the sentence. The same bitmap is
    // painted twice: first with the last argument false (no wrapping), then true.
    TOVBitmap narrow(60, 200, TOVPixelFormat::ov24RGB);
    fEdit.PaintTo(&narrow, TRect{}, ovhLeft, ovvTop, false, true, 1, 1, false);
    const TInk oneLine = InkOf(narrow);
    fEdit.PaintTo(&narrow, TRect{}, ovhLeft, ovvTop, false, true, 1, 1, true);
    const TInk wrapped = InkOf(narrow);
    EXPECT_LT(oneLine.Height(), 20);
    // Without wrapping the text stays on one line under 20 pixels tall; with wrapping it needs
    // more than three such lines.
    EXPECT_GT(wrapped.Height(), 3 * oneLine.Height());
}

// The mask pass paints the control's own layout on black, and the colour pass less it is what black
// text would leave: the alpha is the alpha of the same text recoloured black, in wrapped and unwrapped,
// scaled and aligned layouts, and no second document is made for it. Painting leaves the colours of
// the text as they were.
TEST_F(RichEditTest, TheAlphaIsTheAlphaOfTheTextRecolouredBlack) {
    // The sample plus a red document with italic, underline and two paragraphs. The three layouts
    // vary width, wrapping, scale and horizontal alignment.
    const std::string texts[] = {SampleDocument(),
                                 "{\\rtf1{\\colortbl;\\red200\\green30\\blue30;}\\cf1 red {\\i italic} "
                                 "{\\ul underlined} words\\par second line}"};
    struct TLayout {
        int32_t Width, Height;
        double Scale;
        bool Wrap;
        TOVHAlign HAlign;
    };
    const TLayout layouts[] = {
        {160, 120, 1, true, ovhLeft}, {300, 90, 1, false, ovhCenter}, {220, 200, 1.7, true, ovhRight}};
    for (const std::string& text : texts)
        for (const TLayout& l : layouts) {
            SCOPED_TRACE(std::to_string(l.Width) + " x " + std::to_string(l.Height));
            // A second control whose every run is forced to black through the engine gives the
            // reference alpha. fEdit keeps its colours and must give the same alpha byte for byte.
            TOVRichEdit black{nullptr};
            black.SetRTFText(text);
            black.GetEngine().SetAllTextColor(clBlack);
            fEdit.SetRTFText(text);
            TOVBitmap ownLayout(l.Width, l.Height, TOVPixelFormat::ov24RGB),
                recoloured(l.Width, l.Height, TOVPixelFormat::ov24RGB);
            fEdit.PaintTo(&ownLayout, TRect{}, l.HAlign, ovvTop, false, true, l.Scale, l.Scale, l.Wrap);
            black.PaintTo(&recoloured, TRect{}, l.HAlign, ovvTop, false, true, l.Scale, l.Scale, l.Wrap);
            ASSERT_FALSE(InkOf(ownLayout).Empty());
            // SameBytes compares the whole alpha channels, so a one-pixel shift in layout would
            // fail here.
            EXPECT_TRUE(SameBytes(*ownLayout.GetAlphaChannel(), *recoloured.GetAlphaChannel()));
        }
    fEdit.SetRTFText(SampleDocument());
    EXPECT_TRUE(HasColor(*Paint(SampleDocument(), 200, 120), kOrchid));
}

// What is painted opaque in a colour of its own, as a highlight behind words, stays opaque with alpha:
// only the background the text is painted on becomes transparent.
TEST_F(RichEditTest, AHighlightIsOpaqueWithAlpha) {
    // The colour table's entry 1 is pure yellow, and \highlight1 puts it behind the first two
    // words.
    const auto painted = Paint("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}"
                               "{\\highlight1 highlighted words} plain words}",
                               300, 40);
    TOVBitmap* alpha = painted->GetAlphaChannel();
    int32_t opaqueYellow = 0, clear = 0;
    for (int32_t y = 0; y < painted->GetHeight(); ++y)
        for (int32_t x = 0; x < painted->GetWidth(); ++x) {
            const TRGB p = painted->GetPixels(x, y);
            const int a = alpha->GetScanLine(y)[x];
            // Only exact yellow at full alpha counts as highlight, and alpha 0 or 1 counts as
            // background. The 1 matches the near-transparent value seen in SamplePaintedWithAlpha.
            opaqueYellow += a == 255 && p.r == 255 && p.g == 255 && p.b == 0;
            clear += a <= 1;
        }
    EXPECT_GT(opaqueYellow, 200) << "the highlight";
    // Half of the 300 × 40 = 12000 pixels must be clear, so the highlight may not spread over the
    // whole line.
    EXPECT_GT(clear, 300 * 20) << "the background";
}

// Painting into a file-backed bitmap, paged through windows of a few rows, gives the bytes painting
// in memory gives, with and without a background.
TEST_F(RichEditTest, PaintingIntoAFileBackedBitmapGivesTheBytesOfMemory) {
    for (bool background : {false, true}) {
        // Made before the TFileBackedScope exists, so this bitmap is in memory, as the assertion
        // checks. The one made inside the scope is file-backed.
        auto inMemory = Paint(SampleDocument(), 180, 120, ovhCenter, ovvCenter, 1, background);
        ASSERT_EQ(inMemory->GetLocation(), TOVLocation::ovMemory);
        // A new scope each iteration, so it ends before the next in-memory bitmap is made.
        TFileBackedScope files;
        auto inFile = Paint(SampleDocument(), 180, 120, ovhCenter, ovvCenter, 1, background);
        ASSERT_EQ(inFile->GetLocation(), TOVLocation::ovFile);
        EXPECT_TRUE(SameBytes(*inFile, *inMemory)) << "background " << background;
    }
}

// Painting keeps the shaped lines for the next paint; edits made in between still show in it.
TEST_F(RichEditTest, EditsBetweenPaintsShowInTheNextPaint) {
    auto first = Paint("{\\rtf1\\fs40 ab\\par cd}", 300, 100);
    const TInk before = InkOf(*first);
    ASSERT_FALSE(before.Empty());
    // Replaces "ab" with six W's and colours them blue. Both edits come after the first paint, so
    // they must reach the next paint even though the first paint kept its shaped lines.
    fEdit.SetSelection(0, 2, false);
    fEdit.SetSelText("WWWWWW");
    fEdit.SetSelection(0, 6, false);
    fEdit.GetSelAttributes().SetColor(kDodgerBlue);
    TOVBitmap second(300, 100, TOVPixelFormat::ov24RGB);
    fEdit.PaintTo(&second, TRect{}, ovhLeft, ovvTop, false, true, 1, 1, true);
    const TInk after = InkOf(second);
    EXPECT_GT(after.Width(), 2 * before.Width());
    EXPECT_TRUE(HasColor(second, kDodgerBlue));
    // The first bitmap is a separate image, so later edits cannot change it.
    EXPECT_FALSE(HasColor(*first, kDodgerBlue));
}

TEST_F(RichEditTest, FormattedTextGoesInWithItsOwnFormat) {
    using enum TFontStyle;
    fEdit.SetRTFText("{\\rtf1\\fs24 ab}");
    // An empty selection at 1 is a caret between "a" and "b". The insertion lands there and leaves
    // the caret after "XY", at 3.
    fEdit.SetSelection(1, 1, false);
    fEdit.InsertFormattedText("XY", TFontStyles{fsBold}, "Courier New", clRed, 20);
    EXPECT_EQ(fEdit.GetText(), "aXYb");
    int32_t start = -1, end = -1;
    fEdit.GetSelection(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // The reference is taken once and still follows each later SetSelection, so it always reports
    // the current selection.
    TOVTextAttributes& selected = fEdit.GetSelAttributes();
    fEdit.SetSelection(1, 3, false);
    EXPECT_TRUE(selected.GetBold());
    EXPECT_EQ(selected.GetName(), "Courier New");
    EXPECT_EQ(selected.GetColor(), clRed);
    // The last InsertFormattedText argument comes back through GetHeight, not GetSize.
    EXPECT_EQ(selected.GetHeight(), 20);
    fEdit.SetSelection(3, 4, false);
    EXPECT_FALSE(selected.GetBold()) << "the text after keeps its format";
    EXPECT_NE(selected.GetColor(), clRed);

    TFont font;
    font.SetName("Times New Roman");
    font.SetStyle(TFontStyles{fsItalic});
    // The selection is at 0, yet the text goes on at the end: AddFormattedText appends.
    fEdit.SetSelection(0, 0, false);
    fEdit.AddFormattedText("Z", font);
    EXPECT_EQ(fEdit.GetText(), "aXYbZ");
    fEdit.SetSelection(4, 5, false);
    EXPECT_TRUE(selected.GetItalic());
    EXPECT_EQ(selected.GetName(), "Times New Roman");

    fEdit.AddLine("next");
    // AddLine puts a paragraph break before its text when the document is not empty. After Clear
    // no break is added.
    EXPECT_EQ(fEdit.GetText(), "aXYbZ\r\nnext");
    fEdit.Clear();
    fEdit.AddLine("first");
    EXPECT_EQ(fEdit.GetText(), "first");
}

TEST_F(RichEditTest, FilesOpenAndSave) {
    const std::string folder = testing::TempDir();
    fEdit.SetRTFText(SampleDocument());
    ASSERT_TRUE(fEdit.SaveToFile(folder + "ov_saved.rtf"));
    EXPECT_EQ(fEdit.GetFilename(), folder + "ov_saved.rtf");
    TOVRichEdit other(nullptr);
    // A fresh control opens the saved file and must produce identical RTF; the file name is
    // recorded on both save and open.
    ASSERT_TRUE(other.OpenFromFile(folder + "ov_saved.rtf"));
    EXPECT_EQ(other.GetRTFText(), fEdit.GetRTFText());
    EXPECT_EQ(other.GetFilename(), folder + "ov_saved.rtf");

    // Not RTF: the file is read as plain text, and its "\n" comes back as "\r\n".
    std::ofstream(folder + "ov_plain.txt") << "just text\nsecond";
    ASSERT_TRUE(other.OpenFromFile(folder + "ov_plain.txt"));
    EXPECT_EQ(other.GetText(), "just text\r\nsecond");

    // The folder "missing" is never created, so opening and saving there must both fail.
    EXPECT_FALSE(other.OpenFromFile(folder + "missing/none.rtf"));
    EXPECT_FALSE(other.SaveToFile(folder + "missing/none.rtf"));
    EXPECT_EQ(other.GetFilename(), folder + "ov_plain.txt") << "a failure keeps the last name";
    EXPECT_EQ(other.GetText(), "just text\r\nsecond");
}

TEST_F(RichEditTest, EmptyRtfTextReadsAsAnEmptyDocument) {
    fEdit.SetRTFText(SampleDocument());
    fEdit.SetRTFText("");
    // Even an empty string counts as a change, and it clears the text loaded before.
    EXPECT_TRUE(fEdit.GetRTFTextChanged());
    EXPECT_EQ(fEdit.GetText(), "");
    const std::string rtf = fEdit.GetRTFText();
    // rfind starting at 0 tests for a prefix: the saved form is still an RTF document.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(fEdit.TextHeight(nullptr, 0), 0);
}

TEST_F(RichEditTest, PlainTextIsTakenAsItIs) {
    // SetText does not parse RTF; the braces and backslashes stay as characters.
    fEdit.SetText("{\\rtf1 not parsed}\r\nsecond");
    EXPECT_EQ(fEdit.GetText(), "{\\rtf1 not parsed}\r\nsecond");
    // 18 characters, one for the "\r\n" mark, then 6: 25 in all.
    EXPECT_EQ(fEdit.GetTextLengthEx(), 25); // a paragraph mark counts one
}

TEST_F(RichEditTest, Measuring) {
    fEdit.SetRTFText(
        "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 alpha beta gamma delta epsilon zeta eta theta}");
    // A width of 0 means no wrapping, so this is the height of one line. A width of 80 forces the
    // sentence onto more than three lines.
    const int32_t oneLine = fEdit.TextHeight(nullptr, 0);
    EXPECT_GT(oneLine, 10);
    EXPECT_LT(oneLine, 25);
    EXPECT_GT(fEdit.TextHeight(nullptr, 80), 3 * oneLine);
    const int32_t width = fEdit.TextWidth(false);
    EXPECT_GT(width, 300);
    const TSize wrapped = fEdit.TextSize(150, true);
    EXPECT_LE(wrapped.cx, 150);
    // TextSize at 150 with wrapping must agree with TextHeight at the width it reports.
    EXPECT_EQ(wrapped.cy, fEdit.TextHeight(nullptr, wrapped.cx));
    const TSize free = fEdit.TextSize(0, true);
    // Asking for width 0 with wrapping gives the unwrapped width and a single line.
    EXPECT_EQ(free.cx, width);
    EXPECT_EQ(free.cy, oneLine);
}

// A long text measures whole, however far its layout had got: height, widest line and the ink of a
// paint that shows only its start.
TEST_F(RichEditTest, ALongTextMeasuresWholeAndPaintsItsStart) {
    const std::string arial = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ";
    fEdit.SetRTFText(arial + "one line}");
    // The height of one line at 400 pixels; every line of the long document below should have this
    // same height.
    const int32_t oneLine = fEdit.TextHeight(nullptr, 400);
    std::string lines = arial;
    for (int i = 0; i < 3000; ++i)
        lines += "line " + std::to_string(i) + "\\par ";
    fEdit.SetRTFText(lines + "a last line much wider than every other one}");
    // 3000 paragraphs plus the wide last line make 3001 lines of equal height, so the measured
    // height is exactly 3001 times one line.
    EXPECT_EQ(fEdit.TextHeight(nullptr, 400), 3001 * oneLine);
    EXPECT_GT(fEdit.TextWidth(false), 250);
    // Only the first 100 pixels are painted, yet the ink must reach from the top line to within
    // two lines of the bottom.
    const auto painted = Paint(lines + "}", 200, 100);
    const TInk ink = InkOf(*painted);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LT(ink.Top, oneLine);
    EXPECT_GT(ink.Bottom, 100 - 2 * oneLine);
}

TEST_F(RichEditTest, OptionalHyphenShowsOnlyWhereTheLineBreaks) {
    const std::string arial = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs48 ";
    fEdit.SetRTFText(arial + "hyphenation}");
    const int32_t width = fEdit.TextWidth(false);
    const int32_t oneLine = fEdit.TextHeight(nullptr, 0);
    // \- is an optional hyphen: it adds no width when the word is not broken. At three quarters of
    // the width it lets the word split into exactly two lines.
    fEdit.SetRTFText(arial + "hyphen\\-ation}");
    EXPECT_EQ(fEdit.TextWidth(false), width);
    EXPECT_EQ(fEdit.TextHeight(nullptr, width * 3 / 4), 2 * oneLine);
}

TEST_F(RichEditTest, ZoomSelectionAndFaceNames) {
    EXPECT_EQ(fEdit.GetZoom(), 100);
    fEdit.SetZoom(150);
    EXPECT_EQ(fEdit.GetZoom(), 150);
    // Setting zoom to 0 brings back 100.
    fEdit.SetZoom(0);
    EXPECT_EQ(fEdit.GetZoom(), 100);

    fEdit.SetRTFText("{\\rtf1 first line\\par second line\\par third}");
    // "first line" takes 0 to 9 and its mark 10, so a caret at 14 lies inside "second line".
    // SelectAll(true) then selects just that paragraph's text.
    fEdit.SetSelection(14, 14, false);
    fEdit.SelectAll(true);
    int32_t start = 0, end = 0;
    fEdit.GetSelection(start, end);
    EXPECT_EQ(fEdit.GetSelText(), "second line");
    fEdit.SelectAll();
    fEdit.GetSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, fEdit.GetTextLengthEx());

    TFont font;
    font.SetName(std::string(40, 'N'));
    fEdit.GetDefAttributes().Assign(font);
    // A 40-character face name is kept as its first 31 characters.
    EXPECT_EQ(fEdit.GetDefAttributes().GetName(), std::string(31, 'N'));
}

TEST_F(RichEditTest, DefaultFormatFollowsAFont) {
    // Assigning the font to the default attributes changes the look of the plain text that is
    // already there, as the reads at position 0 show.
    fEdit.SetText("plain");
    TFont font;
    font.SetName("Courier New");
    font.SetSize(20);
    font.SetStyle(TFontStyles{TFontStyle::fsItalic});
    font.SetColor(clRed);
    fEdit.GetDefAttributes().Assign(font);
    fEdit.SetSelection(0, 1, false);
    EXPECT_EQ(fEdit.GetSelAttributes().GetName(), "Courier New");
    EXPECT_EQ(fEdit.GetSelAttributes().GetSize(), 20);
    EXPECT_TRUE(fEdit.GetSelAttributes().GetItalic());
    EXPECT_EQ(fEdit.GetSelAttributes().GetColor(), clRed);
    TFont back;
    // AssignTo copies the selection's format back into a TFont.
    fEdit.GetSelAttributes().AssignTo(back);
    EXPECT_EQ(back.GetName(), "Courier New");
    EXPECT_EQ(back.GetSize(), 20);
}

TEST_F(RichEditTest, KeyboardShortcutsFormatTheSelection) {
    fEdit.SetRTFText("{\\rtf1 some words}");
    fEdit.SetSelection(0, 4, false);
    uint16_t key = 'B';
    // A handled shortcut sets the key to 0 so nothing else acts on it; Ctrl+B makes the selection
    // bold.
    fEdit.KeyDown(key, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(fEdit.GetSelAttributes().GetBold());
    key = 'E';
    fEdit.KeyDown(key, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(fEdit.GetParagraph().GetAlignment(), TOVParaAlignment::paCenter);
    key = 'Q';
    fEdit.KeyDown(key, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(key, 'Q'); // not a shortcut: passes on

    char16_t space = u' ';
    // Ctrl+Space also zeroes its character, and it takes the bold off again.
    fEdit.KeyPress(space, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(space, 0);
    EXPECT_FALSE(fEdit.GetSelAttributes().GetBold());

    fEdit.SetWantReturns(false);
    // 0x0D is Enter; with WantReturns off it is still consumed.
    key = 0x0D;
    fEdit.KeyDown(key, {});
    EXPECT_EQ(key, 0);
    // With shortcuts off, Ctrl+B passes through unchanged.
    fEdit.SetKeyboardShortcuts(false);
    key = 'B';
    fEdit.KeyDown(key, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(key, 'B');
    key = 'L';
    fEdit.KeyDown(key, {TShiftStateItem::ssCtrl});
    EXPECT_EQ(key, 0); // the control's own shortcut is off too
}

TEST_F(RichEditTest, LoadingTheSameRtfAgainRestoresIt) {
    const std::string rtf = "{\\rtf1 some words}";
    fEdit.SetRTFText(rtf);
    fEdit.SetSelection(0, 4, false);
    fEdit.GetSelAttributes().SetBold(true);
    // Bold was applied since the last load, so the same RTF reloads in full and the bold goes
    // away.
    fEdit.SetRTFText(rtf); // changed since: loaded again
    fEdit.SetSelection(0, 4, false);
    EXPECT_FALSE(fEdit.GetSelAttributes().GetBold());
    fEdit.GetDefAttributes().SetSize(30);
    fEdit.SetRTFText(rtf);
    // Reloading also puts the default size back to the document's 12.
    EXPECT_EQ(fEdit.GetDefAttributes().GetSize(), 12);
    fEdit.SetSelection(2, 5, false);
    fEdit.SetRTFText(rtf); // unchanged: only the selection starts again
    int32_t start = -1, end = -1;
    fEdit.GetSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    // Neither reload leaves anything to undo.
    EXPECT_FALSE(fEdit.CanUndo());
}

TEST_F(RichEditTest, AttributeWritesChangeOnlyTheirProperty) {
    fEdit.SetRTFText(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\i ab\\f1\\i0\\fs40 cd\\par ef}");
    fEdit.SetSelection(0, 5, false); // across the paragraph mark
    fEdit.GetSelAttributes().SetBold(true);
    fEdit.GetSelAttributes().SetColor(clRed);
    struct TExpected {
        int32_t Position;
        const char* Name;
        int32_t Size;
        bool Italic;
    };
    for (const TExpected& e : {TExpected{0, "Arial", 12, true}, TExpected{2, "Courier New", 20, false},
                               TExpected{4, "Courier New", 20, false}}) {
        SCOPED_TRACE(e.Position);
        fEdit.SetSelection(e.Position, e.Position + 1, false);
        EXPECT_TRUE(fEdit.GetSelAttributes().GetBold());
        EXPECT_EQ(fEdit.GetSelAttributes().GetColor(), clRed);
        EXPECT_EQ(fEdit.GetSelAttributes().GetName(), e.Name);
        EXPECT_EQ(fEdit.GetSelAttributes().GetSize(), e.Size);
        EXPECT_EQ(fEdit.GetSelAttributes().GetItalic(), e.Italic);
    }
    fEdit.SetSelection(5, 6, false); // after the selection: untouched
    EXPECT_FALSE(fEdit.GetSelAttributes().GetBold());
    // Two undos, one for the colour and one for the bold.
    fEdit.Undo();
    fEdit.Undo();
    fEdit.SetSelection(0, 1, false);
    EXPECT_FALSE(fEdit.GetSelAttributes().GetBold());
}

TEST_F(RichEditTest, ParagraphWritesChangeOnlyTheirProperty) {
    // \li is in twips: 200 and 400 read back as 10 and 20 points. "one" and its mark take 0..3,
    // "two" and its mark 4..7, and "three" starts at 8.
    fEdit.SetRTFText("{\\rtf1\\li200 one\\par\\pard\\li400\\qr two\\par\\pard three}");
    // Touching any part of a paragraph changes the whole paragraph, so this selection centres the
    // first two.
    fEdit.SetSelection(1, 6, false); // the first two paragraphs
    fEdit.GetParagraph().SetAlignment(TOVParaAlignment::paCenter);
    fEdit.SetSelection(0, 0, false);
    EXPECT_EQ(fEdit.GetParagraph().GetAlignment(), TOVParaAlignment::paCenter);
    EXPECT_EQ(fEdit.GetParagraph().GetLeftIndent(), 10);
    fEdit.SetSelection(5, 5, false);
    EXPECT_EQ(fEdit.GetParagraph().GetAlignment(), TOVParaAlignment::paCenter);
    EXPECT_EQ(fEdit.GetParagraph().GetLeftIndent(), 20);
    fEdit.SetSelection(9, 9, false);
    // \pard before "three" resets it, so it keeps the default left alignment.
    EXPECT_EQ(fEdit.GetParagraph().GetAlignment(), TOVParaAlignment::paLeftJustify);
}

TEST_F(RichEditTest, UndoRestoresTheFormat) {
    fEdit.SetRTFText("{\\rtf1 word}");
    // Loading a document leaves nothing to undo; only the bold write does.
    EXPECT_FALSE(fEdit.CanUndo());
    fEdit.SetSelection(0, 4, false);
    fEdit.GetSelAttributes().SetBold(true);
    ASSERT_TRUE(fEdit.CanUndo());
    fEdit.Undo();
    EXPECT_FALSE(fEdit.GetSelAttributes().GetBold());
    EXPECT_TRUE(fEdit.CanRedo());
}

// The resolved format of every character, paragraph marks included.
std::vector<TRichCharFormat> FormatsOf(TOVRichEdit& aEdit) {
    // Selects one unit at a time, so it moves aEdit's selection and leaves it on the last unit.
    std::vector<TRichCharFormat> formats;
    for (int32_t i = 0; i < aEdit.GetTextLengthEx(); ++i) {
        aEdit.SetSelection(i, i + 1, false);
        formats.push_back(aEdit.GetEngine().GetCharFormat(TRichScope::Selection));
    }
    return formats;
}

class RichEditRoundTrip : public testing::TestWithParam<std::string> {};

// Load, save, load: the second load must keep the text and every unit's format, and saving again
// must give the same RTF, so the saved form is a fixed point. The paragraph format is compared at
// position 0.
TEST_P(RichEditRoundTrip, LoadSaveLoadKeepsTextAndFormats) {
    TOVRichEdit first(nullptr), second(nullptr);
    first.SetRTFText(GetParam());
    const std::string saved = first.GetRTFText();
    second.SetRTFText(saved);
    EXPECT_EQ(second.GetText(), first.GetText());
    EXPECT_EQ(FormatsOf(second), FormatsOf(first)) << saved;
    EXPECT_EQ(second.GetRTFText(), saved);
    first.SetSelection(0, 0, false);
    second.SetSelection(0, 0, false);
    EXPECT_EQ(second.GetEngine().GetParaFormat(), first.GetEngine().GetParaFormat());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RichEditRoundTrip,
    testing::Values(
        SampleDocument(),
        "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\b bold\\b0\\i it\\i0\\ul u\\uldb d\\ulwave w\\ulnone"
        "\\strike s\\strike0\\v h\\v0\\cf1 c\\highlight1 b\\super 2\\sub 3\\nosupersub\\fs9 small}",
        "{\\rtf1\\qj\\li100\\ri200\\fi-50\\sb10\\sa20\\sl360\\slmult1\\tx500\\tx900 one\\par"
        "\\pard\\qc two\\par\\pard\\qr\\sl-300 three}",
        "{\\rtf1 \\u1488?\\u-10179?\\u-8704? \\'e9 \\u26085? line\\line break\\tab tab}",
        "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f7\\fmodern Courier New;}}"
        "a{\\f7 b{\\b c{\\i d}}}\\{\\}\\\\}",
        "plain text\r\nnot rtf"));

// A tiny Word document (one paragraph, "Imported" in bold) through LibreOffice, which the test
// command installs.
TEST(RichEditImport, WordDocumentThroughTheConverter) {
    TOVRichEdit edit(nullptr);
    // CanImportExport reports whether the converter can run; the test stops here without it.
    ASSERT_TRUE(edit.CanImportExport()) << "LibreOffice (soffice) is not installed";
    // OV_TEST_DATA_DIR is a string-literal macro, so it joins the file name at compile time.
    ASSERT_TRUE(edit.ImportFromWord(OV_TEST_DATA_DIR "/Imported.docx"));
    EXPECT_NE(edit.GetText().find("Imported text"), std::string::npos);
    // The first 8 units, the word "Imported", must come in bold.
    edit.SetSelection(0, 8, false);
    EXPECT_TRUE(edit.GetSelAttributes().GetBold());
    EXPECT_FALSE(edit.ImportFromWord(testing::TempDir() + "missing.docx"));
}

// Fails before any conversion, on a path that does not exist.
TEST(RichEditImport, MissingFileFails) {
    TOVRichEdit edit(nullptr);
    EXPECT_FALSE(edit.ImportFromWord("/nonexistent/file.docx"));
}

TEST_F(RichEditTest, ARunLongerThanAnyLineBreaksAnywhereAndWordsStayWhole) {
    // 5,000 characters without a break opportunity fill lines to the edge.
    fEdit.SetRTFText("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + std::string(5000, 'x') + "}");
    // Five thousand x's: measured at width 0 for one line's height, then wrapped at 200 pixels.
    const int32_t oneLine = fEdit.TextHeight(nullptr, 0);
    const TSize wrapped = fEdit.TextSize(200, true);
    EXPECT_LE(wrapped.cx, 200);
    EXPECT_GT(wrapped.cx, 180) << "lines run to the edge";
    // More than 50 lines, which only happens if the run is cut into pieces that fit the width.
    EXPECT_GT(wrapped.cy, 50 * oneLine);
    // Ordinary words still move to the next line whole: "alpha" alone on the first line, not "alpha bet".
    fEdit.SetRTFText("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 alpha beta}");
    const int32_t both = fEdit.TextSize(0, true).cx;
    // Two pixels less than the unwrapped width is too narrow for both words on one line, so the
    // text takes exactly two lines.
    const TSize narrow = fEdit.TextSize(both - 2, true);
    EXPECT_EQ(narrow.cy, 2 * fEdit.TextHeight(nullptr, 0));
    // The wider line must be well under the full width, so "beta" moved down whole rather than
    // being cut.
    EXPECT_LT(narrow.cx, both * 7 / 10);
}

} // namespace
} // namespace ov
