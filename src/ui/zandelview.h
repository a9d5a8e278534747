#pragma once
// The widget that shows the button in the work area. Repaint requests of the button
// become update() calls, which Qt coalesces; the button renders in paintEvent.

#include <QWidget>

class TZandel;

class ZandelView : public QWidget {
    Q_OBJECT

  public:
    explicit ZandelView(TZandel* button, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  signals:
    // A render failed; the text is the error message. Emitted queued, outside painting.
    void renderFailed(const QString& message);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FollowGeometry();
    TZandel* button_;
    QString lastError_;  // the failure last reported, until a render succeeds
};
