// The exporter's web options: output scales, alpha edges and WebP, checked on the files as a
// browser's decoder reads them (Python's PIL).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "cli_support.h"
#include "pil.h"

namespace {

// A project whose face colour is the transparent colour, at S = 9.
const QByteArray kKeyedProject =
    "[dimensions]\r\nbutwidth=120\r\nbutheight=40\r\nbevelwidth=0\r\n"
    "[colors]\r\nbackground=clWhite\r\ntranscolor=1\r\n"
    "[font]\r\nname=DejaVu Sans\r\nsize=20\r\ncbAntiAliasFont=4\r\n"
    "[text]\r\nmorecaptions=Home^Info\r\nprefix=\r\n";

// Runs the exporter with `options` as a dry run, which writes nothing into `folder`, then
// for real, and expects the dry run to name exactly the files the run writes there. Gives
// those files' names, sorted.
QStringList DryRunThenRun(const QStringList& options, const QString& folder) {
    const Result dry = Render(QStringList{"--dry-run"} + options);
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    QStringList named = dry.out.split('\n', Qt::SkipEmptyParts);
    for (QString& path : named) path = QFileInfo(path).fileName();
    const Result run = Render(QStringList{"-q"} + options);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList written = QDir(folder).entryList(QDir::Files);
    named.sort();
    written.sort();
    EXPECT_EQ(named, written);
    return written;
}

}  // namespace

// Scale 1 keeps the plain file name, and a larger scale adds its factor as a suffix, as in "@3x".
// The size is multiplied by the factor: 180 x 44 becomes 540 x 132.
TEST(WebCli, ScalesWriteLargerImagesBesideTheName) {
    QTemporaryDir dir;
    const Result r = Render({"-q", "--scales", "1,3", "-o", dir.path(), kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dir.filePath("menu_home.png")).size(), QSize(180, 44));
    EXPECT_EQ(QImage(dir.filePath("menu_home@3x.png")).size(), QSize(540, 132));
    EXPECT_FALSE(QFile::exists(dir.filePath("menu_home@2x.png")));
    // Five buttons at two scales make ten files, so a file at an unrequested scale would show up
    // in the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10);

    // A bad list is an error in the command line and gives exit code 2, while a project that
    // cannot be rendered gives 1.
    for (const char* bad : {"4", "1,x", "", "1;2"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Render({"--scales", bad, "-o", dir.path(), kExample}).exitCode, 2);
    }
}

// The key colour is the face colour, so the alpha channel should trace the glyphs: 0 on the face,
// 255 inside the letters and intermediate values along their edges.
TEST(WebCli, AlphaEdgesGiveCoverageInPngAndWebp) {
    QTemporaryDir dir;
    const QString project = dir.filePath("keyed.btn");
    WriteFile(project, kKeyedProject);
    for (const char* format : {"png", "webp"}) {
        SCOPED_TRACE(format);
        const QString out = dir.filePath(format);
        QDir().mkpath(out);
        const Result r = Render({"-q", "--alpha", "-f", format, "-o", out, project});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The project sets an empty prefix, so the caption Home gives a file called "home" plus
        // the format's extension.
        const Decoded p = DecodeWithPil(QDir(out).filePath(QStringLiteral("home.") + format));
        EXPECT_EQ(p.mode, "RGBA");
        ASSERT_EQ(p.rgba.size(), 120 * 40 * 4);
        QSet<int> alphas;
        // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
        // Without the cast an opaque 255 would be stored as -1 where char is signed.
        for (qsizetype i = 3; i < p.rgba.size(); i += 4) alphas.insert(uint8_t(p.rgba[i]));
        // The face is transparent, the glyphs opaque, and their edges in between.
        EXPECT_TRUE(alphas.contains(0));
        EXPECT_TRUE(alphas.contains(255));
        // A hard cut-out would leave just the two values 0 and 255; more than twenty show that
        // edge coverage reaches the file.
        EXPECT_GT(alphas.size(), 20);
    }
    // Without the option, or for a format without alpha, the files are as before.
    const Result plain = Render({"-q", "-o", dir.path(), project});
    // This run writes beside the png and webp folders, so home.png cannot be left over from an
    // --alpha run.
    ASSERT_EQ(plain.exitCode, 0);
    // RGB means that the file has no alpha channel at all, not one filled with 255.
    EXPECT_EQ(DecodeWithPil(dir.filePath("home.png")).mode, "RGB");
}

