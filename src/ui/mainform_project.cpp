// The main window's project commands (new, open, save, the recent list, drops) and its
// texture commands.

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
#include <QUndoStack>

#include "export/naming.h"
#include "export/previewpage.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "lang/languages.h"
#include "platform/error.h"
#include "project/dialogmemory.h"
#include "project/projectkeys.h"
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
// Project commands

TMainForm::Outcome TMainForm::LoadProjectFile(const QString& path) {
    // Keeps the file's name with the project, so that a later save goes back to this file without
    // a dialog.
    return ReadProjectIntoWindow(path, /*unnamed=*/false);
}

// Reads a project over the present one and brings the window into line with whatever the state
// then holds. RunCommand calls the second function after a failed read too, and before it shows
// the error, so the user sees the message over a window that already matches the state.
TMainForm::Outcome TMainForm::ReadProjectIntoWindow(const QString& path, bool unnamed) {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    // The editor's lines are the project's captions until the file replaces them; a file
    // that is refused, or read only in part, leaves them as the user typed them.
    state_.SetCaptionList(captions_->Lines());
    return RunCommand(
        [&] {
            state_.ReadProjectFile(path);
            return Outcome::Done;
        },
        [this, unnamed] {
            if (unnamed) state_.ForgetProjectFile();
            ShowProject();
            ApplySplit1();
            // Must follow the read: ClearHistory takes a new snapshot of the state as the base for
            // later steps. It also empties the undo stack, so no undo leads back to the project
            // that was open before.
            ClearHistory();
        });
}

// Copies into the state what so far lives only in widgets: the caption lines and the splitter
// position. Both save commands and WriteSettingsAtExit call it just before they write, since the
// state is what gets written; without it, the file could miss the latest caption text.
void TMainForm::TakeEditorValues() {
    state_.SetCaptionList(captions_->Lines());
    // If the splitter reports no sizes, the stored position is kept.
    state_.SetSplit1(ui_->Splitter1->sizes().value(0, state_.Split1()));
}

// Gives the upper number from the state to the first pane and the rest of the window height to the
// second, but at least 50. With a split of 200, a height of 600 gives 200 and 400, and a height of
// 220 gives 200 and 50. QSplitter fits the two to its real size in proportion.
void TMainForm::ApplySplit1() {
    ui_->Splitter1->setSizes({state_.Split1(), std::max(50, height() - state_.Split1())});
}

// Returns true when the calling command may go on: nothing was modified, the user declined to
// save, or the save did not fail. False means the command must stop and leave the project as it
// is.
bool TMainForm::AskToSaveChanges(bool offerCancel) {
    if (!state_.Modified()) return true;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (offerCancel) buttons |= QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = Ask(LangMessage(kMsgSBAP), buttons);
    if (offerCancel && answer == QMessageBox::Cancel) return false;
    if (answer != QMessageBox::Yes) return true;
    // A cancelled save-as dialog lets the command go on; a failed save ends it, so the
    // unsaved project is not replaced.
    return BtnSaveProjectClick() != Outcome::Failed;
}

// Saves to the project's own file, or asks for one if it has none. The callers tell the outcomes
// apart: Failed stops an exit or the opening of another project, while Cancelled lets it go on.
TMainForm::Outcome TMainForm::BtnSaveProjectClick() {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    if (!state_.ProjectFile()) return BtnSaveProjectAsClick();
    return RunCommand([this] {
        TakeEditorValues();
        state_.WriteProjectFile(*state_.ProjectFile());
        return Outcome::Done;
    });
}

TMainForm::Outcome TMainForm::BtnSaveProjectAsClick() {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    return RunCommand([this] {
        FileDialogRequest r;
        r.save = true;
        r.title = QStringLiteral("save project as btn file");
        r.filters = QtFilters(kProjectSaveFilter);
        r.defaultSuffix = QStringLiteral("btn");
        const std::optional<QString>& open = state_.ProjectFile();
        // The start folder is chosen in this order: the predefined path if that option is on, the
        // folder of the open project, the folder remembered from the last save, and the first
        // dialog folder. A project path without a slash, such as "p.btn", has an empty folder part
        // and so ends at the last of these.
        if (state_.UsePredefPaths()) {
            const std::optional<QString> chosen = PredefinedPath();
            if (!chosen) return Outcome::Cancelled;
            r.folder = *chosen;
        } else {
            r.folder = open ? FolderPart(*open) : ReadDialogFolder(registry_, sLOPproj);
            if (r.folder.isEmpty()) r.folder = FirstDialogFolder();
        }
        r.fileName = open ? NamePart(*open) : QStringLiteral("untiteled");
        r.filterIndex = ReadDialogFilterIndex(registry_, sFIproj);
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        // Stored before the write, so the folder is remembered even if writing the file fails.
        StoreDialogChoice(registry_, kSaveProjectDialog, result->path, result->filterIndex);
        TakeEditorValues();
        state_.WriteProjectFile(result->path);
        return Outcome::Done;
    });
}

