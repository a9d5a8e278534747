/*
 * Checks the arithmetic that fits a frame into an area, then the placing of real widgets on the
 * primary screen. The first test uses a fixed area and so expects exact numbers, while the others
 * derive positions from the available geometry. Those need a running QGuiApplication with a
 * screen.
 */
#include "ui/windowplace.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TEST(FitFrame, KeepsTheFrameInsideTheArea) {
    const QRect area(0, 30, 800, 570);  // a panel along the top
    struct Case {
        QPoint wanted;
        QSize frame;
        QPoint placed;
    };
    // The area ends at x 800 and y 600, so a 300 by 200 frame can start no further than 500, 400.
    // For the 900 by 700 frame that limit is negative, and the area's top left must win.
    const Case cases[] = {
        {{10, 40}, {300, 200}, {10, 40}},      // inside: unchanged
        {{10, 10}, {300, 200}, {10, 30}},      // title bar under the panel
        {{-50, -40}, {300, 200}, {0, 30}},     // above and left of the screen
        {{700, 500}, {300, 200}, {500, 400}},  // over the right and bottom edges
        {{3000, 3000}, {800, 570}, {0, 30}},   // exactly the area's size
        {{100, 100}, {900, 700}, {0, 30}},     // larger: the top left corner stays in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x() << ',' << c.wanted.y());
        EXPECT_EQ(FitFrame(c.wanted, c.frame, area), c.placed);
    }
}

TEST(PlaceWindow, StoredPlacesOffTheScreenComeBack) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint stored : {QPoint(-500, -400), QPoint(area.right() + 100, area.top() + 10),
                                QPoint(area.left() + 10, area.bottom() + 100)}) {
        SCOPED_TRACE(testing::Message() << stored.x() << ',' << stored.y());
        QWidget window;
        window.resize(300, 200);
        PlaceWindow(&window, stored);
        EXPECT_TRUE(area.contains(QRect(window.pos(), window.size())));
    }
    // A place that fits is kept.
    QWidget window;
    window.resize(300, 200);
    PlaceWindow(&window, area.topLeft() + QPoint(20, 10));
    EXPECT_EQ(window.pos(), area.topLeft() + QPoint(20, 10));
}

TEST(PlaceWindow, AWindowLargerThanTheScreenShrinksToItsMinimum) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // No minimum size is set here, so the window can shrink until it fits whole.
    window.resize(area.width() + 300, area.height() + 300);
    PlaceWindow(&window, QPoint(10, 10));
    EXPECT_TRUE(area.contains(QRect(window.pos(), window.size())));

    // The minimum is 50 wider than the area, so the width stops there and x falls back to the left
    // edge; height and y already fit and stay.
    QWidget large;
    large.setMinimumSize(area.width() + 50, 100);
    large.resize(area.width() + 100, 200);
    PlaceWindow(&large, area.topLeft() + QPoint(10, 10));
    EXPECT_EQ(large.size(), QSize(area.width() + 50, 200));
    EXPECT_EQ(large.pos(), area.topLeft() + QPoint(0, 10));
}
