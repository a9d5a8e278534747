#pragma once
// A layout that lines its items up in a row and begins another row where the width ends,
// so a tool bar on a narrow window keeps every control instead of cutting the last ones.
// Items keep their size hints and are centred in the height of their row.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
    Q_OBJECT

  public:
    explicit FlowLayout(QWidget* parent = nullptr) : QLayout(parent) {}
    ~FlowLayout() override;

    // Takes the items of `from` (which is left empty) with its margins and spacing.
    void TakeItems(QBoxLayout* from);

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One row.
    QSize sizeHint() const override;
    // The widest item.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in `rect` (or only measures) and gives the height they take.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};
