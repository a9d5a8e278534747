/*
 * Checks the preview window without a real browser: a fake one records each request, and errors go
 * to a list instead of a box. The fixture puts both in place through global hooks before a window
 * is made and restores them afterwards. Activating the window asks the page source for the current
 * captions, writes the page into a temporary folder and sends the browser there. The tests follow
 * that path, then the ways to close the window, which delete different sets of files, and the
 * stored window position.
 */
#include "ui/previewform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/inifile.h"
#include "ui/webbrowser.h"
#include "ui_previewform.h"

namespace {

// What the window asked of its browser.
struct BrowserCalls {
    // Kept in order and with repeats, so the length of the list tells how often the page was
    // loaded.
    QStringList navigated;
    int reloads = 0;
    int backs = 0;
    int forwards = 0;
};

// Counts requests and loads nothing. The counters belong to the fixture, so a test can still read
// them whatever happens to the browser. The plain widget is a child of `parent`, and Qt deletes it
// along with that.
class FakeBrowser : public PreviewBrowser {
  public:
    FakeBrowser(QWidget* parent, BrowserCalls& calls)
        : PreviewBrowser(parent), widget_(new QWidget(parent)), calls_(calls) {}

    QWidget* Widget() override { return widget_; }
    void Navigate(const QString& filePath) override { calls_.navigated.append(filePath); }
    void Reload() override { ++calls_.reloads; }
    void Back() override { ++calls_.backs; }
    void Forward() override { ++calls_.forwards; }

  private:
    QWidget* widget_;
    BrowserCalls& calls_;
};

// A file that can't be opened reads as empty, so a missing page shows up as a failed `contains`
// check.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Fixture with its own settings file, temporary folder and recorders. The two hooks are shared by
// the whole process, so their former values are kept here and put back after each test.
class PreviewFormTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("brevin.ini"));
    IniFile settings{settingsPath};
    // Ends with a slash because file names are simply appended to it.
    QString tempPath = dir.filePath(QStringLiteral("Temp")) + QLatin1Char('/');
    QStringList captions{QStringLiteral("Home"), QStringLiteral("Contact")};
    BrowserCalls calls;
    QStringList errors;
    std::function<PreviewBrowser*(QWidget*)> savedFactory;
    std::function<void(QWidget*, const QString&)> savedErrorHook;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(tempPath));
        savedFactory = EmbeddedBrowserFactory();
        savedErrorHook = TPreview_Form::ErrorHook();
        // Both hooks hold `this`; left in place after the test they would point to a destroyed
        // fixture, hence the restore in TearDown.
        EmbeddedBrowserFactory() = [this](QWidget* parent) {
            return new FakeBrowser(parent, calls);
        };
        TPreview_Form::ErrorHook() = [this](QWidget*, const QString& message) {
            errors.append(message);
        };
    }
    void TearDown() override {
        EmbeddedBrowserFactory() = savedFactory;
        TPreview_Form::ErrorHook() = savedErrorHook;
    }

    QString PagePath() const { return tempPath + QStringLiteral("_temp_buttons.html"); }

    // A window with one written image per caption, as the preview command leaves it.
    std::unique_ptr<TPreview_Form> MakeForm() {
        auto form = std::make_unique<TPreview_Form>(settings);
        // The lambda reads the fixture's members each time the page is written, so a test can
        // change `captions` or `tempPath` and see it in the next page.
        form->SetPageSource([this] {
            return PageInput{captions, clRed, ImageFormat::Png, tempPath};
        });
        for (int i = 0; i < captions.size(); ++i) {
            // With two captions the files are _trenn_00.png and _trenn_01.png.
            const QString path = tempPath + QStringLiteral("_trenn_0%1.png").arg(i);
            WriteFile(path, "image");
            form->Records().append({path, 80, 24});
            // Each image stands in both lists, which matters on closing: the close button works
            // through the cleanup list, the close box through the records.
            form->CleanupList().append(path);
        }
        return form;
    }

    // Shows the window and lets the platform activate it.
    static void Show(TPreview_Form& form) {
        form.show();
        // Activation arrives as an event, and the page is written in response to it, so the events
        // must be handled before a test looks for the page.
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(PreviewFormTest, ShowingWritesThePageOnceAndEveryActivationAnew) {
    auto form = MakeForm();
    Ui::TPreview_Form& ui = form->Form();
    // Leaves the window in a stale state, with old source showing and the box ticked, to prove
    // that showing it goes back to the preview page.
    ui.SourceView->setPlainText(QStringLiteral("old source"));
    ui.Pages->setCurrentWidget(ui.SourceView);
    ui.CBViewCode->setChecked(true);

    Show(*form);
    // Showing and the activation that comes with it must write the page once between them, not
    // twice.
    EXPECT_EQ(calls.navigated, QStringList{PagePath()});
    EXPECT_EQ(form->CleanupList().count(PagePath()), 1);
    const QByteArray page = ReadFile(PagePath());
    EXPECT_TRUE(page.contains("<title>_xx</title>"));
    // The red given by the page source, as it appears in the page.
    EXPECT_TRUE(page.contains("FF0000"));
    EXPECT_TRUE(page.contains("Contact"));
    EXPECT_TRUE(ui.SourceView->toPlainText().isEmpty());
    EXPECT_EQ(ui.Pages->currentWidget(), ui.PreviewHTML);
    EXPECT_FALSE(ui.CBViewCode->isChecked());
    EXPECT_TRUE(errors.isEmpty());

    // Switching to another window and back writes the page again from the current captions.
    captions = QStringList{QStringLiteral("Imprint")};
    // Another window takes the activation, because only a change away and back triggers a new
    // page.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // Losing the focus stored the window's size.
    EXPECT_EQ(
        IniFile(settingsPath).ReadInteger(QStringLiteral("PWindow"), QStringLiteral("Width"), 0),
        form->width());
    form->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form->isActiveWindow());
    EXPECT_EQ(calls.navigated, (QStringList{PagePath(), PagePath()}));
    // Each write adds the path again, so the list may hold duplicates. Deleting must therefore
    // cope with a file that is already gone.
    EXPECT_EQ(form->CleanupList().count(PagePath()), 2);
    EXPECT_TRUE(ReadFile(PagePath()).contains("Imprint"));
}

