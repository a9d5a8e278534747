// Bad input given to the exporter: each case ends with a clear message and exit code 1
// (or a complete export), never a crash, a broken image or a file outside the folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "cli_support.h"

namespace {

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A small file system mounted over a folder for one test. Needs root and a system that
// allows mounting; Mounted() tells whether it worked.
class Mount {
  public:
    Mount(const QString& folder, unsigned long flags, const char* options)
        : folder_(QFile::encodeName(folder)) {
        ok_ =
            ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs", flags, options) == 0;
    }
    ~Mount() {
        if (ok_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool Mounted() const { return ok_; }

  private:
    QByteArray folder_;
    bool ok_ = false;
};

}  // namespace

TEST(Robustness, ProjectsThatAreNotProjectsAreRefused) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("out");
    QByteArray junk(20000, '\0');
    QRandomGenerator random(7);
    for (char& c : junk) c = char(random.bounded(256));
    WriteFile(dir.filePath("junk.btn"), junk);
    WriteFile(dir.filePath("empty.btn"), "");
    // Over the size limit; sparse, so it takes no disk.
    {
        QFile big(dir.filePath("big.btn"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("[text]\r\nmorecaptions=big\r\n");
        ASSERT_TRUE(big.resize(qint64(100) << 20));
    }
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"junk.btn", "is not a project file"},
                 {"empty.btn", "is not a project file"},
                 {"big.btn", "is too large to be a project file"}};
    for (const auto& c : cases) {
        const Result r = Render({"-o", dir.filePath("out"), dir.filePath(c.file)});
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_TRUE(FilesIn(dir.filePath("out")).isEmpty());
}

TEST(Robustness, AbsurdSizesAndHugeCaptions) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("huge.btn"),
              "[dimensions]\r\nbutwidth=100000\r\nbutheight=100000\r\n"
              "[font]\r\ncbAntiAliasFont=4\r\n[text]\r\nmorecaptions=A\r\n");
    Result r = Render({"-q", "-o", dir.path(), dir.filePath("huge.btn")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("too large to render")) << r.err.toStdString();
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"huge.btn"});

    // A caption of 100 000 characters renders; its file name is cut.
    QDir(dir.path()).mkdir("out");
    WriteFile(dir.filePath("long.btn"), "[font]\r\ncbAntiAliasFont=4\r\n[text]\r\nmorecaptions=" +
                                            QByteArray(100000, 'W') + "^ok\r\nprefix=\r\n");
    r = Render({"-q", "-o", dir.filePath("out"), dir.filePath("long.btn")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList files = FilesIn(dir.filePath("out"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], "ok.png");
    EXPECT_LT(files[1].size(), 40);
    EXPECT_EQ(QImage(dir.filePath("out/" + files[1])).size(), QSize(316, 86));
}

TEST(Robustness, LargeButtonsThatFitInMemoryAreExported) {
    QTemporaryDir dir;
    const struct {
        int w, h, quality;  // anti-alias "superb" is S = 9, "better" S = 5
    } cases[] = {{800, 600, 4}, {2000, 800, 2}};
    for (const auto& c : cases) {
        const QString name = QString("b%1x%2").arg(c.w).arg(c.h);
        WriteFile(dir.filePath(name + ".btn"),
                  QString("[dimensions]\r\nbutwidth=%1\r\nbutheight=%2\r\n"
                          "[font]\r\ncbAntiAliasFont=%3\r\n[text]\r\nmorecaptions=Large\r\n"
                          "prefix=%4_\r\n")
                      .arg(c.w)
                      .arg(c.h)
                      .arg(c.quality)
                      .arg(name)
                      .toUtf8());
        const Result r = Render({"-q", "-o", dir.path(), dir.filePath(name + ".btn")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(QImage(dir.filePath(name + "_large.png")).size(), QSize(c.w, c.h))
            << name.toStdString();
    }
}

TEST(Robustness, AFullDiskEndsTheExportAndKeepsTheFilesThatWereThere) {
    QTemporaryDir dir;
    const QString out = dir.filePath("small");
    QDir(dir.path()).mkdir("small");
    Mount disk(out, 0, "size=64k");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    WriteFile(out + "/up_a.bmp", "the old image");
    // Each BMP of the default button takes 82 KB: the first that does not fit ends it.
    WriteFile(dir.filePath("p.btn"), "[text]\r\nmorecaptions=a^b^c\r\n");
    const Result r = Render({"-q", "-f", "bmp", "-o", out, dir.filePath("p.btn")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Error writing file " + out + "/up_a.bmp")) << r.err.toStdString();
    // No broken image and no temporary file; the file of that name from before is whole.
    EXPECT_EQ(FilesIn(out), QStringList{"up_a.bmp"});
    QFile old(out + "/up_a.bmp");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old image");
}

TEST(Robustness, UnwritableAndVanishingFolders) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    QDir(dir.path()).mkdir("locked");
    Mount readOnly(locked, MS_RDONLY, "size=64k");
    if (!readOnly.Mounted()) {
        // Without root a folder without write permission shows the same.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    if (::geteuid() == 0 && !readOnly.Mounted()) GTEST_SKIP() << "cannot lock a folder as root";
    Result r = Render({"-q", "-o", locked, kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot be written")) << r.err.toStdString();

    // The output folder disappears while the export runs.
    const QString out = dir.filePath("out");
    QDir(dir.path()).mkdir("out");
    QByteArray captions;
    for (int i = 0; i < 300; ++i) captions += "caption " + QByteArray::number(i) + '^';
    WriteFile(dir.filePath("many.btn"),
              "[font]\r\ncbAntiAliasFont=4\r\n[text]\r\nmorecaptions=" + captions + "\r\n");
    QProcess p;
    p.start(QStringLiteral(BREVIN_RENDER), {"-o", out, dir.filePath("many.btn")});
    ASSERT_TRUE(p.waitForReadyRead(60000));  // the first file is written
    // The exporter keeps adding files while they are removed: try until the folder is gone.
    bool removed = false;
    for (int attempt = 0; attempt < 1000 && !removed; ++attempt)
        removed = QDir(out).removeRecursively();
    ASSERT_TRUE(removed);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    // Whether the folder went before a file was begun or while one was written.
    EXPECT_TRUE(err.contains("Cannot create file " + out.toLocal8Bit()) ||
                err.contains("Error writing file " + out.toLocal8Bit()))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}
