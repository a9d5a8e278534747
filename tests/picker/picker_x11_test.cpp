// The screen colour picker on a real X server (run under Xvfb on the xcb platform): the
// loupe is drawn on the screen, the colour comes from the screen under the pointer, and
// the screen is whole again afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "coloredit/editcolorsform.h"
#include "coloredit/magnifier.h"
#include "ui/mainform.h"

namespace {

// A frameless window of one colour.
class Patch : public QWidget {
  public:
    Patch(QColor colour, QRect where)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), colour_(colour) {
        setGeometry(where);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

  private:
    QColor colour_;
};

QRgb ScreenPixel(QPoint global) {
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen) return 0;
    const QPoint local = global - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFFu;
}

void MoveWithLeftButton(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

TEST(ScreenPicker, PicksAKnownPixelOfTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TMainForm main;
    TEditColorsForm editor(main);
    editor.move(20, 20);
    editor.ShowStandAlone();
    Patch patch(QColor(0x12, 0xAB, 0x34), QRect(700, 500, 120, 120));
    patch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch));
    QTest::qWait(300);
    const QPoint target(760, 560);
    ASSERT_EQ(ScreenPixel(target), 0x12AB34u) << "the patch is not on the screen";

    ColorPanel* pick = editor.Form().PColorPick;
    editor.Form().CopyAs->setCurrentIndex(0);
    QTest::mousePress(pick, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint at = pick->mapFromGlobal(target);
    MoveWithLeftButton(pick, at);
    QTest::qWait(300);
    // The loupe is on the screen around the point: red frame, the centre pixel enlarged.
    EXPECT_EQ(ScreenPixel(target - QPoint(32, 32)), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(target + QPoint(32, 0)), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(target + QPoint(1, 1)), 0x12AB34u);
    EXPECT_EQ(editor.Form().LabelPickColor->text(),
              QString("%1, %2  #12AB34").arg(target.x()).arg(target.y()));

    QTest::mouseRelease(pick, Qt::LeftButton, {}, at);
    EXPECT_EQ(editor.NewColor(), RGB(0x12, 0xAB, 0x34));
    EXPECT_EQ(QApplication::clipboard()->text(), "#12AB34");
    QTest::qWait(300);
    // The loupe is gone and the screen under it shows the patch again.
    EXPECT_EQ(ScreenPixel(target - QPoint(32, 32)), 0x12AB34u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
