/*
 * Drives the folder window through its own buttons and edit fields, looked up by object name, and
 * compares what it shows with what reaches a settings file in a temporary folder. Rows are stored
 * first, then the window is opened on the same settings, clicked, and the file is read again from
 * disk. Message boxes and the folder dialog are replaced by callbacks, so no real box can block a
 * run and each question can be checked and answered. Tests of the returned path go through the
 * modal call itself, with a timer doing the user's part. The last test checks the folder functions
 * without a window.
 */
#include "ui/pathform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "platform/inifile.h"

namespace {

// Rows count from 1, as in the object names PathEdit1, PathEdit2 and so on. An unknown row gives a
// null pointer, which the callers use unchecked, so a renamed control stops the test with a crash
// instead of a failed expectation.
QLineEdit* Edit(const TPathForm& form, int row) {
    return form.findChild<QLineEdit*>(QStringLiteral("PathEdit%1").arg(row));
}
QToolButton* SelectButton(const TPathForm& form, int row) {
    return form.findChild<QToolButton*>(QStringLiteral("BtnSel%1").arg(row));
}
QToolButton* BrowseButton(const TPathForm& form, int row) {
    return form.findChild<QToolButton*>(QStringLiteral("BtnPath%1").arg(row));
}
QPushButton* Button(const TPathForm& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

// One message box the window showed.
struct Box {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// Fixture with its own temporary folder and settings file for each test. The members are
// initialised in the order they are declared, and each of the first three needs the one before it:
// folder, path, settings.
class PathFormTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("brevin.ini"));
    IniFile settings{settingsPath};
    std::vector<Box> boxes;
    // The reply to the next question box. Tests change it before clicking, since the callback set
    // in Open reads it when the box is asked for.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // Stores `paths` as rows 1, 2, ... in the settings file.
    void StorePaths(const QStringList& paths) {
        // Every row is written, also those beyond the end of `paths`, so a second call in a loop
        // leaves nothing of the first. With two paths given, rows 3 and up become empty.
        for (int row = 1; row <= TPathForm::kRows; ++row)
            settings.WriteString(QStringLiteral("paths"), QStringLiteral("path%1").arg(row),
                                 row <= paths.size() ? paths[row - 1] : QString());
        // StoredPath reads the file and not this object, so the values must be on disk before a
        // test compares them.
        settings.UpdateFile();
    }
    // The stored folder of `row` as the file on disk holds it.
    QString StoredPath(int row) const {
        // A new IniFile is read on each call, so a value that only sits in the memory of
        // `settings` doesn't count as stored. The default "<missing>" tells a key that isn't there
        // from one stored empty.
        return IniFile(settingsPath)
            .ReadString(QStringLiteral("paths"), QStringLiteral("path%1").arg(row),
                        QStringLiteral("<missing>"));
    }
    // A shown window whose message boxes are recorded and answered with `answer`.
    std::unique_ptr<TPathForm> Open() {
        auto form = std::make_unique<TPathForm>(settings);
        // The callback holds the fixture's `this`, so the window must be gone before the fixture
        // is. The tests keep it in a local pointer, which ensures that.
        form->SetMessageBox([this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                   const QString& text, QMessageBox::StandardButtons) {
            boxes.push_back({icon, title, text});
            // Only questions get the chosen answer; an error or a notice is closed with Ok, the
            // way its single button would.
            return icon == QMessageBox::Question ? answer : QMessageBox::Ok;
        });
        // A test that doesn't expect a folder dialog fails here instead of waiting for a user. The
        // browse test puts its own callback in place of this one.
        form->SetFolderDialog([](QWidget*, const QString&, const QString&) {
            ADD_FAILURE() << "unexpected folder dialog";
            return QString();
        });
        form->show();
        return form;
    }
    // mkpath also succeeds for a folder that already exists and creates missing parents.
    QString MakeFolder(const QString& name) {
        EXPECT_TRUE(QDir().mkpath(dir.filePath(name)));
        return dir.filePath(name);
    }
    // Leaves an empty file: opening it for writing creates it, and the QFile closes it on return.
    // A second call with the same name gives the same path.
    QString MakeFile(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return dir.filePath(name);
    }
};

// Runs ChoosePredefinedPath and `interact` on its window once it is open; the
// interaction must close the window.
std::optional<QString> ChooseWith(IniFile& settings,
                                  const std::function<void(TPathForm&)>& interact) {
    // The timer has to be set before the call below, which doesn't return until the window is
    // closed. It then fires inside the window's own event loop, where activeModalWidget finds the
    // window. Holding `interact` by reference is fine because it lives until that call is over.
    QTimer::singleShot(0, [&interact] {
        auto* form = qobject_cast<TPathForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        interact(*form);
    });
    return ChoosePredefinedPath(settings, nullptr);
}

// ---------------------------------------------------------------------------------------
// Opening, picking and cancelling

TEST_F(PathFormTest, EmptyFoldersDisableEverySelectAndCancelGivesNoPath) {
    // The states are collected inside the interaction and compared afterwards, because the window
    // no longer exists once the call has returned.
    std::vector<bool> enabled;
    const std::optional<QString> result = ChooseWith(settings, [&](TPathForm& form) {
        for (int row = 1; row <= TPathForm::kRows; ++row)
            enabled.push_back(SelectButton(form, row)->isEnabled());
        Button(form, "BtnCloseWindow")->click();
    });
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(enabled, std::vector<bool>(TPathForm::kRows, false));
}

// close() stands for the close box of the title bar. It must leave no chosen path even though row
// 1 holds a folder that could have been picked.
TEST_F(PathFormTest, CloseBoxLeavesNoPath) {
    StorePaths({QStringLiteral("/srv")});
    auto form = Open();
    EXPECT_TRUE(SelectButton(*form, 1)->isEnabled());
    EXPECT_FALSE(SelectButton(*form, 2)->isEnabled());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ChosenPath(), std::nullopt);
}

