// The work area's zoom, the render beside the button and the backdrop: the keys, the wheel
// and the zoom box step through the levels within their bounds, the zoomed button shows
// its pixels as blocks and is moved and resized in button pixels, the render beside it is
// the renderer's at that scale, and the backdrop shows through a transparent corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QUndoStack>
#include <QWheelEvent>
#include <set>

#include "renderer/buttonrenderer.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui/zoomcontrols.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class ZoomWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
        u = &form->Form();
        area = form->Work();
        view = area->View();
        QTest::qWait(1);
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    TZandel& Button() { return form->Button(); }
    QRect ButtonRect() {
        TZandel& b = Button();
        return QRect(b.Left(), b.Top(), b.Width(), b.Height());
    }
    // What a widget of the work area shows, painted now.
    QImage Grab(QWidget* w) {
        QTest::qWait(1);
        view->WaitForRender();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A mouse event of the button's widget at `pos` (its own pixels).
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(pos), view->mapToGlobal(QPointF(pos)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    void Key(int key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form.get(), Qt::Key(key), Qt::ControlModifier);
    }

    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
    WorkArea* area = nullptr;
    ZandelView* view = nullptr;
};

int Percent(double zoom) {
    return int(std::lround(zoom * 100));
}

}  // namespace

// Ctrl++ (and Ctrl+=) and Ctrl+- step through the levels and stop at 50 % and 800 %;
// Ctrl+0 is 100 %. The button's widget is the button zoomed, and the zoom box shows the
// level.
TEST_F(ZoomWindow, TheKeysStepThroughTheLevelsWithinTheirBounds) {
    ASSERT_EQ(area->Zoom(), 1);
    EXPECT_EQ(view->geometry(), ButtonRect());
    EXPECT_EQ(u->CBZoom->currentText().toStdString(), "100 %");
    const struct {
        int key;
        int percent;
    } steps[] = {
        {Qt::Key_Plus, 150},  {Qt::Key_Equal, 200}, {Qt::Key_Plus, 300}, {Qt::Key_Plus, 400},
        {Qt::Key_Equal, 600}, {Qt::Key_Plus, 800},  {Qt::Key_Plus, 800}, {Qt::Key_Minus, 600},
        {Qt::Key_0, 100},     {Qt::Key_Minus, 67},  {Qt::Key_Minus, 50}, {Qt::Key_Minus, 50},
        {Qt::Key_Plus, 67},   {Qt::Key_Plus, 100},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        Key(s.key);
        EXPECT_EQ(Percent(area->Zoom()), s.percent);
        EXPECT_EQ(u->CBZoom->currentText(), ZoomText(area->Zoom()));
        const QRect b = ButtonRect();
        const double z = area->Zoom();
        EXPECT_EQ(view->geometry(),
                  QRect(QPoint(std::lround(b.left() * z), std::lround(b.top() * z)),
                        QPoint(std::lround((b.left() + b.width()) * z) - 1,
                               std::lround((b.top() + b.height()) * z) - 1)));
    }
    // The keys work with a number field or the captions editor holding the focus.
    for (QWidget* field :
         {static_cast<QWidget*>(u->iButtonWidth), form->findChild<QWidget*>("_MoreCaptions")}) {
        ASSERT_TRUE(field);
        field->setFocus();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == field || field->isAncestorOf(focused));
        Key(Qt::Key_Minus);
        EXPECT_EQ(Percent(area->Zoom()), 67);
        Key(Qt::Key_Equal);
        EXPECT_EQ(Percent(area->Zoom()), 100);
    }
    // Ctrl+0 from fit is 100 % and ends fit.
    area->SetFit(true);
    Key(Qt::Key_0);
    EXPECT_FALSE(area->Fit());
    EXPECT_EQ(area->Zoom(), 1);
    EXPECT_EQ(view->geometry(), ButtonRect());
}

