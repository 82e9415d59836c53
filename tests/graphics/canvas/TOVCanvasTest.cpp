// The drawing canvas over a bitmap: the vector path and the plain one, pen and brush state, gradients,
// transforms and the errors.

#include "graphics/TOVCanvas.h"

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/TOVGlobalSettings.h"
#include "tests/support/CanvasSurface.h"

#include <gtest/gtest.h>
#include <memory>

using namespace ov;
using ov::test::TSurface;
using enum TOVGDIPlusGradient;

namespace {

// The colour a surface's untouched pixels are expected to read back as, used below to show where
// drawing stopped.
const TRGB kWhite = CreateRGB(255, 255, 255);

} // namespace

TEST(TOVCanvas, ColoursBecomeARGBAndNoneIsTransparentWhite) {
    // The alpha lands in the top byte and red, green and blue follow: 128 is 0x80, then 01, 02,
    // 03.
    EXPECT_EQ(OVColorToARGB(RGB(1, 2, 3), 128), 0x80010203u);
    // clNone ignores the given alpha of 255: it becomes alpha 0 over white, so it blends to
    // nothing.
    EXPECT_EQ(OVColorToARGB(clNone, 255), 0x00FFFFFFu);
    EXPECT_EQ(OVColorToARGB(clBlack, 255), 0xFF000000u);
}

TEST(TOVCanvas, RectangleExDrawsNothingWithoutPenAndBrushAndFillsWithoutAnOutline) {
    TSurface s(30, 30);
    // A pen of width 0 and a clNone brush together put no ink anywhere, so the coverage stays 0.
    s.Canvas->RectangleEx(2, 2, 20, 20, clBlack, 0, 255, clNone, 255);
    EXPECT_EQ(s.Coverage(), 0);
    // With clNone as the pen colour only the black fill is drawn, so the centre pixel is pure
    // black.
    s.Canvas->RectangleEx(2, 2, 20, 20, clNone, 1, 255, clBlack, 255);
    EXPECT_EQ(s.Pixel(10, 10), CreateRGB(0, 0, 0));
    TSurface outlined(30, 30);
    outlined.Canvas->RectangleEx(2, 2, 20, 20, clRed, 1, 255, clBlack, 255);
    EXPECT_EQ(outlined.Pixel(2, 10), CreateRGB(255, 0, 0)) << "the outline";
    // Pixel (2, 10) lies on the left edge. Without a pen it can only show the black fill or its
    // blend with white, so red equals green. A red outline would break that.
    EXPECT_EQ(s.Pixel(2, 10).r, s.Pixel(2, 10).g) << "no red outline without a pen";
}

TEST(TOVCanvas, RectangleCornersInEitherOrderGiveTheSame9By9Rectangle) {
    TSurface a(30, 30), b(30, 30);
    for (TSurface* s : {&a, &b}) {
        s->Canvas->GetPen().SetColor(clBlack);
        s->Canvas->GetBrush().SetColor(clRed);
    }
    // The second surface gets the same corners swapped, so Rectangle must sort them before
    // drawing. The pixel-by-pixel loop below requires the two results to be identical.
    a.Canvas->Rectangle(10, 10, 20, 20);
    b.Canvas->Rectangle(20, 20, 10, 10);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << ", " << y;
    // The outline runs through the centres of pixels 10 and 19.
    EXPECT_EQ(a.Pixel(10, 15), CreateRGB(0, 0, 0));
    EXPECT_EQ(a.Pixel(19, 15), CreateRGB(0, 0, 0));
    EXPECT_EQ(a.Pixel(15, 15), CreateRGB(255, 0, 0));
    // The right edge 20 is exclusive, so column 20 is outside both the outline and the fill.
    EXPECT_EQ(a.Pixel(20, 15), kWhite);
    EXPECT_EQ(a.Pixel(9, 15), kWhite);
}

