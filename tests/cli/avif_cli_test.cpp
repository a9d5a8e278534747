// AVIF from the exporter: -f avif with its quality and speed (options and project keys), the
// files at every scale decoded by libavif, alpha edges and a shape's alpha, and the files as
// headless Chromium loads them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "avif.h"
#include "cli_support.h"
#include "pil.h"

namespace {

// The menu example's first button is 180 x 44.
const QSize kHome(180, 44);

// A file that does not open fails the test but does not stop it: the caller goes on with empty
// bytes, so read the first failure reported, not the comparison after it.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Exports the menu example with `args` into a fresh folder of `parent`; the folder's path.
QString Export(const QTemporaryDir& parent, const QString& name, const QStringList& args,
               const QString& project = kExample) {
    // Each export of a test needs its own `name`, or files of an earlier run would be listed and
    // compared along with the new ones.
    const QString out = parent.filePath(name);
    // EXPECT rather than ASSERT, here and below: ASSERT returns without a value, which a function
    // returning QString cannot do.
    EXPECT_TRUE(QDir().mkpath(out));
    const Result r = Render(QStringList{"-q", "-o", out} + args + QStringList{project});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return out;
}

}  // namespace

// Pixels are compared where loss is in question; the options and keys are compared by the files'
// bytes, which relies on the encoder giving the same bytes for the same pixels and settings.
TEST(AvifCli, QualityAndSpeedComeFromTheOptionsOrTheProject) {
    QTemporaryDir dir;
    const QString lossless =
        Export(dir, "lossless", {"-f", "avif", "--avif-quality", "100", "--scales", "1,2"});
    // The whole list is compared, so an extra file for this button would fail as a missing one
    // does.
    EXPECT_EQ(QDir(lossless).entryList({"menu_home*"}, QDir::Files, QDir::Name),
              (QStringList{"menu_home.avif", "menu_home@2x.avif"}));
    // The BMP export is the reference for the pixels, decoded by a different library than the AVIF
    // files.
    const QString bmp = Export(dir, "bmp", {"-f", "bmp", "--scales", "1,2"});
    for (const char* name : {"menu_home", "menu_home@2x"}) {
        SCOPED_TRACE(name);
        const AvifDecoded avif = DecodeAvifFile(lossless + "/" + name + ".avif");
        const Decoded reference = DecodeWithPil(bmp + "/" + name + ".bmp");
        EXPECT_FALSE(avif.alpha);
        EXPECT_EQ(QSize(avif.width, avif.height), QSize(reference.width, reference.height));
        EXPECT_EQ(avif.rgba, reference.rgba);
    }
    // The loop only compares two exports with each other; this ties the @2x file to a known width,
    // 2 * 180 = 360.
    EXPECT_EQ(DecodeAvifFile(lossless + "/menu_home@2x.avif").width, 2 * kHome.width());

    // The default, 80, is lossy: near the pixels, in a smaller file.
    const QString lossy = Export(dir, "lossy", {"-f", "avif"});
    // Kept as bytes because it serves three checks: its size, its decoded pixels and the
    // comparison with the run that names the defaults.
    const QByteArray home = ReadAll(lossy + "/menu_home.avif");
    EXPECT_LT(home.size(), ReadAll(lossless + "/menu_home.avif").size());
    const AvifDecoded near = DecodeAvif(home);
    // Without this a default that is lossless would pass the tolerance below as well.
    EXPECT_NE(near.rgba, DecodeWithPil(bmp + "/menu_home.bmp").rgba);
    EXPECT_LE(LargestDifference(near.rgba, DecodeWithPil(bmp + "/menu_home.bmp").rgba), 64);
    // Naming quality 80 and speed 6 must change nothing, which pins both defaults.
    EXPECT_EQ(
        ReadAll(Export(dir, "q80", {"-f", "avif", "--avif-quality", "80", "--avif-speed", "6"}) +
                "/menu_home.avif"),
        home);

    // The project's keys do what the options do.
    EXPECT_EQ(ReadAll(Export(dir, "key", {"-f", "avif", "--set", "web.avifquality=100"}) +
                      "/menu_home.avif"),
              ReadAll(lossless + "/menu_home.avif"));
    // Quality is 40 on both sides, so the two runs differ only in where speed 9 comes from.
    EXPECT_EQ(
        ReadAll(Export(dir, "speedkey",
                       {"-f", "avif", "--avif-quality", "40", "--set", "web.avifspeed=9"}) +
                "/menu_home.avif"),
        ReadAll(Export(dir, "speed", {"-f", "avif", "--avif-quality", "40", "--avif-speed", "9"}) +
                "/menu_home.avif"));
}

