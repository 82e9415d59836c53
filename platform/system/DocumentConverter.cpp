#include "platform/system/DocumentConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ov {

namespace {

constexpr int kTimeoutMs = 60'000;

QString Converter() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

} // namespace

bool DocumentConverterAvailable() {
    return !Converter().isEmpty();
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
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    QFile result(QDir(folder.path()).filePath(source.completeBaseName() + QStringLiteral(".rtf")));
    if (!result.open(QIODevice::ReadOnly))
        return false;
    aRtf = result.readAll().toStdString();
    return !aRtf.empty();
}

} // namespace ov
