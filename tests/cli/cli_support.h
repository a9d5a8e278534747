#pragma once
// Running brevin-render as users run it, for the exporter's tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Result {
    int exitCode = -1;
    QString out, err;
};

// How a program of the project is run: where, with what around it.
struct RunSetup {
    QString program = QStringLiteral(BREVIN_RENDER);
    QString folder;      // the working folder; empty, the test's
    QString outputFile;  // standard output goes into this file (such as /dev/full)
    QStringList unset;   // environment variables taken away
};

// Runs the program with `input` on its standard input, which is closed after it.
inline Result RunProgram(const RunSetup& setup, const QStringList& args,
                         const QByteArray& input = {}) {
    QProcess p;
    if (!setup.folder.isEmpty()) p.setWorkingDirectory(setup.folder);
    if (!setup.outputFile.isEmpty()) p.setStandardOutputFile(setup.outputFile);
    if (!setup.unset.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : setup.unset) env.remove(name);
        p.setProcessEnvironment(env);
    }
    p.start(setup.program, args);
    EXPECT_TRUE(p.waitForStarted(120000));
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Runs brevin-render with `input` on its standard input, which is closed after it.
inline Result RenderWithInput(const QStringList& args, const QByteArray& input) {
    return RunProgram({}, args, input);
}

inline Result Render(const QStringList& args) {
    return RenderWithInput(args, {});
}

inline const QString kExample = QStringLiteral(BREVIN_EXAMPLES "/menu.btn");
// The same menu with a hover and a pressed look.
inline const QString kStatesExample = QStringLiteral(BREVIN_EXAMPLES "/menu-states.btn");

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Headless Chromium's picture of the page at device scale 1, `size` large, as RGB32; `extra`
// are further options of Chromium's.
inline QImage BrowserScreenshot(const QString& pagePath, const QSize& size,
                                const QStringList& extra = {}) {
    QTemporaryDir profile;
    const QString shot = profile.filePath("shot.png");
    QProcess chromium;
    chromium.start(
        QStringLiteral("chromium"),
        QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--force-device-scale-factor=1", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--user-data-dir=" + profile.filePath("p"),
                    "--allow-file-access-from-files", "--virtual-time-budget=10000"} +
            extra +
            QStringList{QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
                        "--screenshot=" + shot, "file://" + pagePath});
    EXPECT_TRUE(chromium.waitForFinished(120000));
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
}

// Opens the harness page in headless Chromium and gives what its script wrote into
// <pre id="out">; a page that never wrote one fails the test and gives an empty text.
// `extra` are further options of Chromium's (such as --blink-settings=imagesEnabled=false).
inline QString BrowserReport(const QString& harnessPath, const QStringList& extra = {}) {
    QTemporaryDir profile;
    QProcess chromium;
    const QStringList options = {"--headless",
                                 "--no-sandbox",
                                 "--disable-gpu",
                                 "--disable-quic",
                                 "--no-first-run",
                                 "--disable-background-networking",
                                 "--disable-component-update",
                                 "--disable-sync",
                                 "--user-data-dir=" + profile.path(),
                                 "--allow-file-access-from-files",
                                 "--virtual-time-budget=10000",
                                 "--dump-dom"};
    chromium.start(QStringLiteral("chromium"),
                   options + extra + QStringList{"file://" + harnessPath});
    EXPECT_TRUE(chromium.waitForFinished(120000));
    const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression("<pre id=\"out\">([\\s\\S]*?)</pre>").match(dom);
    EXPECT_TRUE(m.hasMatch()) << dom.toStdString();
    return m.captured(1);
}
