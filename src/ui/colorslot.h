#pragma once
// Colour slots of the main window: a swatch showing one colour of the button, with a
// picture button on its left that opens the colour dialog. A click on the swatch opens a
// small entry over it that shows the colour as #RRGGBB and takes one typed or pasted
// (colortext.h); the swatch's tool tip shows it too. The entry is a pop-up, so the slot
// keeps its size. Swatches hand colours to each other by drag and drop; a right press on a
// swatch asks for the colour editor.

#include <QFrame>
#include <QPoint>
#include <QWidget>
#include <optional>

#include "renderer/colors.h"

class QLineEdit;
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
    // SetColor showed a colour.
    void colorShown(TColor color);
    // A left click that started no drag.
    void clicked();

  protected:
    // Runs the drag for the colour; blocks until the drop or cancel.
    virtual void StartDrag(TColor color);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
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
    // The entry of the colour as text, a pop-up; named after the swatch with "Hex"
    // ("Panel7Hex").
    QLineEdit* Entry() const { return entry_; }
    // Shows the entry over the swatch with the colour selected, to be typed over.
    void OpenEntry();

  signals:
    // The picture button was clicked: the owner opens the colour dialog.
    void dialogRequested();
    // A colour was typed into the entry and confirmed (Return or leaving it); the owner
    // sets it. The entry shows the swatch's colour again until then.
    void colorEntered(TColor color);
    // What was typed is no colour; the entry shows the swatch's colour again.
    void entryRefused(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Takes the entry's text, when it was edited, and closes the entry.
    void TakeEntry();
    void ShowInEntry(TColor color);

    QToolButton* button_;
    ColorSwatch* swatch_;
    QLineEdit* entry_;
};
