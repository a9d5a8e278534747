/*
 * Checks how language files are listed, opened and resolved, using small ini files written into
 * temporary folders. The fixture gives a test an empty folder; the test adds files, calls the
 * tested function and compares what comes back with the names it wrote. A list carries its
 * entries, a complete flag and an error text, which are checked together because an unusable name
 * leaves a partial list. Where several folders are passed, the earlier one takes precedence.
 */
#include "lang/languages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A failed open ends this helper but not the calling test, since ASSERT_TRUE just returns from the
// function it stands in; that is also why the return type must be void. The file is closed when it
// goes out of scope, so the content is on disk before the tested code reads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

// The caption goes in as raw bytes, so a test can pass Windows-1252 text or surrounding spaces.
QByteArray InfoLanguage(const QByteArray& caption) {
    return "[Info]\r\nName=someone\r\nLanguage=" + caption + "\r\n";
}

// A languages folder with its trailing separator.
class LanguagesFolder : public ::testing::Test {
  protected:
    // Must stay above "folder", whose initializer calls dir.path(): members are initialized in
    // order of declaration.
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');

    void Add(const QString& file, const QByteArray& bytes = InfoLanguage("x")) {
        WriteFile(folder + file, bytes);
    }
    static QStringList Names(const LanguageList& list) {
        QStringList names;
        for (const LanguageEntry& e : list.entries) names << e.name;
        return names;
    }
};

}  // namespace

