#include "ui/zandelview.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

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

void PaintBackdrop(QPainter& p, const QWidget* widget, const QRect& rect,
                   ZandelView::Backdrop backdrop, bool keyedBoard) {
    switch (backdrop) {
        case ZandelView::Backdrop::Canvas:
            if (keyedBoard)
                PaintCheckerboard(p, widget, rect);
            else
                p.fillRect(rect, CanvasOf(widget));
            break;
        case ZandelView::Backdrop::Checkerboard:
            PaintCheckerboard(p, widget, rect);
            break;
        case ZandelView::Backdrop::White:
            p.fillRect(rect, Qt::white);
            break;
        case ZandelView::Backdrop::Black:
            p.fillRect(rect, Qt::black);
            break;
    }
}

// An image of the button beside the view: below it, the image with its drop shadow (what
// lies beyond the button); to its right, the render at another scale. Transparent for the
// mouse, which the view alone takes.
class ZandelView::ImageUnderlay : public QWidget {
  public:
    ImageUnderlay(QWidget* parent, const QString& name) : QWidget(parent) {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }
    // `factor`: the widget's pixels per pixel of the image.
    void SetImage(const QImage& image, bool keyedBoard, Backdrop backdrop = Backdrop::Canvas,
                  double factor = 1, bool smooth = false) {
        image_ = image;
        keyedBoard_ = keyedBoard;
        backdrop_ = backdrop;
        factor_ = factor;
        smooth_ = smooth;
    }
    const QImage& Image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        PaintBackdrop(p, this, event->rect(), backdrop_, keyedBoard_);
        if (factor_ != 1) {
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
            p.scale(factor_, factor_);
        }
        p.drawImage(0, 0, image_);
    }

  private:
    QImage image_;
    bool keyedBoard_ = false;
    Backdrop backdrop_ = Backdrop::Canvas;
    double factor_ = 1;
    bool smooth_ = false;
};

ZandelView::ZandelView(TZandel* button, QWidget* parent) : QWidget(parent), button_(button) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        underlay_ = new ImageUnderlay(parent, QStringLiteral("_BrevinUnderlay"));
        beside_ = new ImageUnderlay(parent, QStringLiteral("_BrevinBeside"));
    }
    // The work area's renders measure the caption's contrast for the status bar.
    button_->SetMeasureContrast(true);
    // Called on the worker: the window thread takes the render when it gets to it.
    worker_ = std::make_unique<WorkRender>([this] {
        QMetaObject::invokeMethod(
            this, [this] { TakeRender(); }, Qt::QueuedConnection);
    });
    connect(button_, &TZandel::repaintRequested, this, qOverload<>(&QWidget::update));
    connect(button_, &TZandel::geometryChanged, this, &ZandelView::FollowGeometry);
    FollowGeometry();
}

// The worker ends first: nothing reaches the view once it is taken apart, and the calls it
// queued go with the view.
ZandelView::~ZandelView() {
    worker_.reset();
}

QWidget* ZandelView::Underlay() const {
    return underlay_;
}

QWidget* ZandelView::Beside() const {
    return beside_;
}

void ZandelView::SetZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    FollowGeometry();
}

void ZandelView::SetBackdrop(Backdrop backdrop) {
    backdrop_ = backdrop;
    update();
}

void ZandelView::SetBesideScale(int scale) {
    besideScale_ = scale;
    update();
}

int ZandelView::RenderScale() const {
    return std::clamp(int(std::ceil(devicePixelRatioF() - 1e-6)), 1, 3);
}

bool ZandelView::Smooth(double factor) const {
    return factor * devicePixelRatioF() < 1 - 1e-6;
}

QRect ZandelView::Zoomed(const QRect& r) const {
    if (zoom_ == 1) return r;
    const auto z = [this](int v) { return int(std::lround(v * zoom_)); };
    const int left = z(r.left()), top = z(r.top());
    return QRect(left, top, z(r.left() + r.width()) - left, z(r.top() + r.height()) - top);
}

QRect ZandelView::ImageExtent(const ButtonStyle& style) const {
    const ImageMargins m = style.HasRealAlpha() ? style.ShadowMargins() : ImageMargins{};
    return QRect(button_->Left() - m.left, button_->Top() - m.top,
                 std::max(0, button_->Width()) + m.left + m.right,
                 std::max(0, button_->Height()) + m.top + m.bottom);
}

