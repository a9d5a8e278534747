/*
 * Shows a colour in a small framed swatch that can be dragged onto another one, with a palette
 * button beside it. A press and the moves after it are tracked in the ColorDragState passed in,
 * until the distance is enough to start a drag that carries the colour as mime data. A swatch
 * never takes over a dropped colour by itself: it reports the drop, the right click and the button
 * click as signals, and shows a new colour when SetColor is called.
 */
#include "ui/colorslot.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <cstdlib>

#include "renderer/raster.h"

// `state` must not be null: the mouse handlers use it without a check.
ColorSwatch::ColorSwatch(ColorDragState* state, QWidget* parent) : QFrame(parent), state_(state) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFixedSize(25, 19);
    setAcceptDrops(true);
}

void ColorSwatch::SetColor(TColor color) {
    color_ = color;
    update();
}

void ColorSwatch::DropColor(TColor color) {
    emit colorDropped(color);
}

QMimeData* ColorSwatch::MakeMimeData(TColor color) {
    auto* data = new QMimeData;
    // Written as decimal text, which ColorOf parses back. The caller takes over the object;
    // StartDrag passes it on to the QDrag.
    data->setData(kMimeType, QByteArray::number(color));
    return data;
}

std::optional<TColor> ColorSwatch::ColorOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kMimeType)) return std::nullopt;
    bool ok = false;
    const int value = data->data(kMimeType).toInt(&ok);
    // An empty, non-numeric or out-of-range payload gives no colour rather than 0, which would be
    // a valid value.
    if (!ok) return std::nullopt;
    return TColor(value);
}

void ColorSwatch::StartDrag(TColor color) {
    QPixmap image(size());
    image.fill(QColor::fromRgb(raster::PixelOf(color)));
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeMimeData(color));
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    // Returns when the drag has ended, so a drop is delivered while this call is still running.
    drag->exec(Qt::CopyAction);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills inside the one-pixel frame, 23 by 17 of the 25 by 19 pixels; the frame has to be drawn
    // here because this override replaces the base class painting.
    painter.fillRect(contentsRect(), QColor::fromRgb(raster::PixelOf(color_)));
    drawFrame(&painter);
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    state_->press = event->position().toPoint();
    if (event->buttons() & Qt::RightButton) emit editRequested();
}

void ColorSwatch::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || state_->press.x() == -1) return;
    const QPoint at = event->position().toPoint();
    // The drag starts as soon as the movement along either axis reaches kDragDistance.
    if (std::abs(at.x() - state_->press.x()) < kDragDistance &&
        std::abs(at.y() - state_->press.y()) < kDragDistance)
        return;
    // An x of -1 marks the press as used up, so further moves start no second drag until the next
    // press. Source and colour are stored before StartDrag so that they are already set when the
    // drop arrives.
    state_->press.setX(-1);
    state_->source = this;
    state_->color = color_;
    StartDrag(color_);
}

void ColorSwatch::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorSwatch::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorSwatch::dropEvent(QDropEvent* event) {
    const std::optional<TColor> color = ColorOf(event->mimeData());
    // Entering checks just the format, so a payload that cannot be read is first turned down here.
    if (!color) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    DropColor(*color);
}

namespace {

// A 9 x 9 painter's palette: an oval board with four paint dots.
QIcon PaletteIcon() {
    QPixmap image(9, 9);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(96, 64, 32));
    painter.setBrush(QColor(222, 184, 135));
    // The half-pixel offsets keep the one-pixel outline inside the image: it runs from 0.5 to 8.5
    // across.
    painter.drawEllipse(QRectF(0.5, 1.5, 8, 6));
    painter.setPen(Qt::NoPen);
    const QColor dots[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
    const QPointF places[] = {{2.5, 3.5}, {4.5, 2.8}, {6.5, 3.5}, {5.5, 5.6}};
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(dots[i]);
        painter.drawEllipse(places[i], 0.9, 0.9);
    }
    return QIcon(image);
}

}  // namespace

ColorSlot::ColorSlot(const QString& swatchName, const QString& buttonName, ColorDragState* state,
                     QWidget* parent)
    : QWidget(parent), button_(new QToolButton(this)), swatch_(new ColorSwatch(state, this)) {
    button_->setObjectName(buttonName);
    button_->setAutoRaise(true);
    button_->setFixedSize(13, 19);
    button_->setIcon(PaletteIcon());
    button_->setIconSize(QSize(9, 9));
    // Clicking the button leaves the keyboard focus where it was.
    button_->setFocusPolicy(Qt::NoFocus);
    swatch_->setObjectName(swatchName);

    auto* layout = new QHBoxLayout(this);
    // Without margins or spacing the two parts, both 19 pixels high, sit edge to edge, 13 + 25 =
    // 38 pixels wide.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button_);
    layout->addWidget(swatch_);

    connect(button_, &QToolButton::clicked, this, &ColorSlot::dialogRequested);
}
