// The main window's life cycle (settings at start and exit, the first activation, the
// question at exit) and its project, texture and folder commands.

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
#include "project/dialogmemory.h"
#include "project/saveall.h"
#include "project/v4import.h"
#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/mainform.h"
#include "ui/movefileform.h"
#include "ui/pathform.h"
#include "ui/previewform.h"
#include "ui/radiogroup.h"
#include "ui/translateform.h"
#include "ui/windowplace.h"
#include "ui/workarea.h"
#include "ui_mainform.h"

using namespace DialogValue;

namespace {

// Window caption of the error boxes, of the questions and of the other messages that pass it to
// the message hook. It is not translated, while the texts taken from LangMessage are.
const QString kTitle = QStringLiteral("Brevin");
// Pairs of description and patterns separated by bars, in the form QtFilters takes apart. The
// remembered filter index counts these pairs from zero, so a change of their order changes which
// filter a stored index selects.
const QString kProjectSaveFilter =
    QStringLiteral("project files (*.btn)|*.btn|all files (*.*)|*.*");
const QString kProjectOpenFilter =
    QStringLiteral("project files (*.btn)|*.btn|neobook button (*.beo)|*.beo|all files (*.*)|*.*");
const QString kPictureFilter = QStringLiteral(
    "graphic files (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|(bmp files *.bmp)|*.bmp|"
    "(jpeg files *.jpg *.jpeg|*.jpg;*.jpeg|(png files *.png)|*.png");

// "description|patterns|..." as the entries of a Qt file dialog: the patterns go in
// parentheses after the description unless the description already ends with them.
QStringList QtFilters(const QString& filter) {
    // Text without a bar splits into a single part and gives no entry, because an entry needs a
    // description and its patterns. A last description without patterns is dropped for the same
    // reason.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        const QString& description = parts[i];
        // With "project files (*.btn)|*.btn" the description already ends in "(*.btn)" and is kept
        // as it is. A pair such as "images|*.bmp;*.png" becomes "images (*.bmp *.png)": the
        // semicolons were turned into spaces because Qt separates patterns by spaces.
        out << (description.endsWith(QStringLiteral("(") + patterns + u')')
                    ? description
                    : description + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

// Everything up to and including the last separator.
QString FolderPart(const QString& path) {
    // Without a separator lastIndexOf gives -1, so left(0) returns an empty folder. "/work/a.btn"
    // gives "/work/", with the separator kept. Callers test for the empty result to fall back on a
    // remembered folder.
    return path.left(path.lastIndexOf(u'/') + 1);
}
QString NamePart(const QString& path) {
    // The counterpart of FolderPart: "/work/a.btn" gives "a.btn", and a path without a separator
    // comes back whole, since mid starts at 0. Joining the two results gives the path again.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Dialogs

DialogHooks DialogHooks::Defaults() {
    DialogHooks h;
    // Builds a dialog for each request instead of using the static Qt helpers, because the request
    // also carries a default suffix and a proposed name, and the filter must come back as an
    // index.
    h.file = [](QWidget* parent, const FileDialogRequest& r) -> std::optional<FileDialogResult> {
        QFileDialog dialog(parent, r.title, r.folder);
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(r.filters);
        // The index usually comes from the registry and may lie outside the present list; then
        // Qt's own first choice stays selected.
        if (r.filterIndex >= 0 && r.filterIndex < r.filters.size())
            dialog.selectNameFilter(r.filters[r.filterIndex]);
        // Qt appends this suffix when the typed name has none; a name typed with another extension
        // keeps it.
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // The selected filter is found again by its text, so the index refers to the request's
        // list. A text that is not in that list gives -1, which the range test above ignores when
        // it is handed in again.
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
        // Qt reports a cancelled colour dialog as an invalid colour. It must be told apart from a
        // chosen black, hence the empty optional.
        if (!chosen.isValid()) return std::nullopt;
        return RGB(chosen.red(), chosen.green(), chosen.blue());
    };
    return h;
}

DialogHooks& TMainForm::Dialogs() {
    // Created on the first call and kept until the program ends. It is returned by reference, so a
    // hook that is assigned here is used by the next ShowError, Ask or FileDialog of any window.
    static DialogHooks hooks = DialogHooks::Defaults();
    return hooks;
}

void TMainForm::ShowError(const QString& text) {
    Dialogs().message(this, QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
}

void TMainForm::ShowError(const BrevinError& error) {
    // A GIF without colour reduction fails for most anti-aliased buttons: say the way out.
    if (dynamic_cast<const ColorTableOverflow*>(&error))
        ShowError(error.message() + u'\n' + LangMessage(kMsgGifReduce));
    else
        ShowError(error.message());
}

TMainForm::Outcome TMainForm::RunCommand(const std::function<Outcome()>& command) {
    // Catches BrevinError alone; other exceptions pass on to the caller. The command's own result
    // is returned unchanged, so Cancelled stays distinct from Failed. Commands may nest: an inner
    // one has already shown its error and hands back Failed, so the outer one shows no second box.
    try {
        return command();
    } catch (const BrevinError& e) {
        ShowError(e);
        return Outcome::Failed;
    }
}

QMessageBox::StandardButton TMainForm::Ask(const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    return Dialogs().message(this, QMessageBox::Question, kTitle, text, buttons);
}

std::optional<FileDialogResult> TMainForm::FileDialog(const FileDialogRequest& request) {
    return Dialogs().file(this, request);
}

QString TMainForm::PredefinedPath() {
    return Dialogs().predefinedPath(*settings_, this);
}

// ---------------------------------------------------------------------------------------
// Start and exit

void TMainForm::ReadStartupSettings() {
    // A colour that cannot be read stops the reading; the steps after it are skipped.
    try {
        ReadSettings(state_, IniKeySource(*settings_), app_);
    } catch (const BrevinError& e) {
        // The values read before the failure are still shown and the window still gets its place,
        // so it comes up in a usable form.
        ShowProject();
        ApplyWindowPlacement();
        // The zero timer holds the box back until the event loop runs, after the current start-up
        // code has returned. The message is copied into the lambda because the exception no longer
        // exists by then.
        QTimer::singleShot(0, this, [this, text = e.message()] { ShowError(text); });
        return;
    }
    ShowProject();
    ApplyWindowPlacement();
    workArea_->UpdateGripZones();
    LoadLanguage(app_.language);
    CheckLanguageItem(app_.language);
    // Comes after the project and the language have been put into the controls, so the window
    // starts without unsaved changes whatever those steps marked.
    SetModified(false);
    setWindowTitle(state_.Title());
    ui_->PageControl1->setCurrentIndex(0);
    ApplyUITheme();
    // Reached only when the settings were read to the end and the steps above went through; the
    // early return leaves the flag as it was.
    startupComplete_ = true;
}

void TMainForm::ApplyWindowPlacement() {
    // The splitter is set for every window state, while size and position are applied for the
    // normal state alone. Used at start and again after a version 4 import.
    ApplySplit1();
    switch (app_.windowState) {
        case AppSettings::Normal:
            setWindowState(Qt::WindowNoState);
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
    // Qt sends a show event each time the window reappears, for instance after RestoreFromTray.
    // Without this guard the project from the command line would be loaded again over the current
    // work.
    if (activated_) return;
    activated_ = true;
    // Both timers fire after this show has been handled, in the order they were started: the
    // window is minimized first, then FormActivate runs. Minimizing inside the show event itself
    // would interfere with the show in progress.
    if (app_.windowState == AppSettings::Minimized)
        QTimer::singleShot(0, this, &QWidget::showMinimized);
    QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

void TMainForm::FormActivate() {
    // The project named first on the command line, used as given (this file system tells
    // upper from lower case). Anything that is not an existing ".btn" file is ignored.
    if (!arguments_.isEmpty()) {
        const QFileInfo file(arguments_.first());
        // "A.BTN" passes, since the suffix is compared without case, and a folder named "a.btn"
        // does not. No question about unsaved changes is asked here, because this runs once, right
        // after the first show.
        if (file.isFile() && file.suffix().compare(QStringLiteral("btn"), Qt::CaseInsensitive) == 0)
            LoadProjectFile(arguments_.first());
    }
    // Runs with or without a project argument, and also after a load that failed, since
    // LoadProjectFile shows its error and returns normally.
    state_.ApplyAntiAlias();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Cancel keeps the window, No closes it and drops the changes, Yes saves first. Both refusals
    // must return before accept, otherwise the settings would be written and closed() sent for a
    // window that stays.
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
    // The result is not used: a failed write shows its error, but closing goes on because the
    // event is already accepted.
    WriteSettingsAtExit();
    // Sent last, because its receivers may end the program and the settings have to be written
    // before that.
    emit closed();
}

bool TMainForm::WriteSettingsAtExit() {
    // A minimized window may keep its maximized flag for when it is restored.
    if (isMinimized()) {
        app_.windowState = AppSettings::Minimized;
    } else if (isMaximized()) {
        app_.windowState = AppSettings::Maximized;
    } else {
        // Size and position are taken in the normal state alone. In the other two states the
        // earlier numbers stay in app_, so a maximized window does not overwrite the size it had
        // before with that of the screen.
        app_.windowState = AppSettings::Normal;
        app_.width = width();
        app_.height = height();
        app_.top = y();
        app_.left = x();
    }
    // Must come before WriteSettings, which reads the project state and would otherwise miss the
    // latest caption lines and the panel height.
    TakeEditorValues();
    try {
        // The settings file comes first, then the recent list and the registry. The first step
        // that throws ends the sequence, shows its error and makes the method return false.
        WriteSettings(state_, *settings_, app_);
        settings_->UpdateFile();
        recent_.Store(registry_);
        registry_.Save();
    } catch (const BrevinError& e) {
        ShowError(e);
        return false;
    }
    // Files that are already gone are skipped. The list is emptied afterwards, so a second call
    // has nothing left to delete.
    for (const QString& file : TempFiles())
        if (QFileInfo::exists(file)) QFile::remove(file);
    TempFiles().clear();
    return true;
}

void TMainForm::ShowProject() {
    // Brings the window in line with the project state. It runs after each operation here that
    // replaces that state, also when the operation failed, because part of the values may have
    // changed by then. The splitter is not included; callers follow up with ApplySplit1 or
    // ApplyWindowPlacement.
    captions_->SetLines(state_.Captions());
    captions_->SetCharset(state_.Button().Font().charset);
    RefreshControls();
    workArea_->UpdateGripZones();
    workArea_->CheckCovered();
}

// ---------------------------------------------------------------------------------------
// Project commands

TMainForm::Outcome TMainForm::LoadProjectFile(const QString& path) {
    // The editor's lines are the project's captions until the file replaces them; a file
    // that is refused, or read only in part, leaves them as the user typed them.
    state_.SetCaptionList(captions_->Lines());
    try {
        state_.ReadProjectFile(path);
    } catch (const BrevinError& e) {
        // A file may be read in part before the error, so the controls and the splitter are
        // refreshed as after a success. The box comes last, with the window already showing what
        // the state holds.
        ShowProject();
        ApplySplit1();
        ShowError(e);
        return Outcome::Failed;
    }
    // Nothing in this method asks about unsaved changes: callers that could replace the user's
    // work call AskToSaveChanges first.
    ShowProject();
    ApplySplit1();
    return Outcome::Done;
}

void TMainForm::TakeEditorValues() {
    state_.SetCaptionList(captions_->Lines());
    // The first size is the editor panel's. If the splitter reports no sizes, the default hands
    // back the value the state already has, so nothing changes.
    state_.SetSplit1(ui_->Splitter1->sizes().value(0, state_.Split1()));
}

void TMainForm::ApplySplit1() {
    // The second pane gets the rest of the window height, but at least 50. With a height of 600
    // and a split of 200 it gets 400; with a height of 220 it gets 50 instead of 20. Qt scales the
    // two numbers when their sum differs from the splitter's real size.
    ui_->Splitter1->setSizes({state_.Split1(), std::max(50, height() - state_.Split1())});
}

bool TMainForm::AskToSaveChanges() {
    if (!state_.Modified()) return true;
    // Any answer but Yes lets the command go on without saving. This question has no Cancel,
    // unlike the one in closeEvent.
    if (Ask(LangMessage(kMsgSBAP), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return true;
    // A cancelled save-as dialog lets the command go on; a failed save ends it, so the
    // unsaved project is not replaced.
    return BtnSaveProjectClick() != Outcome::Failed;
}

TMainForm::Outcome TMainForm::BtnSaveProjectClick() {
    // A project that has no file yet carries the marker kNoProject as its name. Writing to it
    // would create a file of that name, so the user is asked for one instead, and the outcome of
    // that dialog becomes the outcome of this save.
    if (state_.ProjectFileName() == QLatin1String(ProjectState::kNoProject))
        return BtnSaveProjectAsClick();
    return RunCommand([this] {
        TakeEditorValues();
        state_.WriteProjectFile(state_.ProjectFileName());
        return Outcome::Done;
    });
}

TMainForm::Outcome TMainForm::BtnSaveProjectAsClick() {
    // The registry calls and the write share one RunCommand, so an error in either gives Failed.
    // AskToSaveChanges, closeEvent and BtnUseClick rely on this to stop before work is lost.
    return RunCommand([this] {
        FileDialogRequest r;
        r.save = true;
        r.title = QStringLiteral("save project as btn file");
        r.filters = QtFilters(kProjectSaveFilter);
        r.defaultSuffix = QStringLiteral("btn");
        const bool named = state_.ProjectFileName() != QLatin1String(ProjectState::kNoProject);
        if (state_.UsePredefPaths()) {
            const QString chosen = PredefinedPath();
            // "-1" is the answer that ends the command. It is tested before the file dialog opens,
            // so nothing is stored. A chosen path replaces the start folder alone; name and filter
            // are still proposed as usual.
            if (chosen == QLatin1String("-1")) return Outcome::Cancelled;
            r.folder = chosen;
        } else {
            // A named project opens the dialog in its own folder, an unnamed one in the folder
            // remembered from the last save.
            r.folder = named ? FolderPart(state_.ProjectFileName())
                             : ReadDialogFolder(registry_, sLOPproj);
        }
        r.fileName = named ? NamePart(state_.ProjectFileName()) : QStringLiteral("untiteled");
        r.filterIndex = ReadDialogFilterIndex(registry_, sFIproj);
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        // The choices are remembered before the project is written, so the next dialog starts from
        // them even if the write fails.
        StoreDialogFolder(registry_, result->path, sLOPproj);
        StoreDialogFilterIndex(registry_, result->filterIndex, sFIproj);
        StoreDialogFileName(registry_, result->path, sLFNproj);
        // Moves the captions and the panel height into the state right before the write; without
        // it the file would hold their older values.
        TakeEditorValues();
        state_.WriteProjectFile(result->path);
        return Outcome::Done;
    });
}

TMainForm::Outcome TMainForm::BtnLoadProjectClick() {
    return RunCommand([this] {
        // Asked before the dialog opens. A failed save has already shown its error inside
        // BtnSaveProjectClick, so returning Failed here adds no second box.
        if (!AskToSaveChanges()) return Outcome::Failed;
        FileDialogRequest r;
        r.title = QStringLiteral("open project file");
        r.filters = QtFilters(kProjectOpenFilter);
        if (state_.UsePredefPaths()) {
            const QString chosen = PredefinedPath();
            if (chosen == QLatin1String("-1")) return Outcome::Cancelled;
            r.folder = chosen;
        } else {
            r.folder = ReadDialogFolder(registry_, lLOPproj);
            // Nothing remembered yet, as on a first run: start in the program's folder.
            if (r.folder.isEmpty()) r.folder = ProgramFolder();
        }
        r.filterIndex = ReadDialogFilterIndex(registry_, lFIproj);
        r.fileName = ReadDialogFileName(registry_, lLFNproj);
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        StoreDialogFolder(registry_, result->path, lLOPproj);
        StoreDialogFilterIndex(registry_, result->filterIndex, lFIproj);
        StoreDialogFileName(registry_, result->path, lLFNproj);
        // The file joins the recent list before it is read, so a file that is then refused is
        // listed too. The menu is rebuilt at once because it does not follow the list by itself.
        recent_.Add(result->path);
        BuildRecentMenu();
        return LoadProjectFile(result->path);
    });
}

TMainForm::Outcome TMainForm::OpenRecentProject(const QString& path) {
    // Unsaved changes are asked about first, as before every other way of opening.
    if (!AskToSaveChanges()) return Outcome::Failed;
    const Outcome loaded = LoadProjectFile(path);
    // The folder is remembered even when the load failed. Storing runs as a command of its own, so
    // a registry error is shown without hiding how the load went.
    const Outcome stored = RunCommand([this, &path] {
        StoreDialogFolder(registry_, path, lLOPproj);
        return Outcome::Done;
    });
    // The load's failure takes precedence; storing decides the outcome only after a good load.
    // Loaded Done with stored Failed gives Failed, and loaded Failed with stored Done gives Failed
    // as well.
    return loaded == Outcome::Done ? stored : loaded;
}

void TMainForm::BuildRecentMenu() {
    // The menu itself is created once and placed before the open entry; later calls refill it.
    // That keeps its place, and its object name stays available to the language files.
    if (!recentMenu_) {
        recentMenu_ = new QMenu(QStringLiteral("Open Recent Projects"), this);
        recentMenu_->setObjectName(QStringLiteral("dfsMRUFileList1"));
        ui_->Files1->insertMenu(ui_->openfile1, recentMenu_);
    }
    recentMenu_->clear();
    const QStringList& items = recent_.Items();
    for (int i = 0; i < items.size(); ++i) {
        // A copy for the lambda below: the list can be cleared or reordered while the menu entry
        // still exists.
        const QString path = items[i];
        QAction* a = recentMenu_->addAction(
            RecentProjects::MenuCaption(i, path, recentMenu_->fontMetrics()));
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentProject(path); });
    }
    // clear() above removed these fixed entries together with the files, so they are added and
    // connected anew each time.
    recentMenu_->addSeparator();
    connect(recentMenu_->addAction(QStringLiteral("&clear list")), &QAction::triggered, this,
            [this] {
                recent_.Clear();
                BuildRecentMenu();
            });
    connect(recentMenu_->addAction(QStringLiteral("&Remove Obsolete")), &QAction::triggered, this,
            [this] {
                recent_.RemoveObsolete();
                BuildRecentMenu();
            });
    // With an empty list the whole submenu disappears from the menu, including its two maintenance
    // entries.
    recentMenu_->menuAction()->setVisible(!items.isEmpty());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without URLs is not accepted, so Qt delivers no drop for it. Number and type of the
    // files are checked later, in DropFiles, where the user can be told the reason.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Web addresses are left out. If nothing else was dropped the list is empty, and DropFiles
    // returns without a message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(paths);
}

void TMainForm::DropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // Only one project can be open, so several files are refused as a whole instead of one being
    // picked.
    if (paths.size() > 1) {
        Dialogs().message(this, QMessageBox::Information, kTitle, LangMessage(kMsg2),
                          QMessageBox::Ok);
        return;
    }
    const QString& path = paths.first();
    // "A.BTN" is accepted, while a folder with that ending is not. The check comes before the
    // question about unsaved changes, so the user is not asked to save for a file that will not
    // open.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("btn") || !QFileInfo(path).isFile()) {
        Dialogs().message(this, QMessageBox::Information, QStringLiteral("Information"),
                          path + QStringLiteral("\ris not a Brevin project file"), QMessageBox::Ok);
        return;
    }
    if (!AskToSaveChanges()) return;
    LoadProjectFile(path);
}

void TMainForm::GetSettingsfromVersion4Click() {
    try {
        ImportVersion4(state_, registry_, app_);
    } catch (const BrevinError& e) {
        // An import that stops midway may have changed some values, so they are shown before the
        // error.
        ShowProject();
        ApplyWindowPlacement();
        ShowError(e);
        return;
    }
    ShowProject();
    ApplyWindowPlacement();
    // The window is shown already: a stored minimized state takes effect now.
    if (app_.windowState == AppSettings::Minimized) showMinimized();
    // The imported language, with its menu entry, at once.
    RunCommand([this] {
        LoadLanguage(app_.language);
        CheckLanguageItem(app_.language);
        return Outcome::Done;
    });
    // The imported values replaced the project's without being saved to its file, so closing or
    // opening another project has to ask. Set last, after the steps that refresh the controls.
    SetModified(true);
}

// ---------------------------------------------------------------------------------------
// Textures

void TMainForm::LoadTextureClick(bool face) {
    TZandel& b = state_.Button();
    // A reference into the button, not a copy: it follows the new path as soon as that is assigned
    // further down, so the start folder and name are derived from it before then.
    const QString& current = face ? b.ButtonTextureFile : b.TextTextureFile;
    // Each slot has its own registry keys for folder, filter and file name, so the face and the
    // text remember different places.
    const char* folderName = face ? lLOPlbmp : lLOPllbmp;
    const char* indexName = face ? lFIlbmp : lFIllbmp;
    const char* fileName = face ? lLFNlbmp : lLFNllbmp;
    try {
        FileDialogRequest r;
        r.filters = QtFilters(kPictureFilter);
        // The text slot sets its title and filter; the face slot keeps what the dialog had.
        if (!face) {
            pictureTitle_ = QStringLiteral("load texture bitmap");
            pictureFilterIndex_ = ReadDialogFilterIndex(registry_, indexName);
        }
        r.title = pictureTitle_;
        r.filterIndex = pictureFilterIndex_;
        // An existing "/pics/wood.png" opens the dialog in "/pics/" with "wood.png" proposed. If
        // the file has been moved or deleted, folder and name come from the registry instead.
        const QString known =
            !current.isEmpty() && QFileInfo::exists(current) ? FolderPart(current) : QString();
        if (state_.UsePredefPaths()) {
            const QString chosen = PredefinedPath();
            if (chosen == QLatin1String("-1")) return;
            r.folder = chosen;
        } else if (!known.isEmpty()) {
            r.folder = known;
            r.fileName = NamePart(current);
        } else {
            r.folder = ReadDialogFolder(registry_, folderName);
            r.fileName = ReadDialogFileName(registry_, fileName);
        }
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return;
        // Kept in the window for both slots: the next face dialog starts with the filter last used
        // here, whichever slot it was used for.
        pictureFilterIndex_ = result->filterIndex;
        (face ? b.ButtonTextureFile : b.TextTextureFile) = result->path;
        StoreDialogFolder(registry_, result->path, folderName);
        StoreDialogFilterIndex(registry_, result->filterIndex, indexName);
        StoreDialogFileName(registry_, result->path, fileName);
        if (face)
            state_.LoadFaceTexture(result->path);
        else
            state_.LoadTextTexture(result->path);
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

void TMainForm::RemoveTextureClick(bool face) {
    // Asked before anything is removed; a save that fails leaves the texture in place.
    if (!AskToSaveChanges()) return;
    TZandel& b = state_.Button();
    if (face) {
        // Bitmap, file name and the flag in the project state go together, so none of them still
        // refers to a texture that is gone. The text slot below does the same with its own three.
        b.SetButtonTexture(nullptr);
        b.ButtonTextureFile.clear();
        state_.SetTextureButton(false);
    } else {
        b.SetTextTexture(nullptr);
        b.TextTextureFile.clear();
        state_.SetTextureText(false);
    }
    RefreshControls();
}

// ---------------------------------------------------------------------------------------
// The temporary folder

void TMainForm::SetTempPath() {
    // Asks only when no folder is set or the stored one no longer exists, so the preview can call
    // this each time. SetTemporaryFilePath1Click asks regardless and starts at the present folder.
    if (!app_.tempPath.isEmpty() && QFileInfo(app_.tempPath).isDir()) return;
    const QString chosen = Dialogs().folder(
        this, QStringLiteral("Please Select a Folder for your temporary Files"), QString());
    // A cancelled dialog gives an empty string and leaves the stored path unchanged.
    if (!chosen.isEmpty()) app_.tempPath = WithTrailingBackslash(chosen);
}

void TMainForm::SetTemporaryFilePath1Click() {
    const QString chosen = Dialogs().folder(
        this, QStringLiteral("Please Select a Folder for your temporary Files"), app_.tempPath);
    if (!chosen.isEmpty()) app_.tempPath = WithTrailingBackslash(chosen);
}

// ---------------------------------------------------------------------------------------
// Image commands

namespace {

// The writers' progress text in the status bar lasts as long as the command that writes:
// it is cleared however the command ends.
class ProgressText {
  public:
    explicit ProgressText(QLabel* panel) : panel_(panel) {}
    ~ProgressText() { panel_->clear(); }
    // A copy would clear the label when it is destroyed, while the command is still running.
    ProgressText(const ProgressText&) = delete;
    ProgressText& operator=(const ProgressText&) = delete;

  private:
    QLabel* panel_;
};

// The hourglass, the progress bar and its text for the length of a command, put away on
// every path.
class BusyCommand {
  public:
    BusyCommand(QProgressBar* bar, QLabel* text) : bar_(bar), text_(text) {
        // Qt keeps override cursors on a stack, so this call needs exactly one restore, which the
        // destructor makes even when the command throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Reset before showing, so the percentage of the previous command does not flash up.
        bar_->setValue(0);
        bar_->show();
    }
    ~BusyCommand() {
        bar_->hide();
        QApplication::restoreOverrideCursor();
    }

  private:
    QProgressBar* bar_;
    // Destroyed after the destructor's body, so the bar is hidden and the cursor restored first
    // and the status text is cleared last.
    ProgressText text_;
};

}  // namespace

QStringList& TMainForm::TempFiles() {
    // The list lives in the preview window, so preview_ must exist before this is called.
    // PreviewButtons hands the same list to the writer, and WriteSettingsAtExit deletes what it
    // holds.
    return preview_->CleanupList();
}

void TMainForm::Progress(int percent, const QString& text) {
    panels_[3]->setText(text);
    ui_->ProgressBar1->setValue(percent);
    // Lets the window repaint during a long write, but not for every call: reports of 10, 10 and
    // 11 run the events at most twice. The label and the bar are set first so that this repaint
    // shows them.
    if (percent != lastPercent_) QCoreApplication::processEvents();
    lastPercent_ = percent;
}

void TMainForm::SaveOneButton() {
    try {
        TZandel& b = state_.Button();
        // The export format supplies the dialog's title, suffix and filter list, so the dialog
        // follows the format chosen in the window.
        const FormatInfo& f = FormatOf(state_.Export().format);
        FileDialogRequest r;
        r.save = true;
        r.title = QString::fromLatin1(f.saveTitle);
        r.defaultSuffix = QString::fromLatin1(f.name);
        r.filters = QtFilters(QString::fromLatin1(f.saveFilter));
        if (state_.UsePredefPaths()) {
            const QString chosen = PredefinedPath();
            if (chosen == QLatin1String("-1")) return;
            r.folder = chosen;
        } else {
            // Three sources in order: the folder of this button's last image, the folder
            // remembered in the registry, then the program's folder. Each is tried only if the one
            // before is empty.
            r.folder = FolderPart(b.LastImageFile);
            if (r.folder.isEmpty()) r.folder = ReadDialogFolder(registry_, sLOPpng);
            if (r.folder.isEmpty()) r.folder = ProgramFolder();
        }
        r.filterIndex = ReadDialogFilterIndex(registry_, sFIpng);
        r.fileName = ProposedButtonName(b.Caption(), state_.Naming());
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return;
        StoreDialogFolder(registry_, result->path, sLOPpng);
        StoreDialogFilterIndex(registry_, result->filterIndex, sFIpng);
        StoreDialogFileName(registry_, result->path, sLFNpng);
        // Recorded before the project is written below, so the file is written from a state that
        // already has the new path.
        b.LastImageFile = result->path;
        // A project with a file is saved along with the image, without a question. An unnamed one
        // is skipped, since it would need a dialog of its own.
        if (state_.ProjectFileName() != QLatin1String(ProjectState::kNoProject)) {
            TakeEditorValues();
            state_.WriteProjectFile(state_.ProjectFileName());
        }
        // The format written is the export format, whatever extension was typed.
        const ProgressText progressText(panels_[3]);
        WritePlan(state_, PlanOneFile(state_, result->path), state_.Export(),
                  [this](int p, const QString& t) { Progress(p, t); });
        RefreshControls();
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

void TMainForm::SaveAllButtonsAs(ImageFormat format) {
    // Both the radio group and the project state are set, so the window shows the format that
    // SaveAllButtons then takes from the state.
    ui_->_RGSaveAs->SetItemIndex(IndexOf(format));
    state_.SetSaveAs(IndexOf(format));
    SaveAllButtons();
}

void TMainForm::SaveAllButtons() {
    try {
        TZandel& b = state_.Button();
        QString start;
        if (state_.UsePredefPaths()) {
            start = PredefinedPath();
            if (start == QLatin1String("-1")) return;
        } else {
            // The button's own last folder comes first, then the one in the settings file, with
            // the program's folder as the default for a missing entry. Either way this is just
            // where the folder dialog starts.
            start = b.LastSaveFolder;
            if (start.isEmpty())
                start = settings_->ReadString("files", "PathAllB", ProgramFolder());
        }
        const QString chosen = Dialogs().folder(this, QStringLiteral("select map"), start);
        if (chosen.isEmpty()) return;
        const QString folder = WithTrailingBackslash(chosen);
        // Remembered before the images are written, so the choice survives a run that fails.
        settings_->WriteString("files", "PathAllB", folder);
        settings_->UpdateFile();
        b.LastSaveFolder = folder;
        const QStringList captions = captions_->Lines();
        TakeEditorValues();
        if (state_.ProjectFileName() != QLatin1String(ProjectState::kNoProject))
            state_.WriteProjectFile(state_.ProjectFileName());
        // Starts after the dialogs and the project write, so the hourglass does not cover a
        // question to the user. It ends with the try block, before an error box is shown.
        BusyCommand busy(ui_->ProgressBar1, panels_[3]);
        WriteAllButtons(
            state_, captions, folder, state_.Export(),
            [this](int p, const QString& t) { Progress(p, t); }, {},
            [] { QCoreApplication::processEvents(); });
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

void TMainForm::PreviewButtons() {
    try {
        // The images need a folder to go to, so this comes before the writing and before the
        // hourglass, since it may open a dialog.
        SetTempPath();
        const QStringList captions = captions_->Lines();
        {
            // The inner block ends the hourglass and hides the bar before the preview window comes
            // up, and before the error box if the writing throws.
            BusyCommand busy(ui_->ProgressBar1, panels_[3]);
            preview_->Records() = WritePreviewImages(
                state_, captions, app_.tempPath, state_.Export(), preview_->CleanupList(),
                [this](int p, const QString& t) { Progress(p, t); },
                [] { QCoreApplication::processEvents(); });
            preview_->SetCaptionForFormat(state_.Export().format);
        }
        // Showing alone would leave a preview that is already open behind other windows; raising
        // and activating bring it to the front.
        preview_->show();
        preview_->raise();
        preview_->activateWindow();
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

void TMainForm::CopyToClipboard() {
    try {
        // Renders first, so the clipboard gets the button with its present values and not an
        // earlier result.
        state_.Button().Render();
        QGuiApplication::clipboard()->setImage(state_.Button().ResultBitmap());
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

void TMainForm::ProbeFileSize() {
    try {
        // The size the file would have, encoded in memory.
        TZandel& b = state_.Button();
        b.Render();
        const qsizetype size = EncodeButtonImage(b, state_.Export()).size();
        // The label of the format followed by the encoded length as a plain number. As a status
        // tip, Qt shows it while the mouse is over the control.
        ui_->BtnInfo->setStatusTip(QLatin1String(FormatOf(state_.Export().format).probeLabel) +
                                   QString::number(size));
    } catch (const BrevinError& e) {
        ShowError(e);
    }
}

// ---------------------------------------------------------------------------------------
// Languages

QMenu* TMainForm::LanguageMenu() const {
    return ui_->Language1;
}

void TMainForm::BuildLanguageMenu(bool report) {
    QMenu* menu = ui_->Language1;
    // Cleared before the names are gathered below: the old entries carry their language names as
    // object names and would otherwise count as reserved, making the languages clash with
    // themselves.
    menu->clear();
    // A language's name must not clash with a name of the window.
    QStringList reserved;
    for (const QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty()) reserved << o->objectName();
    const LanguageList list = ListLanguages(LanguagesFolder(), reserved);
    // Action groups are exclusive by default, so checking one language unchecks the previous one.
    // The Custom entry further down joins the same group.
    auto* group = new QActionGroup(menu);
    for (const LanguageEntry& e : list.entries) {
        QAction* a = menu->addAction(e.caption);
        // The object name carries the name that LoadLanguage expects, while the visible text is
        // the caption, which can differ from it.
        a->setObjectName(e.name);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(true);
            LoadLanguage(a->objectName());
        });
    }
    // Entries found before the stop stay usable; the fixed entries below are then left out.
    if (!list.complete) {
        if (report) ShowError(list.error);
        return;
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Your Language ...")), &QAction::triggered, this,
            [this] {
                Dialogs().message(this, QMessageBox::Information, kTitle,
                                  QStringLiteral("Check Brevin home page for available modules,\n"
                                                 "download and copy to Brevin program directory"),
                                  QMessageBox::Ok);
            });
    menu->addSeparator();
    QAction* custom = menu->addAction(QStringLiteral("Custom"));
    custom->setObjectName(QStringLiteral("_Custom3"));
    custom->setCheckable(true);
    group->addAction(custom);
    connect(custom, &QAction::triggered, this, [this, custom] {
        custom->setChecked(true);
        LoadLanguage(custom->objectName());
    });
    connect(menu->addAction(QStringLiteral("How to Translate ...")), &QAction::triggered, this,
            [this] {
                // Created on first use and kept, so a second call brings back the same window. The
                // window flag makes it a top-level window although it has this window as its
                // parent.
                if (!translate_) {
                    translate_ = new T_TranslateForm(*settings_, LanguagesFolder(), this);
                    translate_->setWindowFlag(Qt::Window);
                }
                translate_->show();
                translate_->raise();
            });
    connect(menu->addAction(QStringLiteral("Place Language Files ...")), &QAction::triggered, this,
            [this] {
                PlaceLanguageFiles(this, ProgramFolder(), LanguagesFolder());
                BuildLanguageMenu(true);
                // The rebuild created new, unchecked entries, so the language in use has to be
                // marked again.
                CheckLanguageItem(app_.language);
            });
}

void TMainForm::LoadLanguage(const QString& name) {
    const LoadResult found = ResolveLanguage(LanguagesFolder(), name);
    languageAvailable_ = found.available;
    // Takes the name that was found, which may differ from the one asked for. It is stored even
    // when the language is not available, and the settings and the check mark use it from then on.
    app_.language = found.name;
    if (!found.available) return;
    const std::shared_ptr<const IniFile> file = OpenLanguageFile(found.path);
    // Set even when no file was opened, so texts of a previous language do not stay active.
    // Applying it to the window needs a file and is skipped without one.
    SetActiveLanguageFile(file);
    if (file) ApplyLanguage(this, QStringLiteral("MainForm"), *file);
    UpdateLabels();
}

void TMainForm::CheckLanguageItem(const QString& name) {
    // The entry is found by its caption, not by its object name: the caption is read from the
    // language's own file, with "English" when the file has no such entry. If no menu text
    // matches, the check marks stay as they are.
    const QString caption = IniFile(LanguagesFolder() + name + QStringLiteral(".ini"))
                                .ReadString("Info", "Language", "English");
    for (QAction* a : ui_->Language1->actions()) {
        if (a->isCheckable() && a->text() == caption) {
            a->setChecked(true);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Stand-alone colour editor and the notification area

std::function<bool()>& TMainForm::TrayAvailable() {
    // Held like the dialog hooks: one function for the program, returned by reference so it can be
    // replaced. That is why SendToTray calls it with two pairs of parentheses.
    static std::function<bool()> available = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    return available;
}

void TMainForm::BtnUseClick() {
    if (state_.Modified() &&
        Ask(LangMessage(kMsgSBAP), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // After Yes, a failed save stops here with the window still open, and a cancelled save-as
        // goes on without touching the modified mark. No, or a project without changes, takes the
        // other branch, which clears the mark so that closing later does not ask again.
        if (BtnSaveProjectClick() == Outcome::Failed) return;
    } else {
        SetModified(false);
    }
    // The preview is a window of its own and would stay on the screen when this one is hidden. The
    // signal comes last, once both are out of the way.
    preview_->hide();
    SendToTray();
    emit standAloneRequested();
}

void TMainForm::SendToTray() {
    if (!TrayAvailable()()) {
        showMinimized();
        return;
    }
    // Reuses an icon that already exists, so two calls in a row do not put two icons in the area.
    // RestoreFromTray resets the pointer, and the next call then builds a new one.
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
        trayIcon_->setToolTip(QStringLiteral("Brevin"));
        trayIcon_->setContextMenu(trayMenu_);
    }
    hide();
    trayIcon_->show();
}

void TMainForm::RestoreFromTray() {
    if (trayIcon_) {
        trayIcon_->hide();
        // Deleted later, not at once, because this can be running inside a signal of the icon or
        // its menu. The pointer is cleared right away so that TrayIcon() reports null again.
        trayIcon_->deleteLater();
        trayIcon_ = nullptr;
    }
    // Also reached without an icon, when SendToTray had minimized the window instead; showNormal
    // undoes both the hiding and the minimizing.
    showNormal();
    raise();
    activateWindow();
}
