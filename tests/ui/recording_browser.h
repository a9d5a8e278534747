#pragma once
// A stand-in for the embedded browser that keeps the pages it was asked to show, and a
// guard that puts it in the windows' browser factory for a test's lifetime.
#include <QStringList>
#include <QWidget>
#include <functional>

#include "ui/webbrowser.h"

class RecordingBrowser : public PreviewBrowser {
  public:
    explicit RecordingBrowser(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    void Navigate(const QString& path) override { navigated << path; }
    void Reload() override {}
    void Back() override {}
    void Forward() override {}
    // Every page any recording browser was asked to show, in order.
    static inline QStringList navigated;

  private:
    QWidget* widget_;
};

class RecordingBrowsers {
  public:
    RecordingBrowsers() : saved_(EmbeddedBrowserFactory()) {
        EmbeddedBrowserFactory() = [](QWidget* parent) { return new RecordingBrowser(parent); };
        RecordingBrowser::navigated.clear();
    }
    ~RecordingBrowsers() { EmbeddedBrowserFactory() = saved_; }

  private:
    std::function<PreviewBrowser*(QWidget*)> saved_;
};
