// buttons.css and buttons.html as written for a save-all folder, opened in headless Chromium.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "cli_support.h"
#include "export/buttonpage.h"
#include "export/exportoptions.h"
#include "export/naming.h"

namespace {

// Loads each folder's buttons.html in a frame and reports, line by line and percent-encoded,
// per button its computed size and background, the size of every image that background
// names once loaded, and the caption's box; per :hover and :active rule of the frame's
// style sheets its size ("-" for none: the normal state's), background position and the
// size of every image it names.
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
      // The first of its selectors (hover shares its rule with the keyboard's focus).
      var first = (rule.selectorText || '').split(', ')[0];
      if (!/^\.b-[a-z0-9-]+:(hover|active)$/.test(first)) return;
      jobs.push(images(rule.style.backgroundImage, sheet.href).then(function (found) {
        return [id, first, rule.style.width || '-', rule.style.height || '-',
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
    ASSERT_TRUE(QDir(dir.path()).mkdir("files"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sprites"));
    const QString files = dir.filePath("files"), sprites = dir.filePath("sprites");

    // States as separate files, each also at scale 2; one file name a CSS string or a URL
    // would read differently if it were not escaped.
    const QString odd = QStringLiteral("it's \"odd\" (1)\\");
    PageOptions scaled;
    scaled.scales = {2};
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
            if (button.files[s].isEmpty()) continue;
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
    const std::vector<PageButton> stacked = {
        {"Contact",
         "contact",
         {"contact.png", "contact.png", "contact.png"},
         {80, 80, 90},
         {24, 24, 30}},
        {"News", "news", {"news.png", "", "news.png"}, {60, 0, 60}, {20, 0, 20}},
    };
    WriteImage(sprites + "/contact.png", 90, 24 + 24 + 30);
    WriteImage(sprites + "/news.png", 60, 20 + 20);
    WritePage(sprites, stacked, sheet);

    const QString harness = dir.filePath("harness.html");
    QFile file(harness);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kHarness);
    file.close();

    const QStringList report = RunHarness(harness);
    const QString odd1x = odd + ".png 100x30 | " + odd + "@2x.png 200x60";
    const QStringList expected = {
        // The browser takes the image-set and loads both scales; the caption is text.
        "files b b-home 80px 24px no-repeat images home.png 80x24 | home@2x.png 160x48 "
        "caption Home absolute 1px 1px",
        "files b b-it-s-odd-1 100px 30px no-repeat images " + odd1x +
            " caption <b>About</b> & co absolute 1px 1px",
        "files .b-it-s-odd-1:hover - - position - images " + odd + "_o.png 100x30 | " + odd +
            "_o@2x.png 200x60",
        "files .b-it-s-odd-1:active 104px 32px position - images " + odd + "_d.png 104x32 | " +
            odd + "_d@2x.png 208x64",
        "sprites b b-contact 80px 24px no-repeat images contact.png 90x78 "
        "caption Contact absolute 1px 1px",
        "sprites .b-contact:hover - - position 0px -24px images -",
        "sprites .b-contact:active 90px 30px position 0px -48px images -",
        "sprites b b-news 60px 20px no-repeat images news.png 60x40 caption News absolute 1px 1px",
        "sprites .b-news:active - - position 0px -20px images -",
    };
    EXPECT_EQ(report.size(), expected.size()) << report.join('\n').toStdString();
    for (const QString& line : expected) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(report.contains(line)) << report.join('\n').toStdString();
    }
}

namespace {

// A page beside an export's buttons.html, with its buttons three times, one row each: as
// they are, and with copies of the :hover and :active rules that a class sets, so that one
// screenshot shows every state. No gaps between the buttons of a row (font-size 0), no
// margin on the page, no wrapping of the menu; each row 100 pixels below the one before, from (20,
// 20). Its script reports every link's box (left top width height) into <pre id="out">.
QByteArray ShadowHarness(const QByteArray& markup) {
    QByteArray rows;
    const char* classes[] = {"", "force-hover ", "force-active "};
    for (int row = 0; row < 3; ++row) {
        rows +=
            "<div style=\"position:absolute;left:20px;top:" + QByteArray::number(20 + 100 * row) +
            "px\">" +
            QByteArray(markup).replace("class=\"", QByteArray("class=\"") + classes[row]) +
            "</div>\n";
    }
    return R"html(<!DOCTYPE html><html><head><link rel="stylesheet" href="buttons.css">
<style>body{margin:0;background:#fff;font-size:0}div{white-space:nowrap}ul.b-nav{flex-wrap:nowrap}#out{position:absolute;top:400px}</style></head><body>
)html" + rows +
           R"html(<pre id="out">pending</pre>
<script>
var sheet = document.styleSheets[0], rules = [];
for (var r = 0; r < sheet.cssRules.length; r++) rules.push(sheet.cssRules[r].cssText);
rules.forEach(function (text) {
  if (/:(hover|active)/.test(text))
    sheet.insertRule(text.replace(/:hover/g, '.force-hover').replace(/:active/g, '.force-active'),
                     sheet.cssRules.length);
});
var out = [];
document.querySelectorAll('a').forEach(function (a) {
  var b = a.getBoundingClientRect();
  out.push([b.left, b.top, b.width, b.height].join(' '));
});
document.getElementById('out').textContent = out.join(',');
</script></body></html>)html";
}

// The files of a --json document.
QJsonArray JsonFiles(const Result& r) {
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value("files").toArray();
}

// The image's pixel as a page of white shows it.
QRgb OverWhite(QRgb pixel) {
    const int a = qAlpha(pixel);
    const auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)));
}

// The largest channel difference between the image's columns [from, to) over white and the
// screenshot's pixels with the image's top left at (x0, y0).
int WorstDifference(const QImage& image, const QImage& shot, int x0, int y0, int from, int to) {
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x) {
            const QRgb want = OverWhite(image.pixel(x, y));
            const QRgb got = shot.pixel(x0 + x, y0 + y);
            worst = std::max({worst, std::abs(qRed(want) - qRed(got)),
                              std::abs(qGreen(want) - qGreen(got)),
                              std::abs(qBlue(want) - qBlue(got))});
        }
    return worst;
}

}  // namespace

