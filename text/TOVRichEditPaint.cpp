#include "graphics/TOVBitmap.h"
#include "graphics/conversion/OVColorConversion.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TDeviceContext.h"
#include "platform/rtl/Math.h"
#include "text/TOVRichEdit.h"

#include <cstring>
#include <memory>
#include <utility>

namespace ov {

namespace {

using enum TOVHAlign;
using enum TOVVAlign;

// Text laid out without wrapping ends here (pixels).
constexpr int32_t kNoWrapRight = 30000;
// The background of both passes with alpha: near white, so that the inverted grey of the black pass
// leaves the background almost (not fully) transparent.
constexpr TColor kAlphaBackground = 0xFFFEFF;
constexpr int32_t kMeasureExtent = 100000;

// The two passes paint here; kept between paints (painting happens on the main thread only), as
// fresh large images cost more than the text.
struct TPassBitmaps {
    TBitmap Color, Mask;
};

TPassBitmaps& PassBitmaps() {
    static TPassBitmaps bitmaps;
    return bitmaps;
}

// The passes paint on 32-bit pixels, where text is drawn twice as fast as on 24-bit ones; their
// b, g, r bytes are what a 24-bit pass gives.
void PrepareBitmap(TBitmap& aBitmap, int32_t aWidth, int32_t aHeight, TPoint aOrigin) {
    aBitmap.SetPixelFormat(TPixelFormat::pf32bit);
    aBitmap.SetSize(aWidth, aHeight);
    // Pass bitmaps are shared: each painting sets its own origin.
    aBitmap.GetCanvas()->SetViewportOrg(TPoint{-aOrigin.X, -aOrigin.Y});
}

// Fills rows aTop to aBottom of the bitmap opaquely; 24- and 32-bit ones a row of pixels at a time.
void FillRows(TBitmap& aBitmap, int32_t aTop, int32_t aBottom, TColor aColor) {
    const int32_t width = aBitmap.GetWidth();
    const TPixelFormat format = aBitmap.GetPixelFormat();
    if (format != TPixelFormat::pf24bit && format != TPixelFormat::pf32bit) {
        TCanvas* canvas = aBitmap.GetCanvas();
        canvas->GetBrush().SetColor(aColor);
        canvas->FillRect(Rect(0, aTop, width, aBottom));
        return;
    }
    if (width == 0 || aTop >= aBottom)
        return;
    const TColor rgb = ColorToRGB(aColor);
    const uint8_t pixel[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 255};
    const size_t bytes = format == TPixelFormat::pf32bit ? 4 : 3;
    uint8_t* first = aBitmap.GetScanLine(aTop);
    for (int32_t x = 0; x < width; ++x)
        std::memcpy(first + bytes * static_cast<size_t>(x), pixel, bytes);
    for (int32_t y = aTop + 1; y < aBottom; ++y)
        std::memcpy(aBitmap.GetScanLine(y), first, bytes * static_cast<size_t>(width));
}

void Fill(TBitmap& aBitmap, TColor aColor) {
    FillRows(aBitmap, 0, aBitmap.GetHeight(), aColor);
}

// Rows aTop to aBottom (exclusive) of an image, in a colour.
void FillRows(TOVBitmap& aBitmap, int32_t aTop, int32_t aBottom, TColor aColor) {
    if (aTop < aBottom)
        aBitmap.FillRect(0, aTop, aBitmap.GetWidth() - 1, aBottom - 1,
                         static_cast<double>(ColorToRGB(aColor)));
}

// Twips per pixel of a context (15 at 96 pixels per inch).
int32_t TwipsPerPixel(const TDeviceContext* aDC) {
    return 1440 / (aDC ? aDC->GetPixelsPerInch() : 96);
}

// A context mapped for painting at aScaleX × aScaleY; left as it is at 1:1.
void MapScale(TDeviceContext* aDC, double aScaleX, double aScaleY) {
    if (aScaleX == 1 && aScaleY == 1)
        return;
    aDC->SetMapMode(TMapMode::MM_ISOTROPIC);
    aDC->SetWindowExt(100, 100);
    aDC->SetViewportExt(static_cast<int32_t>(Round(aScaleX * 100)),
                        static_cast<int32_t>(Round(aScaleY * 100)));
}

// aFrom − aBytes for every byte, at least 0, into aBytes.
void SubtractBytes(const uint8_t* aFrom, uint8_t* aBytes, int32_t aCount) {
    for (int32_t i = 0; i < aCount; ++i)
        aBytes[i] = static_cast<uint8_t>(aFrom[i] > aBytes[i] ? aFrom[i] - aBytes[i] : 0);
}

// 255 − b for every byte, eight at a time.
void InvertBytes(uint8_t* aBytes, int32_t aCount) {
    int32_t i = 0;
    for (; i + 8 <= aCount; i += 8) {
        uint64_t word;
        std::memcpy(&word, aBytes + i, 8);
        word = ~word;
        std::memcpy(aBytes + i, &word, 8);
    }
    for (; i < aCount; ++i)
        aBytes[i] = static_cast<uint8_t>(~aBytes[i]);
}

} // namespace

bool TOVRichEdit::PlaceText(const TRichEditEngine& aEngine, TDeviceContext* aDestDC, TRect aR,
                            TOVHAlign aHAlign, TOVVAlign aVAlign, double aScaleX, double aScaleY,
                            bool aAllowWrapping, TRect& aTwips) const {
    if (aDestDC == nullptr || GetClientWidth() == 0 || GetClientHeight() == 0)
        return false;
    if (aR.IsEmpty())
        aR = Rect(aR.Left, aR.Top, GetClientWidth(), GetClientHeight());
    if (!aAllowWrapping && aHAlign == ovhLeft)
        aR.Right = kNoWrapRight;
    const int32_t tx = TwipsPerPixel(aDestDC);
    const int32_t ty = tx;
    TRect& twips = aTwips;
    twips.Left = static_cast<int32_t>(Round(aR.Left * tx / aScaleX));
    twips.Top = static_cast<int32_t>(Round(aR.Top * ty / aScaleY));
    twips.Right = static_cast<int32_t>(Trunc(aR.Right * tx / aScaleX));
    twips.Bottom = static_cast<int32_t>(Trunc(aR.Bottom * ty / aScaleY));

    const TRect used = aEngine.FormatRange(aDestDC, twips, false);
    const int32_t usedWidth = used.Width();
    const int32_t usedHeight = used.Height();
    if (aHAlign == ovhCenter)
        twips.Left += (twips.Width() - usedWidth) / 2;
    else if (aHAlign == ovhRight)
        twips.Left = twips.Right - usedWidth;
    if (aVAlign == ovvCenter)
        twips.Top += (twips.Height() - usedHeight) / 2;
    else if (aVAlign == ovvBottom)
        twips.Top = twips.Bottom - usedHeight;

    MapScale(aDestDC, aScaleX, aScaleY);
    return true;
}

void TOVRichEdit::PaintEngine(const TRichEditEngine& aEngine, TDeviceContext* aDestDC, TRect aR,
                              TOVHAlign aHAlign, TOVVAlign aVAlign, double aScaleX, double aScaleY,
                              bool aAllowWrapping) const {
    TRect twips;
    if (!PlaceText(aEngine, aDestDC, aR, aHAlign, aVAlign, aScaleX, aScaleY, aAllowWrapping, twips))
        return;
    aEngine.FormatRange(aDestDC, twips, true);
    aDestDC->SetMapMode(TMapMode::MM_TEXT);
}

void TOVRichEdit::PaintTo(TDeviceContext* aDestDC, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign,
                          double aScaleX, double aScaleY, bool aAllowWrapping) {
    PaintEngine(GetEngine(), aDestDC, aR, aHAlign, aVAlign, aScaleX, aScaleY, aAllowWrapping);
}

// Painting never changes this control's content, so the bitmap overloads paint it directly instead of
// going through a temporary copy.
void TOVRichEdit::PaintTo(TBitmap* aBitmap, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign,
                          bool aPaintBackground, double aScaleX, double aScaleY, bool aAllowWrapping) {
    if (aR.IsEmpty()) {
        aR.Right = aBitmap->GetWidth();
        aR.Bottom = aBitmap->GetHeight();
    }
    if (aBitmap->GetPixelFormat() == TPixelFormat::pfDevice)
        aBitmap->SetPixelFormat(TPixelFormat::pf24bit);
    if (aPaintBackground)
        Fill(*aBitmap, GetColor());
    PaintTo(aBitmap->GetCanvas()->GetHandle(), aR, aHAlign, aVAlign, aScaleX, aScaleY, aAllowWrapping);
}

void TOVRichEdit::PaintTo(TOVBitmap* aBitmap, TRect aR, TOVHAlign aHAlign, TOVVAlign aVAlign,
                          bool aPaintBackground, bool aEnableAlpha, double aScaleX, double aScaleY,
                          bool aAllowWrapping, TPoint aOrigin) {
    if (aR.IsEmpty()) {
        aR.Right = aBitmap->GetWidth();
        aR.Bottom = aBitmap->GetHeight();
    }
    const int32_t width = aBitmap->GetWidth(), height = aBitmap->GetHeight();
    TPassBitmaps& passes = PassBitmaps();
    TBitmap& color = passes.Color;
    if (!aPaintBackground && !aEnableAlpha) {
        // The text lands on what is there.
        aBitmap->SetPixelFormat(TOVPixelFormat::ov24RGB);
        aBitmap->CopyToTBitmap(color, false);
        PrepareBitmap(color, width, height, aOrigin);
        PaintEngine(GetEngine(), color.GetCanvas()->GetHandle(), aR, aHAlign, aVAlign, aScaleX, aScaleY,
                    aAllowWrapping);
        for (int32_t y = 0; y < height; ++y)
            OVRow32To24(color.GetScanLine(y), aBitmap->GetScanLine(y), width);
        aBitmap->Changed();
        aBitmap->RemoveAlphaChannel();
        return;
    }

    // Both passes paint the same layout, on two backgrounds; only the rows the text can reach are
    // painted and converted, the others are background.
    const bool withAlpha = !aPaintBackground;
    PrepareBitmap(color, width, height, aOrigin);
    if (!aBitmap->IsSize(width, height, TOVPixelFormat::ov24RGB))
        aBitmap->Allocate(width, height, TOVPixelFormat::ov24RGB);
    TDeviceContext* colorDC = color.GetCanvas()->GetHandle();
    TRect twips;
    const bool placed =
        PlaceText(GetEngine(), colorDC, aR, aHAlign, aVAlign, aScaleX, aScaleY, aAllowWrapping, twips);
    int32_t top = 0, bottom = 0;
    if (placed && !GetEngine().InkRows(colorDC, twips, top, bottom)) {
        top = 0;
        bottom = height;
    }
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, top, height);

