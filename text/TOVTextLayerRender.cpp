// Rendering a text layer: plain text through the framed-text engine, rich text through the hidden rich
// edit control with the frame around it, turned in quarter turns or by a free angle.

#include "graphics/OVGeometry.h"
#include "graphics/TOVCanvas.h"
#include "graphics/canvas/OVFramedText.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/graphics/TCanvas.h"
#include "platform/rtl/Math.h"
#include "text/TOVRichEdit.h"
#include "text/TOVTextLayer.h"

#include <algorithm>
#include <cmath>

namespace ov {

using enum TOVAlignment;
using enum TOVLayout;

namespace {

int32_t RoundI(double aValue) {
    return static_cast<int32_t>(std::clamp<int64_t>(Round(aValue), INT32_MIN / 2, INT32_MAX / 2));
}

// A white destination for aWidth x aHeight, or for the part aWindow of it: 32-bit with every fourth byte
// 0 (transparent) when alpha is wanted, the canvas blending over it; 24-bit otherwise. An existing one of
// that size and format is refilled (with aFill).
void PrepareDest(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aEnableAlpha,
                 bool aFill = true, const TRect* aWindow = nullptr) {
    // Unfilled, it is for a painting that writes every pixel in 24 bits and an alpha channel.
    const TOVPixelFormat format = aEnableAlpha && aFill ? TOVPixelFormat::ov32RGB : TOVPixelFormat::ov24RGB;
    if (aWindow) {
        // A bitmap of its own, so that no canvas made before carries another origin, and none made
        // now is reused with this one.
        aDest = std::make_unique<TOVBitmap>();
        aDest->Allocate(aWindow->Width(), aWindow->Height(), format);
        aDest->GetCanvas()->SetViewportOrg(TPoint{-aWindow->Left, -aWindow->Top});
    } else if (!aDest || !aDest->IsSize(aWidth, aHeight) || aDest->GetPixelFormat() != format) {
        aDest = std::make_unique<TOVBitmap>();
        aDest->Allocate(aWidth, aHeight, format);
    }
    if (!aFill)
        return;
    if (aEnableAlpha) {
        aDest->DetachAlphaChannel(false);
        aDest->Fill(TRGBA{255, 255, 255, 0});
        aDest->GetOVCanvas()->SetCompositingMode(TOVCanvasCompositingMode::ovCompositingModeSourceOver,
                                                 TOVCanvasCompositingQuality::ovCompositingQualityDefault);
    } else {
        aDest->Fill(static_cast<double>(0xFFFFFF));
    }
}

// The rounded size of the bounding box of an aWidth x aHeight rectangle turned by aAngle degrees.
TSize TurnedSize(double aWidth, double aHeight, double aAngle) {
    const TOVTurnedExtent turned = OVTurnedExtent(aWidth, aHeight, aAngle);
    return TSize{RoundI(turned.Width), RoundI(turned.Height)};
}

struct TRichLayout {
    TRect Text;
    TSize Size;
};

struct TRichFrame {
    TRect R, B; // the frame, and the box the text is laid out in
    double ScaleX = 1, ScaleY = 1;
    TOVAlignment Alignment = ovjLeft;
    TOVLayout Layout = ovlTop;
    bool WordWrap = true;
    double HorzMargin = 0, VertMargin = 0;
    bool AutoSize = false;
    int32_t MaxWidth = 0;
    // The frame's shape, border and fill (its place and scale are R and the scales above).
    TOVShapeDrawParams Frame;
};

// Where formatted text goes inside its frame and how large a box holds it; draws the frame.
TRichLayout LayoutFramedRichText(TOVCanvas& aCanvas, TDeviceContext* aDC, TOVRichEdit& aEditor,
                                 const TRichFrame& f, TOVDPointsList& aShapePoints,
                                 TOVDPointsList& aDrawnPoints) {
    const int32_t x = f.R.Left, y = f.R.Top, x2 = f.R.Right, y2 = f.R.Bottom;
    const bool hasBorder = f.Frame.BorderColor != clNone && f.Frame.BorderWidth > 0;
    const bool framed = hasBorder || f.Frame.FillColor != clNone;
    const double scale = std::min(f.ScaleX, f.ScaleY);
    // Without border scaling the allowance stays at its own size (not 0, which would let the text run
    // onto the frame).
    const double borderScale = f.Frame.ScaleBorder ? scale : 1.0;
    const int32_t bw = hasBorder ? RoundI((f.Frame.BorderWidth + 3) * borderScale) : 0;
    const int32_t pad =
        static_cast<int>(f.Frame.Purpose) < 2 && f.Alignment == ovjCenter ? 0 : RoundI(scale * 2.0);
    int32_t fx = f.B.Left, fy = f.B.Top, fw = f.B.Width(), fh = f.B.Height();
    if (f.Frame.AspectRatio != 0 && f.Alignment == ovjCenter && f.Layout == ovlCenter)
        OVFitToAspectRatio(f.Frame.AspectRatio, fx, fy, fw, fh);
    int32_t mx = 0, my = 0;
    if (static_cast<int>(f.Frame.Purpose) != 2 && framed) {
        // fw and fh are at the drawing scale already.
        mx = RoundI(fw * f.HorzMargin);
        my = RoundI(fh * f.VertMargin);
    }
    TSize measured;
    if (f.AutoSize || static_cast<int>(f.Frame.Purpose) == 2) {
        if (f.WordWrap && f.MaxWidth > 0)
            measured = aEditor.TextSize(f.MaxWidth, f.WordWrap);
        else
            measured = TSize{aEditor.TextWidth(false), aEditor.TextHeight(aDC, 0)};
        // The text is painted at the frame's scale, so it is placed by its painted size.
        if (static_cast<int>(f.Frame.Purpose) < 2)
            measured = TSize{RoundI(f.ScaleX * measured.cx), RoundI(f.ScaleY * measured.cy)};
    } else {
        measured.cx = f.Alignment != ovjLeft ? RoundI(f.ScaleX * aEditor.TextWidth(false)) : 0;
        measured.cy = RoundI(f.ScaleY * aEditor.TextHeight(aDC, RoundI(fw / f.ScaleY) - 2 * bw - mx));
    }
    const int32_t tw = 2 * pad + measured.cx, th = measured.cy;
    int32_t right = x2, bottom = y2;
    if (static_cast<int>(f.Frame.Purpose) == 2) {
        right = static_cast<int32_t>(Trunc(x + double(tw))) + 3 * bw + 2 * mx;
        bottom = static_cast<int32_t>(Trunc(y + double(th))) + 2 * bw + 2 * my;
    }
    int32_t left;
    switch (f.Alignment) {
    case ovjLeft:
        left = x + bw + mx;
        break;
    case ovjRight:
        left = right - tw - bw - mx;
        break;
    default:
        left = x + (right - x - tw) / 2;
        break;
    }
    int32_t top;
    switch (f.Layout) {
    case ovlBottom:
        top = bottom - th - bw - my;
        break;
    case ovlCenter:
        top = y + (bottom - y - th) / 2;
        break;
    default:
        top = y + bw + my;
        break;
    }
    int32_t ew = 0, eh = 0;
    if (static_cast<int>(f.Frame.Purpose) == 2 && f.Frame.Shape != TOVShape::ovsRectangle &&
        f.Frame.Shape != TOVShape::ovsRoundRect) {
        const TSize w = aCanvas.MeasureText("W", 0);
        ew = w.cx;
        eh = w.cy;
    }
    if (static_cast<int>(f.Frame.Purpose) == 2 && framed) {
        ew += RoundI(2.0 * f.HorzMargin * (right + 1 + ew) * borderScale);
        eh += RoundI(2.0 * f.VertMargin * (bottom + 1 + eh) * borderScale);
    }
    TRichLayout result{Rect(left, top, right, bottom + measured.cy), TSize{right + ew + 1, bottom + eh + 1}};
    if (static_cast<int>(f.Frame.Purpose) >= 2)
        return result;
    TOVShapeDrawParams frame = f.Frame;
    frame.X = x;
    frame.Y = y;
    frame.W = x2 - x;
    frame.H = y2 - y;
    frame.ScaleX = f.ScaleX;
    frame.ScaleY = f.ScaleY;
    aCanvas.DrawShapeFrame(frame, aShapePoints, aDrawnPoints);
    return result;
}

// The alpha of a drawn frame: the canvas's fourth bytes become the alpha channel, or the image is
// flattened onto white.
void FinishAlpha(TOVBitmap& aDest, bool aEnableAlpha) {
    if (aEnableAlpha)
        aDest.SynchronizeRGBA(true, true);
    else
        aDest.RemoveAlphaChannel(false, static_cast<TColor>(0xFFFFFF));
}

} // namespace

TOVShapeDrawParams TOVTextLayer::FrameParams(bool aFastDrawing, uint8_t aPurpose) {
    TOVShapeDrawParams frame;
    frame.Shape = fBorderShape;
    frame.BorderColor = fBorderColor;
    frame.BorderWidth = fBorderWidth;
    frame.BorderOpacity = fFillOpacity;
    frame.ScaleBorder = !fScaleLocking.Contains(TOVScaleLock::ovslBorder);
    frame.FillColor = fFillColor;
    frame.FillColor2 = fFillColor2;
    frame.FillGradient = fFillGradient;
    frame.FillOpacity = fFillOpacity;
    frame.AntiAlias = fAntiAlias && !aFastDrawing;
    frame.Purpose = static_cast<TOVDrawPurpose>(aPurpose);
    // A locked layer keeps its shape in proportion.
    if (fAspectRatioLocked && fRulerMode == TOVRulerMode::ovrmNone) {
        frame.AspectRatio = GetOriginalAspectRatio();
        if (frame.AspectRatio == 0)
            frame.AspectRatio = ShapePreferredAspectRatio(fBorderShape);
    }
    return frame;
}

TRect TOVTextLayer::FrameRect(int32_t aWidth, int32_t aHeight, bool aUseDisplayAR) const {
    int32_t x = 0, y = 0, w = aWidth, h = aHeight;
    if (aUseDisplayAR)
        OVFitToAspectRatio(double(GetWidth()) / GetHeight(), x, y, w, h);
    return Bounds(x, y, w, h);
}

bool TOVTextLayer::FastTextDrawing(bool aFastDrawing) {
    return aFastDrawing && OVGlobalSettings().GetLayerFastDrawingEffects().Contains(
                               TOVLayerFastDrawingEffect::ovleNoTextSmoothing);
}

void TOVTextLayer::RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                 bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) {
    const bool fast = FastTextDrawing(aFastDrawing);
    if (IsFormatted())
        RenderFormattedText(aDest, aWidth, aHeight, fast, aEnableAlpha, aUseDisplayAR, aPurpose, false,
                            false);
    else
        RenderPlainText(aDest, aWidth, aHeight, fast, aEnableAlpha, aUseDisplayAR, aPurpose, false, false);
}

