// The gallery's styles (gallery/*.btn) as the exporter reads them: every one is a project
// that reads without a warning, writes every state of every caption, and keeps its captions'
// contrast at AA or better in every state (--strict fails on any warning).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include "cli_support.h"
#include "platform/inifile.h"

namespace {

const QString kGallery = QStringLiteral(BREVIN_SOURCE "/gallery");

QStringList GalleryFiles() {
    QStringList out;
    for (const QFileInfo& f : QDir(kGallery).entryInfoList({"*.btn"}, QDir::Files, QDir::Name))
        out << f.filePath();
    return out;
}

TEST(GalleryFiles, HoldAtLeast24StylesInEveryGroup) {
    const QStringList files = GalleryFiles();
    EXPECT_GE(files.size(), 24);
    QSet<QString> groups;
    for (const QString& path : files) {
        const QString base = QFileInfo(path).completeBaseName();
        groups.insert(base.left(base.indexOf('-')));
        // A few captions of its own: the gallery starts a menu, not a single button.
        const QString captions = IniFile(path).ReadString("text", "morecaptions", "");
        EXPECT_GE(captions.split('^').size(), 3) << qPrintable(path);
    }
    for (const char* group : {"flat", "glossy", "pill", "rounded", "tabs", "game", "email"})
        EXPECT_TRUE(groups.contains(QString::fromLatin1(group))) << group;
    // Every file's first word is one of the groups.
    EXPECT_EQ(groups.size(), 7) << qPrintable(QStringList(groups.values()).join(' '));
}

// Each file reads without a warning and every image of it (each state of each caption, in a
// sprite sheet and one by one) has a caption of at least AA contrast: --strict exits 0.
TEST(GalleryFiles, ReadWithoutAWarningAndKeepAAContrastInEveryState) {
    for (const QString& path : GalleryFiles()) {
        SCOPED_TRACE(path.toStdString());
        for (const QStringList& extra : {QStringList{}, QStringList{"--sprite"}}) {
            QTemporaryDir out;
            ASSERT_TRUE(out.isValid());
            const Result r =
                Render(QStringList{"--strict", "--json", "-o", out.path()} + extra << path);
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
            EXPECT_EQ(r.err, QString());
            const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
            EXPECT_TRUE(json.value("warnings").toArray().isEmpty());
            const QJsonArray files = json.value("files").toArray();
            ASSERT_FALSE(files.isEmpty());
            // Every image was measured: a caption whose figure is missing was not judged.
            for (const QJsonValue& f : files) {
                const QJsonObject file = f.toObject();
                if (file.value("kind").toString() != "image") continue;
                EXPECT_TRUE(file.contains("contrast") || file.contains("contrasts"))
                    << qPrintable(file.value("path").toString());
            }
        }
    }
}

}  // namespace
