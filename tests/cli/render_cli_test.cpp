/*
 * Runs the command-line renderer as a user would and judges it by its exit code, its two output
 * streams and the files it leaves behind. The tests that need files write small .btn projects into
 * a temporary folder, pass them to Render and then inspect the output folder. Exit code 0 stands
 * for a finished export, 1 for input that cannot be exported and 2 for a wrong command line.
 * Images are decoded by independent libraries or compared byte for byte, so the exporter does not
 * vouch for itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "avif.h"
#include "cli_support.h"
#include "export/formats.h"
#include "pil.h"

namespace {
// File names without extension that kExample yields, in the order of its captions. The order
// matters where printed lines are compared; a directory listing needs a sorted copy.
const QStringList kNames{"menu_home", "menu_aboutus", "menu_products", "menu_contactinfo",
                         "menu_uberuns"};
}  // namespace

TEST(RenderCli, WritesEveryCaptionInEveryFormat) {
    for (const FormatInfo& format : Formats()) {
        const QString fmt = QString::fromLatin1(format.name);
        const QString extension = QString::fromLatin1(format.extension);
        QTemporaryDir dir;
        // GIF holds at most 256 colours, so this run asks for a reduction; without one an image
        // with more colours ends the export with an error.
        const QStringList extra = format.id == ImageFormat::Gif
                                      ? QStringList{"--gif-reduction", "quantize"}
                                      : QStringList{};
        const Result r =
            Render(QStringList{"-q", "-f", fmt, "-o", dir.path()} << extra << kExample);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        QStringList expected;
        for (const QString& n : kNames) expected << n + extension;
        // entryList returns the names sorted, while kNames is in caption order: menu_aboutus comes
        // before menu_home on disk.
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected)
            << fmt.toStdString();
        const QString first = dir.filePath("menu_home" + extension);
        // PIL does not read AVIF; libavif does.
        const QSize size = [&] {
            if (format.id == ImageFormat::Avif) {
                const AvifDecoded image = DecodeAvifFile(first);
                return QSize(image.width, image.height);
            }
            const Decoded image = DecodeWithPil(first);
            return QSize(image.width, image.height);
        }();
        EXPECT_EQ(size, QSize(180, 44)) << fmt.toStdString();
    }
}

TEST(RenderCli, PrintsOneLinePerFileInOrder) {
    QTemporaryDir dir;
    // No -q here, since the printed paths are what is checked; with -q standard output stays
    // empty.
    const Result r = Render({"-o", dir.path(), kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList expected;
    for (const QString& n : kNames) expected << QDir(dir.path()).filePath(n + ".png");
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);

    // Lines that give one file name make one file and one line.
    WriteFile(dir.filePath("same.btn"), "[text]\r\nmorecaptions=Go^go^GO^Stop\r\n");
    // Go, go and GO all become up_go.png, so four captions give two files and two lines. The name
    // takes the place of the first caption that produced it.
    const Result same = Render({"-o", dir.path(), dir.filePath("same.btn")});
    ASSERT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(same.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{dir.filePath("up_go.png"), dir.filePath("up_stop.png")}));
}

TEST(RenderCli, UsageErrorsExitTwo) {
    const QStringList cases[] = {{},
                                 {"--no-such-option", kExample},
                                 {"-f", "tiff", kExample},
                                 {"--png-level", "12", kExample},
                                 {"--gif-reduction", "dither", kExample},
                                 {kExample, kExample}};
    for (const QStringList& args : cases) {
        // The row number comes from the address of args within cases, so the loop must bind by
        // reference; a copy would have an unrelated address. The number also identifies the first
        // row, whose joined arguments are empty.
        SCOPED_TRACE(testing::Message() << "row " << (&args - &cases[0]));
        const Result r = Render(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(Render({"--help"}).exitCode, 0);
    EXPECT_EQ(Render({"--version"}).exitCode, 0);
}

TEST(RenderCli, BadInputExitsOneWithAMessage) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("bad.btn"), "[colors]\r\nborder=purple-ish\r\n");
    // The message is a fragment looked for in standard error, so the text around it may change
    // without breaking the test.
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"-o", dir.filePath("missing"), kExample}, "does not exist"},
        {{"-o", dir.path(), dir.filePath("none.btn")}, "no such file"},
        {{"-o", dir.path(), dir.filePath("bad.btn")},
         "colors.border: 'purple-ish' is not a colour"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST(RenderCli, GifWithoutReductionOverflowsOnAGradientAndLeavesNoFile) {
    QTemporaryDir dir;
    // A caption filled with a black-to-white gradient and smoothed edges: far more than
    // 256 colours.
    WriteFile(
        dir.filePath("g.btn"),
        "[gradientT]\r\nuse=1\r\nkind=0\r\nbegincolor=clBlack\r\nendcolor=clWhite\r\n"
        "[font]\r\nsize=40\r\ncbAntiAliasFont=2\r\n[text]\r\nmorecaptions=One\r\nprefix=\r\n");
    const Result r = Render({"-f", "gif", "-o", dir.path(), dir.filePath("g.btn")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Color table overflow")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--gif-reduction")) << r.err.toStdString();  // the way out
    // The empty prefix makes the caption One give one.gif. This check has to precede the second
    // run, which writes that very name into the same folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("one.gif")));
    EXPECT_EQ(Render({"-q", "-f", "gif", "--gif-reduction", "netscape", "-o", dir.path(),
                      dir.filePath("g.btn")})
                  .exitCode,
              0);
    EXPECT_TRUE(QFile::exists(dir.filePath("one.gif")));
}

TEST(RenderCli, TexturesThatCannotBeUsedDoNotStopTheExport) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("broken.jpg"), "JFIF? no.");
    WriteFile(dir.filePath("t.btn"),
              "[texture]\r\nusebt=1\r\nfilebt=" + dir.filePath("broken.jpg").toUtf8() +
                  "\r\nfilete=" + dir.filePath("gone.png").toUtf8() +
                  "\r\n[text]\r\nmorecaptions=A\r\n");
    QDir(dir.path()).mkdir("out");
    // Even with -q the texture warnings must reach standard error; the option silences only the
    // list of files.
    const Result r = Render({"-q", "-o", dir.filePath("out"), dir.filePath("t.btn")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each is named, with its slot and state.
    EXPECT_TRUE(r.err.contains("warning: " + dir.filePath("broken.jpg") +
                               " (face texture of the normal state): Error with loading jpeg "
                               "image"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("warning: " + dir.filePath("gone.png") +
                               " (caption texture of the normal state): The file does not exist."))
        << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("out/up_a.png")));
}

// Joined unchanged, the name for x would be ../../x/../z, which from a/out resolves to z in the
// top folder. The listings below therefore cover the output folder and both folders above it.
TEST(RenderCli, NamesFromTheProjectStayInsideTheOutputFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a/out");
    WriteFile(dir.filePath("p.btn"),
              "[text]\r\nmorecaptions=x^y\r\nprefix=../../\r\nsuffix=/../z\r\n"
              "[files]\r\nufnamech=0\r\n");
    const Result r = Render({"-q", "-o", dir.filePath("a/out"), dir.filePath("p.btn")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Hidden files are included because a name that begins with dots would otherwise escape the
    // listing.
    const auto files = QDir::Files | QDir::Hidden;
    // Two files show that x and y also keep distinct names once the prefix and suffix are made
    // harmless.
    EXPECT_EQ(QDir(dir.filePath("a/out")).entryList(files).size(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(files), QStringList{"p.btn"});
    EXPECT_EQ(QDir(dir.filePath("a")).entryList(files), QStringList{});
}

TEST(RenderCli, ACaptionAfterOthersIsWrittenAsAlone) {
    // A texture placed on the face with the face gradient on: the face around the texture
    // must not keep what the caption before drew.
    QTemporaryDir dir;
    QImage texture(4, 3, QImage::Format_RGB32);
    // Fills the texture row by row with twelve different colours: i = 7 lands at x = 3, y = 1.
    // From i = 9 the product exceeds 24 bits, but the carry falls into the alpha byte, which is
    // already 0xFF.
    for (int i = 0; i < 12; ++i) texture.setPixel(i % 4, i / 4, 0xFF000000u | (0x1F3D5Bu * i));
    ASSERT_TRUE(texture.save(dir.filePath("t.png")));
    const QByteArray style =
        "[dimensions]\r\nbutwidth=120\r\nbutheight=40\r\n"
        "[gradient]\r\nuse=1\r\n[font]\r\nsize=14\r\ncbAntiAliasFont=1\r\n"
        "[texture]\r\nusebt=1\r\nkindbt=0\r\nposx=6\r\nposy=5\r\ntransby=0\r\n"
        "filebt=" +
        dir.filePath("t.png").toUtf8() + "\r\n";
    // The wide caption is drawn first, so anything it leaves behind would show around the short Ok
    // that follows. The second project has the same style and only Ok.
    WriteFile(dir.filePath("all.btn"),
              style + "[text]\r\nmorecaptions=A wide first caption^Ok\r\n");
    WriteFile(dir.filePath("one.btn"), style + "[text]\r\nmorecaptions=Ok\r\n");
    for (const char* name : {"all", "one"}) {
        QDir(dir.path()).mkdir(name);
        const Result r =
            Render({"-q", "-o", dir.filePath(name), dir.filePath(name + QString(".btn"))});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // The name is read from the folder with the single image, then used to find its counterpart in
    // the other folder.
    const QStringList alone = QDir(dir.filePath("one")).entryList(QDir::Files);
    ASSERT_EQ(alone.size(), 1);
    QFile a(dir.filePath("all/" + alone[0])), b(dir.filePath("one/" + alone[0]));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps the raw PNG bytes out of the failure message.
    EXPECT_TRUE(a.readAll() == b.readAll()) << alone[0].toStdString() << " differs";
}
