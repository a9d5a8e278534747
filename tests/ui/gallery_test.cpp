// The gallery: its window (tiles rendered from the styles' files, grouped, chosen with the
// mouse or the keys), the user's own folder joining it, and the main window's "New from
// Gallery ...", which asks about unsaved changes and loads the style as an unnamed project.
#include "project/gallery.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <deque>
#include <functional>

#include "platform/error.h"
#include "project/projectstate.h"
#include "project/settings.h"
#include "ui/galleryform.h"
#include "ui/mainform.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// Checks the gallery at three levels: the list of style files, the window that shows them as
// tiles, and the main window's command that loads a chosen one. The fixture points XDG_DATA_HOME
// at an empty temporary folder before a gallery is listed, so the user's styles are those a test
// writes. Tests of the window alone build a TGalleryForm and read its result directly; tests of
// the command go through WithGallery, which answers the modal window from inside its own event
// loop, mostly with Take. Questions from the main window are recorded and answered from the
// answers queue.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The image brevin-render writes for the project's first caption at scale 1, as PNG.
QImage ExportedFirstImage(const QString& project) {
    // The folder is deleted on return. That is early enough, since QImage reads the whole file in
    // its constructor.
    QTemporaryDir out;
    QProcess p;
    // Runs the real command-line program; its JSON output on standard output tells where the files
    // were written, so no file name is assumed here.
    p.start(QStringLiteral(BREVIN_RENDER),
            {"-q", "--json", "-f", "png", "--scales", "1", "-o", out.path(), project});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray files =
        QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("files").toArray();
    // The list may also hold files of other kinds. The first entry of kind "image" is taken as the
    // first caption's.
    for (const QJsonValue& f : files) {
        const QJsonObject file = f.toObject();
        if (file.value("kind").toString() == "image") return QImage(file.value("path").toString());
    }
    ADD_FAILURE() << "no image written for " << project.toStdString();
    // A null image, so that the caller's assertion stops the test before it compares pixels.
    return {};
}

