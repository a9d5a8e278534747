/*
 * Stores window places and puts windows back so that their whole frame is on a screen. PlaceWindow
 * measures or estimates the frame, and Place shrinks the window if needed and moves it to the
 * point FitFrame allows. If the frame had to be estimated, a FramePlacer waits as an event filter
 * and repeats Place once with the real one.
 */
#include "ui/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/showntext.h"

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, ShownAsText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void StoreWindowPlace(IniFile& settings, const QString& section, const QWidget* window) {
    settings.WriteInteger(section, QStringLiteral("Width"), window->width());
    settings.WriteInteger(section, QStringLiteral("Height"), window->height());
    settings.WriteInteger(section, QStringLiteral("Top"), window->y());
    settings.WriteInteger(section, QStringLiteral("Left"), window->x());
    try {
        settings.UpdateFile();
    } catch (const BrevinError&) {
    }
}

QPoint FitFrame(QPoint wanted, QSize frame, const QRect& area) {
    // For an area from 0 to 1919 and a frame 400 wide, a wanted 1800 becomes 1520. A frame 2000
    // wide would give -80, which the outer max lifts to 0. The + 1 is there because QRect::right()
    // is the last pixel inside.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

namespace {

// The window's frame around its client area; empty while no window manager has framed
// it (and for a window without a frame).
QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// A frame as window managers commonly draw it: a title bar of about two lines of text
// and a thin border.
QMargins ReckonedFrame(const QWidget* window) {
    const int border = 4;
    return {border, 2 * window->fontMetrics().height() + border, border, border};
}

QRect AvailableArea(const QRect& frame) {
    // screenAt gives null for a point on no screen, hence the steps down to the primary screen.
    // With no screen at all the frame serves as its own area, so nothing is moved.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : frame;
}

void Place(QWidget* window, QPoint framePos, const QMargins& frame) {
    const QRect area = AvailableArea(QRect(framePos, window->size().grownBy(frame)));
    const QSize room = area.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    window->move(FitFrame(framePos, window->size().grownBy(frame), area));
}

// Places its window again when it is first shown with a real frame, then goes.
class FramePlacer : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::Show || event->type() == QEvent::Move) &&
            window->isVisible() && !FrameOf(window).isNull()) {
            // The filter goes before Place runs, because Place moves the window and that Move
            // event would come back here. deleteLater is used as this object is still handling an
            // event.
            window->removeEventFilter(this);
            deleteLater();
            Place(window, window->frameGeometry().topLeft(), FrameOf(window));
        }
        return false;
    }
};

}  // namespace

void PlaceWindow(QWidget* window, QPoint framePos) {
    const QMargins frame = FrameOf(window);
    Place(window, framePos, frame.isNull() ? ReckonedFrame(window) : frame);
    // The search for an existing placer keeps repeated calls before the first show from installing
    // a second one.
    if (frame.isNull() && !window->findChild<FramePlacer*>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new FramePlacer(window));
}

#include "windowplace.moc"