// The wheel zooms with Ctrl held, over the button and over the canvas beside it, a step a
// notch; without Ctrl it leaves the zoom alone.
TEST_F(ZoomWindow, CtrlWheelZoomsOverTheWorkArea) {
    const auto wheel = [&](QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(2, 2);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    wheel(view, 120, Qt::ControlModifier);
    EXPECT_EQ(Percent(area->Zoom()), 150);
    wheel(area->Picture(), 120, Qt::ControlModifier);
    EXPECT_EQ(Percent(area->Zoom()), 200);
    wheel(view, -120, Qt::NoModifier);
    EXPECT_EQ(Percent(area->Zoom()), 200);
    // A touchpad's small parts add up to a notch.
    wheel(view, -60, Qt::ControlModifier);
    EXPECT_EQ(Percent(area->Zoom()), 200);
    wheel(view, -60, Qt::ControlModifier);
    EXPECT_EQ(Percent(area->Zoom()), 150);
    wheel(view, -360, Qt::ControlModifier);
    EXPECT_EQ(Percent(area->Zoom()), 50);
}

// The zoom box's entries: fit, a level, a typed per cent with or without "%"; what it
// cannot take leaves the zoom and shows it again.
TEST(ZoomText, TheBoxTakesFitAndPerCentsFrom50To800) {
    const struct {
        const char* text;
        std::optional<ZoomChoice> choice;
    } cases[] = {
        {"fit", ZoomChoice{true, 1}},
        {" FIT ", ZoomChoice{true, 1}},
        {"50 %", ZoomChoice{false, 0.5}},
        {"250", ZoomChoice{false, 2.5}},
        {"800%", ZoomChoice{false, 8}},
        {"125.5 %", ZoomChoice{false, 1.255}},
        {"49", std::nullopt},
        {"801 %", std::nullopt},
        {"", std::nullopt},
        {"%", std::nullopt},
        {"big", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"2x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseZoomText(QString::fromLatin1(c.text), QStringLiteral("fit")), c.choice);
    }
    EXPECT_EQ(ZoomText(0.67), "67 %");
    EXPECT_EQ(ZoomText(2.5), "250 %");
}

TEST_F(ZoomWindow, TheZoomBoxSetsTheZoom) {
    QComboBox* box = u->CBZoom;
    ASSERT_TRUE(box->isEditable());
    ASSERT_EQ(box->itemText(0).toStdString(), "fit");
    // Every level is an item.
    for (int level : WorkArea::ZoomLevels())
        EXPECT_GE(box->findText(ZoomText(level / 100.0)), 1) << level;
    const auto choose = [&](int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose(box->findText("400 %"));
    EXPECT_EQ(area->Zoom(), 4);
    const auto type = [&](const char* text) {
        box->lineEdit()->setText(QString::fromLatin1(text));
        emit box->lineEdit()->editingFinished();
    };
    type("250");
    EXPECT_EQ(area->Zoom(), 2.5);
    EXPECT_EQ(box->currentText().toStdString(), "250 %");
    for (const char* bad : {"garbage", "20", "1000 %"}) {
        type(bad);
        EXPECT_EQ(area->Zoom(), 2.5) << bad;
        EXPECT_EQ(box->currentText().toStdString(), "250 %") << bad;
    }
    choose(0);
    EXPECT_TRUE(area->Fit());
    EXPECT_EQ(box->currentText().toStdString(), "fit");
    // The keys end fit and the box shows the level.
    Key(Qt::Key_0);
    EXPECT_EQ(box->currentText().toStdString(), "100 %");
}

// Fit: the largest zoom in the range at which the button is not covered; it follows the
// button's size and the work area's, and what is shown beside the button.
TEST_F(ZoomWindow, FitShowsTheWholeButtonAsLargeAsTheWorkAreaAllows) {
    QString covered = QStringLiteral("unset");
    QObject::connect(area, &WorkArea::coveredText, [&](const QString& t) { covered = t; });
    const auto expected = [&] {
        const QRect c = view->ContentRect();
        return std::clamp(std::min(area->width() / double(c.left() + c.width() + 3),
                                   area->height() / double(c.top() + c.height() + 15)),
                          WorkArea::kMinZoom, WorkArea::kMaxZoom);
    };
    area->SetFit(true);
    EXPECT_DOUBLE_EQ(area->Zoom(), expected());
    EXPECT_GT(area->Zoom(), 1);  // the first-run button is small for the work area
    EXPECT_TRUE(covered.isEmpty());
    const double first = area->Zoom();
    Button().SetWidth(Button().Width() * 2);
    EXPECT_DOUBLE_EQ(area->Zoom(), expected());
    EXPECT_LT(area->Zoom(), first);
    u->CBBeside->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(area->Zoom(), expected());
    u->CBBeside->setCurrentIndex(0);
    // A button too large for the work area at any zoom gets the least.
    Button().SetWidth(5000);
    EXPECT_EQ(area->Zoom(), WorkArea::kMinZoom);
    // A zoom chosen ends fit: the button's size no longer changes it.
    area->SetZoom(2);
    Button().SetWidth(100);
    EXPECT_EQ(area->Zoom(), 2);
}

// Above 100 % a pixel of the button is a block of the screen without smoothing, so a
// single pixel can be judged: at 200 % a 2 x 2 block.
TEST_F(ZoomWindow, At200PerCentEachPixelIsATwoByTwoBlock) {
    Button().SetWidth(60);
    Button().SetHeight(24);
    const QImage one = Grab(view);
    ASSERT_EQ(one.size(), QSize(60, 24));
    area->SetZoom(2);
    const QImage two = Grab(view);
    ASSERT_EQ(two.size(), QSize(120, 48));
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            for (int d = 0; d < 4; ++d)
                differing += two.pixel(2 * x + d % 2, 2 * y + d / 2) != one.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The image has detail enough for the comparison to mean something.
    std::set<QRgb> colours;
    for (int x = 0; x < one.width(); ++x) colours.insert(one.pixel(x, one.height() / 2));
    EXPECT_GT(colours.size(), 3u);
}

// The mouse works in button pixels at every zoom: the grips lie where the zoomed button's
// edges are, the size a resize gives is in button pixels, a move moves by button pixels,
// and the dotted frame is drawn zoomed.
TEST_F(ZoomWindow, TheMouseMovesAndResizesInButtonPixelsAtEveryZoom) {
    for (const double zoom : {2.0, 4.0, 0.5}) {
        SCOPED_TRACE(zoom);
        Button().SetLeft(5);
        Button().SetTop(5);
        u->iButtonWidth->setValue(40);
        u->iButtonHeight->setValue(15);
        area->SetZoom(zoom);
        QTest::qWait(1);
        std::optional<QSize> chosen;
        const QMetaObject::Connection sizes = QObject::connect(
            area, &WorkArea::sizeChosen, [&](int w, int h) { chosen = QSize(w, h); });
        const auto at = [zoom](int x, int y) {
            return QPoint(int(std::floor(x * zoom)), int(std::floor(y * zoom)));
        };
        // The corner grip, at the zoomed bottom right.
        Mouse(QEvent::MouseMove, at(39, 14), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(view->cursor().shape(), Qt::SizeFDiagCursor);
        Mouse(QEvent::MouseButtonPress, at(39, 14), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, at(50, 20), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(area->Frame()->geometry(), view->Zoomed(QRect(5, 5, 50, 20)));
        Mouse(QEvent::MouseButtonRelease, at(60, 22), Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, QSize(60, 22));
        EXPECT_EQ(Button().Width(), 60);
        EXPECT_EQ(Button().Height(), 22);
        QObject::disconnect(sizes);

        // The right edge's grip, then a move by 10 and 6 button pixels.
        Mouse(QEvent::MouseMove, at(59, 10), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
        Mouse(QEvent::MouseMove, at(20, 10), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
        Mouse(QEvent::MouseButtonPress, at(20, 10), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, at(30, 16), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(area->Frame()->geometry(), view->Zoomed(QRect(15, 11, 60, 22)));
        Mouse(QEvent::MouseButtonRelease, at(30, 16), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(QPoint(Button().Left(), Button().Top()), QPoint(15, 11));
        QTest::qWait(1);
        EXPECT_EQ(view->geometry(), view->Zoomed(ButtonRect()));
    }
}

// The render beside the button is the renderer's at that scale, one of its pixels to a
// pixel of the work area, to the right of the button.
TEST_F(ZoomWindow, TheRenderBesideIsTheRenderersAtThatScale) {
    QWidget* beside = view->Beside();
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->isVisible());
    Button().SetWidth(70);
    Button().SetHeight(26);
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        u->CBBeside->setCurrentIndex(scale - 1);
        const QImage shown = Grab(view);
        QTest::qWait(1);
        ASSERT_TRUE(beside->isVisible());
        RenderOptions options;
        options.scale = scale;
        ButtonRenderer renderer;
        const QImage expected = renderer.Render(Button().Style(), Button().Caption(), options)
                                    .final.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), QSize(70 * scale, 26 * scale));
        EXPECT_EQ(Grab(beside), expected);
        EXPECT_EQ(beside->size(), expected.size());
        EXPECT_GT(beside->x(), view->geometry().right());
        EXPECT_EQ(beside->y(), view->y());
        // Not the 1x image magnified.
        EXPECT_NE(expected, shown.scaled(shown.size() * scale));
    }
    // At 200 % the beside image is zoomed like the button.
    area->SetZoom(2);
    Grab(view);
    EXPECT_EQ(beside->size(), QSize(70 * 3 * 2, 26 * 3 * 2));
    u->CBBeside->setCurrentIndex(0);
    Grab(view);
    EXPECT_FALSE(beside->isVisible());
}

// The backdrop shows through the transparent corner of a rounded button and around it:
// the canvas colour as before, the checkerboard, white or black.
TEST_F(ZoomWindow, TheBackdropShowsThroughATransparentCorner) {
    form->State().SetShapeRadius(30);
    form->ClearHistory();
    const QColor canvas = area->CanvasColor();
    ASSERT_NE(canvas, QColor(Qt::white));
    ASSERT_NE(canvas, QColor(Qt::black));
    const QColor light(0xCC, 0xCC, 0xCC);
    const auto isBoard = [&](const QImage& image, QPoint first, QPoint next) {
        const QColor a(image.pixel(first)), b(image.pixel(next));
        return a != b && (a == QColor(Qt::white) || a == light) &&
               (b == QColor(Qt::white) || b == light);
    };
    // The work area far from the button.
    const QPoint away(area->width() - 20, area->height() - 20);
    const struct {
        int item;
        std::optional<QColor> colour;  // none: the checkerboard
    } cases[] = {{0, canvas},
                 {1, std::nullopt},
                 {2, QColor(Qt::white)},
                 {3, QColor(Qt::black)},
                 {0, canvas}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        u->CBBackdrop->setCurrentIndex(c.item);
        const QImage shown = Grab(view);
        const QImage whole = Grab(area);
        if (c.colour) {
            EXPECT_EQ(QColor(shown.pixel(0, 0)), *c.colour);
            EXPECT_EQ(QColor(whole.pixel(away)), *c.colour);
        } else {
            // Squares of 8 pixels: two points 8 apart lie on squares of each colour.
            EXPECT_TRUE(isBoard(shown, QPoint(0, 0), QPoint(8, 0)))
                << QColor(shown.pixel(0, 0)).name().toStdString();
            EXPECT_TRUE(isBoard(whole, away, away + QPoint(8, 0)));
        }
        // The middle of the button is the button.
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2),
                  Button().FinalImage().pixel(shown.width() / 2, shown.height() / 2));
    }
    // The choice is no edit of the project.
    EXPECT_EQ(form->UndoStack()->count(), 0);
}