TEST(TOVCanvas, BrushTransparencyCoversHalfOnTheVectorPathAndAllOnThePlainOne) {
    // The same fill runs once on the vector path and once on the plain one, which is the last
    // argument of TSurface.
    for (bool vector : {true, false}) {
        TSurface s(20, 20, vector);
        s.Canvas->GetPen().SetStyle(TPenStyle::psClear);
        s.Canvas->GetBrush().SetColor(clBlack);
        s.Canvas->GetBrush().SetTransparency(128);
        s.Canvas->Rectangle(0, 0, 20, 20);
        // A gray of about 127 means half of the white background still shows. On the plain path
        // the transparency has no effect, so the fill is solid black.
        if (vector)
            EXPECT_NEAR(s.Gray(10, 10), 127, 1);
        else
            EXPECT_EQ(s.Gray(10, 10), 0);
    }
}

// Each row gives the two points that OVGradientPoints must return for one direction. The
// far-reaching directions extend by W' or H'. For example, gpgLeft starts at 110 − 175 = −65,
// gpgRight ends at 10 + 175 = 185, and gpgTop starts at 60 − 70 = −10.
TEST(TOVCanvas, GradientPointsForEveryDirection) {
    // L, T, R, B = 10, 20, 110, 60: W = 100, H = 40, cx = 60, cy = 40, W' = 175, H' = 70.
    const struct {
        TOVGDIPlusGradient Dir;
        float X1, Y1, X2, Y2;
    } table[] = {
        {gpgNone, 10, 20, 110, 20},        {gpgHorizontal, 10, 20, 110, 20},
        {gpgVertical, 10, 20, 10, 60},     {gpgHorzCenter, 10, 20, 60, 20},
        {gpgVertCenter, 10, 20, 10, 40},   {gpgDiagonal, 10, 20, 110, 60},
        {gpgDiagonal2, 110, 20, 10, 60},   {gpgDiagCenter, 10, 20, 60, 40},
        {gpgDiagCenter2, 110, 20, 60, 40}, {gpgLeft, -65, 20, 110, 20},
        {gpgRight, 10, 20, 185, 20},       {gpgTop, 10, -10, 10, 60},
        {gpgBottom, 10, 20, 10, 90},       {gpgTopLeft, -65, -10, 110, 60},
        {gpgTopRight, 185, -10, 10, 60},   {gpgBottomLeft, 110, 20, -65, 90},
        {gpgBottomRight, 10, 20, 185, 90},
    };
    for (const auto& row : table) {
        // The function returns a pair of points, unpacked here as start and end.
        const auto [first, second] = OVGradientPoints(row.Dir, 10, 20, 110, 60);
        EXPECT_EQ(first, (TOVGPPointF{row.X1, row.Y1})) << static_cast<int>(row.Dir);
        EXPECT_EQ(second, (TOVGPPointF{row.X2, row.Y2})) << static_cast<int>(row.Dir);
    }
    // Odd sizes round 1.75 × 5 = 8.75 to 9, and the centre truncates: 5 div 2 = 2.
    EXPECT_EQ(OVGradientPoints(gpgRight, 0, 0, 5, 5).second, (TOVGPPointF{9, 0}));
    EXPECT_EQ(OVGradientPoints(gpgDiagCenter, 0, 0, 5, 5).second, (TOVGPPointF{2, 2}));
}

TEST(TOVCanvas, GradientsRunBetweenTheirPointsAndRepeatMirrored) {
    TSurface s(41, 4);
    // Best-performance smoothing is set so the sampled columns show the gradient's own colour
    // rather than an edge blend.
    s.Canvas->SetSmoothingMode(TOVCanvasSmoothingMode::ovsmBestPerformance);
    s.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    s.Canvas->GetBrush().SetColor(clRed);
    s.Canvas->GetBrush().SetBackColor(clBlue);
    s.Canvas->GetBrush().SetBackTransparency(255);
    // On Rect(0, 0, 20, 4), gpgHorzCenter runs from the left edge to the centre, (0, 0) to (10,
    // 0). So the fill is red at x = 0 and blue at x = 10, then mirrors back to red at 20 and blue
    // at 30.
    s.Canvas->GetBrush().SetGradient(gpgHorzCenter, Rect(0, 0, 20, 4)); // (0, 0) to (10, 0)
    s.Canvas->FillRect(Rect(0, 0, 41, 4));
    EXPECT_GT(s.Pixel(0, 1).r, 240);
    EXPECT_GT(s.Pixel(10, 1).b, 240);
    EXPECT_GT(s.Pixel(20, 1).r, 240) << "mirrored";
    EXPECT_GT(s.Pixel(30, 1).b, 240);

    TSurface v(4, 21);
    // Vertical runs from black at the top to white at the bottom, so gray must rise with the row.
    v.Canvas->GradientFillRect(Rect(0, 0, 4, 21), clBlack, clWhite, gpgVertical);
    EXPECT_LT(v.Gray(1, 1), 30); // row 0 is half covered: the edge runs through its centres
    EXPECT_GT(v.Gray(1, 19), 230);
    EXPECT_LT(v.Gray(1, 5), v.Gray(1, 15));
}