TMainForm::Outcome TMainForm::BtnLoadProjectClick() {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    return RunCommand([this] {
        // Failed is returned here without any message, because RunCommand shows one only for an
        // exception.
        if (!AskToSaveChanges()) return Outcome::Failed;
        FileDialogRequest r;
        r.title = QStringLiteral("open project file");
        r.filters = QtFilters(kProjectOpenFilter);
        if (state_.UsePredefPaths()) {
            const std::optional<QString> chosen = PredefinedPath();
            if (!chosen) return Outcome::Cancelled;
            r.folder = *chosen;
        } else {
            r.folder = ReadDialogFolder(registry_, lLOPproj);
            if (r.folder.isEmpty()) r.folder = FirstDialogFolder();
        }
        r.filterIndex = ReadDialogFilterIndex(registry_, lFIproj);
        r.fileName = ReadDialogFileName(registry_, lLFNproj);
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        StoreDialogChoice(registry_, kLoadProjectDialog, result->path, result->filterIndex);
        // The file enters the recent list before it is read, so a project that then fails to load
        // is listed as well.
        recent_.Add(result->path);
        BuildRecentMenu();
        // LoadProjectFile has a RunCommand of its own: an error in reading is shown there and
        // arrives here as a plain outcome, so it is not shown twice.
        return LoadProjectFile(result->path);
    });
}

TMainForm::Outcome TMainForm::OpenRecentProject(const QString& path) {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    // Unsaved changes are asked about first, as before every other way of opening.
    if (!AskToSaveChanges()) return Outcome::Failed;
    const Outcome loaded = LoadProjectFile(path);
    // The folder is stored whether or not the project loaded, and the next open dialog starts
    // there unless predefined paths are in use.
    const Outcome stored = RunCommand([this, &path] {
        StoreDialogFolder(registry_, path, lLOPproj);
        return Outcome::Done;
    });
    // A failed load outranks the result of storing the folder; that result counts only once the
    // project is loaded.
    return loaded == Outcome::Done ? stored : loaded;
}

// Creates the submenu on the first call and refills it on each later one. It has to be called
// after every change of recent_, as the entries are not updated by themselves.
void TMainForm::BuildRecentMenu() {
    if (!recentMenu_) {
        recentMenu_ = new QMenu(QStringLiteral("Open Recent Projects"), this);
        recentMenu_->setObjectName(QStringLiteral("dfsMRUFileList1"));
        ui_->Files1->insertMenu(ui_->openfile1, recentMenu_);
    }
    // QMenu deletes the actions it owns here, and their connections go with them, so refilling
    // leaves no double entries.
    recentMenu_->clear();
    const QStringList& items = recent_.Items();
    for (int i = 0; i < items.size(); ++i) {
        // A copy, which the lambda below keeps: the entry must still know its path when the list
        // has changed.
        const QString path = items[i];
        QAction* a = recentMenu_->addAction(
            RecentProjects::MenuCaption(i, path, recentMenu_->fontMetrics()));
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentProject(path); });
    }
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
    // With no projects the whole submenu is hidden, including the two commands just added.
    recentMenu_->menuAction()->setVisible(!items.isEmpty());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted here. The kind and number of files are
    // checked later, in DropFiles.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Links that are not local files are left out; if nothing remains, DropFiles returns without a
    // message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(paths);
}

void TMainForm::DropFiles(const QStringList& paths) {
    if (paths.isEmpty() || RefusedWhileExporting()) return;
    if (paths.size() > 1) {
        Dialogs().message(this, QMessageBox::Information, kTitle, LangMessage(kMsg2),
                          QMessageBox::Ok);
        return;
    }
    const QString& path = paths.first();
    // The ending is compared in lower case, so "A.BTN" passes, while a folder named "a.btn" is
    // refused by isFile. This comes before the question about unsaved changes, so nobody is asked
    // to save for a file that cannot be opened.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("btn") || !QFileInfo(path).isFile()) {
        Dialogs().message(this, QMessageBox::Information, QStringLiteral("Information"),
                          path + QStringLiteral("\ris not a Brevin project file"), QMessageBox::Ok);
        return;
    }
    if (!AskToSaveChanges()) return;
    LoadProjectFile(path);
}

