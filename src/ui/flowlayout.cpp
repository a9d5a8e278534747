/*
 * Breaks a list of layout items into rows. Arrange does the work in both modes: heightForWidth
 * runs it to measure, setGeometry runs it to place, so the measured height and the real rows
 * cannot disagree. Items are owned by the layout from addItem on, until takeAt hands them back to
 * the caller.
 */
#include "ui/flowlayout.h"

#include <QBoxLayout>
#include <algorithm>

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::TakeItems(QBoxLayout* from) {
    setContentsMargins(from->contentsMargins());
    setSpacing(from->spacing());
    // Taking from index 0 until nothing is left keeps the order. Deleting a widget's item leaves
    // the widget itself alive; items without a widget move over as they are.
    while (QLayoutItem* item = from->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A widget is taken over by its own item of this layout.
            delete item;
            addWidget(w);
        } else {
            addItem(item);
        }
    }
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        // Empty items, such as hidden widgets and spacers, take neither width nor spacing.
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += (width ? spacing() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    // Rows of items [first, end): the row is filled, then placed at its height.
    for (qsizetype first = 0; first < items_.size();) {
        int width = 0, height = 0;
        qsizetype end = first;
        for (; end < items_.size(); ++end) {
            const QLayoutItem* item = items_[end];
            if (item->isEmpty()) continue;
            const QSize hint = item->sizeHint();
            const int next = width + (width ? spacing() : 0) + hint.width();
            // The test on width lets the first item of a row in even if it is too wide, so every
            // pass moves on. With an area of 100 and spacing 5, widths 40, 40 and 30 give 40, 85
            // and 120: the third begins a new row.
            if (width && next > area.width()) break;
            width = next;
            height = std::max(height, hint.height());
        }
        if (place) {
            int x = area.left();
            for (qsizetype i = first; i < end; ++i) {
                QLayoutItem* item = items_[i];
                if (item->isEmpty()) continue;
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, top + (height - hint.height()) / 2), hint));
                x += hint.width() + spacing();
            }
        }
        top += height + (end < items_.size() ? spacing() : 0);
        first = end;
    }
    return top - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
