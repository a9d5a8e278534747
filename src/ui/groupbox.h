#pragma once
// A group box that is never narrower than its title as the style draws it. A style sheet
// may set the title in from the frame's corner and pad it; the plain group box reckons
// only with the title's text.

#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT

  public:
    explicit TGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}

    // Wide enough for the title with as much room after it as before it.
    QSize minimumSizeHint() const override;
};
