/*
 * Tests the mask at both 1-bit and 8-bit depth: clipped pixel and rectangle writes, reads, a
 * bounding box that follows each change, independent copies and clearing. A depth of 4 is refused
 * with an exception.
 */
#include "graphics/operations/TOVMask.h"

#include "graphics/EOVException.h"

#include <gtest/gtest.h>

using namespace ov;

TEST(TOVMask, OneAndEightBitOpacityWithTheBoundingBox) {
    for (int32_t bits : {1, 8}) {
        TOVMask mask(13, 5, bits);
        EXPECT_TRUE(mask.IsEmpty());
        mask.SetPixel(9, 1, 100);
        mask.SetRectangle(2, 3, 4, 9, 255); // clipped at the bottom
        mask.SetPixel(20, 1, 255);          // outside: ignored
        EXPECT_FALSE(mask.IsEmpty());
        // At 1 bit any nonzero value reads back as 255.
        EXPECT_EQ(mask.GetPixel(9, 1), bits == 1 ? 255 : 100) << bits;
        EXPECT_EQ(mask.GetPixel(8, 1), 0);
        EXPECT_TRUE(mask.IsSelected(4, 4));
        EXPECT_FALSE(mask.IsSelected(-1, 4));
        // The box spans the rectangle's columns 2–4 and the pixel at column 9, rows 1–4.
        EXPECT_EQ(mask.GetX1(), 2);
        EXPECT_EQ(mask.GetY1(), 1);
        EXPECT_EQ(mask.GetX2(), 9);
        EXPECT_EQ(mask.GetY2(), 4);

        TOVMask copy = mask;
        mask.SetPixel(9, 1, 0);
        // With the pixel at column 9 cleared, the rectangle's right edge, 4, bounds the box.
        EXPECT_EQ(mask.GetX2(), 4) << "the box follows each change";
        EXPECT_TRUE(copy.IsSelected(9, 1)) << "copies are independent";
        mask.Clear();
        EXPECT_TRUE(mask.IsEmpty());
    }
    EXPECT_THROW(TOVMask(2, 2, 4), EOVException);
}
