#pragma once

#include "graphics/canvas/TOVTextTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "graphics/shapes/TOVShapeDrawParams.h"
#include "layers/TOVLayer.h"

#include <memory>
#include <string>

namespace ov {

class TOVRichEdit;

// The text layer's own properties (see OV_LAYER_FIELDS); the font's defaults are the kind's code.
#define OV_TEXT_LAYER_FIELDS(X)                                                                              \
    X(fBorderShape, TOVShape, TOVShape::ovsRectangle, ovfeRedraw, "OVLP_BorderShape")                        \
    X(fText, std::string, OVGlobalSettings().GetDefaultLayerText(), ovfeRedraw, "OVLP_Text")                 \
    X(fRichText, std::string, std::string(), ovfeRedraw, "OVLP_RichText")                                    \
    X(fEnableFormatting, bool, OVGlobalSettings().GetDefaultLayerEnableFormatting(), ovfeRedraw,             \
      "OVLP_EnableFormatting")                                                                               \
    X(fAutoSize, bool, false, ovfeNotify, "OVLP_AutoSize")                                                   \
    X(fReadOnly, bool, false, ovfeNotify, "OVLP_ReadOnly")                                                   \
    X(fTextOverflow, TOVTextOverflow, TOVTextOverflow::ovoTruncate, ovfeRedraw, "OVLP_TextOverflow")         \
    X(fAlignment, TOVAlignment, TOVAlignment::ovjLeft, ovfeRedraw, "OVLP_TextAlignment")                     \
    X(fLayout, TOVLayout, TOVLayout::ovlTop, ovfeRedraw, "OVLP_TextLayout")                                  \
    X(fWordWrap, bool, true, ovfeRedraw, "OVLP_WordWrap")                                                    \
    X(fHorzMargin, double, 0.0, ovfeRedraw, "OVLP_HorzMargin")                                               \
    X(fVertMargin, double, 0.0, ovfeRedraw, "OVLP_VertMargin")                                               \
    X(fBorderRotate, double, 0.0, ovfeRedraw, "OVLP_BorderRotate")                                           \
    X(fTextOffsetX, double, 0.0, ovfeRedraw, "OVLP_TextOffsetX")                                             \
    X(fTextOffsetY, double, 0.0, ovfeRedraw, "OVLP_TextOffsetY")                                             \
    X(fMaxWidth, int32_t, -1, ovfeRedraw, "OVLP_MaxWidth")                                                   \
    X(fFont, std::unique_ptr<TFont>, kOVKindDefault, ovfeRedraw, nullptr)

// A box of text on the view inside an optional frame. The text is held as plain text and, optionally,
// as RTF: with formatting enabled and rich text present the layer renders the rich text through a
// hidden rich edit control, otherwise the plain text with one font through the framed-text engine.
// User-interface thread only.
class TOVTextLayer : public TOVLayer {
public:
    // 100 x 100, with the text kind's defaults; construction raises no notification.
    explicit TOVTextLayer(TOVLayerHost* aOwner);
    ~TOVTextLayer() override;

    void RenderContent(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight, bool aFastDrawing,
                       bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose) override;
    // Any part of plain text; formatted text only upright (turned, it is drawn whole and turned).
    bool RenderContentWindow(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                             const TRect& aWindow, bool aFastDrawing, bool aEnableAlpha) override;
    // RenderContent that leaves the last full-scale text position as it was and gives aDest back in
    // its pixel format.
    void CopyToBitmap(std::unique_ptr<TOVBitmap>& aDest, int32_t aCreateWidth, int32_t aCreateHeight,
                      bool aEnableAlpha, bool aUseDisplayAR) override;
    bool SupportsFeature(TOVLayerFeature aFeature) const override;
    // A locked frame keeps the proportions of its shape before the border's turn.
    double AspectTurn() const override { return fAspectRatioLocked ? fBorderRotate : 0; }
    double PreferredAspectRatio() const override;
    // The text, cut to 50 characters.
    std::string GetDescription() const override;

    const std::string& GetText() const { return fText; }
    void SetText(const std::string& aValue);
    const std::string& GetRichText() const { return fRichText; }
    void SetRichText(const std::string& aValue);
    bool GetEnableFormatting() const { return fEnableFormatting; }
    void SetEnableFormatting(bool aValue);
    TFont& GetFont() const { return *fFont; }
    void SetFont(const TFont& aValue);
    TOVCanvasTextStyling& GetTextStyling() { return fTextStyling; }
    void SetTextStyling(const TOVCanvasTextStyling& aValue);
    TOVAlignment GetAlignment() const { return fAlignment; }
    void SetAlignment(TOVAlignment aValue);
    TOVLayout GetLayout() const { return fLayout; }
    void SetLayout(TOVLayout aValue);
    TOVTextOverflow GetTextOverflow() const { return fTextOverflow; }
    void SetTextOverflow(TOVTextOverflow aValue);
    TOVShape GetBorderShape() const { return fBorderShape; }
    void SetBorderShape(TOVShape aValue);
    double GetBorderRotate() const override { return fBorderRotate; }
    void SetBorderRotate(double aValue) override;
    // Fractions of the frame; values outside 0 … 1 are ignored.
    double GetHorzMargin() const { return fHorzMargin; }
    void SetHorzMargin(double aValue);
    double GetVertMargin() const { return fVertMargin; }
    void SetVertMargin(double aValue);
    double GetTextOffsetX() const { return fTextOffsetX; }
    void SetTextOffsetX(double aValue);
    double GetTextOffsetY() const { return fTextOffsetY; }
    void SetTextOffsetY(double aValue);
    bool GetWordWrap() const { return fWordWrap; }
    void SetWordWrap(bool aValue);
    bool GetReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool aValue);
    // -1: no limit; see WrapWidthLimit.
    int32_t GetMaxWidth() const { return fMaxWidth; }
    void SetMaxWidth(int32_t aValue);
    bool GetAutoSize() const { return fAutoSize; }
    void SetAutoSize(bool aValue);
    int32_t GetTextDrawFontHeight() const { return fTextDrawFontH; }
    TPoint GetTextDrawPos() const { return fTextDrawPos; }

