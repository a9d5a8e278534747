#include "coloredit/editcolorsform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "coloredit/magnifier.h"
#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "ui/mainform.h"
#include "ui/previewform.h"
#include "ui/webbrowser.h"
#include "ui_mainform.h"

namespace {

// A screen whose pixel at (x, y) has red x, green y and blue 7 (both taken mod 256).
class PatternScreen : public ScreenImage {
  public:
    // A colour read from this screen tells which point was asked for: (100, 50) gives RGB(100, 50,
    // 7), and an x of 300 gives red 44.
    QRgb Pixel(QPoint p) const override { return qRgb(p.x() & 255, p.y() & 255, 7); }
};

// The preview window's browser, without a web engine.
class NoBrowser : public PreviewBrowser {
  public:
    // The widget is a child of `parent`, so Qt deletes it with the parent; this class only keeps
    // the pointer and must not delete it.
    explicit NoBrowser(QWidget* parent) : PreviewBrowser(parent), widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    void Navigate(const QString&) override {}
    void Reload() override {}
    void Back() override {}
    void Forward() override {}

  private:
    QWidget* widget_;
};

class EditColors : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hooks outlive a single test, so the old values are copied before the first one is
        // replaced.
        savedDialogs = TMainForm::Dialogs();
        savedTray = TMainForm::TrayAvailable();
        savedGrabber = TMagnifier::Grabber();
        savedBrowser = EmbeddedBrowserFactory();
        EmbeddedBrowserFactory() = [](QWidget* parent) { return new NoBrowser(parent); };
        // Set before the main window exists, so that settings are looked up in this test's own
        // folder from the start.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // Keeps only the text of the question, for tests to count and compare, and answers at once
        // instead of waiting for a user.
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            questions << text;
            return answer;
        };
        // Records the colour the dialog would start from. An empty `dialogAnswer` stands for a
        // cancelled dialog.
        TMainForm::Dialogs().color = [this](QWidget*, TColor start) -> std::optional<TColor> {
            dialogStarts.push_back(start);
            return dialogAnswer;
        };
        TMainForm::TrayAvailable() = [this] { return trayAvailable; };
        TMagnifier::Grabber() = [] { return std::unique_ptr<ScreenImage>(new PatternScreen); };
        main = std::make_unique<TMainForm>();
        main->show();
        // The editor takes a reference to the main window, so it is built after it and destroyed
        // before it.
        editor = std::make_unique<TEditColorsForm>(*main);
    }
    void TearDown() override {
        editor.reset();
        main.reset();
        // Drops a language file that a test has set, so that the next test starts untranslated.
        SetActiveLanguageFile(nullptr);
        TMainForm::Dialogs() = savedDialogs;
        TMainForm::TrayAvailable() = savedTray;
        TMagnifier::Grabber() = savedGrabber;
        EmbeddedBrowserFactory() = savedBrowser;
    }
    const TEditColorsForm::Controls& C() const { return editor->Form(); }
    // The looked-up pointer is dereferenced unchecked, so `swatch` must name an existing slot.
    TMainForm::Slot& Slot(const char* swatch) { return *main->SlotBySwatch(swatch); }
    // Opens the editor for a slot whose colour is `colour`.
    void OpenFor(const char* swatch, TColor colour) {
        // Colours the swatch only. The button's own property keeps its value until the colour is
        // applied, which the stand-alone test relies on when it compares the font colour from
        // before this call.
        Slot(swatch).widget->Swatch()->SetColor(colour);
        editor->ActiveerWindow(Slot(swatch).widget->Swatch(), Slot(swatch).title);
    }
    QString Clipboard() const { return QApplication::clipboard()->text(); }

    DialogHooks savedDialogs;
    std::function<bool()> savedTray;
    std::function<std::unique_ptr<ScreenImage>()> savedGrabber;
    std::function<PreviewBrowser*(QWidget*)> savedBrowser;
    QTemporaryDir config;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // The start colours of the colour dialogs, in the order they were opened.
    std::vector<TColor> dialogStarts;
    std::optional<TColor> dialogAnswer;
    bool trayAvailable = true;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TEditColorsForm> editor;
};

}  // namespace

