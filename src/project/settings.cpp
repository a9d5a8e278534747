/*
 * Works out the folders the program uses and moves the settings between the ini file and the
 * project state. The folder functions build on one another: the program folder decides the data
 * folder, and comparing the two tells an installed program from one that carries its own data,
 * which in turn decides whether files may go beside the program or under the user's folders.
 * Nothing but the program folder override is remembered, so the disk is examined again on each
 * call, and some of these functions create the folder they return. Reading and writing the
 * settings goes through the project's key table, with the program's own keys handled around it.
 */
#include "project/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/inifile.h"
#include "platform/strtoint.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"

// The root "/" comes out as "", so a caller that needs a usable folder has to add the separator
// again.
QString WithoutTrailingBackslashes(const QString& path) {
    QString p = path;
    while (p.endsWith(u'/')) p.chop(1);
    return p;
}

QString WithTrailingBackslash(const QString& path) {
    // Without this test an empty path would turn into "/", the root folder. The root itself
    // survives: "/" is stripped to "" and gets its separator back.
    if (path.isEmpty()) return path;
    return WithoutTrailingBackslashes(path) + u'/';
}

namespace {

QString UserFolder(const char* variable, const char* fallback) {
    QString base = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset. The fallback is appended directly to the
    // home path, so it has to begin with "/".
    if (base.isEmpty()) base = QDir::homePath() + QLatin1String(fallback);
    return WithTrailingBackslash(base);
}

}  // namespace

QString SettingsFolder() {
    const QString folder =
        UserFolder("XDG_CONFIG_HOME", "/.config") + QStringLiteral("Tolvane/Brevin/");
    QDir().mkpath(folder);
    return folder;
}

QString SettingsFilePath() {
    return SettingsFolder() + QStringLiteral("Brevin.ini");
}

namespace {
// A static inside the function exists from the first call on, whichever caller comes first. The
// setter and ProgramFolder() share it through the returned reference.
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder() {
    const QString& set = ProgramFolderOverride();
    return WithTrailingBackslash(set.isEmpty() ? QCoreApplication::applicationDirPath() : set);
}

void SetProgramFolder(const QString& folder) {
    ProgramFolderOverride() = folder;
}

bool CanWriteIn(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // Writable means a file can really be created there.
    QTemporaryFile probe(WithTrailingBackslash(folder) + QStringLiteral("brevin-probe-XXXXXX"));
    // Opening creates the file under a unique name in place of the X's, and the destructor removes
    // it again, so the test leaves nothing behind.
    return probe.open();
}

bool RunsInstalled() {
    // DataFolder() returns the program folder's own string unless it found the data elsewhere, so
    // a plain comparison is enough. A program with no data at all therefore counts as not
    // installed.
    return DataFolder() != ProgramFolder();
}

QString DefaultTempPath() {
    const QString program = ProgramFolder();
    if (!RunsInstalled() && CanWriteIn(program)) return program;
    const QString user = UserFolder("XDG_CACHE_HOME", "/.cache") + QStringLiteral("brevin/");
    QDir().mkpath(user);
    return user;
}

QString DataFolder() {
    const QString program = ProgramFolder();
    const auto holdsData = [](const QString& folder) {
        return QFileInfo(folder + QStringLiteral("languages")).isDir() ||
               QFileInfo(folder + QStringLiteral("help")).isDir();
    };
    if (holdsData(program)) return program;
    // cleanPath resolves ".." in the text and drops the final separator, which is then put back.
    // With "../share/brevin/", "/usr/bin/" gives "/usr/share/brevin/".
    const QString installed =
        WithTrailingBackslash(QDir::cleanPath(program + QStringLiteral(BREVIN_DATA_FROM_BIN)));
    if (holdsData(installed)) return installed;
    return program;
}

QString InstalledLanguagesFolder() {
    return DataFolder() + QStringLiteral("languages/");
}

QString UserLanguagesFolder() {
    const QString installed = InstalledLanguagesFolder();
    const bool exists = QFileInfo(installed).isDir();
    // When the languages folder does not exist yet, being able to write in its parent is enough.
    // The path returned may then name a folder that is still to be created.
    if (!RunsInstalled() && (exists ? CanWriteIn(installed) : CanWriteIn(DataFolder())))
        return installed;
    const QString user =
        UserFolder("XDG_DATA_HOME", "/.local/share") + QStringLiteral("brevin/languages/");
    QDir().mkpath(user);
    return user;
}

QStringList LanguageFolders() {
    const QString user = UserLanguagesFolder(), installed = InstalledLanguagesFolder();
    // Canonical paths see through symbolic links, so two spellings of one folder are listed once.
    // The plain comparison covers equal strings.
    if (QFileInfo(user).canonicalFilePath() == QFileInfo(installed).canonicalFilePath() ||
        user == installed)
        return {installed};
    return {user, installed};
}

QString HelpFolder() {
    return DataFolder() + QStringLiteral("help/");
}

QString InstalledGalleryFolder() {
    return DataFolder() + QStringLiteral("gallery/");
}

QString UserGalleryFolder() {
    return UserFolder("XDG_DATA_HOME", "/.local/share") + QStringLiteral("brevin/gallery/");
}

QStringList GalleryFolders() {
    const QString installed = InstalledGalleryFolder(), user = UserGalleryFolder();
    // canonicalFilePath() is empty for a missing folder. The user's gallery is not created here,
    // so without the check for empty two missing folders would pass for the same one.
    const QString own = QFileInfo(installed).canonicalFilePath();
    if (user == installed || (!own.isEmpty() && QFileInfo(user).canonicalFilePath() == own))
        return {installed};
    return {installed, user};
}

QString FirstDialogFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return WithTrailingBackslash(pictures);
    return WithTrailingBackslash(QDir::homePath());
}

