#pragma once
// TPreview_Form: the preview window. It shows the page that lists the temporary preview
// images (see export/previewpage.h) in the embedded browser, with a source view behind
// the browser. The main window renders the images, fills the records and the cleanup
// list and shows the window; every activation writes the page anew from the current
// captions, canvas colour, export format and language texts. Closing removes the
// temporary files. The window's size and place are kept in section "PWindow". While it
// is disabled (the main window is writing images) it cannot be closed.

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "export/previewpage.h"
#include "renderer/colors.h"

class IniFile;
class PreviewBrowser;
namespace Ui {
class TPreview_Form;
}

// What the preview page is built from at the moment the window is activated.
struct PageInput {
    QStringList captions;
    TColor canvas = clWhite;
    std::optional<ImageFormat> format;
    QString tempPath;  // the temporary folder, ending with a separator
    // The project writes web pages ([web] css): the page is a valid one (PreviewForm).
    bool valid = false;
};

class TPreview_Form : public QWidget {
    Q_OBJECT

  public:
    // Shows an error text in the box titled "Brevin" (replaceable so tests need no box).
    static std::function<void(QWidget* parent, const QString& message)>& ErrorHook();

    // `settings` is the program's settings file; it must outlive the window.
    explicit TPreview_Form(IniFile& settings, QWidget* parent = nullptr);
    ~TPreview_Form() override;

    Ui::TPreview_Form& Form() { return *ui_; }

    // One record per caption line of the last preview run.
    QVector<PreviewRecord>& Records() { return records_; }
    // The buttons shown live under the table (states, CSS); empty for none.
    QByteArray& LiveButtons() { return liveButtons_; }
    // Every temporary file the preview created; emptied by "close window".
    QStringList& CleanupList() { return cleanupList_; }
    // Supplies the current captions, canvas colour, format and temporary folder.
    void SetPageSource(std::function<PageInput()> source) { pageSource_ = std::move(source); }

    // The browser once the window has been activated; null before.
    PreviewBrowser* Browser() const { return browser_; }

    // "Preview PNG buttons", "Preview BMP buttons", ... by export format.
    void SetCaptionForFormat(std::optional<ImageFormat> format);

    // Writes the page and shows it: runs whenever the window becomes active.
    void Activate();
    // Stores the window's size and place; runs whenever the window stops being active.
    // A settings file that cannot be written is ignored.
    void Deactivate();

  public slots:
    void BtnRefreshClick();
    void BtnNextClick();
    void BtnPreviousClick();
    void CBWordWrapClick();
    void BtnCloseWindowClick();
    void PreviewHTMLTitleChange(const QString& title);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void EnsureBrowser();
    void ResetSourceView();
    QString PagePath() const;

    std::unique_ptr<Ui::TPreview_Form> ui_;
    IniFile& settings_;
    PreviewBrowser* browser_ = nullptr;
    QVector<PreviewRecord> records_;
    QByteArray liveButtons_;
    QStringList cleanupList_;
    std::function<PageInput()> pageSource_;
    // Set when the page has just been written for a reason other than an activation
    // (the window was shown, or an error box took the focus away and will give it back):
    // the activation that follows does not write it a second time.
    bool skipActivation_ = false;
};
