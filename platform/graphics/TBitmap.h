#pragma once

#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

enum class TPixelFormat : uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

// The platform's bitmap: rows of pixels in one of the classic formats (1-bit most significant bit
// first, 8-bit palette indexes, 15- and 16-bit words with blue in the low bits, 24-bit b, g, r and
// 32-bit b, g, r, a with straight alpha), rows padded to 32 bits, row 0 at the top, 96 pixels per inch.
// 4-bit images are held as 8-bit ones. A canvas draws on 15-, 16-, 24- and 32-bit images.
class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }
    // Keeps the content of the rows and columns both sizes have.
    void SetSize(int32_t aWidth, int32_t aHeight);
    void SetWidth(int32_t aWidth) { SetSize(aWidth, GetHeight()); }
    void SetHeight(int32_t aHeight) { SetSize(GetWidth(), aHeight); }
    TPixelFormat GetPixelFormat() const { return fPixelFormat; }
    // Converts the content to the new format.
    void SetPixelFormat(TPixelFormat aFormat);
    bool GetMonochrome() const;

    // Address of row aRow (0 = top) and the distance between rows.
    uint8_t* GetScanLine(int32_t aRow);
    int64_t GetBytesPerLine() const;

    // The palette of 1- and 8-bit images.
    int GetPaletteSize() const;
    TColor GetPaletteEntry(int aIndex) const;
    void SetPalette(const std::vector<TColor>& aEntries);

    // The drawing canvas; valid until the size or format changes. With aMirrored, drawing at row y
    // lands on row Height - 1 - y.
    TCanvas* GetCanvas();
    void SetCanvasMirrored(bool aMirrored);
    bool GetCanvasMirrored() const { return fMirrored; }

    class TImpl;
    TImpl& Impl() const { return *fImpl; }

private:
    void EndCanvas();

    std::unique_ptr<TImpl> fImpl;
    TPixelFormat fPixelFormat = TPixelFormat::pf24bit;
    std::unique_ptr<TDeviceContext> fDC;
    std::unique_ptr<TCanvas> fCanvas;
    bool fMirrored = false;
};

} // namespace ov