void ReadSettings(ProjectState& state, const KeySource& source, AppSettings& app) {
    auto integer = [&](const char* section, const char* key, int def) {
        const std::optional<QString> v =
            source.Value(QString::fromLatin1(section), QString::fromLatin1(key));
        // A missing value or one that is not a number gives the default. Spaces around the number
        // are accepted.
        int32_t out = def;
        return v && TryStrToInt(v->trimmed(), out) ? int(out) : def;
    };
    auto string = [&](const char* section, const char* key, const QString& def) {
        return source.Value(QString::fromLatin1(section), QString::fromLatin1(key)).value_or(def);
    };
    app.windowState = integer("Window", "State", 1);
    // In the other states the size and place keep the values the caller put in `app`.
    if (app.windowState == AppSettings::Normal) {
        app.width = integer("Window", "Width", app.width);
        app.height = integer("Window", "Height", app.height);
        app.top = integer("Window", "Top", app.top);
        app.left = integer("Window", "Left", app.left);
    }
    // The default is looked for only when needed: finding it may create a folder.
    const std::optional<QString> temp =
        source.Value(QStringLiteral("Files"), QStringLiteral("TempPath"));
    // Only a missing key brings in the default; a TempPath that is present but empty stays empty.
    app.tempPath = WithTrailingBackslash(temp ? *temp : DefaultTempPath());
    ReadOptions options;
    options.settingsFile = true;
    options.readLastFiles = false;
    options.setSizeDirectly = false;
    options.applyAntiAlias = false;
    // If this throws, the lines below do not run, and the language keeps the value it had on
    // entry.
    state.ReadKeys(source, options);
    state.Button().SetPixelFormat(zl24bit);
    app.language = string("options", "cTaal", QStringLiteral("English"));
}

void WriteSettings(const ProjectState& state, IniFile& ini, const AppSettings& app) {
    // Window keys first, by the window's state.
    if (app.windowState == AppSettings::Normal) {
        ini.WriteInteger("Window", "Width", app.width);
        ini.WriteInteger("Window", "Height", app.height);
        ini.WriteInteger("Window", "Top", app.top);
        ini.WriteInteger("Window", "Left", app.left);
    }
    ini.WriteInteger("Window", "State", app.windowState);

    // The project's keys in the settings file's order, with the file's own keys before the
    // project key each names.
    const auto before = [](const char* section, const char* name) {
        // The position of a project key serves as a marker in the loop below, so both named keys
        // must be in the table for the file's own keys to be written.
        return ProjectKeyOf(QLatin1String(section), QLatin1String(name)).settingsOrder;
    };
    const int tempPathBefore = before("dimensions", "left");
    const int projectBefore = before("gradient", "use");
    for (const ProjectKey* k : ProjectKeysInSettingsOrder()) {
        // These two tests come before the check on the project key itself, so TempPath and the
        // project name are written even when the key they precede is left out.
        if (k->settingsOrder == tempPathBefore) ini.WriteString("Files", "TempPath", app.tempPath);
        if (k->settingsOrder == projectBefore)
            ini.WriteString("text", "project", state.ProjectFileName());
        const QString s = QLatin1String(k->section), name = QLatin1String(k->name);
        const QString value = state.FileValue(*k);
        // The key decides from its value and from whether the file already has an entry for it.
        if (k->Written(value, ini.ValueExists(s, name))) ini.WriteString(s, name, value);
    }
    ini.WriteString("options", "cTaal", app.language);
    for (ButtonState s : kExtraStates) WriteStateSection(ini, s, state.State(s));
}

void ReadSettingsStates(ProjectState& state, const IniFile& ini) {
    // The states come from the same list WriteSettings goes through, so each section written is
    // also read back. This needs the ini file itself, whereas ReadSettings accepts other key
    // sources.
    for (ButtonState s : kExtraStates) state.SetStateOverrides(s, ReadStateSection(ini, s));
}
