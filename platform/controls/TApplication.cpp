/*
 * Owns the toolkit's widget application behind the global Application object and runs its event
 * loop. The constructor only records the arguments and registers the global. Initialize creates
 * the toolkit application with 96 dpi, the Fusion style, a classic palette and no quit when the
 * last window closes. FormCreated makes the first form the main form; Run shows it and enters the
 * loop unless Terminate came first. SafeCall routes the exceptions of handlers to HandleException,
 * which calls OnException or shows a message box, or writes to stderr without widgets.
 */
#include "platform/controls/TApplication.h"

#include "platform/controls/TForm.h"
#include "platform/graphics/QtConvert_p.h"
#include "platform/rtl/Colors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>
#include <cstdio>

namespace ov {

// Set by the constructor; the destructor clears it only while it still points at that instance.
TApplication* Application = nullptr;

namespace {

// The last line of defence: an exception that escapes a handler not wrapped in SafeCall is still
// reported, never allowed to unwind through the toolkit.
class TQtApplication : public QApplication {
public:
    using QApplication::QApplication;
    // An exception is reported and the event then counts as not handled, since result stays false.
    bool notify(QObject* aReceiver, QEvent* aEvent) override {
        bool result = false;
        SafeCall([&] { result = QApplication::notify(aReceiver, aEvent); });
        return result;
    }
};

// Maps the framework's system colours onto palette roles; disabled text of every kind gets the
// gray text colour.
QPalette ClassicPalette() {
    QPalette p;
    auto set = [&p](QPalette::ColorRole aRole, TColor aColor) {
        p.setColor(aRole, ToQColor(aColor));
    };
    set(QPalette::Window, clBtnFace);
    set(QPalette::WindowText, clWindowText);
    set(QPalette::Base, clWindow);
    set(QPalette::AlternateBase, clBtnFace);
    set(QPalette::Text, clWindowText);
    set(QPalette::Button, clBtnFace);
    set(QPalette::ButtonText, clBtnText);
    set(QPalette::Light, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight);
    set(QPalette::Mid, clBtnShadow);
    set(QPalette::Dark, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow);
    set(QPalette::Highlight, clHighlight);
    set(QPalette::HighlightedText, clHighlightText);
    set(QPalette::ToolTipBase, clInfoBk);
    set(QPalette::ToolTipText, clInfoText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGrayText));
    p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
    return p;
}

// Adds a final full stop: "File not found" becomes "File not found."; empty text stays empty.
std::string ExceptionText(const std::exception& aException) {
    std::string text = aException.what();
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

} // namespace

struct TApplication::TToolkit {
    std::unique_ptr<QApplication> fApp;
};

TApplication::TApplication(int& aArgc, char** aArgv)
    : TComponent(nullptr), fArgc(aArgc), fArgv(aArgv), fToolkit(std::make_unique<TToolkit>()) {
    Application = this;
}

TApplication::~TApplication() {
    // Owned components are freed first, while the toolkit application still exists.
    Destroying();
    DestroyComponents();
    fToolkit.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    // A second call, or an application created elsewhere, does nothing, so the style and palette
    // are not applied then either.
    if (QCoreApplication::instance())
        return;
    // Set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    fToolkit->fApp = std::make_unique<TQtApplication>(fArgc, fArgv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(ClassicPalette());
    // Closing the last window does not end the loop; only Terminate does.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Only the first form created becomes the main form, and its window is created at once.
void TApplication::FormCreated(TForm* aForm) {
    if (!fMainForm) {
        fMainForm = aForm;
        aForm->HandleNeeded();
    }
}

void TApplication::Run() {
    if (fMainForm)
        fMainForm->Show();
    // A Terminate before Run, or no Initialize, skips the loop.
    if (!fTerminated && QCoreApplication::instance())
        QCoreApplication::exec();
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Like the framework's quit message, the request is posted: the loop ends after the current handler
// (often the main form's own close) has finished.
void TApplication::Terminate() {
    // The flag is set even without an application, so a later Run returns at once.
    fTerminated = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TApplication::HandleException(const std::exception& aException) {
    if (fOnException)
        fOnException(this, aException);
    else
        ShowException(aException);
}

void TApplication::ShowException(const std::exception& aException) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", ExceptionText(aException).c_str());
        return;
    }
    // The box deletes itself on close, and show returns at once, so reporting does not block the
    // handler.
    auto* box = new QMessageBox(QMessageBox::Critical, ToQString(fTitle),
                                ToQString(ExceptionText(aException)), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void Beep() {
    if (QApplication::instance())
        QApplication::beep();
}

// Standard exceptions are passed on as they are; anything else becomes a runtime_error "Unknown
// exception". With no Application the text goes to stderr without a full stop.
void SafeCall(const std::function<void()>& aCall) {
    auto report = [](const std::exception& aException) {
        if (Application)
            Application->HandleException(aException);
        else
            std::fprintf(stderr, "%s\n", aException.what());
    };
    try {
        aCall();
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(std::runtime_error("Unknown exception"));
    }
}

} // namespace ov
