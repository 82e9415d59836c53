// The viewport's arithmetic on its own, without a view, a window or a form: the origin that keeps the
// centre through a zoom, the origin's bounds, and the zoom each fit mode chooses.

#include "view/TOVViewport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ov;
using enum TOVFitMode;

namespace {

// A 1000 x 800 canvas at aZoomX / aZoomY in a 400 x 300 view area starting at the client's top left.
TOVViewport Port(double aZoomX, double aZoomY, const TRect& aCanvas = Rect(0, 0, 1000, 800)) {
    TOVViewport port;
    port.SetCanvas(aCanvas);
    port.StoreZoomX(aZoomX);
    port.StoreZoomY(aZoomY);
    port.Geometry(400, 300, TOVHAlign::ovhLeft, TOVVAlign::ovvTop, 0, 0, 0, 0);
    return port;
}

void Lay(TOVViewport& aPort) {
    aPort.RenderRectangles();
    aPort.UpdateTables(aPort.GetCanvas().Width(), aPort.GetCanvas().Height());
}

} // namespace

TEST(Viewport, AZoomKeepsTheCanvasPointAtTheCentreOfTheViewArea) {
    TOVViewport port = Port(100, 100);
    port.SetOrigin(100, 50);
    Lay(port);
    // The centre (200, 150) shows canvas pixel (300, 200).
    ASSERT_EQ(port.XScr2Bmp(200), 300);
    ASSERT_EQ(port.YScr2Bmp(150), 200);
    const TPoint origin = port.OriginKeepingCentre(200, 200, 150, 0);
    EXPECT_EQ(origin, Point(400, 250));

    port.StoreZoomX(200);
    port.StoreZoomY(200);
    port.Geometry(400, 300, TOVHAlign::ovhLeft, TOVVAlign::ovvTop, 0, 0, 0, 0);
    port.SetOrigin(origin);
    Lay(port);
    EXPECT_EQ(port.XScr2Bmp(200), 300);
    EXPECT_EQ(port.YScr2Bmp(150), 200);

    // An outer margin moves the centre by itself; shrinking works the same way.
    EXPECT_EQ(port.OriginKeepingCentre(100, 200, 150, 10), Point(105, 55));
    EXPECT_EQ(port.OriginKeepingCentre(50, 200, 150, 0), Point(-50, -50)) << "not clamped here";
}

TEST(Viewport, TheOriginsBoundsFollowEachAxisWhenTheZoomsDiffer) {
    struct TCase {
        double ZoomX, ZoomY;
        int32_t ControlWidth, ControlHeight;
        bool Scrolls;
        TPoint Max;
        const char* What;
    };
    const TCase cases[] = {
        // 500 x 1600 zoomed: both axes scroll, one canvas pixel more on each (500, 1602).
        {50, 200, 420, 320, true, Point(100, 1302), "both axes scroll"},
        {50, 200, 600, 320, true, Point(0, 1302), "the width fits the control: no horizontal origin"},
        {50, 200, 420, 2000, true, Point(100, 0), "the height fits the control"},
        {50, 200, 420, 320, false, Point(100, 1300), "without scroll bars no extra pixel"},
        // Equal zooms: 2000 x 1600, both fit only when both do.
        {200, 200, 2100, 320, true, Point(1602, 1302), "equal zooms, one axis fits: both keep theirs"},
        {200, 200, 2100, 1700, true, Point(0, 0), "equal zooms, both fit"},
        {25, 25, 420, 320, true, Point(0, 0), "the canvas is smaller than the area"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TOVViewport port = Port(c.ZoomX, c.ZoomY);
        Lay(port);
        TOVViewArea area{400, 300, c.ControlWidth, c.ControlHeight, c.Scrolls};
        EXPECT_EQ(port.MaxOrigin(area), c.Max);
    }

    TOVViewport port = Port(100, 100, Rect(-30, -20, 1000, 800));
    EXPECT_EQ(port.MinOrigin(true), Point(-30, -20)) << "layers left of and above the image";
    EXPECT_EQ(port.MinOrigin(false), Point(0, 0));
    EXPECT_EQ(TOVViewport::ClampOrigin(Point(-50, 900), Point(-30, 0), Point(100, 700)), Point(-30, 700));
    EXPECT_EQ(TOVViewport::ClampOrigin(Point(40, 40), Point(0, 0), Point(-5, -5)), Point(0, 0))
        << "a maximum below the minimum clamps to the minimum";
}

TEST(Viewport, EachFitModeChoosesItsAxisAndOnlyShrinksOrStretchesWhenAllowed) {
    // Fits of a 400 x 300 area: to the width, to the height, whole.
    const auto sizes = [](int32_t aW, int32_t aH, double aWidthZoom, double aHeightZoom, double aWhole) {
        return TOVFitSizes{400, 300, aW, aH, aWidthZoom, aHeightZoom, aWhole};
    };
    struct TCase {
        TOVFitSizes Sizes;
        TOVFitMode Mode;
        bool Stretch, Shrink;
        double Zoom;
        const char* What;
    };
    const TOVFitSizes wide = sizes(800, 200, 50, 150, 50), small = sizes(200, 100, 200, 300, 150);
    const TCase cases[] = {
        {wide, ovfmBoth, false, true, 50, "wider than the area: the whole fit shrinks"},
        {wide, ovfmBoth, true, false, 100, "no shrinking allowed"},
        {wide, ovfmWidth, false, true, 50, "to the width"},
        {wide, ovfmHeight, true, false, 150, "to the height, which is smaller: stretched"},
        {wide, ovfmHeight, false, true, 100, "to the height, no stretching allowed"},
        {small, ovfmBoth, true, false, 150, "smaller on both sides: the whole fit stretches"},
        {small, ovfmBoth, false, true, 100, "no stretching allowed"},
        {small, ovfmWidth, true, true, 200, "to the width"},
        {sizes(200, 1, 200, 300, 150), ovfmBoth, true, true, 100, "an image one pixel high"},
        {TOVFitSizes{0, 300, 800, 200, 50, 150, 50}, ovfmBoth, true, true, 100, "no area"},
        {sizes(800, 200, std::numeric_limits<double>::infinity(), 150, 50), ovfmWidth, true, true, 100,
         "an infinite fit"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TOVViewport::FitZoom(c.Sizes, c.Stretch, c.Shrink, c.Mode), c.Zoom) << c.What;
}
