#pragma once

#include "graphics/canvas/TOVCanvasTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"

#include <cstdint>

namespace ov {

// How drawn text looks beyond its font: an outline around the glyphs and a fill that may be a
// gradient with its own transparencies. A plain object owned by canvases and layers; the owner listens
// to OnSizeChange because an outline widens the text.
class TOVCanvasTextStyling : public TObject {
public:
    TOVCanvasTextStyling() { Reset(); }

    void Reset();
    // Copies every field; the width goes through its setter so that listeners hear of the change.
    void Assign(const TOVCanvasTextStyling& aSource);

    int32_t GetBorderWidth() const { return fBorderWidth; }
    void SetBorderWidth(int32_t aValue);
    TNotifyEvent GetOnSizeChange() const { return fOnSizeChange; }
    void SetOnSizeChange(TNotifyEvent aValue) { fOnSizeChange = std::move(aValue); }

    TColor BorderColor = clBlack;
    TOVCanvasPenLineJoin BorderLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    int32_t FillTransparency1 = 255;
    int32_t FillTransparency2 = 255;
    TColor FillColor2 = clRed;
    TOVGDIPlusGradient FillGradient = TOVGDIPlusGradient::gpgNone;

    bool operator==(const TOVCanvasTextStyling& aOther) const;

private:
    int32_t fBorderWidth = 0;
    TNotifyEvent fOnSizeChange;
};

} // namespace ov
