// The background painter on its own: the update rectangle's edges, the wallpaper's origin, and the
// textures that cover the whole bitmap.

#include "view/OVBackground.h"

#include <gtest/gtest.h>
#include <memory>

using namespace ov;

namespace {

const TRGB kBlack{0, 0, 0};

std::unique_ptr<TOVBitmap> BlackBitmap() {
    auto bitmap = std::make_unique<TOVBitmap>(100, 80, TOVPixelFormat::ov24RGB);
    bitmap->Fill(0.0);
    return bitmap;
}

} // namespace

TEST(Background, TheUpdateRectangleIncludesItsRightAndBottomEdge) {
    auto bitmapOwner = BlackBitmap();
    TOVBitmap& bitmap = *bitmapOwner;
    TOVBackgroundParams params;
    params.Color1 = clWhite;
    params.Area = Rect(0, 0, 100, 80);
    const TRect clip = Rect(10, 10, 20, 20);
    params.Clip = &clip;
    OVPaintBackground(bitmap, params);
    EXPECT_EQ(bitmap.GetPixels(20, 20), (TRGB{255, 255, 255})) << "the right bottom corner";
    EXPECT_EQ(bitmap.GetPixels(10, 10), (TRGB{255, 255, 255}));
    EXPECT_EQ(bitmap.GetPixels(21, 15), kBlack);
    EXPECT_EQ(bitmap.GetPixels(15, 21), kBlack);
}

TEST(Background, TheWallpaperStartsAtTheBitmapsOriginOverTheAreasSize) {
    // Two columns: red on the left, blue on the right, stretched over an area that starts at 30.
    TOVBitmap wallpaper(2, 1, TOVPixelFormat::ov24RGB);
    wallpaper.SetPixels(0, 0, TRGB{0, 0, 255});
    wallpaper.SetPixels(1, 0, TRGB{255, 0, 0});
    auto bitmapOwner = BlackBitmap();
    TOVBitmap& bitmap = *bitmapOwner;
    TOVBackgroundParams params;
    params.Color1 = clWhite;
    params.Area = Rect(30, 20, 100, 80);
    params.Wallpaper = &wallpaper;
    params.WallpaperStyle = TOVWallpaperStyle::ovwoStretch;
    OVPaintBackground(bitmap, params);
    // Stretched over (0, 0, 70, 60): the blue half starts at x 35.
    EXPECT_EQ(bitmap.GetPixels(34, 30), (TRGB{0, 0, 255}));
    EXPECT_EQ(bitmap.GetPixels(36, 30), (TRGB{255, 0, 0}));
    EXPECT_EQ(bitmap.GetPixels(80, 70), (TRGB{255, 255, 255})) << "beyond the area's size: the style";
    EXPECT_EQ(bitmap.GetPixels(10, 10), kBlack) << "outside the area nothing is painted";
}

TEST(Background, PaperAndMetalCoverTheWholeBitmap) {
    for (TOVBackgroundStyle style : {TOVBackgroundStyle::ovbsPaper, TOVBackgroundStyle::ovbsMetal}) {
        auto bitmapOwner = BlackBitmap();
        TOVBitmap& bitmap = *bitmapOwner;
        TOVBackgroundParams params;
        params.Style = style;
        params.Area = Rect(30, 20, 60, 50);
        OVPaintBackground(bitmap, params);
        EXPECT_NE(bitmap.GetPixels(5, 5), kBlack) << static_cast<int>(style);
        EXPECT_NE(bitmap.GetPixels(95, 75), kBlack) << static_cast<int>(style);
    }
}