bool TOVTextLayer::RenderContentWindow(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                       const TRect& aWindow, bool aFastDrawing, bool aEnableAlpha) {
    if (aWidth < 1 || aHeight < 1 || aWindow.IsEmpty())
        return false;
    if (IsFormatted() && GetRotate() != 0)
        return false;
    // The rasteriser antialiases edges that cross a bitmap's border a shade differently: drawn with a
    // margin, the window's own pixels are those of the whole picture.
    constexpr int32_t kMargin = 2;
    const TRect grown = Rect(aWindow.Left - kMargin, aWindow.Top - kMargin, aWindow.Right + kMargin,
                             aWindow.Bottom + kMargin);
    const bool fast = FastTextDrawing(aFastDrawing);
    std::unique_ptr<TOVBitmap> drawn;
    if (IsFormatted())
        RenderFormattedText(drawn, aWidth, aHeight, fast, aEnableAlpha, false, 0, false, false, &grown);
    else
        RenderPlainText(drawn, aWidth, aHeight, fast, aEnableAlpha, false, 0, false, false, &grown);
    aDest = std::make_unique<TOVBitmap>();
    aDest->Allocate(aWindow.Width(), aWindow.Height(), drawn->GetPixelFormat());
    drawn->CopyRectTo(aDest.get(), kMargin, kMargin, 0, 0, aWindow.Width(), aWindow.Height(), true);
    return true;
}

