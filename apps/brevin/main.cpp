// The desktop program.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "renderer/zandel.h"
#include "ui/zandelview.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevin"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brevin 5.0 [none]"));
    auto* canvas = new QWidget(&window);
    canvas->setAutoFillBackground(true);
    window.setCentralWidget(canvas);

    TZandel button;
    ApplyMainWindowValues(button);
    auto* view = new ZandelView(&button, canvas);
    QObject::connect(view, &ZandelView::renderFailed, &window, [&window](const QString& message) {
        QMessageBox::critical(&window, QStringLiteral("Brevin"), message);
    });

    window.resize(640, 400);
    window.show();
    return app.exec();
}
