#pragma once
// Colour slots of the main window: a swatch showing one colour of the button, with a
// picture button on its left that opens the colour dialog. Swatches hand colours to each
// other by drag and drop; a right press on a swatch asks for the colour editor.

#include <QFrame>
#include <QPoint>
#include <QWidget>
#include <optional>

#include "renderer/colors.h"

class QMimeData;
class QToolButton;
class ColorSwatch;

// The drag state shared by all swatches of a window: where the last press on a swatch
// happened (in that swatch's coordinates; x is -1 once a drag has begun from that press)
// and the colour being dragged.
struct ColorDragState {
    QPoint press{-1, -1};
    TColor color = clBlack;
    ColorSwatch* source = nullptr;
};

class ColorSwatch : public QFrame {
    Q_OBJECT

  public:
    // Mime type of a dragged swatch colour; the data is the colour as decimal text.
    static constexpr const char* kMimeType = "application/x-brevin-color";
    // The pointer must move this far from the press point, in x or in y, to start a drag.
    static constexpr int kDragDistance = 5;

    explicit ColorSwatch(ColorDragState* state, QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    // Shows the colour; the owner keeps the bound property in step.
    void SetColor(TColor color);

    // The drop handler's path: a dragged colour arrives on this swatch.
    void DropColor(TColor color);

    // The payload of a swatch drag, and its colour back (nullopt for anything else).
    static QMimeData* MakeMimeData(TColor color);
    static std::optional<TColor> ColorOf(const QMimeData* data);

  signals:
    // A right press: the owner opens the colour editor for this slot.
    void editRequested();
    // A swatch colour was dropped here (the swatch itself may be the source).
    void colorDropped(TColor color);

  protected:
    // Runs the drag for the colour; blocks until the drop or cancel.
    virtual void StartDrag(TColor color);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    ColorDragState* state_;
    TColor color_ = clBlack;
};

class ColorSlot : public QWidget {
    Q_OBJECT

  public:
    ColorSlot(const QString& swatchName, const QString& buttonName, ColorDragState* state,
              QWidget* parent = nullptr);

    ColorSwatch* Swatch() const { return swatch_; }
    QToolButton* Button() const { return button_; }

  signals:
    // The picture button was clicked: the owner opens the colour dialog.
    void dialogRequested();

  private:
    QToolButton* button_;
    ColorSwatch* swatch_;
};