TEST(TOVCanvas, GradientFillRectWithNoneFillsTheFirstColourAndRestoresTheBrush) {
    TSurface s(10, 10);
    TOVBrush& brush = s.Canvas->GetBrush();
    brush.SetColor(clGreen);
    brush.SetTransparency(77);
    brush.SetBackColor(clYellow);
    // This gradient's second point is (4, 4), the rectangle's right and bottom, as in the
    // gpgDiagonal row of the table above. It is checked again after the fill to prove the brush
    // was put back.
    brush.SetGradient(gpgDiagonal, Rect(0, 0, 4, 4));
    // gpgNone fills with the first colour only, red. The call must not leave its colours,
    // transparency or gradient on the canvas's brush.
    s.Canvas->GradientFillRect(Rect(0, 0, 11, 11), clRed, clBlue, gpgNone);
    EXPECT_EQ(s.Pixel(5, 5), CreateRGB(255, 0, 0));
    EXPECT_EQ(brush.GetColor(), clGreen);
    EXPECT_EQ(brush.GetTransparency(), 77);
    EXPECT_EQ(brush.GetBackColor(), clYellow);
    EXPECT_EQ(brush.GetGradientPoint2(), (TOVGPPointF{4, 4}));
}

TEST(TOVCanvas, TranslateMovesTextByTheTruncatedAmountAndVectorDrawingExactly) {
    TSurface s(60, 30);
    // The vector drawing takes the full 10.7 offset, while GDI text takes only Trunc(10.7) = 10.
    s.Canvas->Translate(10.7, 0);
    s.Canvas->GetPen().SetColor(clBlack);
    s.Canvas->DrawLine(0, 20, 0, 29); // lands between pixels 10 and 11, mostly on 11
    EXPECT_LT(s.Gray(11, 25), s.Gray(10, 25));
    EXPECT_LT(s.Gray(10, 25), 255);
    // The line does not spread as far as column 12, which stays white.
    EXPECT_EQ(s.Gray(12, 25), 255);
    s.Canvas->GetFont().SetColor(clBlack);
    s.Canvas->GDITextOut(0, 0, "Ij");
    // The search starts at the surface width, 60. The value stays 60 only if no dark pixel is
    // found.
    int32_t left = 60;
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (s.Gray(x, y) < 128)
                left = std::min(left, x);
    EXPECT_GE(left, 10) << "text moved by Trunc(10.7)";
    // The upper bound of 14 leaves room for the glyph's side bearing after the offset of 10.
    EXPECT_LT(left, 14);
}

