#pragma once
// FeedbackPanel: the status bar's word about what a command just did ("5 files written to
// /home/me/site/img"), shown for a few seconds, with an "Open folder" button beside it
// when the command wrote into a folder. The button opens the folder with the desktop's file
// manager.

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class FeedbackPanel : public QWidget {
    Q_OBJECT

  public:
    // How long a message stays, in milliseconds.
    static constexpr int kShowTime = 6000;

    explicit FeedbackPanel(QWidget* parent = nullptr);

    // Shows `text` for kShowTime, replacing a message still shown; with a folder,
    // "Open folder" opens that folder.
    void ShowMessage(const QString& text, const QString& folder = QString());
    // Hides the message.
    void Clear();

    // The message as given (the label may shorten a long one), and its folder.
    const QString& Text() const { return text_; }
    const QString& Folder() const { return folder_; }
    QPushButton* OpenButton() const { return open_; }
    QTimer* Timer() const { return timer_; }
    // Opens the folder of the message shown.
    void OpenFolder();

    // Opens a folder in the desktop's file manager: QDesktopServices::openUrl, unless a
    // test replaces it.
    static std::function<bool(const QUrl&)>& Opener();

  signals:
    // The panel was shown (true) or hidden (false).
    void shownChanged(bool shown);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowText();

    QLabel* label_;
    QPushButton* open_;
    QTimer* timer_;
    QString text_, folder_;
};

// `text` with each "%s" replaced by the next of `values`, in order (language files write
// placeholders so).
QString FillPlaceholders(QString text, const QStringList& values);
