/*
 * Builds the controls of the dialog and turns button presses into signals. Each press reads the
 * texts and both options from the fields at that moment, so no search is stored between presses.
 * UpdateButtons ties the three action buttons to the search text; the constructor also calls it
 * once, because an empty new field emits no textChanged by itself.
 */
#include "ui/findreplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindReplaceDialog::FindReplaceDialog(QWidget* parent)
    : QDialog(parent),
      findEdit_(new QLineEdit(this)),
      replaceEdit_(new QLineEdit(this)),
      wholeWord_(new QCheckBox(tr("Match &whole word only"), this)),
      matchCase_(new QCheckBox(tr("Match &case"), this)),
      findButton_(new QPushButton(tr("&Find Next"), this)),
      replaceButton_(new QPushButton(tr("&Replace"), this)),
      replaceAllButton_(new QPushButton(tr("Replace &All"), this)) {
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(tr("Replace"));
    // CustomizeWindowHint switches off the default title bar hints, so only the title and the
    // close button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    findEdit_->setObjectName(QStringLiteral("FindEdit"));
    replaceEdit_->setObjectName(QStringLiteral("ReplaceEdit"));
    wholeWord_->setObjectName(QStringLiteral("CBWholeWord"));
    matchCase_->setObjectName(QStringLiteral("CBMatchCase"));
    findButton_->setObjectName(QStringLiteral("BtnFindNext"));
    replaceButton_->setObjectName(QStringLiteral("BtnReplace"));
    replaceAllButton_->setObjectName(QStringLiteral("BtnReplaceAll"));
    auto* closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("BtnCloseFind"));
    // Enter in one of the text fields presses the default button, so it starts a search as long as
    // the button is enabled.
    findButton_->setDefault(true);

    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    // The buddy lets the label's mnemonic, Alt+N for this one, move the focus to the field beside
    // it.
    findLabel->setBuddy(findEdit_);
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replaceEdit_);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findEdit_, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(replaceEdit_, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(wholeWord_);
    left->addWidget(matchCase_);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findButton_);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAllButton_);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(findEdit_, &QLineEdit::textChanged, this, &FindReplaceDialog::UpdateButtons);
    // The texts go out as typed, without trimming or other changes, and the replacement is left
    // out because a plain search has no use for it.
    connect(findButton_, &QPushButton::clicked, this, [this] {
        emit findNext(findEdit_->text(), wholeWord_->isChecked(), matchCase_->isChecked());
    });
    connect(replaceButton_, &QPushButton::clicked, this, [this] {
        emit replace(findEdit_->text(), replaceEdit_->text(), wholeWord_->isChecked(),
                     matchCase_->isChecked());
    });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] {
        emit replaceAll(findEdit_->text(), replaceEdit_->text(), wholeWord_->isChecked(),
                        matchCase_->isChecked());
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    UpdateButtons();
}

// Nothing to search for, nothing to press.
void FindReplaceDialog::UpdateButtons() {
    // Spaces count as text here: a single space already enables the buttons. An empty replacement
    // does not matter, since replacing with nothing is a deletion.
    const bool any = !findEdit_->text().isEmpty();
    findButton_->setEnabled(any);
    replaceButton_->setEnabled(any);
    replaceAllButton_->setEnabled(any);
}