TEST_F(EditColors, OpeningForASlotShowsItsColourAndCaption) {
    OpenFor("Panel7", RGB(0x12, 0x34, 0x56));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "current color: font color");
    EXPECT_EQ(editor->OldColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(editor->NewColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(C()._Label1->text(), "#123456");
    EXPECT_EQ(C()._Label2->text(), "#123456");
    EXPECT_EQ(C().ScrollBarGreen->value(), 0x34);
    // 0x56 is 86: this label is decimal while the two colour labels are hexadecimal.
    EXPECT_EQ(C()._LabelBlue->text(), "86");
    // The bar starts at the mean of the channels: (18 + 52 + 86) / 3 = 52.
    EXPECT_EQ(C().ScrollBarDarkLight->value(), (0x12 + 0x34 + 0x56) / 3);
    EXPECT_TRUE(C().BtnApply->isEnabled());
    EXPECT_TRUE(C().BtnReset->isEnabled());

    // A system colour is read through its stored value's low bytes, not resolved.
    OpenFor("Panel8", clBtnFace);
    // The new colour keeps the system constant itself. Red is the lowest byte of a TColor, so the
    // 0x0F stored there shows as red 15.
    EXPECT_EQ(editor->NewColor(), clBtnFace);
    EXPECT_EQ(C()._Label1->text(), "#0F0000");
    EXPECT_EQ(C().ScrollBarRed->value(), 15);
}

// Each case opens the editor anew, runs one operation and compares the new colour. Gray is the
// truncated mean, (10 + 20 + 31) / 3 = 20; invert takes each channel from 255, so 128 becomes 127;
// half of yellow over black is 127.5, which comes out as 128.
TEST_F(EditColors, OperationsOnTheNewColour) {
    const struct {
        const char* name;
        TColor start;
        std::function<void(TEditColorsForm&)> run;
        TColor expected;
    } cases[] = {
        {"gray", RGB(10, 20, 31), [](TEditColorsForm& e) { e.BtnGrayClick(); }, RGB(20, 20, 20)},
        {"invert", RGB(255, 128, 0), [](TEditColorsForm& e) { e.BtnInvertClick(); },
         RGB(0, 127, 255)},
        {"reset after a change", RGB(1, 2, 3),
         [](TEditColorsForm& e) {
             // The inversion gives RGB(254, 253, 252), so the reset has a real change to take back
             // to the old colour.
             e.BtnInvertClick();
             e.BtnResetClick();
         },
         RGB(1, 2, 3)},
        // Blending resolves the system colour first, even at 0 percent.
        {"blend 0 % resolves", clBtnFace,
         [](TEditColorsForm& e) {
             // The percentage must be set before the click, which blends with the bar's value at
             // that moment. The blend colour is still the default yellow.
             e.Form().TrackBar2->setValue(0);
             e.BtnBlendClick();
         },
         ResolveColor(clBtnFace)},
        {"blend 50 % with yellow", RGB(0, 0, 0),
         [](TEditColorsForm& e) {
             e.Form().TrackBar2->setValue(50);
             e.BtnBlendClick();
         },
         RGB(128, 128, 0)},
        {"chart cell row 7 column 31", RGB(1, 1, 1),
         [](TEditColorsForm& e) {
             QTest::mouseClick(e.Form().Image1, Qt::LeftButton, {}, {283, 67});
         },
         RGB(255, 0, 0)},
        {"red bar", RGB(10, 20, 30),
         [](TEditColorsForm& e) { e.Form().ScrollBarRed->setValue(200); }, RGB(200, 20, 30)},
    };
    for (const auto& c : cases) {
        OpenFor("Panel7", c.start);
        c.run(*editor);
        EXPECT_EQ(editor->NewColor(), c.expected) << c.name;
        // Each channel is padded to two digits, without which 10 would give one digit and shift
        // the rest: RGB(200, 20, 30) reads "#C8141E".
        EXPECT_EQ(C()._Label2->text(), "#" + QString("%1%2%3")
                                                 .arg(RedOf(c.expected), 2, 16, QChar('0'))
                                                 .arg(GreenOf(c.expected), 2, 16, QChar('0'))
                                                 .arg(BlueOf(c.expected), 2, 16, QChar('0'))
                                                 .toUpper())
            << c.name;
        // The bar follows the new colour after every one of these operations; for the red bar case
        // it ends at (200 + 20 + 30) / 3 = 83.
        EXPECT_EQ(C().ScrollBarDarkLight->value(),
                  (RedOf(c.expected) + GreenOf(c.expected) + BlueOf(c.expected)) / 3)
            << c.name;
    }
    // The labels still show the last case. The percentage comes from the earlier blend case, as
    // opening the editor again does not reset that bar.
    EXPECT_EQ(C()._LabelRed->text(), "200");
    EXPECT_EQ(C()._LabelBlendPerc->text(), "percent: 50");
}

// Every move adds the difference from the bar's previous position to the chosen channels and
// clamps them to 0..255. From RGB(240, 100, 50) the bar starts at 130; at 160 red would be 270 and
// stops at 255, green is 130. Back at 130, 30 is taken from the clamped values, giving 225 and
// 100, so red does not return to 240.
TEST_F(EditColors, DarkenLightenMovesTheChosenChannelsFromTheLastPosition) {
    const struct {
        const char* name;
        TColor start;
        int mode;                // DarkenSpecial item, -1 for none
        std::vector<int> moves;  // bar offsets from the start position, in turn
        TColor expected;
    } cases[] = {
        {"red + green up 30 clamps red", RGB(240, 100, 50), 1, {30}, RGB(255, 130, 50)},
        {"back to the start keeps the clamp", RGB(240, 100, 50), 1, {30, 0}, RGB(225, 100, 50)},
        {"all three down", RGB(40, 50, 60), 0, {-45}, RGB(0, 5, 15)},
        {"red + blue", RGB(10, 10, 10), 2, {5, 8}, RGB(18, 10, 18)},
        {"green + blue", RGB(10, 50, 100), 3, {-53}, RGB(10, 0, 47)},
        {"no mode selected", RGB(10, 50, 100), -1, {20}, RGB(10, 50, 100)},
    };
    for (const auto& c : cases) {
        OpenFor("Panel7", c.start);
        C().DarkenSpecial->setCurrentIndex(c.mode);
        // Read after opening, which sets the bar to the mean. For RGB(10, 50, 100) that is 53, so
        // the move of -53 reaches 0: green stops at 0 and blue becomes 47.
        const int start = C().ScrollBarDarkLight->value();
        for (const int m : c.moves) C().ScrollBarDarkLight->setValue(start + m);
        EXPECT_EQ(editor->NewColor(), c.expected) << c.name;
        // The bar stays where it was put; the RGB bars follow the colour.
        EXPECT_EQ(C().ScrollBarDarkLight->value(), start + c.moves.back()) << c.name;
        EXPECT_EQ(C().ScrollBarRed->value(), RedOf(c.expected)) << c.name;
        EXPECT_EQ(C()._LabelGreen->text(), QString::number(GreenOf(c.expected))) << c.name;
    }
}

TEST_F(EditColors, ApplyWritesTheSlotsPropertyAndTheEditorStaysOpen) {
    // The swatch labelled "color lower" is bound to ShadowUpperColor.
    OpenFor("Panel11", RGB(1, 2, 3));
    // Cleared after opening, so the mark found at the end can only come from the steps below.
    main->SetModified(false);
    C().ScrollBarBlue->setValue(99);
    QTest::mouseClick(C().BtnApply, Qt::LeftButton);
    EXPECT_EQ(main->Button().ShadowUpperColor(), RGB(1, 2, 99));
    // Guards the binding: the neighbouring shadow colour must not receive the value in its place.
    EXPECT_NE(main->Button().ShadowLowerColor(), RGB(1, 2, 99));
    EXPECT_EQ(Slot("Panel11").widget->Swatch()->Color(), RGB(1, 2, 99));
    EXPECT_TRUE(main->State().Modified());
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditColors, RightPressOnASwatchOpensTheEditorAndTheColourDialogHidesIt) {
    Slot("Panel17").widget->Swatch()->SetColor(RGB(9, 8, 7));
    QTest::mousePress(Slot("Panel17").widget->Swatch(), Qt::RightButton);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "current color: border color");
    EXPECT_EQ(editor->OldColor(), RGB(9, 8, 7));

    // `dialogAnswer` is empty here, so the editor is hidden even though the dialog is cancelled.
    QTest::mouseClick(Slot("Panel17").widget->Button(), Qt::LeftButton);
    EXPECT_EQ(dialogStarts.size(), 1u);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditColors, ColourDialogsSetTheNewOrTheBlendColour) {
    OpenFor("Panel7", RGB(1, 2, 3));
    dialogAnswer = RGB(50, 60, 70);
    QTest::mouseClick(C().BtnNewColorDialog, Qt::LeftButton);
    // The dialog for the new colour starts from the current new colour, the one for the blend
    // colour from the current blend colour.
    EXPECT_EQ(dialogStarts.back(), RGB(1, 2, 3));
    EXPECT_EQ(editor->NewColor(), RGB(50, 60, 70));
    EXPECT_EQ(C()._Label2->text(), "#323C46");

    dialogAnswer = RGB(200, 0, 0);
    QTest::mouseClick(C().BtnBlendColorDialog, Qt::LeftButton);
    EXPECT_EQ(dialogStarts.back(), clYellow);
    EXPECT_EQ(editor->BlendColor(), RGB(200, 0, 0));
    // Choosing a blend colour changes nothing until a blend is asked for.
    EXPECT_EQ(editor->NewColor(), RGB(50, 60, 70));

    dialogAnswer.reset();  // cancelled
    QTest::mouseClick(C().BtnNewColorDialog, Qt::LeftButton);
    EXPECT_EQ(editor->NewColor(), RGB(50, 60, 70));
}

