/*
 * Drives a shown main window through its controls and checks that the edited button, the project
 * state and the status panels follow. A test changes something by a click, a simulated mouse or
 * key event or a direct call on the form, then reads the result back from the button, the controls
 * or the panels. Much of it is about couplings, where one setting resets, disables or relabels
 * another, so the order of the steps inside a test matters. Renders and some layout work finish
 * after the call that starts them; tests that look at pixels, sizes or the contrast badge first
 * run the event loop or wait for the render.
 */
#include "ui/mainform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "export/formats.h"
#include "ui/radiogroup.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui_mainform.h"

namespace {

// A shown main window with the first-run project and a clear modified mark.
class MainForm : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>();
        form->show();
        // Runs the event loop for a moment so that the events posted by show() are handled before
        // a test reads sizes or states.
        QTest::qWait(1);
        // Borrowed from the form: u is valid only as long as the form lives.
        u = &form->Form();
    }
    // Clicks the radio button instead of setting the group's index, so the change takes the user's
    // path with its signals. A disabled button ignores click(), and the group would then keep its
    // old index.
    void Pick(TRadioGroup* group, int index) { group->Button(index)->click(); }
    bool Modified() { return form->State().Modified(); }
    // Returns a reference, so each use in a test reads the live button and not a copy taken
    // earlier.
    TZandel& B() { return form->Button(); }

    // Each test gets its own fixture object and so its own window; settings made in one test do
    // not reach the next through it.
    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
};

}  // namespace

// Panel 0 shows width and height, here 316 by 86, and panel 1 the modified mark. The leading
// blanks belong to the texts.
TEST_F(MainForm, StartsUnmodifiedWithTitleAndSize) {
    EXPECT_EQ(form->windowTitle(), "Brevin 5.0 [none]");
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form->StatusPanel(0)->text(), "  316 86");
    EXPECT_EQ(form->StatusPanel(1)->text(), "");
    // One edit has to reach three places: the modified flag, its mark in panel 1 and the button
    // itself. The value must differ from the current one, because a spin box emits its change
    // signal only on a real change.
    u->iBorderWidth->setValue(2);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(form->StatusPanel(1)->text(), " changed");
    EXPECT_EQ(B().BorderWidth(), 2);
}

// The coupling runs one way. Right 7 followed by left 4 gives right 0, in the control as well as
// in the button, but right 9 afterwards leaves left at 4.
TEST_F(MainForm, LeftMarginResetsRightMargin) {
    u->iRightMargin->setValue(7);
    EXPECT_EQ(B().RightMargin(), 7);
    u->iLeftMargin->setValue(4);
    EXPECT_EQ(u->iRightMargin->value(), 0);
    EXPECT_EQ(B().RightMargin(), 0);
    EXPECT_EQ(B().LeftMargin(), 4);
    u->iRightMargin->setValue(9);
    EXPECT_EQ(B().LeftMargin(), 4);
}

// The look of the button depends on the path taken: index 1 lowers the inner bevel, and index 3
// adds the glossy border without touching that bevel. The tool buttons mirror the group, so
// BtnDown goes up again when the glossy one is checked.
TEST_F(MainForm, GlossyAfterButtonDownKeepsTheLoweredBevel) {
    EXPECT_FALSE(u->GlossIntens->isEnabled());
    Pick(u->RGButtonUpDown, 1);
    EXPECT_EQ(B().BevelInner(), znbsLowered);
    EXPECT_TRUE(u->BtnDown->isChecked());
    Pick(u->RGButtonUpDown, 3);
    EXPECT_EQ(B().BevelInner(), znbsLowered);
    EXPECT_TRUE(B().GlossyBorder());
    EXPECT_EQ(B().GlossyBorderStyle(), zngbUp);
    EXPECT_TRUE(u->GlossIntens->isEnabled());
    EXPECT_TRUE(u->BtNGlosUp->isChecked());
    EXPECT_FALSE(u->BtnDown->isChecked());
    // The tool buttons drive the radio group back.
    QTest::mouseClick(u->BtnFlat, Qt::LeftButton);
    // Flat is index 2 and clears both things the earlier picks left behind, the lowered bevel and
    // the glossy border.
    EXPECT_EQ(u->RGButtonUpDown->ItemIndex(), 2);
    EXPECT_EQ(B().BevelInner(), znbsNone);
    EXPECT_FALSE(B().GlossyBorder());
    // setValue works whether or not the control is enabled, so the label can be checked without
    // picking a glossy style again.
    u->GlossIntens->setValue(30);
    EXPECT_EQ(u->_Label27->text(), "glossy border intensity: 30");
}

