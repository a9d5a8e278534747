// The desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>
#include <optional>

#include "coloredit/editcolorsform.h"
#include "platform/memory.h"
#include "platform/version.h"
#include "ui/mainform.h"
#include "ui/webbrowser.h"

namespace {

// The program's icon: the desktop theme's when installed, else the one built in.
QIcon ProgramIcon() {
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/com.tolvane.Brevin.png").arg(size));
    return QIcon::fromTheme(QStringLiteral("com.tolvane.Brevin"), builtIn);
}

// The command line: --help and --version, and at most the project to open.
struct CommandLine {
    QCommandLineParser parser;
    CommandLine() {
        parser.setApplicationDescription(QStringLiteral("Makes button images for web pages."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("PROJECT"),
                                     QStringLiteral("A project file (.btn) to open."),
                                     QStringLiteral("[PROJECT]"));
    }
    // The exit code when the command line is answered without the window, else nothing.
    std::optional<int> Answer(const QStringList& arguments, bool final) {
        if (!parser.parse(arguments)) {
            if (!final) return std::nullopt;
            std::fprintf(stderr, "brevin: %s\n%s", qPrintable(parser.errorText()),
                         qPrintable(parser.helpText()));
            return 2;
        }
        if (parser.isSet(QStringLiteral("help"))) {
            std::printf("%s", qPrintable(parser.helpText()));
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("brevin %s\n", qPrintable(kVersion));
            return 0;
        }
        return std::nullopt;
    }
};

void NameProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Brevin"));
    QCoreApplication::setApplicationVersion(kVersion);
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version are answered before the window system is asked for, so they
    // work without a display. Qt's own options (-platform, -style, ...) are known only
    // once the application has taken them out, so an error waits until then.
    {
        QCoreApplication early(argc, argv);
        NameProgram();
        if (const std::optional<int> answered = CommandLine().Answer(early.arguments(), false))
            return *answered;
    }
    KeepFreedMemoryForReuse();
    PrepareWebEngine();
    QApplication app(argc, argv);
    NameProgram();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tolvane.Brevin"));
    QApplication::setWindowIcon(ProgramIcon());
    CommandLine commandLine;
    if (const std::optional<int> answered = commandLine.Answer(app.arguments(), true))
        return *answered;

    // The program ends when the main window closes, not when its last window hides: the
    // colour editor may be the only window shown while the main window waits in the
    // notification area.
    QApplication::setQuitOnLastWindowClosed(false);
    TMainForm window(commandLine.parser.positionalArguments());
    TEditColorsForm colorEditor(window);
    QObject::connect(&window, &TMainForm::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
