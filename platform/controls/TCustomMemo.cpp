/*
 * Builds the memo on a QTextDocument owned by TImpl, so text, selection and undo exist with or
 * without a widget. CreateHost places a QPlainTextEdit on that document and keeps TImpl's cursor
 * in step with the widget's; the destructor detaches the widget before the handle goes. Text
 * crosses the interface with CR LF breaks while the document keeps one block per line, so
 * positions are converted both ways. Line breaking switches to anywhere while the text holds an
 * over-long unbroken run and back once none is left.
 */
#include "platform/controls/TCustomMemo.h"

#include "platform/controls/EditWidget_p.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/graphics/TextRuns_p.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace ov {

// The document and cursor live here so they survive without a widget; Edit is set only while a
// widget exists.
struct TCustomMemo::TImpl {
    TImpl() : Document(std::make_unique<QTextDocument>()) {
        Document->setDocumentLayout(new QPlainTextDocumentLayout(Document.get()));
        Document->setUndoRedoEnabled(true);
        Cursor = QTextCursor(Document.get());
    }
    std::unique_ptr<QTextDocument> Document;
    QTextCursor Cursor;
    // QPointer turns null when the widget is destroyed, so each use checks it first.
    QPointer<QPlainTextEdit> Edit;

    // The position in the text with CR LF line breaks of a document position, and back.
    int32_t ToTextPos(int aPos) const { return aPos + Document->findBlock(aPos).blockNumber(); }
    // Example with text "ab\r\ncd" (document "ab\ncd"): text position 3 lies inside the break and
    // maps to 3, the start of "cd"; 5 maps to 4. Negative values count as 0, and values past the
    // end stop at the end of the last block.
    int FromTextPos(int32_t aPos) const {
        int32_t rest = std::max(aPos, 0);
        for (QTextBlock block = Document->begin(); block.isValid(); block = block.next()) {
            const int32_t length = block.length() - 1;
            if (rest <= length || !block.next().isValid())
                return block.position() + std::min(rest, length);
            rest -= length + 2;
            if (rest < 0) // inside a line break: after it
                return block.next().position();
        }
        return 0;
    }
    // The widget's cursor while one exists, since the user may have moved it; otherwise the stored
    // one.
    QTextCursor CurrentCursor() const { return Edit ? Edit->textCursor() : Cursor; }

