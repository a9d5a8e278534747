// The preview page that brevin-render writes, opened in headless Chromium.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_support.h"

namespace {

// Loads the page in a frame and reports what the browser made of it.
const char kHarness[] = R"(<html><body>
<iframe id="f" src="_temp_buttons.html" width="1200" height="1200"></iframe>
<pre id="out">pending</pre>
<script>
document.getElementById('f').onload = function () {
  var d = document.getElementById('f').contentDocument, lines = [];
  for (var i = 0; i < d.images.length; i++) {
    var im = d.images[i];
    lines.push('img ' + (im.complete && im.naturalWidth > 0) + ' ' + im.naturalWidth + 'x' +
               im.naturalHeight + ' ' + im.width + 'x' + im.height);
  }
  var rows = d.querySelectorAll('tr');
  lines.push('rows ' + rows.length);
  lines.push('first ' + rows[1].cells[0].textContent);
  lines.push('total ' + rows[rows.length - 1].textContent);
  document.getElementById('out').textContent = lines.join('\n');
};
</script></body></html>)";

// Writes the preview of `project` into `out` with brevin-render, puts `harness` beside the
// page and gives what headless Chromium made of it.
QString PreviewReport(const QString& project, const QString& out, const char* harness,
                      const QStringList& options = {}) {
    const Result r =
        Render(QStringList{"-q", "--preview", "-o", out} + options + QStringList{project});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(out + "/_temp_buttons.html"));
    WriteFile(out + "/harness.html", harness);
    return BrowserReport(out + "/harness.html");
}

}  // namespace

// The page as it was and the valid page that an export with web pages (--css) writes show
// the same.
TEST(PreviewPage, OpensInChromiumWithEveryImageAndTheTable) {
    for (const QStringList& form : {QStringList{}, QStringList{"--css"}}) {
        SCOPED_TRACE(form.join(' ').toStdString());
        QTemporaryDir dir;
        QFile project(dir.filePath("p.btn"));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(
            "[dimensions]\r\nbutwidth=120\r\nbutheight=30\r\n"
            "[text]\r\nmorecaptions=<b>Home</b> & co^About^Contact\r\n");
        project.close();
        QDir(dir.path()).mkdir("out");
        const QString out = dir.filePath("out");
        const QString report = PreviewReport(project.fileName(), out, kHarness, form);
        ASSERT_FALSE(report.isEmpty());
        ASSERT_NE(report, "pending") << "the frame never loaded";

        // Three captions, each image shown twice, every one loaded at the button's size.
        EXPECT_EQ(report.count("img true 120x30 120x30"), 6) << report.toStdString();
        EXPECT_EQ(report.count("img "), 6);
        EXPECT_TRUE(report.contains("rows 5"));  // heading, three captions, total
        // The caption is shown as text, not as markup.
        EXPECT_TRUE(report.contains("first &lt;b&gt;Home&lt;/b&gt; &amp; co"))
            << report.toStdString();
        EXPECT_TRUE(QRegularExpression("total\\s+total size: \\d+ bytes \\[PNG\\]")
                        .match(report)
                        .hasMatch())
            << report.toStdString();
    }
}

namespace {

// Reports the live buttons under the table: their number, the computed size of the first,
// whether its background image loads, and the :hover rules of the page.
const char kLiveHarness[] = R"js(<html><body>
<iframe id="f" src="_temp_buttons.html" width="1200" height="1200"></iframe>
<pre id="out">pending</pre>
<script>
document.getElementById('f').onload = function () {
  var w = document.getElementById('f').contentWindow, d = w.document, lines = [];
  var links = d.querySelectorAll('a.b');
  lines.push('links ' + links.length);
  var s = w.getComputedStyle(links[0]);
  lines.push('size ' + s.width + ' ' + s.height);
  var hovers = 0;
  for (var i = 0; i < d.styleSheets.length; i++)
    for (var j = 0; j < d.styleSheets[i].cssRules.length; j++)
      if (/:hover(,|$)/.test(d.styleSheets[i].cssRules[j].selectorText || '')) hovers++;
  lines.push('hover rules ' + hovers);
  var show = function (text) {
    lines.push(text);
    document.getElementById('out').textContent = lines.join('\n');
  };
  var im = new Image();
  im.onload = function () { show('image ' + im.naturalWidth + 'x' + im.naturalHeight); };
  im.onerror = function () { show('image failed'); };
  im.src = /url\("?([^")]*)"?\)/.exec(s.backgroundImage)[1];
};
</script></body></html>)js";

}  // namespace

TEST(PreviewPage, WithStatesTheLiveButtonsFollowTheTable) {
    for (const QStringList& form : {QStringList{}, QStringList{"--css"}}) {
        SCOPED_TRACE(form.join(' ').toStdString());
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        QDir(dir.path()).mkdir("out");
        const QString report = PreviewReport(kStatesExample, out, kLiveHarness, form);
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.contains("links 5")) << report.toStdString();
        EXPECT_TRUE(report.contains("size 180px 44px")) << report.toStdString();
        // One rule of the base class, which reads each button's hover image from its class.
        EXPECT_TRUE(report.contains("hover rules 1")) << report.toStdString();
        EXPECT_TRUE(report.contains("image 180x44")) << report.toStdString();
    }
}

namespace {

// What the user sees of the images (the box, the part of the image drawn in it) and what a
// click on a live button does to the page.
const char kSpriteHarness[] = R"js(<html><body>
<iframe id="f" src="_temp_buttons.html" width="800" height="300"></iframe>
<pre id="out">pending</pre>
<script>
document.getElementById('f').onload = function () {
  var w = document.getElementById('f').contentWindow, d = w.document, lines = [];
  for (var i = 0; i < d.images.length; i++) {
    var im = d.images[i], s = w.getComputedStyle(im);
    lines.push('img ' + im.naturalWidth + 'x' + im.naturalHeight + ' ' + im.width + 'x' +
               im.height + ' ' + s.objectFit + ' ' + s.objectPosition);
  }
  var links = d.querySelectorAll('a.b');
  lines.push('links ' + links.length);
  w.scrollTo(0, 200);
  var before = w.scrollY;
  links[links.length - 1].click();
  setTimeout(function () {
    lines.push('scrolled ' + (before > 0) + ' kept ' + (w.scrollY === before) + ' hash "' +
               w.location.hash + '"');
    document.getElementById('out').textContent = lines.join('\n');
  }, 200);
};
</script></body></html>)js";

}  // namespace

TEST(PreviewPage, ASpriteSheetShowsItsNormalFrameAndTheLiveButtonsDoNotJump) {
    for (const QStringList& form : {QStringList{}, QStringList{"--css"}}) {
        SCOPED_TRACE(form.join(' ').toStdString());
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        QDir(dir.path()).mkdir("out");
        const QString report =
            PreviewReport(kStatesExample, out, kSpriteHarness, QStringList{"--sprite"} + form);
        ASSERT_FALSE(report.isEmpty());
        // Five captions, each sheet shown twice: the sheet holds the three states (3 x 44 px
        // high), the page shows its top frame at the button's size, not the sheet squashed.
        EXPECT_EQ(report.count("img 180x132 180x44 none 0px 0px"), 10) << report.toStdString();
        EXPECT_EQ(report.count("img "), 10);
        EXPECT_TRUE(report.contains("links 5")) << report.toStdString();
        // A click on a live button leaves the page where it was.
        EXPECT_TRUE(report.contains("scrolled true kept true hash \"\"")) << report.toStdString();
    }
}
