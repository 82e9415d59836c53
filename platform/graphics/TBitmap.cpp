/*
 * Holds the pixels in a QImage. The 4- and 8-bit formats share an indexed 8-bit image, and device,
 * 24-bit and custom fall back to BGR888. The canvas is built on first use, on a device context
 * that paints straight into the image. Every change of size, format or mirroring first ends the
 * canvas and the context, so the painter is gone before the image is replaced.
 */
#include "platform/graphics/TBitmap.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace ov {

using enum TPixelFormat;

class TBitmap::TImpl {
public:
    QImage fImage;
};

namespace {

QImage::Format ToQtFormat(TPixelFormat aFormat) {
    switch (aFormat) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf32bit:
        return QImage::Format_ARGB32;
    case pfDevice:
    case pf24bit:
    case pfCustom:
        break;
    }
    return QImage::Format_BGR888;
}

QImage MakeImage(int32_t aWidth, int32_t aHeight, TPixelFormat aFormat) {
    // A negative size is clamped to 0, which gives a null image that is left unfilled.
    QImage image(std::max(aWidth, 0), std::max(aHeight, 0), ToQtFormat(aFormat));
    image.setDotsPerMeterX(3780); // 96 pixels per inch
    image.setDotsPerMeterY(3780);
    // Palette formats need a colour table: 1-bit gets black and white, and 8-bit gets 256 black
    // entries, so every index is valid.
    if (aFormat == pf1bit)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    else if (aFormat == pf8bit || aFormat == pf4bit)
        image.setColorTable(QList<QRgb>(256, qRgb(0, 0, 0)));
    if (!image.isNull())
        image.fill(0);
    return image;
}

} // namespace

TBitmap::TBitmap() : fImpl(std::make_unique<TImpl>()) {}

TBitmap::~TBitmap() {
    EndCanvas();
}

int32_t TBitmap::GetWidth() const {
    return fImpl->fImage.width();
}
int32_t TBitmap::GetHeight() const {
    return fImpl->fImage.height();
}

void TBitmap::EndCanvas() {
    // The canvas was given the context's pointer, so the canvas goes first.
    fCanvas.reset();
    fDC.reset();
}

void TBitmap::SetSize(int32_t aWidth, int32_t aHeight) {
    // A same-size call returns early and keeps the current canvas.
    if (aWidth == GetWidth() && aHeight == GetHeight())
        return;
    EndCanvas();
    QImage resized = MakeImage(aWidth, aHeight, fPixelFormat);
    const QImage& old = fImpl->fImage;
    // Rows and bytes are copied raw, up to the smaller of each. For example, going from 10x5 to
    // 20x3 at 24 bits copies 3 rows of 32 bytes each, the old row length. The colour table is
    // copied too, so the indexes keep their colours.
    if (!old.isNull() && !resized.isNull()) {
        resized.setColorTable(old.colorTable());
        const int rows = std::min(old.height(), resized.height());
        const qsizetype bytes = std::min(old.bytesPerLine(), resized.bytesPerLine());
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), old.constScanLine(y), static_cast<size_t>(bytes));
    }
    fImpl->fImage = std::move(resized);
}

void TBitmap::SetPixelFormat(TPixelFormat aFormat) {
    if (aFormat == fPixelFormat)
        return;
    EndCanvas();
    fPixelFormat = aFormat;
    if (!fImpl->fImage.isNull())
        fImpl->fImage = fImpl->fImage.convertToFormat(ToQtFormat(aFormat));
    // Pads the palette to 256 black entries, so any byte value is a valid index.
    if ((aFormat == pf8bit || aFormat == pf4bit) && fImpl->fImage.colorCount() < 256) {
        QList<QRgb> table = fImpl->fImage.colorTable();
        table.resize(256, qRgb(0, 0, 0));
        fImpl->fImage.setColorTable(table);
    }
}

bool TBitmap::GetMonochrome() const {
    const QImage& image = fImpl->fImage;
    // Monochrome only for a 1-bit image whose table is exactly black, then white.
    return fPixelFormat == pf1bit && image.colorCount() == 2 && qGray(image.color(0)) == 0 &&
           qGray(image.color(1)) == 255;
}

uint8_t* TBitmap::GetScanLine(int32_t aRow) {
    return fImpl->fImage.scanLine(aRow);
}

int64_t TBitmap::GetBytesPerLine() const {
    return fImpl->fImage.bytesPerLine();
}

int TBitmap::GetPaletteSize() const {
    return static_cast<int>(fImpl->fImage.colorCount());
}

TColor TBitmap::GetPaletteEntry(int aIndex) const {
    const QRgb c = fImpl->fImage.color(aIndex);
    return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
               static_cast<uint8_t>(qBlue(c)));
}

void TBitmap::SetPalette(const std::vector<TColor>& aEntries) {
    QList<QRgb> table;
    for (TColor c : aEntries)
        table.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    fImpl->fImage.setColorTable(table);
}

TCanvas* TBitmap::GetCanvas() {
    if (!fCanvas) {
        // The context's painter is opened on the image. For a null image it is not active, and no
        // mirroring is set up.
        fDC = std::make_unique<TDeviceContext>(std::make_unique<TDeviceContext::TImpl>(&fImpl->fImage));
        if (fMirrored && PainterOf(*fDC).isActive()) {
            // The transform maps y to Height - y. With Height 100, a pixel drawn at row 0 covers 0
            // to 1, which maps to 99 to 100, that is row 99.
            fDC->Impl().SetBase(QTransform(1, 0, 0, -1, 0, GetHeight()));
            PainterOf(*fDC).setTransform(fDC->Impl().DeviceTransform());
        }
        fCanvas = std::make_unique<TCanvas>(fDC.get());
    }
    return fCanvas.get();
}

void TBitmap::SetCanvasMirrored(bool aMirrored) {
    if (aMirrored == fMirrored)
        return;
    fMirrored = aMirrored;
    // The current canvas is dropped, so the next GetCanvas builds one with the new transform; a
    // canvas obtained earlier is destroyed.
    EndCanvas();
}

} // namespace ov
