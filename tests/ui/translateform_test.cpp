/*
 * Drives the translation window on a temporary folder and checks what it leaves in the settings,
 * in custom.ini, in the editor and in its messages. Tests click the window's buttons or call its
 * handlers directly, and a hook collects the messages in a list instead of showing boxes, so an
 * empty list means nothing was reported. The load and save tests compare exact bytes, since
 * encoding and line ends are part of the result. The search tests put text straight into the
 * editor and check character offsets, each search going on from the selection the one before it
 * left. The last test reaches the same search and replace through the dialog.
 */
#include "ui/translateform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "platform/inifile.h"
#include "ui/findreplace.h"
#include "ui/projectinfo.h"
#include "ui_translateform.h"

namespace {

// One message the window wanted to show. The icon tells a failure, Critical, from a search without
// a hit, Information.
struct Box {
    QMessageBox::Icon icon;
    QString text;
};

class TranslateFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(languages));
        // The hook is shared by all windows and the new one captures this fixture, so the old one
        // is kept and put back in TearDown, before the fixture is destroyed.
        savedHook = T_TranslateForm::MessageHook();
        T_TranslateForm::MessageHook() = [this](QWidget*, QMessageBox::Icon icon, const QString&,
                                                const QString& text, QMessageBox::StandardButtons) {
            boxes.push_back({icon, text});
            return QMessageBox::Ok;
        };
    }
    void TearDown() override { T_TranslateForm::MessageHook() = savedHook; }

    // Writes the bytes as they are, with no text mode, so that the test alone decides line ends
    // and encoding.
    void WriteCustomIni(const QByteArray& bytes) {
        QFile file(QDir(languages).filePath(QStringLiteral("custom.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadCustomIni() {
        QFile file(QDir(languages).filePath(QStringLiteral("custom.ini")));
        // A file that cannot be opened reads as empty, which then fails the caller's comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A window whose editor holds `text`.
    std::unique_ptr<T_TranslateForm> FormWith(const QString& text) {
        auto form = std::make_unique<T_TranslateForm>(settings, languages);
        // Setting the text also puts the cursor at the start and empties the undo history, so
        // searches begin at offset 0 and undo cannot go behind this text.
        form->Form()._RichEdit1->setPlainText(text);
        return form;
    }
    static QPlainTextEdit* Editor(T_TranslateForm& form) { return form.Form()._RichEdit1; }
    static int SelectionStart(T_TranslateForm& form) {
        return Editor(form)->textCursor().selectionStart();
    }
    static QString Selected(T_TranslateForm& form) {
        return Editor(form)->textCursor().selectedText();
    }

    // The order of these members matters: the paths are made from the folder and the settings from
    // a path. On destruction the settings go first and the folder last.
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("brevin.ini"));
    QString languages = dir.filePath(QStringLiteral("languages/"));
    IniFile settings{settingsPath};
    std::vector<Box> boxes;
    MessageBoxHook savedHook;
};

TEST_F(TranslateFormTest, PlacementComesFromAndGoesToTheSettings) {
    {
        T_TranslateForm form(settings, languages);
        EXPECT_EQ(form.objectName(), QStringLiteral("_TranslateForm"));
        // The settings are still empty here, so these are the window's default size and place.
        EXPECT_EQ(form.size(), QSize(560, 400));
        EXPECT_EQ(form.pos(), QPoint(5, 5));
        form.resize(610, 455);
        form.move(31, 42);
        // Losing the focus stores the place.
        QEvent deactivation(QEvent::ActivationChange);
        QApplication::sendEvent(&form, &deactivation);
    }
    // A second object reads the file itself, so the values must have been written out and not only
    // kept in the fixture's settings.
    const IniFile stored(settingsPath);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("trWindow"), QStringLiteral("Width"), 0), 610);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("trWindow"), QStringLiteral("Height"), 0), 455);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("trWindow"), QStringLiteral("Left"), 0), 31);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("trWindow"), QStringLiteral("Top"), 0), 42);

    IniFile nextRun(settingsPath);
    T_TranslateForm form(nextRun, languages);
    EXPECT_EQ(form.size(), QSize(610, 455));
    EXPECT_EQ(form.pos(), QPoint(31, 42));

    // A place off the screen comes back on it.
    nextRun.WriteInteger(QStringLiteral("trWindow"), QStringLiteral("Left"), -900);
    // With the stored width of 610 a left edge of -900 puts the right edge at -290, wholly outside
    // a screen that starts at 0.
    T_TranslateForm offScreen(nextRun, languages);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(offScreen.frameGeometry()));
}

