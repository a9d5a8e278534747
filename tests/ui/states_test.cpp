// The button states in the window: the states tab, editing a state with the style
// controls, and the work area showing a state or playing it under the mouse.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "renderer/buttonrenderer.h"
#include "ui/colortext.h"
#include "ui/radiogroup.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// Each test runs on its own started window. Pictures are checked by comparing Shown(), taken from
// the work area, with Rendered(), made directly from the project; both are converted to the same
// pixel format because images of different formats do not compare equal.
class States : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The hook reads the member when it is called, so a test can name another folder before
        // each export without installing the hook again.
        TMainForm::Dialogs().folder = [this](QWidget*, const QString&, const QString&) {
            return folder;
        };
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
        u = &form->Form();
        // This pointer and the one to the form's controls are borrowed from the window and are
        // valid only until TearDown resets it.
        view = form->Work()->View();
    }
    void TearDown() override {
        // The window goes before the base fixture's own teardown.
        form.reset();
        WindowTest::TearDown();
    }
    ProjectState& Project() { return form->State(); }
    // What the work area shows of the button.
    QImage Shown() {
        // A change may still be rendering; without the wait the grab could hold the picture from
        // before it.
        view->WaitForRender();
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The button in a state's style, as an export renders it.
    QImage Rendered(ButtonState state) {
        return RenderButton(StateStyle(Project(), state), form->Button().Caption())
            .convertToFormat(QImage::Format_RGB32);
    }
    QStringList OverrideLines() const {
        QStringList lines;
        for (int i = 0; i < u->LBOverrides->count(); ++i) lines << u->LBOverrides->item(i)->text();
        return lines;
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        // The button is the one that caused the event, the held ones are those down after it: a
        // press has left and left, a release left and none, a drag's move none and left. The event
        // is sent directly, so it is handled before the helper returns.
        QMouseEvent e(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    }

    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
    ZandelView* view = nullptr;
    QString folder;
};

}  // namespace

TEST_F(States, TheTabSwitchesStatesAndTheWebOptionsAndTheProjectFileHasThem) {
    // The last column is a key that has to be in the state's section just from switching the state
    // on, with no edit made.
    const struct {
        QCheckBox* box;
        ButtonState state;
        const char* section;
        const char* firstOverride;
    } rows[] = {{u->CBHoverState, ButtonState::Hover, "hover", "colors.background"},
                {u->CBPressedState, ButtonState::Pressed, "pressed", "dimensions.butup"},
                {u->CBFocusState, ButtonState::Focus, "focus", "ring.width"},
                {u->CBDisabledState, ButtonState::Disabled, "disabled", "colors.background"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.section);
        // The radio group's index is the state's enum value, with Normal at 0 and Hover at 1.
        QRadioButton* edit = u->RGEditState->Button(int(row.state));
        EXPECT_FALSE(edit->isEnabled());
        row.box->click();
        EXPECT_TRUE(Project().State(row.state).use);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(Project().Modified());
    }
    u->CBSprite->click();
    u->CBCss->click();
    const QString path = config.filePath("states.btn");
    files.push_back(path);
    ASSERT_EQ(form->BtnSaveProjectAsClick(), TMainForm::Outcome::Done);
    // The values are read back from the file on disk and not from the project in memory.
    const IniFile written(path);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.section);
        EXPECT_EQ(written.ReadString(row.section, "use", ""), "1");
        EXPECT_TRUE(written.ValueExists(row.section, row.firstOverride));
    }
    EXPECT_EQ(written.ReadString("web", "sprite", ""), "1");
    EXPECT_EQ(written.ReadString("web", "css", ""), "1");

    // Switched off while it is edited, a state is no longer edited.
    u->RGEditState->Button(1)->click();
    // The box is still on from the loop, so this click switches it off; the editing falls back to
    // Normal and the radio group to its first entry.
    u->CBHoverState->click();
    EXPECT_EQ(Project().EditedState(), ButtonState::Normal);
    EXPECT_EQ(u->RGEditState->ItemIndex(), 0);
    EXPECT_FALSE(u->RGEditState->Button(1)->isEnabled());
}

