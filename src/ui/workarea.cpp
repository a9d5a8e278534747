/*
 * Shows a button on a zoomable canvas and turns mouse events into moving, resizing, zooming or, in
 * try-it mode, pointer states. Events of the view and the picture arrive in eventFilter, and
 * ButtonPoint divides positions by the zoom, so the grip zones and frameRect_ are in unzoomed
 * units. RefreshCursor chooses a cursor from the grip zone, BeginFrameDrag derives the drag mode
 * from that cursor, TrackFrameDrag changes a dotted frame, and EndFrameDrag sets the new place or
 * emits the new size. New zoom factors pass through ApplyZoom, and while fit_ is set they are
 * recomputed as the area or the button changes.
 */
#include "ui/workarea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "renderer/zandel.h"
#include "ui/zandelview.h"

QString SizeText(int width, int height) {
    return QStringLiteral("  %1 %2").arg(width).arg(height);
}

TRHoek::TRHoek(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RHoek1"));
    // The frame lies over the button's view while dragging, so mouse events have to pass through
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TRHoek::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    // A one-pixel outline drawn with drawRect extends one pixel past the given width and height.
    // For a 100 by 40 widget the rectangle is 99 by 39, which keeps the right and bottom lines
    // visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

WorkPicture::WorkPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
}

WorkArea::WorkArea(TZandel* button, QWidget* parent) : QWidget(parent), button_(button) {
    setObjectName(QStringLiteral("PCanvas"));
    setAutoFillBackground(true);
    picture_ = new WorkPicture(this);
    view_ = new ZandelView(button_, this);
    view_->setObjectName(QStringLiteral("_Brevin"));
    // Tracking delivers moves with no button pressed, which RefreshCursor needs to show the grips
    // before a drag.
    view_->setMouseTracking(true);
    view_->installEventFilter(this);
    picture_->installEventFilter(this);
    picture_->setMouseTracking(true);
    frame_ = new TRHoek(this);
    // The zones follow the button's size, and a fitted zoom follows its extent, so both are
    // renewed before the signal reports whether the button lies outside.
    connect(button_, &TZandel::geometryChanged, this, [this] {
        UpdateGripZones();
        if (fit_) ApplyFit();
        emit repositionEnabled(ButtonOutside());
    });
    UpdateGripZones();
}

const std::vector<int>& WorkArea::ZoomLevels() {
    static const std::vector<int> levels{50, 67, 100, 150, 200, 300, 400, 600, 800};
    return levels;
}

void WorkArea::ApplyZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom != zoom_) {
        zoom_ = zoom;
        view_->SetZoom(zoom_);
        // The frame widget is placed in zoomed pixels, so a zoom in the middle of a drag has to
        // place it again.
        if (frame_->isVisible()) ShowFrame();
        CheckCovered();
        emit repositionEnabled(ButtonOutside());
        update();
    }
    // Emitted even when the factor is unchanged, since fit_ may have changed: SetZoom with the
    // current factor still ends fitting.
    emit zoomChanged(zoom_, fit_);
}

void WorkArea::SetZoom(double zoom) {
    fit_ = false;
    ApplyZoom(zoom);
}

void WorkArea::SetFit(bool on) {
    fit_ = on;
    if (on)
        ApplyFit();
    else
        emit zoomChanged(zoom_, fit_);
}

void WorkArea::ApplyFit() {
    const QRect content = view_->ContentRect();
    // The room the covered check asks for beyond the button.
    const double across = content.left() + content.width() + 3;
    const double down = content.top() + content.height() + 9 + 6;
    // With an empty area or no extent to fit, the zoom stays as it is; this also avoids a division
    // by zero.
    if (across <= 0 || down <= 0 || width() <= 0 || height() <= 0) return;
    // The smaller ratio fits both ways. Content at (5, 5) of 100 by 40 needs 108 by 60, so an area
    // of 540 by 240 gives min(5, 4) = 4, which ApplyZoom then clamps to its limits.
    ApplyZoom(std::min(width() / across, height() / down));
}

