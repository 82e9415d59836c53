#pragma once

// Platform-internal: what the edit controls' widgets share. The toolkit's input reaches the control
// first: a key as KeyDown with its virtual-key code, then KeyPress with its character (either may
// swallow it); Tab stays in the widget when the control wants it; a release of the left button inside is
// a click; a right click asks the control for its own menu before the toolkit's standard one.

#include "platform/controls/Keys_p.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TCustomEdit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ov {

template <class TBase> class TEditWidget : public TBase {
public:
    TEditWidget(TCustomEdit* aControl, QWidget* aParent) : TBase(aParent), fControl(aControl) {}

protected:
    // A key neither the control nor its handlers swallowed, for the toolkit's own handling.
    virtual void KeyPassed(QKeyEvent* aEvent) { TBase::keyPressEvent(aEvent); }

    void keyPressEvent(QKeyEvent* aEvent) override {
        if (!fControl) {
            aEvent->ignore();
            return;
        }
        bool swallowed = false, wanted = false;
        SafeCall([&] {
            const TShiftState shift = ShiftStateOf(aEvent->modifiers(), Qt::NoButton);
            if (uint16_t key = VirtualKeyOf(aEvent->key()); key != 0) {
                NoteKeyTransition(key, true, aEvent->isAutoRepeat());
                wanted = fControl->WantSpecialKey(key, shift);
                fControl->KeyDown(key, shift);
                swallowed = key == 0;
            }
            if (!swallowed && !aEvent->text().isEmpty()) {
                char16_t character = aEvent->text().at(0).unicode();
                fControl->KeyPress(character, shift);
                swallowed = character == 0;
            }
        });
        if (swallowed)
            aEvent->accept();
        else if (fControl) // a handler may have let the control go
            KeyPassed(aEvent);
        // A key the control wants stays here even when the toolkit has no use for it, so that the form
        // does not act on it.
        if (wanted)
            aEvent->accept();
    }
    void keyReleaseEvent(QKeyEvent* aEvent) override {
        if (fControl) {
            if (uint16_t key = VirtualKeyOf(aEvent->key()); key != 0) {
                NoteKeyTransition(key, false, aEvent->isAutoRepeat());
                SafeCall([&] { fControl->KeyUp(key, ShiftStateOf(aEvent->modifiers(), Qt::NoButton)); });
            }
        }
        TBase::keyReleaseEvent(aEvent);
    }
    bool focusNextPrevChild(bool aNext) override {
        const TShiftState shift = ShiftStateOf(QGuiApplication::keyboardModifiers(), Qt::NoButton);
        bool wanted = false;
        if (fControl)
            SafeCall([&] { wanted = fControl->WantSpecialKey(vkTab, shift); });
        return wanted ? false : QWidget::focusNextPrevChild(aNext);
    }
    void mouseReleaseEvent(QMouseEvent* aEvent) override {
        TBase::mouseReleaseEvent(aEvent);
        if (fControl && aEvent->button() == Qt::LeftButton &&
            this->rect().contains(aEvent->position().toPoint()))
            SafeCall([this] { fControl->Click(); });
    }
    void contextMenuEvent(QContextMenuEvent* aEvent) override {
        bool handled = false;
        if (fControl)
            SafeCall([&] { fControl->ContextPopup(TPoint{aEvent->pos().x(), aEvent->pos().y()}, handled); });
        if (!handled && fControl)
            TBase::contextMenuEvent(aEvent);
    }
    void focusInEvent(QFocusEvent* aEvent) override {
        TBase::focusInEvent(aEvent);
        if (fControl)
            SafeCall([this] { fControl->HostFocusChanged(true); });
    }
    void focusOutEvent(QFocusEvent* aEvent) override {
        TBase::focusOutEvent(aEvent);
        if (fControl)
            SafeCall([this] { fControl->HostFocusChanged(false); });
    }

    TCustomEdit* fControl;
};

} // namespace ov
