/*
 * Finds language files in one or more folders, checks that their base names can serve as language
 * names, and turns a chosen name into a file path with English as the fallback. The versions that
 * take several folders call the single-folder ones and merge or pick from their results, so the
 * naming and fallback rules stay in one place. Listing opens the files it accepts to read their
 * captions; resolving only tests whether a file exists.
 */
#include "lang/languages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kExtension = QStringLiteral(".ini");
const QString kWorkFile = QStringLiteral("custom.ini");
const QString kEnglish = QStringLiteral("English");

// An empty folder stays empty: adding "/" would turn a relative file name into one at the root.
QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

// Without regard to case, ties in case-sensitive order.
bool NameOrder(const QString& a, const QString& b) {
    // The second comparison keeps the order strict for names that differ only in case: "German"
    // comes before "german".
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

int CharsetForCodePage(int codePage) {
    static constexpr struct {
        int codePage, charset;
    } kCharsets[] = {
        {874, 222},   // Thai
        {932, 128},   // Shift-JIS
        {936, 134},   // GB2312
        {950, 136},   // Big5
        {1250, 238},  // Eastern Europe
        {1251, 204},  // Russian
        {1252, 0},    // ANSI
        {1253, 161},  // Greek
        {1254, 162},  // Turkish
        {1255, 177},  // Hebrew
        {1256, 178},  // Arabic
        {1257, 186},  // Baltic
        {1258, 163},  // Vietnamese
        {1361, 130},  // Johab
    };
    for (const auto& c : kCharsets)
        if (c.codePage == codePage) return c.charset;
    return 1;  // the default set
}

std::shared_ptr<const IniFile> OpenLanguageFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    return std::make_shared<const IniFile>(path);
}

bool IsLanguageIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    const auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (isAsciiDigit(name[0])) return false;
    // Letters beyond ASCII pass too, whereas digits must be 0 to 9: "Français2" is accepted, "2nd"
    // and "pt-BR" are not.
    return std::all_of(name.begin(), name.end(),
                       [&](QChar c) { return c.isLetter() || isAsciiDigit(c) || c == u'_'; });
}

LanguageList ListLanguages(const QString& folder, const QStringList& reservedNames) {
    LanguageList list;
    const QDir dir(folder);
    // QDir takes an empty path for the current directory, so that case must be caught here.
    if (folder.isEmpty() || !dir.exists()) return list;

    QStringList files = dir.entryList({QStringLiteral("*") + kExtension},
                                      QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    // Sorting comes before the checks, since the first bad name ends the loop and so decides which
    // languages are kept.
    std::sort(files.begin(), files.end(), NameOrder);

    // Grows with each accepted name: with "German.ini" and "german.ini" side by side, the first is
    // listed and the second stops the list.
    QStringList used = reservedNames;
    for (const QString& file : files) {
        // Tested before the name checks, as "custom" would pass them as a language.
        if (file.compare(kWorkFile, Qt::CaseInsensitive) == 0) continue;
        const QString name = file.chopped(kExtension.size()).trimmed();
        if (!IsLanguageIdentifier(name)) {
            list.complete = false;
            list.error = QStringLiteral(
                             "Language file \"%1\": \"%2\" is not a valid language name (letters, "
                             "digits and \"_\", not beginning with a digit)")
                             .arg(file, name);
            break;
        }
        if (used.contains(name, Qt::CaseInsensitive)) {
            list.complete = false;
            list.error = QStringLiteral("Language file \"%1\": the name \"%2\" is already in use")
                             .arg(file, name);
            break;
        }
        used.append(name);
        const IniFile ini(dir.filePath(file));
        list.entries.append(
            {ini.ReadString(QStringLiteral("Info"), QStringLiteral("Language"), QString())
                 .trimmed(),
             name});
    }
    return list;
}

QString LanguageFileName(const QString& name) {
    if (name == QLatin1String(kCustomLanguageName)) return kWorkFile;
    return name + kExtension;
}

LoadResult ResolveLanguage(const QString& folder, const QString& name) {
    const QString base = WithSeparator(folder);
    LoadResult result{true, name, base + LanguageFileName(name)};
    if (!QFileInfo(result.path).isFile()) {
        result.name = kEnglish;
        result.path = base + kEnglish + kExtension;
        result.available = QFileInfo(result.path).isFile();
    }
    return result;
}

LanguageList ListLanguages(const QStringList& folders, const QStringList& reservedNames) {
    LanguageList merged;
    QStringList names;
    for (const QString& folder : folders) {
        // Only the reserved names go in, not those found so far: a name repeated in a later folder
        // is just hidden, whereas passing it as reserved would stop that folder's list.
        const LanguageList list = ListLanguages(folder, reservedNames);
        for (const LanguageEntry& e : list.entries) {
            if (names.contains(e.name, Qt::CaseInsensitive)) continue;
            names.append(e.name);
            merged.entries.append(e);
        }
        if (!list.complete && merged.complete) {
            merged.complete = false;
            merged.error = list.error;
        }
    }
    std::stable_sort(
        merged.entries.begin(), merged.entries.end(),
        [](const LanguageEntry& a, const LanguageEntry& b) { return NameOrder(a.name, b.name); });
    return merged;
}

LoadResult ResolveLanguage(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        const LoadResult found = ResolveLanguage(folder, name);
        // A folder without the file may still answer with its own English.ini, so the name is
        // compared too. With German only in the second of two folders, the first returns "English"
        // and is passed over.
        if (found.available && found.name == name) return found;
    }
    for (const QString& folder : folders) {
        const LoadResult english = ResolveLanguage(folder, kEnglish);
        if (english.available) return english;
    }
    // With no folders at all this tests the bare relative path "English.ini".
    return ResolveLanguage(folders.isEmpty() ? QString() : folders.last(), kEnglish);
}