void WorkArea::ZoomIn() {
    const std::vector<int>& levels = ZoomLevels();
    // A fitted zoom may lie between levels: 1.2 counts as 120 and goes to 150, while ZoomOut takes
    // it to 100. The small tolerance keeps rounding from choosing the current level again. Going
    // through SetZoom ends fitting.
    const auto next = std::find_if(levels.begin(), levels.end(),
                                   [this](int level) { return level > zoom_ * 100 + 1e-6; });
    SetZoom(next == levels.end() ? kMaxZoom : *next / 100.0);
}

void WorkArea::ZoomOut() {
    const std::vector<int>& levels = ZoomLevels();
    const auto next = std::find_if(levels.rbegin(), levels.rend(),
                                   [this](int level) { return level < zoom_ * 100 - 1e-6; });
    SetZoom(next == levels.rend() ? kMinZoom : *next / 100.0);
}

void WorkArea::SetBackdrop(ZandelView::Backdrop backdrop) {
    view_->SetBackdrop(backdrop);
    update();
}

void WorkArea::SetBesideScale(int scale) {
    view_->SetBesideScale(scale);
    if (fit_) ApplyFit();
}

void WorkArea::paintEvent(QPaintEvent* event) {
    // The canvas colour is the palette's, filled before.
    if (view_->CurrentBackdrop() == ZandelView::Backdrop::Canvas) return;
    QPainter p(this);
    PaintBackdrop(p, this, event->rect(), view_->CurrentBackdrop(), false);
}

bool WorkArea::ZoomWheel(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    // A step of a wheel is 120; a touchpad gives its turn in smaller parts.
    wheelTurn_ += event->angleDelta().y();
    // Three touchpad turns of 50 add up to 150, which makes one step and leaves 30 for the next
    // event. Without Ctrl nothing is added and the event takes its usual way.
    for (; wheelTurn_ >= 120; wheelTurn_ -= 120) ZoomIn();
    for (; wheelTurn_ <= -120; wheelTurn_ += 120) ZoomOut();
    event->accept();
    return true;
}

void WorkArea::wheelEvent(QWheelEvent* event) {
    if (!ZoomWheel(event)) QWidget::wheelEvent(event);
}

QPoint WorkArea::ButtonPoint(const QPointF& pos) const {
    if (zoom_ == 1) return pos.toPoint();
    // Rounding down keeps each point in the button pixel it lies on: at zoom 4, 7.9 gives 1. It
    // also keeps points left of or above the button negative, where cutting off the fraction would
    // turn -1 into 0.
    return QPoint(int(std::floor(pos.x() / zoom_)), int(std::floor(pos.y() / zoom_)));
}

void WorkArea::ShowFrame() {
    frame_->setGeometry(view_->Zoomed(frameRect_));
}

void WorkArea::SetCanvasColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

void WorkArea::resizeEvent(QResizeEvent*) {
    picture_->setGeometry(rect());
    // The picture fills the whole area, so it is kept at the bottom of the stack, behind the
    // button's view.
    picture_->lower();
    if (fit_) ApplyFit();
    CheckCovered();
    // The picture's size decides as much as the button's place whether it lies outside.
    emit repositionEnabled(ButtonOutside());
}

void WorkArea::UpdateGripZones() {
    // The four zones meet without overlapping, as QRect takes both corner points as inside. With W
    // = 100, H = 40 and m = 10, the right grip is x 90 to 99 and y 0 to 29, the bottom grip x 0 to
    // 89 and y 30 to 39, the corner has the rest of both, and the interior ends at (89, 29).
    const int W = button_->Width(), H = button_->Height(), m = button_->MinDim();
    zones_.right = QRect(QPoint(W - m, 0), QPoint(W - 1, H - m - 1));
    zones_.bottom = QRect(QPoint(0, H - m), QPoint(W - m - 1, H - 1));
    zones_.corner = QRect(QPoint(W - m, H - m), QPoint(W - 1, H - 1));
    zones_.interior = QRect(QPoint(0, 0), QPoint(W - m - 1, H - m - 1));
}

bool WorkArea::ButtonOutside() const {
    const int l = button_->Left(), t = button_->Top();
    // The button's place is unzoomed, so the picture's size is divided by the zoom. A picture 400
    // wide has room for 200 at zoom 2, and a button 60 wide at 150 reaches 210 and lies outside.
    return l < 0 || t < 0 || l + button_->Width() > picture_->width() / zoom_ ||
           t + button_->Height() > picture_->height() / zoom_;
}

