/*
 * Widens the plain group box's minimum so that the title fits where the style puts it.
 */
#include "ui/groupbox.h"

#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

QSize TGroupBox::minimumSizeHint() const {
    QSize size = QGroupBox::minimumSizeHint();
    if (title().isEmpty()) return size;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect label =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int before = std::max(0, label.left());
    // A label at x 11 that is 60 wide asks for 11 + 60 + 11 = 82.
    size.setWidth(std::max(size.width(), before + label.width() + before));
    return size;
}
