// Brevin's shapes and drop shadows judged by the browser: the alpha channel of a render at
// S = 9 against headless Chromium's screenshot of the same box drawn with CSS border-radius
// and box-shadow, at device scale 1 and 2.
//
// The page paints every box and its shadow black on white, so a screenshot pixel's alpha is
// 255 minus its value. All cases lie on one page at known places, one screenshot per device
// scale; the region of a case is the image Brevin renders (the button grown by its shadow
// margins), with the box at the margins' offset, so the two line up pixel for pixel.
//
// Before the cases, Chromium's own circles are held against the exact coverage of a circle:
// the figures show how much the browser's anti-aliasing departs from the true area, and
// that the harness reads the screenshot where it put the boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <vector>

#include "renderer/buttonrenderer.h"

namespace {

constexpr int kWidth = 160, kHeight = 44;
constexpr int kScales[] = {1, 2};

// What a render's alpha must stay within, against the browser's.
constexpr double kMaxMeanDifference = 2.0;  // mean absolute difference, in 1/255
constexpr int kLargeDifference = 16;        // a pixel differing by more than this ...
constexpr double kMaxLargeFraction = 0.03;  // ... on at most this share of the pixels
constexpr int kMaxDifference = 112;         // and none by more than this

// The radii of a box's corners in the order tl, tr, br, bl; 0 where a corner is square.
using CornerRadii = std::array<double, 4>;

struct ShapeCase {
    const char* name;
    int radius = 0;
    unsigned corners = kAllCorners;
    bool pill = false;
    int border = 0;
    bool bevel = false;
    // The drop shadow "x y blur spread" in black at `opacity` percent.
    bool shadow = false;
    int x = 0, y = 0, blur = 0, spread = 0;
    int opacity = 100;
};

const ShapeCase kCases[] = {
    {.name = "rectangle"},
    {.name = "radius 3", .radius = 3},
    {.name = "radius 8", .radius = 8},
    {.name = "radius 21", .radius = 21},
    {.name = "pill", .pill = true},
    {.name = "radius 8 on tl,tr", .radius = 8, .corners = kCornerTopLeft | kCornerTopRight},
    {.name = "border 1, radius 8", .radius = 8, .border = 1},
    {.name = "border 3, radius 21", .radius = 21, .border = 3},
    {.name = "bevel 3, radius 8", .radius = 8, .bevel = true},
    {.name = "shadow 0 2 4 0, radius 8",
     .radius = 8,
     .shadow = true,
     .x = 0,
     .y = 2,
     .blur = 4,
     .spread = 0},
    {.name = "shadow 0 6 16 -2, radius 8",
     .radius = 8,
     .shadow = true,
     .x = 0,
     .y = 6,
     .blur = 16,
     .spread = -2},
    {.name = "shadow 4 4 0 0, rectangle", .shadow = true, .x = 4, .y = 4},
    {.name = "shadow 4 4 0 0, radius 8", .radius = 8, .shadow = true, .x = 4, .y = 4},
    {.name = "glow 0 0 12 2, pill",
     .pill = true,
     .shadow = true,
     .x = 0,
     .y = 0,
     .blur = 12,
     .spread = 2},
    {.name = "shadow -3 -2 6 0, radius 8",
     .radius = 8,
     .shadow = true,
     .x = -3,
     .y = -2,
     .blur = 6,
     .spread = 0},
    {.name = "shadow 0 2 4 0 at 40 %, radius 8",
     .radius = 8,
     .shadow = true,
     .x = 0,
     .y = 2,
     .blur = 4,
     .spread = 0,
     .opacity = 40},
    {.name = "shadow 0 6 16 -2, radius 8 on tl,tr",
     .radius = 8,
     .corners = kCornerTopLeft | kCornerTopRight,
     .shadow = true,
     .x = 0,
     .y = 6,
     .blur = 16,
     .spread = -2},
};

// The circles measured against their exact coverage: the diameters, in CSS pixels.
constexpr int kCircles[] = {16, 44};
constexpr int kCirclePad = 4;  // room around a circle in its region

ButtonStyle StyleOf(const ShapeCase& c) {
    ButtonStyle style;
    style.FWidth = kWidth;
    style.FHeight = kHeight;
    style.FShapeRadius = c.radius;
    style.FShapeCorners = c.corners;
    style.FShapePill = c.pill;
    style.FBorderWidth = c.border;
    style.FBorderColor = clNavy;
    if (c.bevel) {
        style.FBevelInner = znbsRaised;
        style.FBevelWidth = 3;
    }
    style.FDropShadow = c.shadow;
    style.FDropShadowX = c.x;
    style.FDropShadowY = c.y;
    style.FDropShadowBlur = c.blur;
    style.FDropShadowSpread = c.spread;
    style.FDropShadowColor = clBlack;
    style.FDropShadowOpacity = c.opacity;
    return style;
}

// The radii of a case's corners at scale k, tl, tr, br, bl.
CornerRadii RadiiOf(const ShapeCase& c, int k) {
    const double r = c.pill ? std::min(kWidth, kHeight) / 2.0 : c.radius;
    CornerRadii radii{};
    for (int i = 0; i < 4; ++i) radii[i] = c.corners & (1u << i) ? r * k : 0;
    return radii;
}

// The same box as CSS. A border or a bevel colours the frame but leaves the outline, and
// the alpha is the outline's: the CSS box is all black either way.
QString CssOf(const ShapeCase& c) {
    QString css;
    if (c.pill) {
        // Radii too large for the box shrink to half its height, as designers write pills.
        css += QStringLiteral("border-radius:9999px;");
    } else if (c.radius > 0) {
        const auto corner = [&](unsigned which) {
            return QStringLiteral("%1px").arg(c.corners & which ? c.radius : 0);
        };
        css += QStringLiteral("border-radius:%1 %2 %3 %4;")
                   .arg(corner(kCornerTopLeft), corner(kCornerTopRight), corner(kCornerBottomRight),
                        corner(kCornerBottomLeft));
    }
    if (c.shadow) {
        css += QStringLiteral("box-shadow:%1px %2px %3px %4px rgba(0,0,0,%5);")
                   .arg(c.x)
                   .arg(c.y)
                   .arg(c.blur)
                   .arg(c.spread)
                   .arg(c.opacity / 100.0);
    }
    return css;
}

// Where one image lies on the page, in CSS pixels: its region and, within it, the box.
struct Placement {
    QRect region;
    QPoint box;
};

// The page: the cases in a grid of cells, then the circles; a black pixel at the first and
// the last pixel of the page shows that a screenshot is neither cropped nor scaled.
struct Page {
    QSize size;
    std::vector<Placement> cases, circles;
    QByteArray html;
};

Page LayOutPage() {
    constexpr int kEdge = 20, kColumns = 3;
    // A cell holds the largest image with room between them that no shadow crosses.
    QSize cellSize;
    for (const ShapeCase& c : kCases) {
        const ButtonStyle style = StyleOf(c);
        cellSize = cellSize.expandedTo(style.ImageSize(1, style.ShadowMargins()));
    }
    for (const int d : kCircles)
        cellSize = cellSize.expandedTo(QSize(d, d) + 2 * QSize(kCirclePad, kCirclePad));
    cellSize += QSize(kEdge, kEdge);
    Page page;
    QString boxes;
    int cell = 0;
    const auto nextCell = [&] {
        const QPoint at(kEdge + cell % kColumns * cellSize.width(),
                        kEdge + cell / kColumns * cellSize.height());
        ++cell;
        return at;
    };
    for (const ShapeCase& c : kCases) {
        const ButtonStyle style = StyleOf(c);
        const ImageMargins m = style.ShadowMargins();
        const QPoint at = nextCell();
        const Placement placed{QRect(at, style.ImageSize(1, m)), at + QPoint(m.left, m.top)};
        page.cases.push_back(placed);
        boxes += QStringLiteral(
                     "<div style=\"left:%1px;top:%2px;width:%3px;height:%4px;%5\">"
                     "</div>\n")
                     .arg(placed.box.x())
                     .arg(placed.box.y())
                     .arg(kWidth)
                     .arg(kHeight)
                     .arg(CssOf(c));
    }
    for (const int d : kCircles) {
        const QPoint at = nextCell();
        const Placement placed{QRect(at, QSize(d + 2 * kCirclePad, d + 2 * kCirclePad)),
                               at + QPoint(kCirclePad, kCirclePad)};
        page.circles.push_back(placed);
        boxes += QStringLiteral(
                     "<div style=\"left:%1px;top:%2px;width:%3px;height:%3px;"
                     "border-radius:50%\"></div>\n")
                     .arg(placed.box.x())
                     .arg(placed.box.y())
                     .arg(d);
    }
    const int rows = (cell + kColumns - 1) / kColumns;
    page.size = QSize(kEdge + kColumns * cellSize.width(), kEdge + rows * cellSize.height());
    boxes += QStringLiteral(
                 "<div style=\"left:0;top:0;width:1px;height:1px\"></div>\n"
                 "<div style=\"left:%1px;top:%2px;width:1px;height:1px\"></div>\n")
                 .arg(page.size.width() - 1)
                 .arg(page.size.height() - 1);
    page.html = QStringLiteral(
                    "<!DOCTYPE html><html><head><style>\n"
                    "html,body{margin:0;padding:0;background:#fff;overflow:hidden}\n"
                    "div{position:absolute;box-sizing:border-box;background:#000}\n"
                    "</style></head><body>\n%1</body></html>\n")
                    .arg(boxes)
                    .toUtf8();
    return page;
}

// The page as headless Chromium shows it at device scale `scale`; a null image when the
// browser wrote none.
QImage Screenshot(const QString& pagePath, QSize size, int scale, const QString& folder) {
    QTemporaryDir profile;
    const QString shot = folder + QStringLiteral("/screenshot-%1x.png").arg(scale);
    QProcess chromium;
    chromium.start(
        QStringLiteral("chromium"),
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars", "--force-color-profile=srgb",
         QStringLiteral("--force-device-scale-factor=%1").arg(scale),
         QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
         "--user-data-dir=" + profile.path(), "--screenshot=" + shot, "file://" + pagePath});
    EXPECT_TRUE(chromium.waitForFinished(120000));
    EXPECT_EQ(chromium.exitCode(), 0) << chromium.readAllStandardError().toStdString();
    return QImage(shot).convertToFormat(QImage::Format_RGB32);
}

