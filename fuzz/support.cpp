#include "support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// The font configuration that Qt loads stays allocated until the process ends; the leak
// check at exit would report it after every run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace fuzz {

void StartQt(bool widgets) {
    // Never destroyed: the process ends with libFuzzer's exit(), after Qt's own globals
    // are gone, and destroying the application then would crash.
    static QGuiApplication* app = nullptr;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the offscreen platform and fonts would flood the fuzzer's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
            std::abort();
        }
    });
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (widgets)
        app = new QApplication(argc, argv);
    else
        app = new QGuiApplication(argc, argv);
}

QString ScratchPath(const QString& suffix) {
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString dir =
            base + QStringLiteral("/brevin-fuzz-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        static QString removeAtExit = dir;
        std::atexit([] { QDir(removeAtExit).removeRecursively(); });
        return dir;
    }();
    return folder + QStringLiteral("/input") + suffix;
}

void WriteFileOrDie(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QByteArray Printable(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            out.append(char(u));
        else
            out.append(QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0'));
    }
    return out;
}

}  // namespace fuzz