// Each test has its own user data folder: the user's gallery is what the test puts there.
class Gallery : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        // Records the text and the buttons offered, then takes the next answer from the front of
        // the queue. An empty queue means No, so an unexpected question cannot block a test but
        // still shows in questions.
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons) {
            questions << text;
            offered.push_back(buttons);
            if (answers.empty()) return QMessageBox::No;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    void TearDown() override {
        // Put back because the environment is shared by all tests of the process, while data is
        // deleted with this fixture.
        qputenv("XDG_DATA_HOME", savedDataHome);
        WindowTest::TearDown();
    }

    QString UserGallery() const { return data.filePath("brevin/gallery"); }
    // The name is appended directly, so the installed folder's path has to end with a separator.
    static QString Shipped(const QString& name) { return InstalledGalleryFolder() + name; }

    // Runs `command` while the gallery window it opens is answered by `answer`.
    static void WithGallery(const std::function<void()>& command,
                            const std::function<void(TGalleryForm&)>& answer) {
        bool seen = false;
        // Queued before the command runs, because the command does not return while the gallery is
        // open. The modal window's event loop then fires the timer, and the answer is given from
        // within it.
        QTimer::singleShot(0, [&] {
            auto* gallery = qobject_cast<TGalleryForm*>(QApplication::activeModalWidget());
            if (!gallery) {
                // Some other modal window came up instead. Closing it lets the command return, and
                // seen stays false, so the expectation below reports it.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            seen = true;
            // The answer has to close the gallery, by accepting or rejecting it; otherwise
            // command() below would not return.
            answer(*gallery);
        });
        command();
        EXPECT_TRUE(seen) << "the gallery window did not open";
    }
    // Takes the style of that file by its tile, as a click and "use style" do.
    static void Take(TGalleryForm& gallery, const QString& path) {
        const auto& tiles = gallery.Tiles();
        for (size_t i = 0; i < tiles.size(); ++i) {
            // Compared as QFileInfo, so two spellings of one path still match.
            if (QFileInfo(tiles[i].style.path) != QFileInfo(path)) continue;
            // The click only selects the tile. The style is taken by the button pressed after the
            // index is checked.
            QTest::mouseClick(tiles[i].button, Qt::LeftButton);
            EXPECT_EQ(gallery.CurrentIndex(), int(i));
            gallery.findChild<QPushButton*>("BtnChoose")->click();
            return;
        }
        ADD_FAILURE() << "no tile for " << path.toStdString();
        // Closes the window even though the tile is missing, so that a failure does not leave the
        // modal loop running.
        gallery.reject();
    }

    QByteArray savedDataHome;
    QTemporaryDir data;
    QStringList questions;
    std::vector<QMessageBox::StandardButtons> offered;
    // Used up from the front, one for each question; once empty, the hook answers No.
    std::deque<QMessageBox::StandardButton> answers;
};

TEST_F(Gallery, EveryShippedStyleReadsWithoutAWarning) {
    const std::vector<GalleryStyle> styles = ListGalleryStyles({InstalledGalleryFolder()});
    // A lower bound, so styles can be added without touching the test.
    EXPECT_GE(styles.size(), 24u);
    ProjectState project;
    QStringList warnings;
    // One ProjectState reads all the files in turn, and the handler collects what it complains
    // about.
    project.SetWarningHandler([&](const QString& text) { warnings << text; });
    for (const GalleryStyle& style : styles) {
        SCOPED_TRACE(style.path.toStdString());
        EXPECT_NE(style.group, "other");
        EXPECT_NO_THROW(project.ReadProjectFile(style.path));
        EXPECT_EQ(warnings, QStringList());
        // Emptied after each file, so that one style's warning is not reported again for the next.
        warnings.clear();
        EXPECT_GE(project.Captions().size(), 3);
    }
}

TEST(GalleryStyleNames, GroupAndNameComeFromTheFileName) {
    // The part before the first hyphen is the group if it is a known one, whatever its case, and
    // the rest is the name with hyphens as spaces: "rounded-deep-sea" gives "rounded" and "deep
    // sea". An unknown prefix stays in the name, so "shiny-thing" is "shiny thing" under "other".
    // With nothing after the hyphen, "tabs-" keeps its full name but still belongs to "tabs".
    const struct {
        const char *file, *group, *name;
    } cases[] = {
        {"/g/pill-ocean.btn", "pill", "ocean"},
        {"/g/rounded-deep-sea.btn", "rounded", "deep sea"},
        {"/g/EMAIL-Blue.btn", "email", "Blue"},
        {"/g/mine.btn", "other", "mine"},
        {"/g/shiny-thing.btn", "other", "shiny thing"},
        {"/g/tabs-.btn", "tabs", "tabs-"},
    };
    for (const auto& c : cases) {
        const GalleryStyle s = GalleryStyleOf(c.file);
        EXPECT_EQ(s.group, c.group) << c.file;
        EXPECT_EQ(s.name, c.name) << c.file;
    }
}

// The tile shows what the exporter writes for the style's first caption, pixel for pixel:
// margins, alpha and the states' common room included.
TEST_F(Gallery, EveryThumbnailIsTheExportersScaleOneImageOfTheFirstCaption) {
    TGalleryForm gallery(GalleryFolders());
    ASSERT_GE(gallery.Tiles().size(), 24u);
    // Starts the exporter once for each tile, which makes this a slow test.
    for (const TGalleryForm::Tile& tile : gallery.Tiles()) {
        SCOPED_TRACE(tile.style.path.toStdString());
        EXPECT_EQ(tile.problem, QString());
        const QImage exported = ExportedFirstImage(tile.style.path);
        // Two null images would compare as equal, so both are ruled out first.
        ASSERT_FALSE(exported.isNull());
        ASSERT_FALSE(tile.image.isNull());
        EXPECT_EQ(tile.image.size(), exported.size());
        // Both sides are brought to one format, since the exporter's PNG and the tile may store
        // their pixels differently. Alpha is part of the comparison.
        EXPECT_TRUE(tile.image.convertToFormat(QImage::Format_ARGB32) ==
                    exported.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(Gallery, TilesStandUnderTheHeadingOfTheirGroupInTheGroupsOrder) {
    TGalleryForm gallery(GalleryFolders());
    gallery.show();
    // Gives the layout time to place the tiles; the positions read below mean nothing before that.
    QTest::qWait(20);
    // Below any real position, so the first tile passes the order check.
    int lastTop = -1;
    QString lastGroup;
    for (const TGalleryForm::Tile& tile : gallery.Tiles()) {
        QLabel* heading = gallery.Heading(tile.style.group);
        ASSERT_NE(heading, nullptr);
        EXPECT_TRUE(heading->isVisible()) << qPrintable(tile.style.group);
        // Tile and heading may have different parents, so both positions are mapped to the gallery
        // window before they are compared.
        const int top = tile.button->mapTo(&gallery, QPoint()).y();
        EXPECT_GT(top, heading->mapTo(&gallery, QPoint()).y());
        // Equal is allowed because tiles in one row share the same top; a smaller value would mean
        // a tile out of order.
        EXPECT_GE(top, lastTop) << qPrintable(tile.style.path);
        lastTop = top;
        EXPECT_EQ(tile.button->text(), tile.style.name);
        EXPECT_FALSE(tile.button->icon().isNull());
        lastGroup = tile.style.group;
    }
    // No file of the shipped gallery falls outside the seven groups.
    EXPECT_FALSE(gallery.Heading("other")->isVisible());
}

TEST_F(Gallery, ArrowKeysMoveBetweenTilesAndEnterTakesOne) {
    TGalleryForm gallery(GalleryFolders());
    gallery.show();
    QTest::qWait(20);
    const auto& tiles = gallery.Tiles();
    ASSERT_GE(tiles.size(), 24u);
    // The first style is chosen and has the focus.
    EXPECT_EQ(gallery.CurrentIndex(), 0);
    EXPECT_TRUE(tiles[0].button->hasFocus());
    // Sends the key to the tile that is current at that moment and returns the index afterwards,
    // so the presses below build on one another.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(tiles[size_t(gallery.CurrentIndex())].button, key);
        return gallery.CurrentIndex();
    };
    EXPECT_EQ(press(Qt::Key_Right), 1);
    EXPECT_EQ(press(Qt::Key_Left), 0);
    EXPECT_EQ(press(Qt::Key_End), int(tiles.size()) - 1);
    EXPECT_TRUE(tiles.back().button->hasFocus());
    EXPECT_TRUE(tiles.back().button->isChecked());
    EXPECT_EQ(press(Qt::Key_Home), 0);
    // How many tiles fit in a row depends on the layout, so the test asks for a lower tile and not
    // for a fixed index.
    const int below = press(Qt::Key_Down);
    EXPECT_GT(tiles[size_t(below)].button->mapTo(&gallery, QPoint()).y(),
              tiles[0].button->mapTo(&gallery, QPoint()).y());
    EXPECT_EQ(press(Qt::Key_Up), 0);
    // Down and Up ended on tile 0, so this makes tile 1 current for the Return below.
    press(Qt::Key_Right);
    QTest::keyClick(tiles[1].button, Qt::Key_Return);
    // The window was opened with show() and not exec(), so its outcome is read from result().
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
    EXPECT_EQ(gallery.Chosen(), tiles[1].style.path);
}

TEST_F(Gallery, ADoubleClickTakesTheStyleAndCancelTakesNone) {
    {
        TGalleryForm gallery(GalleryFolders());
        gallery.show();
        QTest::qWait(20);
        // Tile 2 is not the one chosen at the start, so the double click must both select and
        // accept.
        QTest::mouseDClick(gallery.Tiles()[2].button, Qt::LeftButton);
        EXPECT_EQ(gallery.result(), QDialog::Accepted);
        EXPECT_EQ(gallery.Chosen(), gallery.Tiles()[2].style.path);
    }
    TGalleryForm gallery(GalleryFolders());
    gallery.show();
    QTest::qWait(20);
    gallery.findChild<QPushButton*>("BtnCancel")->click();
    EXPECT_EQ(gallery.result(), QDialog::Rejected);
    // Chosen() is empty after a cancel, although the first tile was selected when the window
    // opened.
    EXPECT_FALSE(gallery.Chosen());
}

// The user's folder joins the list: its styles in their groups, one of another name under
// "More styles", and a file that is no project a disabled tile that says why.
TEST_F(Gallery, TheUsersFolderJoinsTheList) {
    // The folder is listed before the test has written anything into it. The separator is added
    // because the list is compared by exact string.
    ASSERT_TRUE(GalleryFolders().contains(WithTrailingBackslash(UserGallery())));
    QByteArray mine = ReadAll(Shipped("pill-ocean.btn"));
    ASSERT_FALSE(mine.isEmpty());
    // Gives the copy captions of its own, so that loading it at the end cannot be mistaken for
    // loading the shipped style.
    mine.replace("morecaptions=Home^Products^Pricing^Contact", "morecaptions=Mine^Yours");
    WriteAll(UserGallery() + "/pill-my-own.btn", mine);
    WriteAll(UserGallery() + "/favourite.btn", mine);
    WriteAll(UserGallery() + "/broken.btn", "no project here\n");

    TGalleryForm gallery(GalleryFolders());
    const auto& tiles = gallery.Tiles();
    // Returns a pointer into the gallery's own list, valid while that gallery lives, or null if no
    // tile has the file name.
    const auto find = [&](const QString& name) -> const TGalleryForm::Tile* {
        for (const auto& t : tiles)
            if (QFileInfo(t.style.path).fileName() == name) return &t;
        return nullptr;
    };
    const TGalleryForm::Tile* own = find("pill-my-own.btn");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->style.group, "pill");
    EXPECT_EQ(own->style.name, "my own");
    EXPECT_TRUE(own->button->isEnabled());
    EXPECT_EQ(own->problem, QString());
    EXPECT_EQ(find("favourite.btn")->style.group, "other");
    // This gallery is not shown, so isVisible() would be false for all headings; isHidden() tells
    // whether this one was hidden on purpose.
    EXPECT_FALSE(gallery.Heading("other")->isHidden());
    const TGalleryForm::Tile* broken = find("broken.btn");
    ASSERT_NE(broken, nullptr);
    // The unreadable file keeps its tile but cannot be chosen, and it counts among the three added
    // to the shipped ones below.
    EXPECT_FALSE(broken->button->isEnabled());
    EXPECT_TRUE(broken->problem.contains("is not a project file")) << qPrintable(broken->problem);
    EXPECT_TRUE(broken->button->toolTip().contains(broken->problem));
    // The shipped styles are all still there.
    EXPECT_EQ(tiles.size(), ListGalleryStyles({InstalledGalleryFolder()}).size() + 3);

    // Taken from the main window, it is loaded with its own captions.
    auto form = Start();
    // The command opens a second gallery window, so the tile is looked up there again by path.
    WithGallery([&] { form->NewFromGalleryClick(); },
                [&](TGalleryForm& g) { Take(g, own->style.path); });
    EXPECT_EQ(form->Captions()->Lines(), QStringList({"Mine", "Yours"}));
    // The style's own path is not kept as the project file, even for a file from the user's
    // folder.
    EXPECT_FALSE(form->State().ProjectFile());
}

TEST_F(Gallery, TheFilesMenuHasTheEntryOnCtrlNAndNothingElseUsesTheKey) {
    auto form = Start();
    QAction* entry = form->findChild<QAction*>("newfromgallery1");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(form->Form().Files1->actions().contains(entry));
    EXPECT_TRUE(entry->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_N)));
    EXPECT_FALSE(entry->statusTip().isEmpty());
    EXPECT_EQ(entry->toolTip(), entry->statusTip());
    // Goes through the window's other actions, since a key bound to two of them is ambiguous in Qt
    // and runs neither.
    for (QAction* a : form->findChildren<QAction*>()) {
        if (a == entry) continue;
        EXPECT_FALSE(a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_N)))
            << qPrintable(a->objectName());
    }
    // The key opens the gallery.
    WithGallery([&] { QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier); },
                [](TGalleryForm& g) { g.reject(); });
}

