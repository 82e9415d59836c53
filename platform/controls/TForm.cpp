/*
 * Builds the toolkit window behind a form according to its style, and keeps the form's outer and
 * client sizes in step with that window. CreateHost picks one of three hosts: a main window whose
 * central container holds a document area, a sub-window added to the main form's document area, or
 * a bare container widget. The two document hosts wrap their window so that closing and moving
 * report back to the form. Sizes flow both ways: SetBounds and the client setters store the client
 * size and call ApplyBounds, which resizes the widgets and reads the frame size back, while
 * HostClientResized and HostFrameChanged take sizes the toolkit reports.
 */
#include "platform/controls/TForm.h"

#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/rtl/Exceptions.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ov {

using enum TFormStyle;

namespace {

// Closing through the window system goes through the form's Close logic.
template <class Base> class TFormWindow : public Base {
public:
    TFormWindow(TForm* aForm, QWidget* aParent) : Base(aParent), fForm(aForm) {}

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override {
        Base::moveEvent(aEvent);
        // Keeps fLeft, fTop, fWidth and fHeight following a move made by the window system, so the
        // next SetBounds works out the frame from the current outer size.
        SafeCall([this] { fForm->HostFrameChanged(FromQRect(this->geometry())); });
    }

private:
    TForm* fForm;
};

// The main-form test comes first, so the main form's window always ends the application, whatever
// its base. Other windows close normally, except document windows.
template <class Base> void TFormWindow<Base>::closeEvent(QCloseEvent* aEvent) {
    if (Application && fForm == Application->GetMainForm()) {
        aEvent->accept();
        SafeCall([] { Application->Terminate(); });
    } else if constexpr (std::is_same_v<Base, QMdiSubWindow>) {
        // A document window is minimised, not destroyed, when closed.
        aEvent->ignore();
        this->showMinimized();
    } else {
        aEvent->accept();
    }
}

// The frame of a multiple-document form: the container is the form's client area; the document area
// fills it, under any controls placed on the form.
class TMdiFrameHost : public TWidgetHost {
public:
    // The main window has no parent. The document area is a plain child of the container, not in a
    // layout, so the event filter below gives it the container's size. Lowering it keeps controls
    // placed on the form above it.
    explicit TMdiFrameHost(TForm* aForm)
        : TWidgetHost(new TFormWindow<QMainWindow>(aForm, nullptr), nullptr) {
        auto* window = static_cast<QMainWindow*>(Outer());
        auto* container = new TControlWidget(aForm, TControlWidget::TRole::Container, window);
        container->setAutoFillBackground(true);
        window->setCentralWidget(container);
        fArea = new QMdiArea(container);
        fArea->setBackground(ToQColor(clAppWorkSpace));
        fArea->lower();
        fClient = container;
        // Every resize of the container, including one made by ApplyBounds, resizes the document
        // area to match.
        container->installEventFilter(&fFiller);
        fFiller.fArea = fArea;
    }
    // CreateHost asks the main form's host for this area when a document form is created.
    QMdiArea* MdiArea() const override { return fArea; }
    // Only the position is set here; ApplyBounds sets the size.
    void SetBounds(const TRect& aBounds) override { Outer()->move(aBounds.Left, aBounds.Top); }
    void SetCaption(const std::string& aCaption) override { Outer()->setWindowTitle(ToQString(aCaption)); }

private:
    struct TAreaFiller : QObject {
        QMdiArea* fArea = nullptr;
        bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
            if (aEvent->type() == QEvent::Resize)
                fArea->setGeometry(static_cast<QWidget*>(aWatched)->rect());
            // Returning false lets the container still handle its own resize.
            return false;
        }
    } fFiller;
    QMdiArea* fArea;
};

class TMdiChildHost : public TWidgetHost {
public:
    TMdiChildHost(TForm* aForm, QMdiArea* aArea)
        : TWidgetHost(new TFormWindow<QMdiSubWindow>(aForm, nullptr), nullptr) {
        auto* window = static_cast<QMdiSubWindow*>(Outer());
        // The container has no parent yet; setWidget reparents it into the sub-window.
        auto* container = new TControlWidget(aForm, TControlWidget::TRole::Container, nullptr);
        container->setAutoFillBackground(true);
        window->setWidget(container);
        aArea->addSubWindow(window);
        // QMdiSubWindow sets delete-on-close by default. Clearing it after addSubWindow means a
        // close never deletes the window the host holds.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        fClient = container;
    }
    void SetBounds(const TRect& aBounds) override { Outer()->move(aBounds.Left, aBounds.Top); }
    void SetCaption(const std::string& aCaption) override { Outer()->setWindowTitle(ToQString(aCaption)); }
};

class TTopLevelHost : public TWidgetHost {
public:
    // With no client given, the one container widget serves as both outer and client.
    explicit TTopLevelHost(TForm* aForm)
        : TWidgetHost(new TControlWidget(aForm, TControlWidget::TRole::Container, nullptr), nullptr) {
        Outer()->setAutoFillBackground(true);
    }
    void SetBounds(const TRect& aBounds) override { Outer()->move(aBounds.Left, aBounds.Top); }
    void SetCaption(const std::string& aCaption) override { Outer()->setWindowTitle(ToQString(aCaption)); }
};

} // namespace

TForm::TForm(TComponent* aOwner) : TWinControl(aOwner) {
    fVisible = false;
    fParentFont = false;
    fParentColor = false;
}

TForm::~TForm() {
    Destroying();
    DestroyComponents();
}

void TForm::SetFormStyle(TFormStyle aStyle) {
    if (HandleAllocated())
        throw Exception("Cannot change the form style of a form that has a window");
    fFormStyle = aStyle;
}