void TOVTextLayer::CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth,
                                int32_t aCreateHeight, bool aEnableAlpha, bool aUseDisplayAR) {
    const TPoint position = fTextDrawPos;
    const TOVPixelFormat format = aDest && aDest->GetPixelFormat() != TOVPixelFormat::ovNull
                                      ? aDest->GetPixelFormat()
                                      : TOVPixelFormat::ov24RGB;
    RenderContent(aDest, aCreateWidth, aCreateHeight, fOwner && fOwner->GetLayersFastOutput(), aEnableAlpha,
                  aUseDisplayAR, 1);
    if (aDest)
        aDest->SetPixelFormat(format);
    fTextDrawPos = position;
}

void TOVTextLayer::RenderPlainText(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                   bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose,
                                   bool aEnlargeOnly, bool aLengthenOnly, const TRect* aWindow) {
    using enum TOVScaleLock;
    DefaultRenderSize(aWidth, aHeight);
    const int32_t wrapWidth = aPurpose == 2 && aLengthenOnly && fWordWrap ? GetWidth() : WrapWidthLimit();
    const double scaleX = double(aWidth) / GetWidth(), scaleY = double(aHeight) / GetHeight();
    PrepareDest(aDest, aWidth, aHeight, aEnableAlpha, true, aWindow);
    const TRect r = FrameRect(aWidth, aHeight, aUseDisplayAR);
    const TOVShapeDrawParams frame = FrameParams(aFastDrawing, aPurpose);

    TOVFramedTextParams p;
    p.X = r.Left;
    p.Y = r.Top;
    p.X2 = r.Right;
    p.Y2 = r.Bottom;
    p.ScaleX = scaleX;
    p.ScaleY = scaleY;
    // A ruler label shows the layer's area.
    p.Text = fRulerMode == TOVRulerMode::ovrmLabel
                 ? FormatRulerValue(true, RulerValue(TOVRulerAspect::ovrDefault))
                 : fText;
    p.Font = fFont.get();
    p.ScaleFont = !fScaleLocking.Contains(ovslFont);
    p.Alignment = fAlignment;
    p.Layout = fLayout;
    p.TextAngle = static_cast<int32_t>(Round(GetRotate()));
    p.TextOverflow = fTextOverflow;
    p.WordWrap = fWordWrap;
    p.BorderColor = frame.BorderColor;
    p.BorderWidth = frame.BorderWidth;
    p.BorderOpacity = frame.BorderOpacity;
    p.ScaleBorder = frame.ScaleBorder;
    p.FillColor = frame.FillColor;
    p.FillColor2 = frame.FillColor2;
    p.FillGradient = frame.FillGradient;
    p.FillOpacity = frame.FillOpacity;
    p.HorzMargin = fHorzMargin;
    p.VertMargin = fVertMargin;
    p.TextOffsetX = fTextOffsetX;
    p.TextOffsetY = fTextOffsetY;
    p.AutoSize = fAutoSize;
    p.AntiAlias = frame.AntiAlias;
    p.TextBorderWidth = fTextStyling.GetBorderWidth();
    p.TextBorderColor = fTextStyling.BorderColor;
    p.TextBorderLineJoin = fTextStyling.BorderLineJoin;
    p.TextFillTransparency1 = fTextStyling.FillTransparency1;
    p.TextFillTransparency2 = fTextStyling.FillTransparency2;
    p.TextFillColor2 = fTextStyling.FillColor2;
    p.TextFillGradient = fTextStyling.FillGradient;
    p.Shape = fBorderShape;
    p.ShapeAngle = static_cast<int32_t>(Round(fBorderRotate));
    p.AspectRatio = frame.AspectRatio;
    p.Purpose = frame.Purpose;
    p.WrapWidth = wrapWidth;
    TOVCanvas& canvas = *aDest->GetOVCanvas();
    const TOVFramedTextResult result = DrawFramedText(canvas, p, fDrawnPoints, fCachedShapePoints);
    if ((aPurpose != 2 && scaleX == 1) || scaleY == 1) {
        fTextDrawPos = TPoint{result.TextRect.Left, result.TextRect.Top};
        fTextDrawFontH = canvas.GetFont().GetHeight();
    }
    if (aPurpose == 2) {
        ResizeToMeasured(result.Size, aEnlargeOnly);
        return;
    }
    if (aPurpose == 3)
        return;
    FinishAlpha(*aDest, aEnableAlpha);
    ContentRendered(aDest.get());
}

