#pragma once
// The widget that shows the button in the work area. Repaint requests of the button
// become update() calls, which Qt coalesces; the button renders in paintEvent.

#include <QWidget>
#include <functional>
#include <optional>

#include "renderer/buttonrenderer.h"
#include "renderer/colors.h"

class TZandel;

class ZandelView : public QWidget {
    Q_OBJECT

  public:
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

  signals:
    // A render failed; the text is the error message. Emitted queued, outside painting.
    void renderFailed(const QString& message);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FollowGeometry();
    TZandel* button_;
    QString lastError_;  // the failure last reported, until a render succeeds
    std::function<std::optional<TColor>(const ButtonStyle&)> alphaKey_;
    std::function<std::optional<ButtonStyle>()> styleSource_;
    ButtonRenderer renderer_;  // renders the styles of the source
    QImage shown_, shownKeyed_;
};