// The screenshot's alpha: 255 minus the value of black ink on white.
QImage ScreenshotAlpha(const QImage& shot, const QRect& region) {
    QImage alpha(region.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < region.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(shot.constScanLine(region.y() + y));
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < region.width(); ++x) out[x] = 255 - qGreen(in[region.x() + x]);
    }
    return alpha;
}

struct Difference {
    double mean = 0;   // in 1/255
    double large = 0;  // the share of pixels differing by more than kLargeDifference
    int max = 0;       // in 1/255
    QImage image;      // |a - b| per pixel
    bool Passes() const {
        return mean <= kMaxMeanDifference && large <= kMaxLargeFraction && max <= kMaxDifference;
    }
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    d.image = QImage(a.size(), QImage::Format_Grayscale8);
    int64_t sum = 0, large = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        uchar* out = d.image.scanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            const int diff = std::abs(int(pa[x]) - int(pb[x]));
            out[x] = uchar(diff);
            sum += diff;
            large += diff > kLargeDifference;
            d.max = std::max(d.max, diff);
        }
    }
    const double pixels = double(a.width()) * a.height();
    d.mean = sum / pixels;
    d.large = large / pixels;
    return d;
}

std::string Figures(const Difference& d) {
    char text[128];
    std::snprintf(text, sizeof text, "mean %.2f/255, %.2f %% over %d/255, max %d/255", d.mean,
                  100 * d.large, kLargeDifference, d.max);
    return text;
}

