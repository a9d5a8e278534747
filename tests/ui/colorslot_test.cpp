/*
 * Checks the colour swatch as the source and target of a drag, and the slot that puts a button
 * beside it. A press stores its point in a ColorDragState shared by the swatches; a move far
 * enough away stores colour and source there and starts the drag. The colour then travels as mime
 * data, and the target reports it with colorDropped. Mouse and drop events are made by hand and
 * sent directly to the widget, so no pointer is needed.
 */
#include "ui/colorslot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <memory>
#include <vector>

#include "renderer/raster.h"

namespace {

// A swatch that records drag starts instead of running the blocking drag loop.
class RecordingSwatch : public ColorSwatch {
  public:
    using ColorSwatch::ColorSwatch;
    // One entry for each drag started, so the size tells how often and the content with which
    // colour.
    std::vector<TColor> drags;

  protected:
    void StartDrag(TColor color) override { drags.push_back(color); }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // Qt keeps apart the button that caused an event and the buttons held down during it, so both
    // are passed in. The global position is derived from the local one to keep the two consistent.
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

void Move(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    // No button causes a move; a held button shows up just in the set of pressed ones.
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

// Sends a drag-enter, drag-move and drop carrying `data`; returns whether the enter was
// accepted.
bool DragOnto(QWidget* target, const QMimeData* data, bool* dropAccepted = nullptr) {
    const QPoint at(12, 9);
    // Enter, move and drop are sent one after the other whatever the enter answered, so a refusal
    // can be checked at the drop as well. The move must always get the same answer as the enter.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_EQ(move.isAccepted(), enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    if (dropAccepted) *dropAccepted = drop.isAccepted();
    return enter.isAccepted();
}

TColor DroppedColor(const QSignalSpy& spy) {
    // Reads the first signal recorded, so a caller has to make sure that there is one.
    return TColor(spy.at(0).at(0).toInt());
}

}  // namespace

TEST(ColorSlotSwatch, IsSunkenFixedPanel) {
    ColorDragState state;
    ColorSwatch swatch(&state);
    EXPECT_EQ(swatch.size(), QSize(25, 19));
    EXPECT_EQ(swatch.minimumSize(), QSize(25, 19));
    EXPECT_EQ(swatch.maximumSize(), QSize(25, 19));
    EXPECT_EQ(swatch.frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(swatch.acceptDrops());
}

TEST(ColorSlotSwatch, SetColorRepaintsBackground) {
    ColorDragState state;
    ColorSwatch swatch(&state);
    const QPoint center(12, 9);
    for (TColor c : {clRed, clBlue, RGB(0x12, 0x34, 0x56), clBtnFace}) {
        SCOPED_TRACE(c);
        swatch.SetColor(c);
        EXPECT_EQ(swatch.Color(), c);
        const QImage image = swatch.grab().toImage();
        // PixelOf gives the expected pixel, so a system colour such as clBtnFace can be compared
        // in the same way as a plain RGB value.
        EXPECT_EQ(image.pixel(center), raster::PixelOf(c));
        // The point (22, 15) is close to the lower right corner of the 25 by 19 panel and shows
        // that the fill reaches beyond the centre.
        EXPECT_EQ(image.pixel(center + QPoint(10, 6)), raster::PixelOf(c));
    }
}

TEST(ColorSlotSwatch, PressRecordsPointAndRightPressRequestsEditor) {
    struct Case {
        Qt::MouseButton button;
        int edits;
    };
    for (const Case& c :
         {Case{Qt::LeftButton, 0}, Case{Qt::RightButton, 1}, Case{Qt::MiddleButton, 0}}) {
        SCOPED_TRACE(int(c.button));
        ColorDragState state;
        ColorSwatch swatch(&state);
        QSignalSpy edits(&swatch, &ColorSwatch::editRequested);
        Press(&swatch, QPoint(7, 3), c.button);
        // The point is stored for each of the three buttons, though only the right one asks for
        // the editor.
        EXPECT_EQ(state.press, QPoint(7, 3));
        EXPECT_EQ(edits.count(), c.edits);
    }
}

TEST(ColorSlotSwatch, DragStartsAtFivePixelsInEitherDirection) {
    struct Case {
        int dx, dy;
        bool drag;
    };
    // Each axis is measured by itself. A move by (4, 4) is more than five pixels long on the
    // diagonal and still starts nothing, while 5 along one axis is enough in either direction.
    const Case cases[] = {{4, 4, false}, {-4, -4, false}, {4, -4, false}, {0, 0, false},
                          {5, 0, true},  {-5, 0, true},   {0, 5, true},   {0, -5, true},
                          {5, 4, true},  {-4, 5, true}};
    const QPoint start(12, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ColorDragState state;
        RecordingSwatch swatch(&state);
        Press(&swatch, start);
        Move(&swatch, start + QPoint(c.dx, c.dy));
        EXPECT_EQ(swatch.drags.size(), c.drag ? 1u : 0u);
        // Starting a drag sets the stored x to -1, meaning that no press is pending. A move that
        // is too short leaves the point alone, so a later one is still measured from the press.
        EXPECT_EQ(state.press.x(), c.drag ? -1 : start.x());
    }
}

TEST(ColorSlotSwatch, OneDragPerPress) {
    ColorDragState state;
    RecordingSwatch swatch(&state);
    Press(&swatch, QPoint(5, 5));
    Move(&swatch, QPoint(10, 5));
    // Both further moves are far from the press point but start nothing, because the first drag
    // used the press up. A new press is needed for the second drag.
    Move(&swatch, QPoint(20, 5));
    Move(&swatch, QPoint(5, 15));
    EXPECT_EQ(swatch.drags.size(), 1u);
    Press(&swatch, QPoint(5, 5));
    Move(&swatch, QPoint(5, 10));
    EXPECT_EQ(swatch.drags.size(), 2u);
}

TEST(ColorSlotSwatch, NoDragWithoutLeftButtonOrPress) {
    ColorDragState state;
    RecordingSwatch swatch(&state);
    Move(&swatch, QPoint(20, 15));  // no press yet
    Press(&swatch, QPoint(5, 5));
    Move(&swatch, QPoint(20, 15), Qt::NoButton);
    // The right press stores a point too, and the move is long enough, so it is the held button
    // that has to prevent the drag.
    Press(&swatch, QPoint(5, 5), Qt::RightButton);
    Move(&swatch, QPoint(20, 15), Qt::RightButton);
    EXPECT_TRUE(swatch.drags.empty());
}

TEST(ColorSlotSwatch, DragTakesSourceColourAtStart) {
    ColorDragState state;
    RecordingSwatch source(&state);
    source.SetColor(clRed);
    Press(&source, QPoint(5, 5));
    Move(&source, QPoint(10, 5));
    // Changing the swatch after the start must not change what is being dragged: the colour was
    // copied when the drag began.
    source.SetColor(clBlue);
    ASSERT_EQ(source.drags.size(), 1u);
    EXPECT_EQ(source.drags[0], clRed);
    EXPECT_EQ(state.color, clRed);
    EXPECT_EQ(state.source, &source);
}

TEST(ColorSlotSwatch, DropEmitsDraggedColour) {
    ColorDragState state;
    RecordingSwatch source(&state);
    ColorSwatch target(&state);
    source.SetColor(clMaroon);
    target.SetColor(clWhite);
    Press(&source, QPoint(5, 5));
    Move(&source, QPoint(5, 12));
    ASSERT_EQ(source.drags.size(), 1u);

    // No QDrag is involved that would take over the mime data, so the test has to delete it.
    const std::unique_ptr<QMimeData> data(ColorSwatch::MakeMimeData(source.drags[0]));
    // The source is a valid target too and reports its own colour like any other drop. The casts
    // give both pointers the one type that the list needs.
    for (ColorSwatch* onto :
         {static_cast<ColorSwatch*>(&target), static_cast<ColorSwatch*>(&source)}) {
        SCOPED_TRACE(onto == &source ? "onto itself" : "onto another");
        QSignalSpy dropped(onto, &ColorSwatch::colorDropped);
        bool dropAccepted = false;
        EXPECT_TRUE(DragOnto(onto, data.get(), &dropAccepted));
        EXPECT_TRUE(dropAccepted);
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_EQ(DroppedColor(dropped), clMaroon);
    }
}

TEST(ColorSlotSwatch, MimeRoundTripKeepsSystemColours) {
    // A system colour must arrive as the same TColor, not as the RGB value it stands for at the
    // moment, and clNone must come through as a colour and not as missing data.
    for (TColor c : {clBlack, clWhite, clBtnFace, clNone}) {
        SCOPED_TRACE(c);
        const std::unique_ptr<QMimeData> data(ColorSwatch::MakeMimeData(c));
        EXPECT_EQ(ColorSwatch::ColorOf(data.get()), c);
    }
}

TEST(ColorSlotSwatch, RefusesOtherMimeTypes) {
    ColorDragState state;
    ColorSwatch target(&state);
    QSignalSpy dropped(&target, &ColorSwatch::colorDropped);
    QMimeData text;
    // The text is the very number of a colour, so the refusal has to rest on the mime type and not
    // on whether the content could be read.
    text.setText(QString::number(clRed));
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    for (const QMimeData* data : {&text, &image}) {
        // Starts as true so that the check below fails if the drop's answer is never written.
        bool dropAccepted = true;
        EXPECT_FALSE(DragOnto(&target, data, &dropAccepted));
        EXPECT_FALSE(dropAccepted);
    }
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(ColorSwatch::ColorOf(&text), std::nullopt);
}

TEST(ColorSlotWidget, ButtonLeftOfSwatchWithOwnerNames) {
    // Declared before the slot because the slot's swatch works on this object through a pointer.
    ColorDragState state;
    ColorSlot slot("Panel7", "BtnFontColor", &state);
    // Applies the layout without showing the widget; the position check at the end needs it.
    slot.adjustSize();
    ASSERT_NE(slot.Swatch(), nullptr);
    ASSERT_NE(slot.Button(), nullptr);
    EXPECT_EQ(slot.Swatch()->objectName(), "Panel7");
    EXPECT_EQ(slot.Button()->objectName(), "BtnFontColor");
    EXPECT_EQ(slot.findChild<ColorSwatch*>("Panel7"), slot.Swatch());
    EXPECT_EQ(slot.Button()->size(), QSize(13, 19));
    EXPECT_EQ(slot.Swatch()->size(), QSize(25, 19));
    EXPECT_TRUE(slot.Button()->autoRaise());
    // QRect::right() is the last column inside the rectangle, so even with no gap it is one less
    // than the left edge of the swatch.
    EXPECT_LE(slot.Button()->geometry().right(), slot.Swatch()->geometry().left());
}

TEST(ColorSlotWidget, ButtonClickRequestsDialogAndSwatchSharesDragState) {
    ColorDragState state;
    ColorSlot slot("Panel8", "BtnBackGround", &state);
    QSignalSpy dialog(&slot, &ColorSlot::dialogRequested);
    slot.Button()->click();
    EXPECT_EQ(dialog.count(), 1);
    // The press goes to the inner swatch, and the point appears in the state handed to the slot,
    // so the slot must pass that pointer on and not keep a state of its own.
    Press(slot.Swatch(), QPoint(3, 4));
    EXPECT_EQ(state.press, QPoint(3, 4));
}
