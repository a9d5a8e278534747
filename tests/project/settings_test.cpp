/*
 * These tests pin down where the program keeps its files and how the settings file is read and
 * written. The path tests redirect environment variables, and one also the program folder, into
 * temporary directories, then compare the returned strings and check which folders exist on disk.
 * Those values belong to the whole process, so each such test puts them back before it ends. The
 * file tests move settings between an in-memory IniFile, a ProjectState and an AppSettings,
 * without touching the real settings file.
 */
#include "project/settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/inifile.h"

// Each row gives an input with both expected forms. A run of separators counts as one, so
// "/tmp///" becomes "/tmp/" or "/tmp". The edge cases differ: an empty string stays empty even
// when a separator is asked for, while "/" loses its only character and becomes empty.
TEST(SettingsPaths, TrailingSeparators) {
    const struct {
        const char* in;
        const char* with;
        const char* without;
    } cases[] = {
        {"", "", ""},
        {"/tmp", "/tmp/", "/tmp"},
        {"/tmp/", "/tmp/", "/tmp"},
        {"/tmp///", "/tmp/", "/tmp"},
        {"/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithTrailingBackslash(c.in), c.with) << c.in;
        EXPECT_EQ(WithoutTrailingBackslashes(c.in), c.without) << c.in;
    }
}

TEST(SettingsPaths, FolderFollowsXdgConfigHome) {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(SettingsFilePath(), dir.path() + "/Tolvane/Brevin/Brevin.ini");
    // Nothing in the test makes this folder, so it exists only if asking for the path creates it.
    // The call above therefore has to come first.
    EXPECT_TRUE(QFileInfo(dir.path() + "/Tolvane/Brevin").isDir());
    qputenv("XDG_CONFIG_HOME", old);
}

TEST(SettingsFile, ReadsWithStartupDefaultsAndWritesInShutDownOrder) {
    ProjectState state;
    AppSettings app;
    const IniFile empty;
    // With an empty file every value comes from the fallbacks used in reading, which are not
    // always those of a new ProjectState: split1 becomes 239 here, while the unread state in
    // WritesEveryKeyInItsPlace writes 214.
    ReadSettings(state, IniKeySource(empty), app);
    EXPECT_EQ(app.windowState, AppSettings::Normal);
    EXPECT_EQ(QSize(app.width, app.height), QSize(720, 480));
    EXPECT_EQ(state.Split1(), 239);
    EXPECT_EQ(state.Button().Color(), 0x0052BAD3);
    EXPECT_TRUE(state.Button().UseGradient());
    EXPECT_EQ(app.tempPath, ProgramFolder());

    // The size goes through the boxes only; the quality is selected but not applied.
    const IniFile ini = IniFile::FromBytes(
        "[dimensions]\r\nbutwidth=20000\r\n[font]\r\ncbAntiAliasFont=4\r\n[files]\r\nLSI=/x.png\r\n"
        "[Window]\r\nState=3\r\nWidth=5\r\n");
    ProjectState s2;
    // Taken before the read, so that the check below shows that index 4 was selected without
    // changing the sampling. Only ApplyAntiAlias() turns that index into sampling 9.
    const int sampling = s2.Button().Sampling();
    ReadSettings(s2, IniKeySource(ini), app);
    // 20000 in the file is limited to 10000, both in the box and in the button.
    EXPECT_EQ(s2.WidthBox(), 10000);
    EXPECT_EQ(s2.Button().Width(), 10000);
    EXPECT_EQ(s2.AntiAliasIndex(), 4);
    EXPECT_EQ(s2.Button().Sampling(), sampling);
    EXPECT_TRUE(s2.Button().LastImageFile.isEmpty());
    EXPECT_EQ(app.windowState, AppSettings::Maximized);
    EXPECT_EQ(app.width, 720);  // not read unless the state is normal
    s2.ApplyAntiAlias();
    EXPECT_EQ(s2.Button().Sampling(), 9);

    IniFile out;
    app.windowState = AppSettings::Maximized;
    WriteSettings(s2, out, app);
    const QString text = QString::fromLatin1(out.ToBytes());
    // A maximized window writes no Width, Height, Top or Left, so State directly follows the
    // section header. With State=1 those four keys come before it.
    EXPECT_TRUE(text.startsWith("[Window]\r\nState=3\r\nsplit1=239\r\n[Files]\r\nTempPath="))
        << text.left(80).toStdString();
    EXPECT_LT(text.indexOf("saveIas="), text.indexOf("[trans]"));
    EXPECT_LT(text.indexOf("LSIS="), text.indexOf("[trans]"));  // "files" is the "Files" section
    EXPECT_TRUE(text.contains("[font]\r\nname="));
    EXPECT_TRUE(text.endsWith("[options]\r\ncTaal=English\r\n"));
}

// The program's data and the user's places for a program run from its build folder and
// for an installed one (bin/ beside share/brevin/).
TEST(SettingsPaths, DataAndUserPlacesFollowTheLayout) {
    QTemporaryDir root, home;
    const QString bin = root.filePath("bin") + '/';
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit());
    // Set once, before bin/ exists, yet the two rows expect different answers. The layout must
    // therefore be worked out from the disk when a folder is asked for, not remembered from here
    // or from the first row.
    SetProgramFolder(bin);
    const QString userLanguages = home.filePath("data/brevin/languages/");

    const struct {
        const char* layout;
        const char* dataFolder;  // below root
        bool installed;
    } cases[] = {
        {"build", "bin/", false},
        {"installed", "share/brevin/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Clears the previous row's folders. Otherwise bin/languages and bin/help from the build
        // row would still be there when the installed row is checked.
        QDir(root.path()).removeRecursively();
        const QString data = root.filePath(c.dataFolder);
        ASSERT_TRUE(QDir().mkpath(data + "languages"));
        ASSERT_TRUE(QDir().mkpath(data + "help"));
        QDir().mkpath(bin);

        EXPECT_EQ(DataFolder(), data);
        EXPECT_EQ(RunsInstalled(), c.installed);
        EXPECT_EQ(HelpFolder(), data + "help/");
        EXPECT_EQ(InstalledLanguagesFolder(), data + "languages/");
        if (c.installed) {
            // An installed program writes into the user's folders, even where it could
            // write its own.
            EXPECT_EQ(UserLanguagesFolder(), userLanguages);
            EXPECT_TRUE(QFileInfo(userLanguages).isDir());
            // The order counts: the user's folder comes before the installed one.
            EXPECT_EQ(LanguageFolders(), (QStringList{userLanguages, data + "languages/"}));
            EXPECT_EQ(DefaultTempPath(), home.filePath("cache/brevin/"));
            EXPECT_TRUE(QFileInfo(home.filePath("cache/brevin")).isDir());
        } else {
            EXPECT_EQ(UserLanguagesFolder(), data + "languages/");
            // Here both places are the same folder, and it must be listed only once.
            EXPECT_EQ(LanguageFolders(), QStringList{data + "languages/"});
            EXPECT_EQ(DefaultTempPath(), bin);
        }
    }
    SetProgramFolder(QString());
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CACHE_HOME", oldCache);
}

TEST(SettingsPaths, FirstDialogFolderIsPicturesElseHome) {
    QTemporaryDir home, config;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // Keeps the machine's own user-dirs.dirs, which may name another pictures folder, out of the
    // result.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());  // no user-dirs.dirs
    EXPECT_EQ(FirstDialogFolder(), home.path() + '/');
    // Made only after the first check, which needs the folder to be missing. The second call must
    // look at the disk again.
    QDir(home.path()).mkdir("Pictures");
    EXPECT_EQ(FirstDialogFolder(), home.filePath("Pictures") + '/');
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The settings file's keys in their order, every one of them: the file is byte for byte the
// one the program has always written.
TEST(SettingsFile, WritesEveryKeyInItsPlace) {
    ProjectState state;
    AppSettings app;
    // A fixed path keeps the expected text independent of the folder the test runs from.
    app.tempPath = QStringLiteral("/tmp/");
    state.SetAlphaEdges(true);
    state.SetCss(true);
    IniFile out;
    WriteSettings(state, out, app);
    // The order is not uniform between sections: [gradient] has begincolor before endcolor,
    // [gradientT] the reverse. No ReadSettings() runs first, so apart from the values set above
    // these are the defaults of new objects.
    const QStringList expected = {
        "[Window]",
        "Width=720",
        "Height=480",
        "Top=10",
        "Left=10",
        "State=1",
        "split1=214",
        "[Files]",
        "TempPath=/tmp/",
        "alfabet=0",
        "ufnamech=0",
        "ufname=set user filename",
        "jpgcom=75",
        "saveIas=0",
        "LSI=",
        "LSIS=",
        "[dimensions]",
        "left=25",
        "top=24",
        "butwidth=300",
        "butheight=113",
        "bevelwidth=0",
        "borderwidth=0",
        "leftmar=0",
        "rightmar=0",
        "topmar=0",
        "halign=1",
        "valign=1",
        "butup=0",
        "glintens=100",
        "[colors]",
        "font=$00004FF2",
        "background=$00829AA2",
        "canvas=clSilver",
        "uppercolor=clWhite",
        "downcolor=clBackground",
        "border=clSilver",
        "slower=clBtnHighlight",
        "supper=clBtnShadow",
        "transcolor=5",
        "[font]",
        "name=Tahoma",
        "size=48",
        "bold=1",
        "italic=0",
        "underline=0",
        "style=0",
        "charset=0",
        "cbAntiAliasFont=0",
        "[text]",
        "morecaptions=Brevin",
        "wordwrap=0",
        "prefix=up_",
        "suffix=",
        "usefix=1",
        "project=[none]",
        "[gradient]",
        "use=0",
        "begincolor=clWhite",
        "endcolor=clGray",
        "kind=1",
        "[gradientT]",
        "use=1",
        "kind=1",
        "endcolor=clYellow",
        "begincolor=clMaroon",
        "[3d]",
        "style=0",
        "color=clGray",
        "depth=5",
        "[shadow]",
        "color=clInactiveCaptionText",
        "diam=2",
        "use=0",
        "xpos=0",
        "ypos=0",
        "[trans]",
        "use=0",
        "pos=45",
        "[texture]",
        "usebt=0",
        "kindbt=2",
        "filebt=",
        "posx=0",
        "posy=0",
        "transby=0",
        "usete=0",
        "filete=",
        "inten=0",
        "[paths]",
        "use=0",
        "[web]",
        "alpha=1",
        "css=1",
        "[options]",
        "cTaal=English",
    };
    // Compares the whole text, so an extra, missing or moved key fails. Lines end in CRLF, the
    // last one too, with no blank line between sections.
    EXPECT_EQ(QString::fromLatin1(out.ToBytes()).toStdString(),
              (expected.join("\r\n") + "\r\n").toStdString());
}