TEST(CharsetForCodePage, Table) {
    // 1258 has a charset of its own while 1259 right after it gives 1, as 0 and 65001 do, so code
    // pages must match exactly and not by range.
    const struct {
        int codePage, charset;
    } cases[] = {
        {874, 222},  {932, 128},  {936, 134},  {950, 136},  {1250, 238}, {1251, 204},
        {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186},
        {1258, 163}, {1361, 130}, {437, 1},    {65001, 1},  {0, 1},      {1259, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetForCodePage(c.codePage), c.charset) << c.codePage;
}

TEST(IsLanguageIdentifier, Table) {
    // A digit may follow but not lead (abc1, 1abc), an underscore may do either, and letters reach
    // beyond ASCII. Hyphen, dot, space and the empty name are refused.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"English", true}, {"_Custom3", true}, {"pt_BR", true},      {"Fran\u00e7ais", true},
        {"abc1", true},    {"1abc", false},    {"", false},          {"Deutsch (CH)", false},
        {"zh-TW", false},  {"a.b", false},     {"two words", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLanguageIdentifier(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST_F(LanguagesFolder, OpenLanguageFileReadsAnExistingFileOnly) {
    EXPECT_EQ(OpenLanguageFile(folder + "Missing.ini"), nullptr);
    EXPECT_EQ(OpenLanguageFile(dir.path()), nullptr);  // a folder is no file
    Add("Nederlands.ini", "[Misc]\r\nmsg2=Slechts \xe9\xe9n bestand\r\n");
    const auto file = OpenLanguageFile(folder + "Nederlands.ini");
    ASSERT_NE(file, nullptr);
    // Section and key are found in another case than the file has, and each byte E9 comes back as
    // one letter because a file without a UTF-8 mark is read as Windows-1252.
    EXPECT_EQ(file->ReadString("misc", "MSG2", ""), QString::fromUtf8("Slechts één bestand"));
}

TEST_F(LanguagesFolder, ListsIniFilesInOrderWithoutTheWorkFile) {
    Add("Nederlands.ini", InfoLanguage(" Nederlands "));
    Add("English.ini", InfoLanguage("English"));
    Add("deutsch.ini", InfoLanguage("Deutsch"));
    Add("NoInfo.ini", "[Misc]\r\nmsg1=x\r\n");
    Add("Custom.INI");
    Add("custom.ini");
    Add("readme.txt");
    Add("Upper.INI");  // not "<name>.ini": LoadLanguage could not open it by name
    ASSERT_TRUE(QDir(folder).mkdir("Folder.ini"));

    const LanguageList list = ListLanguages(folder, {"Files1"});
    EXPECT_TRUE(list.complete);
    EXPECT_TRUE(list.error.isEmpty());
    // Sorted without regard to case: by byte value "deutsch" would come last. Custom.INI and
    // custom.ini are two files only where the file system tells case apart.
    EXPECT_EQ(Names(list), QStringList({"deutsch", "English", "Nederlands", "NoInfo"}));
    ASSERT_EQ(list.entries.size(), 4);
    EXPECT_EQ(list.entries[0].caption, "Deutsch");
    // Written with a space on either side, so the caption is trimmed.
    EXPECT_EQ(list.entries[2].caption, "Nederlands");
    // A file without an [Info] section is still listed, with an empty caption.
    EXPECT_EQ(list.entries[3].caption, "");
}

TEST_F(LanguagesFolder, TrimsTheBaseName) {
    Add(" Dansk .ini", InfoLanguage("Dansk"));
    const LanguageList list = ListLanguages(folder, {});
    EXPECT_TRUE(list.complete);
    EXPECT_EQ(Names(list), QStringList({"Dansk"}));
}

TEST_F(LanguagesFolder, UnusableNameStopsTheListAtThatFile) {
    // Files are taken in sorted order, so "1abc" stops the list before Alpha is entered, while
    // "Beta-2" leaves Alpha in and Gamma out. Reserved names match in any case (FILES1 against
    // Files1), and so do duplicates: Alpha is entered, then alpha stops the list.
    const struct {
        QStringList files;
        QStringList reserved;
        QStringList listed;  // the entries made before the stop
        QString stopper;
    } cases[] = {
        {{"Alpha.ini", "English.ini", "1abc.ini"}, {}, {}, "1abc.ini"},
        {{"Alpha.ini", "Beta-2.ini", "Gamma.ini"}, {}, {"Alpha"}, "Beta-2.ini"},
        {{"Alpha.ini", "Files1.ini", "Gamma.ini"}, {"Help1", "FILES1"}, {"Alpha"}, "Files1.ini"},
        {{"alpha.ini", "Alpha.ini", "Beta.ini"}, {}, {"Alpha"}, "alpha.ini"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, since files of an earlier row would change what is listed
        // and where it stops.
        QTemporaryDir d;
        const QString f = d.path() + '/';
        for (const QString& file : c.files) WriteFile(f + file, InfoLanguage("x"));
        const LanguageList list = ListLanguages(f, c.reserved);
        EXPECT_FALSE(list.complete) << qPrintable(c.stopper);
        EXPECT_EQ(Names(list), c.listed) << qPrintable(c.stopper);
        EXPECT_TRUE(list.error.contains(c.stopper)) << qPrintable(list.error);
    }
}

TEST(ListLanguages, MissingFolderGivesAnEmptyCompleteList) {
    QTemporaryDir d;
    // QDir takes an empty path as the current folder, so the empty name is tried as well: it must
    // list nothing.
    for (const QString& folder : {d.filePath("none/"), QString()}) {
        const LanguageList list = ListLanguages(folder, {});
        EXPECT_TRUE(list.complete);
        EXPECT_TRUE(list.entries.isEmpty());
        EXPECT_TRUE(list.error.isEmpty());
    }
}

TEST_F(LanguagesFolder, ResolveLanguageFallsBackToEnglish) {
    Add("Nederlands.ini");
    // The second row passes the folder without its trailing separator and still expects one in the
    // path. The last has neither the wanted file nor English.ini: name and path are then those of
    // English, but available is false.
    const struct {
        QString folder, name;
        bool withEnglish;
        bool available;
        QString resolvedName, file;
    } cases[] = {
        {folder, "Nederlands", false, true, "Nederlands", "Nederlands.ini"},
        {dir.path(), "Nederlands", false, true, "Nederlands", "Nederlands.ini"},
        {folder, "Deleted", true, true, "English", "English.ini"},
        {folder, "_Custom3", true, true, "English", "English.ini"},
        {folder, "Deleted", false, false, "English", "English.ini"},
    };
    for (const auto& c : cases) {
        // The rows share one folder, so English.ini of the row before has to go; otherwise the
        // last row would find it.
        QFile::remove(folder + "English.ini");
        if (c.withEnglish) Add("English.ini");
        const LoadResult r = ResolveLanguage(c.folder, c.name);
        EXPECT_EQ(r.available, c.available) << qPrintable(c.name);
        EXPECT_EQ(r.name, c.resolvedName) << qPrintable(c.name);
        EXPECT_EQ(r.path, folder + c.file) << qPrintable(c.name);
    }
    // The "Custom" entry's language is the translation work file, once there is one.
    Add("custom.ini");
    const LoadResult custom = ResolveLanguage(folder, "_Custom3");
    EXPECT_TRUE(custom.available);
    EXPECT_EQ(custom.name, "_Custom3");
    EXPECT_EQ(custom.path, folder + "custom.ini");
    // There is no "user/" folder, so the search goes on to the next one.
    EXPECT_EQ(ResolveLanguage(QStringList{dir.filePath("user/"), folder}, "_Custom3").path,
              folder + "custom.ini");
}

// The user's folder before the installed one: its files join the list and win by name.
TEST(LanguageFolders, TheUsersFilesJoinTheInstalledOnesAndWinByName) {
    QTemporaryDir userDir, installedDir;
    const QString user = userDir.path() + '/', installed = installedDir.path() + '/';
    WriteFile(installed + "English.ini", InfoLanguage("English"));
    // The literal is split because the "a" after \xE7 would be read as a further hex digit.
    WriteFile(installed + "Francais.ini", InfoLanguage("Fran\xE7"
                                                       "ais"));
    WriteFile(installed + "Deutsch.ini", InfoLanguage("Deutsch"));
    WriteFile(user + "deutsch.ini", InfoLanguage("Deutsch (mine)"));
    WriteFile(user + "Zulu.ini", InfoLanguage("isiZulu"));
    WriteFile(user + "custom.ini", InfoLanguage("Custom"));

    // Both folders give one sorted list. "deutsch" and "Deutsch" count as the same name, but
    // across folders the later one is dropped, where within one folder it would stop the list.
    const LanguageList list = ListLanguages(QStringList{user, installed}, {});
    EXPECT_TRUE(list.complete);
    QStringList shown;
    for (const LanguageEntry& e : list.entries) shown << e.name + '=' + e.caption;
    EXPECT_EQ(shown, (QStringList{"deutsch=Deutsch (mine)", "English=English",
                                  QString::fromUtf8("Francais=Fran\u00E7ais"), "Zulu=isiZulu"}));

    const struct {
        const char* name;
        QString path;
        const char* resolved;
    } cases[] = {
        {"deutsch", user + "deutsch.ini", "deutsch"},
        {"Francais", installed + "Francais.ini", "Francais"},
        {"Zulu", user + "Zulu.ini", "Zulu"},
        {"Gone", installed + "English.ini", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult r = ResolveLanguage(QStringList{user, installed}, c.name);
        EXPECT_TRUE(r.available);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.name, c.resolved);
    }
    // The fallback looks in both folders too, so with the installed English.ini gone nothing is
    // left to load.
    QFile::remove(installed + "English.ini");
    EXPECT_FALSE(ResolveLanguage(QStringList{user, installed}, "Gone").available);
}