TEST(TOVCanvas, TransformsNeedTheVectorPathAndPolygonsCheckTheirCount) {
    TSurface plain(10, 10, false);
    EXPECT_FALSE(plain.Canvas->GetUseGDIPlus());
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type in the initializer list.
    for (auto call : {+[](TOVCanvas& c) { c.ResetTransform(); },
                      +[](TOVCanvas& c) {
                          c.Rotate(10);
                      }}) {
        try {
            call(*plain.Canvas);
            FAIL();
        } catch (const EOVException& e) {
            EXPECT_STREQ(e.what(), "Method requires GDI+");
        }
    }
    try {
        // The count of 4 exceeds the three points given, so the call throws instead of reading
        // past the array.
        plain.Canvas->Polygon({{0, 0}, {5, 0}, {0, 5}}, 4);
        FAIL();
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Invalid polygon array");
    }
    try {
        // A canvas built on a null target fails in its constructor with the GDI+ creation error.
        TOVCanvas nothing(nullptr);
        FAIL();
    } catch (const EOVException& e) {
        EXPECT_STREQ(e.what(), "Error creating GDI+ object (#21001)");
    }
    // The global switch overrides the per-surface request for the vector path. A failing EXPECT
    // does not return, so the switch is set back to true for later tests.
    OVGlobalSettings().SetUseGDIPlus(false);
    TSurface off(10, 10, true);
    EXPECT_FALSE(off.Canvas->GetUseGDIPlus()) << "the global switch selects the plain path";
    OVGlobalSettings().SetUseGDIPlus(true);
}

TEST(TOVCanvas, ExactPixelsOnThePlainPathAndCoverageOnTheVectorPath) {
    TSurface plain(20, 20, false);
    plain.Canvas->GetPen().SetColor(clBlack);
    plain.Canvas->GetBrush().SetColor(clBlack);
    // The plain path fills right and bottom exclusively: (12 − 2) × (8 − 3) = 10 × 5 = 50 whole
    // pixels, with no antialiasing.
    plain.Canvas->Rectangle(2, 3, 12, 8);
    EXPECT_NEAR(plain.Coverage(), 50, 1e-9) << "10 x 5 pixels exactly";
    plain.Canvas->MoveTo(0, 15);
    // LineTo leaves out its end pixel, so column 6 is black and column 7 stays white.
    plain.Canvas->LineTo(7, 15);
    EXPECT_EQ(plain.Gray(6, 15), 0);
    EXPECT_EQ(plain.Gray(7, 15), 255);

    TSurface smooth(40, 40);
    smooth.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    smooth.Canvas->GetBrush().SetColor(clBlack);
    smooth.Canvas->Ellipse(5, 5, 26, 26); // a circle of diameter 20 around (15, 15)
    // The circle has radius 10, so π × 10² ≈ 314 pixels of coverage, allowing 3 for the
    // antialiased edge.
    EXPECT_NEAR(smooth.Coverage(), 3.14159 * 100, 3);
    int32_t minX = 40, maxX = -1;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (smooth.Gray(x, y) < 255) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // Partly covered edge pixels count as touched, so the ink spans exactly columns 5 to 25.
    EXPECT_EQ(minX, 5);
    EXPECT_EQ(maxX, 25);

    TSurface poly(30, 30);
    poly.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    poly.Canvas->GetBrush().SetColor(clBlack);
    poly.Canvas->PolygonD({{2, 2}, {22, 2}, {2, 22}});
    // The right triangle with legs of 20 covers 20 × 20 / 2 = 200 pixels.
    EXPECT_NEAR(poly.Coverage(), 200, 2) << "half of 20 x 20";
}

TEST(TOVCanvas, ABitmapsCanvasDrawsOnItsPixelsAndMarksItChanged) {
    TOVBitmap b(10, 10, clWhite, 255);
    // Until a canvas is asked for, the bitmap must report that it is held in memory.
    b.DetachAlphaChannel(false);
    ASSERT_EQ(b.GetLocation(), TOVLocation::ovMemory);
    int changes = 0;
    b.SetOnChanged([&](TObject*) { ++changes; });
    // Asking for the canvas moves the bitmap to ovTBitmap storage and raises OnChanged at least
    // once.
    TOVCanvas* canvas = b.GetOVCanvas();
    EXPECT_EQ(b.GetLocation(), TOVLocation::ovTBitmap);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(b.GetOVCanvas(), canvas) << "kept";
    canvas->GetPen().SetStyle(TPenStyle::psClear);
    canvas->GetBrush().SetColor(clBlue);
    canvas->FillRect(Rect(0, 0, 11, 11));
    EXPECT_EQ(b.GetPixels(5, 5), CreateRGB(0, 0, 255));
    // Allocate replaces the storage, so GetOVCanvas must give a canvas drawing on the new 4 × 4
    // pixels, not the old ones.
    b.Allocate(4, 4, TOVPixelFormat::ov24RGB); // the storage changes: a new canvas
    TOVCanvas* again = b.GetOVCanvas();
    again->GetBrush().SetColor(clRed);
    again->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(b.GetPixels(2, 2), CreateRGB(255, 0, 0));
}

