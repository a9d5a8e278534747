// The window as a desktop user expects it: the usual keys, help in a window of its own,
// dropped project files, and dialogs that start in the user's folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include "project/settings.h"
#include "recording_browser.h"
#include "ui/captionseditor.h"
#include "ui/helpwindow.h"
#include "ui/mainform.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// Drives a real main window with simulated keys, drop events and direct command calls, and checks
// which dialogs, pages and files those led to. SetUp swaps the message and folder dialogs for
// hooks that answer at once and record what they were given in messages and folderStarts; file
// dialogs are counted in requests. The folder hook answers with an empty path, so the tests
// recognise a save all by the start folder it asked with. HOME is redirected before a test calls
// Start(), so the window is made with the temporary home in place.
class DesktopHabits : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // Answers No without blocking, and keeps the text so that a test can also assert that
        // nothing was said.
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::No;
        };
        TMainForm::Dialogs().folder = [this](QWidget*, const QString&, const QString& start) {
            folderStarts << start;
            return QString();
        };
    }
    void TearDown() override {
        // The variable belongs to the whole process, so later tests would otherwise inherit a home
        // folder that is deleted with this fixture.
        qputenv("HOME", savedHome);
        WindowTest::TearDown();
    }
    // Qt matches shortcuts against the active window, so the key tests have to wait for activation
    // before they send a key.
    std::unique_ptr<TMainForm> StartActive() {
        auto form = Start();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    const RecordingBrowsers browsers;
    QByteArray savedHome;
    QTemporaryDir home, work;
    QStringList messages, folderStarts;
};

}  // namespace

TEST_F(DesktopHabits, TheUsualKeysRunTheirCommandsAndTheMenusShowThem) {
    auto form = StartActive();
    Ui::TMainForm& u = form->Form();
    const struct {
        QAction* action;
        QKeySequence keys;
    } shown[] = {
        {u.openfile1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {u.saveproject1, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {u.saveprojectas1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {u.exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {u.help2, QKeySequence(Qt::Key_F1)},
        {u.copytoclipboard1, QKeySequence(Qt::CTRL | Qt::Key_C)},
    };
    // The trace adds the action's object name to a failure, since the comparison sits on one line
    // for all rows.
    for (const auto& s : shown) {
        SCOPED_TRACE(s.action->objectName().toStdString());
        EXPECT_EQ(s.action->shortcut(), s.keys);
    }

    // Open: the project dialog. Save all in the chosen format: the folder dialog.
    form->Form().PageControl1->setFocus();
    // The focus was just put on the page control, so no text field can claim the key first.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    // Asserted, not expected, because the next line indexes the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "open project file");
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(folderStarts.size(), 1);

    // Copy: the button's image, away from the captions editor.
    QGuiApplication::clipboard()->clear();
    // The clipboard was emptied just before, so an image found in it must come from this key.
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(form->Button().Width(), form->Button().Height()));

    // F1: the guide in the help window.
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_NE(form->Help(), nullptr);
    EXPECT_TRUE(form->Help()->isVisible());
    EXPECT_EQ(RecordingBrowser::navigated, QStringList{HelpFolder() + "index.html"});
    // Covers the whole run of keys: a message box raised by an earlier command would also be
    // listed here.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

namespace {

// Takes Ctrl+E for the field it watches, as text fields do where the desktop's keys make it
// "end of line" (X11); the offscreen platform binds no such key.
class TakesCtrlE : public QObject {
  public:
    // Qt sends ShortcutOverride to the focus widget before it looks for a matching shortcut.
    // Accepting it claims the key as ordinary input, so the window's shortcut does not fire by the
    // usual route; returning true keeps the event from the field itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->keyCombination() == (Qt::CTRL | Qt::Key_E)) {
            event->accept();
            return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(DesktopHabits, SaveAllKeyWorksWhileATextOrNumberFieldHasTheFocus) {
    auto form = StartActive();
    Ui::TMainForm& u = form->Form();
    TakesCtrlE taker;
    const struct {
        const char* name;
        QWidget* field;
    } fields[] = {
        {"number field", u.iButtonWidth},
        {"text field", u.EditPrefix},
        {"captions editor", form->Captions()},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // The list grows with each row, so a row is checked against the count it started with.
        const qsizetype before = folderStarts.size();
        f.field->setFocus();
        ASSERT_TRUE(f.field->hasFocus());
        // The filter goes on the widget that really holds the focus: hasFocus() is also true for a
        // field whose focus proxy has it.
        QApplication::focusWidget()->installEventFilter(&taker);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(folderStarts.size(), before + 1);
    }
    // Other keys still reach the field.
    u.EditPrefix->setFocus();
    u.EditPrefix->setText("ab");
    u.EditPrefix->setCursorPosition(0);
    QTest::keyClick(u.EditPrefix, Qt::Key_End);
    EXPECT_EQ(u.EditPrefix->cursorPosition(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(DesktopHabits, AProjectDroppedFromAFileManagerIsOpened) {
    auto form = Start();
    const QString path = work.filePath("dropped.btn");
    {
        // The inner block destroys the QFile, which closes it and flushes the text to disk before
        // the window reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The caret separates captions, so this value must come back as the two lines "From" and
        // "The file manager".
        f.write("[text]\r\nmorecaptions=From^The file manager\r\n");
    }
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // Both events keep a pointer to the same mime object, which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(form->Captions()->Lines(), (QStringList{"From", "The file manager"}));
    EXPECT_EQ(form->State().ProjectFile(), path);
}

TEST_F(DesktopHabits, FirstDialogsStartInPicturesAndAMissingPredefinedFolderIsSaid) {
    QDir(home.path()).mkdir("Pictures");
    // The trailing slash is part of the expected value, since the folders are compared as strings.
    const QString pictures = home.filePath("Pictures") + '/';
    auto form = Start();
    form->BtnLoadProjectClick();
    form->BtnSaveProjectAsClick();
    form->SaveOneButton();
    form->LoadTextureClick(true);
    form->SaveAllButtons();
    // Open, save as, save one and load texture go through the file dialog; save all uses the
    // folder hook and is checked separately.
    ASSERT_EQ(requests.size(), 4u);
    for (const FileDialogRequest& r : requests) {
        SCOPED_TRACE(r.title.toStdString());
        EXPECT_EQ(r.folder, pictures);
    }
    EXPECT_EQ(folderStarts, QStringList{pictures});
    EXPECT_TRUE(messages.isEmpty());

    // A predefined folder that is gone is named, and the command ends there.
    form->Form().CBUsePathsForm->setChecked(true);
    const QString gone = work.filePath("gone") + '/';
    TMainForm::Dialogs().predefinedPath = [&](IniFile&, QWidget*) { return gone; };
    form->BtnLoadProjectClick();
    // Still four: the command stopped before it asked for a file.
    EXPECT_EQ(requests.size(), 4u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(gone)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("does not exist"));
}
