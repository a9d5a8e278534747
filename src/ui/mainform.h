#pragma once
// TMainForm: the editor window. Its controls carry fixed object names (language files
// address them); every style control writes one property of the button through the
// project state, which holds the rules, and the window shows the result live.

#include <QFont>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "project/projectsnapshot.h"
#include "project/projectstate.h"
#include "project/recentprojects.h"
#include "project/settings.h"
#include "ui/captionseditor.h"
#include "ui/colorslot.h"

namespace Ui {
class TMainForm;
}
class QLabel;
class QMenu;
class WorkArea;
class TRadioGroup;
struct ProjectKey;
class QToolButton;

// The window's dialogs and message boxes, replaceable so that tests can answer them.
struct FileDialogRequest {
    QString title, folder, fileName;
    QStringList filters;  // "description (patterns)" entries
    int filterIndex = 0;
    bool save = false;
    QString defaultSuffix;
};
struct FileDialogResult {
    QString path;
    int filterIndex = 0;
};
struct DialogHooks {
    std::function<std::optional<FileDialogResult>(QWidget*, const FileDialogRequest&)> file;
    std::function<QString(QWidget*, const QString& title, const QString& start)> folder;
    // Shows a box and returns the button pressed.
    std::function<QMessageBox::StandardButton(QWidget*, QMessageBox::Icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons)>
        message;
    std::function<std::optional<QString>(IniFile& settings, QWidget*)> predefinedPath;
    // The colour dialog (full, solid colours); nullopt when cancelled.
    std::function<std::optional<TColor>(QWidget*, TColor start)> color;
    // The font dialog, opened on `start`; nullopt when cancelled.
    std::function<std::optional<QFont>(QWidget*, const QFont& start)> font;
    // Qt's dialogs and boxes, and the predefined paths window.
    static DialogHooks Defaults();
};