TEST_F(Gallery, ATakenStyleIsAnUnnamedProjectWithAFreshHistory) {
    auto form = Start();
    const QString style = Shipped("pill-ocean.btn");
    // An edit before, so that the history has a step.
    form->Form().iButtonWidth->setValue(200);
    // The width edit marked the project as modified. Clearing the mark leaves the undo step but
    // removes the reason for a question.
    form->State().SetModified(false);
    WithGallery([&] { EXPECT_EQ(form->NewFromGalleryClick(), TMainForm::Outcome::Done); },
                [&](TGalleryForm& g) { Take(g, style); });
    EXPECT_EQ(questions, QStringList());  // nothing was unsaved
    EXPECT_FALSE(form->State().ProjectFile());
    EXPECT_TRUE(form->windowTitle().endsWith("[none]")) << qPrintable(form->windowTitle());
    EXPECT_FALSE(form->State().Modified());
    EXPECT_FALSE(form->windowTitle().contains('*'));
    // The style's own width has replaced the 200 set above.
    EXPECT_EQ(form->Button().Breedte(), 168);
    EXPECT_EQ(form->Captions()->Lines(), QStringList({"Home", "Products", "Pricing", "Contact"}));
    // The step made by that edit is gone, so undo cannot lead from the style back into the earlier
    // project.
    EXPECT_EQ(form->UndoStack()->count(), 0);
    EXPECT_FALSE(form->Recent().Items().contains(style));
    // Saving asks for a name, and the gallery's file stays as it was.
    const QByteArray before = ReadAll(style);
    // No file name is queued, so the save dialog counts as cancelled. That it was asked at all
    // shows that the project has no name.
    EXPECT_EQ(form->BtnSaveProjectClick(), TMainForm::Outcome::Cancelled);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(ReadAll(style), before);
    const QString saved = config.filePath("mine.btn");
    files.push_back(saved);
    EXPECT_EQ(form->BtnSaveProjectClick(), TMainForm::Outcome::Done);
    EXPECT_EQ(form->State().ProjectFile(), saved);
    // Checked again after a save that succeeded: the text went to the new file, not to the
    // gallery's.
    EXPECT_EQ(ReadAll(style), before);
}