void PrintFigures(const std::string& what, int scale, const std::string& figures) {
    std::printf("[  figures ] %-38s @%dx  %s\n", what.c_str(), scale, figures.c_str());
    std::fflush(stdout);
}

// The exact coverage of each pixel of a `size` box by the box with rounded corners `radii`
// (which fit the box): per pixel column, the integral of the shape's extent within each
// pixel's rows across the column (midpoint rule, 1000 steps a pixel: within 1e-4 of the
// area). As a picture: 255 times the coverage.
std::vector<double> ExactCoverage(QSize size, const CornerRadii& radii) {
    constexpr int kSteps = 1000;
    const double w = size.width(), h = size.height();
    // How far the outline lies inside the box's edge at x, for a corner of radius r at
    // distance `from` of the corner's side.
    const auto inset = [](double r, double from) {
        if (r <= 0 || from >= r) return 0.0;
        const double d = r - from;
        return r - std::sqrt(std::max(0.0, r * r - d * d));
    };
    std::vector<double> coverage(size_t(size.width()) * size.height(), 0.0);
    for (int px = 0; px < size.width(); ++px) {
        for (int i = 0; i < kSteps; ++i) {
            const double x = px + (i + 0.5) / kSteps;
            const double top = std::max(inset(radii[0], x), inset(radii[1], w - x));
            const double bottom = h - std::max(inset(radii[3], x), inset(radii[2], w - x));
            for (int py = int(top); py < size.height() && py < bottom; ++py) {
                const double inside = std::min(bottom, py + 1.0) - std::max(top, double(py));
                if (inside > 0) coverage[size_t(py) * size.width() + px] += inside / kSteps;
            }
        }
    }
    return coverage;
}

