// Undo and redo in the editor: every edit of the document made in the window is one step,
// undo gives the document before it exactly and redo the one after it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUndoStack>
#include <random>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "ui/mainform.h"
#include "ui/radiogroup.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// Every key value of the project and the states' overrides, one a line.
std::string Document(const TMainForm& form) {
    TMainForm& f = const_cast<TMainForm&>(form);
    const ProjectState& p = f.State();
    QString out;
    for (const KeyValue& kv : p.KeyValues())
        out += kv.section + u'.' + kv.key + u'=' + kv.value + u'\n';
    for (ButtonState s : kExtraStates) {
        out += StateSectionName(s) +
               (p.State(s).use ? QStringLiteral(".use=1\n") : QStringLiteral(".use=0\n"));
        for (const auto& [k, v] : p.State(s).values)
            out += StateSectionName(s) + u'.' + k + u'=' + v + u'\n';
    }
    return out.toStdString();
}

// The project file the window's project writes, as a new file.
QByteArray ProjectFile(TMainForm& form, const QString& path) {
    QFile::remove(path);
    {
        IniFile ini(path);
        form.State().WriteKeys(ini);
        for (ButtonState s : kExtraStates) WriteStateSection(ini, s, form.State().State(s));
        ini.UpdateFile();
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The controls whose values are no key of a project file: the GIF reduction and the PNG
// level are the settings file's, the edited state is the view's.
bool NoDocumentValue(const QString& name) {
    return name == "_RGGIFColorRed" || name == "PNGCompr" || name == "RGEditState";
}

// Changes a bound control as the user would, to another value than it shows.
void Change(QWidget* control, int step) {
    // Ranges as wide as int are counted in 64 bits.
    const auto next = [step](int value, int low, int high) {
        const int64_t range = int64_t(high) - low + 1;
        return int(low + (int64_t(value) - low + step) % range);
    };
    if (auto* box = qobject_cast<QSpinBox*>(control)) {
        box->setValue(next(box->value(), box->minimum(), box->maximum()));
    } else if (auto* bar = qobject_cast<QSlider*>(control)) {
        bar->setValue(next(bar->value(), bar->minimum(), bar->maximum()));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(!check->isChecked());
    } else if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        const int i =
            (std::max(group->ItemIndex(), 0) + 1 + step % (group->Count() - 1)) % group->Count();
        group->SetItemIndex(i);
        emit group->clicked(i);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        list->setCurrentIndex((std::max(list->currentIndex(), 0) + 1) % list->count());
    }
}

class Undo : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        TMainForm::Dialogs().message = [](QWidget*, QMessageBox::Icon, const QString&,
                                          const QString&,
                                          QMessageBox::StandardButtons) { return QMessageBox::No; };
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
        QTest::qWait(1);
        form->ClearHistory();
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    QUndoStack& Stack() { return *form->UndoStack(); }
    QAction* UndoAction() { return form->Form().Undo1; }
    QAction* RedoAction() { return form->Form().Redo1; }

    std::unique_ptr<TMainForm> form;
};

}  // namespace

// Each bound control's edit is one step: undo gives every key value of before, redo those
// of after. The controls of values no project file holds make no step.
TEST_F(Undo, EveryBoundControlsEditIsOneStepThatUndoAndRedoTakeBackExactly) {
    const std::vector<QWidget*> controls = form->BoundControls();
    ASSERT_GT(controls.size(), 50u);
    QStringList noStep;
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        SCOPED_TRACE(name.toStdString());
        form->ClearHistory();
        const std::string before = Document(*form);
        Change(control, 3);
        const std::string after = Document(*form);
        if (after == before) {
            EXPECT_EQ(Stack().count(), 0);
            noStep << name;
            continue;
        }
        ASSERT_EQ(Stack().count(), 1);
        EXPECT_TRUE(UndoAction()->isEnabled());
        EXPECT_FALSE(RedoAction()->isEnabled());
        UndoAction()->trigger();
        EXPECT_EQ(Document(*form), before);
        EXPECT_FALSE(UndoAction()->isEnabled());
        EXPECT_TRUE(RedoAction()->isEnabled());
        RedoAction()->trigger();
        EXPECT_EQ(Document(*form), after);
        // The control shows the value again.
        if (auto* box = qobject_cast<QSpinBox*>(control)) {
            UndoAction()->trigger();
            const int shown = box->value();
            RedoAction()->trigger();
            EXPECT_NE(box->value(), shown);
        }
    }
    // The texture's bevel intensity reaches the file only with the face texture on.
    for (const QString& name : noStep)
        EXPECT_TRUE(NoDocumentValue(name) || name == "TBBevelIntensity")
            << noStep.join(' ').toStdString();
    EXPECT_TRUE(noStep.contains("_RGGIFColorRed"));
    EXPECT_TRUE(noStep.contains("PNGCompr"));
}

