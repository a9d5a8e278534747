/*
 * Keeps a widget at the button's place and paints it there. Each paint takes one of two routes: a
 * style from styleSource_ is rendered by the view's own renderer, otherwise the button renders
 * itself. Both yield a plain and a keyed image, from which the end of paintEvent chooses.
 */
#include "ui/zandelview.h"

#include <QMetaObject>
#include <QPainter>

#include "platform/error.h"
#include "renderer/zandel.h"

ZandelView::ZandelView(TZandel* button, QWidget* parent) : QWidget(parent), button_(button) {
    // Qt no longer clears the background, so paintEvent has to fill the widget itself when there
    // is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(button_, &TZandel::repaintRequested, this, qOverload<>(&QWidget::update));
    connect(button_, &TZandel::geometryChanged, this, &ZandelView::FollowGeometry);
    // The signals report later changes only; this takes over the geometry the button already has.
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
    const auto keyOf = [this](const ButtonStyle& s) {
        return alphaKey_ ? alphaKey_(s) : std::nullopt;
    };
    std::optional<ButtonStyle> style;
    try {
        style = styleSource_ ? styleSource_() : std::nullopt;
        if (style) {
            RenderOptions options;
            options.alphaKey = keyOf(*style);
            // Cleared before rendering, so a failed render or a size below 1 shows the empty
            // background instead of the previous style's picture.
            shown_ = shownKeyed_ = QImage();
            if (style->FWidth >= 1 && style->FHeight >= 1) {
                RenderedButton r = renderer_.Render(*style, button_->Caption(), options);
                shown_ = std::move(r.final);
                shownKeyed_ = std::move(r.keyed);
            }
            lastError_.clear();
        } else {
            // Setting the same key again requests nothing; a changed one renders now.
            button_->SetAlphaKey(keyOf(button_->Style()));
            if (button_->Paint()) lastError_.clear();
        }
    } catch (const BrevinError& e) {
        // Reported once: the box closing repaints the button, which would fail again.
        if (e.message() != lastError_) {
            lastError_ = e.message();
            // The message is copied because lastError_ can change before the queued call runs. A
            // successful render clears lastError_, after which the same failure is reported again.
            QMetaObject::invokeMethod(
                this, [this, message = lastError_] { emit renderFailed(message); },
                Qt::QueuedConnection);
        }
    }
    QPainter p(this);
    const QImage& image = style ? shown_ : button_->FinalImage();
    const QImage& keyed = style ? shownKeyed_ : button_->KeyedImage();
    const bool withAlpha = style ? !keyed.isNull() : button_->AlphaKey().has_value();
    if (image.isNull()) {
        p.fillRect(rect(), palette().window());
    } else if (withAlpha && keyed.size() == image.size()) {
        // What a page shows: the image's alpha over a light checkerboard.
        constexpr int kSquare = 8;
        // Squares with an odd index sum are grey: (8, 0) gives 1 and is grey, (8, 8) gives 2 and
        // is white.
        for (int y = 0; y < height(); y += kSquare)
            for (int x = 0; x < width(); x += kSquare)
                p.fillRect(
                    x, y, kSquare, kSquare,
                    (x / kSquare + y / kSquare) % 2 ? QColor(0xCC, 0xCC, 0xCC) : QColor(Qt::white));
        p.drawImage(0, 0, keyed);
    } else {
        p.drawImage(0, 0, image);
    }
}
