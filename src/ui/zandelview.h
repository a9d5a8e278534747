#pragma once
// The widget that shows the button in the work area. Repaint requests of the button
// become update() calls, which Qt coalesces. A paint that finds the style, caption, key or
// scales changed since the last render asked for hands them to the work area's worker
// (workrender.h) and shows the previous image until the new one is ready; a newer change
// replaces a render still waiting, so at most one renders and one waits. The finished
// render reaches the window thread by a queued call: the button takes its own images and
// contrast from it, and the view shows it.
//
// A button with real alpha (a shape or a drop shadow) is shown as its image with alpha
// over the work area's canvas colour (over the light checkerboard with alpha edges on);
// the part of the image beyond the button, the drop shadow's margins, is drawn by an
// underlay below the view on the same parent, so the button's box stays where the button
// is and the mouse reaches the button alone.
//
// The view shows the button zoomed (the button's pixels magnified without smoothing above
// 100 %, smoothed below), and on a screen whose device pixel ratio is above 1 the render at
// that scale. It can show the render at scale 2 or 3 beside the button, one pixel of that
// image to a pixel of the work area at 100 %.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "renderer/buttonrenderer.h"
#include "renderer/colors.h"
#include "ui/workrender.h"

class TZandel;

class ZandelView : public QWidget {
    Q_OBJECT

  public:
    // What the button is shown over: the canvas colour (the light checkerboard with alpha
    // edges on), the checkerboard, white or black.
    enum class Backdrop { Canvas, Checkerboard, White, Black };
    // The caption's contrast in the image last shown (the status bar's badge).
    const std::optional<CaptionContrast>& Contrast() const { return contrast_; }
    explicit ZandelView(TZandel* button, QWidget* parent = nullptr);
    ~ZandelView() override;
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

    // Work-area pixels per button pixel; the view's place and size follow it.
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    void SetBackdrop(Backdrop backdrop);
    Backdrop CurrentBackdrop() const { return backdrop_; }
    // The scale of the render shown beside the button: 0 (none), 2 or 3.
    void SetBesideScale(int scale);
    int BesideScale() const { return besideScale_; }
    // The widget beside the button that shows the render at BesideScale; nullptr for a
    // view without a parent.
    QWidget* Beside() const;
    // The scale the view renders at: the device pixel ratio rounded up, 1 to 3.
    int RenderScale() const;
    // What the view shows in button pixels of the work area: the button with its drop
    // shadow's margins, and the render beside it.
    QRect ContentRect() const;
    // A rectangle in button pixels of the work area, in the work area's own pixels.
    QRect Zoomed(const QRect& r) const;

    // Asks for the render of what the view is to show now (also where no paint has come
    // since the last change), waits for it and shows it: afterwards the button's images,
    // the contrast and what the view paints are those of the current style. For commands
    // and tests that need the current image.
    void WaitForRender();

  signals:
    // A render failed; the text is the error message. Emitted queued, outside painting.
    void renderFailed(const QString& message);
    // The caption's contrast in the image shown changed (none: no figure, or no image).
    void contrastChanged(const std::optional<CaptionContrast>& contrast);
    // A render was taken: the view paints its image from now on.
    void renderShown();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    class ImageUnderlay;
    // The job of what the view is to show now; throws BrevinError where the style source
    // does.
    WorkRenderJob CurrentJob() const;
    // Submits the current job unless it is the one last submitted. Returns false where
    // making the job failed (reported).
    bool Schedule();
    // Takes the worker's finished render, if any, and shows it.
    void TakeRender();
    void ShowRender(WorkRenderResult result);
    void ReportFailure(const QString& message);
    void FollowGeometry();
    // Places the underlay for an image with alpha whose button lies at `box`, or hides it.
    // The image is at `scale`.
    void ShowUnderlay(const QImage& keyed, const QRect& box, bool keyedBoard, int scale);
    // Shows `image` (a render of `style` at the beside scale) beside the button, or hides
    // it where there is none.
    void ShowBeside(const ButtonStyle& style, const QImage* image, bool keyedBoard);
    // Whether images drawn `factor` times their pixel size are drawn smoothed.
    bool Smooth(double factor) const;
    // The place of the image of `style` in button pixels: the button with its margins.
    QRect ImageExtent(const ButtonStyle& style) const;
    // The place of the render beside it, `size` pixels large, in button pixels.
    QRect BesidePlace(const ButtonStyle& style, const QSize& size) const;

    TZandel* button_;
    QString lastError_;  // the failure last reported, until a render succeeds
    std::function<std::optional<TColor>(const ButtonStyle&)> alphaKey_;
    std::function<std::optional<ButtonStyle>()> styleSource_;
    std::optional<WorkRenderJob> submitted_;  // the job last given to the worker
    // What the view paints: the image of the last render taken, at imageScale_.
    QImage shown_, shownKeyed_;
    QRect shownBox_;  // where the button lies in shownKeyed_
    int imageScale_ = 1;
    bool keyedBoard_ = false;  // an alpha key is shown: alpha over the checkerboard
    std::optional<CaptionContrast> contrast_;
    ImageUnderlay* underlay_ = nullptr;
    QPoint underlayOffset_;  // the underlay's place less the view's
    double zoom_ = 1;
    Backdrop backdrop_ = Backdrop::Canvas;
    int besideScale_ = 0;
    ImageUnderlay* beside_ = nullptr;
    QImage besideImage_;       // the render at the beside scale taken last
    ButtonStyle besideStyle_;  // the style it is of
    std::unique_ptr<WorkRender> worker_;
};

// Fills `rect` of a painter on `widget` with `backdrop`; the canvas colour is the widget's
// parent's, or the checkerboard where `keyedBoard` (an alpha key is shown).
void PaintBackdrop(QPainter& p, const QWidget* widget, const QRect& rect,
                   ZandelView::Backdrop backdrop, bool keyedBoard);

// Fills `rect` of a painter on `widget` with the light checkerboard that shows transparency,
// its squares aligned with the widget's parent, so that two widgets side by side continue
// one board.
void PaintCheckerboard(QPainter& p, const QWidget* widget, const QRect& rect);