TEST_F(EditColors, CopyToClipboardInTheChosenForm) {
    OpenFor("Panel7", RGB(255, 128, 0));
    // The "$" form puts blue first and red last, so RGB(255, 128, 0) gives 00, 80, FF after the
    // leading 00. The last form is hue, saturation and value: 60 * 128 / 255 = 30.1 degrees, with
    // both others at 1.
    const struct {
        int form;
        QString text;
    } cases[] = {{0, "#FF8000"}, {1, "$000080FF"}, {2, "255,128,0"}, {3, "30.1 1 1"}};
    for (const auto& c : cases) {
        C().CopyAs->setCurrentIndex(c.form);
        QTest::mouseClick(C().BtnCopy, Qt::LeftButton);
        EXPECT_EQ(Clipboard(), c.text) << c.form;
    }
    // A named colour copies as its name; with no form chosen nothing is copied.
    OpenFor("Panel7", clRed);
    C().CopyAs->setCurrentIndex(1);
    QTest::mouseClick(C().BtnCopy, Qt::LeftButton);
    // The same form gave a "$" number above, because that colour has no name.
    EXPECT_EQ(Clipboard(), "clRed");
    C().CopyAs->setCurrentIndex(-1);
    // The clipboard still holds the name from the last copy; another text makes an unwanted copy
    // visible.
    QApplication::clipboard()->setText("untouched");
    QTest::mouseClick(C().BtnCopy, Qt::LeftButton);
    EXPECT_EQ(Clipboard(), "untouched");
}