    // Formatting enabled, rich text present and not a ruler label: the rich text renderer draws.
    bool IsFormatted() const;
    // Resizes the box to the text. aEnlargeOnly never shrinks it; aLengthenOnly keeps the width as the
    // wrap width, so only the height follows.
    void SizeToText(bool aEnlargeOnly, bool aLengthenOnly);
    // Asks the owner view to edit this layer in place.
    void ActivateEditor();
    // ".doc"/".docx" through the word-processor import, ".rtf" as rich text, anything else as plain text
    // (the extension's case does not matter).
    void LoadTextFromFile(const std::string& aFileName);
    // The hidden rich edit control, created on first need.
    TOVRichEdit& NeedRichEditor();

    std::span<const TOVFieldInfo> KindFieldTable() const override;

protected:
    void SetKindDefaults() override;
    void AssignKindState(const TOVLayer& aSource) override;
    void SwapKindState(TOVLayer& aOther) override;
    OV_KIND_FIELD_DECLARATIONS(TOVTextLayer)
    OV_TEXT_LAYER_FIELDS(OV_FIELDS_EFFECT)
    bool PutOwnProperty(TStringList& aProps, std::string_view aRowKey) override;
    bool TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) override;
    bool ApplyActionProperty(const std::string& aKey, const std::string& aValue) override;
    void ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions& aOptions) override;
    void RotateChanged(double aDelta) override;
    void BorderWidthChanged() override;
    TColor OutlineColor() const override;
    bool MeasuresAsEllipse() const override { return fBorderShape == TOVShape::ovsEllipse; }
    std::string NameDescription() const override;
    void AdjustText(TOVTextAdjustment aAdjust, int32_t aValue) override;

private:
    // The wrap width in layer pixels; 0: no limit from MaxWidth.
    int32_t WrapWidthLimit() const;
    void TextFormatChanged();
    // Notifies (dropping the caches) and, with AutoSize, fits the box to the text.
    void Changed(bool aInvalidate = true);
    // aWindow: only that part of the aWidth x aHeight picture is drawn, into a fresh aDest of its size.
    void RenderPlainText(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                         bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose,
                         bool aEnlargeOnly, bool aLengthenOnly, const TRect* aWindow = nullptr);
    void RenderFormattedText(std::unique_ptr<TOVBitmap>& aDest, int32_t aWidth, int32_t aHeight,
                             bool aFastDrawing, bool aEnableAlpha, bool aUseDisplayAR, uint8_t aPurpose,
                             bool aEnlargeOnly, bool aLengthenOnly, const TRect* aWindow = nullptr);
    // The smoothing a render uses: fast drawing keeps smooth text unless the settings say otherwise.
    static bool FastTextDrawing(bool aFastDrawing);
    // The frame's shape, border and fill as the layer draws them.
    TOVShapeDrawParams FrameParams(bool aFastDrawing, uint8_t aPurpose);
    // The frame inside an aWidth x aHeight destination, in the layer's proportions with aUseDisplayAR.
    TRect FrameRect(int32_t aWidth, int32_t aHeight, bool aUseDisplayAR) const;
    // After a measuring render: the box takes the measured size (at least 10 x 10, or only larger).
    void ResizeToMeasured(TSize aSize, bool aEnlargeOnly);

    std::string fText;
    std::string fRichText;
    bool fEnableFormatting = false;
    std::unique_ptr<TOVRichEdit> fRichEditor;
    bool fAutoSize = false;
    TOVShape fBorderShape = TOVShape::ovsRectangle;
    TOVAlignment fAlignment = TOVAlignment::ovjLeft;
    TOVLayout fLayout = TOVLayout::ovlTop;
    bool fReadOnly = false;
    TOVTextOverflow fTextOverflow = TOVTextOverflow::ovoTruncate;
    bool fWordWrap = true;
    double fHorzMargin = 0, fVertMargin = 0;
    double fBorderRotate = 0;
    int32_t fMaxWidth = -1;
    double fTextOffsetX = 0, fTextOffsetY = 0;
    TPoint fTextDrawPos{0, 0};
    int32_t fTextDrawFontH = 0;
};

} // namespace ov
