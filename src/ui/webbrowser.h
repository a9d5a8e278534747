#pragma once
// The embedded browser of the preview window. The window talks to it only through
// PreviewBrowser: load a file, reload, go back, go forward, and the title-changed
// notification. WebEngineBrowser is the real one, a QWebEngineView; tests put a fake in
// its place.

#include <QObject>
#include <QString>
#include <functional>

class QWebEngineView;
class QWidget;

class PreviewBrowser : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    ~PreviewBrowser() override = default;

    // The widget that shows the page.
    virtual QWidget* Widget() = 0;
    // Loads the local file `filePath`.
    virtual void Navigate(const QString& filePath) = 0;
    virtual void Reload() = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;

  signals:
    // The document title of the loaded page changed.
    void titleChanged(const QString& title);
};

class WebEngineBrowser : public PreviewBrowser {
    Q_OBJECT

  public:
    // The view becomes a child of `parent`.
    explicit WebEngineBrowser(QWidget* parent);

    QWidget* Widget() override;
    void Navigate(const QString& filePath) override;
    void Reload() override;
    void Back() override;
    void Forward() override;

  private:
    QWebEngineView* view_;
};

// Makes the browsers of the program's windows (a WebEngineBrowser unless replaced; tests
// put a fake in its place).
std::function<PreviewBrowser*(QWidget* parent)>& EmbeddedBrowserFactory();

// Prepares the process for the embedded browser. main() calls it before it creates the
// QApplication: the browser shares OpenGL contexts with the application, and a process
// running as root cannot use the browser's sandbox, so it is turned off there.
void PrepareWebEngine();
