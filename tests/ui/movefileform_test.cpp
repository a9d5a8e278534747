/*
 * Checks the dialog that moves language files from the program's folder to the languages folder,
 * and the message that PlaceLanguageFiles shows before it. The fixture works in a temporary folder
 * and replaces the message box hook, so a box is recorded and answered at once and no test waits
 * for a user. Tests write small files, press the dialog's controls and then compare the recorded
 * boxes with what is on the disk.
 */
#include "ui/movefileform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "ui_movefileform.h"

namespace {

// The parts of a message box the tests compare; its title and its buttons are not kept.
struct Box {
    QMessageBox::Icon icon;
    QString text;
};

class MoveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Creates only the program's folder. The languages folder is left out on purpose, so a
        // move has to create it unless a test does so first.
        ASSERT_TRUE(QDir().mkpath(program));
        savedHook = TMoveFileForm::MessageHook();
        TMoveFileForm::MessageHook() = [this](QWidget*, QMessageBox::Icon icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            boxes.push_back({icon, text});
            // Read when the box is asked, so a test can change the answer between two presses.
            return answer;
        };
    }
    // The installed hook refers to this fixture, so it must not outlive it.
    void TearDown() override { TMoveFileForm::MessageHook() = savedHook; }

    static void Write(const QString& path, const QByteArray& bytes) {
        // The file is closed and flushed when this local object goes, so the bytes are on the disk
        // once Write returns.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, just like an empty file. The tests therefore
    // compare with contents that are not empty.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Has to stay above the two paths, whose initialisers use it: members are initialised in the
    // order of their declaration. It removes the folder when the test ends.
    QTemporaryDir dir;
    // Both paths end in a slash because the tests append file names directly.
    QString program = dir.filePath(QStringLiteral("program/"));
    QString languages = dir.filePath(QStringLiteral("program/languages/"));
    std::vector<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    MessageBoxHook savedHook;
};

TEST_F(MoveFileTest, WithoutSelectionAsksForAFile) {
    Write(program + QStringLiteral("german.ini"), "[Info]");
    TMoveFileForm form({QStringLiteral("german.ini")}, program, languages);
    EXPECT_EQ(form.objectName(), QStringLiteral("MoveFileForm"));
    EXPECT_EQ(form.size(), QSize(219, 238));
    // No row was chosen, so the press must end in a warning and leave the file where it is.
    form.Form().Button1->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Select a file"));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("german.ini")));
}

TEST_F(MoveFileTest, MovesTheSelectedFileIntoANewLanguagesFolder) {
    Write(program + QStringLiteral("german.ini"), "[Info]\r\nLanguage=Deutsch");
    // The dialog lists the names it is given; dutch.ini is not on the disk. Row 1 is therefore the
    // file that exists.
    TMoveFileForm form({QStringLiteral("dutch.ini"), QStringLiteral("german.ini")}, program,
                       languages);
    form.show();
    // Selects the row from code without a mouse click, which matters for whether the dialog closes
    // after the move.
    form.Form().ListBox1->setCurrentRow(1);
    form.Form().Button1->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("german.ini")));
    EXPECT_EQ(Read(languages + QStringLiteral("german.ini")), "[Info]\r\nLanguage=Deutsch");
    // Not armed by a click on the list: the dialog stays open.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MoveFileTest, FailedOrDeclinedMoveIsCancelled) {
    // Neither file exists yet, so the first press tries to move a missing file and ends in the
    // single "Cancelled" box.
    TMoveFileForm form({QStringLiteral("missing.ini"), QStringLiteral("german.ini")}, program,
                       languages);
    form.Form().ListBox1->setCurrentRow(0);
    form.Form().Button1->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Cancelled"));

    // A file of that name is already there: "No" keeps both files.
    boxes.clear();
    ASSERT_TRUE(QDir().mkpath(languages));
    Write(program + QStringLiteral("german.ini"), "new");
    Write(languages + QStringLiteral("german.ini"), "old");
    answer = QMessageBox::No;
    form.Form().ListBox1->setCurrentRow(1);
    form.Form().Button1->click();
    // First the question that names the file, then "Cancelled" after the No.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("german.ini")));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Cancelled"));
    EXPECT_EQ(Read(languages + QStringLiteral("german.ini")), "old");
    EXPECT_EQ(Read(program + QStringLiteral("german.ini")), "new");

    // "Yes" replaces it.
    boxes.clear();
    answer = QMessageBox::Yes;
    // Row 1 is still selected, so the same dialog tries the move again. This time only the
    // question appears, the old contents are replaced and the source is gone.
    form.Form().Button1->click();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Read(languages + QStringLiteral("german.ini")), "new");
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("german.ini")));
}

// A real mouse click on an entry arms the closing: the move then accepts and hides the dialog,
// unlike the selection by setCurrentRow above.
TEST_F(MoveFileTest, ClickingAnEntryMakesTheMoveCloseTheDialog) {
    Write(program + QStringLiteral("german.ini"), "[Info]");
    TMoveFileForm form({QStringLiteral("german.ini")}, program, languages);
    form.show();
    QListWidget* list = form.Form().ListBox1;
    // The rectangle is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect entry = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    // Makes sure the click hit the entry before its effect is tested.
    ASSERT_TRUE(list->item(0)->isSelected());
    form.Form().Button1->click();
    EXPECT_TRUE(QFileInfo::exists(languages + QStringLiteral("german.ini")));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(MoveFileTest, PlacingLanguageFilesAsksFirst) {
    Write(program + QStringLiteral("german.ini"), "[Info]");
    // Declining ends the call after the question, and the file stays in place.
    answer = QMessageBox::No;
    PlaceLanguageFiles(nullptr, program, languages);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Since version 4.3 the language files are stored in:\n") + languages +
                  QStringLiteral("\n\nIf you don't see your language\npress YES to move your "
                                 "language file to:\n\n") +
                  languages);
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("german.ini")));
}

TEST_F(MoveFileTest, NothingIsOfferedWhenTheFilesAreAlreadyInTheLanguagesFolder) {
    ASSERT_TRUE(QDir().mkpath(languages));
    Write(languages + QStringLiteral("german.ini"), "[Info]");
    answer = QMessageBox::No;  // a question, were one asked, is declined
    // The program's folder named as the languages folder, however it is spelled.
    const QString spellings[] = {languages, languages.chopped(1), languages + QStringLiteral("./"),
                                 program + QStringLiteral("x/../languages")};
    for (const QString& from : spellings) {
        SCOPED_TRACE(from.toStdString());
        boxes.clear();
        PlaceLanguageFiles(nullptr, from, languages);
        ASSERT_EQ(boxes.size(), 1u);
        // An information box instead of the question shows that no move was offered.
        EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        EXPECT_TRUE(boxes[0].text.startsWith(
            QStringLiteral("Since version 4.3 the language files are stored in:\n") + languages))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(languages + QStringLiteral("german.ini")));
    }
}

}  // namespace