void TOVTextLayer::RenderFormattedText(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                                       bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR,
                                       uint8_t aPurpose, bool aEnlargeOnly, bool aLengthenOnly,
                                       const TRect* aWindow) {
    using enum TOVScaleLock;
    DefaultRenderSize(aWidth, aHeight);
    const int32_t wrapWidth = aPurpose == 2 && aLengthenOnly && fWordWrap ? GetWidth() : WrapWidthLimit();
    // Quarter turns turn the finished bitmap; any other angle lays out in a smaller box and turns a copy.
    const double angle = GetRotate();
    int quadrant = static_cast<int>(Trunc((angle + 45) / 90));
    if (static_cast<int64_t>(Trunc(angle)) % 90 != 0)
        quadrant = -1;
    double scaleX = double(aWidth) / GetWidth(), scaleY = double(aHeight) / GetHeight();
    if (quadrant == 1 || quadrant == 3) {
        std::swap(aWidth, aHeight);
        std::swap(scaleX, scaleY);
    }
    // Text with alpha and without a frame is painted over every pixel: nothing to fill first.
    const bool noFrame = fFillColor == clNone && (fBorderColor == clNone || fBorderWidth == 0);
    const bool paintedWhole = aEnableAlpha && noFrame && quadrant != -1 && aPurpose < 2;
    PrepareDest(aDest, aWidth, aHeight, aEnableAlpha, !paintedWhole, aWindow);
    const int32_t w = aWidth, h = aHeight;
    // Bitmaps the text is painted in first cover the same part as aDest.
    const TPoint origin = aWindow ? TPoint{aWindow->Left, aWindow->Top} : TPoint{0, 0};
    const int32_t partW = aDest->GetWidth(), partH = aDest->GetHeight();
    TRect box = Rect(0, 0, w, h);
    if (quadrant == -1) {
        const TSize turned = TurnedSize(w - 1, h - 1, -angle);
        const double bw = turned.cx + 1, bh = turned.cy + 1;
        box = Rect(0, 0, RoundI(double(w) * w / bw), RoundI(double(h) * h / bh));
    }
    TOVRichEdit& editor = NeedRichEditor();
    editor.SetRTFText(fRichText);

    TRichFrame f;
    f.R = FrameRect(w, h, aUseDisplayAR);
    f.B = box;
    f.ScaleX = scaleX;
    f.ScaleY = scaleY;
    f.Alignment = fAlignment;
    f.Layout = fLayout;
    f.WordWrap = fWordWrap;
    f.HorzMargin = fHorzMargin;
    f.VertMargin = fVertMargin;
    f.AutoSize = fAutoSize;
    f.MaxWidth = wrapWidth;
    f.Frame = FrameParams(aFastDrawing, aPurpose);
    TOVCanvas& canvas = *aDest->GetOVCanvas();
    const TRichLayout layout = LayoutFramedRichText(canvas, aDest->GetCanvas()->GetHandle(), editor, f,
                                                    fCachedShapePoints, fDrawnPoints);
    TRect text = layout.Text;
    switch (quadrant) {
    case 1:
        fTextDrawPos = TPoint{text.Left, text.Bottom};
        break;
    case 2:
        fTextDrawPos = TPoint{text.Right, text.Bottom};
        break;
    case 3:
        fTextDrawPos = TPoint{text.Right, text.Top};
        break;
    default:
        fTextDrawPos = TPoint{text.Left, text.Top};
        break;
    }
    fTextDrawFontH = editor.GetDefAttributes().GetHeight();
    if (aPurpose == 2) {
        TSize size = layout.Size;
        if (quadrant == 1 || quadrant == 3)
            std::swap(size.cx, size.cy);
        else if (quadrant == -1)
            size = TurnedSize(size.cx, size.cy, angle);
        ResizeToMeasured(size, aEnlargeOnly);
        return;
    }
    if (aPurpose == 3)
        return;
    if (!paintedWhole)
        FinishAlpha(*aDest, aEnableAlpha);
    text = Rect(text.Left + RoundI(w * fTextOffsetX), text.Top + RoundI(h * fTextOffsetY),
                text.Right + RoundI(w * fTextOffsetX), text.Bottom + RoundI(h * fTextOffsetY));

    const auto paintInto = [&](TOVBitmap& aTarget, bool aAlpha) {
        editor.PaintTo(&aTarget, text, TOVHAlign::ovhLeft, TOVVAlign::ovvTop, false, aAlpha, scaleX, scaleY,
                       fWordWrap, origin);
    };
    const bool boxFill = fFillColor != clNone &&
                         (fBorderShape == TOVShape::ovsRectangle || fBorderShape == TOVShape::ovsRoundRect);
    if (quadrant == -1) {
        // Painted upright into a square, cropped to its ink, turned and placed by the angle.
        const int32_t m = std::max(w, h);
        TOVBitmap turned(m, m, clWhite, 0);
        paintInto(turned, true);
        turned.CropAlpha(5);
        turned.Rotate(angle, TOVAntialiasMode::ovrFast, clWhite);
        double fx, fy;
        if (angle <= 90) {
            fx = 0;
            fy = angle / 90;
        } else if (angle <= 180) {
            fx = (angle - 90) / 90;
            fy = 1;
        } else if (angle <= 270) {
            fx = 1;
            fy = 1 - (angle - 180) / 90;
        } else {
            fx = 1 - (angle - 270) / 90;
            fy = 0;
        }
        if (fAlignment == ovjCenter)
            fx = 0.5;
        if (fLayout == ovlCenter)
            fy = 0.5;
        aDest->MergeWithAlpha(&turned, RoundI((w - turned.GetWidth()) * fx + w * fHorzMargin),
                              RoundI((h - turned.GetHeight()) * fy + h * fVertMargin));
    } else if (boxFill) {
        // The opaque fill already lies under the text. Finishing the alpha may have made the canvas anew.
        TCanvas* destCanvas = aDest->GetCanvas();
        destCanvas->SetViewportOrg(TPoint{-origin.X, -origin.Y});
        editor.PaintTo(destCanvas->GetHandle(), text, TOVHAlign::ovhLeft, TOVVAlign::ovvTop, scaleX, scaleY,
                       fWordWrap);
    } else if (noFrame) {
        paintInto(*aDest, aEnableAlpha);
    } else {
        // The text over the frame always by its own alpha, so that without alpha too only its ink
        // covers the frame and fill drawn before.
        TOVBitmap over(partW, partH, clWhite, 0);
        over.SetPixelFormat(TOVPixelFormat::ov24RGB);
        paintInto(over, true);
        aDest->MergeWithAlpha(&over, 0, 0);
    }
    if (quadrant >= 1)
        aDest->Rotate(quadrant * 90, TOVAntialiasMode::ovrFast, clWhite);
    ContentRendered(aDest.get());
}

} // namespace ov