// The slash is appended without a look at the end of the text, so "/home/user" gives
// "/home/user/", but "/" gives "//" and "/data/" gives "/data//". Callers get the doubled slash,
// and this test pins that down.
TEST_F(PathFormTest, SelectGivesTheRowFollowedBySlash) {
    struct Case {
        int row;
        QString stored;
        QString chosen;
    };
    const Case cases[] = {
        {1, QStringLiteral("/home/user"), QStringLiteral("/home/user/")},
        {4, QStringLiteral("/"), QStringLiteral("//")},
        {10, QStringLiteral("/data/"), QStringLiteral("/data//")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // All other rows hold "/other", so a select button wired to the wrong row would give
        // "/other/" and fail.
        QStringList paths(TPathForm::kRows, QStringLiteral("/other"));
        paths[c.row - 1] = c.stored;
        StorePaths(paths);
        auto form = Open();
        SelectButton(*form, c.row)->click();
        EXPECT_EQ(form->ChosenPath(), c.chosen);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
    }
}

// Picking takes the text of the field as it is now, but doesn't save it. The first window returns
// "/typed/" for row 4, while the second one, opened on the same settings, shows "/stored" again.
TEST_F(PathFormTest, TypedTextIsPickedButNotStored) {
    StorePaths({{}, {}, {}, QStringLiteral("/stored")});
    const std::optional<QString> picked = ChooseWith(settings, [](TPathForm& form) {
        // keyClicks inserts at the cursor, so without the clear the typed text would be joined to
        // the stored one.
        Edit(form, 4)->clear();
        QTest::keyClicks(Edit(form, 4), QStringLiteral("/typed"));
        SelectButton(form, 4)->click();
    });
    EXPECT_EQ(picked, QStringLiteral("/typed/"));

    QString shown;
    ChooseWith(settings, [&shown](TPathForm& form) {
        shown = Edit(form, 4)->text();
        Button(form, "BtnCloseWindow")->click();
    });
    EXPECT_EQ(shown, QStringLiteral("/stored"));
    EXPECT_EQ(StoredPath(4), QStringLiteral("/stored"));
}

// The button's state must follow each change of the text, both when typing fills an empty row and
// when clearing it empties the row again.
TEST_F(PathFormTest, SelectButtonFollowsTyping) {
    auto form = Open();
    QTest::keyClicks(Edit(*form, 5), QStringLiteral("/x"));
    EXPECT_TRUE(SelectButton(*form, 5)->isEnabled());
    Edit(*form, 5)->clear();
    EXPECT_FALSE(SelectButton(*form, 5)->isEnabled());
}

// ---------------------------------------------------------------------------------------
// Check paths, clear all, browse

TEST_F(PathFormTest, CheckWithoutTickEmptiesMissingFoldersOnly) {
    const QString existing = MakeFolder(QStringLiteral("kept"));
    const QString missing = dir.filePath(QStringLiteral("gone"));
    const QString file = MakeFile(QStringLiteral("plain.txt"));
    // One row of each kind: a folder, a path that doesn't exist, an empty row, a plain file, and
    // the folder again with a slash at its end. The file counts as missing, since only folders are
    // kept, and the trailing slash is neither an obstacle nor removed.
    StorePaths({existing, missing, {}, file, existing + QLatin1Char('/')});
    auto form = Open();
    Button(*form, "BtnCheckPaths")->click();

    const QStringList expected = {existing, {}, {}, {}, existing + QLatin1Char('/')};
    // Field, file and select button are compared together: the check saves at once, so rows 2 and
    // 4 are empty on disk before the window is closed.
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Edit(*form, row)->text(), expected[row - 1]);
        EXPECT_EQ(StoredPath(row), expected[row - 1]);
        EXPECT_EQ(SelectButton(*form, row)->isEnabled(), !expected[row - 1].isEmpty());
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// With the box ticked, each missing folder brings one question. Yes creates it and keeps the row;
// No, or a folder that can't be created, empties the row.
TEST_F(PathFormTest, CheckWithTickAsksOncePerMissingRow) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool created;
    };
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        SCOPED_TRACE(c.created);
        // A new root for each answer; otherwise the folders created in the Yes pass would already
        // exist in the No pass and nothing would be asked.
        QTemporaryDir root;
        const QString nested = root.filePath(QStringLiteral("a/b/c"));
        const QString single = root.filePath(QStringLiteral("x"));
        // A folder below a plain file can't be created, so this row ends up empty even after Yes,
        // and without a further message box.
        const QString underFile = MakeFile(QStringLiteral("blocker")) + QStringLiteral("/sub");
        StorePaths({root.path(), nested, {}, single, underFile});
        boxes.clear();
        answer = c.answer;
        auto form = Open();
        form->findChild<QCheckBox*>(QStringLiteral("CBCreate"))->setChecked(true);
        Button(*form, "BtnCheckPaths")->click();

        // Five rows were stored, but the first exists and the third is empty, which leaves three
        // questions, in row order.
        ASSERT_EQ(boxes.size(), 3u);
        const QString asked[] = {nested, single, underFile};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(boxes[i].icon, QMessageBox::Question);
            EXPECT_EQ(boxes[i].title, QStringLiteral("Brevin"));
            EXPECT_EQ(boxes[i].text,
                      QStringLiteral("create ") + asked[i] + QStringLiteral(" directory?"));
        }
        const QString kept = c.created ? nested : QString();
        const QStringList expected = {root.path(), kept, {}, c.created ? single : QString(), {}};
        for (int row = 1; row <= 5; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Edit(*form, row)->text(), expected[row - 1]);
            EXPECT_EQ(StoredPath(row), expected[row - 1]);
        }
        // The nested path "a/b/c" has no existing parent below the root, so Yes must create all
        // three levels.
        EXPECT_EQ(QFileInfo(nested).isDir(), c.created);
        EXPECT_EQ(QFileInfo(single).isDir(), c.created);
    }
}

