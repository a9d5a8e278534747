// The desktop program.
#include <QApplication>

#include "ui/mainform.h"
#include "ui/webbrowser.h"

int main(int argc, char** argv) {
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevin"));
    TMainForm window(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