// A menu with a drop shadow, larger in the hover state and smaller when pressed, written by
// the exporter as files and as sprite sheets: in the browser every button's box is the
// button's size (the buttons of a row follow each other at its width, the shadow overflows),
// and each state shows its own image, shadow and all, around that box.
TEST(ButtonsPageInBrowser, AShadowOverflowsTheButtonsBoxAndEachStateShowsItsImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList shadow = {
        "--set", "shape.radius=8",           "--set", "dropshadow.use=1",
        "--set", "dropshadow.y=3",           "--set", "dropshadow.blur=6",
        "--set", "hover.dropshadow.blur=10", "--set", "pressed.dropshadow.y=1"};
    QStringList normals;
    for (const char* layout : {"files", "sprites"}) {
        SCOPED_TRACE(layout);
        const QString folder = dir.filePath(layout);
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList args = QStringList{"--json", "--css", "--scales", "1,2", "-o", folder} +
                           shadow + QStringList{kStatesExample};
        if (QLatin1String(layout) == "sprites") args.prepend("--sprite");
        const Result r = Render(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The room around the buttons, from --json: the first image's box.
        const QJsonObject first = JsonFiles(r)[0].toObject();
        const QJsonObject box = first.contains("button")
                                    ? first.value("button").toObject()
                                    : first.value("buttons").toArray()[0].toObject();
        const int left = box.value("x").toInt(), top = box.value("y").toInt();
        const int width = box.value("width").toInt(), height = box.value("height").toInt();
        ASSERT_EQ(QSize(width, height), QSize(180, 44));
        ASSERT_GT(left, 0);
        ASSERT_GT(top, 0);
        const int imageWidth = first.value("width").toInt();
        const int imageHeight = first.value("height").toInt() / (first.contains("sheet") ? 3 : 1);
        // The normal images of the files, in the order of the captions and the markup.
        if (QLatin1String(layout) == "files") {
            for (const QJsonValue& value : JsonFiles(r)) {
                const QJsonObject file = value.toObject();
                if (file.value("kind") == "image" && file.value("state") == "normal" &&
                    file.value("scale").toInt() == 1)
                    normals << file.value("path").toString();
            }
        }

        QFile page(folder + "/buttons.html");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        const qsizetype begin = html.indexOf("<!-- buttons: begin -->\n") + 24;
        const QByteArray markup = html.mid(begin, html.indexOf("<!-- buttons: end -->") - begin);
        const QString harness = folder + "/harness.html";
        WriteFile(harness, ShadowHarness(markup));

        // The boxes: each the button's size, one after the other at its width.
        const QStringList boxes = BrowserReport(harness).split(u',');
        const int count = int(markup.count("<a "));
        ASSERT_EQ(count, 5);
        ASSERT_EQ(boxes.size(), 3 * count);
        for (int i = 0; i < boxes.size(); ++i) {
            const int row = i / count, column = i % count;
            EXPECT_EQ(boxes[i], QStringLiteral("%1 %2 %3 %4")
                                    .arg(20 + column * width)
                                    .arg(20 + 100 * row)
                                    .arg(width)
                                    .arg(height))
                << i;
        }

        // The pixels: in each row each button's state image around its box (but for the
        // columns its neighbours' shadows reach into); at device scale 2 the @2x image, pixel
        // for pixel, which only the image-set() chain names.
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            const QImage shot =
                BrowserScreenshot(harness, QSize(20 + count * width + 40, 360),
                                  {QStringLiteral("--force-device-scale-factor=%1").arg(scale)});
            ASSERT_FALSE(shot.isNull());
            ASSERT_EQ(shot.width(), scale * (20 + count * width + 40));
            for (int row = 0; row < 3; ++row) {
                const ButtonState state = ButtonState(row);
                for (int column = 0; column < count; ++column) {
                    const QString file =
                        ScaledFileName(StateFileName(normals[column], state), scale);
                    SCOPED_TRACE(file.toStdString());
                    const QImage image(file);
                    ASSERT_EQ(image.size(), QSize(imageWidth, imageHeight) * scale);
                    // Where the image lies on the page; its first columns lie under the
                    // previous button's image, its last ones under the next one's.
                    const int x0 = scale * (20 + column * width - left);
                    const int y0 = scale * (20 + 100 * row - top);
                    const int from = column > 0 ? scale * (imageWidth - width) : 0;
                    const int to = scale * (column + 1 < count ? width : imageWidth);
                    const int worst = WorstDifference(image, shot, x0, y0, from, to);
                    EXPECT_LE(worst, 3) << "row " << row << " column " << column;
                }
            }
        }
    }
}

