/*
 * Styling for drawn text: Reset and Assign set every styling field, and the border width changes
 * only through SetBorderWidth, which calls the size-change listener only when the width really
 * changes. Reset leaves the listener attached.
 */
#include "graphics/canvas/TOVCanvasTextStyling.h"

namespace ov {

void TOVCanvasTextStyling::Reset() {
    SetBorderWidth(0);
    BorderColor = clBlack;
    BorderLineJoin = TOVCanvasPenLineJoin::ovljMiter;
    FillTransparency1 = 255;
    FillTransparency2 = 255;
    FillColor2 = clRed;
    FillGradient = TOVGDIPlusGradient::gpgNone;
}

void TOVCanvasTextStyling::Assign(const TOVCanvasTextStyling& aSource) {
    BorderColor = aSource.BorderColor;
    BorderLineJoin = aSource.BorderLineJoin;
    FillTransparency1 = aSource.FillTransparency1;
    FillTransparency2 = aSource.FillTransparency2;
    FillColor2 = aSource.FillColor2;
    FillGradient = aSource.FillGradient;
    // The width is copied last, so a size-change listener already sees the other copied fields;
    // copying an equal width calls no listener.
    SetBorderWidth(aSource.fBorderWidth);
}

void TOVCanvasTextStyling::SetBorderWidth(int32_t aValue) {
    // An unchanged width returns before the listener runs, so calling SetBorderWidth(2) twice
    // notifies once.
    if (aValue == fBorderWidth)
        return;
    fBorderWidth = aValue;
    if (fOnSizeChange)
        fOnSizeChange(this);
}

bool TOVCanvasTextStyling::operator==(const TOVCanvasTextStyling& aOther) const {
    // Compares the width and every public styling field, but not the size-change listener.
    return fBorderWidth == aOther.fBorderWidth && BorderColor == aOther.BorderColor &&
           BorderLineJoin == aOther.BorderLineJoin && FillTransparency1 == aOther.FillTransparency1 &&
           FillTransparency2 == aOther.FillTransparency2 && FillColor2 == aOther.FillColor2 &&
           FillGradient == aOther.FillGradient;
}

} // namespace ov
