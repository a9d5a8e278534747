#pragma once
// TMagnifier: the screen loupe of the colour picker. While the user drags from the pick
// panel, a 65 x 65 square centred on the pointer shows the 13 x 13 screen pixels around
// it enlarged five times, inside a one-pixel red frame, with a crosshair of inverted
// pixels through the middle that leaves the centre pixel free. The mouse cursor is
// hidden meanwhile.
//
// The loupe shows the screen as it was when picking began: the screen is read once at
// the start, so the loupe never magnifies itself and the reported colour is the colour
// of the screen under the pointer, not of the loupe covering it. The loupe is a window
// of its own; the screen under it comes back when it moves on or closes.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "renderer/colors.h"

class QWidget;

// The screen at one moment, in the desktop's coordinates.
class ScreenImage {
  public:
    virtual ~ScreenImage() = default;
    // The colour of the screen pixel at `global`; black outside every screen.
    virtual QRgb Pixel(QPoint global) const = 0;
};

class TMagnifier : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSize = 65;  // side of the loupe in pixels
    static constexpr int kZoom = 5;   // each screen pixel becomes kZoom x kZoom
    static constexpr QRgb kBorderColor = 0xFFFF0000u;

    // Reads the whole desktop (every screen); null when the screen cannot be read.
    // Replaceable so tests can give a screen.
    static std::function<std::unique_ptr<ScreenImage>()>& Grabber();

    // The loupe's picture for the screen around `centre`.
    static QImage LoupeImage(const ScreenImage& screen, QPoint centre);

    // `panel` is the widget whose coordinates Start and Move take.
    explicit TMagnifier(QWidget* panel, QObject* parent = nullptr);
    ~TMagnifier() override;

    bool Active() const { return screen_ != nullptr; }
    // Reads the screen, hides the mouse cursor and begins magnifying at `at`.
    void Start(QPoint at);
    // Moves the loupe to `at` and reports the point and the screen colour under it.
    void Move(QPoint at);
    // Closes the loupe and shows the cursor again.
    void Stop();

  signals:
    // The loupe moved to (x, y) in desktop coordinates, over a pixel of this colour.
    void shown(int x, int y, TColor color);

  private:
    QPointer<QWidget> panel_;
    std::unique_ptr<ScreenImage> screen_;
    QWidget* loupe_ = nullptr;
};