QRect ZandelView::BesidePlace(const ButtonStyle& style, const QSize& size) const {
    constexpr int kGap = 8;
    const QRect extent = ImageExtent(style);
    return QRect(QPoint(extent.left() + extent.width() + kGap, extent.top()), size);
}

QRect ZandelView::ContentRect() const {
    const ButtonStyle& s = button_->Style();
    const QRect extent = ImageExtent(s);
    if (!besideScale_) return extent;
    return extent.united(BesidePlace(s, extent.size() * besideScale_));
}

bool ZandelView::event(QEvent* event) {
    // Another screen may have another pixel ratio: the render follows it.
    if (event->type() == QEvent::ScreenChangeInternal) update();
    return QWidget::event(event);
}

QSize ZandelView::sizeHint() const {
    return QSize(std::max(0, button_->Width()), std::max(0, button_->Height()));
}

void ZandelView::FollowGeometry() {
    setGeometry(Zoomed(QRect(button_->Left(), button_->Top(), std::max(0, button_->Width()),
                             std::max(0, button_->Height()))));
    setVisible(button_->Visible());
    if (underlay_) {
        underlay_->move(pos() + underlayOffset_);
        if (!button_->Visible()) underlay_->hide();
    }
    if (beside_ && !button_->Visible()) beside_->hide();
    update();
}

void ZandelView::ShowUnderlay(const QImage& keyed, const QRect& box, bool keyedBoard, int scale) {
    if (!underlay_) return;
    if (keyed.isNull() || box == keyed.rect() || !isVisible()) {
        underlay_->hide();
        underlay_->SetImage(QImage(), false);
        return;
    }
    const double f = zoom_ / scale;
    const auto z = [f](int v) { return int(std::lround(v * f)); };
    underlayOffset_ = QPoint(-z(box.left()), -z(box.top()));
    const QRect place(pos() + underlayOffset_, QSize(z(keyed.width()), z(keyed.height())));
    underlay_->SetImage(keyed, keyedBoard, backdrop_, f, Smooth(f));
    if (underlay_->geometry() != place) underlay_->setGeometry(place);
    if (!underlay_->isVisible()) underlay_->show();
    underlay_->stackUnder(this);
    // Only what the view does not cover: the view paints the rest, and is not asked to
    // paint again.
    underlay_->update(QRegion(underlay_->rect()) - QRegion(QRect(-underlayOffset_, size())));
}

void ZandelView::ShowBeside(const ButtonStyle& style, const QImage* image, bool keyedBoard) {
    if (!beside_) return;
    if (!image || image->isNull() || !isVisible()) {
        beside_->hide();
        beside_->SetImage(QImage(), false);
        return;
    }
    // One pixel of the image to a button pixel of the work area.
    beside_->SetImage(*image, keyedBoard, backdrop_, zoom_, Smooth(zoom_));
    const QRect place = Zoomed(BesidePlace(style, image->size()));
    if (beside_->geometry() != place) beside_->setGeometry(place);
    if (!beside_->isVisible()) beside_->show();
    beside_->update();
}

WorkRenderJob ZandelView::CurrentJob() const {
    WorkRenderJob job;
    std::optional<ButtonStyle> style = styleSource_ ? styleSource_() : std::nullopt;
    job.own = !style;
    job.style = style ? std::move(*style) : button_->Style();
    job.caption = button_->Caption();
    job.key = alphaKey_ ? alphaKey_(job.style) : std::nullopt;
    job.scale = RenderScale();
    job.besideScale = beside_ && isVisible() ? besideScale_ : 0;
    return job;
}

bool ZandelView::Schedule() {
    try {
        WorkRenderJob job = CurrentJob();
        // Setting the same key again requests nothing; a changed one paints again.
        if (job.own) button_->SetAlphaKey(job.key);
        if (submitted_ && *submitted_ == job) return true;
        submitted_ = job;
        worker_->Submit(std::move(job));
        return true;
    } catch (const BrevinError& e) {
        ReportFailure(e.message());
        return false;
    }
}

void ZandelView::ReportFailure(const QString& message) {
    // Reported once: the box closing repaints the button, which would fail again.
    if (message == lastError_) return;
    lastError_ = message;
    QMetaObject::invokeMethod(
        this, [this, message] { emit renderFailed(message); }, Qt::QueuedConnection);
}

void ZandelView::WaitForRender() {
    if (!Schedule()) return;
    worker_->Wait();
    TakeRender();
    // The underlay follows the view's paint.
    if (isVisible()) repaint();
}

