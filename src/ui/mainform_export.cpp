// The main window's image commands: the temporary folder, save one, save all, the
// preview, the clipboard and the file-size probe.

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
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>

#include "export/buttonpage.h"
#include "export/emailpage.h"
#include "export/naming.h"
#include "export/previewpage.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "lang/languages.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "project/buttonstates.h"
#include "project/dialogmemory.h"
#include "project/saveall.h"
#include "project/v4import.h"
#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/feedback.h"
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
// The temporary folder

void TMainForm::SetTempPath() {
    // A folder that is set and still exists is kept without a question, so the dialog opens when
    // the path is empty or the folder is gone.
    if (!app_.tempPath.isEmpty() && QFileInfo(app_.tempPath).isDir()) return;
    const QString chosen = Dialogs().folder(
        this, QStringLiteral("Please Select a Folder for your temporary Files"), QString());
    // An empty answer means the dialog was cancelled, and the path stays as it was.
    if (!chosen.isEmpty()) app_.tempPath = WithTrailingBackslash(chosen);
}

void TMainForm::SetTemporaryFilePath1Click() {
    if (RefusedWhileExporting()) return;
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
    // A copy would clear the panel a second time when it is destroyed, perhaps in the middle of
    // the command, so copying is ruled out.
    ProgressText(const ProgressText&) = delete;
    ProgressText& operator=(const ProgressText&) = delete;

  private:
    QLabel* panel_;
};

// The hourglass, the progress bar and its text for the length of a command, put away on
// every path.
class BusyCommand {
  public:
    // Qt stacks override cursors, so this one needs exactly one restore, made in the destructor.
    // When the command throws, the stack unwinds before the handler in RunCommand runs, so the
    // hourglass is gone by the time the error message opens.
    BusyCommand(QProgressBar* bar, QLabel* text) : bar_(bar), text_(text) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bar_->setValue(0);
        bar_->show();
    }
    ~BusyCommand() {
        bar_->hide();
        QApplication::restoreOverrideCursor();
    }

  private:
    QProgressBar* bar_;
    // Members are destroyed after the destructor's body has run, so the text is cleared last, once
    // the bar is hidden.
    ProgressText text_;
};

}  // namespace

// While an export runs the window goes on processing events: the commands and the
// controls that would read or change the project, or write files, are disabled. Only what
// was enabled is disabled, and only that is enabled again, so the window's own rules for
// its controls (a reposition button, the web image options) hold afterwards.
class TMainForm::ExportRun {
  public:
    explicit ExportRun(TMainForm& form) : form_(form) {
        form_.exportRunning_ = true;
        // The first progress report of the export is shown, whatever the last one was.
        form_.lastPercent_ = -1;
        Ui::TMainForm& u = *form_.ui_;
        // The command bar, the tabs with the captions editor, the format bar, the work
        // area, and the preview window whose buttons remove its files.
        for (QWidget* w : std::initializer_list<QWidget*>{u.Panel1, u.PageControl1, u.Panel21,
                                                          u._workAreaHost, form_.preview_})
            Disable(w);
        // Every entry of the Files and Edit menus and the pop-up menus, the Language menu, and the
        // window's own keys. Help stays.
        std::vector<QAction*> actions;
        for (QMenu* menu : {u.Files1, u.Edit1, form_.saveMenu_, form_.popupMenu1_, form_.trayMenu_})
            for (QAction* a : menu->actions()) actions.push_back(a);
        actions.push_back(u.Language1->menuAction());
        for (QAction* a : form_.actions()) actions.push_back(a);
        for (QAction* a : actions)
            if (!a->isSeparator() && a->objectName() != QLatin1String("RestoreBrevin1") &&
                a->isEnabled()) {
                a->setEnabled(false);
                actions_.emplace_back(a);
            }
    }
    ~ExportRun() {
        for (const QPointer<QWidget>& w : widgets_)
            if (w) w->setEnabled(true);
        for (const QPointer<QAction>& a : actions_)
            if (a) a->setEnabled(true);
        form_.panels_[4]->clear();
        form_.exportRunning_ = false;
        // Undo and redo as the history is now.
        form_.UpdateUndoActions();
    }
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

  private:
    void Disable(QWidget* w) {
        if (!w->isEnabled()) return;
        w->setEnabled(false);
        widgets_.emplace_back(w);
    }

    TMainForm& form_;
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<QPointer<QAction>> actions_;
};

bool TMainForm::RefusedWhileExporting() {
    if (!exportRunning_) return false;
    panels_[4]->setText(LangMessage(kMsgExportRunning));
    return true;
}