// Shadow and gradient exclude each other in both directions, and turning the shadow on also drops
// the 3D style. The button and the controls are checked separately, since the handler has to bring
// both to the same state.
TEST_F(MainForm, ShadowAndGradientTickEachOtherOff) {
    // The clicks below toggle, so they mean "on" and "off" as intended only if the gradient starts
    // ticked.
    ASSERT_TRUE(u->CBUseGradient->isChecked());
    // Gives the shadow a 3D style to clear; with index 0 already chosen the later checks for
    // znsdNone would prove nothing.
    Pick(u->RG3DStyle, 1);
    u->CBUseShadow->click();
    EXPECT_TRUE(B().Shadowed());
    EXPECT_FALSE(B().UseGradient());
    EXPECT_FALSE(u->CBUseGradient->isChecked());
    EXPECT_EQ(B()._3DStyle(), znsdNone);
    EXPECT_EQ(u->RG3DStyle->ItemIndex(), 0);  // the choice shows what the button has
    EXPECT_TRUE(u->BtnShadow->isChecked());
    u->CBUseGradient->click();
    EXPECT_TRUE(B().UseGradient());
    EXPECT_FALSE(B().Shadowed());
    EXPECT_FALSE(u->CBUseShadow->isChecked());
}

TEST_F(MainForm, SwapOnlyWhileGradientIsOn) {
    // Copied before any click, to compare with what the button holds after each swap.
    const TColor begin = B().ColorBegin(), end = B().ColorEnd();
    u->CBUseGradient->click();  // off
    // Drops any mark the tick left, so the check after the swap sees only what the swap did.
    form->SetModified(false);
    u->BtnSwapColors->click();
    EXPECT_EQ(B().ColorBegin(), begin);
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(u->BtnSwapColors1->isEnabled());
    u->CBUseGradient->click();  // on
    u->BtnSwapColors->click();
    EXPECT_EQ(B().ColorBegin(), end);
    // The swatch of the begin colour has to follow the swap as well, not just the button.
    EXPECT_EQ(form->SlotBySwatch("Panel13")->widget->Swatch()->Color(), end);
}

// Position 2 in the group stands for style number 3, so the group's index cannot simply be cast to
// the style.
TEST_F(MainForm, TextGradientRectangleIsValueThree) {
    Pick(u->RGGradKindText, 2);
    EXPECT_EQ(B().GradientStyleText(), zngsRectangleT);
    EXPECT_EQ(int(B().GradientStyleText()), 3);
}

// The word wrap reaches the button, yet the project stays unmodified, unlike the border width in
// the first test.
TEST_F(MainForm, WordwrapDoesNotMark) {
    u->CBWordWrap->click();
    EXPECT_TRUE(B().Wordwrap());
    EXPECT_FALSE(Modified());
}

// The gradient, border and bevel boxes exist once and are given a new parent when the page
// changes: page 1 takes them into TabColors, page 4 puts the gradient boxes into the two groups
// there, page 0 takes border and bevel into TabDimensions. The captions change on the way, so code
// must not rely on a fixed parent or title.
TEST_F(MainForm, GradientGroupsMoveWithTheirCaptions) {
    u->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(u->GBoxGradient->parentWidget(), u->TabColors);
    EXPECT_EQ(u->GBoxGradient->title(), "gradient");
    EXPECT_EQ(u->GBoxGradientT->title(), "gradient text");
    EXPECT_EQ(u->GBBorder->parentWidget(), u->TabColors);
    u->PageControl1->setCurrentIndex(4);
    EXPECT_EQ(u->GBoxGradient->parentWidget(), u->GBGradButton);
    EXPECT_EQ(u->GBoxGradientT->parentWidget(), u->GBGradText);
    EXPECT_EQ(u->GBoxGradient->title(), "colors");
    EXPECT_EQ(u->GBoxGradientT->title(), "colors");
    u->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(u->GBBorder->parentWidget(), u->TabDimensions);
    EXPECT_EQ(u->GBBevel->parentWidget(), u->TabDimensions);
}