// The exact coverage as an alpha image, rounded to the nearest of 255 steps.
QImage CoverageImage(QSize size, const std::vector<double>& coverage) {
    QImage image(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.scanLine(y)[x] = uchar(std::lround(255 * coverage[size_t(y) * size.width() + x]));
    return image;
}

// A render's alpha: that of its keyed image.
QImage RenderAlpha(const RenderedButton& rendered) {
    QImage alpha(rendered.keyed.size(), QImage::Format_Grayscale8);
    const QImage keyed = rendered.keyed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(keyed.constScanLine(y));
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < keyed.width(); ++x) out[x] = uchar(qAlpha(in[x]));
    }
    return alpha;
}

// Keeps the images of a case that failed, for a look at what differs.
QString KeepImages(const std::string& what, int scale, const QImage& brevin, const QImage& browser,
                   const QImage& difference) {
    static const QString folder = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brevin-shape-judge-XXXXXX"));
        dir.setAutoRemove(false);
        return dir.path();
    }();
    QString name = QString::fromStdString(what);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    name += QStringLiteral("-%1x").arg(scale);
    brevin.save(folder + '/' + name + QStringLiteral("-brevin.png"));
    browser.save(folder + '/' + name + QStringLiteral("-chromium.png"));
    // The difference stretched 4 times, so that small ones show.
    QImage shown = difference;
    for (int y = 0; y < shown.height(); ++y) {
        uchar* p = shown.scanLine(y);
        for (int x = 0; x < shown.width(); ++x) p[x] = uchar(std::min(255, 4 * p[x]));
    }
    shown.save(folder + '/' + name + QStringLiteral("-difference.png"));
    return folder;
}

// Renders a case at scale k and holds its alpha against the browser's in the screenshot.
void JudgeCase(ButtonRenderer& renderer, const ShapeCase& c, int k, const QImage& shot,
               const Placement& placed) {
    const ButtonStyle style = StyleOf(c);
    const ImageMargins m = style.ShadowMargins();
    RenderOptions options;
    options.sampling = 9;
    options.scale = k;
    options.withAlpha = true;
    const RenderedButton rendered = renderer.Render(style, QStringLiteral("Okay"), options);
    ASSERT_EQ(rendered.final.size(), style.ImageSize(k, m)) << c.name;
    EXPECT_EQ(rendered.buttonBox, QRect(m.left * k, m.top * k, kWidth * k, kHeight * k)) << c.name;
    ASSERT_FALSE(rendered.keyed.isNull()) << c.name << ": the render gave no alpha";
    ASSERT_EQ(rendered.keyed.size(), rendered.final.size()) << c.name;
    const QImage brevin = RenderAlpha(rendered);
    ASSERT_EQ(placed.region.size() * k, brevin.size()) << c.name;
    const QImage browser =
        ScreenshotAlpha(shot, QRect(placed.region.topLeft() * k, placed.region.size() * k));
    const Difference diff = Compare(brevin, browser);
    PrintFigures(c.name, k, Figures(diff));
    if (!c.shadow) {
        // Where the shape alone makes the alpha, both against its exact coverage.
        const QImage truth =
            CoverageImage(brevin.size(), ExactCoverage(brevin.size(), RadiiOf(c, k)));
        PrintFigures("  exact coverage against Chromium", k, Figures(Compare(truth, browser)));
        PrintFigures("  exact coverage against Brevin", k, Figures(Compare(truth, brevin)));
    }
    EXPECT_TRUE(diff.Passes()) << c.name << " at scale " << k << " differs from Chromium's CSS \""
                               << CssOf(c).toStdString() << "\": " << Figures(diff)
                               << " (allowed: mean " << kMaxMeanDifference << "/255, "
                               << 100 * kMaxLargeFraction << " % over " << kLargeDifference
                               << "/255, max " << kMaxDifference << "/255; images kept in "
                               << KeepImages(c.name, k, brevin, browser, diff.image).toStdString()
                               << ")";
}