// The list belongs to the preview window. PreviewButtons hands it to the image writer, and
// WriteSettingsAtExit deletes the files it names.
QStringList& TMainForm::TempFiles() {
    return preview_->CleanupList();
}

void TMainForm::Progress(int percent, const QString& text) {
    panels_[3]->setText(text);
    ui_->ProgressBar1->setValue(percent);
    // Pending events are handled when the percentage changes, not at every report: for 10, 10, 11
    // the second 10 just sets the text and the bar again.
    if (percent != lastPercent_) QCoreApplication::processEvents();
    lastPercent_ = percent;
}

void TMainForm::SaveOneButton() {
    if (RefusedWhileExporting()) return;
    RunCommand([this] {
        TZandel& b = state_.Button();
        const FormatInfo& f = FormatOf(state_.Export().format);
        FileDialogRequest r;
        r.save = true;
        r.title = QString::fromLatin1(f.saveTitle);
        r.defaultSuffix = QString::fromLatin1(f.name);
        r.filters = QtFilters(QString::fromLatin1(f.saveFilter));
        if (state_.UsePredefPaths()) {
            const std::optional<QString> chosen = PredefinedPath();
            if (!chosen) return Outcome::Cancelled;
            r.folder = *chosen;
        } else {
            r.folder = FolderPart(b.LastImageFile);
            if (r.folder.isEmpty()) r.folder = ReadDialogFolder(registry_, sLOPpng);
            if (r.folder.isEmpty()) r.folder = FirstDialogFolder();
        }
        r.filterIndex = ReadDialogFilterIndex(registry_, sFIpng);
        r.fileName = ProposedButtonName(b.Caption(), state_.Naming());
        const std::optional<FileDialogResult> result = FileDialog(r);
        if (!result) return Outcome::Cancelled;
        StoreDialogChoice(registry_, kSaveImageDialog, result->path, result->filterIndex);
        b.LastImageFile = result->path;
        if (const std::optional<QString>& open = state_.ProjectFile()) {
            TakeEditorValues();
            state_.WriteProjectFile(*open);
        }
        const ExportRun running(*this);
        // The format written is the export format, whatever extension was typed.
        const ProgressText progressText(panels_[3]);
        // The states that are on are written beside the file, or stacked in it as a sheet.
        QStringList written;
        WritePlan(
            StateStyles::Of(state_),
            PlanOneFile(state_, result->path, state_.Export().scales,
                        LayoutOf(state_, state_.Export())),
            state_.Export(), [this](int p, const QString& t) { Progress(p, t); },
            [&written](int, const QString& path) { written << path; });
        RefreshControls();
        ShowWritten(written, FolderPart(result->path));
        return Outcome::Done;
    });
}

void TMainForm::SaveAllButtonsAs(ImageFormat format) {
    if (RefusedWhileExporting()) return;
    ui_->_RGSaveAs->SetItemIndex(IndexOf(format));
    state_.SetSaveAs(IndexOf(format));
    SaveAllButtons();
}

// The switch to the normal state happens inside the command, so an error thrown by it is handled
// like one from the command itself. The way back is passed as the settle step, which RunCommand
// takes after success, cancelling and a BrevinError alike; the edited state therefore has to be
// read before the command starts.
TMainForm::Outcome TMainForm::RunOnNormalStyle(const std::function<Outcome()>& command) {
    const ButtonState edited = state_.EditedState();
    return RunCommand(
        [&] {
            state_.EditState(ButtonState::Normal);
            return command();
        },
        [this, edited] { state_.EditState(edited); });
}

void TMainForm::SaveAllButtons() {
    if (RefusedWhileExporting()) return;
    RunOnNormalStyle([this] {
        TZandel& b = state_.Button();
        QString start;
        if (state_.UsePredefPaths()) {
            const std::optional<QString> predefined = PredefinedPath();
            if (!predefined) return Outcome::Cancelled;
            start = *predefined;
        } else {
            start = b.LastSaveFolder;
            if (start.isEmpty())
                start = settings_->ReadString("files", "PathAllB", FirstDialogFolder());
        }
        const QString chosen = Dialogs().folder(this, QStringLiteral("select map"), start);
        if (chosen.isEmpty()) return Outcome::Cancelled;
        const QString folder = WithTrailingBackslash(chosen);
        settings_->WriteString("files", "PathAllB", folder);
        settings_->UpdateFile();
        b.LastSaveFolder = folder;
        const QStringList captions = captions_->Lines();
        TakeEditorValues();
        if (const std::optional<QString>& open = state_.ProjectFile())
            state_.WriteProjectFile(*open);
        QStringList written;
        {
            const ExportRun running(*this);
            BusyCommand busy(ui_->ProgressBar1, panels_[3]);
            WriteAllButtons(
                state_, captions, folder, state_.Export(),
                [this](int p, const QString& t) { Progress(p, t); },
                [&written](int, const QString& path) { written << path; },
                [] { QCoreApplication::processEvents(); });
        }
        // The page files come after the images.
        const ExportOptions& e = state_.Export();
        for (const char* name :
             {e.css ? kButtonsCssName : nullptr, e.css ? kButtonsHtmlName : nullptr,
              e.email ? kButtonsEmailName : nullptr})
            if (name) written << InFolder(folder, QLatin1String(name));
        ShowWritten(written, folder);
        return Outcome::Done;
    });
}