// The values lie just outside each range (101 and -1 for 0 to 100, 11 for 0 to 10) or are no
// number at all, the empty argument included.
TEST(AvifCli, BadQualityOrSpeedIsAUsageError) {
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--avif-quality", "101"}, "--avif-quality takes a number from 0 to 100"},
        {{"--avif-quality", "-1"}, "--avif-quality takes a number from 0 to 100"},
        {{"--avif-quality", "x"}, "--avif-quality takes a number from 0 to 100"},
        {{"--avif-speed", "11"}, "--avif-speed takes a number from 0 to 10"},
        {{"--avif-speed", ""}, "--avif-speed takes a number from 0 to 10"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r =
            Render(QStringList{"-f", "avif", "-o", dir.path()} + c.args + QStringList{kExample});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // All the cases share one folder, so a file left by any of the runs shows here.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(AvifCli, AlphaEdgesAndShapesKeepTheirAlpha) {
    QTemporaryDir dir;
    // Alpha edges: the PNG's alpha exactly, lossless.
    const QStringList keyed = {"--alpha", "--set", "colors.transcolor=1"};
    // No -f is given: this run relies on PNG being the default format.
    const QString png = Export(dir, "png", keyed);
    const QString avif =
        Export(dir, "avif", keyed + QStringList{"-f", "avif", "--avif-quality", "100"});
    const AvifDecoded edges = DecodeAvifFile(avif + "/menu_home.avif");
    EXPECT_TRUE(edges.alpha);
    // All four channels are compared, so the colours under partly transparent edges must match
    // too, not just the alpha.
    EXPECT_EQ(edges.rgba, DecodeWithPil(png + "/menu_home.png").rgba);

    // A pill shape: transparent outside, opaque inside, in lossy files too.
    const QString pill = QStringLiteral(BREVIN_EXAMPLES "/pill-menu.btn");
    const QString shaped = Export(dir, "shaped", {"-f", "avif"}, pill);
    const QStringList files = QDir(shaped).entryList({"*.avif"}, QDir::Files, QDir::Name);
    // Must stop the test here, as front() below needs a file.
    ASSERT_FALSE(files.isEmpty());
    const QImage image = DecodeAvifFile(shaped + "/" + files.front()).Image();
    ASSERT_FALSE(image.isNull());
    // The default quality is lossy, so the alpha gets a slack of 2 at either end: at most 2 for
    // clear, at least 253 for opaque.
    EXPECT_LE(qAlpha(image.pixel(0, 0)), 2);
    EXPECT_GE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 253);
}

// Headless Chromium loads every file an export writes: each <img> reports its natural size,
// and a shaped file's corner is transparent on a canvas.
TEST(AvifCli, ChromiumLoadsTheFiles) {
    QTemporaryDir dir;
    const QString plain = Export(dir, "plain", {"-f", "avif", "--scales", "1,2,3", "--css"});
    const QString lossless = Export(dir, "lossless", {"-f", "avif", "--avif-quality", "100"});
    // Quality 100 here, so that the canvas can be held to exactly 0 and 255 at the end.
    const QString shaped = Export(dir, "shaped", {"-f", "avif", "--avif-quality", "100"},
                                  QStringLiteral(BREVIN_EXAMPLES "/pill-menu.btn"));
    // Filled in step: the report lists sizes in the order of `files`, so entry n of `expected`
    // belongs to entry n of `files`.
    QStringList files, expected;
    for (const QString& folder : {plain, lossless, shaped})
        for (const QString& name : QDir(folder).entryList({"*.avif"}, QDir::Files, QDir::Name)) {
            const QString path = folder + "/" + name;
            const AvifDecoded d = DecodeAvifFile(path);
            files << "'" + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "'";
            expected << QStringLiteral("%1x%2").arg(d.width).arg(d.height);
        }
    // Five buttons at three scales, the same five lossless at one, and at least one shaped file:
    // 21. With 20 from the first two folders, passing also means that front() below has a file.
    ASSERT_GE(files.size(), 5 * 3 + 5 + 1);
    const QString shapedFirst =
        QUrl::fromLocalFile(shaped + "/" +
                            QDir(shaped).entryList({"*.avif"}, QDir::Files, QDir::Name).front())
            .toString(QUrl::FullyEncoded);
    const QString harness = dir.filePath("harness.html");
    // Both markers are filled by one arg() call, which does not rescan what it inserts; the
    // percent escapes in the URLs are thus not taken for markers. An image that does not load
    // reports "error" in its place, and an exception in the canvas step becomes a "failed" text,
    // so neither leaves the page at "pending".
    WriteFile(harness, QStringLiteral(R"html(<!DOCTYPE html><html><body><pre id="out">pending</pre>
<script>
function load(src) {
  return new Promise(function (done) {
    var im = document.createElement('img');
    im.onload = function () { done(im); };
    im.onerror = function () { done(null); };
    im.src = src;
    document.body.appendChild(im);
  });
}
Promise.all([%1].map(function (src) {
  return load(src).then(function (im) { return im ? im.naturalWidth + 'x' + im.naturalHeight : 'error'; });
})).then(function (sizes) {
  return load('%2').then(function (im) {
    var c = document.createElement('canvas');
    c.width = im.naturalWidth; c.height = im.naturalHeight;
    var g = c.getContext('2d');
    g.drawImage(im, 0, 0);
    var corner = g.getImageData(0, 0, 1, 1).data[3];
    var middle = g.getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3];
    return sizes.join(' ') + '|' + corner + ' ' + middle;
  });
}).catch(function (e) { return 'failed ' + e; }).then(function (text) {
  document.getElementById('out').textContent = text;
});
</script></body></html>)html")
                           .arg(files.join(','), shapedFirst)
                           .toUtf8());
    const QString report = BrowserReport(harness);
    // Sizes such as "180x44" separated by spaces, then "|" and the shaped image's alpha at its
    // corner and its middle. Promise.all keeps the order of the list, whichever image loads first.
    EXPECT_EQ(report, expected.join(' ') + "|0 255");
}