// Clearing needs a confirmation. Yes empties the rows in the window and on disk; No changes
// neither.
TEST_F(PathFormTest, ClearAllAsksFirst) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        StorePaths({QStringLiteral("/one"), {}, QStringLiteral("/three")});
        boxes.clear();
        answer = yes ? QMessageBox::Yes : QMessageBox::No;
        auto form = Open();
        // Row 2 has text only in its field. After No it is still not stored, yet its select button
        // stays enabled, which shows that the refusal neither saved nor reset the fields.
        Edit(*form, 2)->setText(QStringLiteral("/typed"));
        Button(*form, "BtnClearAll")->click();

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Brevin"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure?"));
        const QStringList expected =
            yes ? QStringList(3, QString())
                : QStringList{QStringLiteral("/one"), {}, QStringLiteral("/three")};
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(StoredPath(row), expected[row - 1]);
            EXPECT_EQ(SelectButton(*form, row)->isEnabled(), yes ? false : true);
        }
        EXPECT_EQ(Edit(*form, 1)->text(), expected[0]);
    }
}

// Browsing saves the whole window, not only its own row, and does so after a cancelled dialog too.
// An empty result from the dialog means cancelled and keeps the row: with "/start" in row 3, the
// row still holds "/start".
TEST_F(PathFormTest, BrowseSavesAllFieldsConfirmedOrNot) {
    struct Case {
        QString picked;  // empty: cancelled
        QString row3;
    };
    const Case cases[] = {
        {QStringLiteral("/picked/folder"), QStringLiteral("/picked/folder")},
        {QString(), QStringLiteral("/start")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row3.toStdString());
        StorePaths({{}, {}, QStringLiteral("/start")});
        auto form = Open();
        QString title, start;
        form->SetFolderDialog([&](QWidget*, const QString& t, const QString& s) {
            title = t;
            start = s;
            return c.picked;
        });
        // Set only in the field of another row. Finding it on disk afterwards proves that all
        // fields were written, also in the cancelled case.
        Edit(*form, 7)->setText(QStringLiteral("/typed"));
        BrowseButton(*form, 3)->click();

        EXPECT_EQ(title, QStringLiteral("select path ..."));
        EXPECT_EQ(start, QStringLiteral("/start"));
        EXPECT_EQ(Edit(*form, 3)->text(), c.row3);
        for (int row = 1; row <= TPathForm::kRows; ++row) {
            SCOPED_TRACE(row);
            const QString expected = row == 3   ? c.row3
                                     : row == 7 ? QStringLiteral("/typed")
                                                : QString();
            EXPECT_EQ(StoredPath(row), expected);
        }
        EXPECT_TRUE(form->isVisible());
        // The browsed folder only fills the field; a path is chosen by the select button alone.
        EXPECT_EQ(form->ChosenPath(), std::nullopt);
    }
}

