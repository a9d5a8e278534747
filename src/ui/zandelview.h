#pragma once
// The widget that shows the button in the work area. Repaint requests of the button
// become update() calls, which Qt coalesces; the button renders in paintEvent.
//
// A button with real alpha (a shape or a drop shadow) is shown as its image with alpha
// over the work area's canvas colour (over the light checkerboard with alpha edges on);
// the part of the image beyond the button, the drop shadow's margins, is drawn by an
// underlay below the view on the same parent, so the button's box stays where the button
// is and the mouse reaches the button alone.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "renderer/buttonrenderer.h"
#include "renderer/colors.h"

class TZandel;

class ZandelView : public QWidget {
    Q_OBJECT

  public:
    // The caption's contrast in the image last shown (the status bar's badge).
    const std::optional<CaptionContrast>& Contrast() const { return contrast_; }
    explicit ZandelView(TZandel* button, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Where it gives a colour for the style shown, the button is shown with the alpha
    // channel that colour makes (alpha edges), over a light checkerboard; asked before
    // every paint.
    void SetAlphaKeySource(std::function<std::optional<TColor>(const ButtonStyle&)> source) {
        alphaKey_ = std::move(source);
        update();
    }
    // Where it gives a style, the view shows that style with the button's caption instead
    // of the button's own (another state of it); asked before every paint.
    void SetStyleSource(std::function<std::optional<ButtonStyle>()> source) {
        styleSource_ = std::move(source);
        update();
    }
    // The widget under the view that shows the image beyond the button (the drop shadow's
    // margins); hidden while the image is the button's size. nullptr for a view without a
    // parent.
    QWidget* Underlay() const;

  signals:
    // A render failed; the text is the error message. Emitted queued, outside painting.
    void renderFailed(const QString& message);
    // The caption's contrast in the image shown changed (none: no figure, or no image).
    void contrastChanged(const std::optional<CaptionContrast>& contrast);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class ImageUnderlay;
    void FollowGeometry();
    // Places the underlay for an image with alpha whose button lies at `box`, or hides it.
    void ShowUnderlay(const QImage& keyed, const QRect& box, bool checkerboard);

    TZandel* button_;
    QString lastError_;  // the failure last reported, until a render succeeds
    std::function<std::optional<TColor>(const ButtonStyle&)> alphaKey_;
    std::function<std::optional<ButtonStyle>()> styleSource_;
    ButtonRenderer renderer_;  // renders the styles of the source
    QImage shown_, shownKeyed_;
    QRect shownBox_;  // where the button lies in shownKeyed_
    std::optional<CaptionContrast> shownContrast_, contrast_;
    ImageUnderlay* underlay_ = nullptr;
    QPoint underlayOffset_;  // the underlay's place less the view's
};

// Fills `rect` of a painter on `widget` with the light checkerboard that shows transparency,
// its squares aligned with the widget's parent, so that two widgets side by side continue
// one board.
void PaintCheckerboard(QPainter& p, const QWidget* widget, const QRect& rect);
