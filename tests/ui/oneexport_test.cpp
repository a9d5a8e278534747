// One export at a time: while save all, save one or the preview writes its files the
// window processes events, and every command that reads or changes the project or writes
// files is tried from there. Each must leave the project, the files and the dialogs alone,
// and the window's commands work again once the export has ended.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "lang/langmessage.h"
#include "recording_browser.h"
#include "ui/mainform.h"
#include "ui/previewform.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// The values index the table of names in CaseName, so both must keep the same order.
enum class Export { SaveAll, SaveOne, Preview };

// Six captions give six files per full run. Their lower-case forms return in the image names, such
// as up_one.png, and their positions in the preview names.
const QStringList kCaptions{"One", "Two", "Three", "Four", "Five", "Six"};

// Declared early because Command's function takes the fixture, while the fixture's parameter
// contains a Command.
class OneExport;

// A command as the user reaches it. `says` is set where the command is reached while its
// controls are off (a call from a key, a drop, the close box, the colour editor), so the
// status bar must say why nothing happens.
// With `previewFirst` the preview window shows an earlier run when the export begins.
struct Command {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(OneExport&)> run;
    bool says;
    bool previewFirst = false;
    // Lets the test framework print a failing parameter by its name; it finds this overload
    // through the argument's type.
    friend void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }
};

