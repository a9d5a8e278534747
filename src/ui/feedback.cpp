/*
 * Shows a short message in a strip that hides itself after a while, with a link-like button for a
 * folder that goes with it. ShowMessage stores the whole text and the folder and starts the timer;
 * the timeout runs Clear, which empties both. The label holds just a shortened copy, made again
 * from the stored text on each resize.
 */
#include "ui/feedback.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

FeedbackPanel::FeedbackPanel(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(this)),
      open_(new QPushButton(QStringLiteral("Open folder"), this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("FeedbackPanel"));
    label_->setObjectName(QStringLiteral("FeedbackText"));
    label_->setTextFormat(Qt::PlainText);  // paths and texts of language files
    label_->setMinimumWidth(1);
    // With the width hint ignored, a long message is shortened to the room there is and does not
    // widen the window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    open_->setObjectName(QStringLiteral("BtnOpenFolder"));
    open_->setFlat(true);
    open_->setCursor(Qt::PointingHandCursor);
    open_->setStatusTip(QStringLiteral("open the folder with the desktop's file manager"));
    open_->setToolTip(open_->statusTip());
    open_->setFocusPolicy(Qt::NoFocus);
    // Link-like: blue and underlined, no frame.
    open_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #0044CC; text-decoration: underline; border: none; padding: 0 "
        "4px; background: transparent; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label_, 1);
    layout->addWidget(open_);
    timer_->setSingleShot(true);
    timer_->setInterval(kShowTime);
    connect(timer_, &QTimer::timeout, this, &FeedbackPanel::Clear);
    connect(open_, &QPushButton::clicked, this, &FeedbackPanel::OpenFolder);
    hide();
}

// Returns a reference to one function shared by all panels, so a caller can assign another opener
// in place of the desktop's.
std::function<bool(const QUrl&)>& FeedbackPanel::Opener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

void FeedbackPanel::ShowMessage(const QString& text, const QString& folder) {
    text_ = text;
    folder_ = folder;
    open_->setVisible(!folder.isEmpty());
    ShowText();
    const bool was = isVisible();
    show();
    // Starting a running timer begins its interval again, so a new message gets its full time.
    timer_->start();
    if (!was) emit shownChanged(true);
}

void FeedbackPanel::Clear() {
    timer_->stop();
    // Read before hiding, so shownChanged reports real changes only; clearing a hidden panel emits
    // nothing.
    const bool was = isVisible();
    hide();
    text_.clear();
    folder_.clear();
    label_->clear();
    if (was) emit shownChanged(false);
}

void FeedbackPanel::OpenFolder() {
    if (folder_.isEmpty()) return;
    Opener()(QUrl::fromLocalFile(QDir::cleanPath(folder_)));
}

void FeedbackPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ShowText();
}

void FeedbackPanel::ShowText() {
    // A long path is shortened in its middle; the whole text is the tool tip.
    label_->setText(
        label_->fontMetrics().elidedText(text_, Qt::ElideMiddle, std::max(1, label_->width())));
    label_->setToolTip(text_);
}

QString FillPlaceholders(QString text, const QStringList& values) {
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, value);
        // The search goes on behind the inserted value, so a "%s" inside a value is not filled:
        // "Saved %s to %s" with "a%s" and "b" gives "Saved a%s to b". Surplus values are dropped
        // and surplus placeholders stay.
        from = at + value.size();
    }
    return text;
}
