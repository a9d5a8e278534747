#pragma once
// The work area: the canvas on which the button is shown at its real size, moved and
// resized with the mouse. During a drag only a dotted frame moves over a still image of
// the button; the button is rendered again on release. With "try it" on, the mouse plays
// with the button as on a page instead: the work area reports whether it is over the
// button or holds it down.
//
// The work area zooms, from 50 % to 800 % or to fit what it shows; the button's place,
// size and grips stay in button pixels, and the mouse is taken back to them.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/zandelview.h"

class TZandel;
class QWheelEvent;

// The dotted outline shown while the button is dragged.
class TRHoek : public QWidget {
    Q_OBJECT
  public:
    explicit TRHoek(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

// The transparent picture that fills the work area; it carries the work area's menu.
class WorkPicture : public QWidget {
    Q_OBJECT
  public:
    explicit WorkPicture(QWidget* parent = nullptr);
};

class WorkArea : public QWidget {
    Q_OBJECT

  public:
    enum class Mode { None, Move, Width, Height, Corner };
    // Where the mouse is with "try it" on.
    enum class Pointer { Away, Over, Down };
    // The four grip zones in the button's coordinates (right and bottom edges outside).
    struct GripZones {
        QRect right, bottom, corner, interior;
    };

    WorkArea(TZandel* button, QWidget* parent = nullptr);

    // The zoom levels in per cent, from the least to the greatest.
    static const std::vector<int>& ZoomLevels();
    static constexpr double kMinZoom = 0.5, kMaxZoom = 8;
    // Work-area pixels per button pixel. A zoom outside the levels' range is brought into
    // it; setting one ends fit.
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    // With fit on, the zoom follows the work area's size and the button: the largest one
    // in the levels' range at which the button and what is shown beside it are not covered.
    void SetFit(bool on);
    bool Fit() const { return fit_; }
    // The next level above or below the zoom (ends fit).
    void ZoomIn();
    void ZoomOut();
    void SetBackdrop(ZandelView::Backdrop backdrop);
    // The render at scale 2 or 3 beside the button, or none (0).
    void SetBesideScale(int scale);

    ZandelView* View() const { return view_; }
    WorkPicture* Picture() const { return picture_; }
    TRHoek* Frame() const { return frame_; }

    void SetCanvasColor(const QColor& c);
    QColor CanvasColor() const { return palette().color(QPalette::Window); }
    void UpdateGripZones();
    const GripZones& Zones() const { return zones_; }
    Mode CurrentMode() const { return mode_; }
    const std::optional<QSize>& LastSize() const { return lastSize_; }

    // Whether the button lies partly outside the picture.
    bool ButtonOutside() const;
    // Moves the button to (5, 5).
    void Reposition();
    // Runs the covered check: emits coveredText with " button is covered" or "".
    void CheckCovered();
    // Brings back the size recorded at the start of the last drag.
    void RestoreLastSize();

    // "Try it": the mouse over the button and the left button held on it are reported
    // (pointerChanged) and neither move nor resize the button.
    void SetTryIt(bool on);
    bool TryIt() const { return tryIt_; }
    Pointer TriedPointer() const { return pointer_; }

    // Mouse handling of the button, in the button's coordinates; public for the tests.
    void ButtonMouseDown(Qt::MouseButton button, const QPoint& pos);
    void ButtonMouseMove(Qt::MouseButtons buttons, const QPoint& pos);
    void ButtonMouseUp(Qt::MouseButton button, const QPoint& pos);

  signals:
    // A resize ended or the last size was restored: the size fields take this size.
    void sizeChosen(int width, int height);
    // A resize ended (the project is modified).
    void resized();
    // Status panel 0 while dragging.
    void sizeText(const QString& text);
    // Status panel 2 from the covered check.
    void coveredText(const QString& text);
    // Whether the button lies partly outside the picture; told whenever the button's place
    // or size, the picture's size or the mouse over either changes.
    void repositionEnabled(bool enabled);
    // A right click on the picture.
    void pictureMenuRequested(const QPoint& globalPos);
    // With "try it" on: the mouse came over the button, left it, pressed or released it.
    void pointerChanged(WorkArea::Pointer pointer);
    // The zoom or fit changed.
    void zoomChanged(double zoom, bool fit);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void BeginFrameDrag();
    void TrackFrameDrag(const QPoint& pos);
    void EndFrameDrag(const std::optional<QSize>& size);
    void RefreshCursor(const QPoint& pos);
    void SetPointer(Pointer pointer);
    // The mouse events of the button with "try it" on; false for an event it leaves alone.
    bool TryItEvent(QEvent* event);
    // A mouse position on the button's widget in button pixels.
    QPoint ButtonPoint(const QPointF& pos) const;
    void ApplyZoom(double zoom);
    void ApplyFit();
    void ShowFrame();
    // Zooms for a wheel turned with Ctrl held; false for another wheel event.
    bool ZoomWheel(QWheelEvent* event);

    TZandel* button_;
    ZandelView* view_;
    WorkPicture* picture_;
    TRHoek* frame_;
    GripZones zones_;
    Mode mode_ = Mode::None;
    std::optional<QSize> lastSize_;
    QRect buttonRect_;
    QRect frameRect_;  // the dotted frame in button pixels
    double zoom_ = 1;
    bool fit_ = false;
    int wheelTurn_ = 0;  // the wheel's turn not yet taken as a zoom step
    QPoint lastPoint_;
    bool tryIt_ = false;
    Pointer pointer_ = Pointer::Away;
};

// "  316 86": two blanks, width, one blank, height.
QString SizeText(int width, int height);