// The BMP of the same project is the reference: both files are decoded to the same byte layout, so
// equal bytes mean equal pixels.
TEST(WebCli, LosslessWebpDecodesToTheButtonsPixels) {
    QTemporaryDir dir;
    ASSERT_EQ(Render({"-q", "-f", "webp", "-o", dir.path(), kExample}).exitCode, 0);
    ASSERT_EQ(Render({"-q", "-f", "bmp", "-o", dir.path(), kExample}).exitCode, 0);
    // Decoded into memory now, because the lossy run below writes a file of the same name over
    // this one.
    const Decoded webp = DecodeWithPil(dir.filePath("menu_home.webp"));
    EXPECT_EQ(webp.mode, "RGB");
    EXPECT_EQ(webp.rgba, DecodeWithPil(dir.filePath("menu_home.bmp")).rgba);

    ASSERT_EQ(
        Render({"-q", "-f", "webp", "--webp-quality", "20", "-o", dir.path(), kExample}).exitCode,
        0);
    const Decoded lossy = DecodeWithPil(dir.filePath("menu_home.webp"));
    EXPECT_EQ(lossy.width, 180);
    // Same width but other pixels: the quality value really switched the encoder to lossy.
    EXPECT_NE(lossy.rgba, webp.rgba);
    // 101 is the first value above the percentage range, and the next line asks for lossy and
    // lossless at once. Both count as command line errors.
    EXPECT_EQ(Render({"--webp-quality", "101", kExample}).exitCode, 2);
    EXPECT_EQ(Render({"--webp-quality", "50", "--webp-lossless", kExample}).exitCode, 2);
}