// A modified project: the question comes after the style is taken; Cancel keeps the
// project as it was, No drops it for the style.
TEST_F(Gallery, TheQuestionAboutUnsavedChangesComesFirst) {
    auto form = Start();
    const QString project = config.filePath("work.btn");
    WriteAll(project, "[text]\r\nmorecaptions=One^Two\r\n[dimensions]\r\nbutwidth=120\r\n");
    ASSERT_EQ(form->LoadProjectFile(project), TMainForm::Outcome::Done);
    // From here the window holds 140 and the file 120, which lets the checks below tell the edited
    // project from the saved one.
    form->Form().iButtonWidth->setValue(140);
    ASSERT_TRUE(form->State().Modified());
    // Title and step count are kept to show that a cancel changes neither.
    const QString title = form->windowTitle();
    const int steps = form->UndoStack()->count();

    answers = {QMessageBox::Cancel};
    WithGallery([&] { EXPECT_EQ(form->NewFromGalleryClick(), TMainForm::Outcome::Cancelled); },
                [&](TGalleryForm& g) { Take(g, Shipped("flat-ocean.btn")); });
    ASSERT_EQ(questions.size(), 1);
    // Without a Cancel button the user could not back out after taking a style.
    EXPECT_TRUE(offered[0].testFlag(QMessageBox::Cancel));
    EXPECT_EQ(form->State().ProjectFile(), project);
    EXPECT_TRUE(form->State().Modified());
    // Still the edited width, neither the file's 120 nor the style's 150.
    EXPECT_EQ(form->Button().Breedte(), 140);
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(form->UndoStack()->count(), steps);

    // Cancelled in the gallery: not even the question.
    WithGallery([&] { EXPECT_EQ(form->NewFromGalleryClick(), TMainForm::Outcome::Cancelled); },
                [](TGalleryForm& g) { g.reject(); });
    // The count has not moved since the first round, so leaving the gallery without a style asks
    // nothing.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(form->Button().Breedte(), 140);

    // The hook would answer No with an empty queue too; it is queued here to make the choice
    // plain.
    answers = {QMessageBox::No};
    WithGallery([&] { EXPECT_EQ(form->NewFromGalleryClick(), TMainForm::Outcome::Done); },
                [&](TGalleryForm& g) { Take(g, Shipped("flat-ocean.btn")); });
    EXPECT_EQ(questions.size(), 2);
    // The width from the flat-ocean style, so the edited 140 was dropped.
    EXPECT_EQ(form->Button().Breedte(), 150);
    EXPECT_FALSE(form->State().ProjectFile());
    EXPECT_FALSE(form->State().Modified());
    // The project dropped was not written.
    EXPECT_TRUE(ReadAll(project).contains("butwidth=120"));
}

}  // namespace
