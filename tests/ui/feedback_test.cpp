// The status bar's word after save all, save one, copy and "Save Custom.ini", and its
// "Open folder".
#include "ui/feedback.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/mainform.h"
#include "ui/translateform.h"
#include "ui_mainform.h"
#include "ui_translateform.h"
#include "window_test.h"

namespace {

// Runs the saving and copying commands on a real window and compares the status bar panel's text,
// visibility and folder button with what was written. The folder hook answers with the temporary
// folder out, so save all really writes files there, while save one takes its path from the files
// queue. FeedbackPanel::Opener() is replaced by a recorder, so "Open folder" leaves its address in
// opened and starts no file manager. The hooks are in place before SetUp calls Start(), and a test
// may replace the folder hook again before its command.
class Feedback : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The opener is reached through a static accessor and outlives the fixture, so the
        // previous one is kept for TearDown.
        savedOpener = FeedbackPanel::Opener();
        FeedbackPanel::Opener() = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        TMainForm::Dialogs().folder = [this](QWidget*, const QString&, const QString&) {
            return out.path();
        };
        TMainForm::Dialogs().message = [](QWidget*, QMessageBox::Icon, const QString&,
                                          const QString&,
                                          QMessageBox::StandardButtons) { return QMessageBox::No; };
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
    }
    void TearDown() override {
        // The window goes first, while the hooks it may call are still in place; only then is the
        // opener put back.
        form.reset();
        FeedbackPanel::Opener() = savedOpener;
        WindowTest::TearDown();
    }
    FeedbackPanel* Panel() const { return form->Feedback(); }
    // Clicks "Open folder" and returns the folder the opener was given.
    QString OpenFolder() {
        // Forgets earlier clicks, so that exactly one address must arrive. None or several give an
        // empty string, which fails the caller's comparison.
        opened.clear();
        EXPECT_TRUE(Panel()->OpenButton()->isVisible());
        Panel()->OpenButton()->click();
        return opened.size() == 1 ? opened[0].toLocalFile() : QString();
    }

    QTemporaryDir out;
    std::function<bool(const QUrl&)> savedOpener;
    QList<QUrl> opened;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(Feedback, SaveAllSaysHowManyFilesWentWhereAndOpensTheFolder) {
    EXPECT_FALSE(Panel()->isVisible());
    // The first and last captions differ only in case and punctuation, which the file name does
    // not keep; three captions therefore end as two files.
    form->Captions()->SetLines({"Home", "Contact", "home!"});
    form->SaveAllButtons();
    // "home!" replaces Home's file: two files.
    EXPECT_EQ(Panel()->Text(), "2 files written to " + QDir::toNativeSeparators(out.path()));
    EXPECT_TRUE(Panel()->isVisible());
    // It takes the room of the hint, progress and refusal panels for a few seconds.
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(form->StatusPanel(i)->isVisible());
    EXPECT_TRUE(form->StatusPanel(0)->isVisible());
    EXPECT_TRUE(Panel()->Timer()->isActive());
    EXPECT_EQ(Panel()->Timer()->interval(), FeedbackPanel::kShowTime);
    // Compared as QDir, so a different spelling of the same folder does not matter.
    EXPECT_EQ(QDir(OpenFolder()), QDir(out.path()));
    // Its time over, the panels are back.
    QMetaObject::invokeMethod(Panel()->Timer(), "timeout");
    EXPECT_FALSE(Panel()->isVisible());
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(form->StatusPanel(i)->isVisible());
}

TEST_F(Feedback, SaveAllCountsThePageFiles) {
    // Two captions alone would give two files; with CSS on, the expected count is four.
    form->State().SetCss(true);
    form->Captions()->SetLines({"Home", "Contact"});
    form->SaveAllButtons();
    EXPECT_EQ(Panel()->Text(), "4 files written to " + QDir::toNativeSeparators(out.path()));
}

TEST_F(Feedback, ACancelledOrFailedSaveAllSaysNothing) {
    // An empty path is how the folder dialog reports a cancel.
    TMainForm::Dialogs().folder = [](QWidget*, const QString&, const QString&) {
        return QString();
    };
    form->SaveAllButtons();
    EXPECT_FALSE(Panel()->isVisible());
    TMainForm::Dialogs().folder = [this](QWidget*, const QString&, const QString&) {
        // Neither this folder nor its parents exist, so the save has nowhere to write.
        return out.filePath("no/such/folder");
    };
    form->SaveAllButtons();
    EXPECT_FALSE(Panel()->isVisible());
}

TEST_F(Feedback, SaveOneNamesItsFile) {
    // Queues the path that the next save dialog answers with.
    files.push_back(out.filePath("one.png"));
    form->SaveOneButton();
    EXPECT_EQ(Panel()->Text(), "one.png written to " + QDir::toNativeSeparators(out.path()));
    EXPECT_EQ(QDir(OpenFolder()), QDir(out.path()));

    // With the larger scales, the files are counted.
    form->Form().CBScale2->click();
    files.push_back(out.filePath("two.png"));
    form->SaveOneButton();
    // Scale 2 adds a second file to the same save, so the text changes from a name to a count.
    EXPECT_EQ(Panel()->Text(), "2 files written to " + QDir::toNativeSeparators(out.path()));
}

TEST_F(Feedback, CopySaysTheImagesSize) {
    form->Form().iButtonWidth->setValue(120);
    // setValue() does not emit editingFinished, so the test emits it as leaving the field would.
    form->Form().iButtonWidth->editingFinished();
    form->CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // The expected size is read from the clipboard image, not from the 120 set above, so text and
    // image must agree.
    EXPECT_EQ(Panel()->Text(),
              QStringLiteral("Copied %1 x %2 image").arg(copied.width()).arg(copied.height()));
    EXPECT_FALSE(Panel()->OpenButton()->isVisible());  // no folder
}

TEST_F(Feedback, SaveCustomIniSaysWhereAndOpensTheLanguagesFolder) {
    QAction* howTo = nullptr;
    for (QAction* a : form->LanguageMenu()->actions())
        if (a->text() == "How to Translate ...") howTo = a;
    // The entry is looked up by its visible text, so renaming it stops the test here instead of at
    // a null pointer.
    ASSERT_TRUE(howTo);
    howTo->trigger();
    auto* translate = form->findChild<T_TranslateForm*>();
    ASSERT_TRUE(translate);
    // The folder may not exist yet under the test's configuration, so it is made before saving.
    QDir().mkpath(QFileInfo(translate->CustomIniPath()).absolutePath());
    translate->Form()._RichEdit1->setPlainText("[Info]\nLanguage=Mine\n");
    translate->BtnSaveCustomIniClick();
    ASSERT_TRUE(QFileInfo::exists(translate->CustomIniPath()));
    EXPECT_EQ(Panel()->Text(), QDir::toNativeSeparators(translate->CustomIniPath()) + " saved");
    EXPECT_EQ(QDir(OpenFolder()), QFileInfo(translate->CustomIniPath()).absoluteDir());
    translate->close();
}

TEST(FeedbackText, PlaceholdersAreFilledInOrder) {
    // The second argument itself contains %s and must come out untouched: filled-in text is not
    // searched again.
    EXPECT_EQ(FillPlaceholders("%s files written to %s", {"5", "/a/%s"}),
              "5 files written to /a/%s");
    EXPECT_EQ(FillPlaceholders("no place", {"5"}), "no place");
    // A surplus argument is dropped, as in the line above, and a placeholder without an argument
    // stays as it is.
    EXPECT_EQ(FillPlaceholders("%s and %s", {"one"}), "one and %s");
}