// The caption index is not pulled back when the list gets shorter. Two steps forward reach index
// 2, "three"; after the list shrinks to one line, the first step back lands on index 1, which has
// no line and gives an empty caption, and the second reaches index 0, "one".
TEST_F(MainForm, CaptionNavigationWithAShrinkingList) {
    form->Captions()->SetLines({"one", "two", "three"});
    QTest::mouseClick(u->BtnNextCap, Qt::LeftButton);
    QTest::mouseClick(u->BtnNextCap, Qt::LeftButton);
    EXPECT_EQ(B().Caption(), "three");
    form->Captions()->SetLines({"one"});
    QTest::mouseClick(u->BtnPrevCap, Qt::LeftButton);  // index 1: outside the list
    EXPECT_EQ(B().Caption(), "");
    QTest::mouseClick(u->BtnPrevCap, Qt::LeftButton);
    EXPECT_EQ(B().Caption(), "one");
    // Index 0 is now also the last line, so a step forward stays there.
    QTest::mouseClick(u->BtnNextCap, Qt::LeftButton);
    EXPECT_EQ(B().Caption(), "one");
    // Neither SetLines nor stepping through the captions counts as a change of the project; typing
    // does, as the next test shows.
    EXPECT_FALSE(Modified());
}

TEST_F(MainForm, TypingInTheCaptionsMarksAndShowsTheLine) {
    form->Captions()->setFocus();
    // Puts the x behind the last line of the first-run list, which turns "links" into "linksx".
    // With the cursor elsewhere both expected texts would be wrong.
    form->Captions()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Captions(), "x");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(B().Caption(), "linksx");
    EXPECT_EQ(form->State().Captions().last(), "linksx");
}

TEST_F(MainForm, DroppingOneSwatchOntoAnother) {
    TMainForm::Slot* font = form->SlotBySwatch("Panel7");
    TMainForm::Slot* border = form->SlotBySwatch("Panel17");
    // Both pointers are used straight away, so a name that finds no slot has to end the test here.
    ASSERT_TRUE(font && border);
    const TColor fontColour = B().Font().color;
    // Acts as a drop on the border's swatch: the target takes the colour, the font colour it came
    // from stays, and the project is marked.
    border->widget->Swatch()->DropColor(fontColour);
    EXPECT_EQ(B().BorderColor(), fontColour);
    EXPECT_EQ(border->widget->Swatch()->Color(), fontColour);
    EXPECT_EQ(B().Font().color, fontColour);
    EXPECT_TRUE(Modified());

    // The canvas slot also colours the work area and the transparency blend.
    TMainForm::Slot* canvas = form->SlotBySwatch("Panel9");
    // Sets the colour through the form without a swatch event. The button holds it as a TColor and
    // the work area as a QColor, so the same red is compared in two forms.
    form->ApplySlotColor(*canvas, clRed);
    EXPECT_EQ(B().CanvasColor(), clRed);
    EXPECT_EQ(form->Work()->CanvasColor(), QColor(255, 0, 0));
}

TEST_F(MainForm, RightPressOnASwatchAsksForTheColourEditor) {
    QString title;
    // The right press shows up here as a signal that carries the editor's title, made of "current
    // color: " and the slot's description. Only the title is kept for the check.
    QObject::connect(form.get(), &TMainForm::editColorsRequested,
                     [&](ColorSwatch*, const QString& t) { title = t; });
    QTest::mousePress(form->SlotBySwatch("Panel11")->widget->Swatch(), Qt::RightButton);
    EXPECT_EQ(title, "current color: text style lower color");
}