    // While the text holds an over-long run without a break opportunity, lines break anywhere.
    bool DocumentHasLongRun() const {
        // block.length() counts the block separator; the length test skips short blocks before the
        // costlier HasOverlongRun scan.
        for (QTextBlock block = Document->begin(); block.isValid(); block = block.next())
            if (block.length() > kLongestUnbrokenRun && HasOverlongRun(block.text()))
                return true;
        return false;
    }
    void ApplyBreaking() {
        if (Edit)
            Edit->setWordWrapMode(Anywhere ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    // Before text comes in: a long run in it breaks anywhere from the start.
    void Receiving(QStringView aText) {
        // Only switches breaking on; switching it off again is left to Changed after the contents
        // change.
        if (!Anywhere && HasOverlongRun(aText)) {
            Anywhere = true;
            ApplyBreaking();
        }
    }
    // After a change: word breaking again once the long runs are gone.
    void Changed() {
        if (Anywhere && !DocumentHasLongRun()) {
            Anywhere = false;
            ApplyBreaking();
        }
    }
    bool Anywhere = false;
    void SetCursor(const QTextCursor& aCursor) {
        Cursor = aCursor;
        if (Edit)
            Edit->setTextCursor(aCursor);
    }
};

namespace {

// Covers both the main Return key and the keypad Enter key.
bool IsReturn(const QKeyEvent& aEvent) {
    return aEvent.key() == Qt::Key_Return || aEvent.key() == Qt::Key_Enter;
}

class TMemoWidget : public TEditWidget<QPlainTextEdit> {
public:
    TMemoWidget(TCustomMemo* aControl, TCustomMemo::TImpl& aImpl, QWidget* aParent)
        : TEditWidget(aControl, aParent), fImpl(&aImpl) {
        setDocument(aImpl.Document.get());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Clears the back-pointers and the document so a widget outliving the memo no longer refers to
    // them.
    void Detach() {
        fControl = nullptr;
        fImpl = nullptr;
        setDocument(nullptr);
    }

protected:
    void KeyPassed(QKeyEvent* aEvent) override {
        if (IsReturn(*aEvent) && aEvent->modifiers() != Qt::NoModifier) {
            // A line break whatever the modifiers, never the toolkit's soft break inside a paragraph.
            textCursor().insertBlock();
            aEvent->accept();
            return;
        }
        // A plain Return and every other key go to Qt's own handling.
        QPlainTextEdit::keyPressEvent(aEvent);
    }
    void insertFromMimeData(const QMimeData* aSource) override {
        // Pasted or dropped text is checked for long runs before it is inserted, so the breaking
        // mode is already right when it is laid out.
        if (fImpl && aSource->hasText())
            fImpl->Receiving(aSource->text());
        QPlainTextEdit::insertFromMimeData(aSource);
    }

private:
    TCustomMemo::TImpl* fImpl;
};

// Selected text marks block breaks with the paragraph separator and plain text with LF; both end
// up as CR LF, so "a\nb" becomes "a\r\nb".
std::string CrLfText(const QString& aText) {
    QString text = aText;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(text);
}

} // namespace

TCustomMemo::TCustomMemo(TComponent* aOwner) : TCustomEdit(aOwner), fImpl(std::make_unique<TImpl>()) {
    fWidth = 185;
    fHeight = 89;
    // contentsChanged fires for program edits such as SetText as well as for typing, so Change
    // covers both.
    QObject::connect(fImpl->Document.get(), &QTextDocument::contentsChanged, fImpl->Document.get(), [this] {
        fImpl->Changed();
        SafeCall([this] { Change(); });
    });
}

TCustomMemo::~TCustomMemo() {
    Destroying();
    // Disconnecting first keeps later teardown from calling Change on a memo being destroyed.
    QObject::disconnect(fImpl->Document.get(), nullptr, nullptr, nullptr);
    if (fImpl->Edit)
        static_cast<TMemoWidget*>(fImpl->Edit.data())->Detach();
    DestroyHandle();
}

std::string TCustomMemo::GetText() const {
    return CrLfText(fImpl->Document->toPlainText());
}

void TCustomMemo::SetText(const std::string& aValue) {
    QString text = ToQString(aValue);
    // CR LF is replaced before a lone CR; in the other order each CR LF would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    fImpl->Receiving(text);
    fImpl->Document->setPlainText(text);
    // A new cursor at the start of the new text replaces the old selection.
    fImpl->SetCursor(QTextCursor(fImpl->Document.get()));
}

void TCustomMemo::SelectAll() {
    QTextCursor cursor(fImpl->Document.get());
    cursor.select(QTextCursor::Document);
    fImpl->SetCursor(cursor);
}

int32_t TCustomMemo::GetSelStart() const {
    const QTextCursor cursor = fImpl->CurrentCursor();
    return fImpl->ToTextPos(cursor.selectionStart());
}

void TCustomMemo::SetSelStart(int32_t aValue) {
    QTextCursor cursor(fImpl->Document.get());
    cursor.setPosition(fImpl->FromTextPos(aValue));
    fImpl->SetCursor(cursor);
}

int32_t TCustomMemo::GetSelLength() const {
    const QTextCursor cursor = fImpl->CurrentCursor();
    // Both ends are converted, so a selected line break counts as two: selecting "b\nc" in
    // "ab\ncd" spans document 1 to 4, text 1 to 5, length 4.
    return fImpl->ToTextPos(cursor.selectionEnd()) - fImpl->ToTextPos(cursor.selectionStart());
}

std::string TCustomMemo::GetSelText() const {
    return CrLfText(fImpl->CurrentCursor().selectedText());
}

void TCustomMemo::SetSelText(const std::string& aValue) {
    QString text = ToQString(aValue);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    fImpl->Receiving(text);
    // Inserting at the current cursor replaces any selection, and the moved cursor is stored back.
    QTextCursor cursor = fImpl->CurrentCursor();
    cursor.insertText(text);
    fImpl->SetCursor(cursor);
}

namespace {

// Calls aLine with each line as shown: a paragraph's lines when the layout wrapped it, else the
// paragraph itself.
template <typename F> void ForEachLine(const QTextDocument& aDocument, bool aWrapped, F aLine) {
    QAbstractTextDocumentLayout* layout = aDocument.documentLayout();
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next()) {
        if (aWrapped) {
            layout->blockBoundingRect(block); // lays the paragraph out when it was not yet
            const QTextLayout* lines = block.layout();
            // A paragraph with one line, or one not laid out, goes to the whole-block path below.
            if (lines && lines->lineCount() > 1) {
                const QString text = block.text();
                for (int i = 0; i < lines->lineCount(); ++i) {
                    const QTextLine line = lines->lineAt(i);
                    aLine(block, QStringView(text).mid(line.textStart(), line.textLength()));
                }
                continue;
            }
        }
        const QString text = block.text();
        aLine(block, QStringView(text));
    }
}

} // namespace

int32_t TCustomMemo::GetLineCount() const {
    // Without wrapping, or without a widget to give the layout its width, each block is one line.
    if (!fWordWrap || !fImpl->Edit)
        return fImpl->Document->blockCount();
    int32_t count = 0;
    ForEachLine(*fImpl->Document, true, [&](const QTextBlock&, QStringView) { ++count; });
    return count;
}

std::vector<std::string> TCustomMemo::GetLines() const {
    std::vector<std::string> lines;
    // The block count is a lower bound on the line count, as wrapping only adds lines.
    lines.reserve(fImpl->Document->blockCount());
    ForEachLine(*fImpl->Document, fWordWrap && fImpl->Edit, [&](const QTextBlock&, QStringView aLine) {
        lines.push_back(aLine.toString().toStdString());
    });
    return lines;
}

// Counts the shown lines of every earlier block, then adds the line inside the block that holds
// the position. Example: if block 0 wraps into 3 lines and the position sits on the second line of
// block 1, the result is 3 + 1 = 4.
int32_t TCustomMemo::LineFromChar(int32_t aCharIndex) const {
    const int pos = fImpl->FromTextPos(aCharIndex);
    const QTextBlock at = fImpl->Document->findBlock(pos);
    if (!fWordWrap || !fImpl->Edit)
        return at.blockNumber();
    int32_t line = 0;
    for (QTextBlock block = fImpl->Document->begin(); block.isValid() && block != at; block = block.next()) {
        fImpl->Document->documentLayout()->blockBoundingRect(block);
        // std::max counts a laid-out block with no lines as one line.
        line += std::max(block.layout() ? block.layout()->lineCount() : 1, 1);
    }
    fImpl->Document->documentLayout()->blockBoundingRect(at);
    if (const QTextLayout* lines = at.layout(); lines && lines->lineCount() > 0)
        line += lines->lineForTextPosition(pos - at.position()).lineNumber();
    return line;
}

void TCustomMemo::ApplyBorder() {
    if (fImpl->Edit)
        fImpl->Edit->setFrameShape(fBorder ? QFrame::Box : QFrame::NoFrame);
}

bool TCustomMemo::CanUndo() const {
    return fImpl->Document->isUndoAvailable();
}

// With a widget its own undo is used so the visible cursor moves; without one the document undoes
// into the stored cursor.
void TCustomMemo::Undo() {
    if (fImpl->Edit)
        fImpl->Edit->undo();
    else
        fImpl->Document->undo(&fImpl->Cursor);
}

void TCustomMemo::CutToClipboard() {
    CopyToClipboard();
    ClearSelection();
}

void TCustomMemo::CopyToClipboard() {
    if (fImpl->Edit)
        fImpl->Edit->copy();
}

void TCustomMemo::PasteFromClipboard() {
    if (fImpl->Edit)
        fImpl->Edit->paste();
}

void TCustomMemo::ClearSelection() {
    QTextCursor cursor = fImpl->CurrentCursor();
    cursor.removeSelectedText();
    fImpl->SetCursor(cursor);
}

std::unique_ptr<TWidgetHost> TCustomMemo::CreateHost(TWinControl* aParent) {
    auto* edit = new TMemoWidget(this, *fImpl, aParent ? aParent->Host()->Client() : nullptr);
    // The new widget starts with the stored selection, and follow copies every later cursor or
    // selection change back into TImpl.
    edit->setTextCursor(fImpl->Cursor);
    const auto follow = [this, edit] {
        fImpl->Cursor = edit->textCursor();
    };
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, follow);
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, follow);
    fImpl->Edit = edit;
    // Settings made while there was no widget are applied now.
    fImpl->ApplyBreaking();
    ApplyBorder();
    ApplyWordWrap();
    ApplyAlignment();
    return std::make_unique<TWidgetHost>(edit, nullptr);
}

void TCustomMemo::ApplyColorAndFont() {
    TCustomEdit::ApplyColorAndFont();
    if (!fImpl->Edit)
        return;
    // The background goes to the palette's Base role and the font color to its Text role.
    QPalette palette = fImpl->Edit->palette();
    palette.setColor(QPalette::Base, ToQColor(fColor));
    palette.setColor(QPalette::Text, ToQColor(fFont.GetColor()));
    fImpl->Edit->setPalette(palette);
}

void TCustomMemo::ApplyWordWrap() {
    if (fImpl->Edit)
        fImpl->Edit->setLineWrapMode(fWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::ApplyAlignment() {
    // Set on the document rather than the widget, so alignment holds with or without a widget;
    // taLeftJustify falls to the default branch.
    QTextOption option = fImpl->Document->defaultTextOption();
    switch (fAlignment) {
    case TAlignment::taRightJustify:
        option.setAlignment(Qt::AlignRight);
        break;
    case TAlignment::taCenter:
        option.setAlignment(Qt::AlignHCenter);
        break;
    default:
        option.setAlignment(Qt::AlignLeft);
        break;
    }
    fImpl->Document->setDefaultTextOption(option);
}

} // namespace ov
