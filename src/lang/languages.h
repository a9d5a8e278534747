#pragma once
// Language files: finding, listing and opening them, and the character set that goes
// with the system code page.
//
// The languages folder holds one "<name>.ini" per language. The base name identifies
// the language (menu entry name, stored choice); section "Info", key "Language" holds
// the name shown in the menu. "custom.ini" is the translation work file, not a language.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/inifile.h"

// The font character set that displays text of the 8-bit code page `codePage`: 0 for
// 1252, 238 for 1250, 204 for 1251, ...; 1 (the default set) for any code page without
// its own.
int CharsetForCodePage(int codePage);

// The language file at `path`, read into memory once; nullptr when no file is there.
std::shared_ptr<const IniFile> OpenLanguageFile(const QString& path);

struct LanguageEntry {
    QString caption;  // [Info] Language, trimmed; empty when missing
    QString name;     // the file's base name, trimmed
};

struct LanguageList {
    QList<LanguageEntry> entries;
    // False when a file with an unusable name stopped the list; `entries` then holds
    // the languages before it and `error` says which file it was.
    bool complete = true;
    QString error;
};

// The languages of `folder`: its "*.ini" files (the extension in lower case, as the
// file name is built from the language name), sorted by name without regard to case
// (ties in case-sensitive order), leaving out "custom.ini" in any case. A base name that
// is not an identifier (letters, digits and "_", not beginning with a digit), or that
// equals one of `reservedNames` or an earlier language without regard to case, stops
// the list at that file. A missing folder gives an empty, complete list.
LanguageList ListLanguages(const QString& folder, const QStringList& reservedNames);

// The languages of several folders as one list in the same order. A language of an
// earlier folder hides one of the same name (without regard to case) in a later folder;
// an unusable name stops the list of its own folder only.
LanguageList ListLanguages(const QStringList& folders, const QStringList& reservedNames);

// True when `name` can name a language: letters, digits and "_", not beginning with a
// digit.
bool IsLanguageIdentifier(const QString& name);

// The internal name of the Language menu's "Custom" entry. As a language it stands for the
// translation work file "custom.ini", which the list of languages leaves out.
inline constexpr char kCustomLanguageName[] = "_Custom3";

// The file name of the language `name`: "<name>.ini", "custom.ini" for kCustomLanguageName.
QString LanguageFileName(const QString& name);

struct LoadResult {
    bool available = false;  // false when not even English.ini was found
    QString name;            // the language that was found ("English" after a fallback)
    QString path;            // its file
};

// Finds the file of the language `name` in `folder` (a missing trailing separator is
// added): LanguageFileName(name), else "English.ini" (name "English"); when that is missing too
// the result is not available and names English.ini.
LoadResult ResolveLanguage(const QString& folder, const QString& name);
// The same over several folders: the first that holds "<name>.ini", else the first that
// holds "English.ini"; when none does, the result names English.ini of the last folder.
LoadResult ResolveLanguage(const QStringList& folders, const QString& name);
