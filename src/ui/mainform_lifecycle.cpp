// The main window's dialogs and life cycle: the hooks tests replace, settings at start
// and exit, the first activation and the question at exit.

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>

#include "export/naming.h"
#include "export/previewpage.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "lang/languages.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/showntext.h"
#include "project/dialogmemory.h"
#include "project/saveall.h"
#include "project/v4import.h"
#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/mainform.h"
#include "ui/mainform_support.h"
#include "ui/movefileform.h"
#include "ui/pathform.h"
#include "ui/previewform.h"
#include "ui/radiogroup.h"
#include "ui/translateform.h"
#include "ui/windowplace.h"
#include "ui/workarea.h"
#include "ui_mainform.h"

using namespace DialogValue;
using namespace mainform;

// ---------------------------------------------------------------------------------------
// Dialogs

DialogHooks DialogHooks::Defaults() {
    DialogHooks h;
    h.file = [](QWidget* parent, const FileDialogRequest& r) -> std::optional<FileDialogResult> {
        QFileDialog dialog(parent, r.title, r.folder);
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(r.filters);
        if (r.filterIndex >= 0 && r.filterIndex < r.filters.size())
            dialog.selectNameFilter(r.filters[r.filterIndex]);
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return FileDialogResult{dialog.selectedFiles().first(),
                                int(r.filters.indexOf(dialog.selectedNameFilter()))};
    };
    h.folder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    h.message = ShowMessageBox;
    h.predefinedPath = [](IniFile& settings, QWidget* parent) {
        return ChoosePredefinedPath(settings, parent);
    };
    h.color = [](QWidget* parent, TColor start) -> std::optional<TColor> {
        const QColor chosen =
            QColorDialog::getColor(QColor::fromRgb(raster::PixelOf(start)), parent, QString());
        if (!chosen.isValid()) return std::nullopt;
        return RGB(chosen.red(), chosen.green(), chosen.blue());
    };
    h.font = [](QWidget* parent, const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, parent, QStringLiteral("get font"));
        if (!ok) return std::nullopt;
        return chosen;
    };
    return h;
}

DialogHooks& TMainForm::Dialogs() {
    // One set of hooks serves the whole program. It is made at the first call and returned by
    // reference, so a hook replaced through it stays replaced for later calls.
    static DialogHooks hooks = DialogHooks::Defaults();
    return hooks;
}

void TMainForm::ShowError(const QString& text) {
    // Error texts carry values and names from files: their control characters are shown.
    Dialogs().message(this, QMessageBox::Critical, kTitle, ShownAsText(text), QMessageBox::Ok);
}

void TMainForm::ShowError(const BrevinError& error) {
    // A GIF without colour reduction fails for most anti-aliased buttons: say the way out.
    if (dynamic_cast<const ColorTableOverflow*>(&error))
        ShowError(error.message() + u'\n' + LangMessage(kMsgGifReduce));
    else
        ShowError(error.message());
}

// Turns a BrevinError into a message and the outcome Failed, so commands can throw from any depth.
// Other exceptions pass through, without the settle step. That step also runs outside the try
// block, so an error it throws is not handled here.
TMainForm::Outcome TMainForm::RunCommand(const std::function<Outcome()>& command,
                                         const std::function<void()>& settle) {
    Outcome outcome = Outcome::Failed;
    try {
        outcome = command();
    } catch (const BrevinError& e) {
        // Settling comes before the message, so the window is back in its proper state while the
        // message box waits for an answer.
        if (settle) settle();
        ShowError(e);
        return Outcome::Failed;
    }
    if (settle) settle();
    return outcome;
}

QMessageBox::StandardButton TMainForm::Ask(const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    return Dialogs().message(this, QMessageBox::Question, kTitle, text, buttons);
}

std::optional<FileDialogResult> TMainForm::FileDialog(const FileDialogRequest& request) {
    return Dialogs().file(this, request);
}

std::optional<QString> TMainForm::PredefinedPath() {
    // The result is empty both when the user cancels and when the chosen folder is missing, so
    // callers treat the two alike and end the command.
    const std::optional<QString> chosen = Dialogs().predefinedPath(*settings_, this);
    // A folder that is gone ends the command with a word, rather than a dialog that
    // silently starts somewhere else.
    if (chosen && !QFileInfo(*chosen).isDir()) {
        Dialogs().message(this, QMessageBox::Warning, kTitle,
                          LangMessage(kMsgPredefMissing).replace(QStringLiteral("%s"), *chosen),
                          QMessageBox::Ok);
        return std::nullopt;
    }
    return chosen;
}

