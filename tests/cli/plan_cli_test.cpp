// What an export refuses before it writes anything, and what it writes where the plan's
// files meet each other: clashing names, format and size limits known before rendering, a
// sprite sheet's transparency per state, the page without scale 1, names that would be
// empty and names that begin with ':'.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "cli_support.h"
#include "pil.h"

namespace {

// Returns bare names, sorted by name, for comparison with a whole expected list. Hidden files
// count too, so a leftover dot file would fail a check that the folder is empty.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A captions file of the given lines in the folder.
QString CaptionsFile(const QTemporaryDir& dir, const QByteArray& lines) {
    // The name is fixed, so a second call with the same folder replaces the first file instead of
    // adding one.
    const QString path = dir.filePath("captions.txt");
    WriteFile(path, lines);
    return path;
}

}  // namespace

// Each clash is tried as a plain run, a dry run and a JSON run, and all three must fail with the
// same message, so the names are checked whatever the output mode. The last part covers the one
// kind of clash that is allowed.
TEST(PlanCli, NamesThatClashRefuseTheExportBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        QByteArray captions;
        QStringList options;
        const char* message;  // names both files
    };
    // In the first case caption "a" owns menu_a.png and, for its hover state, menu_a_hover.png,
    // which is also the normal file of caption "a_hover". In the second, the empty prefix leaves
    // the caption's file as _trenn_00.png, the name the preview image takes; hover and pressed are
    // off, so no state file plays a part.
    const Case cases[] = {
        {"a state's file and another caption",
         "a\na_hover\n",
         {},
         "The hover image of caption line 1 (\"a\") and caption line 2 (\"a_hover\") are both "
         "named menu_a_hover.png"},
        {"a caption and a preview image",
         "_trenn_00\nx\n",
         {"--preview", "--set", "text.prefix=", "--set", "hover.use=0", "--set", "pressed.use=0"},
         "Caption line 1 (\"_trenn_00\") and the preview image of caption line 1 (\"_trenn_00\") "
         "are both named _trenn_00.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, out;
        const QStringList base{"-o", out.path(), "--captions", CaptionsFile(dir, c.captions)};
        // The three runs share one output folder, so a file left by any of them fails the
        // emptiness check of that run and of those after it.
        for (const QStringList& run :
             {QStringList{}, QStringList{"--dry-run"}, QStringList{"--json"}}) {
            const Result r = Render(base + c.options + run + QStringList{kStatesExample});
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
            // Standard output must stay empty even with --json: a refused export reports on
            // standard error alone.
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(FilesIn(out.path()).isEmpty());
        }
    }
    // Captions that only repeat each other keep the rule that the later line writes the file.
    QTemporaryDir dir, out;
    // "Home" and "home!" both come out as menu_home, so two captions with three states each leave
    // three files, not six, and the run still succeeds.
    const Result r = Render(
        {"-q", "-o", out.path(), "--captions", CaptionsFile(dir, "Home\nhome!\n"), kStatesExample});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(FilesIn(out.path()),
              (QStringList{"menu_home.png", "menu_home_hover.png", "menu_home_pressed.png"}));
}

