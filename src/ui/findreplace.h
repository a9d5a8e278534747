#pragma once
// FindReplaceDialog: a small modeless find-and-replace dialog. It does no searching
// itself; its buttons emit the texts and options, and the window that owns it searches.
// The search always runs forward, so the dialog has no direction option.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class FindReplaceDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FindReplaceDialog(QWidget* parent = nullptr);

    QLineEdit* FindEdit() const { return findEdit_; }
    QLineEdit* ReplaceEdit() const { return replaceEdit_; }
    QCheckBox* WholeWordBox() const { return wholeWord_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }

  signals:
    void findNext(const QString& text, bool wholeWord, bool matchCase);
    void replace(const QString& text, const QString& replacement, bool wholeWord, bool matchCase);
    void replaceAll(const QString& text, const QString& replacement, bool wholeWord,
                    bool matchCase);

  private:
    void UpdateButtons();

    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QPushButton* findButton_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
};
