#pragma once
// Running brevin-render as users run it, for the exporter's tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct Result {
    int exitCode = -1;
    QString out, err;
};

inline Result Render(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(BREVIN_RENDER), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

inline const QString kExample = QStringLiteral(BREVIN_EXAMPLES "/menu.btn");
// The same menu with a hover and a pressed look.
inline const QString kStatesExample = QStringLiteral(BREVIN_EXAMPLES "/menu-states.btn");

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