TEST_F(PreviewFormTest, ControlsDriveTheBrowserAndTheSourceView) {
    auto form = MakeForm();
    Show(*form);
    Ui::TPreview_Form& ui = form->Form();
    PreviewBrowser* browser = form->Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(ui.PreviewHTML->isAncestorOf(browser->Widget()));

    // The code tools are hidden while the generated page is shown.
    emit browser->titleChanged(QStringLiteral("_xx"));
    EXPECT_TRUE(ui.GBCode->isHidden());
    emit browser->titleChanged(QStringLiteral("Another page"));
    EXPECT_FALSE(ui.GBCode->isHidden());

    // Different counts for each button, two forward against one back, would reveal buttons wired
    // the wrong way round.
    ui.BtnRefresh->click();
    ui.BtnNext->click();
    ui.BtnNext->click();
    ui.BtnPrevious->click();
    EXPECT_EQ(calls.reloads, 1);
    EXPECT_EQ(calls.forwards, 2);
    EXPECT_EQ(calls.backs, 1);

    EXPECT_FALSE(ui.CBWordWrap->isEnabled());
    EXPECT_EQ(ui.SourceView->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The box starts disabled, so the test enables it by hand to check only the wrapping.
    ui.CBWordWrap->setEnabled(true);
    ui.CBWordWrap->setChecked(true);
    EXPECT_EQ(ui.SourceView->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    ui.CBWordWrap->setChecked(false);
    EXPECT_EQ(ui.SourceView->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// The close button deletes everything in the cleanup list, including files that are no records,
// then empties that list and resets the view. The records stay. An entry whose file was never
// written does no harm.
TEST_F(PreviewFormTest, CloseWindowButtonRemovesPageAndEveryCleanupFile) {
    auto form = MakeForm();
    const QString extra = tempPath + QStringLiteral("_trenn_05.png");
    WriteFile(extra, "left from an earlier run");
    form->CleanupList().append(extra);
    form->CleanupList().append(tempPath + QStringLiteral("never_written.png"));
    Show(*form);
    ASSERT_TRUE(QFile::exists(PagePath()));
    // A copy, since the click empties the list and the paths are needed afterwards.
    const QStringList files = form->CleanupList();
    Ui::TPreview_Form& ui = form->Form();
    ui.CBViewCode->setChecked(true);
    ui.Pages->setCurrentWidget(ui.SourceView);
    ui.SourceView->setPlainText(QStringLiteral("<html>"));

    ui.BtnCloseWindow->click();
    EXPECT_TRUE(form->isHidden());
    for (const QString& path : files) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(form->CleanupList().isEmpty());
    EXPECT_EQ(form->Records().size(), captions.size());
    EXPECT_FALSE(ui.CBViewCode->isChecked());
    EXPECT_EQ(ui.Pages->currentWidget(), ui.PreviewHTML);
    EXPECT_TRUE(ui.SourceView->toPlainText().isEmpty());
}

// Unlike the button, the close box deletes only the page and the recorded images. A file that is
// just in the cleanup list survives, and the list itself stays unchanged.
TEST_F(PreviewFormTest, CloseBoxRemovesPageAndImagesButKeepsTheLists) {
    auto form = MakeForm();
    const QString cleanupOnly = tempPath + QStringLiteral("_trenn_07.png");
    WriteFile(cleanupOnly, "not a record");
    form->CleanupList().append(cleanupOnly);
    Show(*form);
    ASSERT_TRUE(QFile::exists(PagePath()));
    const QStringList cleanupBefore = form->CleanupList();

    EXPECT_TRUE(form->close());
    EXPECT_FALSE(QFile::exists(PagePath()));
    for (const PreviewRecord& record : form->Records())
        EXPECT_FALSE(QFile::exists(record.path)) << record.path.toStdString();
    EXPECT_TRUE(QFile::exists(cleanupOnly));
    EXPECT_EQ(form->CleanupList(), cleanupBefore);
    EXPECT_EQ(form->Records().size(), captions.size());
}

// Without entries the window is 700 by 520 at (10, 10). Stored values replace these, with Left as
// x and Top as y.
TEST_F(PreviewFormTest, PlacementComesFromAndGoesToTheSettings) {
    {
        TPreview_Form fresh(settings);
        EXPECT_EQ(fresh.size(), QSize(700, 520));
        EXPECT_EQ(fresh.pos(), QPoint(10, 10));
    }
    const QString section = QStringLiteral("PWindow");
    settings.WriteInteger(section, QStringLiteral("Width"), 640);
    settings.WriteInteger(section, QStringLiteral("Height"), 480);
    settings.WriteInteger(section, QStringLiteral("Top"), 30);
    settings.WriteInteger(section, QStringLiteral("Left"), 40);
    auto form = MakeForm();
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_EQ(form->pos(), QPoint(40, 30));

    form->resize(500, 400);
    form->move(70, 80);
    // Called directly in place of a real loss of focus, which is the moment the size and position
    // are stored.
    form->Deactivate();
    const IniFile stored(settingsPath);
    EXPECT_EQ(stored.ReadInteger(section, QStringLiteral("Width"), 0), 500);
    EXPECT_EQ(stored.ReadInteger(section, QStringLiteral("Height"), 0), 400);
    EXPECT_EQ(stored.ReadInteger(section, QStringLiteral("Top"), 0), 80);
    EXPECT_EQ(stored.ReadInteger(section, QStringLiteral("Left"), 0), 70);

    // A place off the screen comes back on it.
    settings.WriteInteger(section, QStringLiteral("Top"), -300);
    // Above the top edge and far to the right at once, so both directions have to be corrected.
    settings.WriteInteger(section, QStringLiteral("Left"), 5000);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(
        MakeForm()->frameGeometry()));
}

TEST_F(PreviewFormTest, PageThatCannotBeWrittenIsReported) {
    // This folder is never created. The form is built here by hand because MakeForm would fail
    // first, when writing its images there.
    tempPath = dir.filePath(QStringLiteral("missing")) + QLatin1Char('/');
    auto form = std::make_unique<TPreview_Form>(settings);
    form->SetPageSource([this] {
        return PageInput{captions, clWhite, ImageFormat::Png, tempPath};
    });
    Show(*form);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(PagePath())) << errors[0].toStdString();
    // The browser must not be sent to a page that wasn't written.
    EXPECT_TRUE(calls.navigated.isEmpty());
}

TEST_F(PreviewFormTest, CaptionNamesTheFormat) {
    TPreview_Form form(settings);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("preview"));
    const char* const expected[] = {"Preview PNG buttons", "Preview BMP buttons",
                                    "Preview GIF buttons", "Preview JPG buttons"};
    // The expected texts stand in the order FormatAt counts: index 0 is PNG, 1 BMP, 2 GIF and 3
    // JPG.
    for (int format = 0; format < 4; ++format) {
        form.SetCaptionForFormat(FormatAt(format));
        EXPECT_EQ(form.windowTitle(), QLatin1String(expected[format]));
    }
}

}  // namespace