TEST_F(TranslateFormTest, StartsWithTheInstructionsAndSaveDisabled) {
    T_TranslateForm form(settings, languages);
    const QStringList lines = Editor(form)->toPlainText().split(QLatin1Char('\n'));
    // The count is asserted because the checks below index into the lines.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), QStringLiteral("Dear Brevin User,"));
    // The blank at the end belongs to the expected text.
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("as short ")));
    EXPECT_EQ(lines[16],
              QStringLiteral("If you are ready, mail Custom.ini to ") + kMaintainerAddress);
    EXPECT_EQ(lines.last(), kMaintainerName);
    EXPECT_FALSE(form.Form()._BtnSaveCustomIni->isEnabled());
    EXPECT_EQ(form.Form()._BtnFindReplace->text(), QStringLiteral("Find  and Replace"));
}

TEST_F(TranslateFormTest, LoadsAndSavesCustomIniInTheIniEncodings) {
    // The literal is split because the "a" after E7 is a hexadecimal digit and would be read as
    // part of the escape.
    WriteCustomIni(
        "[Info]\r\nLanguage=Fran\xE7"
        "ais\r\n");
    T_TranslateForm form(settings, languages);
    form.Form()._BtnLoadCustomIni->click();
    EXPECT_TRUE(boxes.empty());
    // The single byte E7 is read as Windows-1252, and each CR LF becomes one line break in the
    // editor.
    EXPECT_EQ(Editor(form)->toPlainText(), QStringLiteral("[Info]\nLanguage=Fran\u00E7ais\n"));
    ASSERT_TRUE(form.Form()._BtnSaveCustomIni->isEnabled());

    Editor(form)->setPlainText(QStringLiteral("[Info]\nName=J\u00E9r\u00F4me"));
    form.Form()._BtnSaveCustomIni->click();
    // The accented letters go back to one byte each, E9 and F4, and line breaks to CR LF; no line
    // end is added after the last line.
    EXPECT_EQ(ReadCustomIni(), QByteArray("[Info]\r\nName=J\xE9r\xF4me"));

    // Text beyond Windows-1252 is kept as UTF-8 with a byte-order mark and reads back.
    Editor(form)->setPlainText(QStringLiteral("[Info]\nLanguage=\u0395\u03BB\u03BB\u03B7\u03BD"));
    form.Form()._BtnSaveCustomIni->click();
    EXPECT_EQ(ReadCustomIni(), QByteArray("\xEF\xBB\xBF[Info]\r\nLanguage=") +
                                   QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD").toUtf8());
    // Emptied first, so that the text checked below can only come from the file.
    Editor(form)->clear();
    form.Form()._BtnLoadCustomIni->click();
    EXPECT_EQ(Editor(form)->toPlainText(),
              QStringLiteral("[Info]\nLanguage=\u0395\u03BB\u03BB\u03B7\u03BD"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TranslateFormTest, MissingCustomIniIsReportedAndLeavesTheEditorEmpty) {
    T_TranslateForm form(settings, languages);
    form.Form()._BtnLoadCustomIni->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("custom.ini")));
    // The instructions shown at the start are gone too, and Save stays off since nothing was
    // loaded.
    EXPECT_TRUE(Editor(form)->toPlainText().isEmpty());
    EXPECT_FALSE(form.Form()._BtnSaveCustomIni->isEnabled());
}

// Before the work file exists, a translation starts from the language in use and is saved
// as the work file; the language's own file stays as it was.
TEST_F(TranslateFormTest, AFirstLoadStartsFromTheLanguageInUse) {
    QTemporaryDir installed;
    const QString current = installed.filePath(QStringLiteral("English.ini"));
    {
        // The inner block closes the file, so its contents are on disk before the window reads
        // them.
        QFile file(current);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Info]\r\nLanguage=English\r\n[Misc]\r\nmsg1=about\r\n");
    }
    // The last argument is called for the path of the language in use. It refers to the local
    // variable, which is declared before the window and so outlives it.
    T_TranslateForm form(settings, languages, nullptr, [&] { return current; });
    form.Form()._BtnLoadCustomIni->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Editor(form)->toPlainText(), "[Info]\nLanguage=English\n[Misc]\nmsg1=about\n");
    ASSERT_TRUE(form.Form()._BtnSaveCustomIni->isEnabled());
    Editor(form)->setPlainText("[Info]\nLanguage=Custom\n");
    form.Form()._BtnSaveCustomIni->click();
    QFile custom(form.CustomIniPath());
    ASSERT_TRUE(custom.open(QIODevice::ReadOnly));
    EXPECT_EQ(custom.readAll(), "[Info]\r\nLanguage=Custom\r\n");
    QFile english(current);
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    EXPECT_EQ(english.readAll(), "[Info]\r\nLanguage=English\r\n[Misc]\r\nmsg1=about\r\n");
}

