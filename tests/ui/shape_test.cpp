// The shape and the drop shadow in the window: their controls edit the document as steps
// of the editor's undo, the work area shows the button's real alpha with the shadow beyond
// it, the clipboard carries the alpha, and a pill stays a pill while the button is resized.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSpinBox>
#include <QUndoStack>
#include <functional>

#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "ui/colorslot.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class ShapeWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
        u = &form->Form();
        QTest::qWait(1);
        form->ClearHistory();
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    ProjectState& Project() { return form->State(); }
    const ButtonStyle& Style() { return form->Button().Style(); }
    // What the work area's button widget shows, painted now.
    QImage Shown() {
        QTest::qWait(1);
        form->Work()->View()->WaitForRender();
        return form->Work()->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QColor Canvas() const { return form->Work()->CanvasColor(); }

    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
};

}  // namespace

// Each control sets its key through the project, as one step that undo takes back and
// that is named after the key; a change of the document shows in the control.
TEST_F(ShapeWindow, TheControlsEditTheirKeysAsStepsOfTheUndo) {
    const struct {
        QWidget* control;
        std::function<void()> edit;
        std::function<int()> value;
        int before, after;
        const char* step;
    } cases[] = {
        {u->iShapeRadius, [&] { u->iShapeRadius->setValue(12); },
         [&] { return Style().FShapeRadius; }, 0, 12, "corner radius"},
        {u->CBShapePill, [&] { u->CBShapePill->click(); }, [&] { return int(Style().FShapePill); },
         0, 1, "pill shape"},
        {u->CBCornerTopLeft, [&] { u->CBCornerTopLeft->click(); },
         [&] { return int(Style().FShapeCorners); }, kAllCorners, kAllCorners & ~kCornerTopLeft,
         "rounded corners"},
        {u->CBCornerBottomRight, [&] { u->CBCornerBottomRight->click(); },
         [&] { return int(Style().FShapeCorners); }, kAllCorners, kAllCorners & ~kCornerBottomRight,
         "rounded corners"},
        {u->CBDropShadow, [&] { u->CBDropShadow->click(); },
         [&] { return int(Style().FDropShadow); }, 0, 1, "drop shadow"},
        {u->iDropShadowX, [&] { u->iDropShadowX->setValue(-7); },
         [&] { return Style().FDropShadowX; }, 0, -7, "drop shadow x offset"},
        {u->iDropShadowY, [&] { u->iDropShadowY->setValue(9); },
         [&] { return Style().FDropShadowY; }, 2, 9, "drop shadow y offset"},
        {u->iDropShadowBlur, [&] { u->iDropShadowBlur->setValue(30); },
         [&] { return Style().FDropShadowBlur; }, 4, 30, "drop shadow blur"},
        {u->iDropShadowSpread, [&] { u->iDropShadowSpread->setValue(-3); },
         [&] { return Style().FDropShadowSpread; }, 0, -3, "drop shadow spread"},
        {u->iDropShadowOpacity, [&] { u->iDropShadowOpacity->setValue(75); },
         [&] { return Style().FDropShadowOpacity; }, 40, 75, "drop shadow opacity"},
        {form->SlotBySwatch("Panel20")->widget,
         [&] { form->ApplySlotColor(*form->SlotBySwatch("Panel20"), clYellow); },
         [&] { return int(Style().FShapeMatte); }, int(clWhite), int(clYellow), "matte colour"},
        {form->SlotBySwatch("Panel22")->widget,
         [&] { form->ApplySlotColor(*form->SlotBySwatch("Panel22"), clNavy); },
         [&] { return int(Style().FDropShadowColor); }, int(clBlack), int(clNavy),
         "drop shadow colour"},
    };
    const std::vector<QWidget*> bound = form->BoundControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // A control of its own key is bound once; a slot is no bound control.
        if (!qobject_cast<ColorSlot*>(c.control)) {
            EXPECT_EQ(std::count(bound.begin(), bound.end(), c.control), 1);
        }
        form->ClearHistory();
        ASSERT_EQ(c.value(), c.before);
        c.edit();
        EXPECT_EQ(c.value(), c.after);
        ASSERT_EQ(form->UndoStack()->count(), 1);
        EXPECT_EQ(form->UndoStack()->undoText().toStdString(), c.step);
        form->UndoStep();
        EXPECT_EQ(c.value(), c.before);
        form->RedoStep();
        EXPECT_EQ(c.value(), c.after);
        form->UndoStep();
    }
    // The document's changes show in the controls: the corners' boxes among them.
    Project().SetShapeCorners(kCornerTopRight | kCornerBottomLeft);
    Project().SetDropShadowBlur(500);
    EXPECT_FALSE(u->CBCornerTopLeft->isChecked());
    EXPECT_TRUE(u->CBCornerTopRight->isChecked());
    EXPECT_FALSE(u->CBCornerBottomRight->isChecked());
    EXPECT_TRUE(u->CBCornerBottomLeft->isChecked());
    EXPECT_EQ(u->iDropShadowBlur->value(), 300);
    // The spin boxes take what the key table's rules take.
    for (const ProjectKey& key : ProjectKeys()) {
        auto* box = key.control ? form->findChild<QSpinBox*>(key.control) : nullptr;
        if (!box || (QLatin1String(key.section) != QLatin1String("shape") &&
                     QLatin1String(key.section) != QLatin1String("dropshadow")))
            continue;
        SCOPED_TRACE(key.control);
        EXPECT_EQ(box->minimum(), key.rule.lo);
        EXPECT_EQ(box->maximum(), key.rule.hi);
    }
}

