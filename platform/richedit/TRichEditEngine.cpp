/*
 * Holds a rich text document in a QTextDocument behind the engine's calls. RTF and plain text go
 * in and out, and character and paragraph formats are read or merged over the selection kept in
 * the implementation's Cursor. Positions are document positions, with each paragraph mark counting
 * as one; text crossing the API writes paragraph marks as CR LF and soft line breaks as character
 * 0x0B. Each layout query first sets the document's text width (the stored layout width, an
 * unwrapped width or a twips rectangle's width), and most then walk the lines in order through
 * ForEachLine. Changes is compared with LoadedAt to tell whether the content is still what was
 * loaded, and the ZoomSet and Changed callbacks, when set, let a showing control follow.
 */
#include "platform/richedit/TRichEditEngine.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/richedit/RichEditEngine_p.h"
#include "platform/richedit/RichTextFormats_p.h"
#include "platform/rtl/Math.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <vector>

namespace ov {

namespace {

// Twips are turned into layout pixels by dividing by this, so 1500 twips are 100 pixels.
constexpr double kTwipsPerPixel = 15.0;

// The used width of a line: its text from the paragraph's left indent, plus the right indent.
double LineExtent(const QTextBlock& aBlock, const QTextLine& aLine) {
    const QTextBlockFormat format = aBlock.blockFormat();
    const double indent = aLine.lineNumber() == 0 ? format.textIndent() : 0.0;
    return format.leftMargin() + indent + aLine.naturalTextWidth() + format.rightMargin();
}

// Fills the engine's new, empty document from RTF.
void Fill(TRichEditEngine::TImpl& aImpl, const std::string& aRtf) {
    // Precondition: the document is new and empty, which the constructor and Reset (before
    // LoadRtf's call) provide.
    const TRtfDocument rtf = ReadRtf(aRtf);
    aImpl.Default = DefaultFormatOf(rtf);
    FillDocument(*aImpl.Document, rtf);
    aImpl.Attach();
    // The fingerprint and the change count at load time let LoadRtf see that the same RTF comes
    // again with nothing edited since.
    aImpl.Loaded = TRichEditEngine::TImpl::TFingerprint::Of(aRtf);
    aImpl.LoadedAt = aImpl.Changes;
}

} // namespace

QPaintDevice* RichTextLayoutDevice() {
    // A function-local static, built once on first use and shared by every caller; the same
    // dots-per-meter on both axes keeps layout units square.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

TRichEditEngine::TRichEditEngine() : fImpl(std::make_unique<TImpl>()) {
    // An empty string starts the engine with the document and default format that empty RTF gives,
    // and records that load.
    Fill(*fImpl, "");
}

TRichEditEngine::~TRichEditEngine() = default;

void TRichEditEngine::LoadRtf(const std::string& aRtf) {
    // Loading again what is loaded and unchanged only resets the selection (a text layer reloads its
    // RTF on every render).
    if (fImpl->LoadedAt == fImpl->Changes && fImpl->Loaded == TImpl::TFingerprint::Of(aRtf)) {
        // A fresh cursor on the document puts the caret at position 0 with nothing selected.
        fImpl->Cursor = QTextCursor(fImpl->Document.get());
        fImpl->SelectionMoved();
        ClearUndo();
        if (fImpl->Changed)
            fImpl->Changed();
        return;
    }
    // Reset comes first so that Fill gets the new, empty document it requires.
    fImpl->Reset();
    Fill(*fImpl, aRtf);
}

std::string TRichEditEngine::SaveRtf() const {
    // Default is passed so the written RTF carries the engine's default character format as well
    // as the runs.
    return WriteRtf(ExtractDocument(*fImpl->Document, fImpl->Default));
}

std::string TRichEditEngine::GetText() const {
    std::string text;
    for (QTextBlock block = fImpl->Document->begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        // QTextDocument keeps soft line breaks as U+2028; the API reports them as 0x0B.
        line.replace(QChar::LineSeparator, QChar(0x000B));
        text += FromQString(line);
        // Paragraphs are joined, not ended, by CR LF: paragraphs "a" and "b" give "a\r\nb", with
        // nothing after the last.
        if (block.next().isValid())
            text += "\r\n";
    }
    return text;
}

void TRichEditEngine::SetText(const std::string& aText) {
    // An empty QTextDocument yields an RTF skeleton that carries only the default format, into
    // which the plain paragraphs are put.
    TRtfDocument rtf = ExtractDocument(QTextDocument(), fImpl->Default);
    rtf.TakeParagraphs(ReadPlainText(aText));
    fImpl->Reset();
    FillDocument(*fImpl->Document, rtf);
    // Plain text takes the whole default format, not only what a font table entry holds.
    const QTextCharFormat format = ToQtCharFormat(fImpl->Default);
    QTextCursor all(fImpl->Document.get());
    all.select(QTextCursor::Document);
    // The block char format is set too, so the paragraph marks and text typed at an empty
    // paragraph take the default as well.
    all.setCharFormat(format);
    all.setBlockCharFormat(format);
    fImpl->Attach();
}

int32_t TRichEditEngine::GetTextLength() const {
    return fImpl->Length();
}

std::string TRichEditEngine::GetTextRange(int32_t aStart, int32_t aEnd) const {
    QTextCursor cursor(fImpl->Document.get());
    cursor.setPosition(fImpl->Clamp(aStart));
    // A negative end means the end of the text; the start is always clamped.
    cursor.setPosition(aEnd < 0 ? fImpl->Length() : fImpl->Clamp(aEnd), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::LineSeparator, QChar(0x000B));
    // Each paragraph mark, one position in the document, becomes two characters: the range 0 to 3
    // over "a", mark, "b" gives "a\r\nb", four characters.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return FromQString(text);
}

TRichCharFormat TRichEditEngine::GetCharFormat(TRichScope aScope) const {
    if (aScope == TRichScope::Default)
        return fImpl->Default;
    const QTextCursor& selection = fImpl->Cursor;
    // Without a selection the cursor's format is used, which is what the next typed character
    // would get.
    if (!selection.hasSelection())
        return FromQtCharFormat(selection.charFormat());
    const int start = selection.selectionStart();
    const QTextBlock block = fImpl->Document->findBlock(start);
    // A selection starting on a paragraph mark reports the paragraph's own char format, since the
    // mark has no fragment.
    if (start == block.position() + block.length() - 1)
        return FromQtCharFormat(block.charFormat()); // a paragraph mark
    QTextCursor first(fImpl->Document.get());
    // A cursor reports the format of the character before it, so placing it one past the start
    // reads the first selected character: start 4 reads position 4 via a cursor at 5.
    first.setPosition(start + 1);
    return FromQtCharFormat(first.charFormat());
}

namespace {

TRichCharFormat Merged(TRichCharFormat aFormat, const TRichCharFormat& aChange, TRichCharFields aFields) {
    using enum TRichCharField;
    if (aFields.Contains(Name))
        aFormat.Name = aChange.Name;
    if (aFields.Contains(Size))
        aFormat.SizeTwips = aChange.SizeTwips;
    if (aFields.Contains(Charset))
        aFormat.Charset = aChange.Charset;
    if (aFields.Contains(Pitch))
        aFormat.Pitch = aChange.Pitch;
    if (aFields.Contains(Family))
        aFormat.Family = aChange.Family;
    if (aFields.Contains(Bold))
        aFormat.Bold = aChange.Bold;
    if (aFields.Contains(Italic))
        aFormat.Italic = aChange.Italic;
    if (aFields.Contains(StrikeOut))
        aFormat.StrikeOut = aChange.StrikeOut;
    if (aFields.Contains(Hidden))
        aFormat.Hidden = aChange.Hidden;
    if (aFields.Contains(Underline))
        aFormat.Underline = aChange.Underline;
    // The automatic flag travels with the colour so that choosing an explicit colour, or going
    // back to automatic, is taken whole.
    if (aFields.Contains(Color)) {
        aFormat.AutoColor = aChange.AutoColor;
        aFormat.Color = aChange.Color;
    }
    if (aFields.Contains(BackColor)) {
        aFormat.AutoBackColor = aChange.AutoBackColor;
        aFormat.BackColor = aChange.BackColor;
    }
    if (aFields.Contains(Script))
        aFormat.Script = aChange.Script;
    return aFormat;
}

// Applies aChange to every run between aStart and aEnd (paragraph marks included), each run keeping
// what is not changed; one undo step.
void MergeRange(QTextDocument& aDocument, int aStart, int aEnd, const TRichCharFormat& aChange,
                TRichCharFields aFields) {
    struct TPiece {
        int Start, End;
        QTextCharFormat Format;
    };
    // Pieces are gathered before any change, because setting formats while iterating could split
    // or merge the fragments being walked.
    std::vector<TPiece> pieces;
    std::vector<std::pair<QTextBlock, QTextCharFormat>> marks; // held as the block's own format
    for (QTextBlock block = aDocument.findBlock(aStart); block.isValid() && block.position() < aEnd;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is clipped to the range: a fragment at 0 of length 5 with a range of 2
            // to 7 gives the piece 2 to 5.
            const int start = std::max(aStart, fragment.position());
            const int end = std::min(aEnd, fragment.position() + fragment.length());
            if (start < end)
                pieces.push_back(
                    {start, end,
                     ToQtCharFormat(Merged(FromQtCharFormat(fragment.charFormat()), aChange, aFields))});
        }
        // The paragraph mark is the block's last position; fragments never cover it, so it is
        // merged separately into the block char format.
        const int mark = block.position() + block.length() - 1;
        if (mark >= aStart && mark < aEnd)
            marks.emplace_back(
                block, ToQtCharFormat(Merged(FromQtCharFormat(block.charFormat()), aChange, aFields)));
    }
    QTextCursor cursor(&aDocument);
    // The edit block makes all the pieces and marks a single undo step.
    cursor.beginEditBlock();
    for (const TPiece& piece : pieces) {
        cursor.setPosition(piece.Start);
        cursor.setPosition(piece.End, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.Format);
    }
    for (const auto& [block, format] : marks) {
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace

void TRichEditEngine::SetCharFormat(TRichScope aScope, const TRichCharFormat& aFormat,
                                    TRichCharFields aFields) {
    QTextDocument& document = *fImpl->Document;
    if (aScope == TRichScope::Default) {
        // Text in the old default format follows the new one.
        const TRichCharFormat old = fImpl->Default;
        fImpl->Default = Merged(old, aFormat, aFields);
        // Counting a change here makes a later LoadRtf of the same RTF reload in full instead of
        // only resetting the selection.
        ++fImpl->Changes; // the content is no longer what was loaded, even if no run follows
        const QTextCharFormat format = ToQtCharFormat(fImpl->Default);
        document.setDefaultFont(format.font());
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Only formats equal to the old default in every field follow the new one; a run
            // differing in any field keeps its own format.
            if (FromQtCharFormat(block.charFormat()) == old)
                QTextCursor(block).setBlockCharFormat(format);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!(FromQtCharFormat(fragment.charFormat()) == old))
                    continue;
                QTextCursor run(&document);
                run.setPosition(fragment.position());
                run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                run.setCharFormat(format);
            }
        }
        // The caret's pending format also follows, so typing continues in the new default.
        if (!fImpl->Cursor.hasSelection() && FromQtCharFormat(fImpl->Cursor.charFormat()) == old)
            fImpl->Cursor.setCharFormat(format);
        return;
    }
    QTextCursor& selection = fImpl->Cursor;
    if (!selection.hasSelection()) {
        // With no selection, SelectionAndWord also changes the whole word under the caret, if
        // there is one.
        if (aScope == TRichScope::SelectionAndWord) {
            QTextCursor word = selection;
            word.select(QTextCursor::WordUnderCursor);
            if (word.hasSelection())
                MergeRange(document, word.selectionStart(), word.selectionEnd(), aFormat, aFields);
        }
        // What is typed next.
        selection.setCharFormat(
            ToQtCharFormat(Merged(GetCharFormat(TRichScope::Selection), aFormat, aFields)));
        return;
    }
    MergeRange(document, selection.selectionStart(), selection.selectionEnd(), aFormat, aFields);
}

TRichParaFormat TRichEditEngine::GetParaFormat() const {
    QTextCursor first(fImpl->Document.get());
    // The reported paragraph format is that of the paragraph holding the selection start.
    first.setPosition(fImpl->Cursor.selectionStart());
    return FromQtBlockFormat(first.blockFormat());
}

void TRichEditEngine::SetParaFormat(const TRichParaFormat& aFormat, TRichParaFields aFields) {
    using enum TRichParaField;
    QTextDocument& document = *fImpl->Document;
    const int start = fImpl->Cursor.selectionStart(), end = fImpl->Cursor.selectionEnd();
    std::vector<std::pair<int, QTextBlockFormat>> changes;
    // The comparison is <= so that a selection ending exactly at a paragraph's start also changes
    // that paragraph.
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        TRichParaFormat p = FromQtBlockFormat(block.blockFormat());
        if (aFields.Contains(Alignment))
            p.Alignment = aFormat.Alignment;
        if (aFields.Contains(FirstIndent))
            p.FirstIndent = aFormat.FirstIndent;
        if (aFields.Contains(LeftIndent))
            p.LeftIndent = aFormat.LeftIndent;
        if (aFields.Contains(RightIndent))
            p.RightIndent = aFormat.RightIndent;
        if (aFields.Contains(SpaceBefore))
            p.SpaceBefore = aFormat.SpaceBefore;
        if (aFields.Contains(SpaceAfter))
            p.SpaceAfter = aFormat.SpaceAfter;
        if (aFields.Contains(LineSpacing)) {
            p.LineSpacing = aFormat.LineSpacing;
            p.LineSpacingMultiple = aFormat.LineSpacingMultiple;
        }
        if (aFields.Contains(Tabs))
            p.Tabs = aFormat.Tabs;
        // Block positions are stored rather than applied at once; block format changes do not move
        // positions, so they stay valid for the second pass.
        changes.emplace_back(block.position(), ToQtBlockFormat(p));
    }
    QTextCursor cursor(&document);
    // As in MergeRange, all paragraphs change in one undo step.
    cursor.beginEditBlock();
    for (const auto& [position, format] : changes) {
        cursor.setPosition(position);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void TRichEditEngine::SetSelection(int32_t aStart, int32_t aEnd) {
    const int32_t end = aEnd < 0 ? fImpl->Length() : fImpl->Clamp(aEnd);
    // The anchor goes to the start and the caret to the end, so a start after the end gives a
    // backward selection; GetSelection still reports it in order.
    fImpl->Cursor.setPosition(fImpl->Clamp(aStart));
    fImpl->Cursor.setPosition(end, QTextCursor::KeepAnchor);
    fImpl->SelectionMoved();
}

void TRichEditEngine::GetSelection(int32_t& aStart, int32_t& aEnd) const {
    aStart = fImpl->Cursor.selectionStart();
    aEnd = fImpl->Cursor.selectionEnd();
}

std::string TRichEditEngine::GetSelText() const {
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    return GetTextRange(start, end);
}

void TRichEditEngine::GetWordBounds(int32_t aIndex, int32_t& aStart, int32_t& aEnd) const {
    QTextCursor word(fImpl->Document.get());
    word.setPosition(fImpl->Clamp(aIndex));
    word.select(QTextCursor::WordUnderCursor);
    aStart = word.selectionStart();
    aEnd = word.selectionEnd();
}

void TRichEditEngine::SetAllTextColor(TColor aColor) {
    QTextCharFormat color;
    // TColor holds red in the low byte, then green, then blue: 0x0000FF is pure red.
    color.setForeground(QColor(aColor & 0xFF, (aColor >> 8) & 0xFF, (aColor >> 16) & 0xFF));
    const bool undo = fImpl->Document->isUndoRedoEnabled();
    // Undo is off during the change so the recolouring is not recorded as an undo step; the
    // earlier setting is put back after.
    fImpl->Document->setUndoRedoEnabled(false);
    QTextCursor all(fImpl->Document.get());
    all.select(QTextCursor::Document);
    // Merging rather than setting changes only the foreground and keeps every other attribute of
    // each run and paragraph mark.
    all.mergeCharFormat(color);
    all.mergeBlockCharFormat(color);
    fImpl->Document->setUndoRedoEnabled(undo);
}

void TRichEditEngine::ReplaceSelection(const std::string& aText) {
    QString text = ToQString(aText);
    // The reverse of GetText: CR LF becomes a new paragraph on insertion and 0x0B a soft line
    // break; a lone CR is not translated.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(0x000B), QChar::LineSeparator);
    fImpl->Cursor.insertText(text);
}

void TRichEditEngine::SetLayoutWidth(int32_t aPixels) {
    fImpl->LayoutWidth = aPixels;
}

TPoint TRichEditEngine::GetCharPos(int32_t aIndex) const {
    // Every position query lays the text out at the stored layout width first, so results do not
    // depend on the width the last caller left.
    fImpl->UseLayoutWidth();
    const int32_t index = fImpl->Clamp(aIndex);
    const QTextBlock block = fImpl->Document->findBlock(index);
    if (!block.isValid())
        return {};
    const QTextLayout* layout = block.layout();
    const QPointF origin = fImpl->Layout()->blockBoundingRect(block).topLeft();
    const int offset = index - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    const double x = origin.x() + (line.isValid() ? line.cursorToX(offset) : 0.0);
    const double y = origin.y() + (line.isValid() ? line.y() : 0.0);
    const double zoom = fImpl->DisplayZoom();
    // Layout coordinates are scaled by the display zoom and floored: x 10.6 at zoom 2 gives 21.
    return {static_cast<int32_t>(std::floor(x * zoom)), static_cast<int32_t>(std::floor(y * zoom))};
}

int32_t TRichEditEngine::CharFromPos(TPoint aPoint) const {
    fImpl->UseLayoutWidth();
    const double zoom = fImpl->DisplayZoom();
    // The point is brought back into layout coordinates: (40, 20) at zoom 2 is hit tested at (20,
    // 10). A miss counts as the end of the text.
    const int position = fImpl->Layout()->hitTest(QPointF(aPoint.X / zoom, aPoint.Y / zoom), Qt::FuzzyHit);
    return position < 0 ? fImpl->Length() : fImpl->Clamp(position);
}

int32_t TRichEditEngine::LineFromChar(int32_t aIndex) const {
    fImpl->UseLayoutWidth();
    const int32_t index = fImpl->Clamp(aIndex);
    int32_t number = 0, found = 0;
    fImpl->ForEachLine([&](const QTextBlock& aBlock, const QTextLine& aLine) {
        if (aBlock.position() + aLine.textStart() > index)
            return false;
        found = number++;
        return true;
    });
    return found;
}

int32_t TRichEditEngine::GetLineIndex(int32_t aLine) const {
    fImpl->UseLayoutWidth();
    int32_t number = 0, found = -1;
    fImpl->ForEachLine([&](const QTextBlock& aBlock, const QTextLine& aText) {
        // A negative line number is reached at once and gives the first line's start; a number
        // past the last line leaves -1.
        if (number++ < aLine)
            return true;
        found = aBlock.position() + aText.textStart();
        return false;
    });
    return found;
}

int32_t TRichEditEngine::GetLineLength(int32_t aIndex) const {
    fImpl->UseLayoutWidth();
    const int32_t index = fImpl->Clamp(aIndex);
    const QTextBlock block = fImpl->Document->findBlock(index);
    const QTextLine line = block.layout()->lineForTextPosition(index - block.position());
    if (!line.isValid())
        return 0;
    // The line's characters without the break that ends it.
    int32_t length = line.textLength();
    const QString text = block.text();
    // The bounds check keeps the read inside the block text; "ab", U+2028, "cd" has a first line
    // of 3 characters that reports 2.
    if (length > 0 && line.textStart() + length <= text.size() &&
        text.at(line.textStart() + length - 1) == QChar::LineSeparator)
        --length;
    return length;
}

int32_t TRichEditEngine::GetLineCount() const {
    fImpl->UseLayoutWidth();
    int32_t count = 0;
    // The callback always returns true, so every line in the document is counted.
    fImpl->ForEachLine([&](const QTextBlock&, const QTextLine&) { return ++count > 0; });
    return count;
}

int32_t TRichEditEngine::GetWidestLine() const {
    // Laid out without wrapping, each line ends only at a soft or hard break, so the widest one is
    // the widest the text can need.
    fImpl->SetWidth(kNoWrapWidth);
    double widest = 0;
    fImpl->ForEachLine([&](const QTextBlock& aBlock, const QTextLine& aLine) {
        widest = std::max(widest, LineExtent(aBlock, aLine));
        return true;
    });
    return static_cast<int32_t>(std::ceil(widest));
}

TRect TRichEditEngine::FormatRange(TDeviceContext* aDC, TRect aTwips, bool aRender) const {
    // A negative rectangle size counts as 0.
    const double width = std::max(0, aTwips.Width()) / kTwipsPerPixel;
    const double height = std::max(0, aTwips.Height()) / kTwipsPerPixel;
    // A widget showing the document keeps its own width.
    struct TWidthRestorer {
        const TImpl& Impl;
        double Width;
        ~TWidthRestorer() {
            if (Impl.Viewed)
                Impl.SetWidth(Width);
        }
    } restorer{*fImpl, fImpl->Document->textWidth()};
    fImpl->SetWidth(width);
    // Lines that do not fit below the rectangle's bottom are not part of the range.
    double usedWidth = 0, usedHeight = 0;
    QAbstractTextDocumentLayout* layout = fImpl->Layout();
    QTextBlock lastBlock;
    double blockTop = 0;
    fImpl->ForEachLine([&](const QTextBlock& aBlock, const QTextLine& aLine) {
        // A block's rectangle is measured over all its lines: once a block, not once a line.
        if (aBlock != lastBlock) {
            lastBlock = aBlock;
            blockTop = layout->blockBoundingRect(aBlock).top();
        }
        const double bottom = blockTop + aLine.y() + aLine.height();
        // Half a pixel of tolerance lets a line that ends just past the bottom still count; the
        // walk stops at the first line that does not fit.
        if (bottom > height + 0.5)
            return false;
        // The bottom margin of a paragraph counts only after its last line.
        usedHeight = std::max(usedHeight, bottom + (aLine.lineNumber() == aBlock.layout()->lineCount() - 1
                                                        ? aBlock.blockFormat().bottomMargin()
                                                        : 0.0));
        usedWidth = std::max(usedWidth, LineExtent(aBlock, aLine));
        return true;
    });
    TRect used = aTwips;
    // The used size is rounded up to whole twips and never exceeds the given rectangle: 100.3
    // pixels give 1505 twips.
    used.Right =
        used.Left + std::min(aTwips.Width(), static_cast<int32_t>(std::ceil(usedWidth * kTwipsPerPixel)));
    used.Bottom =
        used.Top + std::min(aTwips.Height(), static_cast<int32_t>(std::ceil(usedHeight * kTwipsPerPixel)));
    if (!aRender || aDC == nullptr)
        return used;

    double scaleX = 1, scaleY = 1;
    aDC->GetScale(scaleX, scaleY);
    TDeviceContext::TImpl& dc = aDC->Impl();
    QPainter& painter = dc.Painter();
    painter.save();
    // Points are moved to the rectangle's corner in layout pixels first, then scaled by the
    // context's scale, then mapped by its device transform.
    painter.setTransform(
        QTransform::fromTranslate(aTwips.Left / kTwipsPerPixel, aTwips.Top / kTwipsPerPixel) *
        QTransform::fromScale(scaleX, scaleY) * dc.DeviceTransform());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF clip(0, 0, width, height);
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text with no colour of its own is drawn black.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = clip;
    layout->draw(&painter, context);
    painter.restore();
    dc.SetStateOwner(nullptr);
    return used;
}

bool TRichEditEngine::InkRows(TDeviceContext* aDC, TRect aTwips, int32_t& aTop, int32_t& aBottom) const {
    // Past this many lines the rows are not estimated and false is returned; exactly 64 lines
    // still give an answer.
    constexpr int kMaxLines = 64;
    constexpr int kAntialiasing = 2; // pixels
    const double width = std::max(0, aTwips.Width()) / kTwipsPerPixel;
    const double height = std::max(0, aTwips.Height()) / kTwipsPerPixel;
    fImpl->SetWidth(width);
    QAbstractTextDocumentLayout* layout = fImpl->Layout();
    double top = height, bottom = 0, blockTop = 0;
    int lines = 0;
    QTextBlock lastBlock;
    fImpl->ForEachLine([&](const QTextBlock& aBlock, const QTextLine& aLine) {
        if (aBlock != lastBlock) {
            lastBlock = aBlock;
            blockTop = layout->blockBoundingRect(aBlock).top();
        }
        const double lineTop = blockTop + aLine.y();
        if (lineTop >= height || ++lines > kMaxLines)
            return false;
        // Each line counts from one line height above it to two below, so ink reaching past the
        // line box is covered: a line at 0 of height 20 gives 0 to 40 after clamping.
        top = std::min(top, lineTop - aLine.height());
        bottom = std::max(bottom, lineTop + 2 * aLine.height());
        return true;
    });
    if (lines > kMaxLines)
        return false;
    top = std::max(top, 0.0);
    bottom = std::min(bottom, height);
    // Nothing in the rectangle reports empty rows and true.
    if (top >= bottom) {
        aTop = aBottom = 0;
        return true;
    }
    double scaleX = 1, scaleY = 1;
    aDC->GetScale(scaleX, scaleY);
    const QTransform transform =
        QTransform::fromTranslate(aTwips.Left / kTwipsPerPixel, aTwips.Top / kTwipsPerPixel) *
        QTransform::fromScale(scaleX, scaleY) * aDC->Impl().DeviceTransform();
    // A width of at least 1 keeps the mapped rectangle from collapsing when the text width is 0,
    // so its rows are still found.
    const QRectF rows = transform.mapRect(QRectF(0, top, std::max(width, 1.0), bottom - top));
    // The rows are rounded outward and widened by two device pixels on each side for antialiased
    // edges.
    aTop = static_cast<int32_t>(std::floor(rows.top())) - kAntialiasing;
    aBottom = static_cast<int32_t>(std::ceil(rows.bottom())) + kAntialiasing;
    return true;
}

void TRichEditEngine::GetZoom(int32_t& aNumerator, int32_t& aDenominator) const {
    // (0, 0) means no zoom has been set.
    aNumerator = fImpl->ZoomNumerator;
    aDenominator = fImpl->ZoomDenominator;
}

void TRichEditEngine::SetZoom(int32_t aNumerator, int32_t aDenominator) {
    // The ratio must lie between 1/64 and 64; anything else is refused, (0, 0) resets.
    if (aNumerator == 0 && aDenominator == 0) {
        fImpl->ZoomNumerator = fImpl->ZoomDenominator = 0;
    } else {
        // Refused values return without calling ZoomSet, so nothing is redrawn.
        if (aNumerator <= 0 || aDenominator <= 0)
            return;
        const double ratio = static_cast<double>(aNumerator) / aDenominator;
        // The limits are inclusive: 1/64 and 64/1 are kept, 1/65 and 65/1 refused.
        if (ratio < 1.0 / 64 || ratio > 64)
            return;
        fImpl->ZoomNumerator = aNumerator;
        fImpl->ZoomDenominator = aDenominator;
    }
    // ZoomSet is called after every accepted value, even an unchanged one; the rich edit control
    // uses it to show the new zoom.
    if (fImpl->ZoomSet)
        fImpl->ZoomSet();
}

bool TRichEditEngine::CanUndo() const {
    return fImpl->Document->isUndoAvailable();
}
bool TRichEditEngine::CanRedo() const {
    return fImpl->Document->isRedoAvailable();
}
void TRichEditEngine::Undo() {
    // Passing the cursor lets the document move the caret to where the undone change was.
    fImpl->Document->undo(&fImpl->Cursor);
}
void TRichEditEngine::Redo() {
    fImpl->Document->redo(&fImpl->Cursor);
}

void TRichEditEngine::ClearUndo() {
    // Turning undo off empties the document's undo and redo stacks; it is turned back on only for
    // a positive limit, so a limit of 0 leaves undo off.
    fImpl->Document->setUndoRedoEnabled(false);
    fImpl->Document->setUndoRedoEnabled(fImpl->UndoLimit > 0);
}

void TRichEditEngine::SetUndoLimit(int32_t aLimit) {
    // A negative limit counts as 0, and any new limit discards the existing history.
    fImpl->UndoLimit = std::max(0, aLimit);
    ClearUndo();
}

int32_t TRichEditEngine::GetUndoLimit() const {
    return fImpl->UndoLimit;
}

} // namespace ov