// The states example's page in Chromium at device scale 1 and 2: each button and state shows
// the image of the scale, pixel for pixel, through the image-set() that reads the properties
// of each button's class. Where a PNG fallback is written beside WebP files, the PNGs are
// overwritten with a plain colour before the page is shown: Chromium takes the WebP files
// (the same pixels as the PNGs were).
TEST(ButtonsPageInBrowser, EachDeviceScaleShowsItsOwnImages) {
    const struct {
        const char* name;
        QStringList options;
        int scale;
        bool fallback;
    } cases[] = {
        {"files at 1x", {"--scales", "1,2"}, 1, false},
        {"files at 2x", {"--scales", "1,2"}, 2, false},
        {"WebP with PNG at 1x",
         {"-f", "webp", "--scales", "1,2", "--set", "web.fallback=png"},
         1,
         true},
        {"WebP with PNG at 2x",
         {"-f", "webp", "--scales", "1,2", "--set", "web.fallback=png"},
         2,
         true},
    };
    const char* states[] = {"", "_hover", "_pressed"};
    const char* cores[] = {"home", "aboutus", "products", "contactinfo", "uberuns"};
    const int width = 180, height = 44, count = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const Result r = Render(QStringList{"-q", "--css", "-o", dir.path()} + c.options +
                                QStringList{kStatesExample});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The images expected, read before a fallback's files are spoilt.
        std::vector<QImage> expected;
        for (const char* state : states) {
            for (const char* core : cores) {
                const QString name = QStringLiteral("menu_%1%2.png").arg(core, state);
                expected.push_back(QImage(dir.filePath(ScaledFileName(name, c.scale))));
                ASSERT_EQ(expected.back().size(), QSize(width, height) * c.scale)
                    << name.toStdString();
            }
        }
        if (c.fallback) {
            for (const QString& name : QDir(dir.path()).entryList({"*.png"}, QDir::Files)) {
                QImage spoilt(QImage(dir.filePath(name)).size(), QImage::Format_RGB32);
                spoilt.fill(QColor(255, 0, 255));
                ASSERT_TRUE(spoilt.save(dir.filePath(name), "PNG"));
            }
        }
        QFile page(dir.filePath("buttons.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        const qsizetype begin = html.indexOf("<!-- buttons: begin -->\n") + 24;
        const QByteArray markup = html.mid(begin, html.indexOf("<!-- buttons: end -->") - begin);
        const QString harness = dir.filePath("harness.html");
        WriteFile(harness, ShadowHarness(markup));
        const QSize size(20 + count * width + 40, 360);
        const QImage shot = BrowserScreenshot(
            harness, size, {QStringLiteral("--force-device-scale-factor=%1").arg(c.scale)});
        ASSERT_EQ(shot.size(), size * c.scale);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < count; ++column) {
                const QImage& image = expected[size_t(row * count + column)];
                const int x0 = c.scale * (20 + column * width), y0 = c.scale * (20 + 100 * row);
                const int worst = WorstDifference(image, shot, x0, y0, 0, image.width());
                EXPECT_LE(worst, 3) << "row " << row << " column " << column;
            }
        }
    }
}