TEST_F(States, TheStyleControlsEditAStateAndFollowNormalTakesAValueBack) {
    ColorSwatch* face = form->SlotBySwatch("Panel8")->widget->Swatch();
    const TColor normal = face->Color();
    u->CBHoverState->click();
    EXPECT_TRUE(OverrideLines().isEmpty());  // the normal look is edited
    u->RGEditState->Button(1)->click();
    EXPECT_EQ(Project().EditedState(), ButtonState::Hover);
    // The override Hover was given when it was switched on; the swatch has to change to it once
    // Hover is the edited state.
    const QString first = Project().State(ButtonState::Hover).values.at("colors.background");
    EXPECT_EQ(face->Color(), ParseColor(first));
    // One line per override: the face and, with the gradient on, its colours.
    const QStringList firstLines = OverrideLines();
    EXPECT_EQ(firstLines.size(), 3);
    EXPECT_TRUE(firstLines.contains("face colour: " + SwatchHex(ParseColor(first))));
    EXPECT_FALSE(u->CBShowState->isEnabled());  // the work area shows the edited state
    EXPECT_EQ(Shown(), Rendered(ButtonState::Hover));

    const TColor chosen = RGB(10, 200, 30);
    TMainForm::Dialogs().color = [&](QWidget*, TColor) { return std::optional<TColor>(chosen); };
    // The face already has an override, so the new colour changes its line in place. The border
    // width has none yet, so the next edit adds one: 3 lines become 4.
    form->SlotBySwatch("Panel8")->widget->Button()->click();
    u->iBorderWidth->setValue(u->iBorderWidth->value() + 2);
    // The list writes red first, in two hexadecimal digits each: 10 is 0A, 200 is C8 and 30 is 1E.
    const QString chosenLine = "face colour: #0AC81E";
    const QStringList lines = OverrideLines();
    EXPECT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.contains(chosenLine));
    EXPECT_EQ(lines.filter(QRegularExpression("^border width: \\d+$")).size(), 1);

    // Follow Normal works on the list's current row, so the face's line is selected first.
    u->LBOverrides->setCurrentRow(int(lines.indexOf(chosenLine)));
    u->BtnFollowNormal->click();
    // The two gradient colours and the border width are left.
    EXPECT_EQ(OverrideLines().size(), 3);
    EXPECT_TRUE(OverrideLines().filter("face colour").isEmpty());
    EXPECT_EQ(face->Color(), normal);

    u->RGEditState->Button(0)->click();
    EXPECT_EQ(Project().EditedState(), ButtonState::Normal);
    EXPECT_TRUE(OverrideLines().isEmpty());
    // The 2 added above went into Hover's override, so the box returns to the button's own,
    // unchanged width.
    EXPECT_EQ(u->iBorderWidth->value(), form->Button().BorderWidth());
    EXPECT_TRUE(u->CBShowState->isEnabled());
}

TEST_F(States, TheWorkAreaShowsTheChosenState) {
    // All four are switched on first, so that the list can show each of them.
    for (QCheckBox* on : {u->CBHoverState, u->CBPressedState, u->CBFocusState, u->CBDisabledState})
        on->click();
    const QImage normal = Shown();
    EXPECT_EQ(normal, Rendered(ButtonState::Normal));
    for (const ButtonState state : kExtraStates) {
        SCOPED_TRACE(StateSectionName(state).toStdString());
        u->CBShowState->setCurrentIndex(int(state));
        const QImage shown = Shown();
        // Checked beside the equality below, so that a state whose style looks just like Normal
        // does not pass.
        EXPECT_NE(shown, normal);
        EXPECT_EQ(shown, Rendered(state));
    }
    u->CBShowState->setCurrentIndex(0);
    EXPECT_EQ(Shown(), normal);
}

TEST_F(States, TryItShowsTheStatesUnderTheMouseWithoutMovingTheButton) {
    u->CBHoverState->click();
    u->CBPressedState->click();
    const QImage normal = Shown();
    const QPoint place(form->Button().Left(), form->Button().Top());
    // Two points in the view's coordinates, (50, 20) apart; the drag at the end of the test has to
    // move the button by just that much.
    const QPoint at(40, 30), to(90, 50);
    u->CBTryIt->click();

    QEnterEvent enter(at, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &enter);
    // Entering is enough for the hover look, before any move.
    EXPECT_EQ(Shown(), Rendered(ButtonState::Hover));
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    EXPECT_EQ(Shown(), Rendered(ButtonState::Pressed));
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    // With the mouse held and moved, the work area's frame stays hidden: the drag is not taken as
    // moving the button.
    EXPECT_FALSE(form->Work()->Frame()->isVisible());
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    // The release happens over the view, so the look goes back to Hover; only leaving brings
    // Normal back.
    EXPECT_EQ(Shown(), Rendered(ButtonState::Hover));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(Shown(), normal);
    EXPECT_EQ(QPoint(form->Button().Left(), form->Button().Top()), place);

    // Switched off, the same drag moves the button again.
    u->CBTryIt->click();
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    // From (40, 30) to (90, 50) adds 50 to Left and 20 to Top.
    EXPECT_EQ(QPoint(form->Button().Left(), form->Button().Top()), place + (to - at));
    EXPECT_EQ(Shown(), normal);
}

TEST_F(States, WhileAStateIsEditedSaveAllWritesTheNormalButtonsAndTheEditingGoesOn) {
    QTemporaryDir before, during;
    u->CBHoverState->click();
    form->Captions()->SetLines({"Home"});
    folder = before.path();
    // The reference export, made with Hover switched on but Normal still the edited state.
    form->SaveAllButtons();
    u->RGEditState->Button(1)->click();
    folder = during.path();
    form->SaveAllButtons();
    // The export must neither end the editing nor leave the Normal look in the work area.
    EXPECT_EQ(Project().EditedState(), ButtonState::Hover);
    EXPECT_EQ(Shown(), Rendered(ButtonState::Hover));

    const QStringList names = QDir(before.path()).entryList(QDir::Files, QDir::Name);
    // Stops the test if nothing was written; two empty folders would otherwise compare as equal.
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    EXPECT_EQ(QDir(during.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile a(before.filePath(name)), b(during.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a Hover colour that got into an exported picture would show.
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}