TEST_F(EditColors, ChartHoverShowsTheCellsColour) {
    OpenFor("Panel7", clBlack);
    QTest::mouseMove(C().Image1, QPoint(283, 67));
    EXPECT_EQ(C().lblColor->text(), "rgb(255 0 0) hsv(0 1 1)");
    QTest::mouseMove(C().Image1, QPoint(1, 1));
    // Black has no hue, so the text shows NAN in its place instead of a number.
    EXPECT_EQ(C().lblColor->text(), "rgb(0 0 0) hsv(NAN 0 0)");
}

// Follows one drag: the press empties the panel's text and blanks the cursor, the move shows the
// pixel under the pointer in the panel and label, and the release takes that colour, copies it in
// the chosen form and puts panel, label and cursor back.
TEST_F(EditColors, PickingAScreenPixelSetsAndCopiesIt) {
    OpenFor("Panel7", clBlack);
    C().CopyAs->setCurrentIndex(2);
    ColorPanel* pick = C().PColorPick;
    QTest::mousePress(pick, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pick->Text().isEmpty());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

    const QPoint at(20, 12);
    // The screen is read at global coordinates, so the expected colour is worked out from these
    // and not from the point inside the panel.
    const QPoint global = pick->mapToGlobal(at);
    // Built by hand to carry both the held left button and the exact global position. The first
    // button argument is NoButton because a move changes no button.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pick, &move);
    const TColor seen = RGB(global.x() & 255, global.y() & 255, 7);
    EXPECT_EQ(pick->Color(), seen);
    EXPECT_EQ(C().LabelPickColor->text(), QString("%1, %2  #").arg(global.x()).arg(global.y()) +
                                              QString("%1%2%3")
                                                  .arg(RedOf(seen), 2, 16, QChar('0'))
                                                  .arg(GreenOf(seen), 2, 16, QChar('0'))
                                                  .arg(BlueOf(seen), 2, 16, QChar('0'))
                                                  .toUpper());

    QTest::mouseRelease(pick, Qt::LeftButton, {}, at);
    EXPECT_EQ(editor->NewColor(), seen);
    EXPECT_EQ(Clipboard(), QString("%1,%2,7").arg(global.x() & 255).arg(global.y() & 255));
    EXPECT_EQ(pick->Color(), clBtnFace);
    EXPECT_EQ(pick->Text(), "click and drag");
    EXPECT_TRUE(C().LabelPickColor->text().isEmpty());
    // Null means that no override is left on Qt's cursor stack, so the press and release are
    // balanced.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(editor->Magnifier().Active());
}