TEST_F(MainForm, CornerDragResizesAndRightPressRestores) {
    WorkArea* w = form->Work();
    ASSERT_EQ(B().Width(), 316);
    // Two pixels inside the right and bottom edges of the 316 by 86 button, which is near enough
    // to both to start a corner drag.
    const QPoint corner(314, 84);
    // The pointer moves there with no button held before the press, as a real mouse would.
    w->ButtonMouseMove(Qt::NoButton, corner);
    w->ButtonMouseDown(Qt::LeftButton, corner);
    EXPECT_EQ(w->CurrentMode(), WorkArea::Mode::Corner);
    // During the drag the frame and panel 0 already show the new size. The spin boxes and the
    // button are compared after the release.
    w->ButtonMouseMove(Qt::LeftButton, QPoint(200, 50));
    EXPECT_EQ(form->StatusPanel(0)->text(), "  200 50");
    EXPECT_EQ(w->Frame()->size(), QSize(200, 50));
    w->ButtonMouseUp(Qt::LeftButton, QPoint(200, 50));
    EXPECT_EQ(u->iButtonWidth->value(), 200);
    EXPECT_EQ(u->iButtonHeight->value(), 50);
    EXPECT_EQ(B().Width(), 200);
    EXPECT_TRUE(Modified());

    // A right press takes the button back to its size before the drag, 316 by 86.
    w->ButtonMouseDown(Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(B().Width(), 316);
    EXPECT_EQ(B().Height(), 86);
}

// Without an earlier drag there is no size to go back to, so the right press must neither resize
// nor mark.
TEST_F(MainForm, RightPressBeforeAnyDragChangesNothingAndWidthDragKeepsHeight) {
    WorkArea* w = form->Work();
    w->ButtonMouseDown(Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(B().Width(), 316);
    EXPECT_FALSE(Modified());
    // Near the right edge but halfway down, so only the width is dragged: the release at (250, 70)
    // gives width 250 and leaves the height at 86 although y moved.
    w->ButtonMouseMove(Qt::NoButton, QPoint(314, 40));
    w->ButtonMouseDown(Qt::LeftButton, QPoint(314, 40));
    EXPECT_EQ(w->CurrentMode(), WorkArea::Mode::Width);
    w->ButtonMouseUp(Qt::LeftButton, QPoint(250, 70));
    EXPECT_EQ(B().Width(), 250);
    EXPECT_EQ(B().Height(), 86);
}

TEST_F(MainForm, MovingPastTheLeftEdgeRepositions) {
    WorkArea* w = form->Work();
    const int left = B().Left();
    const QPoint inside(40, 30);
    w->ButtonMouseMove(Qt::NoButton, inside);
    w->ButtonMouseDown(Qt::LeftButton, inside);
    EXPECT_EQ(w->CurrentMode(), WorkArea::Mode::Move);
    // Worked with a left of 5: the pointer goes from x 40 to 25, which is 15 to the left, and the
    // left edge moves from 5 to -10. Subtracting left makes this hold for any starting position.
    const QPoint to = inside - QPoint(left + 10, 0);  // the left edge ends at -10
    w->ButtonMouseMove(Qt::LeftButton, to);
    EXPECT_EQ(w->Frame()->x(), -10);
    w->ButtonMouseUp(Qt::LeftButton, to);
    // Released partly outside, the button is put back at (5, 5) and does not stay at -10.
    EXPECT_EQ(B().Left(), 5);
    EXPECT_EQ(B().Top(), 5);
    EXPECT_FALSE(Modified());  // moving does not mark
}

TEST_F(MainForm, RepositionIsEnabledExactlyWhileTheButtonLiesPartlyOutside) {
    WorkArea* w = form->Work();
    QToolButton* reposition = u->BtnReposition;
    // Lets pending resize, layout and update events run before a step is judged.
    const auto settle = [] { QTest::qWait(1); };
    // Works out the answer from the geometry alone, independent of the tool button being tested.
    // Touching an edge still counts as inside: left 5 and width 100 fit a picture 105 wide.
    const auto outside = [&] {
        const QWidget* p = w->Picture();
        return B().Left() < 0 || B().Top() < 0 || B().Left() + B().Width() > p->width() ||
               B().Top() + B().Height() > p->height();
    };
    // No mouse moves in this test: the state follows the button and the picture alone.
    const struct {
        // The steps run in order on one window and each starts from the state the one before left,
        // so moving or dropping one changes what the later ones test.
        const char* step;
        std::function<void()> act;
        bool outside;
    } steps[] = {
        {"at start", [] {}, false},
        {"window wide, the button almost as wide",
         [&] {
             // The window has to reach its width before the next statement reads the picture's.
             // The button then ends 20 pixels short of the right edge, which is less than the 100
             // the following step takes away.
             form->resize(1100, form->height());
             QTest::qWait(1);
             u->iButtonWidth->setValue(w->Picture()->width() - B().Left() - 20);
         },
         false},
        {"window narrower than the button", [&] { form->resize(1000, form->height()); }, true},
        {"window wide again", [&] { form->resize(1100, form->height()); }, false},
        {"button wider than the picture", [&] { u->iButtonWidth->setValue(w->width() + 10); },
         true},
        {"button narrow again", [&] { u->iButtonWidth->setValue(100); }, false},
        {"button moved off the left", [&] { B().SetLeft(-20); }, true},
        {"reposition", [&] { reposition->click(); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        settle();
        // Confirms that the step really produced the situation it describes; otherwise the check
        // of the tool button would prove nothing.
        ASSERT_EQ(outside(), s.outside);
        EXPECT_EQ(reposition->isEnabled(), s.outside);
    }
    EXPECT_EQ(B().Left(), 5);
    EXPECT_EQ(B().Top(), 5);
}

// Status tip events travel from a widget up through its parents, so sending one to the tool button
// reaches the window without a real hover.
TEST_F(MainForm, HintsGoToStatusPanelTwo) {
    QStatusTipEvent tip(QStringLiteral("next caption"));
    QCoreApplication::sendEvent(u->BtnNextCap, &tip);
    EXPECT_EQ(form->StatusPanel(2)->text(), "next caption");
}

TEST_F(MainForm, SaveAllMenuEntriesSelectTheirFormat) {
    QStringList choices;  // one item per format, in the table's order
    for (const FormatInfo& f : Formats()) choices << QString::fromLatin1(f.choice);
    // The items follow the format table exactly, so a group index and a format index are the same
    // number.
    EXPECT_EQ(u->_RGSaveAs->Items(), choices);
    // Group and state both start at format 0, so the change to 1 has to come from the menu entry.
    u->_RGSaveAs->SetItemIndex(0);
    form->State().SetSaveAs(0);
    // The command itself reports that it is not there yet; the format stays selected.
    QTimer::singleShot(0, [] {
        // A modal box runs its own event loop inside trigger(), and this timer fires there and
        // closes it. It has to be posted before trigger(), which would otherwise wait for a user;
        // with no box open it does nothing.
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    u->saveallbuttonsbmp2->trigger();
    EXPECT_EQ(u->_RGSaveAs->ItemIndex(), 1);
    EXPECT_EQ(form->State().Export().format, ImageFormat::Bmp);
}

// An ordinary label takes the theme's text colour, while one whose name begins with LL keeps its
// own. Renaming a label can therefore change its colour.
TEST_F(MainForm, ThemeLeavesLabelsNamedLLAlone) {
    const QColor themed(0x3E, 0x3E, 0x3E);
    EXPECT_EQ(u->_Label27->palette().color(QPalette::WindowText), themed);
    EXPECT_NE(u->LLPalette->palette().color(QPalette::WindowText), themed);
}

// Resizes the work area itself, not the window. The 316 wide button cannot fit into 200 but does
// fit into 1000 by 600, where the text goes again. Panel 2 is also the one that shows the hints.
TEST_F(MainForm, CoveredCheckFollowsTheWorkAreaSize) {
    WorkArea* w = form->Work();
    w->resize(200, 60);  // narrower than the button's left + width + 3
    EXPECT_EQ(form->StatusPanel(2)->text(), " button is covered");
    w->resize(1000, 600);
    EXPECT_EQ(form->StatusPanel(2)->text(), "");
}

TEST_F(MainForm, ARenderFailureIsReportedOnceUntilARenderSucceeds) {
    // The hooks are shared by all main windows, so they are saved here and put back at the end.
    const DialogHooks saved = TMainForm::Dialogs();
    // Answers at once: a real message box would stop the test until someone closed it.
    TMainForm::Dialogs().message = [](QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                      QMessageBox::StandardButtons) { return QMessageBox::Ok; };
    QStringList reported;
    QObject::connect(form->Work()->View(), &ZandelView::renderFailed,
                     [&](const QString& m) { reported << m; });
    // Anti-aliasing index 4 together with a button of 10000 by 10000 makes a render that fails.
    form->State().SetAntiAliasIndex(4);
    u->iButtonWidth->setValue(10000);
    u->iButtonHeight->setValue(10000);
    for (int i = 0; i < 3; ++i) {
        // repaint() asks for the image again and WaitForRender() waits until that is done; the
        // short wait then lets the report be delivered. Three rounds of the same failure must
        // still give one report.
        form->Work()->View()->repaint();
        form->Work()->View()->WaitForRender();
        QTest::qWait(5);
    }
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("10000 x 10000")) << reported[0].toStdString();
    // A small button renders again, and that success is what allows the next failure to be
    // reported.
    u->iButtonWidth->setValue(100);
    u->iButtonHeight->setValue(40);
    form->Work()->View()->WaitForRender();
    u->iButtonWidth->setValue(10000);
    u->iButtonHeight->setValue(10000);
    form->Work()->View()->WaitForRender();
    QTest::qWait(5);
    EXPECT_EQ(reported.size(), 2);  // a new failure after a success is reported again
    TMainForm::Dialogs() = saved;
}

TEST_F(MainForm, WebImageControlsFollowTheExportAndShowTheAlpha) {
    // A reference to the live options, so the later checks see every change without fetching them
    // again.
    const ExportOptions& e = form->State().Export();
    // Alpha edges need a transparent colour and PNG or WebP.
    Pick(u->rgTransColor, tcNone);
    EXPECT_FALSE(u->CBAlphaEdges->isEnabled());
    Pick(u->rgTransColor, tcBackground);
    // Takes away one condition at a time: first no transparent colour, now a colour but JPEG,
    // which has no alpha channel, and last WebP, where both hold.
    Pick(u->_RGSaveAs, IndexOf(ImageFormat::Jpeg));
    EXPECT_FALSE(u->CBAlphaEdges->isEnabled());
    Pick(u->_RGSaveAs, IndexOf(ImageFormat::Webp));
    EXPECT_TRUE(u->CBAlphaEdges->isEnabled());

    // Ticking scale 3 adds to the set and leaves scale 1 in it, hence "1,3".
    u->CBScale3->click();
    EXPECT_EQ(e.scales.Text(), "1,3");
    EXPECT_FALSE(u->iWebpQuality->isEnabled());
    // Lossless starts ticked and keeps the quality field disabled; this click unticks it and so
    // opens the field.
    u->CBWebpLossless->click();
    EXPECT_FALSE(e.webpLossless);
    EXPECT_TRUE(u->iWebpQuality->isEnabled());
    u->iWebpQuality->setValue(33);
    EXPECT_EQ(e.webpQuality, 33);

    // With alpha edges on, the face (the transparent colour) shows the checkerboard.
    ZandelView* view = form->Work()->View();
    QTest::qWait(1);
    view->WaitForRender();
    // A pixel of the face colour in the finished image.
    QPoint at(-1, -1);
    const QImage final = B().FinalImage();
    // QImage::pixel() returns the alpha in the top byte, so the key is made fully opaque to match
    // a solid face pixel.
    const QRgb key = raster::PixelOf(ResolveColor(B().Color())) | 0xFF000000u;
    // Stops at the first match, since both loops run only while x is still -1.
    for (int y = 0; y < final.height() && at.x() < 0; ++y)
        for (int x = 0; x < final.width() && at.x() < 0; ++x)
            if (final.pixel(x, y) == key) at = QPoint(x, y);
    ASSERT_GE(at.x(), 0);
    // Reads the shown pixel at the point found above, after any pending render has finished, so
    // the same spot can be compared before and after the click.
    const auto corner = [&] {
        QTest::qWait(1);
        view->WaitForRender();
        return view->grab().toImage().pixelColor(at);
    };
    const QColor face = corner();
    u->CBAlphaEdges->click();
    EXPECT_TRUE(e.alphaEdges);
    const QColor shown = corner();
    EXPECT_NE(shown, face);
    // The checkerboard has two colours, and which one lies at this point depends on where the face
    // pixel was found.
    EXPECT_TRUE(shown == QColor(Qt::white) || shown == QColor(0xCC, 0xCC, 0xCC))
        << shown.name().toStdString();
    // A project read again shows its own choices.
    form->State().SetAlphaEdges(false);
    // The state's setters change the project without being relied on to move the controls;
    // RefreshControls() brings those in line. The new set replaces the old one, so 3 is unticked
    // as 2 is ticked.
    form->State().SetScales(ScaleSet::Of({2}));
    form->RefreshControls();
    EXPECT_FALSE(u->CBAlphaEdges->isChecked());
    EXPECT_TRUE(u->CBScale2->isChecked());
    EXPECT_FALSE(u->CBScale3->isChecked());
}

// A colour slot's swatch and button are found by their names (translations, tests): no other
// widget of the window has one of them.
TEST_F(MainForm, EveryColourSlotsNamesAreTheWindowsOnly) {
    for (const TMainForm::Slot& slot : form->Slots()) {
        for (const QWidget* part :
             std::initializer_list<const QWidget*>{slot.widget->Swatch(), slot.widget->Button()}) {
            const QString name = part->objectName();
            SCOPED_TRACE(name.toStdString());
            // The search covers all descendants and finds the part itself, so a count of 1 means
            // that no other widget shares the name.
            EXPECT_EQ(form->findChildren<QWidget*>(name).size(), 1);
        }
    }
}

TEST_F(MainForm, TheStatusBarBadgeShowsTheCaptionsContrast) {
    QLabel* badge = form->ContrastBadge();
    ASSERT_NE(badge, nullptr);
    // The badge follows the work area's next paint.
    const auto shown = [&](const std::function<bool(const QString&)>& done) {
        form->Work()->View()->WaitForRender();
        for (int i = 0; i < 200 && !done(badge->text()); ++i) QTest::qWait(10);
        return badge->text();
    };
    ProjectState& state = form->State();
    CaptionFont font = B().Font();
    // Size 10 without bold is judged as normal text; size 20 further down is judged as large.
    font.size = 10;
    font.bold = false;
    state.SetFont(font);
    // With both gradients off, text and face have a single colour each, and the figure depends
    // only on the pair set below.
    state.SetUseGradText(false);
    state.SetUseGradient(false);
    state.SetFontColor(RGB(0, 0, 0));
    state.SetFaceColor(RGB(255, 255, 255));
    // Black on white: a plain figure, nothing more.
    const auto fine = [](const QString& t) { return !t.contains("too low"); };
    EXPECT_TRUE(shown(fine).startsWith("contrast ")) << badge->text().toStdString();
    EXPECT_TRUE(fine(badge->text())) << badge->text().toStdString();
    EXPECT_TRUE(badge->text().endsWith(":1")) << badge->text().toStdString();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_FALSE(badge->property("low").toBool());
    // Light grey on white is too low for normal text, and says so.
    state.SetFontColor(RGB(190, 190, 190));
    EXPECT_TRUE(shown([](const QString& t) {
                    return t.contains("too low");
                }).endsWith(":1 - too low for normal text"))
        << badge->text().toStdString();
    EXPECT_TRUE(badge->property("low").toBool());
    // As large text it is still too low.
    state.SetFontSize(20);
    EXPECT_TRUE(shown([](const QString& t) {
                    return t.contains("large");
                }).endsWith("too low for large text"))
        << badge->text().toStdString();
    // No caption, no figure: the badge goes.
    B().SetCaption(QString());
    // Hiding also comes with a later paint, so this waits up to one second for it.
    for (int i = 0; i < 100 && !badge->isHidden(); ++i) QTest::qWait(10);
    EXPECT_TRUE(badge->isHidden());
}

// The "small PNG" box beside the PNG compression is the project's [web] pngsmall.
TEST_F(MainForm, TheSmallPngBoxIsTheProjectsPngSmallKey) {
    const ExportOptions& e = form->State().Export();
    // A widget on a page that is not current is not visible, so the page is selected before
    // isVisible() is checked.
    u->PageControl1->setCurrentWidget(u->TabSave);
    QTest::qWait(1);
    EXPECT_FALSE(u->CBPngSmall->isChecked());
    EXPECT_FALSE(e.pngSmall);
    EXPECT_TRUE(u->CBPngSmall->isVisible());
    u->CBPngSmall->click();
    EXPECT_TRUE(e.pngSmall);
    // Changes the project behind the control's back; the box follows after RefreshControls().
    form->State().SetPngSmall(false);
    form->RefreshControls();
    EXPECT_FALSE(u->CBPngSmall->isChecked());
}
