#include "platform/richedit/TCustomRichEdit.h"

#include "platform/controls/EditWidget_p.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/WidgetHost_p.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/richedit/RichEditEngine_p.h"

#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTextEdit>

namespace ov {

namespace {

class TRichEditWidget : public TEditWidget<QTextEdit> {
public:
    TRichEditWidget(TCustomRichEdit* aControl, QWidget* aParent) : TEditWidget(aControl, aParent) {
        TRichEditEngine::TImpl& engine = aControl->GetEngine().Impl();
        setDocument(engine.Document.get());
        setTextCursor(engine.Cursor);
        // The selection the engine works on is the one the user makes.
        const auto follow = [this] {
            if (fControl)
                Control()->GetEngine().Impl().Cursor = textCursor();
        };
        connect(this, &QTextEdit::cursorPositionChanged, follow);
        connect(this, &QTextEdit::selectionChanged, follow);
        engine.DocumentReplaced = [this](QTextDocument* aDocument) {
            setDocument(aDocument);
            setTextCursor(Control()->GetEngine().Impl().Cursor);
        };
        engine.SelectionSet = [this] {
            setTextCursor(Control()->GetEngine().Impl().Cursor);
        };
        engine.Viewed = true;
    }

    ~TRichEditWidget() override { Detach(); }

    // Lets go of the control and its document, for a widget that is about to go.
    void Detach() {
        if (!fControl)
            return;
        TRichEditEngine::TImpl& engine = Control()->GetEngine().Impl();
        engine.DocumentReplaced = nullptr;
        engine.SelectionSet = nullptr;
        engine.Viewed = false;
        fControl = nullptr;
        setDocument(nullptr); // an empty one of its own
    }

private:
    TCustomRichEdit* Control() const { return static_cast<TCustomRichEdit*>(fControl); }
};

// The editing widget shown at a zoom: the widget lays its text out at the view's size divided by the
// zoom, and the view draws it and passes input to it scaled by the zoom, so that hit testing, the caret
// and scrolling stay the widget's own while the text is drawn (not stretched) at the larger size.
class TZoomView : public QGraphicsView {
public:
    TZoomView(QTextEdit* aEdit, QWidget* aParent) : QGraphicsView(aParent), fScene(new QGraphicsScene(this)) {
        setScene(fScene);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        fProxy = fScene->addWidget(aEdit);
        fScene->setFocusItem(fProxy); // keys given to the view reach the widget
    }

    void SetZoom(double aZoom) {
        fZoom = aZoom;
        setTransform(QTransform::fromScale(aZoom, aZoom));
        Fit();
    }

protected:
    void resizeEvent(QResizeEvent* aEvent) override {
        QGraphicsView::resizeEvent(aEvent);
        Fit();
    }

private:
    void Fit() {
        const QSizeF size(viewport()->width() / fZoom, viewport()->height() / fZoom);
        fProxy->resize(size);
        fScene->setSceneRect(QRectF(QPointF(), size));
    }

    QGraphicsScene* fScene;
    QGraphicsProxyWidget* fProxy = nullptr;
    double fZoom = 1;
};

// The editing widget, placed directly at zoom 1 and in a zoom view otherwise.
class TRichEditHost : public TWidgetHost {
public:
    TRichEditHost(QWidget* aOuter, TRichEditWidget* aEdit) : TWidgetHost(aOuter, nullptr), fEdit(aEdit) {}
    QTextEdit* Edit() const { return fEdit; }
    TZoomView* ZoomView() const { return dynamic_cast<TZoomView*>(fOuter.data()); }