TEST(TOVCanvas, ArcsPiesClipAndClippedText) {
    // A quarter pie from the ray to the right counter-clockwise to the ray upwards: the top right.
    TSurface s(40, 40);
    s.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    s.Canvas->GetBrush().SetColor(clBlack);
    // The box 0 … 41 has its centre at 20 and radius 20. The start ray points to (40, 20), to the
    // right, and the end ray to (20, 0), upwards. Going counter-clockwise fills only the top-right
    // quarter, so (30, 10) is black while (10, 10) and (30, 30) stay white.
    s.Canvas->Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(s.Gray(30, 10), 0);
    EXPECT_EQ(s.Gray(10, 10), 255);
    EXPECT_EQ(s.Gray(30, 30), 255);
    TSurface plain(40, 40, false);
    plain.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    plain.Canvas->GetBrush().SetColor(clBlack);
    plain.Canvas->Pie(0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(plain.Gray(30, 10), 0) << "the same slice on the plain path";
    EXPECT_EQ(plain.Gray(10, 30), 255);

    // Two points 20 apart with radius 10: a half circle; its box is the circle's.
    TSurface a(40, 40);
    // The last argument asks only for the bounding box. The arc from (10, 20) to (30, 20) with
    // radius 10 is a half circle about (20, 20), giving the box 10 … 30.
    const TRect box = a.Canvas->Arc(10, 20, 30, 20, 10, false, true);
    EXPECT_EQ(box, Rect(10, 10, 30, 30));
    EXPECT_EQ(a.Coverage(), 0) << "calculated only";
    a.Canvas->GetPen().SetColor(clBlack);
    a.Canvas->GetPen().SetWidth(2);
    // The same arc is drawn this time. With a pen of width 2, the pixel at (20, 30) on the lower
    // half is inked.
    a.Canvas->Arc(10, 20, 30, 20, 10, false, false);
    EXPECT_LT(a.Gray(20, 30), 128) << "the arc bulges right of travel (below, going right)";
    EXPECT_EQ(a.Gray(20, 10), 255);

    TSurface c(30, 30);
    // Every fill after this point is limited to the 10 × 10 corner.
    c.Canvas->SetClipRect(Rect(0, 0, 10, 10));
    c.Canvas->GetBrush().SetColor(clBlack);
    c.Canvas->FillRect(Rect(0, 0, 30, 30));
    EXPECT_EQ(c.Gray(5, 5), 0);
    EXPECT_EQ(c.Gray(20, 20), 255) << "outside the clip";

    TSurface t(60, 30);
    t.Canvas->GetFont().SetColor(clBlack);
    // Text drawn into a rectangle 4 columns wide must leave no ink from column 4 on, however wide
    // the glyphs are.
    t.Canvas->GDITextRect(Rect(0, 0, 4, 30), 0, 0, "WWWW");
    int ink = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 4; x < 60; ++x)
            ink += t.Gray(x, y) < 255 ? 1 : 0;
    EXPECT_EQ(ink, 0) << "clipped to the first four columns";
}

