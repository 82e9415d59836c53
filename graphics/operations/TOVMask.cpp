/*
 * Holds a selection mask packed one bit per pixel (leftmost pixel in the high bit) or one byte per
 * pixel, each row fRowLen bytes. Fill, SetPixel and SetRectangle mark the cached bounding box
 * stale. Box then rescans every pixel on the next query, and IsEmpty and GetX1 to GetY2 all read
 * through it.
 */
#include "graphics/operations/TOVMask.h"

#include "graphics/EOVException.h"

#include <algorithm>

namespace ov {

void TOVMask::AllocateBits(int32_t aWidth, int32_t aHeight, int32_t aBitsPerPixel) {
    if ((aBitsPerPixel != 1 && aBitsPerPixel != 8) || aWidth < 0 || aHeight < 0)
        throw EOVException("Unsupported mask");
    fWidth = aWidth;
    fHeight = aHeight;
    fBitsPerPixel = aBitsPerPixel;
    // A 1-bit row rounds up to whole bytes: width 10 gives (10 + 7) / 8 = 2 bytes.
    fRowLen = aBitsPerPixel == 1 ? (static_cast<int64_t>(aWidth) + 7) / 8 : aWidth;
    fBits.assign(static_cast<size_t>(fRowLen * aHeight), 0);
    // A fresh mask is all zero, so this empty box is already correct and needs no scan.
    fBox = {0, 0, -1, -1, true};
    fBoxValid = true;
}

void TOVMask::Clear() {
    Fill(0);
}

void TOVMask::Fill(uint8_t aValue) {
    // On a 1-bit mask any non-zero value sets every bit, including the padding bits past the
    // width.
    std::fill(fBits.begin(), fBits.end(), fBitsPerPixel == 1 ? (aValue ? 0xFF : 0) : aValue);
    fBoxValid = false;
}

uint8_t TOVMask::GetPixel(int32_t aX, int32_t aY) const {
    if (aX < 0 || aY < 0 || aX >= fWidth || aY >= fHeight)
        return 0;
    const uint8_t* row = fBits.data() + aY * fRowLen;
    if (fBitsPerPixel == 1)
        return (row[aX >> 3] & (0x80 >> (aX & 7))) ? 255 : 0;
    return row[aX];
}

void TOVMask::SetPixel(int32_t aX, int32_t aY, uint8_t aValue) {
    if (aX < 0 || aY < 0 || aX >= fWidth || aY >= fHeight)
        return;
    uint8_t* row = fBits.data() + aY * fRowLen;
    if (fBitsPerPixel == 1) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (aX & 7));
        row[aX >> 3] = aValue ? (row[aX >> 3] | bit) : (row[aX >> 3] & ~bit);
    } else {
        row[aX] = aValue;
    }
    fBoxValid = false;
}

void TOVMask::SetRectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aValue) {
    for (int32_t y = std::max(aY1, 0); y <= std::min(aY2, fHeight - 1); ++y)
        for (int32_t x = std::max(aX1, 0); x <= std::min(aX2, fWidth - 1); ++x)
            SetPixel(x, y, aValue);
}

const TOVMask::TBox& TOVMask::Box() const {
    if (fBoxValid)
        return fBox;
    // X1 and Y1 start at the size and X2 and Y2 at −1, so the first selected pixel sets all four.
    // If none is found, Empty stays true.
    fBox = {fWidth, fHeight, -1, -1, true};
    for (int32_t y = 0; y < fHeight; ++y)
        for (int32_t x = 0; x < fWidth; ++x)
            if (GetPixel(x, y)) {
                fBox.X1 = std::min(fBox.X1, x);
                fBox.Y1 = std::min(fBox.Y1, y);
                fBox.X2 = std::max(fBox.X2, x);
                fBox.Y2 = std::max(fBox.Y2, y);
                fBox.Empty = false;
            }
    fBoxValid = true;
    return fBox;
}

bool TOVMask::IsEmpty() const {
    return Box().Empty;
}

int32_t TOVMask::GetX1() const {
    return Box().X1;
}
int32_t TOVMask::GetY1() const {
    return Box().Y1;
}
int32_t TOVMask::GetX2() const {
    return Box().X2;
}
int32_t TOVMask::GetY2() const {
    return Box().Y2;
}

} // namespace ov