// ---------------------------------------------------------------------------------------
// Start and exit

void TMainForm::ReadStartupSettings() {
    // A colour that cannot be read stops the reading; the steps after it are skipped.
    try {
        ReadSettings(state_, IniKeySource(*settings_), app_);
        ReadSettingsStates(state_, *settings_);
    } catch (const BrevinError& e) {
        ShowProject();
        ApplyWindowPlacement();
        ClearHistory();
        QTimer::singleShot(0, this, [this, text = e.message()] { ShowError(text); });
        return;
    }
    ShowProject();
    ApplyWindowPlacement();
    workArea_->UpdateGripZones();
    LoadLanguage(app_.language);
    CheckLanguageItem(app_.language);
    SetModified(false);
    ClearHistory();
    setWindowTitle(state_.Title());
    ui_->PageControl1->setCurrentIndex(0);
    ApplyUITheme();
    startupComplete_ = true;
}

void TMainForm::ApplyWindowPlacement() {
    ApplySplit1();
    switch (app_.windowState) {
        case AppSettings::Normal:
            setWindowState(Qt::WindowNoState);
            // The size is set before the position, so PlaceWindow works on a window that already
            // has its final size.
            resize(app_.width, app_.height);
            PlaceWindow(this, QPoint(app_.left, app_.top));
            break;
        case AppSettings::Maximized:
            setWindowState(Qt::WindowMaximized);
            break;
        case AppSettings::Minimized:
            break;  // minimized once shown (showEvent)
        default:
            break;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events also arrive when the window is shown again later; the flag limits the steps
    // below to the first one.
    if (activated_) return;
    activated_ = true;
    // The window is still in the middle of being shown here, so minimizing and the first
    // activation both wait for the event loop.
    if (app_.windowState == AppSettings::Minimized)
        QTimer::singleShot(0, this, &QWidget::showMinimized);
    QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

void TMainForm::FormActivate() {
    // The project named first on the command line, used as given (this file system tells
    // upper from lower case). Anything that is not an existing ".btn" file is ignored.
    if (!arguments_.isEmpty()) {
        // A name such as ":p.btn" is a file too, not one of the program's resources.
        const QString path = PlainPath(arguments_.first());
        const QFileInfo file(path);
        if (file.isFile() && file.suffix().compare(QStringLiteral("btn"), Qt::CaseInsensitive) == 0)
            LoadProjectFile(path);
    }
    state_.ApplyAntiAlias();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window stays while images are being written; it can be closed when they are.
    if (RefusedWhileExporting()) {
        event->ignore();
        return;
    }
    if (state_.Modified()) {
        const auto answer =
            Ask(LangMessage(kMsg4), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        // A save that fails keeps the window open; a cancelled save-as dialog does not.
        if (answer == QMessageBox::Yes && BtnSaveProjectClick() == Outcome::Failed) {
            event->ignore();
            return;
        }
    }
    event->accept();
    WriteSettingsAtExit();
    emit closed();
}

bool TMainForm::WriteSettingsAtExit() {
    // A minimized window may keep its maximized flag for when it is restored.
    if (isMinimized()) {
        app_.windowState = AppSettings::Minimized;
    } else if (isMaximized()) {
        app_.windowState = AppSettings::Maximized;
    } else {
        // Size and position are taken from a normal window. For a minimized or maximized one the
        // values of the last normal placement stay, so a later normal start can go back to them.
        app_.windowState = AppSettings::Normal;
        app_.width = width();
        app_.height = height();
        app_.top = y();
        app_.left = x();
    }
    // What is still in the editors has to reach the state before WriteSettings stores it.
    TakeEditorValues();
    const Outcome written = RunCommand([this] {
        WriteSettings(state_, *settings_, app_);
        settings_->UpdateFile();
        recent_.Store(registry_);
        registry_.Save();
        return Outcome::Done;
    });
    // After a failed write the temporary files and their list are both kept, so another call can
    // still remove them.
    if (written != Outcome::Done) return false;
    // Files that are already gone are skipped. The list is emptied afterwards, so a second call
    // does not try the same names again.
    for (const QString& file : TempFiles())
        if (QFileInfo::exists(file)) QFile::remove(file);
    TempFiles().clear();
    return true;
}

// Brings the window in line with the state after it was replaced as a whole. The captions and
// their character set go in before the controls are refreshed, and the work area is brought up to
// date last.
void TMainForm::ShowProject() {
    captions_->SetLines(state_.Captions());
    captions_->SetCharset(state_.Button().Font().charset);
    RefreshControls();
    workArea_->UpdateGripZones();
    workArea_->CheckCovered();
}