    const TColor background = withAlpha ? kAlphaBackground : GetColor();
    const auto colorPass = [&] {
        FillRows(color, top, bottom, background);
        if (placed) {
            GetEngine().FormatRange(colorDC, twips, true);
            colorDC->SetMapMode(TMapMode::MM_TEXT);
        }
        FillRows(*aBitmap, 0, top, background);
        for (int32_t y = top; y < bottom; ++y)
            OVRow32To24(color.GetScanLine(y), aBitmap->GetScanLine(y), width);
        FillRows(*aBitmap, bottom, height, background);
    };
    if (!withAlpha) {
        colorPass();
        aBitmap->Changed();
        aBitmap->RemoveAlphaChannel();
        return;
    }

    TBitmap& mask = passes.Mask;
    PrepareBitmap(mask, width, height, aOrigin);
    TDeviceContext* maskDC = mask.GetCanvas()->GetHandle();
    // The colour pass placed the text already: the mask's context only takes the same mapping.
    if (placed)
        MapScale(maskDC, aScaleX, aScaleY);
    auto alpha = std::make_unique<TOVBitmap>(width, height, TOVPixelFormat::ov8g);
    const auto maskPass = [&] {
        // The same text on black: the colour pass less this pass is the text's ink taken out of the
        // background, what black text on that background would leave.
        FillRows(mask, top, bottom, clBlack);
        if (placed) {
            GetEngine().FormatRange(maskDC, twips, true);
            maskDC->SetMapMode(TMapMode::MM_TEXT);
        }
        // The grey of that, inverted: the text opaque, the background nearly transparent.
        const uint8_t backgroundAlpha = static_cast<uint8_t>(255 - OVGrayOf(TColor2TRGB(kAlphaBackground)));
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = alpha->GetScanLine(y);
            if (y < top || y >= bottom) {
                std::memset(row, backgroundAlpha, static_cast<size_t>(width));
                continue;
            }
            uint8_t* onBlack = mask.GetScanLine(y);
            SubtractBytes(color.GetScanLine(y), onBlack, 4 * width);
            OVGrayRow32(onBlack, row, width);
            InvertBytes(row, width);
        }
    };
    // One after the other: glyph caches of the toolkit's font engines are not safe to share between
    // threads drawing at the same time.
    colorPass();
    maskPass();
    aBitmap->Changed();
    alpha->SyncFull();
    aBitmap->ReplaceAlphaChannel(std::move(alpha));
    aBitmap->SyncAlphaChannel(true, false);
}

