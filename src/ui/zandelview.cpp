#include "ui/zandelview.h"

#include <QMetaObject>
#include <QPainter>

#include "platform/error.h"
#include "renderer/zandel.h"

ZandelView::ZandelView(TZandel* button, QWidget* parent) : QWidget(parent), button_(button) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(button_, &TZandel::repaintRequested, this, qOverload<>(&QWidget::update));
    connect(button_, &TZandel::geometryChanged, this, &ZandelView::FollowGeometry);
    FollowGeometry();
}

QSize ZandelView::sizeHint() const {
    return QSize(std::max(0, button_->Width()), std::max(0, button_->Height()));
}

void ZandelView::FollowGeometry() {
    setGeometry(button_->Left(), button_->Top(), std::max(0, button_->Width()),
                std::max(0, button_->Height()));
    setVisible(button_->Visible());
    update();
}

void ZandelView::paintEvent(QPaintEvent*) {
    try {
        if (button_->Paint()) lastError_.clear();
    } catch (const BrevinError& e) {
        // Reported once: the box closing repaints the button, which would fail again.
        if (e.message() != lastError_) {
            lastError_ = e.message();
            QMetaObject::invokeMethod(
                this, [this, message = lastError_] { emit renderFailed(message); },
                Qt::QueuedConnection);
        }
    }
    QPainter p(this);
    const QImage& image = button_->FinalImage();
    if (image.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawImage(0, 0, image);
}