TEST(TOVCanvas, ImagesDrawScaledWithTheirAlpha) {
    TOVBitmap image(2, 2, RGB(255, 0, 0), 255);
    // Only the bottom-right source pixel is made fully transparent.
    image.SetAlpha(1, 1, 0);
    image.GetAlphaChannel()->SetFull(false);
    TSurface s(10, 10);
    // Nearest-neighbour sampling keeps every destination pixel either pure red or untouched white.
    s.Canvas->SetInterpolationMode(TOVCanvasInterpolationMode::oviiNearestNeighbor);
    // The 2 × 2 image is drawn into 4 × 4 at (2, 2), so each source pixel covers 2 × 2. Source (1,
    // 1) maps to destination 4 … 5, making (5, 5) white. Destination (3, 5) comes from source (0,
    // 1), which is red.
    s.Canvas->DrawImage(&image, 2, 2, 4, 4);
    EXPECT_EQ(s.Pixel(2, 2), CreateRGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(3, 5), CreateRGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(5, 5), kWhite) << "transparent corner";
    EXPECT_EQ(s.Pixel(6, 2), kWhite) << "4 pixels wide";
    // Bytes that do not decode as an image and a path that cannot be opened both return false
    // rather than throwing.
    EXPECT_FALSE(s.Canvas->DrawImage(std::vector<uint8_t>{1, 2, 3}, 0, 0, 0, 0)) << "not an image";
    EXPECT_FALSE(s.Canvas->DrawImage("/nonexistent/file.png", 0, 0, 0, 0));
    TSurface plain(4, 4, false);
    // Drawing an image needs the vector path, so the plain canvas throws.
    EXPECT_THROW(plain.Canvas->DrawImage(&image, 0, 0, 2, 2), EOVException);
}

// Dashes in pen widths: dash 5 on 5 off, user style 10 on 5 off.
TEST(TOVCanvas, PenStylesBecomeDashPatterns) {
    const struct {
        TPenStyle Style;
        const char* Row;
    } cases[] = {{TPenStyle::psDash, "#####.....#####.....##"},
                 {TPenStyle::psUserStyle, "##########.....#######"}};
    for (const auto& c : cases) {
        TSurface s(22, 3);
        s.Canvas->SetSmoothingMode(TOVCanvasSmoothingMode::ovsmBestPerformance);
        s.Canvas->GetPen().SetColor(clBlack);
        s.Canvas->GetPen().SetStyle(c.Style);
        // Starting at −0.5 puts the dash boundaries on pixel edges. With a pen of width 1, each
        // 5-width dash covers exactly 5 whole columns.
        s.Canvas->DrawLine(-0.5, 1, 21.5, 1);
        std::string row;
        for (int32_t x = 0; x < 22; ++x)
            row += s.Gray(x, 1) < 128 ? '#' : '.';
        EXPECT_EQ(row, c.Row) << static_cast<int>(c.Style);
    }
    // The pen is created with no canvas.
    TOVPen own(nullptr);
    EXPECT_EQ(own.GetColor(), clWhite) << "a pen of its own starts white";
    own.SetWidth(2.7f);
    // A width of 2.7 is kept for vector drawing, but the platform pen gets Trunc(2.7) = 2.
    EXPECT_EQ(own.GetHandle()->GetWidth(), 2) << "the platform pen takes Trunc(width)";
}

TEST(TOVCanvas, LibraryReferencesFollowTheCanvasesAndSourceCopyReplaces) {
    const int32_t before = OVVectorLibraryReferences();
    {
        TSurface vector(4, 4), plain(4, 4, false);
        // Only the surface on the vector path adds a library reference.
        EXPECT_EQ(OVVectorLibraryReferences(), before + 1) << "only the vector canvas holds one";
        bool told = false;
        vector.Canvas->SetOnDestroy([&](TObject*) { told = true; });
        // Destroying the canvas must raise OnDestroy and give back its reference.
        vector.Canvas.reset();
        EXPECT_TRUE(told);
        EXPECT_EQ(OVVectorLibraryReferences(), before);
    }
    TSurface s(8, 8);
    // SourceCopy writes the brush's pixels over the target instead of blending them with it.
    s.Canvas->SetCompositingMode(TOVCanvasCompositingMode::ovCompositingModeSourceCopy,
                                 TOVCanvasCompositingQuality::ovCompositingQualityDefault);
    s.Canvas->GetPen().SetStyle(TPenStyle::psClear);
    s.Canvas->GetBrush().SetColor(clBlack);
    s.Canvas->GetBrush().SetTransparency(128);
    s.Canvas->FillRect(Rect(0, 0, 9, 9));
    // With blending, transparency 128 would leave a mid gray. Copying writes the black colour, and
    // the 24-bit surface drops the alpha.
    EXPECT_EQ(s.Gray(4, 4), 0) << "copied, not blended (the surface keeps no alpha)";
}