// Every limit here follows from the settings alone, so the dry run must give the same exit code
// and message as the real run.
TEST(PlanCli, LimitsKnownBeforeRenderingRefuseADryRunAsTheRun) {
    struct Case {
        const char* name;
        QStringList options;
        const char* message;
    };
    // One caption; a tall narrow button at factor 1, three states in a sheet.
    const QStringList tall{"--sprite",
                           "--set",
                           "dimensions.butheight=30000",
                           "--set",
                           "dimensions.butwidth=20",
                           "--set",
                           "font.cbAntiAliasFont=0",
                           "--gif-reduction",
                           "netscape"};
    // Three states of 30000 pixels stack to a sheet 90000 high, over all three format limits,
    // although one state alone would fit GIF and JPEG. The zero-size cases name the state at fault
    // and the size it would have had, 0 x 44 or 180 x 0. In the last case factor 27 is 9 for the
    // anti-aliasing times 3 for the largest scale, so the working image would be 1300 x 27 = 35100
    // pixels wide; asking for scale 1 as well does not save the run.
    const Case cases[] = {
        {"a GIF sheet over 65535", tall + QStringList{"-f", "gif"},
         "The image is too large for GIF (at most 65535 x 65535)"},
        {"a JPEG sheet over 65500", tall + QStringList{"-f", "jpg"},
         "The image is too large for JPEG (at most 65500 x 65500)"},
        {"a WebP sheet over 16383", tall + QStringList{"-f", "webp"},
         "The image is too large for WebP (at most 16383 x 16383)"},
        {"a zero hover state alone",
         {"--set", "hover.dimensions.butwidth=0"},
         "There is no image to write: the hover button is 0 x 44 pixels."},
        {"a zero hover state in a sheet",
         {"--sprite", "--set", "hover.dimensions.butwidth=0"},
         "There is no image to write: the hover button is 0 x 44 pixels."},
        {"a zero normal state in a sheet",
         {"--sprite", "--set", "dimensions.butheight=0"},
         "There is no image to write: the button is 180 x 0 pixels."},
        {"a working image over the largest side",
         {"--scales", "1,3", "--set", "dimensions.butwidth=1300", "--set",
          "font.cbAntiAliasFont=4"},
         "The button is too large to render: 1300 x 44 pixels at anti-alias factor 27."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, out;
        const QStringList base{"-o", out.path(), "--captions", CaptionsFile(dir, "x\n")};
        // The dry run goes first, into the same folder as the real run, and neither may leave a
        // file there.
        for (const QStringList& run : {QStringList{"--dry-run"}, QStringList{}}) {
            const Result r = Render(base + c.options + run + QStringList{kStatesExample});
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(FilesIn(out.path()).isEmpty());
        }
    }
}

// Covers a size that passes the check made before rendering and fails only when memory is asked
// for. 1150 x 27 is 31050 pixels a side, less than the 35100 refused above, and at 4 bytes a pixel
// that makes about 3.9 GB.
TEST(PlanCli, ARenderThatFailsForMemoryNamesTheFactorItUsed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    // The working image of 1150 x 1150 at S = 9 and scale 3 takes 3.9 GB, more than this run
    // may have: the allocation fails and the message names factor 27.
    QTemporaryDir dir, out;
    QProcess p;
    // prlimit sets the limit, here 2 GiB of address space, and then runs the command after "--",
    // so the limit holds for the renderer and not for the test process. Options after "--" belong
    // to the renderer.
    p.start("prlimit",
            {"--as=2147483648", "--", BREVIN_RENDER, "-o", out.path(), "--captions",
             CaptionsFile(dir, "x\n"), "--scales", "3", "--set", "dimensions.butwidth=1150",
             "--set", "dimensions.butheight=1150", "--set", "font.cbAntiAliasFont=4", kExample});
    // Also false when prlimit cannot be started, so a machine without it fails here and not at the
    // exit code below.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("1150 x 1150 pixels at anti-alias factor 27")) << err.toStdString();
    EXPECT_TRUE(FilesIn(out.path()).isEmpty());
}

// Exports the same caption twice, once as separate files and once as a sheet, and compares decoded
// pixels, so differences in how the files are compressed do not matter.
TEST(PlanCli, EveryRowOfASheetLooksLikeItsStatesOwnFile) {
    // The face is the transparent colour, and the hover face differs from the normal one.
    struct Case {
        const char* format;
        bool alpha;
    };
    const Case cases[] = {{"png", false}, {"png", true}, {"webp", false}, {"webp", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.alpha ? " alpha" : ""));
        QTemporaryDir dir, files, sheets;
        // Both exports take these options and differ only in --sprite and the output folder, so a
        // difference in pixels can only come from building the sheet.
        QStringList options{"--captions", CaptionsFile(dir, "Home\n"), "-f", c.format,
                            "--set",      "colors.transcolor=1",       "-q"};
        if (c.alpha) options << "--alpha";
        ASSERT_EQ(Render(options + QStringList{"-o", files.path(), kStatesExample}).exitCode, 0);
        const Result r =
            Render(options + QStringList{"--sprite", "-o", sheets.path(), kStatesExample});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString ext = QStringLiteral(".") + c.format;
        const Decoded sheet = DecodeWithPil(sheets.filePath("menu_home" + ext));
        ASSERT_EQ(sheet.width, 180);
        ASSERT_EQ(sheet.height, 3 * 44);
        // Decoded pixels are RGBA, 4 bytes each, and a state fills the full width of the sheet, so
        // its bytes are contiguous: 180 x 44 x 4 = 31680. The hover state, i = 1, is bytes 31680
        // to 63359.
        const qsizetype rowBytes = 180 * 44 * 4;
        const char* states[] = {"", "_hover", "_pressed"};
        // The order of the suffixes is the order of the rows from top to bottom: normal, hover,
        // pressed.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(states[i]);
            const Decoded own =
                DecodeWithPil(files.filePath("menu_home" + QString(states[i]) + ext));
            // Comparing inside EXPECT_TRUE keeps a failure from printing both byte arrays. A file
            // of another size fails as well, since the lengths would differ.
            EXPECT_TRUE(own.rgba == sheet.rgba.mid(i * rowBytes, rowBytes));
        }
    }
}

