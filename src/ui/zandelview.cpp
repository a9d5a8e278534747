#include "ui/zandelview.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "platform/error.h"
#include "renderer/zandel.h"

void PaintCheckerboard(QPainter& p, const QWidget* widget, const QRect& rect) {
    constexpr int kSquare = 8;
    // The squares of the parent's board: a widget's origin may lie anywhere on it.
    const QPoint origin = widget->parentWidget() ? widget->pos() : QPoint();
    const auto first = [](int v) { return v >= 0 ? v / kSquare : (v - kSquare + 1) / kSquare; };
    for (int row = first(origin.y() + rect.top()); row * kSquare < origin.y() + rect.bottom() + 1;
         ++row)
        for (int col = first(origin.x() + rect.left());
             col * kSquare < origin.x() + rect.right() + 1; ++col)
            p.fillRect(
                QRect(col * kSquare - origin.x(), row * kSquare - origin.y(), kSquare, kSquare)
                    .intersected(rect),
                (col + row) % 2 ? QColor(0xCC, 0xCC, 0xCC) : QColor(Qt::white));
}

namespace {

// The work area's canvas colour, which the widget's parent has (a style sheet keeps the
// parent's palette from reaching its children).
QBrush CanvasOf(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return (parent ? parent : widget)->palette().window();
}

}  // namespace

// The image of the button with its drop shadow, below the view: what lies beyond the
// button. Transparent for the mouse, which the view alone takes.
class ZandelView::ImageUnderlay : public QWidget {
  public:
    explicit ImageUnderlay(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("_BrevinUnderlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }
    void SetImage(const QImage& image, bool checkerboard) {
        image_ = image;
        checkerboard_ = checkerboard;
    }
    const QImage& Image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        if (checkerboard_)
            PaintCheckerboard(p, this, event->rect());
        else
            p.fillRect(event->rect(), CanvasOf(this));
        p.drawImage(0, 0, image_);
    }

  private:
    QImage image_;
    bool checkerboard_ = false;
};

ZandelView::ZandelView(TZandel* button, QWidget* parent) : QWidget(parent), button_(button) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) underlay_ = new ImageUnderlay(parent);
    // The work area's renders measure the caption's contrast for the status bar.
    button_->SetMeasureContrast(true);
    connect(button_, &TZandel::repaintRequested, this, qOverload<>(&QWidget::update));
    connect(button_, &TZandel::geometryChanged, this, &ZandelView::FollowGeometry);
    FollowGeometry();
}

QWidget* ZandelView::Underlay() const {
    return underlay_;
}

QSize ZandelView::sizeHint() const {
    return QSize(std::max(0, button_->Width()), std::max(0, button_->Height()));
}

void ZandelView::FollowGeometry() {
    setGeometry(button_->Left(), button_->Top(), std::max(0, button_->Width()),
                std::max(0, button_->Height()));
    setVisible(button_->Visible());
    if (underlay_) {
        underlay_->move(pos() + underlayOffset_);
        if (!button_->Visible()) underlay_->hide();
    }
    update();
}

void ZandelView::ShowUnderlay(const QImage& keyed, const QRect& box, bool checkerboard) {
    if (!underlay_) return;
    if (keyed.isNull() || box == keyed.rect() || !isVisible()) {
        underlay_->hide();
        underlay_->SetImage(QImage(), false);
        return;
    }
    underlayOffset_ = -box.topLeft();
    const QRect place(pos() + underlayOffset_, keyed.size());
    underlay_->SetImage(keyed, checkerboard);
    if (underlay_->geometry() != place) underlay_->setGeometry(place);
    if (!underlay_->isVisible()) underlay_->show();
    underlay_->stackUnder(this);
    // Only what the view does not cover: the view paints the rest, and is not asked to
    // paint again.
    underlay_->update(QRegion(underlay_->rect()) - QRegion(box));
}

void ZandelView::paintEvent(QPaintEvent*) {
    const auto keyOf = [this](const ButtonStyle& s) {
        return alphaKey_ ? alphaKey_(s) : std::nullopt;
    };
    std::optional<ButtonStyle> style;
    std::optional<TColor> shownKey;
    try {
        style = styleSource_ ? styleSource_() : std::nullopt;
        if (style) {
            RenderOptions options;
            options.alphaKey = shownKey = keyOf(*style);
            options.contrast = true;
            shown_ = shownKeyed_ = QImage();
            shownBox_ = QRect();
            shownContrast_.reset();
            if (style->FWidth >= 1 && style->FHeight >= 1) {
                RenderedButton r = renderer_.Render(*style, button_->Caption(), options);
                shown_ = std::move(r.final);
                shownKeyed_ = std::move(r.keyed);
                shownBox_ = r.buttonBox;
                shownContrast_ = r.contrast;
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
            QMetaObject::invokeMethod(
                this, [this, message = lastError_] { emit renderFailed(message); },
                Qt::QueuedConnection);
        }
    }
    const std::optional<CaptionContrast> contrast = style ? shownContrast_ : button_->Contrast();
    if (contrast != contrast_) {
        contrast_ = contrast;
        emit contrastChanged(contrast_);
    }
    QPainter p(this);
    const QImage& image = style ? shown_ : button_->FinalImage();
    const QImage& keyed = style ? shownKeyed_ : button_->KeyedImage();
    // The key's alpha shows over the checkerboard; the alpha of a shape or a drop shadow
    // alone over the canvas, as on a page of that colour.
    const bool checkerboard = style ? shownKey.has_value() : button_->AlphaKey().has_value();
    QRect box = style ? shownBox_ : QRect();
    if (!style) {
        // The button's own render: its box is where its style's margins put it.
        const ButtonStyle& s = button_->Style();
        const ImageMargins m = s.HasRealAlpha() ? s.ShadowMargins() : ImageMargins{};
        if (keyed.size() == s.ImageSize(1, m)) box = QRect(m.left, m.top, s.FWidth, s.FHeight);
    }
    const bool withAlpha = !keyed.isNull() && keyed.size() == image.size() &&
                           keyed.rect().contains(box) && !box.isEmpty();
    if (image.isNull()) {
        p.fillRect(rect(), palette().window());
        ShowUnderlay(QImage(), QRect(), false);
    } else if (withAlpha) {
        if (checkerboard)
            PaintCheckerboard(p, this, rect());
        else
            p.fillRect(rect(), CanvasOf(this));
        p.drawImage(-box.topLeft(), keyed);
        ShowUnderlay(keyed, box, checkerboard);
    } else {
        p.drawImage(0, 0, image);
        ShowUnderlay(QImage(), QRect(), false);
    }
}