    // Hands the widgets over to the event loop instead of deleting them at once: the call that made
    // a window anew may come from inside one of their own events.
    void Retire() {
        if (fEdit)
            fEdit->Detach();
        if (fOuter) {
            fOuter->hide();
            fOuter->deleteLater();
            fOuter = nullptr;
        }
    }

private:
    QPointer<TRichEditWidget> fEdit;
};

QTextEdit* EditOf(const TWinControl& aControl) {
    return aControl.Host() ? static_cast<TRichEditHost*>(aControl.Host())->Edit() : nullptr;
}

} // namespace

TCustomRichEdit::TCustomRichEdit(TComponent* aOwner)
    : TCustomEdit(aOwner), fEngine(std::make_unique<TRichEditEngine>()) {
    fWidth = 185;
    fHeight = 89;
    fWantTabs = true;
    fEngine->Impl().Changed = [this] {
        SafeCall([this] { Change(); });
    };
    fEngine->Impl().ZoomSet = [this] {
        SafeCall([this] { ApplyZoom(); });
    };
}

TCustomRichEdit::~TCustomRichEdit() {
    fEngine->Impl().Changed = nullptr;
    fEngine->Impl().ZoomSet = nullptr;
    DestroyHandle(); // the widget lets go of the engine's document first
}

std::string TCustomRichEdit::GetText() const {
    return fEngine->GetText();
}

void TCustomRichEdit::SetText(const std::string& aValue) {
    fEngine->SetText(aValue);
}

void TCustomRichEdit::SelectAll() {
    fEngine->SetSelection(0, -1);
}

int32_t TCustomRichEdit::GetSelStart() const {
    int32_t start = 0, end = 0;
    fEngine->GetSelection(start, end);
    return start;
}

void TCustomRichEdit::SetSelStart(int32_t aValue) {
    fEngine->SetSelection(aValue, aValue);
}

void TCustomRichEdit::ApplyWordWrap() {
    if (QTextEdit* edit = EditOf(*this))
        edit->setLineWrapMode(fWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomRichEdit::ApplyBorder() {
    if (QTextEdit* edit = EditOf(*this))
        edit->setFrameShape(fBorder ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TCustomRichEdit::SetScrollBars(bool aValue) {
    fScrollBars = aValue;
    if (QTextEdit* edit = EditOf(*this)) {
        const Qt::ScrollBarPolicy policy = aValue ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        edit->setHorizontalScrollBarPolicy(policy);
        edit->setVerticalScrollBarPolicy(policy);
    }
}

void TCustomRichEdit::SetReadOnly(bool aValue) {
    fReadOnly = aValue;
    if (QTextEdit* edit = EditOf(*this))
        edit->setReadOnly(aValue);
}

// A zoom of 1 shows the widget itself; any other puts it in a zoom view. Moving between the two
// makes the window anew.
void TCustomRichEdit::ApplyZoom() {
    if (!HandleAllocated())
        return;
    const double zoom = fEngine->Impl().DisplayZoom();
    TZoomView* view = static_cast<TRichEditHost*>(Host())->ZoomView();
    if (view && zoom != 1) {
        view->SetZoom(zoom);
        return;
    }
    if (!view && zoom == 1)
        return;
    const bool focused = Focused();
    static_cast<TRichEditHost*>(Host())->Retire();
    DestroyHandle();
    HandleNeeded();
    if (focused)
        SetFocus();
}

std::unique_ptr<TWidgetHost> TCustomRichEdit::CreateHost(TWinControl* aParent) {
    QWidget* parent = aParent ? aParent->Host()->Client() : nullptr;
    const double zoom = fEngine->Impl().DisplayZoom();
    auto* edit = new TRichEditWidget(this, zoom == 1 ? parent : nullptr);
    edit->setLineWrapMode(fWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    edit->setReadOnly(fReadOnly);
    if (!fBorder)
        edit->setFrameShape(QFrame::NoFrame);
    if (!fScrollBars) {
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (zoom == 1)
        return std::make_unique<TRichEditHost>(edit, edit);
    auto* view = new TZoomView(edit, parent);
    view->SetZoom(zoom);
    return std::make_unique<TRichEditHost>(view, edit);
}

void TCustomRichEdit::ApplyColorAndFont() {
    TWinControl::ApplyColorAndFont();
    QTextEdit* edit = EditOf(*this);
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ToQColor(fColor));
    edit->setPalette(palette);
    if (TZoomView* view = static_cast<TRichEditHost*>(Host())->ZoomView())
        view->setBackgroundBrush(ToQColor(fColor)); // under the widget's last partly covered pixels
}

} // namespace ov
