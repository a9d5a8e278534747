// The exporter's files for a table of styles in every format, compared by SHA-256 with the
// list in tests/golden/expected.sha256. A change of any byte of any image shows here with
// the project, format and file it concerns.
//
// After a deliberate change of the output, rewrite the list with
//   BREVIN_UPDATE_GOLDEN=1 build/bin/test_cli --gtest_filter='Golden.*'
// and say in the commit why the images changed.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "cli_support.h"

namespace {

const QString kGolden = QStringLiteral(BREVIN_GOLDEN);

// Every file below `folder`, by its path relative to `base`, with its hash.
void HashFiles(const QString& base, const QString& folder, std::map<QString, QString>& out) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QByteArray bytes = f.readAll();
        // The preview page names its images by their place on this machine.
        if (name.endsWith(".html")) bytes.replace(QFile::encodeName(folder), "FOLDER");
        out[QDir(base).relativeFilePath(f.fileName())] = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
}

std::map<QString, QString> ReadList(const QString& path) {
    std::map<QString, QString> list;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return list;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype gap = line.indexOf("  ");
        if (gap > 0)
            list[QString::fromUtf8(line.mid(gap + 2))] = QString::fromLatin1(line.left(gap));
    }
    return list;
}

}  // namespace

TEST(Golden, EveryStyleInEveryFormatKeepsItsBytes) {
    QTemporaryDir out;
    const QStringList projects =
        QDir(kGolden).entryList({QStringLiteral("*.btn")}, QDir::Files, QDir::Name);
    ASSERT_GE(projects.size(), 10);
    const std::map<QString, QStringList> formats = {
        {"png", {"-f", "png"}},
        {"bmp", {"-f", "bmp"}},
        {"gif", {"-f", "gif", "--gif-reduction", "quantize"}},
        {"gif-netscape", {"-f", "gif", "--gif-reduction", "netscape"}},
        {"jpg", {"-f", "jpg"}},
    };
    std::map<QString, QString> actual;
    for (const QString& project : projects) {
        for (const auto& [name, args] : formats) {
            const QString folder = out.filePath(QFileInfo(project).baseName() + "/" + name);
            ASSERT_TRUE(QDir().mkpath(folder));
            QStringList all = args;
            all << "-q"
                << "-o" << folder << project;
            // The preview page and its images once, with the example project.
            if (project.startsWith("01-") && name == "png") all.prepend("--preview");
            QProcess p;
            p.setWorkingDirectory(kGolden);  // the projects name their textures relatively
            p.start(QStringLiteral(BREVIN_RENDER), all);
            ASSERT_TRUE(p.waitForFinished(120000));
            ASSERT_EQ(p.exitCode(), 0) << project.toStdString() << " " << name.toStdString() << ": "
                                       << p.readAllStandardError().toStdString();
            HashFiles(out.path(), folder, actual);
        }
    }
    const QString listPath = kGolden + "/expected.sha256";
    if (qEnvironmentVariableIsSet("BREVIN_UPDATE_GOLDEN")) {
        QFile f(listPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const auto& [file, hash] : actual) f.write((hash + "  " + file + "\n").toUtf8());
        GTEST_SKIP() << "wrote " << listPath.toStdString();
    }
    const std::map<QString, QString> expected = ReadList(listPath);
    ASSERT_FALSE(expected.empty()) << "no list at " << listPath.toStdString();
    for (const auto& [file, hash] : expected) {
        const auto found = actual.find(file);
        if (found == actual.end())
            ADD_FAILURE() << file.toStdString() << " was not written";
        else
            EXPECT_EQ(found->second, hash) << file.toStdString() << " changed";
    }
    for (const auto& [file, hash] : actual)
        EXPECT_TRUE(expected.count(file)) << file.toStdString() << " is new";
}