// The other edits of the window, each one step taken back exactly.
TEST_F(Undo, TheWindowsOtherEditsAreStepsToo) {
    QTemporaryDir dir;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    const QString texture = dir.filePath("face.png");
    ASSERT_TRUE(image.save(texture));
    TMainForm::Dialogs().color = [](QWidget*, TColor) -> std::optional<TColor> {
        return 0x00123456;
    };
    Ui::TMainForm& u = form->Form();
    const struct {
        const char* name;
        std::function<void()> edit;
        const char* undoText;
    } edits[] = {
        {"colour dialog", [&] { form->SlotBySwatch("Panel7")->widget->dialogRequested(); },
         nullptr},
        {"colour from the editor",
         [&] { form->ApplySlotColor(*form->SlotBySwatch("Panel7"), clRed); }, nullptr},
        {"face texture loaded",
         [&] {
             files.push_back(texture);
             form->LoadTextureClick(true);
         },
         "Undo face texture"},
        {"caption texture loaded",
         [&] {
             files.push_back(texture);
             form->LoadTextureClick(false);
         },
         "Undo caption texture"},
        {"caption texture removed", [&] { form->RemoveTextureClick(false); },
         "Undo caption texture"},
        {"swap gradient colours",
         [&] {
             form->State().SetUseGradient(true);
             u.BtnSwapColors->click();
         },
         nullptr},
        {"shadow from the tool bar", [&] { u.BtnShadow->click(); }, "Undo shadow"},
        {"prefix typed", [&] { QTest::keyClicks(u.EditPrefix, "ab"); }, "Undo prefix"},
        {"user file name typed", [&] { QTest::keyClicks(u.FileNameEdit, "x"); },
         "Undo user file name"},
        {"hover state on", [&] { u.CBHoverState->setChecked(true); }, "Undo hover state"},
        {"focus state on", [&] { u.CBFocusState->setChecked(true); }, "Undo focus state"},
        {"disabled state on", [&] { u.CBDisabledState->setChecked(true); }, "Undo disabled state"},
        {"an edit of the disabled state",
         [&] {
             emit u.RGEditState->clicked(int(ButtonState::Disabled));
             u.iBorderWidth->setValue(5);
         },
         "Undo border width"},
        {"disabled state off", [&] { u.CBDisabledState->setChecked(false); },
         "Undo disabled state"},
        {"an edit of the hover state",
         [&] {
             emit u.RGEditState->clicked(int(ButtonState::Hover));
             u.iBorderWidth->setValue(7);
         },
         "Undo border width"},
        {"follow normal",
         [&] {
             for (int i = 0; i < u.LBOverrides->count(); ++i)
                 if (u.LBOverrides->item(i)->data(Qt::UserRole).toString() ==
                     "dimensions.borderwidth")
                     u.LBOverrides->setCurrentRow(i);
             ASSERT_TRUE(u.LBOverrides->currentItem());
             u.BtnFollowNormal->click();
         },
         "Undo follow normal"},
        {"button moved",
         [&] {
             form->Button().SetLeft(form->Button().Left() + 7);
             QTest::qWait(1);
         },
         "Undo button position"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const std::string before = Document(*form);
        const int steps = Stack().count();
        e.edit();
        QTest::qWait(1);
        const std::string after = Document(*form);
        ASSERT_NE(after, before);
        form->UndoStep();
        EXPECT_EQ(Stack().index(), steps);
        EXPECT_EQ(Document(*form), before);
        if (e.undoText) {
            form->RedoStep();
            EXPECT_EQ(UndoAction()->text().toStdString(), e.undoText);
            form->UndoStep();
        }
        form->RedoStep();
        EXPECT_EQ(Document(*form), after);
    }
}

// The menu names the step by its property and sits between Files and Language.
TEST_F(Undo, TheEditMenuNamesTheStepAndIsBetweenFilesAndLanguage) {
    Ui::TMainForm& u = form->Form();
    const QList<QAction*> menus = u.MainMenu1->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus[0], u.Files1->menuAction());
    EXPECT_EQ(menus[1], u.Edit1->menuAction());
    EXPECT_EQ(menus[2], u.Language1->menuAction());
    EXPECT_EQ(UndoAction()->text(), "Undo");
    EXPECT_FALSE(UndoAction()->isEnabled());
    EXPECT_TRUE(UndoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));

    u.iBevelWidth->setValue(u.iBevelWidth->value() + 1);
    EXPECT_EQ(UndoAction()->text(), "Undo bevel width");
    form->ApplySlotColor(*form->SlotBySwatch("Panel7"), 0x00010203);
    EXPECT_TRUE(UndoAction()->text().startsWith("Undo ")) << UndoAction()->text().toStdString();
    EXPECT_TRUE(UndoAction()->text().endsWith(" colour")) << UndoAction()->text().toStdString();
    const QString colour = UndoAction()->text().mid(5);
    form->UndoStep();
    EXPECT_EQ(RedoAction()->text(), "Redo " + colour);
    EXPECT_EQ(UndoAction()->text(), "Undo bevel width");

    // Three lines typed over the four of the list change four, committed when the editor loses the
    // focus.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Captions()->setFocus();
    QTest::qWait(1);
    form->Captions()->selectAll();
    QTest::keyClicks(form->Captions(), "a");
    QTest::keyClick(form->Captions(), Qt::Key_Return);
    QTest::keyClicks(form->Captions(), "b");
    QTest::keyClick(form->Captions(), Qt::Key_Return);
    QTest::keyClicks(form->Captions(), "c");
    ASSERT_EQ(form->State().Captions().size(), 3);
    u.iBorderWidth->setFocus();
    QTest::qWait(1);
    EXPECT_EQ(UndoAction()->text(), "Undo 4 caption lines");
    const QStringList typed = form->State().Captions();
    form->UndoStep();
    EXPECT_NE(form->State().Captions(), typed);
    EXPECT_EQ(form->Captions()->Lines(), form->State().Captions());
    form->RedoStep();
    EXPECT_EQ(form->Captions()->Lines(), typed);
}

