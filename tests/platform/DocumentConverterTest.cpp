// Converting a word-processor document: the windows keep painting under the busy cursor, input waits,
// and Escape or the cancel call stop the converter. A script on the PATH stands in for LibreOffice.

#include "platform/system/DocumentConverter.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace ov;

namespace {

// `soffice` in a folder of its own at the front of the PATH, running aBody; the PATH comes back after.
class TFakeConverter {
public:
    explicit TFakeConverter(const QString& aBody) : fPath(qgetenv("PATH")) {
        QFile script(fDir.filePath(QStringLiteral("soffice")));
        script.open(QIODevice::WriteOnly);
        script.write(("#!/bin/sh\n" + aBody + "\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", fDir.path().toUtf8() + ":" + fPath);
    }
    ~TFakeConverter() { qputenv("PATH", fPath); }
    // A document to convert, and where the script leaves its process id.
    std::string Document() const {
        QFile file(fDir.filePath(QStringLiteral("letter.docx")));
        file.open(QIODevice::WriteOnly);
        file.write("not really a document");
        return file.fileName().toStdString();
    }
    QString PidFile() const { return fDir.filePath(QStringLiteral("pid")); }

private:
    QTemporaryDir fDir;
    QByteArray fPath;
};

// The RTF the stand-in writes after half a second: into --outdir, named after the document.
const QString kConverts = QStringLiteral(R"(echo $$ > "$(dirname "$0")/pid"
while [ $# -gt 1 ]; do [ "$1" = --outdir ] && out="$2"; shift; done
sleep 0.5
name=$(basename "$1"); printf '{\\rtf1 converted}' > "$out/${name%.*}.rtf")");

// A window that counts the clicks it gets.
class TClickCounter : public QWidget {
public:
    int Clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Clicks; }
};

} // namespace

TEST(DocumentConverter, TheWindowKeepsPaintingUnderTheBusyCursorWhileInputWaits) {
    TFakeConverter converter(kConverts);
    ASSERT_TRUE(DocumentConverterAvailable());
    TClickCounter window;
    window.resize(200, 100);
    window.show();
    int ticks = 0;
    std::optional<Qt::CursorShape> cursor;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 2) {
            cursor = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                       : Qt::ArrowCursor;
            QTest::mouseClick(&window, Qt::LeftButton);
        }
    });
    ticker.start(50);
    std::string rtf;
    EXPECT_TRUE(ConvertDocumentToRtf(converter.Document(), rtf));
    ticker.stop();
    EXPECT_EQ(rtf, "{\\rtf1 converted}");
    EXPECT_GE(ticks, 3) << "timers and painting go on during the conversion";
    EXPECT_EQ(cursor, Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor comes back";
    EXPECT_EQ(window.Clicks, 0) << "a click during the conversion does not reach the window";
}

// Escape, or the cancel call, ends a conversion that would take half a minute, and the converter goes.
TEST(DocumentConverter, EscapeOrTheCancelCallStopsTheConverter) {
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"Escape",
         [](QWidget& aWindow) {
             QTest::keyClick(&aWindow, Qt::Key_Escape);
         }},
        {"cancel call",
         [](QWidget&) {
             CancelDocumentConversion();
         }},
    };
    for (const auto& [name, cancel] : ways) {
        TFakeConverter converter(QStringLiteral(R"(echo $$ > "$(dirname "$0")/pid"; exec sleep 30)"));
        QWidget window;
        window.show();
        QTimer::singleShot(300, &window, [&window, &cancel = cancel] { cancel(window); });
        QElapsedTimer clock;
        clock.start();
        std::string rtf;
        EXPECT_FALSE(ConvertDocumentToRtf(converter.Document(), rtf)) << name;
        EXPECT_LT(clock.elapsed(), 20'000) << name << ": returned before the converter would have ended";
        QFile pidFile(converter.PidFile());
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly)) << name;
        const int pid = pidFile.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_NE(::kill(pid, 0), 0) << name << ": the converter is gone";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << name;
    }
}

TEST(DocumentConverter, WithoutAConverterOrADocumentNothingIsConverted) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    std::string rtf;
    EXPECT_FALSE(DocumentConverterAvailable());
    EXPECT_FALSE(ConvertDocumentToRtf("/etc/hostname", rtf));
    qputenv("PATH", path);
    TFakeConverter converter(kConverts);
    EXPECT_FALSE(ConvertDocumentToRtf("/nonexistent/letter.docx", rtf));
    CancelDocumentConversion(); // nothing under way: no effect
}
