// buttons.css and buttons.html as written for a save-all folder, opened in headless Chromium.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "cli_support.h"
#include "export/buttonpage.h"
#include "export/exportoptions.h"

namespace {

// Loads each folder's buttons.html in a frame and reports, line by line and percent-encoded,
// per button its computed size and background, the size of every image that background
// names once loaded, and the caption's box; per :hover and :active rule of the frame's
// style sheets its size, background position and the size of every image it names.
const char kHarness[] = R"html(<html><body>
<iframe id="files" src="files/buttons.html" width="600" height="200"></iframe>
<iframe id="sprites" src="sprites/buttons.html" width="600" height="200"></iframe>
<pre id="out">pending</pre>
<script>
function urls(value, base) {
  var found = [], re = /url\("([^"]*)"\)/g, m;
  while ((m = re.exec(value))) found.push(new URL(m[1], base).href);
  return found;
}
function images(value, base) {
  return Promise.all(urls(value, base).map(function (href) {
    return new Promise(function (done) {
      var im = new Image();
      var name = decodeURIComponent(href.split('/').pop());
      im.onload = function () { done(name + ' ' + im.naturalWidth + 'x' + im.naturalHeight); };
      im.onerror = function () { done(name + ' error'); };
      im.src = href;
    });
  })).then(function (list) { return list.join(' | '); });
}
function report(id) {
  var w = document.getElementById(id).contentWindow, d = w.document, jobs = [];
  d.querySelectorAll('a').forEach(function (a) {
    var cs = w.getComputedStyle(a), span = w.getComputedStyle(a.firstElementChild);
    jobs.push(images(cs.backgroundImage, d.baseURI).then(function (found) {
      return [id, a.className, cs.width, cs.height, cs.backgroundRepeat, 'images', found,
              'caption', a.textContent, span.position, span.width, span.height].join(' ');
    }));
  });
  for (var s = 0; s < d.styleSheets.length; s++) {
    var sheet = d.styleSheets[s];
    for (var r = 0; r < sheet.cssRules.length; r++) (function (rule) {
      if (!/^\.b-[a-z0-9-]+:(hover|active)$/.test(rule.selectorText)) return;
      jobs.push(images(rule.style.backgroundImage, sheet.href).then(function (found) {
        return [id, rule.selectorText, rule.style.width, rule.style.height,
                'position', rule.style.backgroundPosition || '-', 'images', found || '-'].join(' ');
      }));
    })(sheet.cssRules[r]);
  }
  return Promise.all(jobs);
}
var loaded = 0;
function frameLoaded() {
  if (++loaded < 2) return;
  Promise.all([report('files'), report('sprites')]).then(function (parts) {
    document.getElementById('out').textContent =
        encodeURIComponent([].concat(parts[0], parts[1]).join('\n'));
  });
}
document.getElementById('files').onload = frameLoaded;
document.getElementById('sprites').onload = frameLoaded;
</script></body></html>)html";

