/*
 * Holds the text layer's state, its queries, file loading and property-list exchange. Setters
 * store a value and funnel into Changed, which notifies the layer and, with AutoSize on, refits
 * the box through SizeToText. fUpdating silences that during construction and while a font or
 * styling is assigned; the font's own change hook reaches Changed only through TextFormatChanged,
 * which honours the flag. Rich text is parsed by a hidden editor made on first use, and its plain
 * text is kept in fText. SizeToText runs a renderer with purpose 2, which only measures and then
 * resizes the box through ResizeToMeasured.
 */
#include "text/TOVTextLayer.h"

#include "graphics/EOVException.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/classes/TStrings.h"
#include "platform/graphics/TFont.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "text/TOVRichEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

namespace ov {

using enum TOVTextAdjustment;

namespace {

// Returns the extension with its dot, lowercased, or empty when there is no dot or the last dot
// lies in a directory name. Example: "Notes.DOCX" gives ".docx"; "C:\a.b\readme" gives "" because
// the dot comes before the last backslash.
std::string LowerExtension(const std::string& aFileName) {
    const size_t dot = aFileName.find_last_of('.');
    const size_t slash = aFileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = aFileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The whole file, or the platform's file error.
std::string ReadFile(const std::string& aFileName) {
    // Binary mode passes the bytes through unchanged; an unopenable file raises EInOutError rather
    // than returning empty text.
    std::ifstream in(aFileName, std::ios::binary);
    if (!in)
        throw EInOutError("Cannot open file \"" + aFileName + "\".");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TOVTextLayer::TOVTextLayer(TOVLayerHost* aOwner) : TOVLayer(aOwner, TOVLayerKind::ovlkText) {
    // Raised so that the font callback and the default setup below neither notify nor autosize a
    // layer that is not finished yet.
    fUpdating = true;
    CreateFont([this] { TextFormatChanged(); });
    SetDefaults();
    fResizedWidth = fResizedHeight = 100.0;
    fTextDrawPos = {0, 0};
    fUpdating = false;
}

// The hidden editor goes before the base class's objects.
TOVTextLayer::~TOVTextLayer() {
    fRichEditor.reset();
    ReleaseFontHooks();
}

void TOVTextLayer::SetKindDefaults() {
    // Resets every field in OV_TEXT_LAYER_FIELDS to its listed default; the frame fields set after
    // it are not in that list and get the text kind's values here: no border or fill colours and a
    // vertical gradient.
    OV_TEXT_LAYER_FIELDS(OV_FIELDS_RESET)
    fBorderColor = clNone;
    fBorderWidth = 1;
    fFillColor = clNone;
    fFillColor2 = clNone;
    fFillGradient = TOVGDIPlusGradient::gpgVertical;
    ResetFont(14);
}

OV_KIND_FIELD_DEFINITIONS(TOVTextLayer, OV_TEXT_LAYER_FIELDS)

void TOVTextLayer::AssignKindState(const TOVLayer& aLayer) {
    // Only another text layer supplies values; from any other kind the text fields stay as they
    // were.
    if (const auto* source = dynamic_cast<const TOVTextLayer*>(&aLayer))
        CopyKindFields(*source);
}

void TOVTextLayer::SwapKindState(TOVLayer& aLayer) {
    if (auto* other = dynamic_cast<TOVTextLayer*>(&aLayer))
        ExchangeKindFields(*other);
}

// ---- Properties ------------------------------------------------------------------------------------------

void TOVTextLayer::Changed(bool aInvalidate) {
    // Notifies first, then refits; while fUpdating is set the refit is skipped, so a batch of
    // changes does not re-measure each time.
    NotifyLayerChanged(aInvalidate);
    if (fAutoSize && !fUpdating)
        SizeToText(false, false);
}

void TOVTextLayer::SetText(const std::string& aValue) {
    if (aValue == fText)
        return;
    fText = aValue;
    // Plain text replaces any rich text, so IsFormatted becomes false and the plain renderer draws
    // the new text.
    fRichText.clear();
    Changed();
}

void TOVTextLayer::SetRichText(const std::string& aValue) {
    if (aValue == fRichText)
        return;
    fRichText = aValue;
    TOVRichEdit& editor = NeedRichEditor();
    // The editor parses the RTF, and fText takes its plain text, so descriptions and the plain
    // fallback match the rich text.
    editor.SetRTFText(fRichText);
    fText = editor.GetText();
    Changed();
}

void TOVTextLayer::SetEnableFormatting(bool aValue) {
    if (aValue == fEnableFormatting)
        return;
    fEnableFormatting = aValue;
    Changed();
}

void TOVTextLayer::SetFont(const TFont& aValue) {
    // The previous flag is saved and restored rather than cleared, so a call made while already
    // updating stays silent; the Assign's own callback is ignored, and exactly one notification
    // follows.
    const bool updating = std::exchange(fUpdating, true);
    fFont->Assign(aValue);
    fUpdating = updating;
    TextFormatChanged();
}

void TOVTextLayer::SetTextStyling(const TOVCanvasTextStyling& aValue) {
    const bool updating = std::exchange(fUpdating, true);
    fTextStyling.Assign(aValue);
    fUpdating = updating;
    TextFormatChanged();
}

void TOVTextLayer::TextFormatChanged() {
    if (fUpdating)
        return;
    Changed();
}

// This setter and the setters for layout, overflow, word wrap and read-only have no equality
// check, so they notify even when the value is unchanged.
void TOVTextLayer::SetAlignment(TOVAlignment aValue) {
    fAlignment = aValue;
    FieldChanged(kEffect_fAlignment);
}

void TOVTextLayer::SetLayout(TOVLayout aValue) {
    fLayout = aValue;
    FieldChanged(kEffect_fLayout);
}

void TOVTextLayer::SetTextOverflow(TOVTextOverflow aValue) {
    fTextOverflow = aValue;
    FieldChanged(kEffect_fTextOverflow);
}

void TOVTextLayer::SetBorderShape(TOVShape aValue) {
    if (aValue == fBorderShape)
        return;
    fBorderShape = aValue;
    Changed();
}

void TOVTextLayer::SetBorderRotate(double aValue) {
    if (aValue == fBorderRotate)
        return;
    fBorderRotate = aValue;
    FieldChanged(kEffect_fBorderRotate);
}

void TOVTextLayer::SetHorzMargin(double aValue) {
    // The negated range test also rejects NaN: 1.5 is ignored, 0.25 is stored.
    if (!(aValue >= 0 && aValue <= 1) || aValue == fHorzMargin)
        return;
    fHorzMargin = aValue;
    Changed();
}

void TOVTextLayer::SetVertMargin(double aValue) {
    if (!(aValue >= 0 && aValue <= 1) || aValue == fVertMargin)
        return;
    fVertMargin = aValue;
    Changed();
}

void TOVTextLayer::SetTextOffsetX(double aValue) {
    if (aValue == fTextOffsetX)
        return;
    fTextOffsetX = aValue;
    FieldChanged(kEffect_fTextOffsetX);
}

void TOVTextLayer::SetTextOffsetY(double aValue) {
    if (aValue == fTextOffsetY)
        return;
    fTextOffsetY = aValue;
    FieldChanged(kEffect_fTextOffsetY);
}

void TOVTextLayer::SetWordWrap(bool aValue) {
    fWordWrap = aValue;
    FieldChanged(kEffect_fWordWrap);
}

void TOVTextLayer::SetReadOnly(bool aValue) {
    fReadOnly = aValue;
    FieldChanged(kEffect_fReadOnly);
}

void TOVTextLayer::SetMaxWidth(int32_t aValue) {
    if (aValue == fMaxWidth)
        return;
    fMaxWidth = aValue;
    FieldChanged(kEffect_fMaxWidth);
}

void TOVTextLayer::SetAutoSize(bool aValue) {
    if (aValue == fAutoSize)
        return;
    fAutoSize = aValue;
    FieldChanged(kEffect_fAutoSize);
    // Turning AutoSize on fits the box at once; turning it off leaves the current size.
    if (fAutoSize)
        SizeToText(false, false);
}

// The plain renderer draws the text at the layer's angle, so an auto-sized box is refitted after a
// turn.
void TOVTextLayer::RotateChanged(double) {
    if (fAutoSize)
        SizeToText(false, false);
}

void TOVTextLayer::BorderWidthChanged() {
    if (fAutoSize)
        SizeToText(false, false);
}

// ---- Queries ---------------------------------------------------------------------------------------------

bool TOVTextLayer::IsFormatted() const {
    // A ruler label always draws plain text (its measured value), even with rich text present.
    return fEnableFormatting && !fRichText.empty() && fRulerMode != TOVRulerMode::ovrmLabel;
}

int32_t TOVTextLayer::WrapWidthLimit() const {
    // 0 means no limit: MaxWidth -1, wrapping off, or no owner view to measure against.
    if (fMaxWidth == -1 || !fWordWrap || !fOwner)
        return 0;
    const int64_t limit = std::abs(int64_t{fMaxWidth});
    // The room left to the right of the layer: the view's client width less 20 and the rounded
    // margin, converted by the owner to bitmap units, less the layer's X position.
    int64_t avail =
        fOwner->XScr2Bmp(fOwner->GetClientWidth() - 20 - static_cast<int32_t>(Round(fHorzMargin))) -
        int64_t{GetPosX()};
    if (limit > 0 && limit < avail)
        avail = limit;
    // Example: view room 880 with MaxWidth 300 gives 300. With MaxWidth -300 and a 400-wide box,
    // the room (300) is below the width, so the current width 400 is used and the box never wraps
    // narrower than itself. MaxWidth 0 also gives the width; anything else is clamped to at least
    // 20.
    if (limit == 0 || (fMaxWidth < 0 && avail < GetWidth()))
        return GetWidth();
    return static_cast<int32_t>(std::clamp<int64_t>(avail, 20, INT32_MAX));
}

bool TOVTextLayer::SupportsFeature(TOVLayerFeature aFeature) const {
    using enum TOVLayerFeature;
    switch (aFeature) {
    case ovlfFill:
    case ovlfGradient:
    case ovlfShape:
    case ovlfFont:
        return true;
    case ovlfTextEditing:
        return !fReadOnly && fRulerMode != TOVRulerMode::ovrmLabel;
    case ovlfAspectRatio: {
        if (!fAspectRatioLocked)
            return false;
        // The kept ratio is the stored original, or the shape's preferred ratio when none was
        // stored.
        const double kept = fOriginalAspectRatio != 0 ? fOriginalAspectRatio : PreferredAspectRatio();
        // Ratios are compared at 1/50 precision: kept 1.5 gives 75 and current 1.52 gives 76, so
        // the feature is reported; a zero or negative kept ratio reports nothing.
        return kept > 0 && Round(CurrentAspectRatio() * 50) != Round(kept * 50);
    }
    default:
        return TOVLayer::SupportsFeature(aFeature);
    }
}

double TOVTextLayer::PreferredAspectRatio() const {
    return fAspectRatioLocked ? ShapePreferredAspectRatio(fBorderShape) : 0;
}

TColor TOVTextLayer::OutlineColor() const {
    // Formatted text carries its own colours, so no single outline colour is given.
    if (IsFormatted())
        return clNone;
    // The one colour that shows: the fill's, or the text's when there is no fill.
    const bool plainFill = fFillColor != clNone && (fFillGradient == TOVGDIPlusGradient::gpgNone ||
                                                    fFillColor2 == clNone || fFillColor2 == fFillColor);
    if (plainFill && (fBorderColor == clNone || fBorderColor == fFillColor))
        return fFillColor;
    if (fFillColor == clNone && fBorderColor == clNone)
        return fFont->GetColor();
    return clNone;
}

// Lengths count characters as the system does (UTF-16 code units), and a cut never splits one.
std::string TOVTextLayer::GetDescription() const {
    return Utf16Length(fText) > 50 ? Utf16Left(fText, 50) + "..." : fText;
}

std::string TOVTextLayer::NameDescription() const {
    const int32_t length = Utf16Length(fText);
    // Texts of four characters or fewer contribute no name; up to 25 are used whole, and longer
    // ones are cut to 25 plus "...".
    if (length <= 4)
        return {};
    return length > 25 ? Utf16Left(fText, 25) + "..." : fText;
}

// ---- Operations ------------------------------------------------------------------------------------------

TOVRichEdit& TOVTextLayer::NeedRichEditor() {
    if (!fRichEditor) {
        // Never shown: the layer's parser and renderer only.
        fRichEditor = std::make_unique<TOVRichEdit>(nullptr);
        fRichEditor->SetVisible(false);
        // Wrapping is passed with each measuring or painting call instead of being kept on the
        // editor.
        fRichEditor->SetWordWrap(false);
    }
    return *fRichEditor;
}

void TOVTextLayer::SizeToText(bool aEnlargeOnly, bool aLengthenOnly) {
    // At least 1 x 1, so that the measuring render never gets an empty size.
    const auto w = static_cast<int32_t>(std::max<int64_t>(1, Round(GetWidthD())));
    const auto h = static_cast<int32_t>(std::max<int64_t>(1, Round(GetHeightD())));
    std::unique_ptr<TOVBitmap>& scratch = ScratchBitmap();
    if (IsFormatted())
        RenderFormattedText(scratch, w, h, true, false, false, 2, aEnlargeOnly, aLengthenOnly);
    else
        RenderPlainText(scratch, w, h, true, false, false, 2, aEnlargeOnly, aLengthenOnly);
}

void TOVTextLayer::ResizeToMeasured(TSize aSize, bool aEnlargeOnly) {
    fTextDrawFontH = 0;
    if (aEnlargeOnly) {
        // Enlarge-only keeps the larger of each side; otherwise the measured size is used with a
        // floor of 10, so 4 x 30 becomes 10 x 30.
        SetWidth(std::max(GetWidth(), aSize.cx));
        SetHeight(std::max(GetHeight(), aSize.cy));
    } else {
        SetWidth(std::max(aSize.cx, 10));
        SetHeight(std::max(aSize.cy, 10));
    }
}

void TOVTextLayer::ActivateEditor() {
    if (fOwner)
        fOwner->LayersActivateTextEditor(GetLayerIndex());
}

void TOVTextLayer::LoadTextFromFile(const std::string& aFileName) {
    const std::string extension = LowerExtension(aFileName);
    if (extension == ".doc" || extension == ".docx") {
        TOVRichEdit& editor = NeedRichEditor();
        if (!editor.ImportFromWord(aFileName))
            throw EOVException("Cannot load Word document: " + aFileName);
        // Formatting is switched on directly, so that a changed rich text yields one notification
        // from SetRichText instead of two.
        const bool switched = !fEnableFormatting;
        fEnableFormatting = true;
        const std::string rtf = editor.GetRTFText();
        if (rtf == fRichText && switched)
            Changed(); // the switch alone changes what is drawn
        // SetRichText returns early on equal text, which is why the equal case notifies just
        // above.
        SetRichText(rtf);
        return;
    }
    if (extension == ".rtf") {
        // The file is passed through the editor, so that fRichText holds the editor's own output
        // and the equality test compares like with like.
        const std::string rtf = ReadFile(aFileName);
        TOVRichEdit& editor = NeedRichEditor();
        editor.SetRTFText(rtf);
        const bool switched = !fEnableFormatting;
        fEnableFormatting = true;
        const std::string loaded = editor.GetRTFText();
        if (loaded == fRichText && switched)
            Changed();
        SetRichText(loaded);
        return;
    }
    TStringList lines;
    // An empty file ends in an exception rather than clearing the text.
    lines.SetText(ReadFile(aFileName));
    const std::string text = lines.GetText();
    if (text.empty())
        throw EOVException("Cannot load text file: " + aFileName);
    SetText(text);
}

void TOVTextLayer::AdjustText(TOVTextAdjustment aAdjust, int32_t aValue) {
    switch (aAdjust) {
    case ovtaSetAlignment:
        // Raw values outside the enumerations are ignored: 0 to 3 for alignment, 0 to 2 for
        // layout.
        if (aValue >= 0 && aValue <= 3)
            SetAlignment(static_cast<TOVAlignment>(aValue));
        break;
    case ovtaSetLayout:
        if (aValue >= 0 && aValue <= 2)
            SetLayout(static_cast<TOVLayout>(aValue));
        break;
    case ovtaRemoveFormatting:
        SetEnableFormatting(false);
        break;
    default:
        break;
    }
}

// The text keys carry line breaks as "/**/"; read back, they are stored as they are, without what the
// setters do besides (formatting, sizing), so that a list written here restores both texts.
bool TOVTextLayer::PutOwnProperty(TStringList& aProps, std::string_view aRowKey) {
    if (aRowKey == "OVLP_Text")
        props::Add(aProps, aRowKey, props::TextText(fText));
    else if (aRowKey == "OVLP_RichText")
        props::Add(aProps, aRowKey, props::TextText(fRichText));
    else
        return TOVLayer::PutOwnProperty(aProps, aRowKey);
    return true;
}

bool TOVTextLayer::TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) {
    if (aRowKey == "OVLP_Text")
        fText = props::ReadText(aValue);
    else if (aRowKey == "OVLP_RichText")
        fRichText = props::ReadText(aValue);
    else if (aRowKey == "OVLP_AutoSize")
        SetAutoSize(props::ReadBool(aValue));
    else
        return TOVLayer::TakeOwnProperty(aRowKey, aValue);
    return true;
}

bool TOVTextLayer::ApplyActionProperty(const std::string& aKey, const std::string& aValue) {
    // An action key rather than a stored value: it refits the box once and leaves AutoSize as it
    // is.
    if (props::SameKey(aKey, "OVLP_SizeToFit")) {
        SizeToText(false, false);
        return true;
    }
    return TOVLayer::ApplyActionProperty(aKey, aValue);
}

} // namespace ov
