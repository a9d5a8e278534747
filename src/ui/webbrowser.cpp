#include "ui/webbrowser.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>
#include <QWebEngineView>

namespace {

// The sandbox is set up when the browser engine starts, that is when the first view is
// created; the variable only has to be in place before that.
void DisableSandboxForRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

std::function<PreviewBrowser*(QWidget* parent)>& EmbeddedBrowserFactory() {
    static std::function<PreviewBrowser*(QWidget*)> factory = [](QWidget* parent) {
        return new WebEngineBrowser(parent);
    };
    return factory;
}

void PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    DisableSandboxForRoot();
}

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : PreviewBrowser(parent) {
    DisableSandboxForRoot();
    view_ = new QWebEngineView(parent);
    connect(view_, &QWebEngineView::titleChanged, this, &PreviewBrowser::titleChanged);
}

QWidget* WebEngineBrowser::Widget() {
    return view_;
}

void WebEngineBrowser::Navigate(const QString& filePath) {
    view_->load(QUrl::fromLocalFile(filePath));
}

void WebEngineBrowser::Reload() {
    view_->reload();
}

void WebEngineBrowser::Back() {
    view_->back();
}

void WebEngineBrowser::Forward() {
    view_->forward();
}
