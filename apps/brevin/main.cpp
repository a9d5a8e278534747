// The desktop program.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "coloredit/editcolorsform.h"
#include "platform/helptext.h"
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

// Qt's own options, which the window takes as well, for --help-all.
constexpr const char* kQtOptions =
    "\nQt's own options are taken as well, such as -platform NAME, -style NAME,\n"
    "-stylesheet FILE, -reverse and -qwindowgeometry WxH+X+Y.\n";

// Writes the answer to standard output; one that cannot be written is an error.
int Print(const QString& text) {
    std::fputs(qPrintable(text), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::perror("brevin: error writing to standard output");
    return 1;
}

// The command line: --help, --help-all and --version, and at most the project to open.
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
    // Before Qt has taken its own options out (`final` false) they are unknown here: the
    // answers are given all the same, an error waits.
    std::optional<int> Answer(const QStringList& arguments, bool final) {
        const bool parsed = parser.parse(arguments);
        const bool helpAll = parser.isSet(QStringLiteral("help-all"));
        if (helpAll || parser.isSet(QStringLiteral("help")))
            return Print(HelpText() + (helpAll ? QString::fromLatin1(kQtOptions) : QString()));
        if (parser.isSet(QStringLiteral("version")))
            return Print(QStringLiteral("brevin %1\n").arg(kVersion));
        if (!parsed && final) {
            std::fprintf(stderr, "brevin: %s\nTry 'brevin --help'.\n",
                         qPrintable(parser.errorText()));
            return 2;
        }
        return std::nullopt;
    }
    // The help with the program's name where Qt puts the path it was started by.
    QString HelpText() const { return HelpTextNamed(parser, QStringLiteral("brevin")); }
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
    // Qt aborts when the platform cannot start (no display, an unknown -platform): the
    // message is printed as Qt prints it and the program ends with an error instead.
    static QtMessageHandler qtHandler = nullptr;
    qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (qtHandler) qtHandler(type, context, message);
            if (type == QtFatalMsg) std::_Exit(1);
        });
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