TEST_F(PathFormTest, UnwritableSettingsShowTheErrorAndNeverThrow) {
    // The folder "missing" is never created, so each attempt to write this file fails.
    const QString badPath = dir.filePath(QStringLiteral("missing/brevin.ini"));
    IniFile bad(badPath);
    {
        auto form = std::make_unique<TPathForm>(bad);
        form->SetMessageBox([this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                   const QString& text, QMessageBox::StandardButtons) {
            boxes.push_back({icon, title, text});
            return QMessageBox::Ok;
        });
        form->SetFolderDialog([](QWidget*, const QString&, const QString&) { return QString(); });
        form->show();
        // The dialog is cancelled here, but the save that follows still runs and fails, which
        // gives the first error box. The window stays usable afterwards.
        BrowseButton(*form, 1)->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Brevin"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to write to ") + badPath);
        EXPECT_TRUE(form->isVisible());

        // Closing saves again and fails with the same text, but the error must not keep the window
        // open.
        Button(*form, "BtnCloseWindow")->click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, boxes[0].text);
        EXPECT_FALSE(form->isVisible());
    }
    // Destroyed without being closed: the failing write is swallowed.
    EXPECT_NO_THROW(TPathForm form(bad));
}

// ---------------------------------------------------------------------------------------
// Size and place

TEST_F(PathFormTest, PlaceIsReadFromSettings) {
    struct Case {
        int storedWidth;  // 0: no entry
        int width;
    };
    // A stored width below 515 is raised to it, as 300 shows, and a larger one such as 640 is
    // kept. Without entries the window has width 515 and stands at (10, 10).
    for (const Case c : {Case{0, 515}, Case{300, 515}, Case{640, 640}}) {
        SCOPED_TRACE(c.storedWidth);
        // Each case has its own file, so the entries of one can't turn up in the case that needs
        // none.
        IniFile s(dir.filePath(QStringLiteral("place%1.ini").arg(c.storedWidth)));
        if (c.storedWidth) {
            s.WriteInteger(QStringLiteral("WindowSL"), QStringLiteral("Width"), c.storedWidth);
            s.WriteInteger(QStringLiteral("WindowSL"), QStringLiteral("Top"), 30);
            s.WriteInteger(QStringLiteral("WindowSL"), QStringLiteral("Left"), 40);
        }
        TPathForm form(s);
        EXPECT_EQ(form.width(), c.width);
        EXPECT_EQ(form.height(), 380);
        EXPECT_EQ(form.pos(), c.storedWidth ? QPoint(40, 30) : QPoint(10, 10));
    }
    // A place off the screen comes back on it.
    IniFile s(dir.filePath(QStringLiteral("offscreen.ini")));
    // Only Top is stored, far below any usual screen. The whole frame, title bar included, must
    // end up within the free area of the primary screen.
    s.WriteInteger(QStringLiteral("WindowSL"), QStringLiteral("Top"), 5000);
    TPathForm form(s);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(form.frameGeometry()));
}

