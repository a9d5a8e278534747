/*
 * Wraps an embedded browser in a top-level window with back and forward buttons. The browser comes
 * from a replaceable factory and is reached only through the PreviewBrowser interface. Its title
 * signal feeds the window title, and ShowPage can be called again and again on the same window.
 */
#include "ui/helpwindow.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/webbrowser.h"

namespace {

const QString kTitle = QStringLiteral("Brevin help");

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kTitle);
    resize(900, 700);

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("HelpBack"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setToolTip(QStringLiteral("back"));
    auto* forward = new QToolButton(this);
    forward->setObjectName(QStringLiteral("HelpForward"));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    forward->setToolTip(QStringLiteral("forward"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();

    browser_ = EmbeddedBrowserFactory()(this);
    // A browser that the factory left without a parent gets this window, so that it is deleted
    // with it.
    if (!browser_->parent()) browser_->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(browser_->Widget(), 1);

    connect(back, &QToolButton::clicked, browser_, &PreviewBrowser::Back);
    connect(forward, &QToolButton::clicked, browser_, &PreviewBrowser::Forward);
    // The window takes the title of the page it shows.
    connect(browser_, &PreviewBrowser::titleChanged, this,
            [this](const QString& title) { setWindowTitle(title.isEmpty() ? kTitle : title); });
}

void HelpWindow::ShowPage(const QString& pagePath) {
    browser_->Navigate(pagePath);
    show();
    // A window already open behind others would stay there after show() alone.
    raise();
    activateWindow();
}
