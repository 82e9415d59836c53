#include "platform/system/DocumentConverter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace ov {

namespace {

constexpr int kTimeoutMs = 60'000;

QString Converter() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// The wait of the conversion under way: what Escape and CancelDocumentConversion end.
QPointer<QEventLoop> gWaiting;
bool gCancelled = false;

// While a conversion runs in an application: input to its windows is held back (a click or a key would
// act on a document the conversion is about to change), except Escape, which cancels.
class TInputHold : public QObject {
public:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        switch (aEvent->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape)
                CancelDocumentConversion();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return QObject::eventFilter(aWatched, aEvent);
        }
    }
};

// Runs aProcess to its end: in an application through an event loop under the busy cursor, elsewhere
// by blocking. False when it did not finish in time or was cancelled (it is then killed).
bool RunToEnd(QProcess& aProcess) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || gWaiting) {
        if (aProcess.waitForFinished(kTimeoutMs))
            return true;
        aProcess.kill();
        aProcess.waitForFinished();
        return false;
    }
    QEventLoop loop;
    gWaiting = &loop;
    gCancelled = false;
    QObject::connect(&aProcess, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&aProcess, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs, &loop, [] { CancelDocumentConversion(); });
    TInputHold hold;
    application->installEventFilter(&hold);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    if (aProcess.state() != QProcess::NotRunning)
        loop.exec();
    QGuiApplication::restoreOverrideCursor();
    application->removeEventFilter(&hold);
    const bool finished = !gCancelled && aProcess.state() == QProcess::NotRunning;
    gWaiting = nullptr;
    if (!finished) {
        aProcess.kill();
        aProcess.waitForFinished();
    }
    return finished;
}

} // namespace

bool DocumentConverterAvailable() {
    return !Converter().isEmpty();
}

void CancelDocumentConversion() {
    if (!gWaiting)
        return;
    gCancelled = true;
    gWaiting->quit();
}

bool ConvertDocumentToRtf(const std::string& aSource, std::string& aRtf) {
    const QString program = Converter();
    const QFileInfo source(QString::fromStdString(aSource));
    if (program.isEmpty() || !source.isFile())
        return false;
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    QProcess process;
    // A profile of its own, so that a running office instance does not take the job over.
    process.start(
        program,
        {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
         QStringLiteral("--outdir"), folder.path(), source.absoluteFilePath()});
    if (!process.waitForStarted() || !RunToEnd(process))
        return false;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    QFile result(QDir(folder.path()).filePath(source.completeBaseName() + QStringLiteral(".rtf")));
    if (!result.open(QIODevice::ReadOnly))
        return false;
    aRtf = result.readAll().toStdString();
    return !aRtf.empty();
}

} // namespace ov