void TMainForm::GetSettingsfromVersion4Click() {
    if (RefusedWhileExporting()) return;
    // The second function runs after a failed import too, so the window shows whatever part of the
    // settings was taken over.
    const Outcome imported = RunCommand(
        [this] {
            ImportVersion4(state_, registry_, app_);
            return Outcome::Done;
        },
        [this] {
            ShowProject();
            ApplyWindowPlacement();
            ClearHistory();
        });
    if (imported != Outcome::Done) return;
    // The window is shown already: a stored minimized state takes effect now.
    if (app_.windowState == AppSettings::Minimized) showMinimized();
    // The imported language, with its menu entry, at once.
    RunCommand([this] {
        // In a RunCommand of its own, so that a language that cannot be loaded gives a message but
        // does not keep the import from being marked as modified below.
        LoadLanguage(app_.language);
        CheckLanguageItem(app_.language);
        return Outcome::Done;
    });
    SetModified(true);
    // The imported settings are no saved document: no undo takes the mark away.
    undo_->resetClean();
}

// ---------------------------------------------------------------------------------------
// Textures

void TMainForm::LoadTextureClick(bool face) {
    if (RefusedWhileExporting()) return;
    TZandel& b = state_.Button();
    const QString& current = face ? b.ButtonTextureFile : b.TextTextureFile;
    const DialogValues& dialog = face ? kFaceTextureDialog : kTextTextureDialog;
    RunCommand([&] {
        FileDialogRequest r;
        r.filters = QtFilters(kPictureFilter);
        // The text slot sets its title and filter; the face slot keeps what the dialog had.
        if (!face) {
            pictureTitle_ = QStringLiteral("load texture bitmap");
            pictureFilterIndex_ = ReadDialogFilterIndex(registry_, dialog.filterIndex);
        }
        r.title = pictureTitle_;
        r.filterIndex = pictureFilterIndex_;
        const QString file = state_.TexturePath(current);
        // Stays empty unless the present texture's file exists, which sends the choice below on to
        // the remembered folder.
        const QString known =
            !file.isEmpty() && QFileInfo::exists(file) ? FolderPart(file) : QString();
        // A predefined path goes before the present texture's folder and suggests no file name.
        // Otherwise a texture "/pics/wood.png" opens the dialog in "/pics/" with "wood.png"
        // selected.
        if (state_.UsePredefPaths()) {
            const std::optional<QString> chosen = PredefinedPath();
            if (!chosen) return Outcome::Cancelled;
            r.folder = *chosen;
        } else if (!known.isEmpty()) {
            r.folder = known;
            r.fileName = NamePart(file);
        } else {
            r.folder = ReadDialogFolder(registry_, dialog.folder);
            if (r.folder.isEmpty()) r.folder = FirstDialogFolder();
            r.fileName = ReadDialogFileName(registry_, dialog.fileName);
        }
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        // Kept in the member because the next dialog for the face slot starts from it.
        pictureFilterIndex_ = result->filterIndex;
        StoreDialogChoice(registry_, dialog, result->path, result->filterIndex);
        // The id -1 keeps QUndoStack from merging this step with its neighbour, so each load is
        // undone by itself. If loading throws, RecordEdit still records what had changed and
        // passes the exception on to RunCommand, which shows it.
        RecordEdit(-1, TextureStepName(face), [&] {
            if (face)
                state_.LoadFaceTexture(result->path);
            else
                state_.LoadTextTexture(result->path);
        });
        return Outcome::Done;
    });
}

void TMainForm::RemoveTextureClick(bool face) {
    if (RefusedWhileExporting()) return;
    // Cancel or a failed save leaves the texture in place.
    if (!AskToSaveChanges()) return;
    RecordEdit(-1, TextureStepName(face), [&] { state_.RemoveTexture(face); });
}

// Names the step after the project key for the slot, "texture.usebt" or "texture.usete". If the
// key has no step name the result is empty, and PushStep then derives a name from what changed.
QString TMainForm::TextureStepName(bool face) {
    return KeyStepName(ProjectKeyOf(QStringLiteral("texture"),
                                    face ? QStringLiteral("usebt") : QStringLiteral("usete")));
}
