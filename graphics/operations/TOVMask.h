#pragma once

#include <cstdint>
#include <vector>

namespace ov {

// A selection over an image: one opacity per pixel, stored with 1 bit (selected or not) or 8 bits
// (0 = outside, anything else inside, 255 fully). A value type: copies are independent.
class TOVMask {
public:
    TOVMask() = default;
    TOVMask(int32_t aWidth, int32_t aHeight, int32_t aBitsPerPixel) {
        AllocateBits(aWidth, aHeight, aBitsPerPixel);
    }

    // Clears to nothing selected. aBitsPerPixel is 1 or 8; anything else raises EOVException.
    void AllocateBits(int32_t aWidth, int32_t aHeight, int32_t aBitsPerPixel);
    void Clear();
    void Fill(uint8_t aValue);

    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    int32_t GetBitsPerPixel() const { return fBitsPerPixel; }

    // 0..255, a 1-bit mask answering 0 or 255; 0 outside the mask.
    uint8_t GetPixel(int32_t aX, int32_t aY) const;
    // A 1-bit mask selects any non-zero value. Outside the mask nothing happens.
    void SetPixel(int32_t aX, int32_t aY, uint8_t aValue);
    // Every pixel of the inclusive rectangle, clipped to the mask.
    void SetRectangle(int32_t aX1, int32_t aY1, int32_t aX2, int32_t aY2, uint8_t aValue);
    bool IsSelected(int32_t aX, int32_t aY) const { return GetPixel(aX, aY) != 0; }

    bool IsEmpty() const;
    // The inclusive bounding box of the selected pixels (meaningless while empty).
    int32_t GetX1() const;
    int32_t GetY1() const;
    int32_t GetX2() const;
    int32_t GetY2() const;

private:
    struct TBox {
        int32_t X1, Y1, X2, Y2;
        bool Empty;
    };
    const TBox& Box() const;

    int32_t fWidth = 0, fHeight = 0, fBitsPerPixel = 8;
    int64_t fRowLen = 0;
    std::vector<uint8_t> fBits;
    mutable TBox fBox{0, 0, -1, -1, true};
    mutable bool fBoxValid = true;
};

} // namespace ov
