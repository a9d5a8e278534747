#pragma once
// The base of the main window's tests: each test gets its own configuration folder, so
// settings written at exit go to the run's own, and the dialogs it replaces are put back
// afterwards. The file dialog answers from `files` in order (cancelled when it is empty)
// and keeps every request.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "ui/mainform.h"

// Writes `bytes` into a new file at `path`, making its folder.
inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = TMainForm::Dialogs();
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        TMainForm::Dialogs().file =
            [this](QWidget*, const FileDialogRequest& r) -> std::optional<FileDialogResult> {
            requests.push_back(r);
            if (files.empty()) return std::nullopt;
            const QString path = files.front();
            files.pop_front();
            return FileDialogResult{path, 0};
        };
    }
    void TearDown() override {
        TMainForm::Dialogs() = saved;
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    // A shown main window that has had its first activation.
    std::unique_ptr<TMainForm> Start(const QStringList& args = {}) {
        auto form = std::make_unique<TMainForm>(args);
        form->show();
        QTest::qWait(20);
        return form;
    }

    DialogHooks saved;
    QByteArray savedConfigHome;
    QTemporaryDir config;
    std::deque<QString> files;
    std::vector<FileDialogRequest> requests;
};