TEST(WebCli, ThePreviewPageOffersTheLargerImages) {
    QTemporaryDir dir;
    const Result r = Render({"-q", "--preview", "--scales", "1,2", "-o", dir.path(), kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile page(dir.filePath("_temp_buttons.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(page.readAll());
    // The first entry runs on into the next file URL, and the second ends with the closing quote,
    // so together they show one image list holding both scales in rising order.
    EXPECT_TRUE(html.contains("_trenn_00.png 1x, file://")) << html.left(600).toStdString();
    EXPECT_TRUE(html.contains("_trenn_00@2x.png 2x\"")) << html.left(600).toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("_trenn_04@2x.png")));
}

TEST(WebCli, StatesAsSpriteSheetsWithThePageFiles) {
    QTemporaryDir separate, sheets;
    Result r = Render({"-q", "-o", separate.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Five captions, three files each.
    EXPECT_EQ(QDir(separate.path()).entryList(QDir::Files).size(), 15);
    EXPECT_TRUE(QFile::exists(separate.filePath("menu_aboutus_hover.png")));

    r = Render({"-q", "--sprite", "--css", "-o", sheets.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList files = QDir(sheets.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 7) << files.join(' ').toStdString();  // five sheets, css, html
    EXPECT_TRUE(files.contains("buttons.css"));
    EXPECT_TRUE(files.contains("buttons.html"));
    const QImage sheet(sheets.filePath("menu_home.png"));
    ASSERT_EQ(sheet.size(), QSize(180, 3 * 44));
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        const char* names[] = {"menu_home.png", "menu_home_hover.png", "menu_home_pressed.png"};
        const QImage part(separate.filePath(names[state]));
        EXPECT_EQ(sheet.copy(0, 44 * state, 180, 44), part.convertToFormat(sheet.format()));
    }
    QFile page(sheets.filePath("buttons.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    // The caption with "&" is text in the page.
    EXPECT_TRUE(html.contains("Contact &amp; Info")) << html.toStdString();
    EXPECT_TRUE(html.contains("class=\"b b-menu-home\"")) << html.toStdString();
}

TEST(WebCli, ADryRunNamesExactlyTheFilesARunWrites) {
    QTemporaryDir dir;
    const QStringList options = {"--css", "--preview", "--scales",    "1,2",
                                 "-o",    dir.path(),  kStatesExample};
    const QStringList written = DryRunThenRun(options, dir.path());
    // Five captions, three states, two scales; the page files; the preview's images and page.
    EXPECT_EQ(written.size(), 30 + 2 + 30 + 1);
}

// buttons.css for the states example (five buttons, three states) against the size the same
// plan wrote before the base class: sprite sheets share every state rule, separate files name
// each image once in a custom property that rules of the base class read, also at 1x and 2x
// (a property per scale's file, and one image-set() of each form on the base class), and
// every plan takes at most half.
TEST(WebCli, TheStyleSheetIsLeanerThanItWas) {
    const struct {
        const char* name;
        QStringList options;
        qint64 before;  // bytes, as written before
        qint64 bound;
    } cases[] = {
        {"sprite sheets", {"--sprite"}, 2243, 2243 / 2},
        {"files", {}, 2447, 2447 / 2},
        {"files at 1x and 2x", {"--scales", "1,2"}, 4474, 4474 / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Result r = Render(QStringList{"-q", "--css", "-o", dir.path()} + c.options +
                                QStringList{kStatesExample});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const qint64 size = QFileInfo(dir.filePath("buttons.css")).size();
        EXPECT_GT(size, 0);
        EXPECT_LE(size, c.bound) << "before: " << c.before;
    }
}

// [web] fallback=png writes every WebP image as PNG too, named by the dry run as by the run,
// and the style sheet names the PNG first; for a format every browser shows nothing more.
TEST(WebCli, APngFallbackIsWrittenBesideWebpOnly) {
    const struct {
        const char* format;
        int files;  // images and page files
        bool pngs;
    } cases[] = {
        {"webp", 2 * 15 * 2 + 2, true},
        {"png", 15 * 2 + 2, false},
        {"jpg", 15 * 2 + 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QTemporaryDir dir;
        const QStringList options = {"-f",       c.format,      "--scales",         "1,2",
                                     "--css",    "--set",       "web.fallback=png", "-o",
                                     dir.path(), kStatesExample};
        const QStringList written = DryRunThenRun(options, dir.path());
        EXPECT_EQ(written.size(), c.files) << written.join(' ').toStdString();
        EXPECT_EQ(written.contains("menu_home_hover@2x.png"),
                  c.pngs || QLatin1String(c.format) == "png");
        if (c.pngs) {
            // The same pixels as the WebP file (lossless).
            const Decoded png = DecodeWithPil(dir.filePath("menu_home.png"));
            const Decoded webp = DecodeWithPil(dir.filePath("menu_home.webp"));
            EXPECT_EQ(png.format, "PNG");
            EXPECT_EQ(webp.format, "WEBP");
            EXPECT_EQ(png.width, webp.width);
            EXPECT_TRUE(png.rgba == webp.rgba);
            QFile css(dir.filePath("buttons.css"));
            ASSERT_TRUE(css.open(QIODevice::ReadOnly));
            const QByteArray rules = css.readAll();
            // Each file in a property of the button's class, the PNG's first (the plain url()
            // reads it); image-set() offers the WebP files first.
            EXPECT_TRUE(rules.contains(".b-menu-home {\n\t--n: url(\"menu_home.png\");\n"))
                << rules.toStdString();
            EXPECT_TRUE(rules.contains("\t--nw: url(\"menu_home.webp\");\n"))
                << rules.toStdString();
            EXPECT_TRUE(
                rules.contains("image-set(var(--iw) type(\"image/webp\") 1x, var(--iw2) "
                               "type(\"image/webp\") 2x, var(--i) type(\"image/png\") 1x"))
                << rules.toStdString();
        }
    }
}