// A GIF has one transparent index for an image, so a sheet can be written only when its states
// agree on the colour. The same options are run with a setting where they differ and then with one
// where they agree.
TEST(PlanCli, AGifSheetOfStatesKeyedByDifferentColoursIsRefused) {
    QTemporaryDir dir, out;
    const QStringList options{"--captions",
                              CaptionsFile(dir, "Home\n"),
                              "-f",
                              "gif",
                              "--gif-reduction",
                              "netscape",
                              "--sprite",
                              "-o",
                              out.path()};
    const Result r = Render(options + QStringList{"--set", "colors.transcolor=1", kStatesExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.contains("The normal state and the hover state have different transparent "
                       "colours, and a GIF sprite sheet keeps only one"))
        << r.err.toStdString();
    // This also leaves the folder clean for the second run, which writes its sheet to the same
    // place.
    EXPECT_TRUE(FilesIn(out.path()).isEmpty());

    // One transparent colour for every state (the caption's): each row as its own file.
    QTemporaryDir files;
    ASSERT_EQ(
        Render({"-q", "--captions", CaptionsFile(dir, "Home\n"), "-f", "gif", "--gif-reduction",
                "netscape", "--set", "colors.transcolor=0", "-o", files.path(), kStatesExample})
            .exitCode,
        0);
    // Only transcolor differs from the refused run, apart from -q, which shows that the refusal
    // depends on the colours and not on GIF sheets as such.
    const Result one =
        Render(options + QStringList{"-q", "--set", "colors.transcolor=0", kStatesExample});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const Decoded sheet = DecodeWithPil(QDir(out.path()).filePath("menu_home.gif"));
    const qsizetype rowBytes = 180 * 44 * 4;
    const char* states[] = {"", "_hover", "_pressed"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(states[i]);
        const Decoded own =
            DecodeWithPil(files.filePath("menu_home" + QString(states[i]) + ".gif"));
        EXPECT_TRUE(own.rgba == sheet.rgba.mid(i * rowBytes, rowBytes));
    }
}

TEST(PlanCli, WithoutScaleOneThePageUsesTheSmallestScale) {
    QTemporaryDir out;
    // Scale 1 is left out on purpose: no menu_home.png exists, so the style sheet has to fall back
    // on the @2x file as its base image.
    const Result r = Render({"-q", "--scales", "2,3", "--css", "-o", out.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile css(QDir(out.path()).filePath("buttons.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QByteArray text = css.readAll();
    // Each file named once, in a property of the button's class that the base class reads.
    EXPECT_TRUE(text.contains("--n: url(\"menu_home@2x.png\");")) << text.data();
    EXPECT_TRUE(text.contains("--n3: url(\"menu_home@3x.png\");")) << text.data();
    EXPECT_TRUE(text.contains("background-image: image-set(var(--i) 2x, var(--i3) 3x);"))
        << text.data();
    // The closing quote and bracket matter here: the pattern matches the name without a scale and
    // not the @2x or @3x ones.
    EXPECT_FALSE(text.contains("url(\"menu_home.png\")"));

    // In the browser every button is its own size and shows its @2x image.
    const QString harness = QDir(out.path()).filePath("harness.html");
    // The harness lies beside buttons.html so that the relative iframe source resolves. For each
    // link it reads the computed style, takes the first url of the background, loads that image to
    // learn its real size and writes one line. The report replaces "pending" only after every
    // image has loaded or failed, and it is percent-encoded so that line breaks survive the trip
    // through the page.
    WriteFile(harness, R"html(<html><body>
<iframe id="f" src="buttons.html" width="600" height="400"></iframe><pre id="out">pending</pre>
<script>
document.getElementById('f').onload = function () {
  var w = this.contentWindow, lines = [];
  var jobs = Array.from(w.document.querySelectorAll('a')).map(function (a) {
    var cs = w.getComputedStyle(a), m = /url\("([^"]*)"\)/.exec(cs.backgroundImage);
    return new Promise(function (done) {
      var im = new Image();
      im.onload = function () {
        done([cs.width, cs.height, cs.backgroundSize, im.naturalWidth + 'x' + im.naturalHeight,
              decodeURIComponent(im.src.split('/').pop())].join(' '));
      };
      im.onerror = function () { done('error'); };
      im.src = m ? m[1] : '';
    });
  });
  Promise.all(jobs).then(function (l) {
    document.getElementById('out').textContent = encodeURIComponent(l.join('\n'));
  });
};
</script></body></html>)html");
    const QStringList lines =
        QUrl::fromPercentEncoding(BrowserReport(harness).toLatin1()).split(u'\n');
    // One line for each link on the page.
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    // The button and its background measure 180 x 44 CSS pixels while the file holds 360 x 88,
    // twice as many each way, so the @2x image is scaled down and not shown at double size.
    EXPECT_EQ(lines.first(), "180px 44px 180px 44px 360x88 menu_home@2x.png");
}

// With the prefix switched off and an empty captions file nothing is left to build a name from,
// yet one button is still exported, and it is called 1.png. Hover and pressed are off so that it
// is the only file.
TEST(PlanCli, ANameLeftEmptyIsTheLineNumber) {
    QTemporaryDir dir, out;
    const Result r =
        Render({"-q", "-o", out.path(), "--captions", CaptionsFile(dir, ""), "--set",
                "text.usefix=0", "--set", "hover.use=0", "--set", "pressed.use=0", kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(FilesIn(out.path()), QStringList{"1.png"});
}

// Qt takes a path that begins with ':' for a resource compiled into the program, so such a name
// has to be handled before it reaches a Qt file class.
TEST(PlanCli, NamesBeginningWithAColonAreFiles) {
    // Each run: the project ":p.btn" into the folder ":out", from the folder that holds both.
    struct Case {
        const char* name;
        QByteArray caption;
        QStringList options;
        const char* file;
    };
    const Case cases[] = {
        {"a caption", ":Home", {"--set", "text.prefix="}, ":home.png"},
        {"a prefix", "Home", {"--set", "text.prefix=:"}, ":home.png"},
        {"the project and the folder", "Home", {}, "menu_home.png"},
        {"a texture beside the project",
         "Home",
         // A black caption reads on the green texture: --strict finds no contrast warning.
         {"--strict", "--set", "texture.usebt=1", "--set", "texture.filebt=:t.png", "--set",
          "colors.font=clBlack"},
         "menu_home.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Joining with "/" gives an absolute path that does not begin with ':', so the test's own
        // Qt calls reach the disk.
        ASSERT_TRUE(QDir().mkdir(dir.path() + "/:out"));
        ASSERT_TRUE(QFile::copy(kStatesExample, dir.path() + "/:p.btn"));
        QImage texture(4, 4, QImage::Format_RGB32);
        texture.fill(Qt::green);
        ASSERT_TRUE(texture.save(dir.path() + "/:t.png", "PNG"));
        WriteFile(dir.filePath("captions.txt"), c.caption + "\n");
        QProcess p;
        // The working folder lets the arguments stay relative, so ":out" and ":p.btn" reach the
        // program with the colon in front.
        p.setWorkingDirectory(dir.path());
        p.start(BREVIN_RENDER, QStringList{"-q", "-o", ":out", "--captions", "captions.txt",
                                           "--set", "hover.use=0", "--set", "pressed.use=0"} +
                                   c.options + QStringList{":p.btn"});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(FilesIn(dir.path() + "/:out"), QStringList{c.file});
    }
}

// The caption "bg" with an empty prefix is exported as bg.png, the very file the first two
// projects use as their texture. Each case must be refused with the texture unchanged byte for
// byte.
TEST(PlanCli, AnExportNeverWritesOverAFileItReads) {
    QTemporaryDir dir, out;
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(Qt::red);
    const QString bg = QDir(out.path()).filePath("bg.png");
    ASSERT_TRUE(texture.save(bg));
    // The link lies in another folder under another name, so comparing path strings would not show
    // that it leads to the output file.
    ASSERT_TRUE(QFile::link(bg, dir.filePath("link.png")));
    const QByteArray before = [&] {
        QFile f(bg);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString project = dir.filePath("p.btn");
    struct Case {
        const char* name;
        QByteArray texture;  // the project's face texture
        QStringList options;
        QString named;  // the file the message names
    };
    // The message gives the path as the project or the option wrote it, so the second case names
    // the link and not bg.png. The third has no texture; there the clash is the depfile, which
    // would replace the project being read.
    const Case cases[] = {
        {"a texture in the output folder", bg.toUtf8(), {}, bg},
        {"a texture by another name",
         dir.filePath("link.png").toUtf8(),
         {},
         dir.filePath("link.png")},
        {"the project as the depfile", "", {"--depfile", project}, project},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is written afresh for each case, since only its texture line changes.
        WriteFile(project, "[texture]\r\nusebt=1\r\nfilebt=" + c.texture +
                               "\r\n[text]\r\nmorecaptions=bg\r\nprefix=\r\n");
        const Result r = Render(QStringList{"-o", out.path()} + c.options + QStringList{project});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("The export would write over " + c.named +
                                   ", which it reads; nothing was written."))
            << r.err.toStdString();
        EXPECT_EQ(FilesIn(out.path()), QStringList{"bg.png"});
        QFile f(bg);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}