// Rounded corners show the canvas where the shape leaves the image transparent (the
// checkerboard with alpha edges on); the drop shadow lies beyond the button on the
// underlay, with the button's widget where the button is.
TEST_F(ShapeWindow, TheWorkAreaShowsTheRealAlphaAndTheShadowBeyondTheButton) {
    ZandelView* view = form->Work()->View();
    QWidget* underlay = view->Underlay();
    ASSERT_TRUE(underlay);
    const QImage plain = Shown();
    EXPECT_FALSE(underlay->isVisible());
    EXPECT_NE(QColor(plain.pixel(0, 0)), Canvas());

    Project().SetShapeRadius(30);
    QImage shown = Shown();
    EXPECT_EQ(shown.size(), plain.size());
    EXPECT_EQ(QColor(shown.pixel(0, 0)), Canvas());
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() - 1)), Canvas());
    // The middle is the button as before.
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2),
              plain.pixel(plain.width() / 2, plain.height() / 2));
    EXPECT_FALSE(underlay->isVisible());  // no shadow: nothing beyond the button

    // With alpha edges, the transparency shows the light checkerboard.
    Project().SetTransColor(1);  // the face colour
    Project().SetAlphaEdges(true);
    shown = Shown();
    const QColor corner(shown.pixel(0, 0));
    EXPECT_TRUE(corner == QColor(Qt::white) || corner == QColor(0xCC, 0xCC, 0xCC))
        << corner.name().toStdString();
    Project().SetAlphaEdges(false);

    // The drop shadow: the view stays the button's, the underlay is the image grown by the
    // shadow's margins, and shows the shadow darker than the canvas below the button.
    Project().SetDropShadow(true);
    Project().SetDropShadowY(10);
    Project().SetDropShadowBlur(12);
    Project().SetDropShadowOpacity(100);
    shown = Shown();
    TZandel& b = form->Button();
    EXPECT_EQ(view->geometry(), QRect(b.Left(), b.Top(), b.Width(), b.Height()));
    QTest::qWait(1);
    ASSERT_TRUE(underlay->isVisible());
    const ImageMargins m = Style().ShadowMargins();
    ASSERT_FALSE(m.IsNull());
    EXPECT_EQ(underlay->geometry(),
              QRect(b.Left() - m.left, b.Top() - m.top, b.Width() + m.left + m.right,
                    b.Height() + m.top + m.bottom));
    const QImage beyond = underlay->grab().toImage();
    const QColor below(beyond.pixel(m.left + b.Width() / 2, m.top + b.Height() + 5));
    EXPECT_LT(below.lightness(), Canvas().lightness());
    EXPECT_EQ(QColor(beyond.pixel(0, 0)), Canvas());
    // Under the view the shadow shows through the rounded corner at the bottom.
    EXPECT_LT(QColor(shown.pixel(1, shown.height() - 2)).lightness(), Canvas().lightness());
    // The mouse reaches the button alone.
    EXPECT_TRUE(underlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Painting the underlay does not make the button render again.
    int renders = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&b, &TZandel::busyChanged, [&renders](bool busy) { renders += busy; });
    for (int i = 0; i < 5; ++i) QTest::qWait(1);
    QObject::disconnect(counting);
    EXPECT_EQ(renders, 0);

    // Moved, the underlay follows; switched off, it goes.
    b.SetLeft(b.Left() + 11);
    QTest::qWait(1);
    EXPECT_EQ(underlay->pos(), QPoint(b.Left() - m.left, b.Top() - m.top));
    Project().SetDropShadow(false);
    Shown();
    EXPECT_FALSE(underlay->isVisible());
}