// The margin overloads lay the text out inside the bitmap less the margin on every side.
void TOVRichEdit::PaintTo(TBitmap* aBitmap, int32_t aMargin, TOVHAlign aHAlign, TOVVAlign aVAlign,
                          bool aPaintBackground, double aScaleX, double aScaleY, bool aAllowWrapping) {
    PaintTo(aBitmap, Rect(aMargin, aMargin, aBitmap->GetWidth() - aMargin, aBitmap->GetHeight() - aMargin),
            aHAlign, aVAlign, aPaintBackground, aScaleX, aScaleY, aAllowWrapping);
}

void TOVRichEdit::PaintTo(TOVBitmap* aBitmap, int32_t aMargin, TOVHAlign aHAlign, TOVVAlign aVAlign,
                          bool aPaintBackground, bool aEnableAlpha, double aScaleX, double aScaleY,
                          bool aAllowWrapping) {
    PaintTo(aBitmap, Rect(aMargin, aMargin, aBitmap->GetWidth() - aMargin, aBitmap->GetHeight() - aMargin),
            aHAlign, aVAlign, aPaintBackground, aEnableAlpha, aScaleX, aScaleY, aAllowWrapping);
}

int32_t TOVRichEdit::TextHeight(TDeviceContext* aDestDC, int32_t aWidth) const {
    if (GetEngine().GetTextLength() == 0)
        return 0;
    const int32_t tx = TwipsPerPixel(aDestDC);
    const int32_t ty = tx;
    const TRect twips = Rect(0, 0, tx * (aWidth > 0 ? aWidth : kMeasureExtent), ty * kMeasureExtent);
    return GetEngine().FormatRange(aDestDC, twips, false).Bottom / ty;
}

int32_t TOVRichEdit::TextWidth(bool) const {
    // The widest unwrapped line is the same whatever the control's own width.
    return GetEngine().GetWidestLine() + 1;
}

TSize TOVRichEdit::TextSize(int32_t aMaxWidth, bool aAllowWrapping) const {
    if (aMaxWidth <= 0)
        return {TextWidth(false), TextHeight(nullptr, 0)};
    const int32_t tx = TwipsPerPixel(nullptr);
    const TRect area = Rect(0, 0, tx * (aAllowWrapping ? aMaxWidth : kMeasureExtent), tx * kMeasureExtent);
    const int32_t width = (GetEngine().FormatRange(nullptr, area, false).Width() + tx - 1) / tx;
    return {width, width == 0 ? 0 : TextHeight(nullptr, width)};
}

} // namespace ov