TEST_F(TranslateFormTest, SavingIntoAMissingFolderIsReported) {
    T_TranslateForm form(settings, dir.filePath(QStringLiteral("gone/")));
    // The handler is called directly because Save starts disabled, and a click on a disabled
    // button does nothing.
    form.BtnSaveCustomIniClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone/custom.ini"))));
}

TEST_F(TranslateFormTest, FindRunsForwardFromTheSelectionThenReportsNotFound) {
    auto form = FormWith(QStringLiteral("one two\nthree two"));
    form->Find(QStringLiteral("two"), false, false);
    // The first "two" starts at 4. The line break at 7 counts as a character, so the second starts
    // at 14.
    EXPECT_EQ(SelectionStart(*form), 4);
    EXPECT_EQ(Selected(*form), QStringLiteral("two"));
    form->Find(QStringLiteral("two"), false, false);
    EXPECT_EQ(SelectionStart(*form), 14);
    EXPECT_TRUE(boxes.empty());

    // The selection is on the last hit and the search does not wrap round to the first, so it
    // reports instead.
    form->Find(QStringLiteral("two"), false, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("two not found"));

    // Without a selection the search starts at the beginning again.
    QTextCursor cursor = Editor(*form)->textCursor();
    // Offset 12 lies between the two hits: a search from the cursor would find 14, while one from
    // the beginning finds 4.
    cursor.setPosition(12);
    Editor(*form)->setTextCursor(cursor);
    form->Find(QStringLiteral("two"), false, false);
    EXPECT_EQ(SelectionStart(*form), 4);
}

TEST_F(TranslateFormTest, FoundLineGoesToTheTopAndNotFoundScrollsBack) {
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines.append(QStringLiteral("line %1").arg(i));
    lines[60] = QStringLiteral("target");
    auto form = FormWith(lines.join(QLatin1Char('\n')));
    form->show();
    QScrollBar* bar = Editor(*form)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    form->Find(QStringLiteral("target"), false, false);
    EXPECT_EQ(bar->value(), 60);
    form->Find(QStringLiteral("target"), false, false);
    // The search goes on after the only hit, finds nothing and scrolls to the beginning along with
    // its message.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TranslateFormTest, WholeWordAndMatchCaseNarrowTheSearch) {
    // The words start at 0, 4 and 11, and "concat" holds another "cat" at 7. In the calls below
    // the second argument asks for whole words and the third for matching case.
    auto form = FormWith(QStringLiteral("Cat concat cat"));
    form->Find(QStringLiteral("cat"), true, true);
    // The hit at 0 fails on case and the one at 7 on whole words, which leaves 11.
    EXPECT_EQ(SelectionStart(*form), 11);

    // Moving the cursor drops the selection; otherwise the next search would go on after the last
    // hit.
    Editor(*form)->moveCursor(QTextCursor::Start);
    form->Find(QStringLiteral("cat"), false, true);
    EXPECT_EQ(SelectionStart(*form), 7);

    Editor(*form)->moveCursor(QTextCursor::Start);
    form->Find(QStringLiteral("cat"), true, false);
    EXPECT_EQ(SelectionStart(*form), 0);
    EXPECT_EQ(Selected(*form), QStringLiteral("Cat"));

    Editor(*form)->moveCursor(QTextCursor::Start);
    form->Find(QStringLiteral("CAT"), false, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("CAT not found"));
}