// With a shape or a drop shadow the clipboard holds the bitmap over the matte and beside it
// a PNG with the alpha; without them it holds the bitmap as before.
TEST_F(ShapeWindow, TheClipboardCarriesTheAlphaAsAPng) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    form->CopyToClipboard();
    EXPECT_EQ(clipboard->image().size(), QSize(316, 86));
    EXPECT_TRUE(clipboard->mimeData()->data("image/png").isEmpty());

    Project().SetShapeRadius(20);
    Project().SetDropShadow(true);
    Project().SetShapeMatte(clYellow);
    QTest::qWait(1);
    const int steps = form->UndoStack()->count();
    clipboard->clear();
    form->CopyToClipboard();
    QTest::qWait(1);
    const QSize size = Style().ImageSize(1, Style().ShadowMargins());
    ASSERT_GT(size.width(), 316);
    const QByteArray png = clipboard->mimeData()->data("image/png");
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage withAlpha = QImage::fromData(png, "PNG");
    ASSERT_EQ(withAlpha.size(), size);
    EXPECT_TRUE(withAlpha.hasAlphaChannel());
    EXPECT_EQ(qAlpha(withAlpha.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(withAlpha.pixel(size.width() / 2, size.height() / 2)), 255);
    const QImage bitmap = clipboard->image();
    ASSERT_EQ(bitmap.size(), size);
    EXPECT_EQ(QColor(bitmap.pixel(0, 0)), QColor(Qt::yellow));  // the matte
    EXPECT_EQ(bitmap.pixel(size.width() / 2, size.height() / 2) | 0xFF000000u,
              withAlpha.pixel(size.width() / 2, size.height() / 2));
    // Copying is no step of the document.
    EXPECT_EQ(form->UndoStack()->count(), steps);
}

// The pill is a flag: dragged to another size the button keeps it and its radius is half
// the new height.
TEST_F(ShapeWindow, DragResizingKeepsAPillAPill) {
    u->CBShapePill->click();
    ASSERT_TRUE(Style().FShapePill);
    WorkArea* w = form->Work();
    const QPoint corner(314, 84);
    w->ButtonMouseMove(Qt::NoButton, corner);
    w->ButtonMouseDown(Qt::LeftButton, corner);
    ASSERT_EQ(w->CurrentMode(), WorkArea::Mode::Corner);
    w->ButtonMouseMove(Qt::LeftButton, QPoint(200, 40));
    w->ButtonMouseUp(Qt::LeftButton, QPoint(200, 40));
    ASSERT_EQ(QSize(Style().FWidth, Style().FHeight), QSize(200, 40));
    EXPECT_TRUE(Style().FShapePill);
    EXPECT_TRUE(u->CBShapePill->isChecked());
    EXPECT_EQ(Style().FShapeRadius, 0);
    // The shape is the pill of the new size: round ends of radius 20.
    ButtonRenderer renderer;
    const QImage keyed = renderer.Render(Style(), "x", RenderOptions{}).keyed;
    ASSERT_EQ(keyed.size(), QSize(200, 40));
    const auto alpha = [&](int x, int y) { return qAlpha(keyed.pixel(x, y)); };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(4, 4), 0);  // outside the end's circle
    EXPECT_EQ(alpha(199, 39), 0);
    EXPECT_GT(alpha(0, 20), 200);  // the end's middle
    EXPECT_EQ(alpha(20, 0), 255);  // where the straight edge begins
    EXPECT_EQ(alpha(100, 20), 255);
    // Undone, the old size comes back with the pill still on.
    form->UndoStep();
    EXPECT_EQ(Style().FWidth, 316);
    EXPECT_TRUE(Style().FShapePill);
}

// A state shown in the work area shows its own shadow: a hover with a larger one reaches
// further beyond the button than the normal style's.
TEST_F(ShapeWindow, AStateShownInTheWorkAreaShowsItsOwnShadow) {
    Project().SetShapeRadius(10);
    Project().SetDropShadow(true);
    u->CBHoverState->click();
    Project().SetStateOverride(ButtonState::Hover, "dropshadow.blur", QString("24"));
    Project().SetStateOverride(ButtonState::Hover, "dropshadow.y", QString("8"));
    QWidget* underlay = form->Work()->View()->Underlay();
    Shown();
    QTest::qWait(1);
    const QSize normal = underlay->size();
    EXPECT_EQ(normal, Style().ImageSize(1, Style().ShadowMargins()));
    u->CBShowState->setCurrentIndex(int(ButtonState::Hover));
    Shown();
    QTest::qWait(1);
    const ButtonStyle hover = StateStyle(Project(), ButtonState::Hover);
    const ImageMargins m = hover.ShadowMargins();
    EXPECT_EQ(underlay->size(), hover.ImageSize(1, m));
    EXPECT_GT(underlay->width(), normal.width());
    const TZandel& b = form->Button();
    EXPECT_EQ(underlay->pos(), QPoint(b.Left() - m.left, b.Top() - m.top));
    u->CBShowState->setCurrentIndex(0);
    Shown();
    QTest::qWait(1);
    EXPECT_EQ(underlay->size(), normal);
}
