#pragma once

// Platform-internal: the toolkit side of windowed controls. Tests of the platform may include it.

#include "platform/controls/TControl.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QMdiArea;

namespace ov {

// Owns the widgets of one windowed control. Outer is placed in the parent's client area; Client
// receives the child controls; FocusWidget takes the keyboard focus. Widgets are held through QPointer
// so that a widget the toolkit deleted with its parent is never deleted twice.
class TWidgetHost {
public:
    TWidgetHost(QWidget* aOuter, QWidget* aClient) : fOuter(aOuter), fClient(aClient ? aClient : aOuter) {}
    virtual ~TWidgetHost();
    TWidgetHost(const TWidgetHost&) = delete;
    TWidgetHost& operator=(const TWidgetHost&) = delete;

    QWidget* Outer() const { return fOuter; }
    QWidget* Client() const { return fClient; }
    virtual QWidget* FocusWidget() const { return fClient; }
    // Places the outer widget; aBounds in the parent's client coordinates.
    virtual void SetBounds(const TRect& aBounds);
    virtual void SetCaption(const std::string& aCaption);
    virtual QMdiArea* MdiArea() const { return nullptr; }

protected:
    QPointer<QWidget> fOuter;
    QPointer<QWidget> fClient;
};

// The widget our windowed controls are made of: forwards the toolkit's events to the control.
class TControlWidget : public QWidget {
public:
    enum class TRole : uint8_t { Frame, Client, Container };
    TControlWidget(TWinControl* aControl, TRole aRole, QWidget* aParent);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;
    void wheelEvent(QWheelEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void keyReleaseEvent(QKeyEvent* aEvent) override;

private:
    // A press, double click, move or release of the client area, as the control's typed input.
    void MouseEvent(QMouseEvent* aEvent);
    // A key going down or up, as the control's typed input; false when the key has no virtual-key code.
    bool KeyEvent(QKeyEvent* aEvent, bool aDown);
    // A drag that held the mouse ends early.
    void LoseCapture();

    TWinControl* fControl;
    TRole fRole;
    int fWheelRest = 0; // wheel deltas below a notch, added up
};

class TMessageReceiver : public QObject {
public:
    explicit TMessageReceiver(TWinControl* aControl) : fControl(aControl) {}
    bool event(QEvent* aEvent) override;

private:
    TWinControl* fControl;
};

// For tests of the platform: the widget a control is shown as (null before its window exists).
inline QWidget* WidgetOf(const TWinControl* aControl) {
    return aControl->Host() ? aControl->Host()->Outer() : nullptr;
}
inline QWidget* ClientWidgetOf(const TWinControl* aControl) {
    return aControl->Host() ? aControl->Host()->Client() : nullptr;
}

} // namespace ov