// One flat colour is enough, since the harness reports only the dimensions of an image. A failed
// ASSERT leaves just this helper: the failure is recorded, but the calling test goes on.
void WriteImage(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

void WritePage(const QString& folder, const std::vector<PageButton>& buttons,
               const PageOptions& options) {
    // The options reach only the style sheet; the HTML is built from the buttons alone, whether
    // they use separate files or sprites.
    for (const auto& [name, bytes] : {std::pair{kButtonsCssName, BuildButtonsCss(buttons, options)},
                                      std::pair{kButtonsHtmlName, BuildButtonsHtml(buttons)}}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A short write would leave a truncated page, so the byte count is compared too.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
}

// The harness's report, one line per button and per state rule.
QStringList RunHarness(const QString& harnessPath) {
    const QString report = BrowserReport(harnessPath);
    // The harness replaces "pending" only after both frames have loaded and every image has loaded
    // or failed. This is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_NE(report, "pending") << "the frames never loaded";
    // The percent-encoded report is pure ASCII, so toLatin1 loses nothing, and quotes, backslashes
    // and line breaks in it survive the trip out of the browser.
    return QUrl::fromPercentEncoding(report.toLatin1()).split(u'\n');
}

}  // namespace

TEST(ButtonsPageInBrowser, ButtonsShowTheirImagesAndStateRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The harness refers to both folders by relative paths, so these names have to match its
    // iframe sources.
    ASSERT_TRUE(QDir(dir.path()).mkdir("files"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sprites"));
    const QString files = dir.filePath("files"), sprites = dir.filePath("sprites");

    // States as separate files, each also at scale 2; one file name a CSS string or a URL
    // would read differently if it were not escaped.
    const QString odd = QStringLiteral("it's \"odd\" (1)\\");
    PageOptions scaled;
    scaled.scales = {2};
    // Home has only a normal state, so no hover or active rule may appear for it. The second
    // button's pressed state is larger than its other two, which shows that a state rule carries
    // its own size.
    const std::vector<PageButton> separate = {
        {"Home", "home", {"home.png"}, {80}, {24}},
        {"<b>About</b> & co",
         odd,
         {odd + ".png", odd + "_o.png", odd + "_d.png"},
         {100, 100, 104},
         {30, 30, 32}},
    };
    for (const PageButton& button : separate) {
        for (int s = 0; s < kButtonStates; ++s) {
            // A state without a file has size 0 and no picture to write.
            if (button.files[s].isEmpty()) continue;
            // Scale 1 is written although the options list only 2, because the style sheet names
            // both files. A 100 by 30 state becomes 200 by 60 at scale 2; a missing file would be
            // reported as "error".
            for (const int scale : {1, 2}) {
                WriteImage(files + '/' + ScaledFileName(button.files[s], scale),
                           button.widths[s] * scale, button.heights[s] * scale);
            }
        }
    }
    WritePage(files, separate, scaled);

    // Sprite sheets: all three states with a taller pressed state, and pressed alone.
    PageOptions sheet;
    sheet.sprite = true;
    // States that share a file name are parts of one sheet. News leaves out the hover state, to
    // check that a gap takes no room in the sheet.
    const std::vector<PageButton> stacked = {
        {"Contact",
         "contact",
         {"contact.png", "contact.png", "contact.png"},
         {80, 80, 90},
         {24, 24, 30}},
        {"News", "news", {"news.png", "", "news.png"}, {60, 0, 60}, {20, 0, 20}},
    };
    // The sheet is as wide as its widest state and as high as all of them together, 90 by 78.
    // Hover therefore starts at 24 and active at 24 + 24 = 48, seen below as the offsets -24px and
    // -48px.
    WriteImage(sprites + "/contact.png", 90, 24 + 24 + 30);
    // Without a hover state the pressed one follows the normal one directly, at 20.
    WriteImage(sprites + "/news.png", 60, 20 + 20);
    WritePage(sprites, stacked, sheet);

    // Stands beside the two folders so that the relative iframe paths resolve.
    const QString harness = dir.filePath("harness.html");
    QFile file(harness);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kHarness);
    // Closing flushes the buffered text, which the browser, a separate process, has to find on
    // disk.
    file.close();

    const QStringList report = RunHarness(harness);
    const QString odd1x = odd + ".png 100x30 | " + odd + "@2x.png 200x60";
    // Each line follows the order in which the harness joins its fields. The odd name becomes the
    // class b-it-s-odd-1: each run of other characters turns into one hyphen and none is left at
    // the end. State rules with separate files name images and no position; sprite rules only
    // shift the position and keep the image of the base rule, hence "images -".
    const QStringList expected = {
        // The browser takes the image-set and loads both scales; the caption is text.
        "files b-home 80px 24px no-repeat images home.png 80x24 | home@2x.png 160x48 "
        "caption Home absolute 1px 1px",
        "files b-it-s-odd-1 100px 30px no-repeat images " + odd1x +
            " caption <b>About</b> & co absolute 1px 1px",
        "files .b-it-s-odd-1:hover 100px 30px position - images " + odd + "_o.png 100x30 | " + odd +
            "_o@2x.png 200x60",
        "files .b-it-s-odd-1:active 104px 32px position - images " + odd + "_d.png 104x32 | " +
            odd + "_d@2x.png 208x64",
        "sprites b-contact 80px 24px no-repeat images contact.png 90x78 "
        "caption Contact absolute 1px 1px",
        "sprites .b-contact:hover 80px 24px position 0px -24px images -",
        "sprites .b-contact:active 90px 30px position 0px -48px images -",
        "sprites b-news 60px 20px no-repeat images news.png 60x40 caption News absolute 1px 1px",
        "sprites .b-news:active 60px 20px position 0px -20px images -",
    };
    // The loop below finds missing lines only; the count also catches extra ones, such as a hover
    // rule for News.
    EXPECT_EQ(report.size(), expected.size()) << report.join('\n').toStdString();
    for (const QString& line : expected) {
        SCOPED_TRACE(line.toStdString());
        // The order of lines does not matter here, and EXPECT lets one run show every line that is
        // missing.
        EXPECT_TRUE(report.contains(line)) << report.join('\n').toStdString();
    }
}
