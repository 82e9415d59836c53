#include "platform/richedit/TCustomRichEdit.h"

#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/richedit/RichEditEngine_p.h"

#include <QKeyEvent>
#include <QTextEdit>

namespace ov {

namespace {

// The virtual-key code of a key the control's own handling knows; 0 for the rest.
uint16_t VirtualKeyOf(const QKeyEvent& aEvent) {
    const int key = aEvent.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint16_t>(key); // the same codes
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Tab:
        return vkTab;
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_Comma:
        return vkComma;
    case Qt::Key_Period:
        return vkPeriod;
    default:
        return 0;
    }
}

TShortCut ModifiersOf(Qt::KeyboardModifiers aModifiers) {
    TShortCut modifiers = 0;
    if (aModifiers & Qt::ShiftModifier)
        modifiers |= scShift;
    if (aModifiers & Qt::ControlModifier)
        modifiers |= scCtrl;
    if (aModifiers & Qt::AltModifier)
        modifiers |= scAlt;
    return modifiers;
}

class TRichEditWidget : public QTextEdit {
public:
    TRichEditWidget(TCustomRichEdit* aControl, QWidget* aParent) : QTextEdit(aParent), fControl(aControl) {
        TRichEditEngine::TImpl& engine = aControl->GetEngine().Impl();
        setDocument(engine.Document.get());
        setTextCursor(engine.Cursor);
        // The selection the engine works on is the one the user makes.
        const auto follow = [this] {
            fControl->GetEngine().Impl().Cursor = textCursor();
        };
        connect(this, &QTextEdit::cursorPositionChanged, follow);
        connect(this, &QTextEdit::selectionChanged, follow);
        engine.DocumentReplaced = [this](QTextDocument* aDocument) {
            setDocument(aDocument);
            setTextCursor(fControl->GetEngine().Impl().Cursor);
        };
        engine.SelectionSet = [this] {
            setTextCursor(fControl->GetEngine().Impl().Cursor);
        };
        engine.Viewed = true;
    }

    ~TRichEditWidget() override {
        TRichEditEngine::TImpl& engine = fControl->GetEngine().Impl();
        engine.DocumentReplaced = nullptr;
        engine.SelectionSet = nullptr;
        engine.Viewed = false;
    }

protected:
    void keyPressEvent(QKeyEvent* aEvent) override {
        bool swallowed = false;
        SafeCall([&] {
            const TShortCut modifiers = ModifiersOf(aEvent->modifiers());
            if (uint16_t key = VirtualKeyOf(*aEvent); key != 0) {
                fControl->KeyDown(key, modifiers);
                swallowed = key == 0;
            }
            if (!swallowed && !aEvent->text().isEmpty()) {
                char16_t character = aEvent->text().at(0).unicode();
                fControl->KeyPress(character, modifiers);
                swallowed = character == 0;
            }
        });
        if (swallowed)
            aEvent->accept();
        else
            QTextEdit::keyPressEvent(aEvent);
    }
    void focusInEvent(QFocusEvent* aEvent) override {
        QTextEdit::focusInEvent(aEvent);
        SafeCall([this] { fControl->HostFocusChanged(true); });
    }
    void focusOutEvent(QFocusEvent* aEvent) override {
        QTextEdit::focusOutEvent(aEvent);
        SafeCall([this] { fControl->HostFocusChanged(false); });
    }

private:
    TCustomRichEdit* fControl;
};

} // namespace

TCustomRichEdit::TCustomRichEdit(TComponent* aOwner)
    : TWinControl(aOwner), fEngine(std::make_unique<TRichEditEngine>()) {
    fWidth = 185;
    fHeight = 89;
    fColor = clWindow;
    fEngine->Impl().Changed = [this] {
        SafeCall([this] { Change(); });
    };
}

TCustomRichEdit::~TCustomRichEdit() {
    fEngine->Impl().Changed = nullptr;
    DestroyHandle(); // the widget lets go of the engine's document first
}

void TCustomRichEdit::SetWordWrap(bool aValue) {
    fWordWrap = aValue;
    if (auto* edit = Host() ? static_cast<QTextEdit*>(Host()->Outer()) : nullptr)
        edit->setLineWrapMode(aValue ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomRichEdit::SetReadOnly(bool aValue) {
    fReadOnly = aValue;
    if (auto* edit = Host() ? static_cast<QTextEdit*>(Host()->Outer()) : nullptr)
        edit->setReadOnly(aValue);
}

void TCustomRichEdit::KeyDown(uint16_t& aKey, TShortCut aModifiers) {
    Fire(fOnKeyDown, this, aKey, aModifiers);
}

void TCustomRichEdit::KeyPress(char16_t&, TShortCut) {}

void TCustomRichEdit::Change() {
    Fire(fOnChange, this);
}

std::unique_ptr<TWidgetHost> TCustomRichEdit::CreateHost(TWinControl* aParent) {
    auto* edit = new TRichEditWidget(this, aParent ? aParent->Host()->Client() : nullptr);
    edit->setLineWrapMode(fWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    edit->setReadOnly(fReadOnly);
    return std::make_unique<TWidgetHost>(edit, nullptr);
}

void TCustomRichEdit::ApplyColorAndFont() {
    TWinControl::ApplyColorAndFont();
    if (!Host())
        return;
    QWidget* edit = Host()->Outer();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ToQColor(fColor));
    edit->setPalette(palette);
}

} // namespace ov