// The release takes the colour the panel holds, and only a move puts a screen pixel there. Without
// one it is still the panel's resting colour, a system colour, which is copied by name.
TEST_F(EditColors, PressAndReleaseWithoutMovingTakesThePanelsButtonFaceColour) {
    OpenFor("Panel7", RGB(1, 2, 3));
    C().CopyAs->setCurrentIndex(1);
    QTest::mousePress(C().PColorPick, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(C().PColorPick, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(editor->NewColor(), clBtnFace);
    EXPECT_EQ(Clipboard(), "clBtnFace");
    EXPECT_EQ(C()._Label2->text(), "#0F0000");
}

// 13 cells of 5 pixels make 65. Cell k covers pixels 5k to 5k + 4 and shows the screen pixel k - 6
// from the centre, so cell 6, pixels 30 to 34, is the centre. The red frame lies over the
// crosshair, as (32, 0) shows.
TEST(Magnifier, LoupeShowsThirteenPixelsFiveTimesWithFrameAndCrosshair) {
    PatternScreen screen;
    const QPoint centre(100, 50);
    const QImage loupe = TMagnifier::LoupeImage(screen, centre);
    ASSERT_EQ(loupe.size(), QSize(65, 65));
    // The alpha byte is masked off on both sides, so that only the colours are compared and the
    // inversion can be written as an XOR with 0xFFFFFF.
    const auto at = [&](int x, int y) { return loupe.pixel(x, y) & 0xFFFFFFu; };
    const auto screenAt = [&](int dx, int dy) {
        return screen.Pixel(centre + QPoint(dx, dy)) & 0xFFFFFFu;
    };
    // The centre cell shows the centre pixel, crosshair or not.
    for (int y = 30; y <= 34; ++y)
        for (int x = 30; x <= 34; ++x) EXPECT_EQ(at(x, y), screenAt(0, 0)) << x << "," << y;
    // Cells away from the middle lines show their pixels.
    EXPECT_EQ(at(3, 3), screenAt(-6, -6));
    // 61 / 5 is cell 12 and 8 / 5 is cell 1, hence the offsets 6 and -5.
    EXPECT_EQ(at(61, 8), screenAt(6, -5));
    EXPECT_EQ(at(45, 55), screenAt(3, 5));
    // The crosshair inverts the middle row and column outside the centre cell.
    EXPECT_EQ(at(32, 10), screenAt(0, -4) ^ 0xFFFFFFu);
    EXPECT_EQ(at(50, 32), screenAt(4, 0) ^ 0xFFFFFFu);
    // One pixel left of the middle column the cell is unchanged, so the crosshair is a single
    // pixel wide.
    EXPECT_EQ(at(31, 10), screenAt(0, -4));
    // The frame.
    for (const QPoint p : {QPoint(0, 0), QPoint(64, 0), QPoint(32, 0), QPoint(0, 32),
                           QPoint(64, 64), QPoint(32, 64)})
        EXPECT_EQ(loupe.pixel(p), 0xFFFF0000u) << p.x() << "," << p.y();
}

TEST_F(EditColors, StandAloneUseAndTheTrayRoundTrip) {
    // Taken before the editor opens, to show later that the disabled apply button left the
    // property alone.
    const TColor fontColour = main->Button().Font().color;
    OpenFor("Panel7", RGB(5, 6, 7));
    main->PreviewForm()->show();
    // Only a modified project is asked about, so the mark is needed for the question below.
    main->SetModified(true);
    QTest::mouseClick(main->Form().BtnUse, Qt::LeftButton);

    EXPECT_EQ(questions, QStringList{"Save buttons as project?"});
    EXPECT_FALSE(main->State().Modified());  // "No" clears the mark
    EXPECT_FALSE(main->PreviewForm()->isVisible());
    EXPECT_FALSE(main->isVisible());
    ASSERT_NE(main->TrayIcon(), nullptr);
    EXPECT_TRUE(main->TrayIcon()->isVisible());
    EXPECT_EQ(main->TrayIcon()->toolTip(), "Brevin");
    EXPECT_EQ(main->TrayIcon()->contextMenu(), main->TrayPopupMenu());

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "stand alone");
    EXPECT_FALSE(C().BtnApply->isEnabled());
    EXPECT_FALSE(C().BtnReset->isEnabled());
    // Old colour and slot stay; the disabled buttons do nothing.
    EXPECT_EQ(editor->OldColor(), RGB(5, 6, 7));
    // The editor itself still works without a slot: the bar changes the new colour, and the reset
    // click must not take it back to 5.
    C().ScrollBarRed->setValue(77);
    QTest::mouseClick(C().BtnApply, Qt::LeftButton);
    QTest::mouseClick(C().BtnReset, Qt::LeftButton);
    EXPECT_EQ(main->Button().Font().color, fontColour);
    EXPECT_EQ(editor->NewColor(), RGB(77, 6, 7));

    // Dismissing the menu keeps the icon; "restore Brevin" shows the window and removes it.
    main->TrayPopupMenu()->popup(QPoint(10, 10));
    main->TrayPopupMenu()->hide();
    ASSERT_NE(main->TrayIcon(), nullptr);
    EXPECT_TRUE(main->TrayIcon()->isVisible());
    const QList<QAction*> entries = main->TrayPopupMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "restore Brevin");
    EXPECT_EQ(entries[1]->text(), "exit");
    entries[0]->trigger();
    EXPECT_TRUE(main->isVisible());
    // The icon is deleted, not just hidden, so code that uses it must allow for null.
    EXPECT_EQ(main->TrayIcon(), nullptr);

    // An unmarked project is not asked about; "exit" closes the hidden window, which ends
    // the program.
    questions.clear();
    main->BtnUseClick();
    EXPECT_TRUE(questions.isEmpty());
    QSignalSpy closed(main.get(), &TMainForm::closed);
    // The menu is fetched again after the second stand-alone start, and not through `entries` from
    // the first.
    main->TrayPopupMenu()->actions()[1]->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditColors, WithoutANotificationAreaTheWindowMinimizes) {
    // The windows were built while the hook still said true, so the answer that counts is the one
    // given when stand-alone use starts.
    trayAvailable = false;
    main->BtnUseClick();
    EXPECT_EQ(main->TrayIcon(), nullptr);
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditColors, ClosingTheStandAloneEditorBringsTheMainWindowBack) {
    const struct {
        const char* name;
        bool tray;
        std::function<void(TEditColorsForm&)> close;
    } cases[] = {
        {"no notification area, close button", false,
         [](TEditColorsForm& e) { e.Form().BtnClose->click(); }},
        {"no notification area, close box", false, [](TEditColorsForm& e) { e.close(); }},
        {"notification area, close button", true,
         [](TEditColorsForm& e) { e.Form().BtnClose->click(); }},
        {"notification area, close box", true, [](TEditColorsForm& e) { e.close(); }},
    };
    // All four ways run on the same two windows, so each close must restore the main window fully
    // for the next round to start from a shown one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trayAvailable = c.tray;
        main->BtnUseClick();
        ASSERT_TRUE(editor->isVisible());
        // With a notification area the window is hidden, without one it is minimized; either way
        // it is out of sight before the close.
        ASSERT_TRUE(main->isMinimized() || !main->isVisible());
        c.close(*editor);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        EXPECT_EQ(main->TrayIcon(), nullptr);
    }
    // Opened for a slot, closing the editor leaves the main window as it is.
    main->showMinimized();
    // Opening for a slot ends the stand-alone state left by the rounds above, so this close must
    // not restore the window.
    OpenFor("Panel7", clRed);
    C().BtnClose->click();
    EXPECT_TRUE(main->isMinimized());
}