void ZandelView::TakeRender() {
    if (std::optional<WorkRenderResult> r = worker_->Take()) ShowRender(std::move(*r));
}

void ZandelView::ShowRender(WorkRenderResult r) {
    const WorkRenderJob& job = r.job;
    std::optional<CaptionContrast> contrast;
    if (!r.error.isEmpty()) {
        ReportFailure(r.error);
        // The button keeps its images; another style's are gone.
        if (job.own)
            button_->TakeFailedRender();
        else
            shown_ = shownKeyed_ = QImage();
    } else {
        lastError_.clear();
        keyedBoard_ = job.key.has_value();
        if (job.own) {
            // The button's own render stays the one at scale 1 (its contrast, its images);
            // the screen may have one at its own scale.
            const bool current = job.style == button_->Style();
            const bool switchedOff = r.own && r.own->shadowSwitchedOff;
            button_->TakeRender(r.own ? std::move(*r.own) : RenderedButton{}, current);
            if (current && switchedOff && submitted_ && *submitted_ == job)
                submitted_->style.FShadowed = false;
            contrast = button_->Contrast();
        }
        if (r.shown) {
            shown_ = std::move(r.shown->final);
            shownKeyed_ = std::move(r.shown->keyed);
            shownBox_ = r.shown->buttonBox;
            imageScale_ = job.scale;
            if (!job.own) contrast = r.shown->contrast;
        } else if (job.own && job.scale == 1 && !button_->FinalImage().isNull()) {
            shown_ = button_->FinalImage();
            shownKeyed_ = button_->KeyedImage();
            const ButtonStyle& s = job.style;
            const ImageMargins m = s.HasRealAlpha() ? s.ShadowMargins() : ImageMargins{};
            shownBox_ = QRect(m.left, m.top, s.FWidth, s.FHeight);
            imageScale_ = 1;
        } else {
            shown_ = shownKeyed_ = QImage();
            shownBox_ = QRect();
            imageScale_ = 1;
        }
        besideStyle_ = job.style;
        besideImage_ = !r.beside                  ? QImage()
                       : r.beside->keyed.isNull() ? std::move(r.beside->final)
                                                  : std::move(r.beside->keyed);
    }
    if (contrast != contrast_) {
        contrast_ = contrast;
        emit contrastChanged(contrast_);
    }
    update();
    emit renderShown();
}

void ZandelView::paintEvent(QPaintEvent*) {
    // A change since the last render asks for the next; the last one taken is shown.
    Schedule();
    ShowBeside(besideStyle_, besideImage_.isNull() ? nullptr : &besideImage_, keyedBoard_);
    QPainter p(this);
    const QImage& image = shown_;
    const QImage& keyed = shownKeyed_;
    const QRect box = shownBox_;
    const int imageScale = imageScale_;
    // The key's alpha shows over the checkerboard; the alpha of a shape or a drop shadow
    // alone over the canvas, as on a page of that colour.
    const bool keyedBoard = keyedBoard_;
    const bool withAlpha = !keyed.isNull() && keyed.size() == image.size() &&
                           keyed.rect().contains(box) && !box.isEmpty();
    // Widget pixels per pixel of the image.
    const double factor = zoom_ / imageScale;
    if (factor != 1) p.setRenderHint(QPainter::SmoothPixmapTransform, Smooth(factor));
    if (image.isNull()) {
        if (backdrop_ == Backdrop::Canvas)
            p.fillRect(rect(), palette().window());
        else
            PaintBackdrop(p, this, rect(), backdrop_, false);
        ShowUnderlay(QImage(), QRect(), false, 1);
    } else if (withAlpha) {
        PaintBackdrop(p, this, rect(), backdrop_, keyedBoard);
        if (factor != 1) p.scale(factor, factor);
        p.drawImage(-box.topLeft(), keyed);
        ShowUnderlay(keyed, box, keyedBoard, imageScale);
    } else {
        // The zoomed image may leave a pixel of the view's rounded size, and the image of
        // the previous size, shown until the new one is ready, more.
        if (factor != 1 || image.size() != size()) PaintBackdrop(p, this, rect(), backdrop_, false);
        if (factor != 1) p.scale(factor, factor);
        p.drawImage(0, 0, image);
        ShowUnderlay(QImage(), QRect(), false, 1);
    }
}
