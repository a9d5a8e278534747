// Bad input given to the exporter: each case ends with a clear message and exit code 1
// (or a complete export), never a crash, a broken image or a file outside the folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "cli_support.h"
#include "files.h"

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
    // A FIFO would wait for a writer for ever, /dev/zero would fill the memory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.btn")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.btn")));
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
                 {"fifo.btn", "is not a project file"},
                 {"zero.btn", "is not a project file"},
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
    EXPECT_TRUE(r.err.contains("Error writing file " + out + "/up_a.bmp: No space left on device"))
        << r.err.toStdString();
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

TEST(Robustness, EntriesOfTheOutputFolderAreReplacedNeverFollowed) {
    QTemporaryDir dir, elsewhere;
    const QString out = dir.filePath("out");
    QDir(dir.path()).mkdir("out");
    const QString precious = elsewhere.filePath("precious");
    WriteFile(precious, "precious");
    // Named like the buttons: a link out of the folder, a dangling one, a FIFO.
    ASSERT_TRUE(QFile::link(precious, out + "/up_a.png"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("created"), out + "/up_b.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(out + "/up_c.png").constData(), 0644), 0);
    WriteFile(dir.filePath("p.btn"), "[text]\r\nmorecaptions=a^b^c\r\n");
    QProcess p;
    p.start(QStringLiteral(BREVIN_RENDER), {"-q", "-o", out, dir.filePath("p.btn")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        FAIL() << "the export hangs";
    }
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(FilesIn(out), (QStringList{"up_a.png", "up_b.png", "up_c.png"}));
    for (const char* name : {"up_a.png", "up_b.png", "up_c.png"}) {
        const QFileInfo info(out + "/" + name);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name;
        EXPECT_EQ(QImage(info.filePath()).size(), QSize(316, 86)) << name;
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"precious"});
    QFile kept(precious);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "precious");
}

TEST(Robustness, TwoExportsIntoOneFolderLeaveCompleteImages) {
    QTemporaryDir dir;
    QByteArray captions;
    for (int i = 0; i < 12; ++i) captions += "caption " + QByteArray::number(i) + '^';
    const QByteArray common =
        "[dimensions]\r\nbutwidth=600\r\nbutheight=400\r\n[text]\r\n"
        "morecaptions=" +
        captions + "\r\n[colors]\r\nbackground=";
    WriteFile(dir.filePath("red.btn"), common + "$000000FF\r\n");
    WriteFile(dir.filePath("blue.btn"), common + "$00FF0000\r\n");
    for (const char* folder : {"red", "blue", "both"}) QDir(dir.path()).mkdir(folder);
    for (const char* name : {"red", "blue"}) {
        const Result r = Render(
            {"-q", "-f", "bmp", "-o", dir.filePath(name), dir.filePath(QString(name) + ".btn")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // The same names at the same time, again and again.
    for (int round = 0; round < 3; ++round) {
        QProcess red, blue;
        red.start(QStringLiteral(BREVIN_RENDER),
                  {"-q", "-f", "bmp", "-o", dir.filePath("both"), dir.filePath("red.btn")});
        blue.start(QStringLiteral(BREVIN_RENDER),
                   {"-q", "-f", "bmp", "-o", dir.filePath("both"), dir.filePath("blue.btn")});
        ASSERT_TRUE(red.waitForFinished(120000) && blue.waitForFinished(120000));
        ASSERT_EQ(red.exitCode() + blue.exitCode(), 0);
        const QStringList files = FilesIn(dir.filePath("both"));
        ASSERT_EQ(files, FilesIn(dir.filePath("red")));
        for (const QString& file : files) {
            const QByteArray bytes = ReadBytes(dir.filePath("both/" + file));
            EXPECT_TRUE(bytes == ReadBytes(dir.filePath("red/" + file)) ||
                        bytes == ReadBytes(dir.filePath("blue/" + file)))
                << "round " << round << ": " << file.toStdString() << " is neither image";
        }
    }
}

TEST(Robustness, NamesAtTheLengthLimitAreWritten) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("out");
    // 246 + "abc" + ".png": 253 characters.
    WriteFile(dir.filePath("p.btn"),
              "[text]\r\nmorecaptions=abc\r\nprefix=" + QByteArray(246, 'p') + "\r\nusefix=1\r\n");
    const Result r = Render({"-q", "-o", dir.filePath("out"), dir.filePath("p.btn")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString name = QString(246, u'p') + "abc.png";
    EXPECT_EQ(FilesIn(dir.filePath("out")), QStringList{name});
}