// Ctrl+Z in a number field undoes the document's step; in the captions editor it is the
// editor's own undo of its text.
TEST_F(Undo, TheKeysUndoInANumberFieldAndLeaveTheCaptionsEditorItsOwn) {
    Ui::TMainForm& u = form->Form();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const std::string start = Document(*form);
    u.iBorderWidth->setFocus();
    QTest::keyClick(u.iBorderWidth, Qt::Key_Up);
    QTest::keyClick(u.iBorderWidth, Qt::Key_Up);
    ASSERT_NE(Document(*form), start);
    QTest::keyClick(u.iBorderWidth, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document(*form), start);
    EXPECT_EQ(u.iBorderWidth->value(), form->Button().BorderWidth());
    QTest::keyClick(u.iBorderWidth, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(Document(*form), start);
    const std::string stepped = Document(*form);

    form->Captions()->setFocus();
    form->Captions()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Captions(), "xy");
    const QStringList typed = form->Captions()->Lines();
    QTest::keyClick(form->Captions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(form->Captions()->Lines(), typed);
    EXPECT_EQ(Stack().count(), 1);  // no step yet while the editor has the focus
    u.iBorderWidth->setFocus();
    QTest::qWait(1);
    // The borders are the step before: the text typed and taken back made none.
    EXPECT_EQ(Document(*form), stepped);
}

// A slider's drag, a spin box's held arrow or a number typed is one step; the next run of
// the same control is another.
TEST_F(Undo, ARunOfChangesOfOneControlIsOneStep) {
    Ui::TMainForm& u = form->Form();
    const std::string start = Document(*form);
    u.TrBarTransparant->setSliderDown(true);
    for (int v : {10, 20, 30, 40}) u.TrBarTransparant->setValue(v);
    u.TrBarTransparant->setSliderDown(false);  // released
    EXPECT_EQ(Stack().count(), 1);
    const std::string dragged = Document(*form);
    for (int i = 0; i < 5; ++i) QTest::keyClick(u.iBevelWidth, Qt::Key_Up);
    EXPECT_EQ(Stack().count(), 2);
    emit u.iBevelWidth->editingFinished();
    QTest::keyClick(u.iBevelWidth, Qt::Key_Up);
    EXPECT_EQ(Stack().count(), 3);
    form->UndoStep();
    form->UndoStep();
    EXPECT_EQ(Document(*form), dragged);
    form->UndoStep();
    EXPECT_EQ(Document(*form), start);
    EXPECT_FALSE(UndoAction()->isEnabled());

    // A run that ends where it began is no step.
    u.iTopMargin->setValue(u.iTopMargin->value() + 1);
    u.iTopMargin->setValue(u.iTopMargin->value() - 1);
    EXPECT_EQ(Document(*form), start);
    EXPECT_FALSE(UndoAction()->isEnabled());
}

// The shadow switches the 3D style and the gradient off; one undo gives all three back.
TEST_F(Undo, TheSideEffectsOfAnEditUndoWithIt) {
    Ui::TMainForm& u = form->Form();
    u.i3Ddepth->setValue(0);
    emit u.RG3DStyle->clicked(1);
    u.CBUseGradient->setChecked(true);
    ASSERT_EQ(form->State().Style3D(), 1);
    const std::string before = Document(*form);
    const int steps = Stack().count();
    u.CBUseShadow->setChecked(true);
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(form->State().Style3D(), 0);
    EXPECT_FALSE(form->Button().UseGradient());
    EXPECT_EQ(UndoAction()->text(), "Undo shadow");
    form->UndoStep();
    EXPECT_EQ(Document(*form), before);
    EXPECT_EQ(form->State().Style3D(), 1);
    EXPECT_TRUE(form->Button().UseGradient());
    EXPECT_FALSE(form->Button().Shadowed());
    EXPECT_EQ(u.RG3DStyle->ItemIndex(), 1);
    EXPECT_TRUE(u.CBUseGradient->isChecked());
    EXPECT_FALSE(u.CBUseShadow->isChecked());
}

// Undoing back to the saved document takes the modified mark away; leaving it sets it.
TEST_F(Undo, TheModifiedMarkFollowsTheSavedDocument) {
    QTemporaryDir dir;
    Ui::TMainForm& u = form->Form();
    form->SetModified(false);
    Stack().setClean();
    u.iBevelWidth->setValue(11);
    EXPECT_TRUE(form->State().Modified());
    form->UndoStep();
    EXPECT_FALSE(form->State().Modified());
    form->RedoStep();
    EXPECT_TRUE(form->State().Modified());
    files.push_back(dir.filePath("p.btn"));
    ASSERT_EQ(form->BtnSaveProjectAsClick(), TMainForm::Outcome::Done);
    EXPECT_FALSE(form->State().Modified());
    form->UndoStep();
    EXPECT_TRUE(form->State().Modified());
    form->RedoStep();
    EXPECT_FALSE(form->State().Modified());
    EXPECT_EQ(form->StatusPanel(1)->text(), "");
    u.iBorderWidth->setValue(5);
    EXPECT_TRUE(form->State().Modified());
}

// Loading a project starts the history anew; an export or the clipboard is no step.
TEST_F(Undo, LoadingClearsTheHistoryAndExportsAreNoSteps) {
    QTemporaryDir dir;
    Ui::TMainForm& u = form->Form();
    u.iBevelWidth->setValue(13);
    ASSERT_EQ(Stack().count(), 1);

    files.push_back(dir.filePath("one.png"));
    form->SaveOneButton();
    ASSERT_TRUE(QFile::exists(dir.filePath("one.png")));
    form->CopyToClipboard();
    const std::string edited = Document(*form);
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(UndoAction()->text(), "Undo bevel width");
    const QString lastImage = form->Button().LastImageFile;
    form->UndoStep();
    // The export's own keys stay as the export left them.
    EXPECT_EQ(form->Button().LastImageFile, lastImage);
    form->RedoStep();
    EXPECT_EQ(Document(*form), edited);

    const QString path = dir.filePath("p.btn");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[dimensions]\r\nbevelwidth=3\r\n");
    f.close();
    ASSERT_EQ(form->LoadProjectFile(path), TMainForm::Outcome::Done);
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(UndoAction()->isEnabled());
    EXPECT_FALSE(RedoAction()->isEnabled());
    EXPECT_FALSE(form->State().Modified());

    // Version 4's settings too; they are no saved document, so undoing an edit after them
    // keeps the project modified.
    u.iBevelWidth->setValue(14);
    form->UserRegistry().WriteString("Brevin\\dimensions", "bevelwidth", "12");
    form->GetSettingsfromVersion4Click();
    ASSERT_EQ(form->Button().BevelWidth(), 12);
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_TRUE(form->State().Modified());
    u.iBevelWidth->setValue(15);
    form->UndoStep();
    EXPECT_EQ(form->Button().BevelWidth(), 12);
    EXPECT_TRUE(form->State().Modified());
}

// While an export writes its files, undo is refused and its menu entry is off.
TEST_F(Undo, UndoIsRefusedWhileAnExportRuns) {
    QTemporaryDir dir;
    Ui::TMainForm& u = form->Form();
    u.iBevelWidth->setValue(13);
    const std::string edited = Document(*form);
    bool tried = false, enabledDuring = true;
    QString said;
    QTimer::singleShot(0, form.get(), [&] {
        tried = form->ExportRunning();
        enabledDuring = UndoAction()->isEnabled();
        form->UndoStep();
        said = form->StatusPanel(4)->text();
    });
    files.push_back(dir.filePath("one.jpg"));
    form->State().SetSaveAs(IndexOf(ImageFormat::Jpeg));  // reports progress as it writes
    form->SaveOneButton();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(said.toStdString(), LangMessage(kMsgExportRunning).toStdString());
    EXPECT_TRUE(UndoAction()->isEnabled());
    EXPECT_EQ(form->State().Button().BevelWidth(), 13);
}

namespace {

class UndoAll : public WindowTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// From a project, 200 random edits through the window's bound controls; undoing them all
// writes the starting file byte for byte, redoing them all the file after the edits.
TEST_P(UndoAll, UndoingEveryEditWritesTheStartingFileAndRedoingTheEditedOne) {
    TMainForm::Dialogs().message = [](QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                      QMessageBox::StandardButtons) { return QMessageBox::No; };
    const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                           QStringLiteral("/../../") + QString::fromLatin1(GetParam());
    auto form = Start();
    ASSERT_EQ(form->LoadProjectFile(source), TMainForm::Outcome::Done);
    form->State().SetAntiAliasIndex(0);  // quick renders
    QTest::qWait(1);
    form->ClearHistory();
    QTemporaryDir dir;
    const QString out = dir.filePath("out.btn");
    const QByteArray start = ProjectFile(*form, out);

    std::mt19937 random(29);
    std::vector<QWidget*> controls;
    // The edited state switches too: edits of the states' styles are among them.
    for (QWidget* c : form->BoundControls())
        if (!NoDocumentValue(c->objectName()) || c->objectName() == "RGEditState")
            controls.push_back(c);
    for (int i = 0; i < 200; ++i) {
        QWidget* c = controls[random() % controls.size()];
        Change(c, 1 + int(random() % 7));
        // Now and then a run ends.
        if (random() % 3 == 0) {
            if (auto* box = qobject_cast<QSpinBox*>(c)) emit box->editingFinished();
        }
    }
    const QByteArray edited = ProjectFile(*form, out);
    ASSERT_NE(edited, start);

    QUndoStack& stack = *form->UndoStack();
    ASSERT_GT(stack.count(), 20);
    while (stack.canUndo()) form->UndoStep();
    EXPECT_EQ(ProjectFile(*form, out), start);
    while (stack.canRedo()) form->RedoStep();
    EXPECT_EQ(ProjectFile(*form, out), edited);
}

INSTANTIATE_TEST_SUITE_P(Projects, UndoAll,
                         ::testing::Values("examples/menu-states.btn", "examples/menu.btn",
                                           "examples/pill-menu.btn", "examples/rounded-tabs.btn",
                                           "tests/golden/03-glossy.btn",
                                           "tests/golden/06-texture-position.btn",
                                           "tests/golden/08-texture-tile.btn"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// The window binds the controls the key table names, each once, to its key.
TEST_F(Undo, TheKeyTablesControlsAreBoundEachOnce) {
    QStringList bound;
    for (QWidget* c : form->BoundControls()) bound << c->objectName();
    int named = 0;
    for (const ProjectKey& key : ProjectKeys()) {
        if (!key.control) continue;
        ++named;
        EXPECT_EQ(bound.count(QString::fromLatin1(key.control)), 1) << key.control;
    }
    EXPECT_GE(named, 45);
}

// A change shows what it changed: the controls of its key and of what it caused, and no
// other control is shown anew.
TEST_F(Undo, AChangeShowsTheKeysItChangedAndNoOthers) {
    Ui::TMainForm& u = form->Form();
    u.CBUseGradient->setChecked(true);
    ASSERT_TRUE(form->State().UseGradientBox());
    // A control that does not show its key's value: only a showing of every control
    // would put it right.
    {
        const QSignalBlocker block(u.iBevelWidth);
        u.iBevelWidth->setValue(form->State().Button().BevelWidth() + 5);
    }
    u.CBUseShadow->setChecked(true);
    EXPECT_FALSE(u.CBUseGradient->isChecked());  // the shadow switched the gradient off
    EXPECT_TRUE(u.BtnShadow->isChecked());       // and the tool bar follows
    EXPECT_EQ(u.iBevelWidth->value(), form->State().Button().BevelWidth() + 5);
    // The left margin sets the right one to 0, and the right margin's box shows it.
    u.iRightMargin->setValue(7);
    u.iLeftMargin->setValue(3);
    EXPECT_EQ(u.iRightMargin->value(), 0);
    // Undo shows the document as it was, every control.
    form->UndoStep();
    EXPECT_EQ(u.iRightMargin->value(), 7);
    EXPECT_EQ(u.iBevelWidth->value(), form->State().Button().BevelWidth());
}

// Step names are the key table's, translated by the language file's section "Steps".
TEST_F(Undo, StepNamesAreTheKeysInTheLanguageInUse) {
    Ui::TMainForm& u = form->Form();
    SetActiveLanguageFile(std::make_shared<const IniFile>(
        IniFile::FromBytes("[Misc]\r\nmsgUndo=R\xFC\x63kg\xE4ngig: "
                           "%s\r\n[Steps]\r\ndimensions.bevelwidth=Fasenbreite\r\n"
                           "hover.use=Zustand Maus dar\xFC\x62\x65r\r\n")));
    u.iBevelWidth->setValue(u.iBevelWidth->value() + 1);
    EXPECT_EQ(UndoAction()->text(), QStringLiteral("R\u00FCckg\u00E4ngig: Fasenbreite"));
    u.CBHoverState->setChecked(!u.CBHoverState->isChecked());
    EXPECT_EQ(UndoAction()->text(),
              QStringLiteral("R\u00FCckg\u00E4ngig: Zustand Maus dar\u00FCber"));
    // A step the file does not name keeps its English name.
    u.iBorderWidth->setValue(u.iBorderWidth->value() + 1);
    EXPECT_EQ(UndoAction()->text(), QStringLiteral("R\u00FCckg\u00E4ngig: border width"));
    SetActiveLanguageFile(nullptr);
}

// Two clicks on a spin box's arrow are two steps; a held arrow is one (its run of changes
// ends at the release). The picture's menu undoes as the Edit menu does.
TEST_F(Undo, EachClickOnASpinArrowIsAStepAndThePictureMenuUndoes) {
    Ui::TMainForm& u = form->Form();
    QSpinBox* box = u.iBorderWidth;
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp;
    const QRect up =
        box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    ASSERT_TRUE(up.isValid());
    const int start = box->value();
    QTest::mouseClick(box, Qt::LeftButton, {}, up.center());
    QTest::mouseClick(box, Qt::LeftButton, {}, up.center());
    ASSERT_EQ(box->value(), start + 2);
    EXPECT_EQ(Stack().count(), 2);

    const QMenu* picture = form->findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(picture, nullptr);
    ASSERT_GE(picture->actions().size(), 2);
    EXPECT_EQ(picture->actions()[0], UndoAction());
    EXPECT_EQ(picture->actions()[1], RedoAction());
    picture->actions()[0]->trigger();
    EXPECT_EQ(box->value(), start + 1);
}
