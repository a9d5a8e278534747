// buttons-email.html as the exporter writes it, opened in headless Chromium with images on
// and with images blocked, as an e-mail client shows it either way.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "cli_support.h"

namespace {

// The e-mail page in a frame at the page's top left, without a border; its script reports
// per image, percent-encoded and a line each: the file it loaded and that file's size ("none
// 0x0" when none was), its box (left top width height) and its alt text, and the link around it.
const char kHarness[] = R"html(<!DOCTYPE html><html><head>
<style>body{margin:0}iframe{position:absolute;left:0;top:0;border:0}#out{position:absolute;top:300px}</style>
</head><body>
<iframe id="page" src="buttons-email.html" width="1200" height="200"></iframe>
<pre id="out">pending</pre>
<script>
document.getElementById('page').onload = function () {
  var d = this.contentWindow.document, lines = [];
  d.querySelectorAll('img').forEach(function (im) {
    var b = im.getBoundingClientRect(), a = im.closest('a');
    lines.push([im.currentSrc ? decodeURIComponent(im.currentSrc.split('/').pop()) : 'none',
                im.naturalWidth + 'x' + im.naturalHeight,
                b.left, b.top, b.width, b.height, 'alt', im.alt,
                'href', a ? a.getAttribute('href') : '-'].join(' '));
  });
  document.getElementById('out').textContent = encodeURIComponent(lines.join('\n'));
};
</script></body></html>)html";

const char kImagesOff[] = "--blink-settings=imagesEnabled=false";

bool IsWhite(QRgb pixel) {
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

}  // namespace

// Five captions (one blank) with links, at scales 1 and 2, with a drop shadow: with images
// the browser loads each button's 2x file and shows it at the scale-1 image's size, the
// images side by side without gaps; with images blocked each box keeps that size and shows
// the caption, and the blank caption's image is no link.
TEST(EmailPageInBrowser, ImagesAreSharpAtTheirSizeAndTheirAltTextShowsWhenBlocked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    WriteFile(dir.filePath("captions.txt"),
              "Home\n<b>Tom</b> & \"Jerry\"\n\n\xC3\x9C"
              "ber uns\nNews\n");
    WriteFile(dir.filePath("links.txt"),
              "https://example.org/?a=1&b=2\nabout.html\nhttps://example.org/blank\n");
    const Result r =
        Render({"-q", "--email", "--scales", "1,2", "--captions", dir.filePath("captions.txt"),
                "--links", dir.filePath("links.txt"), "--set", "dropshadow.use=1", "--set",
                "dropshadow.blur=6", "-o", out, kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList names = {"menu_home", "menu_btomb\"jerry\"", "menu_", "menu_uberuns",
                               "menu_news"};
    const QSize size = QImage(out + "/menu_home.png").size();
    ASSERT_FALSE(size.isEmpty());
    for (const QString& name : names) {
        ASSERT_EQ(QImage(out + '/' + name + ".png").size(), size) << name.toStdString();
        ASSERT_EQ(QImage(out + '/' + name + "@2x.png").size(), 2 * size) << name.toStdString();
    }
    const QString harness = out + "/harness.html";
    WriteFile(harness, kHarness);

    const QString alts[] = {"Home", "<b>Tom</b> & \"Jerry\"", "", QString::fromUtf8("Über uns"),
                            "News"};
    const QString hrefs[] = {"https://example.org/?a=1&b=2", "about.html", "-", "#", "#"};
    for (const bool images : {true, false}) {
        SCOPED_TRACE(images ? "images on" : "images blocked");
        const QString report =
            BrowserReport(harness, images ? QStringList{} : QStringList{kImagesOff});
        const QStringList lines = QUrl::fromPercentEncoding(report.toLatin1()).split(u'\n');
        ASSERT_EQ(lines.size(), names.size()) << lines.join('\n').toStdString();
        for (int i = 0; i < int(names.size()); ++i) {
            const QString loaded = images ? QStringLiteral("%1@2x.png %2x%3")
                                                .arg(names[i])
                                                .arg(2 * size.width())
                                                .arg(2 * size.height())
                                          : QStringLiteral("none 0x0");
            EXPECT_EQ(lines[i], QStringLiteral("%1 %2 8 %3 %4 alt %5 href %6")
                                    .arg(loaded)
                                    .arg(8 + i * size.width())
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(alts[i], hrefs[i]));
        }
    }

    // Blocked, every box of a caption shows it inside, right of the browser's icon; nothing
    // lies below the boxes.
    const QImage shot =
        BrowserScreenshot(out + "/buttons-email.html",
                          QSize(16 + 5 * size.width(), size.height() + 60), {kImagesOff});
    ASSERT_FALSE(shot.isNull());
    for (int i = 0; i < int(names.size()); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        int inked = 0;
        for (int y = 8; y < 8 + size.height(); ++y)
            for (int x = 8 + i * size.width() + 18; x < 8 + (i + 1) * size.width(); ++x)
                inked += !IsWhite(shot.pixel(x, y));
        // Chromium frames an image without alt text; the text is all that is asked of the others.
        if (!alts[i].isEmpty()) {
            EXPECT_GT(inked, 20);
        }
    }
    for (int y = 8 + size.height() + 2; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_TRUE(IsWhite(shot.pixel(x, y))) << x << "," << y;
}