// Runs one command inside one kind of export, with each dialog replaced by a recorded answer. The
// commands are free lambdas, so the members they use are public.
class OneExport : public WindowTest,
                  public ::testing::WithParamInterface<std::tuple<Export, Command>> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The hooks are in place before the window starts, so a dialog opened from then on is
        // answered here and not shown.
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            boxes << text;
            return QMessageBox::No;
        };
        TMainForm::Dialogs().folder = [this](QWidget*, const QString& title, const QString&) {
            // The answer is looked up at the time of the call, which lets the set-up give the
            // temporary folder first and the output folder later.
            folderTitles << title;
            return folderAnswer;
        };
        // Open dialogs pick the other project, save dialogs the file of save one.
        TMainForm::Dialogs().file =
            [this](QWidget*, const FileDialogRequest& r) -> std::optional<FileDialogResult> {
            requests.push_back(r);
            return FileDialogResult{r.save ? out.filePath("one.jpg") : other, 0};
        };
        TMainForm::Dialogs().color = [](QWidget*, TColor) -> std::optional<TColor> {
            return clRed;
        };
        other = work.filePath("other.btn");
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A list unlike kCaptions, so a project read that was not refused would show up in the
        // captions.
        f.write("[text]\r\nmorecaptions=From^The other project\r\n");
        f.close();

        form = Start();
        form->activateWindow();
        // Shortcuts work only in the active window; without this wait the key commands could do
        // nothing for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->State().SetAntiAliasIndex(0);  // quick renders
        // The first answer sets the temporary folder through the window's own command. After that
        // the hook names the output folder, for exports that ask where to save.
        folderAnswer = temp.path();
        form->SetTemporaryFilePath1Click();
        folderAnswer = out.path();
        form->Captions()->SetLines(kCaptions);
        // Starts on a caption that is not the last, so an export that ends on "Six" can be told
        // from one that leaves the caption alone.
        form->Button().SetCaption(kCaptions[2]);
        // The clipboard is shared by all tests in the process, and an image from an earlier one
        // would hide a copy made here.
        QGuiApplication::clipboard()->clear();
        // Forgets the question asked by the set-up itself, so the list holds only what the test
        // causes.
        folderTitles.clear();
    }
    void TearDown() override {
        // The window goes first, while the hooks and folders it may use are still there.
        form.reset();
        WindowTest::TearDown();
    }

    // Everything a command could change, one value a line.
    QStringList Project() const {
        // Each value carries its label, so a difference names itself in the failure text. The
        // dialogs and boxes asked for are included, which means a command that opens a dialog and
        // then gives up counts as a change too.
        TMainForm& f = *form;
        QStringList colours;
        for (const TMainForm::Slot& s : f.Slots()) colours << QString::number(s.get());
        return {
            "window shown " + QString::number(f.isVisible()),
            "preview shown " + QString::number(f.PreviewForm()->isVisible()),
            "file dialogs " + QString::number(requests.size()),
            "folder dialogs " + folderTitles.join(", "),
            "boxes " + boxes.join(", "),
            "captions " + f.Captions()->Lines().join('^'),
            "caption " + f.Button().Caption(),
            "project " + f.State().ProjectFile().value_or("none"),
            "modified " + QString::number(f.State().Modified()),
            "format " + QString::number(f.Form()._RGSaveAs->ItemIndex()),
            "bold " + QString::number(f.Button().Font().bold),
            "border " + QString::number(f.Button().BorderWidth()),
            "colours " + colours.join(' '),
            "size " + QString::number(f.Button().Width()) + 'x' +
                QString::number(f.Button().Height()),
            "texture " + f.Button().ButtonTextureFile,
            "language " + f.App().language,
            "temporary folder " + f.TempPath(),
            "last save folder " + f.Button().LastSaveFolder,
            "last image " + f.Button().LastImageFile,
            "recent " + f.Recent().Items().join(", "),
            "clipboard " + QString::number(!QGuiApplication::clipboard()->image().isNull()),
            "probe " + f.Form().BtnInfo->statusTip(),
            "temporary files " + FilesIn(temp).join(", "),
        };
    }

    // Whether each widget and action is enabled, for those that were there before.
    struct Enabled {
        // Guarded pointers: a widget or action deleted in the meantime reads as null and is
        // skipped, not followed.
        std::vector<QPointer<QWidget>> widgets;
        std::vector<QPointer<QAction>> actions;
        // Reads the state at the moment of the call for the objects collected earlier, so two
        // calls on one object give lists that can be compared entry by entry.
        QStringList Of() const {
            QStringList on;
            for (const QPointer<QWidget>& w : widgets)
                if (w) on << w->objectName() + ' ' + QString::number(w->isEnabled());
            for (const QPointer<QAction>& a : actions)
                if (a) on << a->objectName() + ' ' + QString::number(a->isEnabled());
            return on;
        }
    };
    // Only collects the objects, at any depth below the window; whether they are enabled is read
    // later by Of().
    Enabled EnabledNow() const {
        Enabled e;
        for (QWidget* w : form->findChildren<QWidget*>()) e.widgets.emplace_back(w);
        for (QAction* a : form->findChildren<QAction*>()) e.actions.emplace_back(a);
        return e;
    }

    // Returns when the export has ended. The window processes events on the way, and that is where
    // the test's timer gets its turn.
    void RunExport(Export kind) {
        switch (kind) {
            case Export::SaveAll:
                form->SaveAllButtons();
                break;
            case Export::SaveOne:
                // JPEG reports its progress, and the window shows it as it comes.
                form->State().SetSaveAs(IndexOf(ImageFormat::Jpeg));
                form->SaveOneButton();
                break;
            case Export::Preview:
                form->PreviewButtons();
                break;
        }
    }

    // Sorted by name, with hidden files included, so a leftover hidden file shows up as well.
    static QStringList FilesIn(const QTemporaryDir& dir) {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

  public:
    const RecordingBrowsers browsers;
    // Declared before the window, so the folders are removed after it. Images go to out, previews
    // to temp, and work holds the other project.
    QTemporaryDir out, temp, work;
    QString other, folderAnswer;
    QStringList boxes, folderTitles;
    std::unique_ptr<TMainForm> form;
};

void Drop(TMainForm& form, const QString& path) {
    // The events keep only a pointer to this object, so it has to live until both have been sent.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
}

void Key(TMainForm& form, Qt::Key key) {
    QTest::keyClick(&form, key, Qt::ControlModifier);
}

// For actions that are looked up by object name, such as TrayExit1. An unknown name gives null.
QAction* Named(TMainForm& form, const char* name) {
    return form.findChild<QAction*>(QLatin1String(name));
}