TEST_F(EditColors, YesSavesTheProjectBeforeStandAloneUse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.btn");
    // Writing gives the project its file name. The file is then removed, so that finding it again
    // proves the save took place.
    main->State().WriteProjectFile(path);
    ASSERT_EQ(main->State().ProjectFileName(), path);
    ASSERT_TRUE(QFile::remove(path));
    main->SetModified(true);
    answer = QMessageBox::Yes;
    main->BtnUseClick();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(main->State().Modified());
}

TEST_F(EditColors, WindowSettingsLiveInTheRegistry) {
    Registry& registry = main->UserRegistry();
    // The temporary folder holds no settings yet, so these are the defaults.
    EXPECT_EQ(editor->BlendColor(), clYellow);
    EXPECT_EQ(editor->BlendPercent(), 2);
    EXPECT_EQ(editor->pos(), QPoint(10, 10));

    editor->move(40, 30);
    dialogAnswer = RGB(1, 2, 3);
    editor->BlendColorDialogClick();
    C().TrackBar2->setValue(60);
    // Stores the window's place and blend settings; the values read below are those set just
    // above.
    editor->Deactivate();
    EXPECT_EQ(registry.ReadInteger(TEditColorsForm::kRegistryKey, "Top"), 30);
    EXPECT_EQ(registry.ReadInteger(TEditColorsForm::kRegistryKey, "Left"), 40);
    // Stored in the "$" form with blue first, so RGB(1, 2, 3) becomes 03, 02, 01.
    EXPECT_EQ(registry.ReadString(TEditColorsForm::kRegistryKey, "BColor"), "$00030201");
    EXPECT_EQ(registry.ReadInteger(TEditColorsForm::kRegistryKey, "Blendpos"), 60);
    // Written to the file too, and read by the next editor.
    EXPECT_EQ(Registry(registry.Path()).ReadInteger(TEditColorsForm::kRegistryKey, "Blendpos"), 60);
    TEditColorsForm next(*main);
    EXPECT_EQ(next.BlendColor(), RGB(1, 2, 3));
    EXPECT_EQ(next.BlendPercent(), 60);
    EXPECT_EQ(next.Form()._LabelBlendPerc->text(), "percent: 60");
    EXPECT_EQ(next.pos(), QPoint(40, 30));

    // Values of the wrong type or unreadable colours keep their defaults.
    registry.WriteString(TEditColorsForm::kRegistryKey, "Blendpos", "60");
    registry.WriteString(TEditColorsForm::kRegistryKey, "BColor", "no colour");
    TEditColorsForm defaults(*main);
    EXPECT_EQ(defaults.BlendPercent(), 2);
    EXPECT_EQ(defaults.BlendColor(), clYellow);

    // A place off the screen, stored while another screen was attached, comes back on it.
    registry.WriteInteger(TEditColorsForm::kRegistryKey, "Top", -300);
    registry.WriteInteger(TEditColorsForm::kRegistryKey, "Left", 5000);
    TEditColorsForm offScreen(*main);
    // The whole frame, title bar included, must fit the area left free by panels and docks, not
    // just the top left corner.
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(offScreen.frameGeometry()));
}