void TMainForm::PreviewButtons() {
    if (RefusedWhileExporting()) return;
    RunOnNormalStyle([this] {
        SetTempPath();
        const QStringList captions = captions_->Lines();
        {
            const ExportRun running(*this);
            BusyCommand busy(ui_->ProgressBar1, panels_[3]);
            preview_->LiveButtons().clear();
            preview_->Records() = WritePreviewImages(
                state_, captions, app_.tempPath, state_.Export(), preview_->CleanupList(),
                [this](int p, const QString& t) { Progress(p, t); },
                [] { QCoreApplication::processEvents(); }, &preview_->LiveButtons());
            preview_->SetCaptionForFormat(state_.Export().format);
        }
        preview_->show();
        preview_->raise();
        preview_->activateWindow();
        return Outcome::Done;
    });
}

void TMainForm::CopyToClipboard() {
    if (RefusedWhileExporting()) return;
    RunCommand([this] {
        const ButtonStyle style = StateStyle(state_, ButtonState::Normal);
        const QString caption = state_.Button().Caption();
        if (!style.HasRealAlpha()) {
            const QImage image = RenderButton(style, caption);
            QGuiApplication::clipboard()->setImage(image);
            ShowCopied(image.size());
            return Outcome::Done;
        }
        // A shape or a drop shadow: the bitmap over the matte, as an image without alpha
        // shows it, and beside it the PNG with the alpha, for the programs that take it.
        ButtonRenderer renderer;
        const RenderedButton r = renderer.Render(style, caption, RenderOptions{});
        int level = state_.Export().pngLevel;
        auto data = std::make_unique<QMimeData>();
        data->setImageData(r.result);
        data->setData(QStringLiteral("image/png"), EncodePng(r.keyed, level, std::nullopt));
        QGuiApplication::clipboard()->setMimeData(data.release());
        ShowCopied(r.result.size());
        return Outcome::Done;
    });
}

void TMainForm::ShowWritten(QStringList paths, const QString& folder) {
    // A file written twice (two lines of one name) is one file.
    paths.removeDuplicates();
    const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QString text =
        paths.size() == 1
            ? FillPlaceholders(LangMessage(kMsgFileWritten), {NamePart(paths[0]), shownFolder})
            : FillPlaceholders(LangMessage(kMsgFilesWritten),
                               {QString::number(paths.size()), shownFolder});
    feedback_->ShowMessage(text, folder);
}

void TMainForm::ShowCopied(const QSize& size) {
    feedback_->ShowMessage(FillPlaceholders(
        LangMessage(kMsgCopied), {QString::number(size.width()), QString::number(size.height())}));
}

void TMainForm::ProbeFileSize() {
    if (RefusedWhileExporting()) return;
    RunCommand([this] {
        // The size of each file save one would write, encoded in memory: the button's, then
        // its larger scales, with the room the drop shadows of all the states that are on
        // give every image of the export.
        const std::vector<qsizetype> sizes = EncodedSizes(
            StateStyle(state_, ButtonState::Normal), state_.Button().Caption(), state_.Export(),
            ImageMarginsOf(StateStyles::Of(state_), state_.StatesOn()));
        const std::vector<int> scales = state_.Export().scales.List();
        QStringList parts;
        for (size_t i = 0; i < sizes.size(); ++i)
            parts << (scales[i] == 1 ? QString::number(sizes[i])
                                     : QStringLiteral("@%1x: %2").arg(scales[i]).arg(sizes[i]));
        const QString text =
            QLatin1String(FormatOf(state_.Export().format).probeLabel) + parts.join(u", ");
        ui_->BtnInfo->setStatusTip(text);
        return Outcome::Done;
    });
}