// The same action often appears more than once because it can be refused in more than one place.
// SaveAll called directly must be turned away with a message, while its key and its tool button
// are switched off and stay silent. A new way to reach a command needs its own entry here.
const Command kCommands[] = {
    {"SaveAll", [](OneExport& t) { t.form->SaveAllButtons(); }, true},
    {"SaveAllAsBmp", [](OneExport& t) { t.form->SaveAllButtonsAs(ImageFormat::Bmp); }, true},
    {"SaveAllFromTheMenu", [](OneExport& t) { t.form->Form().saveallbuttonsbmp2->trigger(); },
     false},
    {"SaveAllKey", [](OneExport& t) { Key(*t.form, Qt::Key_E); }, false},
    {"SaveAllToolButton",
     [](OneExport& t) { QTest::mouseClick(t.form->Form().BtnSaveAllButtons, Qt::LeftButton); },
     false},
    {"Preview", [](OneExport& t) { t.form->PreviewButtons(); }, true},
    {"PreviewFromThePictureMenu", [](OneExport& t) { t.form->Form().previewbuttons2->trigger(); },
     false},
    {"SaveOne", [](OneExport& t) { t.form->SaveOneButton(); }, true},
    {"SaveProject", [](OneExport& t) { t.form->BtnSaveProjectClick(); }, true},
    {"SaveProjectKey", [](OneExport& t) { Key(*t.form, Qt::Key_S); }, false},
    {"SaveProjectAs", [](OneExport& t) { t.form->BtnSaveProjectAsClick(); }, true},
    {"LoadProject", [](OneExport& t) { t.form->BtnLoadProjectClick(); }, true},
    {"LoadProjectKey", [](OneExport& t) { Key(*t.form, Qt::Key_O); }, false},
    {"RecentEntry", [](OneExport& t) { t.form->OpenRecentProject(t.other); }, true},
    {"DroppedProject", [](OneExport& t) { Drop(*t.form, t.other); }, true},
    {"ProjectFileRead", [](OneExport& t) { t.form->LoadProjectFile(t.other); }, true},
    {"CloseBox", [](OneExport& t) { t.form->close(); }, true},
    {"ExitKey", [](OneExport& t) { Key(*t.form, Qt::Key_Q); }, false},
    {"TrayExit", [](OneExport& t) { Named(*t.form, "TrayExit1")->trigger(); }, false},
    {"TypedCaption", [](OneExport& t) { QTest::keyClicks(t.form->Captions(), "new list"); }, false},
    {"NextCaption",
     [](OneExport& t) { QTest::mouseClick(t.form->Form().BtnNextCap, Qt::LeftButton); }, false},
    {"StyleNumberField",
     [](OneExport& t) { QTest::keyClick(t.form->Form().iBorderWidth, Qt::Key_Up); }, false},
    {"FormatBarButton",
     [](OneExport& t) { QTest::mouseClick(t.form->Form().BtnBold, Qt::LeftButton); }, false},
    {"ColourFromTheEditor",
     [](OneExport& t) { t.form->ApplySlotColor(*t.form->SlotBySwatch("Panel7"), clRed); }, true},
    {"CopyToClipboard", [](OneExport& t) { t.form->CopyToClipboard(); }, true},
    {"ProbeFileSize", [](OneExport& t) { t.form->ProbeFileSize(); }, true},
    {"LoadTexture", [](OneExport& t) { t.form->LoadTextureClick(true); }, true},
    {"Version4Import", [](OneExport& t) { t.form->GetSettingsfromVersion4Click(); }, true},
    {"TemporaryFolder", [](OneExport& t) { t.form->SetTemporaryFilePath1Click(); }, true},
    {"StandAloneColourEditor", [](OneExport& t) { t.form->BtnUseClick(); }, true},
    {"LanguageEntry", [](OneExport& t) { Named(*t.form, "_Custom3")->trigger(); }, true},
    {"PreviewCloseBox", [](OneExport& t) { t.form->PreviewForm()->close(); }, false, true},
    {"PreviewCloseButton",
     [](OneExport& t) {
         QTest::mouseClick(t.form->PreviewForm()->findChild<QWidget*>("BtnCloseWindow"),
                           Qt::LeftButton);
     },
     false, true},
};

}  // namespace