void WorkArea::Reposition() {
    button_->SetLeft(5);
    button_->SetTop(5);
    emit repositionEnabled(ButtonOutside());
}

void WorkArea::CheckCovered() {
    // Asks for 15 units free below the button and 3 to its right: a button 40 high at top 5 needs
    // a height of 60. The empty text clears an earlier message. ApplyFit uses the same margins, so
    // change them together.
    const bool covered = height() / zoom_ < button_->Top() + button_->Height() + 9 + 6 ||
                         width() / zoom_ < button_->Left() + button_->Width() + 3;
    emit coveredText(covered ? QStringLiteral(" button is covered") : QString());
}

void WorkArea::RestoreLastSize() {
    // lastSize_ is set when a drag begins, so this brings back the size from before the latest
    // drag and does nothing until there has been one.
    if (!lastSize_) return;
    emit sizeChosen(lastSize_->width(), lastSize_->height());
    emit sizeText(SizeText(lastSize_->width(), lastSize_->height()));
    UpdateGripZones();
}

// The shape set here is more than a hint: BeginFrameDrag reads it to choose the drag mode, so a
// new shape needs a case there as well. Outside the zones the cursor is left as it was.
void WorkArea::RefreshCursor(const QPoint& pos) {
    if (zones_.corner.contains(pos))
        view_->setCursor(Qt::SizeFDiagCursor);
    else if (zones_.right.contains(pos))
        view_->setCursor(Qt::SizeHorCursor);
    else if (zones_.bottom.contains(pos))
        view_->setCursor(Qt::SizeVerCursor);
    else if (zones_.interior.contains(pos))
        view_->setCursor(Qt::PointingHandCursor);
}

void WorkArea::ButtonMouseDown(Qt::MouseButton button, const QPoint& pos) {
    lastPoint_ = pos;
    if (button == Qt::LeftButton) {
        frame_->raise();
        BeginFrameDrag();
    } else if (button == Qt::RightButton) {
        RestoreLastSize();
    }
}

void WorkArea::ButtonMouseMove(Qt::MouseButtons buttons, const QPoint& pos) {
    // During a drag the cursor is left alone, so it keeps showing the grip the drag began with.
    if (mode_ == Mode::None) RefreshCursor(pos);
    if ((buttons & Qt::LeftButton) && mode_ != Mode::None) TrackFrameDrag(pos);
    emit repositionEnabled(ButtonOutside());
}

void WorkArea::ButtonMouseUp(Qt::MouseButton, const QPoint& pos) {
    switch (mode_) {
        case Mode::None:
            return;
        case Mode::Corner:
            // Positions count from the button's top left corner, so the release point is itself
            // the new size. A width drag of a 100 by 40 button released at (130, 10) gives 130 by
            // 40. lastSize_ holds a value here, as BeginFrameDrag sets it for every mode but None.
            EndFrameDrag(QSize(pos.x(), pos.y()));
            break;
        case Mode::Width:
            EndFrameDrag(QSize(pos.x(), lastSize_->height()));
            break;
        case Mode::Height:
            EndFrameDrag(QSize(lastSize_->width(), pos.y()));
            break;
        case Mode::Move:
            EndFrameDrag(std::nullopt);
            break;
    }
}

void WorkArea::BeginFrameDrag() {
    switch (view_->cursor().shape()) {
        case Qt::SizeHorCursor:
            mode_ = Mode::Width;
            break;
        case Qt::SizeVerCursor:
            mode_ = Mode::Height;
            break;
        case Qt::SizeFDiagCursor:
            mode_ = Mode::Corner;
            break;
        case Qt::PointingHandCursor:
            mode_ = Mode::Move;
            break;
        default:
            // With any other cursor no drag begins: mode_ stays None, and the moves and the
            // release that follow change no geometry.
            return;
    }
    lastSize_ = QSize(button_->Width(), button_->Height());
    buttonRect_ = QRect(button_->Left(), button_->Top(), button_->Width(), button_->Height());
    frameRect_ = buttonRect_;
    ShowFrame();
    frame_->show();
    frame_->raise();
    // The button's widget stays where it is and shows its last image, which is the still
    // picture of the button while the frame moves; it keeps the mouse until the release.
}

