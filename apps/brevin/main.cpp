// The desktop program.
#include <QApplication>

#include "coloredit/editcolorsform.h"
#include "platform/memory.h"
#include "ui/mainform.h"
#include "ui/webbrowser.h"

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevin"));
    // The program ends when the main window closes, not when its last window hides: the
    // colour editor may be the only window shown while the main window waits in the
    // notification area.
    QApplication::setQuitOnLastWindowClosed(false);
    TMainForm window(QApplication::arguments().mid(1));
    TEditColorsForm colorEditor(window);
    QObject::connect(&window, &TMainForm::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
