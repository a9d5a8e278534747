#pragma once
// The user guide in a window of the program's own, shown in the embedded browser, so
// that help works without an outside browser.

#include <QString>
#include <QWidget>

class PreviewBrowser;
class QToolButton;

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the page `pagePath` and brings the window to the front.
    void ShowPage(const QString& pagePath);
    PreviewBrowser* Browser() const { return browser_; }

  private:
    PreviewBrowser* browser_;
};