class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    // Reads the settings file (kept open for the other windows) and the registry.
    // `arguments` are the program's arguments without the program name.
    explicit TMainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    ProjectState& State() { return state_; }
    TZandel& Button() { return state_.Button(); }
    Ui::TMainForm& Form() { return *ui_; }
    WorkArea* Work() const { return workArea_; }
    CaptionsEditor* Captions() const { return captions_; }
    // The edits of the document made in the window, each one step.
    class QUndoStack* UndoStack() const {
        return undo_;
    }
    // Undoes or redoes one step: a change not yet a step (typed captions) becomes one
    // first. Refused while an export runs.
    void UndoStep();
    void RedoStep();
    // Loading, importing or starting: the history starts anew at the project shown.
    void ClearHistory();
    // The controls bound to values of the project (Bind), in the order they were bound.
    std::vector<QWidget*> BoundControls() const;
    // Every undo step name by its name in the language file's section "Steps", in English:
    // the keys' (in file order), the states' switches, then the window's other steps.
    static std::vector<std::pair<QString, QString>> StepTexts();
    QLabel* StatusPanel(int index) const { return panels_[index]; }
    // The status bar's word about what a command did (save all, save one, copy, the
    // translation work file saved, a colour entry refused); panels 2 to 4 give it their
    // room while it shows.
    class FeedbackPanel* Feedback() const {
        return feedback_;
    }
    // The status bar's badge of the contrast of the work area's caption against its face.
    QLabel* ContrastBadge() const { return contrastBadge_; }
    QMenu* SaveMenu() const { return saveMenu_; }
    QMenu* PopupMenu1() const { return popupMenu1_; }

    // One colour slot of the window: its swatch, button and binding.
    struct Slot {
        ColorSlot* widget;
        QString title;  // the colour editor's caption for this slot
        std::function<TColor()> get;
        std::function<void(TColor)> set;
    };
    const std::vector<Slot>& Slots() const { return slots_; }
    Slot* SlotBySwatch(const QString& swatchName);

    void SetModified(bool on);
    // Sets the slot's bound colour and its swatch, and marks the project.
    void ApplySlotColor(Slot& slot, TColor color);
    // Moves the shared colour groups for the tab that became active.
    void MoveColorGroups(int tabIndex);
    // The font dialog on the button's font (its face as the desktop has it, size, bold,
    // italic, underline, strike-out); the font chosen is one step.
    void SelectFont();
    // The font the font dialog opens on.
    QFont DialogStartFont() const;
    // Shows every value of the project in the controls, without running their handlers.
    void RefreshControls();
    // Opens the user guide.
    // Shows the user guide in the help window; without it, the help file goes to the
    // system's viewer.
    void BtnHelpClick();
    // The help window, once help has been shown; null before.
    class HelpWindow* Help() const {
        return help_;
    }

    // Dialogs and boxes of every window; tests replace them before creating the window.
    static DialogHooks& Dialogs();
    IniFile& Settings() { return *settings_; }
    Registry& UserRegistry() { return registry_; }
    RecentProjects& Recent() { return recent_; }
    const AppSettings& App() const { return app_; }
    QMenu* RecentMenu() const { return recentMenu_; }

    // How a command ended. Failures have been shown in an error box.
    enum class Outcome { Done, Cancelled, Failed };

    // Project commands.
    Outcome BtnSaveProjectClick();
    Outcome BtnSaveProjectAsClick();
    Outcome BtnLoadProjectClick();
    Outcome OpenRecentProject(const QString& path);
    void DropFiles(const QStringList& paths);
    // Reads a project file into the window; errors are shown.
    Outcome LoadProjectFile(const QString& path);
    // The question about unsaved changes before a project is replaced. False when the
    // user chose to save and the save failed, or, with `offerCancel`, chose Cancel: the
    // command that asked ends there.
    bool AskToSaveChanges(bool offerCancel = false);
    // "New from Gallery ...": the gallery window; the style taken replaces the project
    // after the question about unsaved changes (with Cancel) and becomes an unnamed one.
    Outcome NewFromGalleryClick();
    // Reads a gallery style as an unnamed project ("[none]"): saving asks for a name, the
    // recent list does not take it, the history starts anew. Errors are shown.
    Outcome LoadGalleryStyle(const QString& path);
    void GetSettingsfromVersion4Click();
    // Texture commands of the face (face = true) or the text slot.
    void LoadTextureClick(bool face);
    void RemoveTextureClick(bool face);
    // The temporary folder.
    const QString& TempPath() const { return app_.tempPath; }
    void SetTempPath();
    void SetTemporaryFilePath1Click();
    // Files that the preview wrote; deleted at exit.
    QStringList& TempFiles();

    // Languages.
    // Rebuilds the Language menu; `report` shows a file that stopped the list.
    void BuildLanguageMenu(bool report);
    void LoadLanguage(const QString& name);
    void CheckLanguageItem(const QString& name);
    QMenu* LanguageMenu() const;
    bool LanguageAvailable() const { return languageAvailable_; }

    // Image commands.
    void SaveOneButton();
    void SaveAllButtons();
    // Selects the format of "save all buttons as", then saves all buttons.
    void SaveAllButtonsAs(ImageFormat format);
    void PreviewButtons();
    void CopyToClipboard();
    void ProbeFileSize();
    // The status bar's word after files were written into `folder`, with "Open folder".
    void ShowWritten(QStringList paths, const QString& folder);
    // The status bar's word after an image of that size was copied.
    void ShowCopied(const QSize& size);
    // The writers' progress: status panel 3 and the progress bar.
    void Progress(int percent, const QString& text);
    // Whether save all, save one or the preview is writing. The window processes events
    // between its files; meanwhile the commands that read or change the project or write
    // files are disabled, and refused with a word in status panel 4 where they are reached
    // in other ways (keys, a drop, the close box, the colour editor).
    bool ExportRunning() const { return exportRunning_; }
    class TPreview_Form* PreviewForm() const {
        return preview_;
    }

    // Stand-alone colour editor: asks about unsaved changes, hides the preview, sends the
    // window to the notification area and has the editor shown on its own.
    void BtnUseClick();
    // Hides the window behind a notification-area icon; where the desktop has no
    // notification area the window is minimized instead, so it can always come back.
    void SendToTray();
    // "restore Brevin": shows the window again and removes the icon.
    void RestoreFromTray();
    // The icon while the window is in the notification area; null otherwise.
    class QSystemTrayIcon* TrayIcon() const {
        return trayIcon_;
    }
    QMenu* TrayPopupMenu() const { return trayMenu_; }
    // Whether the desktop has a notification area (replaceable for tests).
    static std::function<bool()>& TrayAvailable();

  signals:
    // A right press on a swatch: the colour editor opens for that slot.
    void editColorsRequested(ColorSwatch* swatch, const QString& title);
    // The colour dialog is about to open: the colour editor hides.
    void colorDialogOpening();
    // The colour editor is to be shown on its own.
    void standAloneRequested();
    // The window accepted closing: the program ends.
    void closed();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Reads a project file into the window (LoadProjectFile); with `unnamed` the project keeps
    // no file name afterwards, so saving asks for one (a gallery style).
    Outcome ReadProjectIntoWindow(const QString& path, bool unnamed);
    void BuildSlots();
    void BuildStatusBar();
    void BuildMenus();
    // Enables the web image controls where they apply and shows the button's alpha.
    void FollowWebControls();
    void BindControls();
    // A spin box, slider, check box, radio group or list bound to a value of the project
    // both ways: the user's edits go to `set` (a check box gives 0 or 1), RefreshControls
    // and a change of the `key` it shows (if any) show what `get` gives. Its undo steps are
    // called `step`, or else by its key.
    void Bind(QWidget* control, std::function<int()> get, std::function<void(int)> set,
              const ProjectKey* key = nullptr, std::function<QString()> step = {});
    // Shows a key's change: the controls bound to it, and the views that follow them.
    void ShowKey(const ProjectKey& key);
    // ---- undo and redo (mainform_undo.cpp) ----
    void BuildUndo();
    // Runs `edit` as one step of the document named `name`; consecutive steps with the same
    // id (not -1) merge while the merge session lasts. An edit that changes nothing of the
    // document is no step.
    void RecordEdit(int id, const QString& name, const std::function<void()>& edit);
    // Makes a change of the document made since the last step (the captions typed, an
    // edit without a step of its own) a step; with `captionsToo` false, typed captions wait
    // while their editor has the focus.
    void CommitPending(bool captionsToo = true);
    // CommitPending once the events in hand are handled and no mouse button is down.
    void ScheduleCommit();
    void PushStep(int id, const QString& name, ProjectSnapshot after);
    void RestoreDocument(const ProjectSnapshot& snapshot);
    // Undo (false) or redo (true) one step, unless an export runs.
    void StepHistory(bool redo);
    void UpdateUndoActions();
    // Names the steps of the history, named in the language of `previous` (English when
    // null), in the language in use.
    void RenameSteps(const std::shared_ptr<const IniFile>& previous);
    // The step's name for a change of these keys.
    QString StepName(const QStringList& keys, const ProjectSnapshot& before,
                     const ProjectSnapshot& after) const;
    // The undo step name of a key, and of a step without a key of its own (by an id: a
    // control's name or a command's), in the language in use: the language file's section
    // "Steps" by "section.key" or the id, else the English text.
    static QString KeyStepName(const ProjectKey& key);
    static QString StepText(const char* id);
    // A state's switch: "hover state".
    static QString StateStepName(ButtonState state);
    // Loading or removing a texture.
    static QString TextureStepName(bool face);
    class QUndoStack* undo_ = nullptr;
    ProjectSnapshot document_;  // the document after the last step
    int mergeSession_ = 0, recording_ = 0;
    bool inUndo_ = false, clearing_ = false, commitScheduled_ = false;
    bool wasModified_ = false, titleChanged_ = false;
    friend class DocumentStep;
    // Shows every bound control's value without running its edit.
    struct Binding {
        QWidget* control;
        std::function<int()> get;
        const ProjectKey* key;  // the key it shows, if one
    };
    void ShowBound();
    void ShowBound(const Binding& binding);
    std::vector<Binding> bindings_;
    void BindToolBar();
    // The states tab and the tool bar's state choices.
    void BindStateControls();
    // The list of the edited state's overrides and which state controls apply.
    void ShowStates();
    // An override as the list shows it: the key's text in the language in use and its
    // value, a colour as #RRGGBB ("face colour: #4D8BFF").
    static QString ReadableOverride(const QString& key, const QString& value);
    // The state the work area shows: the one the mouse gives with "try it" on, else the one
    // being edited, else the tool bar's choice.
    ButtonState ShownState() const;
    // Runs a command that renders the project's button as the normal style (save all, the
    // preview): a state being edited is left while it runs and taken up again after it.
    Outcome RunOnNormalStyle(const std::function<Outcome()>& command);
    void ApplyUITheme();
    void ColorClick(Slot& slot);
    void FollowToolButtons();
    void RefreshSwatches();
    void UpdateLabels();
    void UpdateSizePanel();
    // The contrast badge from the work area's last render, in the language's texts.
    void ShowContrastBadge();
    void ReadStartupSettings();
    void ApplyWindowPlacement();
    void FormActivate();
    bool WriteSettingsAtExit();
    void ShowProject();
    // The values the window keeps for the project (the caption lines, the editor panel's
    // height) into the project state, before it is written.
    void TakeEditorValues();
    // The editor panel's height from the project state.
    void ApplySplit1();
    void BuildRecentMenu();
    // Disables the window's commands and the controls that change the project for the
    // length of an export, and enables what it disabled again afterwards.
    class ExportRun;
    // True while an export runs: the command is not run, status panel 4 says why.
    bool RefusedWhileExporting();
    void ShowError(const QString& text);
    void ShowError(const BrevinError& error);
    // Runs a command; an error it throws is shown and makes it Failed. `settle` runs after
    // the command however it ended, before an error box shows.
    Outcome RunCommand(const std::function<Outcome()>& command,
                       const std::function<void()>& settle = {});
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons buttons);
    std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request);
    // Nothing when the user picked no folder.
    std::optional<QString> PredefinedPath();

    std::unique_ptr<Ui::TMainForm> ui_;
    ProjectState state_;
    WorkArea* workArea_ = nullptr;
    CaptionsEditor* captions_ = nullptr;
    CaptionNavigator navigator_;
    ColorDragState dragState_;
    std::vector<Slot> slots_;
    QLabel* panels_[5] = {};
    QLabel* contrastBadge_ = nullptr;
    class FeedbackPanel* feedback_ = nullptr;
    QMenu* saveMenu_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    bool refreshing_ = false;
    std::unique_ptr<IniFile> settings_;
    Registry registry_;
    RecentProjects recent_;
    AppSettings app_;
    QStringList arguments_;
    class TPreview_Form* preview_ = nullptr;
    int lastPercent_ = -1;
    bool exportRunning_ = false;
    bool languageAvailable_ = false;
    class T_TranslateForm* translate_ = nullptr;
    class HelpWindow* help_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    bool activated_ = false;
    bool startupComplete_ = false;
    class QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QString pictureTitle_;
    int pictureFilterIndex_ = 0;
};