void WorkArea::TrackFrameDrag(const QPoint& pos) {
    const int x = pos.x(), y = pos.y();
    switch (mode_) {
        case Mode::Corner:
            frameRect_.setSize(QSize(std::max(0, x), std::max(0, y)));
            emit sizeText(SizeText(x, y));
            break;
        case Mode::Width:
            frameRect_.setSize(QSize(std::max(0, x), lastSize_->height()));
            emit sizeText(SizeText(x, lastSize_->height()));
            break;
        case Mode::Height:
            frameRect_.setSize(QSize(lastSize_->width(), std::max(0, y)));
            emit sizeText(SizeText(lastSize_->width(), y));
            break;
        case Mode::Move:
            // Adds only the step since the last event: from (10, 10) to (14, 9) the frame goes 4
            // right and 1 up. This works because the view, which the positions count from, stays
            // in place during the drag, and lastPoint_ is renewed below.
            frameRect_.translate(x - lastPoint_.x(), y - lastPoint_.y());
            break;
        case Mode::None:
            break;
    }
    ShowFrame();
    lastPoint_ = pos;
}

void WorkArea::EndFrameDrag(const std::optional<QSize>& size) {
    frame_->lower();
    frame_->hide();
    CheckCovered();
    UpdateGripZones();
    if (mode_ == Mode::Move) {
        button_->SetLeft(frameRect_.x());
        button_->SetTop(frameRect_.y());
    } else if (size) {
        // The button's size is not set here; it is left to the receivers of sizeChosen. The zones
        // are therefore computed again at the end, from whatever size the button has by then.
        emit resized();
        emit sizeChosen(size->width(), size->height());
    }
    mode_ = Mode::None;
    // A button that ends up partly outside the picture goes back to (5, 5).
    if (ButtonOutside()) Reposition();
    UpdateGripZones();
}

void WorkArea::SetTryIt(bool on) {
    tryIt_ = on;
    // The grips do not apply while trying: the cursor is the plain one.
    if (on)
        view_->setCursor(Qt::ArrowCursor);
    else
        view_->unsetCursor();
    // Switching on under a resting mouse starts as Over, since no Enter event would follow;
    // switching off ends in Away.
    SetPointer(on && view_->underMouse() ? Pointer::Over : Pointer::Away);
}

void WorkArea::SetPointer(Pointer pointer) {
    if (pointer == pointer_) return;
    pointer_ = pointer;
    emit pointerChanged(pointer);
}

bool WorkArea::TryItEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            SetPointer(Pointer::Over);
            // Enter and Leave are passed on so that the view still handles them, whereas the mouse
            // events below stop here.
            return false;
        case QEvent::Leave:
            SetPointer(Pointer::Away);
            return false;
        case QEvent::MouseMove:
            // The button is held down until the release, as on a page.
            if (pointer_ == Pointer::Away) SetPointer(Pointer::Over);
            return true;
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a double click as MouseButtonDblClick, so without this case
        // quick clicking would miss every other press.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                SetPointer(Pointer::Down);
            return true;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                SetPointer(view_->rect().contains(e->position().toPoint()) ? Pointer::Over
                                                                           : Pointer::Away);
            return true;
        }
        default:
            return false;
    }
}

bool WorkArea::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+wheel zooms over the button and over the picture, also while trying.
    if ((watched == view_ || watched == picture_) && event->type() == QEvent::Wheel &&
        ZoomWheel(static_cast<QWheelEvent*>(event)))
        return true;
    if (watched == view_ && tryIt_) {
        if (TryItEvent(event)) return true;
    } else if (watched == view_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                ButtonMouseDown(e->button(), ButtonPoint(e->position()));
                // Returning true ends the event here, so the view's own mouse handling does not
                // see the presses, moves and releases used for dragging.
                return true;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                ButtonMouseMove(e->buttons(), ButtonPoint(e->position()));
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                ButtonMouseUp(e->button(), ButtonPoint(e->position()));
                return true;
            }
            default:
                break;
        }
    } else if (watched == picture_) {
        if (event->type() == QEvent::MouseMove) emit repositionEnabled(ButtonOutside());
        if (event->type() == QEvent::ContextMenu)
            emit pictureMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
    }
    return QWidget::eventFilter(watched, event);
}
