#pragma once
// A captioned group of radio buttons addressed by item index, -1 selecting none.

#include <QButtonGroup>
#include <QStringList>

#include "ui/groupbox.h"

class QRadioButton;

class TRadioGroup : public TGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ Items WRITE SetItems)
    Q_PROPERTY(int columns READ Columns WRITE SetColumns)

  public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const;
    // Replaces the items; the selection is kept when its index still exists.
    void SetItems(const QStringList& items);
    // Renames the items in place; a list never grows or shrinks this way.
    void SetItemTexts(const QStringList& texts);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int Count() const { return int(buttons_.size()); }

    int ItemIndex() const { return index_; }
    // Selects an item without emitting clicked(); -1 (or any index outside) selects none.
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

  signals:
    // The user picked an item.
    void clicked(int index);

  private:
    void Relayout();

    QButtonGroup group_;
    QList<QRadioButton*> buttons_;
    int index_ = -1;
    int columns_ = 1;
};