TEST_P(OneExport, ACommandTriedWhileTheExportWritesIsRefusedAndNothingChanges) {
    const auto& [kind, command] = GetParam();
    QStringList previews;
    // The names count from zero: _trenn_00.png to _trenn_05.png for the six captions.
    for (int i = 0; i < kCaptions.size(); ++i) previews << QStringLiteral("_trenn_0%1.png").arg(i);
    if (command.previewFirst) {
        // A complete earlier run, so that its window is open when the tested export begins. The
        // main window is then activated again, since the key commands need it.
        form->PreviewButtons();
        ASSERT_TRUE(form->PreviewForm()->isVisible());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Read here and not assumed to be "Three", because an earlier preview run leaves the last
    // caption on the button.
    const QString shownCaption = form->Button().Caption();
    // Collected before the export switches anything off, to be compared with the same objects
    // afterwards.
    const Enabled enabled = EnabledNow();
    const QStringList enabledBefore = enabled.Of();

    // The export processes pending events as it hands its first file to the workers (and
    // save one as its encoder reports): a timer posted now fires inside the export.
    bool tried = false, returned = false;
    QStringList before, after;
    QString said;
    QTimer::singleShot(0, form.get(), [&] {
        // Stays false if the timer fires only after the export has returned. The test then stops
        // with a message and does not pass without having tried anything.
        tried = !returned;
        // Taken inside the export, directly around the command. The export changes the caption
        // itself as it goes, and a snapshot from before it would blame the command for that.
        before = Project();
        command.run(*this);
        after = Project();
        // Read at once, before the export can write its next progress text to a panel.
        said = form->StatusPanel(4)->text();
    });
    RunExport(kind);
    returned = true;
    ASSERT_TRUE(tried) << "the command was not tried while the export ran";

    EXPECT_EQ(after, before);
    if (command.says) {
        // Compared through LangMessage, so the check does not depend on the wording of the
        // message.
        EXPECT_EQ(said.toStdString(), LangMessage(kMsgExportRunning).toStdString());
    }

    // The export itself went on as alone: its files, the caption it leaves, no box.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(form->Captions()->Lines(), kCaptions);
    EXPECT_EQ(form->State().ProjectFile(), std::nullopt);
    // In alphabetical order, as FilesIn returns them, not in the order of the captions.
    const QStringList images{"up_five.png", "up_four.png",  "up_one.png",
                             "up_six.png",  "up_three.png", "up_two.png"};
    // Preview files and the preview window are expected if either this export or the earlier run
    // made them. In the other cases the refused command must not have left any.
    const bool previewed = command.previewFirst || kind == Export::Preview;
    for (const QString& name : previews)
        EXPECT_EQ(QFile::exists(temp.filePath(name)), previewed) << name.toStdString();
    EXPECT_EQ(form->PreviewForm()->isVisible(), previewed);
    switch (kind) {
        case Export::SaveAll:
            EXPECT_EQ(FilesIn(out), images);
            // Save all walks through the list and leaves its last caption on the button; save one
            // leaves the caption as it was.
            EXPECT_EQ(form->Button().Caption().toStdString(), "Six");
            break;
        case Export::SaveOne:
            EXPECT_EQ(FilesIn(out), QStringList{"one.jpg"});
            EXPECT_EQ(form->Button().Caption().toStdString(), shownCaption.toStdString());
            break;
        case Export::Preview:
            // The preview writes to the temporary folder only, and keeps one record per caption.
            EXPECT_TRUE(FilesIn(out).isEmpty());
            EXPECT_EQ(form->PreviewForm()->Records().size(), kCaptions.size());
            EXPECT_EQ(form->Button().Caption().toStdString(), "Six");
            break;
    }

    // Afterwards every command is there again, and says nothing.
    EXPECT_EQ(enabled.Of(), enabledBefore);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->StatusPanel(4)->text(), "");
}

namespace {

// Builds names such as InSaveOne_CloseBox, which can be used to run a single combination.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Export, Command>>& info) {
    static const char* const kinds[] = {"InSaveAll", "InSaveOne", "InPreview"};
    return std::string(kinds[int(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

}  // namespace

// Pairs each kind of export with each entry of the table, so a new command is tried in all three
// without further code.
INSTANTIATE_TEST_SUITE_P(EveryCommand, OneExport,
                         ::testing::Combine(::testing::Values(Export::SaveAll, Export::SaveOne,
                                                              Export::Preview),
                                            ::testing::ValuesIn(kCommands)),
                         CaseName);
