// The main window's languages: the Language menu, loading a language and the translation
// and language-file windows.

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
// Languages

QMenu* TMainForm::LanguageMenu() const {
    return ui_->Language1;
}

// Rebuilds the whole menu from the language files found now. report decides only whether a listing
// error is shown. The rebuilt entries start unchecked, so a caller has to follow with
// CheckLanguageItem to mark the current language again.
void TMainForm::BuildLanguageMenu(bool report) {
    QMenu* menu = ui_->Language1;
    // Clearing comes before the names are gathered: clear() deletes the entries the menu owns, so
    // the previous language entries don't count as reserved names and block themselves.
    menu->clear();
    // A language's name must not clash with a name of the window.
    QStringList reserved;
    for (const QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty()) reserved << o->objectName();
    const LanguageList list = ListLanguages(LanguageFolders(), reserved);
    // The group is exclusive, so checking one language unchecks the others. Custom joins the same
    // group further down; the command entries stay outside it and are not checkable.
    auto* group = new QActionGroup(menu);
    for (const LanguageEntry& e : list.entries) {
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.name);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(true);
            LoadLanguage(a->objectName());
        });
    }
    // On an incomplete listing the languages found so far stay usable, but the menu ends here,
    // without Custom and the commands that follow.
    if (!list.complete) {
        if (report) ShowError(list.error);
        return;
    }
    menu->addSeparator();
    connect(
        menu->addAction(QStringLiteral("Your Language ...")), &QAction::triggered, this, [this] {
            // An installed program takes a user's language files in the user's folder.
            const QString place = RunsInstalled() ? QDir::toNativeSeparators(UserLanguagesFolder())
                                                  : QStringLiteral("Brevin program directory");
            Dialogs().message(this, QMessageBox::Information, kTitle,
                              QStringLiteral("Check Brevin home page for available modules,\n"
                                             "download and copy to ") +
                                  place,
                              QMessageBox::Ok);
        });
    menu->addSeparator();
    QAction* custom = menu->addAction(QStringLiteral("Custom"));
    custom->setObjectName(QLatin1String(kCustomLanguageName));
    custom->setCheckable(true);
    group->addAction(custom);
    connect(custom, &QAction::triggered, this, [this, custom] {
        custom->setChecked(true);
        LoadLanguage(custom->objectName());
    });
    connect(
        menu->addAction(QStringLiteral("How to Translate ...")), &QAction::triggered, this, [this] {
            // The window is created at the first use and kept. Its signal is connected in here
            // too, so one save gives one message however often the window is opened.
            if (!translate_) {
                // The callback resolves the language each time it is called, so it follows later
                // changes of app_.language. An empty path means that the current language has no
                // file available.
                translate_ = new T_TranslateForm(*settings_, UserLanguagesFolder(), this, [this] {
                    const LoadResult current = ResolveLanguage(LanguageFolders(), app_.language);
                    return current.available ? current.path : QString();
                });
                translate_->setWindowFlag(Qt::Window);
                connect(translate_, &T_TranslateForm::customIniSaved, this,
                        [this](const QString& path) {
                            feedback_->ShowMessage(
                                FillPlaceholders(LangMessage(kMsgCustomSaved),
                                                 {QDir::toNativeSeparators(path)}),
                                QFileInfo(path).absolutePath());
                        });
            }
            translate_->show();
            translate_->raise();
        });
    connect(menu->addAction(QStringLiteral("Place Language Files ...")), &QAction::triggered, this,
            [this] {
                PlaceLanguageFiles(this, ProgramFolder(), UserLanguagesFolder());
                // Newly placed files appear only after a rebuild, and the rebuild drops the check
                // mark, which the next call sets again.
                BuildLanguageMenu(true);
                CheckLanguageItem(app_.language);
            });
}

// Switches the texts of the window to the named language. The resolved name and its availability
// are stored even when no file is available; the active file and the texts then stay as they were.
void TMainForm::LoadLanguage(const QString& name) {
    // A language file may hold lines of the captions editor.
    if (RefusedWhileExporting()) return;
    const LoadResult found = ResolveLanguage(LanguageFolders(), name);
    languageAvailable_ = found.available;
    app_.language = found.name;
    if (!found.available) return;
    // Fetched before the new file becomes active, because RenameSteps needs the outgoing one
    // afterwards.
    const std::shared_ptr<const IniFile> previous = ActiveLanguageFile();
    const std::shared_ptr<const IniFile> file = OpenLanguageFile(found.path);
    SetActiveLanguageFile(file);
    // The steps made so far take the language's names too.
    RenameSteps(previous);
    // The Edit menu's entries take the language's texts as their own, and name their
    // step again.
    for (QAction* a : {ui_->Undo1, ui_->Redo1}) a->setText(a->property("baseText").toString());
    // Without an opened file the texts stay as they are, but the steps below still run.
    if (file) ApplyLanguage(this, QStringLiteral("MainForm"), *file);
    // The text is stored as the new base only after the reset above. Otherwise an entry reading
    // "Undo" plus a step name would keep that step name in its base, and the next update would
    // build on it.
    for (QAction* a : {ui_->Undo1, ui_->Redo1}) a->setProperty("baseText", a->text());
    if (undo_) UpdateUndoActions();
    UpdateLabels();
    if (contrastBadge_) ShowContrastBadge();
}

// Only moves the check mark: setChecked does not emit triggered, so no language is loaded from
// here.
void TMainForm::CheckLanguageItem(const QString& name) {
    // The work file often repeats the [Info] Language of the file it started from.
    if (name == QLatin1String(kCustomLanguageName)) {
        // Custom is found by object name, since the caption in its file may equal that of another
        // language.
        for (QAction* a : ui_->Language1->actions())
            if (a->objectName() == name) a->setChecked(true);
        return;
    }
    // Other languages are matched by the caption in their file, with "English" when the entry is
    // missing.
    const QString caption = IniFile(ResolveLanguage(LanguageFolders(), name).path)
                                .ReadString("Info", "Language", "English");
    for (QAction* a : ui_->Language1->actions()) {
        // The first checkable entry with this caption wins; if none matches, the check mark stays
        // where it was.
        if (a->isCheckable() && a->text() == caption) {
            a->setChecked(true);
            return;
        }
    }
}