std::unique_ptr<TWidgetHost> TForm::CreateHost(TWinControl*) {
    switch (fFormStyle) {
    case fsMDIForm:
        return std::make_unique<TMdiFrameHost>(this);
    case fsMDIChild: {
        // A document form needs a main form that is another form with the fsMDIForm style.
        // HandleNeeded makes sure the main form's frame, and with it the document area, exists
        // before the child is added.
        TForm* main = Application ? Application->GetMainForm() : nullptr;
        if (!main || main == this || main->GetFormStyle() != fsMDIForm)
            throw Exception("Cannot create form. No MDI forms are currently active");
        main->HandleNeeded();
        return std::make_unique<TMdiChildHost>(this, main->Host()->MdiArea());
    }
    case fsNormal:
    case fsStayOnTop:
        break;
    }
    // fsNormal and fsStayOnTop both get a plain top-level host.
    return std::make_unique<TTopLevelHost>(this);
}

void TForm::ApplyBounds() {
    if (!Host())
        return ReadFrameSize();
    Host()->SetBounds(GetBoundsRect());
    QWidget* outer = Host()->Outer();
    QWidget* client = Host()->Client();
    // Set while ApplyBounds resizes, so that HostClientResized ignores the resizes this causes.
    fApplyingBounds = true;
    if (auto* sub = dynamic_cast<QMdiSubWindow*>(outer)) {
        // The document window's frame and title bar are its layout's margins, known once the window is
        // polished; a second pass corrects whatever the first estimate missed.
        sub->ensurePolished();
        // The frame is measured as the outer size minus the client size. For example, a sub-window
        // of 300x200 with a 292x170 client has an 8x30 frame, so a wanted client of 400x300 asks
        // for 408x330. Clamping at zero covers a client that starts out larger than its window.
        // Activating the layout applies the size at once, so the check can end the loop early.
        for (int pass = 0; pass < 2; ++pass) {
            const QSize extra = sub->size() - client->size();
            sub->resize(fClientWidth + std::max(0, extra.width()),
                        fClientHeight + std::max(0, extra.height()));
            if (sub->layout())
                sub->layout()->activate();
            if (client->size() == QSize(fClientWidth, fClientHeight))
                break;
        }
    } else {
        outer->resize(fClientWidth, fClientHeight);
    }
    fApplyingBounds = false;
    // Done after the flag is cleared: if this resize is reported, the sizes already match the
    // stored ones and it is ignored.
    client->resize(fClientWidth, fClientHeight);
    // Storing the real outer size keeps fWidth minus fClientWidth equal to the frame size that
    // SetBounds relies on.
    ReadFrameSize();
}

void TForm::ReadFrameSize() {
    if (Host()) {
        fWidth = Host()->Outer()->width();
        fHeight = Host()->Outer()->height();
    } else {
        fWidth = fClientWidth;
        fHeight = fClientHeight;
    }
}

// Width and height are the outer size: the client area takes what the frame leaves.
void TForm::SetBounds(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
    // The frame size comes from the last known sizes. For example, an outer width of 408 with a
    // client width of 400 gives 8, so SetBounds with width 500 makes the client 492. A result
    // below zero is clamped to 0.
    const int32_t frameWidth = fWidth - fClientWidth;
    const int32_t frameHeight = fHeight - fClientHeight;
    fLeft = aLeft;
    fTop = aTop;
    const bool resized = aWidth != fWidth || aHeight != fHeight;
    fClientWidth = std::max(0, aWidth - frameWidth);
    fClientHeight = std::max(0, aHeight - frameHeight);
    ApplyBounds();
    if (resized) {
        // WM_SIZE carries the client size and is sent only once a window exists; the controls are
        // aligned either way.
        if (Host())
            Perform(WM_SIZE, 0, MakeLParam(fClientWidth, fClientHeight));
        AlignControls();
    }
}

// The client setters do not send WM_SIZE, unlike SetBounds and HostClientResized.
void TForm::SetClientWidth(int32_t aValue) {
    if (aValue == fClientWidth)
        return;
    fClientWidth = aValue;
    ApplyBounds();
    AlignControls();
}

void TForm::SetClientHeight(int32_t aValue) {
    if (aValue == fClientHeight)
        return;
    fClientHeight = aValue;
    ApplyBounds();
    AlignControls();
}

void TForm::HostClientResized(int32_t aWidth, int32_t aHeight) {
    // Only sizes that differ from the stored ones, and come from outside ApplyBounds, are taken,
    // such as the user dragging the frame.
    if (fApplyingBounds || (aWidth == fClientWidth && aHeight == fClientHeight))
        return;
    fClientWidth = aWidth;
    fClientHeight = aHeight;
    ReadFrameSize();
    Perform(WM_SIZE, 0, MakeLParam(aWidth, aHeight));
    AlignControls();
}

// Only the outer rectangle changes here; the client size stays, so the frame size becomes the new
// outer size minus the client size.
void TForm::HostFrameChanged(const TRect& aOuterBounds) {
    fLeft = aOuterBounds.Left;
    fTop = aOuterBounds.Top;
    fWidth = aOuterBounds.Width();
    fHeight = aOuterBounds.Height();
}

void TForm::Loaded() {
    TWinControl::Loaded();
    // The controls are aligned before the window first appears.
    AlignControls();
    if (fVisible)
        Show();
}

void TForm::Show() {
    fVisible = true;
    HandleNeeded();
    ApplyVisible();
    // Creates the window if needed, then brings it in front of its siblings.
    Host()->Outer()->raise();
}

void TForm::Close() {
    // With a window, closing goes through closeEvent above. Without one, only the main form ends
    // the application; any other form does nothing.
    if (Host())
        Host()->Outer()->close();
    else if (Application && this == Application->GetMainForm())
        Application->Terminate();
}

} // namespace ov