// The page and its screenshots, taken once for all the tests below.
struct BrowserShots {
    QTemporaryDir folder;
    Page page = LayOutPage();
    std::map<int, QImage> shots;
    BrowserShots() {
        const QString path = folder.filePath(QStringLiteral("shapes.html"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(page.html);
        file.close();
        for (const int k : kScales) shots[k] = Screenshot(path, page.size, k, folder.path());
    }
};

class ShapesInBrowser : public testing::Test {
  protected:
    static void TearDownTestSuite() {
        delete browser_;
        browser_ = nullptr;
    }
    static const Page& ThePage() { return Browser().page; }
    // The screenshot at device scale k, checked to be the whole page at that scale.
    static const QImage& Shot(int k) {
        const QImage& shot = Browser().shots[k];
        EXPECT_EQ(shot.size(), ThePage().size * k)
            << "the screenshot at device scale " << k << " is not the whole page at that scale";
        return shot;
    }

  private:
    static BrowserShots& Browser() {
        if (!browser_) browser_ = new BrowserShots;
        return *browser_;
    }
    static BrowserShots* browser_;
};
BrowserShots* ShapesInBrowser::browser_ = nullptr;

}  // namespace

TEST_F(ShapesInBrowser, TheScreenshotIsThePageUncroppedAndUnscaled) {
    for (const int k : kScales) {
        SCOPED_TRACE(testing::Message() << "device scale " << k);
        const QImage& shot = Shot(k);
        ASSERT_EQ(shot.size(), ThePage().size * k);
        // The marks: a CSS pixel of black at the first and the last pixel, white beside them.
        const QPoint last(shot.width() - 1, shot.height() - 1);
        for (int dy = 0; dy < k; ++dy)
            for (int dx = 0; dx < k; ++dx) {
                EXPECT_EQ(shot.pixel(dx, dy), qRgb(0, 0, 0));
                EXPECT_EQ(shot.pixel(last - QPoint(dx, dy)), qRgb(0, 0, 0));
            }
        EXPECT_EQ(shot.pixel(k, k), qRgb(255, 255, 255));
        EXPECT_EQ(shot.pixel(last - QPoint(k, k)), qRgb(255, 255, 255));
        // Black on white leaves only greys: the screenshot is not colour-managed.
        int coloured = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                coloured += qRed(p) != qGreen(p) || qBlue(p) != qGreen(p);
            }
        EXPECT_EQ(coloured, 0);
    }
}

// Chromium's circles against their exact coverage: how far the browser's anti-aliasing
// departs from the true area, over the box with border-radius 50 % and over its edge pixels
// (those the outline crosses). The browser must clear the bar's limit for a single pixel,
// and its circle must have the true area to within a quarter of a pixel along the outline
// (a box read from the wrong place is far off).
TEST_F(ShapesInBrowser, ChromiumsCirclesAgainstTheirExactCoverage) {
    for (const int k : kScales) {
        const QImage& shot = Shot(k);
        ASSERT_EQ(shot.size(), ThePage().size * k);
        for (size_t i = 0; i < std::size(kCircles); ++i) {
            const int d = kCircles[i];
            const std::string what = "circle of diameter " + std::to_string(d);
            SCOPED_TRACE(testing::Message() << what << " at device scale " << k);
            const QRect box(ThePage().circles[i].box * k, QSize(d, d) * k);
            const QImage browser = ScreenshotAlpha(shot, box);
            const double r = d * k / 2.0;
            const std::vector<double> exact = ExactCoverage(box.size(), {r, r, r, r});
            const QImage truth = CoverageImage(box.size(), exact);
            // The true area less the browser's, and the difference over the edge pixels.
            double deficit = 0, edgeSum = 0;
            int edgePixels = 0;
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x) {
                    const double a = 255 * exact[size_t(y) * box.width() + x];
                    const int b = browser.constScanLine(y)[x];
                    deficit += (a - b) / 255;
                    if ((a > 1e-3 && a < 255 - 1e-3) || (b > 0 && b < 255)) {
                        ++edgePixels;
                        edgeSum += std::abs(a - b);
                    }
                }
            const Difference diff = Compare(truth, browser);
            // Spread along the outline: how much thinner the browser draws the edge.
            const double thinner = deficit / (std::numbers::pi * d * k);
            char extra[160];
            std::snprintf(extra, sizeof extra,
                          "; on its %d edge pixels mean %.1f/255; area %.2f px less, "
                          "%.3f px thinner on the outline",
                          edgePixels, edgeSum / std::max(1, edgePixels), deficit, thinner);
            PrintFigures(what, k, Figures(diff) + extra);
            EXPECT_LE(diff.max, kMaxDifference)
                << what << " at device scale " << k << ": " << Figures(diff) << extra
                << " (images kept in "
                << KeepImages(what, k, truth, browser, diff.image).toStdString() << ")";
            EXPECT_LE(std::abs(thinner), 0.25) << what << " at device scale " << k << extra;
        }
    }
}

TEST_F(ShapesInBrowser, RendersMatchChromiumsCss) {
    for (const int k : kScales) {
        const QImage& shot = Shot(k);
        ASSERT_EQ(shot.size(), ThePage().size * k);
        ButtonRenderer renderer;
        for (size_t i = 0; i < std::size(kCases); ++i) {
            SCOPED_TRACE(testing::Message() << kCases[i].name << " at scale " << k);
            JudgeCase(renderer, kCases[i], k, shot, ThePage().cases[i]);
        }
    }
}
