/*
 * Keeps a row of radio buttons in step with one index. The button group only reports clicks;
 * SetItemIndex() is the place that decides which button is checked, for clicks and for calls from
 * the program alike.
 */
#include "ui/radiogroup.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : TGroupBox(parent) {
    group_.setExclusive(false);  // lets SetItemIndex(-1) clear every button
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setVerticalSpacing(1);
    // In a non-exclusive group a click on the checked button unchecks it; SetItemIndex() checks it
    // again and clears the others before clicked() goes out.
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
        SetItemIndex(id);
        emit clicked(id);
    });
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* b : buttons_) items << b->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* b : buttons_) {
        group_.removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
        buttons_ << b;
        group_.addButton(b, i);
    }
    Relayout();
    // The new buttons start unchecked, so the old index is applied afresh; one beyond the new list
    // becomes -1.
    const int keep = index_;
    index_ = -1;
    SetItemIndex(keep);
}

void TRadioGroup::SetItemTexts(const QStringList& texts) {
    for (int i = 0; i < buttons_.size() && i < texts.size(); ++i) buttons_[i]->setText(texts[i]);
}

void TRadioGroup::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    Relayout();
}

void TRadioGroup::Relayout() {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    // Rounds up, and items run down the columns: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3
    // rows, so items 0 to 2 fill the first column and 3 and 4 the second.
    const int rows = (int(buttons_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < buttons_.size(); ++i)
        layout->addWidget(buttons_[i], i % std::max(1, rows), i / std::max(1, rows));
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= buttons_.size()) index = -1;
    index_ = index;
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool on = i == index;
        if (buttons_[i]->isChecked() != on) buttons_[i]->setChecked(on);
    }
}

QRadioButton* TRadioGroup::Button(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}
