#pragma once
// The per-user settings file "Brevin.ini": where it lives, the program's own keys in it,
// and reading and writing the whole current project with the start-up defaults.

#include <QString>
#include <QStringList>

#include "project/projectstate.h"

class IniFile;

// Removes every "/" at the end of the path and appends exactly one; "" stays "".
QString WithTrailingBackslash(const QString& path);
// Removes every "/" at the end of the path.
QString WithoutTrailingBackslashes(const QString& path);

// "$XDG_CONFIG_HOME/Tolvane/Brevin/" (~/.config when unset), created with its parents.
QString SettingsFolder();
// SettingsFolder() + "Brevin.ini".
QString SettingsFilePath();
// The folder of the running program, with a trailing separator.
QString ProgramFolder();
// Makes ProgramFolder() answer `folder` instead ("" goes back to the program's own);
// tests run the windows on a copy of it.
void SetProgramFolder(const QString& folder);
// True when a file can be created in `folder` (an existing folder).
bool CanWriteIn(const QString& folder);
// The temporary folder of a first run: the program folder where it can be written and
// the program is not an installed one, else the user's "$XDG_CACHE_HOME/brevin/"
// (~/.cache when unset), created with its parents.
QString DefaultTempPath();

// The folder of the program's data ("languages/", "help/"), with a trailing separator:
// the program folder when it holds them (a build), else "../share/brevin/" beside it (an
// installed program; the path follows the install layout); the program folder when
// neither does.
QString DataFolder();
// DataFolder() + "languages/": the language files that come with the program.
QString InstalledLanguagesFolder();
// True when the program's data comes from the installed layout, not from its own folder.
// The folders of an installed program are not written, even by a user who could.
bool RunsInstalled();
// Where the user's own language files and the translation work file "custom.ini" go:
// the program's languages folder where it can be written (or created) and the program
// is not an installed one, else the user's
// "$XDG_DATA_HOME/brevin/languages/" (~/.local/share when unset), created with its parents.
QString UserLanguagesFolder();
// The folders language files are looked up in, the user's first; one when they are the
// same folder.
QStringList LanguageFolders();
// DataFolder() + "help/".
QString HelpFolder();
// DataFolder() + "gallery/": the ready styles that come with the program.
QString InstalledGalleryFolder();
// The user's own styles: "$XDG_DATA_HOME/brevin/gallery/" (~/.local/share when unset);
// not created, a user makes it.
QString UserGalleryFolder();
// The folders the gallery lists, the program's first; one when they are the same folder.
QStringList GalleryFolders();
// Where a file or folder dialog starts when nothing is remembered: the user's pictures
// folder when it exists, else the home folder, with a trailing separator.
QString FirstDialogFolder();

// The settings that are not part of a project.
struct AppSettings {
    enum WindowState { Normal = 1, Minimized = 2, Maximized = 3 };
    int windowState = Normal;
    // Client size and place of the window in the normal state.
    int width = 720, height = 480, top = 10, left = 10;
    QString tempPath;  // with a trailing separator
    QString language = QStringLiteral("English");
};

// Reads the window keys, split1, TempPath and the project keys (start-up defaults; the size
// through the size boxes only; LSI and LSIS not read; the anti-alias quality selected but
// not applied) and the language name. A colour that cannot be read throws BrevinError; what
// was read before it stays applied. The window fields of `app` on entry are their defaults.
void ReadSettings(ProjectState& state, const KeySource& source, AppSettings& app);
// The button states of the settings file (its [hover] and [pressed] sections).
void ReadSettingsStates(ProjectState& state, const IniFile& ini);

// Writes everything in the shut-down order, the button states last.
void WriteSettings(const ProjectState& state, IniFile& ini, const AppSettings& app);