TEST_F(TranslateFormTest, ReplaceAllDoublesEveryOccurrenceOnceFromTheBeginning) {
    auto form = FormWith(QStringLiteral("a banana\nA"));
    // A selection in the middle does not limit the run.
    form->Find(QStringLiteral("nan"), false, false);
    // The run goes on after each inserted text, so the new letters are not replaced again: the
    // four small ones become eight. The capital stays because case has to match.
    form->ReplaceAll(QStringLiteral("a"), QStringLiteral("aa"), false, true);
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("aa baanaanaa\nA"));
    // Having replaced, the run says nothing: "not found" is for a text that is not there.
    EXPECT_TRUE(boxes.empty());

    // One undo step takes the whole run back.
    Editor(*form)->undo();
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("a banana\nA"));

    // With nothing to replace, the text stays as it is and the run reports it, unlike the one
    // above.
    form->ReplaceAll(QStringLiteral("x"), QStringLiteral("y"), false, true);
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("a banana\nA"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("x not found"));
}

TEST_F(TranslateFormTest, ReplaceOneReplacesOnlyTheSelection) {
    auto form = FormWith(QStringLiteral("one two\nthree two"));
    // Nothing is selected yet, so the call changes nothing and does not search for a text itself.
    form->ReplaceOne(QStringLiteral("2"));
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("one two\nthree two"));

    form->Find(QStringLiteral("two"), false, false);
    form->ReplaceOne(QStringLiteral("2"));
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("one 2\nthree two"));
    // The inserted text is not left selected, so another call would replace nothing until the next
    // search.
    EXPECT_FALSE(Editor(*form)->textCursor().hasSelection());
    EXPECT_TRUE(boxes.empty());
}

// The dialog's buttons reach the window's handlers with the texts and options.
using FindReplaceTest = TranslateFormTest;

TEST_F(FindReplaceTest, DialogDrivesTheWindow) {
    auto form = FormWith(QStringLiteral("Ab ab abc"));
    form->Form()._BtnFindReplace->click();
    FindReplaceDialog* dialog = form->ReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());

    auto* findNext = dialog->findChild<QPushButton*>(QStringLiteral("BtnFindNext"));
    auto* replaceAll = dialog->findChild<QPushButton*>(QStringLiteral("BtnReplaceAll"));
    auto* replace = dialog->findChild<QPushButton*>(QStringLiteral("BtnReplace"));
    ASSERT_TRUE(findNext && replaceAll && replace);
    // Nothing has been typed to search for yet; the text set below has to enable the button for
    // its click to work.
    EXPECT_FALSE(findNext->isEnabled());

    dialog->FindEdit()->setText(QStringLiteral("ab"));
    dialog->MatchCaseBox()->setChecked(true);
    findNext->click();
    // Matching case passes over "Ab" at 0 and stops at "ab" at 3, which Replace then exchanges.
    EXPECT_EQ(SelectionStart(*form), 3);
    dialog->ReplaceEdit()->setText(QStringLiteral("X"));
    replace->click();
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("Ab X abc"));

    dialog->WholeWordBox()->setChecked(true);
    dialog->MatchCaseBox()->setChecked(false);
    replaceAll->click();
    // Ignoring case now takes "Ab" as well, and whole words keep "abc" from being changed.
    EXPECT_EQ(Editor(*form)->toPlainText(), QStringLiteral("X X abc"));
    EXPECT_TRUE(boxes.empty());
    // No whole word "ab" is left, so the same button now reports that.
    replaceAll->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("ab not found"));
}

}  // namespace
