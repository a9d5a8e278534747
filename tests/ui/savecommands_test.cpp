/*
 * Runs the main window's save, clipboard, size-probe and preview commands with its dialogs
 * replaced by lambdas, then checks the files written and what the window is left showing. The
 * lambdas read the fixture's answer fields at the moment a dialog is asked for, so a test sets
 * them before it calls a command and may change them between calls. What each dialog was asked is
 * recorded for the checks. Save-all and save-one output goes to a temporary folder that belongs to
 * the test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>

#include "export/formats.h"
#include "export/staterows.h"
#include "lang/langmessage.h"
#include "recording_browser.h"
#include "ui/mainform.h"
#include "ui/previewform.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// A file that cannot be opened gives an empty array, so the startsWith and contains checks made on
// the result fail for a missing file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SaveCommands : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Questions are answered No and their texts kept, so an empty list also proves that a
        // command asked nothing.
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::No;
        };
        TMainForm::Dialogs().folder = [this](QWidget*, const QString& title, const QString& start) {
            folderTitles << title;
            starts << start;
            return folderAnswer;
        };
        // The request is recorded before the answer is looked at, so a cancelled dialog still
        // counts as asked. An empty fileAnswer is the cancel.
        TMainForm::Dialogs().file =
            [this](QWidget*, const FileDialogRequest& r) -> std::optional<FileDialogResult> {
            requests.push_back(r);
            if (fileAnswer.isEmpty()) return std::nullopt;
            return FileDialogResult{fileAnswer, 0};
        };
        // Built after the dialogs are replaced, so that nothing the window does while starting can
        // open a real one.
        form = std::make_unique<TMainForm>();
        form->show();
        QTest::qWait(10);
        form->State().SetAntiAliasIndex(0);  // quick renders
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    void Captions(const QStringList& lines) { form->Captions()->SetLines(lines); }
    // Hidden files are listed too, so a leftover with a leading dot would show up. The order by
    // name lets tests compare whole lists.
    QStringList Files() const {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir out;
    // One entry per call, in call order; folderTitles and starts grow together.
    QStringList messages, folderTitles, starts;
    QString folderAnswer, fileAnswer;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(SaveCommands, SaveAllWritesEveryLineAndReplacesWithoutAsking) {
    folderAnswer = out.path();
    Captions({"Home", "", "home!", "Contact"});
    // Four lines give three files, because "Home" and "home!" both reduce to up_home. The second
    // meets the first one's file within the same run, and still no question may appear.
    form->SaveAllButtonsAs(ImageFormat::Bmp);
    EXPECT_EQ(folderTitles.value(0), "select map");
    // The empty line gives prefix and extension only; "home!" replaces "Home"'s file.
    EXPECT_EQ(Files(), (QStringList{"up_.bmp", "up_contact.bmp", "up_home.bmp"}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->Form()._RGSaveAs->ItemIndex(), IndexOf(ImageFormat::Bmp));
    EXPECT_EQ(form->Button().Caption(), "Contact");  // the button keeps the last caption
    EXPECT_EQ(form->Button().LastSaveFolder, out.path() + "/");
    EXPECT_EQ(form->Settings().ReadString("files", "PathAllB", ""), out.path() + "/");
    EXPECT_FALSE(form->Form().ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The later line's image is what stays.
    const QByteArray kept = ReadAll(out.filePath("up_home.bmp"));
    Captions({"home!"});
    // No format is passed here: the BMP choice left by the first command applies, so up_home.bmp
    // is written again, this time from "home!" alone. Equal bytes show that the kept file was the
    // later line's.
    form->SaveAllButtons();
    EXPECT_EQ(ReadAll(out.filePath("up_home.bmp")), kept);
    EXPECT_EQ(starts.last(), out.path() + "/");  // starts in the last save-all folder
}

TEST_F(SaveCommands, AnEmptyEditorSavesOneEmptyLine) {
    folderAnswer = out.path();
    form->Captions()->setPlainText(QString());
    form->SaveAllButtons();
    // An empty editor holds one empty line: one file of prefix and extension.
    EXPECT_EQ(Files(), QStringList{"up_.png"});
    EXPECT_EQ(form->Button().LastSaveFolder, out.path() + "/");
}

TEST_F(SaveCommands, WriterFailureEndsTheCommandAndTidiesUp) {
    folderAnswer = out.path();
    Captions({"One", "Two"});
    // A GIF colour table holds at most 256 entries, so without reduction the writer has to give
    // up.
    form->State().Export().gifReduction = grNone;  // the gradient face has too many colours
    form->SaveAllButtonsAs(ImageFormat::Gif);
    ASSERT_FALSE(messages.isEmpty());
    // The rule's message, and on a second line the way out.
    EXPECT_EQ(messages.last(), "Color table overflow\n" + LangMessage(kMsgGifReduce));
    EXPECT_TRUE(messages.last().contains("\"save and load\" tab"));
    // Neither a partial file for "One" nor a file for "Two" may remain.
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_FALSE(form->Form().ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->StatusPanel(3)->text(), "");
}

// The writers' progress text ("Converting...", "Saving...") goes when the command ends.
TEST_F(SaveCommands, TheProgressTextGoesWhenTheCommandEnds) {
    // Three endings are covered in turn: a save-all that succeeds, a save-one that succeeds, and a
    // save-one that fails in the writer.
    folderAnswer = out.path();
    Captions({"One"});
    form->State().Export().gifReduction = grNetscape;
    form->SaveAllButtonsAs(ImageFormat::Gif);
    ASSERT_EQ(Files().size(), 1);
    EXPECT_EQ(form->StatusPanel(3)->text(), "");
    fileAnswer = out.filePath("one.gif");
    form->SaveOneButton();
    EXPECT_TRUE(QFileInfo::exists(out.filePath("one.gif")));
    EXPECT_EQ(form->StatusPanel(3)->text(), "");
    form->State().Export().gifReduction = grNone;
    form->SaveOneButton();
    EXPECT_TRUE(messages.last().startsWith("Color table overflow\n"));
    EXPECT_EQ(form->StatusPanel(3)->text(), "");
}

TEST_F(SaveCommands, AFolderThatIsGoneEndsTheCommandWithItsMessage) {
    // filePath only builds the name and nothing creates the folder, so opening the first file
    // already fails.
    folderAnswer = out.filePath("gone");  // chosen, then removed before the save
    Captions({"One", "Two"});
    form->SaveAllButtonsAs(ImageFormat::Png);
    ASSERT_FALSE(messages.isEmpty());
    // The last message names the first line's file; had the command gone on to "Two", it would
    // name up_two.png.
    EXPECT_EQ(messages.last(), "Cannot create file " + out.filePath("gone/up_one.png"));
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_FALSE(form->Form().ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveCommands, CancelledFolderDialogWritesNothing) {
    folderAnswer.clear();
    form->SaveAllButtons();
    EXPECT_TRUE(Files().isEmpty());
    form->Form().CBUsePathsForm->setChecked(true);
    // With the paths box checked, this hook is asked in place of both the folder and the file
    // dialog, and its nullopt cancels either command. That is why the count of folder dialogs
    // stays at the one from the first call.
    TMainForm::Dialogs().predefinedPath = [](IniFile&, QWidget*) -> std::optional<QString> {
        return std::nullopt;
    };
    form->SaveAllButtons();
    form->SaveOneButton();
    EXPECT_EQ(folderTitles.size(), 1);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SaveCommands, SaveOneWritesTheExportFormatWhateverTheExtension) {
    form->State().SetSaveAs(IndexOf(ImageFormat::Gif));
    form->State().Export().gifReduction = grNetscape;
    form->Button().SetCaption("Über uns!");
    fileAnswer = out.filePath("x.png");
    form->SaveOneButton();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "save button as GIF file");
    EXPECT_EQ(requests[0].defaultSuffix, "gif");
    // The suggested name is the prefix plus the caption in lower case, with the umlaut reduced to
    // its base letter and the space and "!" dropped.
    EXPECT_EQ(requests[0].fileName, "up_uberuns");
    EXPECT_TRUE(ReadAll(out.filePath("x.png")).startsWith("GIF89a"));
    EXPECT_EQ(form->Button().LastImageFile, out.filePath("x.png"));
    // The next save starts in that folder.
    form->SaveOneButton();
    EXPECT_EQ(requests[1].folder, out.path() + "/");
}

TEST_F(SaveCommands, ClipboardAndFileSizeProbe) {
    form->CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(316, 86));

    form->State().SetSaveAs(IndexOf(ImageFormat::Jpeg));
    form->ProbeFileSize();
    const QString hint = form->Form().BtnInfo->statusTip();
    EXPECT_TRUE(hint.startsWith("JPG file: ")) << hint.toStdString();
    // "JPG file: " is ten characters long, so mid(10) is the number. Text that is no number
    // converts to 0 and fails the check.
    EXPECT_GT(hint.mid(10).toInt(), 100);
    EXPECT_FALSE(QFile::exists(form->TempPath() + "temp__.jpg"));
    form->Form().iBorderWidth->setValue(1);  // any edit puts the resting hint back
    EXPECT_EQ(form->Form().BtnInfo->statusTip(), "get file size (visible in hint)");
}

// The probe measures the file save one writes for the button, also when the drop shadow of
// another state that is on gives every image of the export its room.
TEST_F(SaveCommands, TheFileSizeProbeMeasuresTheFileSaveOneWrites) {
    struct Case {
        const char* name;
        std::function<void(ProjectState&)> set;
    };
    const Case cases[] = {
        {"no states", [](ProjectState&) {}},
        {"a hover that alone has a drop shadow",
         [](ProjectState& p) {
             p.SetStateUsed(ButtonState::Hover, true);
             p.SetStateOverride(ButtonState::Hover, "dropshadow.use", QString("1"));
             p.SetStateOverride(ButtonState::Hover, "dropshadow.blur", QString("12"));
         }},
        {"a rounded button whose pressed shadow lies above it",
         [](ProjectState& p) {
             p.SetShapeRadius(8);
             p.SetDropShadow(true);
             p.SetStateUsed(ButtonState::Pressed, true);
             // A negative offset moves the pressed shadow upwards, so the image needs room at the
             // top that the normal style's own shadow would not ask for.
             p.SetStateOverride(ButtonState::Pressed, "dropshadow.y", QString("-9"));
         }},
    };
    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == ImageFormat::Bmp ? " bmp" : " png"));
            ProjectState& p = form->State();
            // All cases share one window, so each starts by clearing what the last one set. The
            // overrides go as well as the used flags, or they would return once a later case
            // switched that state on.
            for (ButtonState s : kExtraStates) {
                p.SetStateOverrides(s, {});
                p.SetStateUsed(s, false);
            }
            p.SetShapeRadius(0);
            p.SetDropShadow(false);
            p.SetSaveAs(IndexOf(format));
            c.set(p);
            form->ProbeFileSize();
            const QString hint = form->Form().BtnInfo->statusTip();
            const QRegularExpressionMatch probed =
                QRegularExpression(QStringLiteral("^[A-Z]+ file: (\\d+)$")).match(hint);
            ASSERT_TRUE(probed.hasMatch()) << hint.toStdString();
            fileAnswer = out.filePath(QStringLiteral("x") + FormatOf(format).extension);
            // The cases of a format share one file name; removing it first makes the existence
            // check below prove that this save wrote it.
            QFile::remove(fileAnswer);
            form->SaveOneButton();
            ASSERT_TRUE(QFile::exists(fileAnswer));
            EXPECT_EQ(probed.captured(1).toLongLong(), QFileInfo(fileAnswer).size());
        }
    }
}

TEST_F(SaveCommands, PreviewWritesElevenImagesAndThePageThenCloseRemovesThem) {
    // Must be in place before the preview opens, so that the preview's browser comes from the
    // recording factory.
    const RecordingBrowsers browsers;
    QStringList lines;
    for (int i = 0; i < 11; ++i) lines << QStringLiteral("Caption %1").arg(i);
    Captions(lines);
    form->State().SetSaveAs(IndexOf(ImageFormat::Bmp));
    form->PreviewButtons();
    QTest::qWait(20);
    const QString temp = form->TempPath();
    // The 0 before %1 is a literal character and no padding: 3 gives _trenn_03.bmp and 10 gives
    // _trenn_010.bmp.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(QFile::exists(temp + QStringLiteral("_trenn_0%1.bmp").arg(i))) << i;
    const QString page = temp + "_temp_buttons.html";
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_TRUE(ReadAll(page).contains("bytes [BMP]</td>"));
    EXPECT_EQ(RecordingBrowser::navigated.value(0), page);
    EXPECT_EQ(form->PreviewForm()->windowTitle(), "Preview BMP buttons");
    form->PreviewForm()->BtnCloseWindowClick();
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(QFile::exists(temp + QStringLiteral("_trenn_0%1.bmp").arg(i)));
    EXPECT_FALSE(QFile::exists(page));
}

TEST_F(SaveCommands, NamesThatClashAreRefusedWithTheExportersMessage) {
    folderAnswer = out.path();
    form->State().SetStateUsed(ButtonState::Hover, true);
    // The hover image of "a" gets the suffix _hover and so the very name of the second line's
    // normal image. Unlike two lines that reduce to the same name, which replace each other
    // silently, this clash stops the command before the first file, so even up_a.bmp is absent.
    Captions({"a", "a_hover"});
    form->SaveAllButtonsAs(ImageFormat::Bmp);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last(),
              "The hover image of caption line 1 (\"a\") and caption line 2 (\"a_hover\") are "
              "both named up_a_hover.bmp; nothing was written.");
    EXPECT_TRUE(Files().isEmpty());
}
