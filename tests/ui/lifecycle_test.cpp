/*
 * Runs the main window through whole program sessions: start, edit, save, load, import, translate,
 * close and start again. Consecutive Start() calls in one test act as successive runs that share
 * the settings file under config, so what one form writes on closing is what the next one reads.
 * Message boxes and file dialogs are answered from queues, which a test fills before it calls a
 * command, and the texts and requests they record are checked afterwards. Language files are
 * written into the program's own folders and the active language outlives a form, so tests that
 * touch either clean up after themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "project/settings.h"
#include "ui/mainform.h"
#include "ui/translateform.h"
#include "ui_mainform.h"
#include "ui_translateform.h"
#include "window_test.h"

namespace {

// Each test answers every dialog itself.
class Lifecycle : public WindowTest {
  protected:
    // Both handlers capture this and read the members at the moment of the call, so a test can
    // change its answers between two commands. They may run only while the fixture exists.
    void SetUp() override {
        WindowTest::SetUp();
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons) {
            // Recorded before the answer is chosen, as "title: text", which is the form the
            // expectations compare with.
            messages << title + ": " + text;
            // With nothing queued the answer is No, so an unexpected question never blocks a test;
            // it still shows up in messages.
            if (answers.empty()) return QMessageBox::No;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
        // An empty optional plays the user cancelling the choice of a predefined path.
        TMainForm::Dialogs().predefinedPath = [this](IniFile&, QWidget*) { return predefined; };
    }

    // The ini file the window reads at start and writes on closing. Tests write it before Start()
    // to set up a stored state.
    QString SettingsPath() const { return config.filePath("Tolvane/Brevin/Brevin.ini"); }
    // Writes a project below the work folder and returns its full path. The default content holds
    // two captions split at "^", so a successful load shows as the lines "A" and "B".
    QString Project(const QString& name,
                    const QByteArray& content = "[text]\r\nmorecaptions=A^B\r\n") {
        const QString path = work.filePath(name);
        WriteAll(path, content);
        return path;
    }

    // Holds the projects and images of one test, apart from the settings in config, and is deleted
    // with the fixture.
    QTemporaryDir work;
    QStringList messages;
    // Taken from the front, one for each message box, so the order must match the order of the
    // questions.
    std::deque<QMessageBox::StandardButton> answers;
    std::optional<QString> predefined;
};

}  // namespace

TEST_F(Lifecycle, FirstRunStartsWithTheDefaults) {
    auto form = Start();
    EXPECT_EQ(form->size(), QSize(720, 480));
    EXPECT_EQ(form->pos(), QPoint(10, 10));
    // Pane 0 of the splitter is the editor panel, whose height is also stored as split1.
    EXPECT_EQ(form->Form().Splitter1->sizes().value(0), 239);
    const TZandel& b = form->Button();
    EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(316, 86));
    EXPECT_EQ(QPoint(b.Left(), b.Top()), QPoint(20, 20));
    EXPECT_EQ(b.Color(), 0x0052BAD3);
    EXPECT_EQ(form->State().CanvasColor(), 0x00848484);
    EXPECT_TRUE(b.UseGradient());
    EXPECT_TRUE(b.UseGradText());
    EXPECT_EQ(form->Captions()->Lines(), (QStringList{"Brevin 5.0", "home page", "info", "links"}));
    EXPECT_EQ(form->State().Naming().prefix, "up_");
    EXPECT_EQ(form->App().language, "English");
    // With no TempPath stored, the program's own folder serves as the temporary path.
    EXPECT_EQ(form->TempPath(), ProgramFolder());
    EXPECT_EQ(form->windowTitle(), "Brevin 5.0 [none]");
    // Filling in defaults must not count as an edit, or leaving an untouched first run would raise
    // the save question.
    EXPECT_FALSE(form->State().Modified());
    // The settings folder already exists after the start, before closing has written anything into
    // it.
    EXPECT_TRUE(QFileInfo(config.filePath("Tolvane/Brevin")).isDir());
}

TEST_F(Lifecycle, ExitWithoutEditsAsksNothingAndWritesTheSettingsInOrder) {
    auto form = Start();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(messages.isEmpty());
    // Opened after close(), because closing is what writes the settings.
    const IniFile ini(SettingsPath());
    // The lists are compared in full, so a new, missing or moved section fails here just as a
    // wrong name does.
    EXPECT_EQ(ini.Sections(),
              (QStringList{"Window", "Files", "dimensions", "colors", "font", "text", "gradient",
                           "gradientT", "3d", "shadow", "trans", "texture", "paths", "options"}));
    EXPECT_EQ(ini.ReadSection("Window"),
              (QStringList{"Width", "Height", "Top", "Left", "State", "split1"}));
    EXPECT_EQ(ini.ReadString("text", "project", ""), "[none]");
    EXPECT_EQ(ini.ReadString("options", "cTaal", ""), "English");
}

TEST_F(Lifecycle, AnEditIsAskedAboutAndRestoredAtTheNextStart) {
    {
        auto form = Start();
        form->Form().iBevelWidth->setValue(9);
        form->Captions()->SetLines({"one", "two"});
        // The caption editor and the state are set separately here, so both get the same two lines
        // and agree when the form closes.
        form->State().SetCaptionList({"one", "two"});
        answers = {QMessageBox::Cancel};
        EXPECT_FALSE(form->close());  // cancel keeps the window open
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], "Brevin: Before closing the program save buttons as project?");
        // The cancelled close left the edits unsaved, so the second close asks again and needs an
        // answer of its own.
        answers = {QMessageBox::No};
        EXPECT_TRUE(form->close());
    }
    // No skips only the project file. The settings still carry bevel width 9 and the two captions
    // to the next run, where they are read back as a starting point and not as edits.
    auto again = Start();
    EXPECT_EQ(again->Button().BevelWidth(), 9);
    EXPECT_EQ(again->Captions()->Lines(), (QStringList{"one", "two"}));
    EXPECT_FALSE(again->State().Modified());
}

// Four runs share one settings file: normal, maximized, minimized, and a last one that must come
// up minimized. The inner scopes destroy a form before the next one starts.
TEST_F(Lifecycle, MaximizedAndMinimizedRoundTrips) {
    {
        auto form = Start();
        form->resize(700, 500);
        form->move(30, 40);
        ASSERT_TRUE(form->close());
    }
    {
        auto form = Start();
        EXPECT_EQ(form->size(), QSize(700, 500));
        form->showMaximized();
        // Lets the event loop deliver the change of window state before close() stores it.
        QTest::qWait(10);
        ASSERT_TRUE(form->close());
    }
    const IniFile ini(SettingsPath());
    // State is stored as a number: 3 for a maximized window and 2 for a minimized one.
    EXPECT_EQ(ini.ReadInteger("Window", "State", 0), 3);
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 700);  // the normal size stays stored
    {
        // Starts maximized from the stored 3, then is minimized, so the next stored state replaces
        // 3 with 2.
        auto form = Start();
        EXPECT_TRUE(form->isMaximized());
        form->showMinimized();
        QTest::qWait(10);
        ASSERT_TRUE(form->close());
    }
    EXPECT_EQ(IniFile(SettingsPath()).ReadInteger("Window", "State", 0), 2);
    auto form = Start();
    QTest::qWait(20);
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(Lifecycle, AStoredPlaceOffTheScreenComesBackOnIt) {
    // At Top -500 with height 480 the window would end at -20, wholly above a screen that begins
    // at 0, although 20 of its 720 pixels would still overlap sideways.
    WriteAll(SettingsPath(),
             "[Window]\r\nState=1\r\nWidth=720\r\nHeight=480\r\nTop=-500\r\nLeft=-700\r\n");
    auto form = Start();
    EXPECT_EQ(form->size(), QSize(720, 480));
    // Compares the frame and not just the client area, so the title bar has to be reachable as
    // well.
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}

TEST_F(Lifecycle, CommandLineProjectInMixedCaseIsUsedAsGiven) {
    // Both the folder and the suffix have capitals. The suffix must be recognised in any case,
    // while the title has to show the path unchanged.
    const QString path =
        Project("Mixed Case/My Buttons.BTN", "[text]\r\nmorecaptions=Alpha^Beta\r\n");
    auto form = Start({path});
    EXPECT_EQ(form->windowTitle(), "Brevin 5.0 " + path);
    EXPECT_EQ(form->Captions()->Lines(), (QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(form->State().Modified());
    // A project opened from the command line is not added to the recent list.
    EXPECT_TRUE(form->Recent().Items().isEmpty());

    // A path that does not exist is passed over, and the program starts with an unnamed project.
    auto ignored = Start({work.filePath("missing.btn")});
    EXPECT_EQ(ignored->windowTitle(), "Brevin 5.0 [none]");
}

TEST_F(Lifecycle, FilesSectionSpellingsReadTheSame) {
    WriteAll(SettingsPath(), "[Files]\r\nTempPath=/tmp/a\r\nufname=menu\r\n");
    // The temporary form is destroyed at the end of this statement, so the name is copied out
    // before the settings are rewritten.
    const QString together = Start()->State().Naming().userName;
    // The same values, now split over two sections whose names differ only in case. ufname must be
    // found in the second one although TempPath stands in the first.
    WriteAll(SettingsPath(), "[Files]\r\nTempPath=/tmp/a\r\n[files]\r\nufname=menu\r\n");
    auto form = Start();
    EXPECT_EQ(together, "menu");
    EXPECT_EQ(form->State().Naming().userName, "menu");
    // The stored "/tmp/a" has no final slash; the form adds one.
    EXPECT_EQ(form->TempPath(), "/tmp/a/");
}

TEST_F(Lifecycle, UnreadableColourInTheSettingsStillStarts) {
    // One valid and one invalid colour in the same section, to show that the bad value does not
    // take the good one down with it.
    WriteAll(SettingsPath(), "[colors]\r\nbackground=$00112233\r\nborder=reddish\r\n");
    auto form = Start();
    // Gives the event loop time to show a report that comes after the start itself.
    QTest::qWait(20);
    ASSERT_FALSE(messages.isEmpty());
    // The text names section, key and offending value, so a user can find the entry in the file.
    EXPECT_EQ(messages.last(), "Brevin: colors.border: 'reddish' is not a colour");
    EXPECT_EQ(form->Button().Color(), 0x00112233);
}

TEST_F(Lifecycle, SettingsThatCannotBeWrittenAreReportedAndKept) {
    // A folder blocks writing even for a user whom file permissions do not stop, so the test works
    // under root too.
    QDir().mkpath(SettingsPath());  // a folder where the file should be
    auto form = Start();
    // Settings that cannot be written are reported but do not keep the window open, unlike a
    // project save that fails at exit.
    EXPECT_TRUE(form->close());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("Unable to write to " + SettingsPath()))
        << messages.last().toStdString();
    // The folder in the way must not be removed to make room for the file.
    EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
}

TEST_F(Lifecycle, SettingsAndRegistryThatAreNoFilesReadAsMissingAndAreReplaced) {
    // A FIFO would wait for a writer for ever, /dev/zero would never end.
    const QString registry = config.filePath("Tolvane/Brevin/registry.ini");
    // mkfifo and link do not create parent folders, so the settings folder is made first.
    QDir().mkpath(QFileInfo(SettingsPath()).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsPath()).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", registry));
    auto form = Start();
    // Getting here at all is part of the check: a plain read of either file would have kept
    // Start() from returning.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    for (const QString& path : {SettingsPath(), registry}) {
        // isFile() follows symbolic links, so the link is ruled out separately. The registry must
        // be a new regular file in place of the link, not something written through it.
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << path.toStdString();
    }
    EXPECT_TRUE(IniFile(SettingsPath()).SectionExists("files"));
}

TEST_F(Lifecycle, SaveAsLoadAndTheRecentList) {
    auto form = Start();
    // Save with no project file: the save-as dialog proposes "untiteled".
    files = {work.filePath("first.btn")};
    // files holds the paths that the file dialogs will return, and requests records what each
    // dialog was asked to show.
    form->BtnSaveProjectClick();
    ASSERT_EQ(requests.size(), 1u);
    // This spelling is the proposed name itself, so it has to match to the letter.
    EXPECT_EQ(requests[0].fileName, "untiteled");
    EXPECT_EQ(requests[0].defaultSuffix, "btn");
    EXPECT_TRUE(QFileInfo::exists(work.filePath("first.btn")));
    EXPECT_EQ(form->windowTitle(), "Brevin 5.0 " + work.filePath("first.btn"));
    // A later save writes at once.
    form->Form().iBevelWidth->setValue(7);
    form->BtnSaveProjectClick();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(form->State().Modified());

    // Loading the same file twice leaves one entry; a 16th file drops the oldest.
    for (int i = 0; i < 2; ++i) {
        files = {work.filePath("first.btn")};
        form->BtnLoadProjectClick();
    }
    // The second load of the same path must not add a second entry.
    EXPECT_EQ(form->Recent().Items(), QStringList{work.filePath("first.btn")});
    // Loads p0 to p14. With first.btn that makes 16 files, so the list stays at 15 and first.btn,
    // the oldest, falls out.
    for (int i = 0; i < 15; ++i) {
        files = {Project(QStringLiteral("p%1.btn").arg(i))};
        form->BtnLoadProjectClick();
    }
    EXPECT_EQ(form->Recent().Items().size(), 15);
    EXPECT_FALSE(form->Recent().Items().contains(work.filePath("first.btn")));
    // The menu has three more actions than the list has files.
    EXPECT_EQ(form->RecentMenu()->actions().size(), 15 + 3);
    // The load dialog starts where the last one was.
    EXPECT_EQ(requests.back().folder, work.path() + "/");
    // Files that differ only in case are two entries.
    files = {Project("Case.btn")};
    form->BtnLoadProjectClick();
    files = {Project("case.btn")};
    form->BtnLoadProjectClick();
    EXPECT_TRUE(form->Recent().Items().contains(work.filePath("Case.btn")));
    EXPECT_TRUE(form->Recent().Items().contains(work.filePath("case.btn")));
}

TEST_F(Lifecycle, LoadAsksAboutUnsavedChanges) {
    auto form = Start();
    form->Form().iBorderWidth->setValue(3);
    files = {Project("x.btn")};
    // No throws the edit away and lets the load go on. The question is worded differently from the
    // one asked on closing.
    answers = {QMessageBox::No};
    form->BtnLoadProjectClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Brevin: Save buttons as project?");
    EXPECT_EQ(form->Captions()->Lines(), (QStringList{"A", "B"}));
}

TEST_F(Lifecycle, PredefinedPathsCancelEndsTheCommand) {
    auto form = Start();
    // With this box checked, saving as and loading first ask for a predefined path.
    form->Form().CBUsePathsForm->setChecked(true);
    predefined.reset();
    form->BtnSaveProjectAsClick();
    form->BtnLoadProjectClick();
    // No file dialog was opened, so both commands stopped at the cancelled path and did not fall
    // back to their usual folder.
    EXPECT_TRUE(requests.empty());
    predefined = work.path() + "/";
    form->BtnSaveProjectAsClick();
    ASSERT_EQ(requests.size(), 1u);
    // A path that was chosen becomes the folder in which the save dialog starts.
    EXPECT_EQ(requests[0].folder, work.path() + "/");
}

TEST_F(Lifecycle, DroppedFiles) {
    auto form = Start();
    // The suffix is accepted in capitals here too, and like a command line project a dropped one
    // stays out of the recent list.
    form->DropFiles({Project("Dropped.BTN", "[text]\r\nmorecaptions=Drop\r\n")});
    EXPECT_EQ(form->Captions()->Lines(), QStringList{"Drop"});
    EXPECT_TRUE(form->Recent().Items().isEmpty());
    // The content is a valid project, so it is the suffix alone that gets this file refused.
    form->DropFiles({Project("notes.txt")});
    EXPECT_EQ(messages.last(),
              "Information: " + work.filePath("notes.txt") + "\ris not a Brevin project file");
    form->DropFiles({Project("a.btn"), Project("b.btn")});
    EXPECT_EQ(messages.last(), "Brevin: Drop only one file at a time");
    // Neither of the two files was loaded: either would have replaced "Drop" with "A" and "B".
    EXPECT_EQ(form->Captions()->Lines(), QStringList{"Drop"});
    form->DropFiles({work.path()});  // a folder
    EXPECT_TRUE(messages.last().endsWith("is not a Brevin project file"));
}

TEST_F(Lifecycle, VersionFourImportWithoutValuesAndTwice) {
    auto form = Start();
    form->GetSettingsfromVersion4Click();
    // With no version 4 values to read, the import falls back to a window size of its own, not to
    // the 720 by 480 of a first run.
    EXPECT_EQ(form->size(), QSize(668, 458));
    EXPECT_EQ(QSize(form->Button().Width(), form->Button().Height()), QSize(316, 86));
    EXPECT_EQ(form->Captions()->Lines(), (QStringList{"Brevin 5.0", "home page", "info", "links"}));
    // An import replaces the button's values without a project file behind them, so it counts as
    // an unsaved change.
    EXPECT_TRUE(form->State().Modified());
    EXPECT_EQ(form->windowTitle(), "Brevin 5.0 [none]");
    // A second import must give the same values as the first, so nothing may add up or depend on
    // what was there before.
    const auto once = form->State().KeyValues();
    form->GetSettingsfromVersion4Click();
    const auto twice = form->State().KeyValues();
    // Asserted and not just expected, because the loop below uses one index for both lists.
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(once[i].value, twice[i].value) << once[i].key.toStdString();

    // Values of version 4 are read like the settings file's; a wrong type stops the import.
    form->UserRegistry().WriteString("Brevin\\colors", "background", "clRed");
    form->UserRegistry().WriteString("Brevin\\dimensions", "bevelwidth", "12");
    // A number stored where a text is expected. The colour and the bevel width are read before the
    // font, so they are applied although the import stops here.
    form->UserRegistry().WriteInteger("Brevin\\font", "name", 5);
    form->GetSettingsfromVersion4Click();
    EXPECT_EQ(form->Button().Color(), clRed);
    EXPECT_EQ(form->Button().BevelWidth(), 12);
    EXPECT_EQ(messages.last(), "Brevin: Invalid data type for 'name'");
}

TEST_F(Lifecycle, TexturesAnOpenedProjectCannotUseAreNamedInABoxAndRelativeOnesAreBesideIt) {
    auto form = Start();
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QDir(work.path()).mkpath("project/images"));
    ASSERT_TRUE(red.save(work.filePath("project/images/red.png")));
    // The first texture exists beside the project. The other two are missing, one in the normal
    // state and one in the hover state, so each must be reported under its own slot and state.
    const QString path = Project("project/p.btn",
                                 "[texture]\r\nfilebt=images/red.png\r\nfilete=gone.png\r\n"
                                 "[hover]\r\nuse=1\r\ntexture.filebt=gone.bmp\r\n");
    // Leaves only the reports of this load for the comparison of the whole list below.
    messages.clear();
    form->LoadProjectFile(path);
    EXPECT_EQ(form->Button().ButtonTexture().size(), QSize(4, 3));
    // The name stays relative as written in the project, although the image was found through the
    // project's folder.
    EXPECT_EQ(form->Button().ButtonTextureFile, "images/red.png");
    const QString folder = work.filePath("project");
    // One box for each missing file, in a fixed order, showing the full path that was tried and
    // not the relative name from the project.
    EXPECT_EQ(messages,
              QStringList({"Brevin: " + folder +
                               "/gone.png (caption texture of the normal state): The file does "
                               "not exist.",
                           "Brevin: " + folder +
                               "/gone.bmp (face texture of the hover state): The file does not "
                               "exist."}));
}

TEST_F(Lifecycle, TextureLoadErrorsKeepThePreviousTexture) {
    auto form = Start();
    QImage good(4, 3, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(work.filePath("good.png")));
    // Begins like a PNG and then breaks off, so the file is taken for a PNG and fails while it is
    // being decoded.
    WriteAll(work.filePath("bad.png"), "\x89PNG not really");
    files = {work.filePath("good.png")};
    // True addresses the texture of the button face, false that of the text.
    form->LoadTextureClick(true);
    EXPECT_EQ(form->Button().ButtonTextureFile, work.filePath("good.png"));
    EXPECT_EQ(form->Button().ButtonTexture().size(), QSize(4, 3));
    files = {work.filePath("bad.png")};
    form->LoadTextureClick(true);
    EXPECT_EQ(messages.last(), "Brevin: Error with loading png image");
    // A failed PNG clears the file name but leaves the 4 by 3 image loaded before it, so name and
    // image no longer go together.
    EXPECT_TRUE(form->Button().ButtonTextureFile.isEmpty());
    EXPECT_EQ(form->Button().ButtonTexture().size(), QSize(4, 3));
    // The text slot's dialog has its own title; an unknown type keeps its name.
    files = {work.filePath("logo.gif")};
    WriteAll(work.filePath("logo.gif"), "GIF89a");
    form->LoadTextureClick(false);
    EXPECT_EQ(requests.back().title, "load texture bitmap");
    EXPECT_EQ(messages.last(), "Brevin: Unknown file format");
    EXPECT_EQ(form->Button().TextTextureFile, work.filePath("logo.gif"));
    // Removing asks about unsaved changes, then empties the slot.
    answers = {QMessageBox::No};
    // Removal has to clear three things together: the image, the flag that uses it and the check
    // box that shows the flag.
    form->RemoveTextureClick(true);
    EXPECT_TRUE(form->Button().ButtonTexture().isNull());
    EXPECT_FALSE(form->Button().UseBitMapButton());
    EXPECT_FALSE(form->Form().CBTextureButton->isChecked());
}

TEST_F(Lifecycle, ChoosingALanguageTranslatesTheWindowAndIsRemembered) {
    const QString file = ProgramFolder() + "languages/Testish.ini";
    WriteAll(
        file,
        "[Info]\r\nLanguage=Testish\r\nName=Nobody\r\n[MainForm]\r\nBtnNextCap.Hint=volgende\r\n"
        "CBUseFix.Caption=  voor- en achtervoegsel  \r\n[Misc]\r\nmsg16=kwaliteit: %s\r\n");
    // The language file lies outside the temporary folders, and a failed ASSERT returns at once.
    // The destructor removes the file on that path as well, so other tests do not find it in their
    // menus.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{file};
    {
        auto form = Start();
        QAction* testish = nullptr;
        QStringList captions;
        for (QAction* a : form->LanguageMenu()->actions()) {
            captions << a->text();
            // The entry is found by its object name, which carries the language; captions are
            // collected for the failure text.
            if (a->objectName() == "Testish") testish = a;
        }
        ASSERT_NE(testish, nullptr) << captions.join("|").toStdString();
        EXPECT_TRUE(captions.contains("English"));
        EXPECT_TRUE(captions.contains("Custom"));
        EXPECT_TRUE(captions.contains("Place Language Files ..."));
        testish->trigger();
        EXPECT_TRUE(testish->isChecked());
        EXPECT_EQ(form->Form().BtnNextCap->statusTip(), "volgende");
        EXPECT_EQ(form->Form().CBUseFix->text(), "voor- en achtervoegsel");
        EXPECT_EQ(form->Form()._LJPG->text(), "kwaliteit: 75");
        EXPECT_TRUE(form->close());
    }
    // Closing stored the language, so the new form must come up translated without anyone touching
    // the menu.
    auto again = Start();
    EXPECT_EQ(again->App().language, "Testish");
    EXPECT_EQ(again->Form().BtnNextCap->statusTip(), "volgende");
    // The active language is shared by the whole process and would otherwise still be in force in
    // the tests that follow.
    SetActiveLanguageFile(nullptr);
}

TEST_F(Lifecycle, CustomAppliesTheSavedTranslationWorkAndIsRemembered) {
    // This local path hides the fixture's temporary folder of the same name for the rest of the
    // test.
    const QString work = UserLanguagesFolder() + "custom.ini";
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{work};
    // Looks the entry up in the given form's own menu, since an action found in one form is of no
    // use for the next. Gives null when there is none.
    const auto customEntry = [](TMainForm& form) -> QAction* {
        for (QAction* a : form.LanguageMenu()->actions())
            if (a->text() == "Custom") return a;
        return nullptr;
    };
    {
        auto form = Start();
        // "How to Translate ...": the work written with "Save Custom.ini".
        for (QAction* a : form->LanguageMenu()->actions())
            if (a->text() == "How to Translate ...") a->trigger();
        // The translation window is a child of the main form, so it can be found there once the
        // menu entry has opened it.
        auto* translate = form->findChild<T_TranslateForm*>();
        ASSERT_NE(translate, nullptr);
        // The [Info] section deliberately says English, so that a restart which went by this name
        // would check the wrong entry.
        translate->Form()._RichEdit1->setPlainText(
            "[Info]\nLanguage=English\n[MainForm]\nBtnNextCap.Hint=eigen volgende\n"
            "[Misc]\nmsg16=eigen kwaliteit: %s\n");
        translate->BtnSaveCustomIniClick();
        ASSERT_TRUE(QFileInfo(work).isFile());

        QAction* custom = customEntry(*form);
        ASSERT_NE(custom, nullptr);
        custom->trigger();
        EXPECT_TRUE(custom->isChecked());
        EXPECT_EQ(form->Form().BtnNextCap->statusTip(), "eigen volgende");
        EXPECT_EQ(form->Form()._LJPG->text(), "eigen kwaliteit: 75");
        EXPECT_TRUE(form->close());
    }
    // The next start comes back in the custom texts, with "Custom" checked, not the entry
    // whose caption the work file's [Info] Language repeats.
    auto again = Start();
    EXPECT_EQ(again->Form().BtnNextCap->statusTip(), "eigen volgende");
    ASSERT_NE(customEntry(*again), nullptr);
    EXPECT_TRUE(customEntry(*again)->isChecked());
    for (QAction* a : again->LanguageMenu()->actions()) {
        if (a->text() == "English") {
            EXPECT_FALSE(a->isChecked());
        }
    }
    EXPECT_TRUE(again->close());

    // Without the work file "Custom" falls back to English, as a missing language does.
    ASSERT_TRUE(QFile::remove(work));
    auto without = Start();
    EXPECT_EQ(without->App().language, "English");
    // This is the built-in English hint, so nothing of the custom text has been left behind.
    EXPECT_EQ(without->Form().BtnNextCap->statusTip(), "next caption");
    SetActiveLanguageFile(nullptr);
}

TEST_F(Lifecycle, AMissingStoredLanguageFallsBackToEnglish) {
    // No language file of this name exists, as after a file was deleted between two runs.
    WriteAll(SettingsPath(), "[options]\r\ncTaal=Gone\r\n");
    auto form = Start();
    EXPECT_EQ(form->App().language, "English");
    // Starts as false, so a menu without an English entry fails as well.
    bool checked = false;
    for (QAction* a : form->LanguageMenu()->actions())
        if (a->text() == "English") checked = a->isChecked();
    EXPECT_TRUE(checked);
}

TEST_F(Lifecycle, RebuildingTheLanguageMenuShowsNewFilesAndStopsAtABadName) {
    // Started before the files are written, so its first menu cannot contain them and the rebuild
    // has to read the folder again.
    auto form = Start();
    const QString folder = ProgramFolder() + "languages/";
    WriteAll(folder + "Nederlands.ini", "[Info]\r\nLanguage=Nederlands\r\n");
    WriteAll(folder + "9lives.ini", "[Info]\r\nLanguage=Bad\r\n");
    struct Remove {
        QStringList paths;
        ~Remove() {
            for (const QString& p : paths) QFile::remove(p);
        }
    } remove{{folder + "Nederlands.ini", folder + "9lives.ini"}};
    form->BuildLanguageMenu(true);
    QStringList captions;
    for (QAction* a : form->LanguageMenu()->actions()) captions << a->text();
    // "9lives" is no valid name: the list stops there, without the fixed entries.
    EXPECT_EQ(captions, QStringList{});
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains("9lives")) << messages.last().toStdString();
    // The bad file goes first. The guard may try to remove it again later, which does nothing
    // harmful.
    QFile::remove(folder + "9lives.ini");
    form->BuildLanguageMenu(true);
    captions.clear();
    for (QAction* a : form->LanguageMenu()->actions())
        if (!a->text().isEmpty()) captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"Deutsch", "English", "Nederlands", "Your Language ...", "Custom",
                           "How to Translate ...", "Place Language Files ..."}));
}

TEST_F(Lifecycle, BadProjectAndLanguageFilesLoseNothing) {
    auto form = Start();
    form->Captions()->SetLines({"mine"});
    const QString title = form->windowTitle();
    // Random bytes without a project section: a clear error, the project stays.
    QByteArray junk(5000, '\0');
    // Gives the same bytes on each run: 0, 138, 25 and so on, with values from 0 to 250 that
    // repeat after 251 bytes.
    for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919) % 251);
    form->LoadProjectFile(Project("junk.btn", junk));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith("junk.btn is not a project file"))
        << messages.last().toStdString();
    // The file is refused before anything is taken from it, so captions and title are as they
    // were.
    EXPECT_EQ(form->Captions()->Lines(), QStringList{"mine"});
    EXPECT_EQ(form->windowTitle(), title);

    // A language file with malformed lines: what can be read is used, the rest ignored.
    const QString file = ProgramFolder() + "languages/Broken.ini";
    // Mixes a section header without its bracket, a line without a key, a key without a value,
    // item indexes above the int range and below zero, a very long caption and a message with too
    // many placeholders. One valid hint between them must still be read.
    WriteAll(file,
             "[Info]\r\nLanguage=Broken\r\n\x01\xff\xfe junk\r\n[MainForm\r\n=no key\r\n"
             "BtnNextCap.Hint\r\n[MainForm]\r\ncbAntiAliasFont.items[99999999999]=x\r\n"
             "cbAntiAliasFont.items[-1]=y\r\nBtnPrevCap.Hint=back\r\nCBUseFix.Caption=" +
                 QByteArray(100000, 'v') + "\r\n[Misc]\r\nmsg16=%s %s %s\r\n");
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{file};
    form->LoadLanguage("Broken");
    EXPECT_EQ(form->Form().BtnPrevCap->statusTip(), "back");
    EXPECT_EQ(form->Form().CBUseFix->text().size(), 100000);
    // Neither bad index may add an item or overwrite an existing one, so the list keeps its five
    // entries.
    EXPECT_EQ(form->Form().cbAntiAliasFont->count(), 5);
    EXPECT_EQ(form->Form().cbAntiAliasFont->itemText(0), "none");
    SetActiveLanguageFile(nullptr);
}

// A save started by the exit question that fails keeps the window open, named or not; a
// cancelled save-as dialog still lets it close.
TEST_F(Lifecycle, AFailedSaveAtExitKeepsTheWindowOpen) {
    auto form = Start();
    form->Form().iBevelWidth->setValue(9);
    // The parent folders do not exist, so the file cannot be created whatever the user's rights
    // are.
    const QString unwritable = work.filePath("no/such/folder/x.btn");
    answers = {QMessageBox::Yes};
    files = {unwritable};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(messages.last(), "Brevin: Unable to write to " + unwritable);
    // A save that failed must not mark the project as saved, or the next close would drop the
    // edits without asking.
    EXPECT_TRUE(form->State().Modified());

    // A named project whose file became a folder cannot be written either.
    const QString named = Project("named.btn");
    // The form still holds the edit from the failed save, so loading asks first; No lets it go on.
    answers = {QMessageBox::No};
    form->LoadProjectFile(named);
    form->Form().iBevelWidth->setValue(3);
    // The file has to go before a folder can take its name.
    ASSERT_TRUE(QFile::remove(named));
    ASSERT_TRUE(QDir().mkpath(named));
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(messages.last().startsWith("Brevin: Unable to write to " + named));

    // Yes, then cancelling the save-as dialog of an unnamed project: the window closes.
    auto unnamed = Start();
    unnamed->Form().iBevelWidth->setValue(5);
    answers = {QMessageBox::Yes};
    // An empty queue plays a cancelled dialog. Nothing has failed then, so no error is shown and
    // the window may close.
    files = {};
    EXPECT_TRUE(unnamed->close());
}

// Every command that asks "Save buttons as project?" first ends when that save fails: the
// unsaved project stays and nothing replaces it.
TEST_F(Lifecycle, AFailedSaveBeforeReplacingTheProjectEndsTheCommand) {
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::blue);
    ASSERT_TRUE(texture.save(work.filePath("t.png")));
    const QString other = Project("other.btn", "[text]\r\nmorecaptions=Other\r\n");
    const QString unwritable = work.filePath("no/such/folder/x.btn");
    // Pairs a name for the failure output with the command to run, so that five different routes
    // to the same question go through one set of checks.
    const std::vector<std::pair<const char*, std::function<void(TMainForm&)>>> commands = {
        {"load", [](TMainForm& f) { f.BtnLoadProjectClick(); }},
        {"drop", [&](TMainForm& f) { f.DropFiles({other}); }},
        {"recent", [&](TMainForm& f) { f.OpenRecentProject(other); }},
        {"remove texture", [](TMainForm& f) { f.RemoveTextureClick(true); }},
        {"stand-alone colour editor", [](TMainForm& f) { f.BtnUseClick(); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        auto form = Start();
        // The texture and the caption give each command something to destroy: they are what a load
        // would replace and what removing the texture would clear.
        form->State().LoadFaceTexture(work.filePath("t.png"));
        form->State().SetTextureButton(true);
        form->Captions()->SetLines({"mine"});
        form->State().SetCaptionList({"mine"});
        answers = {QMessageBox::Yes};
        // If a command went on after the failed save, its open dialog would take the second path,
        // and the check of files.size() below would find 0 and not 1.
        files = {unwritable, other};  // the save-as dialog, then an open dialog
        messages.clear();
        run(*form);
        ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
        EXPECT_EQ(messages[0], "Brevin: Save buttons as project?");
        EXPECT_EQ(messages[1], "Brevin: Unable to write to " + unwritable);
        EXPECT_EQ(files.size(), 1u);  // no open dialog
        EXPECT_EQ(form->Captions()->Lines(), QStringList{"mine"});
        EXPECT_EQ(form->windowTitle(), "Brevin 5.0 [none]");
        EXPECT_TRUE(form->State().Modified());
        EXPECT_TRUE(form->Button().UseBitMapButton());
        EXPECT_FALSE(form->Button().ButtonTexture().isNull());
        EXPECT_TRUE(form->isVisible());
        answers = {QMessageBox::No};
    }
}

// The editor panel's height is part of a project: read on opening, stored as shown.
TEST_F(Lifecycle, TheEditorPanelHeightIsReadAndWrittenWithTheProject) {
    auto form = Start();
    // The project stores nothing but the panel height, and 262 differs from the first-run 239, so
    // the value can only come from the file.
    const QString path = Project("split.btn", "[Window]\r\nsplit1=262\r\n");
    form->LoadProjectFile(path);
    EXPECT_EQ(form->Form().Splitter1->sizes().value(0), 262);
    form->Form().Splitter1->setSizes({248, 200});
    // Loading gave the project a name, so this writes to the same path without a dialog.
    form->BtnSaveProjectClick();
    EXPECT_EQ(IniFile(path).ReadInteger("Window", "split1", 0), 248);
}

// The import loads the imported language with its menu entry at once, and a stored
// minimized state minimizes the window as at start-up.
TEST_F(Lifecycle, VersionFourImportAppliesTheLanguageAndTheMinimizedState) {
    // Written before the start, so the language already has its menu entry when the import asks
    // for it.
    WriteAll(ProgramFolder() + "languages/Testish.ini",
             "[Info]\r\nLanguage=Testish\r\n[MainForm]\r\nBtnNextCap.Hint=volgende\r\n");
    auto form = Start();
    form->UserRegistry().WriteString("Brevin\\options", "cTaal", "Testish");
    // The state is stored as text here, and 2 has the same meaning as in the settings file.
    form->UserRegistry().WriteString("Brevin\\Window", "State", "2");
    form->GetSettingsfromVersion4Click();
    // The window is minimized through the event loop, so it needs a moment before isMinimized()
    // can be checked.
    QTest::qWait(20);
    EXPECT_EQ(form->Form().BtnNextCap->statusTip(), "volgende");
    QAction* testish = nullptr;
    for (QAction* a : form->LanguageMenu()->actions())
        if (a->objectName() == "Testish") testish = a;
    ASSERT_NE(testish, nullptr);
    EXPECT_TRUE(testish->isChecked());
    EXPECT_TRUE(form->isMinimized());
    SetActiveLanguageFile(nullptr);
    QFile::remove(ProgramFolder() + "languages/Testish.ini");
}