TEST_F(PathFormTest, ClosingStoresThePlace) {
    auto form = Open();
    form->resize(700, 380);
    // move takes x before y, so 50 must be stored as Left and 60 as Top; two different numbers
    // reveal a swap.
    form->move(50, 60);
    Button(*form, "BtnCloseWindow")->click();
    const IniFile stored(settingsPath);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Top"), 0), 60);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Left"), 0), 50);
}

// The window is neither shown nor closed here, so the values can only come from its destruction.
// The inner block ends before the file is read for that reason.
TEST_F(PathFormTest, DestroyingStoresThePlace) {
    {
        TPathForm form(settings);
        form.resize(600, 380);
        form.move(21, 22);
    }
    const IniFile stored(settingsPath);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Width"), 0), 600);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Top"), 0), 22);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("WindowSL"), QStringLiteral("Left"), 0), 21);
}

TEST_F(PathFormTest, ResizesInWidthOnlyAndKeepsCancelCentred) {
    auto form = Open();
    EXPECT_FALSE(form->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    QPushButton* cancel = Button(*form, "BtnCloseWindow");
    // 400 lies below the smallest width and gives 515; the requested height of 500 always falls
    // back to 380. 801 is odd, so the position must use the same whole-number halving as below:
    // 801 / 2 is 400, less half the button's width.
    for (const int width : {400, 515, 801, 1000}) {
        SCOPED_TRACE(width);
        form->resize(width, 500);
        const int expected = std::max(width, 515);
        EXPECT_EQ(form->width(), expected);
        EXPECT_EQ(form->height(), 380);
        EXPECT_EQ(cancel->x(), expected / 2 - cancel->width() / 2);
    }
}

TEST_F(PathFormTest, ControlsFitTheWindow) {
    auto form = Open();
    const QRect window = form->rect();
    QPushButton* cancel = Button(*form, "BtnCloseWindow");
    EXPECT_TRUE(window.contains(cancel->geometry()));
    for (const char* name : {"BtnCheckPaths", "BtnClearAll"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(window.contains(Button(*form, name)->geometry()));
        EXPECT_FALSE(cancel->geometry().intersects(Button(*form, name)->geometry()));
    }
    // The last row must end above the buttons at the bottom, or the two would overlap.
    EXPECT_LE(Edit(*form, 10)->geometry().bottom(), Button(*form, "BtnCheckPaths")->y());
    for (int row = 1; row <= TPathForm::kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(window.contains(SelectButton(*form, row)->geometry()));
        // A field lower than its minimum size hint would cut off its text, which can happen with a
        // larger font.
        EXPECT_GE(Edit(*form, row)->height(), Edit(*form, row)->minimumSizeHint().height());
        if (row > 1) {
            EXPECT_GT(Edit(*form, row)->y(), Edit(*form, row - 1)->geometry().bottom());
        }
    }
    // Widening stretches the fields and keeps "select" at the right edge.
    const int editWidth = Edit(*form, 1)->width();
    // The gap is taken before the resize and must be the same after it, while the field alone
    // takes up the 100 extra pixels.
    const int gap = form->width() - SelectButton(*form, 1)->geometry().right();
    form->resize(form->width() + 100, 380);
    EXPECT_EQ(Edit(*form, 1)->width(), editWidth + 100);
    EXPECT_EQ(form->width() - SelectButton(*form, 1)->geometry().right(), gap);
}

// ---------------------------------------------------------------------------------------
// Folder functions

TEST(CreateFolderPath, Cases) {
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // `result` is what CreateFolderPath returns, `folderAfter` whether the folder exists
    // afterwards. An existing folder counts as success, an empty path as failure.
    struct Case {
        QString path;
        bool result;
        bool folderAfter;
    };
    const Case cases[] = {
        {QString(), false, false},
        {root.path(), true, true},
        {root.path() + QLatin1Char('/'), true, true},
        {root.filePath(QStringLiteral("new")), true, true},
        {root.filePath(QStringLiteral("p/q/r/")), true, true},
        {file + QStringLiteral("/sub"), false, false},
        {file + QStringLiteral("/sub/deeper"), false, false},
        {QStringLiteral("/"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CreateFolderPath(c.path), c.result);
        EXPECT_EQ(FolderExists(c.path), c.folderAfter);
    }
    // The parents of "p/q/r/" were created on the way, and the failed attempts below the plain
    // file left that file in place.
    EXPECT_TRUE(FolderExists(root.filePath(QStringLiteral("p/q"))));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_TRUE(QFileInfo(file).isFile());
}

}  // namespace
