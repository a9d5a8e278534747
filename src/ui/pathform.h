#pragma once
// TPathForm: the "save to / load from ..." window. It keeps ten frequently used folders
// in the settings file (section "paths", keys "path1" to "path10") and lets the user pick
// one before a save or load command opens its file dialog. The window also edits the
// folders: browse for one, check that they exist (creating missing ones on request) and
// clear them all. Its width and place are kept in section "WindowSL".
//
// The folder functions below need no widgets; the window calls them.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IniFile;
class QLineEdit;
class QToolButton;
namespace Ui {
class TPathForm;
}

// True when `path` names an existing folder.
bool FolderExists(const QString& path);

// Creates the folder `path` and every missing parent; true on success. An empty path
// fails; a path shorter than three characters (after one trailing "/" is dropped) or
// one that names an existing folder succeeds at once.
bool CreateFolderPath(const QString& path);

// Opens the window modally over `parent` and returns the picked folder followed by
// "/", or nothing when the window was closed without a pick.
std::optional<QString> ChoosePredefinedPath(IniFile& settings, QWidget* parent);

class TPathForm : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kRows = 10;
    // Asks for a folder: dialog title and starting folder; an empty result means the
    // user cancelled.
    using FolderDialogHook =
        std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    // Shows a message box and returns the button that closed it.
    using MessageBoxHook = std::function<QMessageBox::StandardButton(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons)>;

    // `settings` is the program's settings file, shared with the main window; it must
    // outlive the window.
    explicit TPathForm(IniFile& settings, QWidget* parent = nullptr);
    // Stores the window's place unless closing did (see done()). A write error here is
    // swallowed: the window is going away and no message box can be shown any more.
    ~TPathForm() override;

    Ui::TPathForm& Form() { return *ui_; }
    // The picked folder followed by "/", or nothing while none has been picked.
    const std::optional<QString>& ChosenPath() const { return chosenPath_; }

    // Replace the folder dialog and the message boxes (tests answer them).
    void SetFolderDialog(FolderDialogHook dialog) { folderDialog_ = std::move(dialog); }
    void SetMessageBox(MessageBoxHook box) { messageBox_ = std::move(box); }

    // Writes the window's width, top and left to section "WindowSL" and saves the
    // settings file; throws BrevinError when it cannot be written.
    void FormDestroy();

    // Closing (pick, cancel or close box) stores the window's place; a write error is
    // shown in an error box.
    void done(int result) override;

  public slots:
    // Browses for the folder of `row` (1 to 10), then saves all ten fields.
    void BtnPath(int row);
    // Picks the folder of `row` (1 to 10) and closes the window.
    void BtnSelClick(int row);
    void BtnCheckPathsClick();
    void BtnClearAllClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormCreate();
    void FormActivate();
    void FormResize();
    void SaveFields();
    void RefreshSelectButtons();
    bool Ask(const QString& text);
    void ShowError(const QString& text);
    QLineEdit* Edit(int row) const { return edits_[row - 1]; }

    std::unique_ptr<Ui::TPathForm> ui_;
    IniFile& settings_;
    std::optional<QString> chosenPath_;
    bool placeStored_ = false;
    QLineEdit* edits_[kRows] = {};
    QToolButton* selectButtons_[kRows] = {};
    FolderDialogHook folderDialog_;
    MessageBoxHook messageBox_;
};