TEST_F(EditColors, TranslatedWhenShownKeepingTheDarkeningModeAndTheTitle) {
    // Set after the fixture has built the editor, so the texts can only change when it is shown.
    // The file has no entry for items[1], and the spaces around "mengen" are trimmed.
    SetActiveLanguageFile(std::make_shared<IniFile>(IniFile::FromBytes(
        "[EditColorsForm]\r\nCaption=Kleuren\r\nBtnApply.Caption=toepassen\r\n"
        "DarkenSpecial.items[0]=rood + groen + blauw\r\nDarkenSpecial.items[2]=rood + blauw\r\n"
        "GroupBlend.Caption= mengen \r\n")));
    // Chosen before the translation: replacing the item texts must keep the index, since it
    // decides which channels the bar moves.
    C().DarkenSpecial->setCurrentIndex(2);
    OpenFor("Panel7", clBlack);
    EXPECT_EQ(C().BtnApply->text(), "toepassen");
    EXPECT_EQ(C().GroupBlend->title(), "mengen");
    EXPECT_EQ(C().DarkenSpecial->itemText(0), "rood + groen + blauw");
    EXPECT_EQ(C().DarkenSpecial->currentIndex(), 2);
    EXPECT_EQ(C().DarkenSpecial->currentText(), "rood + blauw");
    // The translated Caption does not replace the title made for the slot.
    EXPECT_EQ(editor->windowTitle(), "current color: font color");
}

TEST_F(EditColors, ClosingHidesAndTheMainWindowClosingHidesTheEditor) {
    OpenFor("Panel7", clBlack);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    OpenFor("Panel7", clBlack);
    // Clears the mark first, so that unsaved changes play no part in this close.
    main->SetModified(false);
    main->close();
    EXPECT_FALSE(editor->isVisible());
}
