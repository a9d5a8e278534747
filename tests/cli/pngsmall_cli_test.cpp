// --png-small on the example and golden projects: every file keeps its pixels (decoded by
// PIL) and is at most as large as optipng -o2 makes the file written without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "cli_support.h"
#include "pil.h"

namespace {

// Every project the test exports: the examples and the golden table.
QStringList Projects() {
    // The examples come first and then the golden projects, each group in name order, so runs go
    // through them in the same sequence.
    QStringList projects;
    for (const QString& folder : {QStringLiteral(BREVIN_EXAMPLES), QStringLiteral(BREVIN_GOLDEN)})
        for (const QString& name :
             QDir(folder).entryList({QStringLiteral("*.btn")}, QDir::Files, QDir::Name))
            projects << QDir(folder).filePath(name);
    return projects;
}

}  // namespace

// Exports each project with and without --png-small, then lets optipng work on the plain file to
// get the size to beat.
TEST(PngSmall, TheExamplesKeepTheirPixelsInFilesNoLargerThanOptipngMakes) {
    const QStringList projects = Projects();
    // Guards against a wrong or empty folder, with which the loop would check nothing and the test
    // would pass.
    ASSERT_GE(projects.size(), 14);
    QTemporaryDir out;
    int files = 0;
    for (const QString& project : projects) {
        SCOPED_TRACE(project.toStdString());
        const QString name = QFileInfo(project).completeBaseName();
        // Each project has its own pair of folders, so equal image names from different projects
        // do not overwrite each other.
        const QString today = out.filePath(name + "/today"), small = out.filePath(name + "/small");
        ASSERT_TRUE(QDir().mkpath(today) && QDir().mkpath(small));
        RunSetup setup;
        setup.folder = QFileInfo(project).absolutePath();  // textures are named relatively
        const Result a = RunProgram(setup, {"-q", "-f", "png", "-o", today, project});
        ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
        const Result b =
            RunProgram(setup, {"-q", "-f", "png", "--png-small", "-o", small, project});
        ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
        const QStringList images = QDir(today).entryList({"*.png"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(images.isEmpty());
        EXPECT_EQ(QDir(small).entryList({"*.png"}, QDir::Files, QDir::Name), images);
        for (const QString& image : images) {
            SCOPED_TRACE(image.toStdString());
            const QString plain = QDir(today).filePath(image);
            const QString smaller = QDir(small).filePath(image);
            const Decoded before = DecodeWithPil(plain), after = DecodeWithPil(smaller);
            EXPECT_EQ(after.rgba, before.rgba);
            // Equal bytes alone do not fix the shape: 2 x 8 and 4 x 4 pixels both take 64 bytes.
            // With the width equal too, the height must be.
            EXPECT_EQ(after.width, before.width);
            const QString optimised = out.filePath("optipng.png");
            // One path serves every image, so the last result is removed first and its size cannot
            // be taken for this one's.
            QFile::remove(optimised);
            QProcess optipng;
            optipng.start("optipng", {"-quiet", "-o2", "-out", optimised, plain});
            ASSERT_TRUE(optipng.waitForFinished(120000)) << "optipng (scripts/install-deps.sh)";
            ASSERT_EQ(optipng.exitCode(), 0) << optipng.readAllStandardError().toStdString();
            // An equal size is enough; only a larger file fails.
            EXPECT_LE(QFileInfo(smaller).size(), QFileInfo(optimised).size());
            ++files;
        }
    }
    // A floor on the images compared over all projects, so an export that quietly writes fewer
    // files is noticed.
    EXPECT_GE(files, 60);
}
