/*
 * Draws a colour swatch that can be clicked, dragged and dropped on, and pairs it with a palette
 * button and a pop-up text entry. A press is noted in drag state that swatches share through a
 * pointer; a move far enough from it then starts a drag, while a release inside the swatch counts
 * as a click and opens the entry. Dropped and typed colours are only reported by signal. The
 * swatch changes when SetColor is called, and that in turn refreshes the entry while it is closed.
 */
#include "ui/colorslot.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "lang/langmessage.h"
#include "renderer/raster.h"
#include "ui/colortext.h"

// The state is kept as a plain pointer that the mouse handlers use unchecked, so it must not be
// null and must outlive the swatch.
ColorSwatch::ColorSwatch(ColorDragState* state, QWidget* parent) : QFrame(parent), state_(state) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFixedSize(25, 19);
    setAcceptDrops(true);
}

void ColorSwatch::SetColor(TColor color) {
    color_ = color;
    update();
    emit colorShown(color);
}

void ColorSwatch::DropColor(TColor color) {
    emit colorDropped(color);
}

QMimeData* ColorSwatch::MakeMimeData(TColor color) {
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(color));
    return data;
}

// Missing data, another format and text that is no decimal int all give nullopt; without the ok
// test a failed toInt would pass for colour 0.
std::optional<TColor> ColorSwatch::ColorOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kMimeType)) return std::nullopt;
    bool ok = false;
    const int value = data->data(kMimeType).toInt(&ok);
    if (!ok) return std::nullopt;
    return TColor(value);
}

void ColorSwatch::StartDrag(TColor color) {
    QPixmap image(size());
    image.fill(QColor::fromRgb(raster::PixelOf(color)));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so nothing here deletes it.
    drag->setMimeData(MakeMimeData(color));
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    drag->exec(Qt::CopyAction);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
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
    // Both distances must be below 5 to hold the drag back: from a press at (10, 8) a move to (14,
    // 12) does nothing, one to (15, 8) starts it.
    if (std::abs(at.x() - state_->press.x()) < kDragDistance &&
        std::abs(at.y() - state_->press.y()) < kDragDistance)
        return;
    // Marked before StartDrag, because a running drag handles events of its own; with x at -1
    // further moves start no second drag and the release is not taken for a click.
    state_->press.setX(-1);
    state_->source = this;
    state_->color = color_;
    StartDrag(color_);
}

// Leaving the swatch before letting go cancels the click, even when the pointer moved too little
// for a drag.
void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && state_->press.x() != -1 &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

bool ColorSwatch::event(QEvent* event) {
    // The tool tip is the hint, with the colour below it.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = toolTip();
        QToolTip::showText(
            help->globalPos(),
            hint.isEmpty() ? SwatchHex(color_) : hint + QLatin1Char('\n') + SwatchHex(color_),
            this);
        // Handled here, so QFrame does not go on to show the plain hint in place of this text.
        return true;
    }
    return QFrame::event(event);
}

void ColorSwatch::dragEnterEvent(QDragEnterEvent* event) {
    // Only the format is looked at while the drag hovers; the number itself is parsed on the drop.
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
    if (!color) {
        event->ignore();
        return;
    }
    // The drop is accepted before the signal goes out, so the drag's answer does not depend on
    // what the receivers do. color_ stays as it is until SetColor is called.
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
    // With the one-pixel pen, the oval from 0.5 to 8.5 fills the nine pixels of the width exactly.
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
    : QWidget(parent),
      button_(new QToolButton(this)),
      swatch_(new ColorSwatch(state, this)),
      entry_(new QLineEdit(this)) {
    button_->setObjectName(buttonName);
    button_->setAutoRaise(true);
    button_->setFixedSize(13, 19);
    button_->setIcon(PaletteIcon());
    button_->setIconSize(QSize(9, 9));
    button_->setFocusPolicy(Qt::NoFocus);
    swatch_->setObjectName(swatchName);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button_);
    layout->addWidget(swatch_);

    // The entry: a pop-up over the swatch, in the fixed-pitch font, as wide as
    // "rgb(255, 255, 255)"; a longer text typed scrolls.
    entry_->setObjectName(swatchName + QStringLiteral("Hex"));
    entry_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    entry_->setMaxLength(40);
    entry_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    entry_->setFixedWidth(
        entry_->fontMetrics().horizontalAdvance(QStringLiteral("rgb(255, 255, 255)")) + 10);
    // The filter lets the slot see Escape before the line edit does.
    entry_->installEventFilter(this);
    entry_->setToolTip(LangMessage(kMsgColourEntry));
    ShowInEntry(swatch_->Color());

    connect(button_, &QToolButton::clicked, this, &ColorSlot::dialogRequested);
    connect(swatch_, &ColorSwatch::clicked, this, &ColorSlot::OpenEntry);
    // An open entry is left alone, so a colour set meanwhile does not overwrite what is being
    // typed; OpenEntry and TakeEntry bring the text up to date themselves.
    connect(swatch_, &ColorSwatch::colorShown, this, [this](TColor color) {
        if (!entry_->isVisible()) ShowInEntry(color);
    });
    connect(entry_, &QLineEdit::editingFinished, this, &ColorSlot::TakeEntry);
}

void ColorSlot::OpenEntry() {
    ShowInEntry(swatch_->Color());
    // The tip is fetched anew at each opening, so it follows a change of language since
    // construction.
    entry_->setToolTip(LangMessage(kMsgColourEntry));
    // A pop-up is a window of its own and is placed in screen coordinates, hence the mapping.
    entry_->move(swatch_->mapToGlobal(QPoint(0, 0)));
    entry_->setFixedHeight(std::max(swatch_->height(), entry_->sizeHint().height()));
    entry_->show();
    entry_->selectAll();
    entry_->setFocus(Qt::PopupFocusReason);
}

bool ColorSlot::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes the entry without taking what was typed.
    if (watched == entry_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Cleared before hiding: the loss of focus can finish the editing and call TakeEntry,
        // which then finds nothing typed and reports no colour. OpenEntry later replaces the text
        // left behind.
        entry_->setModified(false);
        entry_->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The modified flag is what tells typed text from text put in by the program, so it ends cleared
// here.
void ColorSlot::ShowInEntry(TColor color) {
    entry_->setText(SwatchHex(color));
    entry_->setModified(false);
}

void ColorSlot::TakeEntry() {
    // Hiding the entry takes its focus, which finishes its editing once more.
    const bool typed = entry_->isModified();
    const QString text = entry_->text();
    // The flag and the text are read first and the flag cleared before hiding, so the nested call
    // returns early and a colour is reported once.
    entry_->setModified(false);
    entry_->hide();
    if (!typed) return;
    // What the owner does with the colour shows in the swatch, and so in the entry.
    ShowInEntry(swatch_->Color());
    if (const std::optional<TColor> color = ParseColorText(text))
        emit colorEntered(*color);
    else
        emit entryRefused(text);
}
