// Shapes and drop shadows: rounded corners and pills with real alpha, the frame following the
// outline, and the shadow of the whole button.
#include "renderer/shape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "renderer/buttonrenderer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ButtonStyle Box(int w, int h, int sampling) {
    ButtonStyle s;
    s.FWidth = w;
    s.FHeight = h;
    s.FSampling = sampling;
    s.FColor = RGB(60, 110, 200);
    s.FFont.color = RGB(250, 250, 250);
    s.FFont.size = 12;
    return s;
}

RenderedButton RenderOf(const ButtonStyle& style, const QString& caption = QStringLiteral("Go"),
                        RenderOptions options = {}) {
    ButtonRenderer renderer;
    return renderer.Render(style, caption, options);
}

// Whether pixel (x, y) lies in one of the four r x r squares at the corners of a w x h image.
bool InCornerSquare(int x, int y, int w, int h, int r) {
    return (x < r || x >= w - r) && (y < r || y >= h - r);
}

}  // namespace

TEST(Shape, ASquareRingIsTheFrameOfToday) {
    // Rectangles of every kind of ring: thin, thick, wider than half the rectangle, in
    // bands of rows as the final pass clips them.
    struct Case {
        TRect rect;
        int width;
        TRect clip;
    };
    const Case cases[] = {
        {{0, 0, 40, 20}, 1, {0, 0, 40, 20}},   {{0, 0, 40, 20}, 4, {0, 0, 40, 20}},
        {{3, 2, 30, 17}, 9, {0, 0, 40, 20}},   {{0, 0, 5, 20}, 4, {0, 0, 40, 20}},
        {{2, 1, 38, 19}, 3, {0, 6, 40, 12}},   {{0, 0, 40, 20}, 2, {5, 0, 30, 3}},
        {{-3, -2, 44, 25}, 5, {0, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " " << c.width);
        QImage today = raster::NewImage(40, 20), ring = raster::NewImage(40, 20);
        raster::FrameRings(today, c.rect, RGB(255, 0, 0), RGB(0, 0, 255), c.width, &c.clip);
        shape::FrameRing(ring, shape::RoundedRect{c.rect, {}}, RGB(255, 0, 0), RGB(0, 0, 255),
                         c.width, &c.clip);
        EXPECT_EQ(today, ring);
    }
}

TEST(Shape, PixelsInsideAreTodaysAndPixelsOutsideAreTransparent) {
    // A caption, border, bevel or glossy border, transparency: away from the corners the
    // shaped button is today's rectangle bit for bit; wholly outside the circles nothing.
    struct Case {
        const char* name;
        int sampling, radius, border;
        TBevelStyle bevel;
        bool glossy, transparent;
    };
    const Case cases[] = {
        {"plain S1", 1, 8, 0, znbsNone, false, false},
        {"border and bevel S3", 3, 8, 2, znbsRaised, false, false},
        {"glossy S3", 3, 12, 0, znbsNone, true, false},
        {"lowered, transparent S9", 9, 21, 1, znbsLowered, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonStyle style = Box(160, 44, c.sampling);
        style.FBorderWidth = c.border;
        style.FBevelInner = c.bevel;
        style.FBevelWidth = 3;
        style.FGlossyBorder = c.glossy;
        style.FUseTransparent = c.transparent;
        const QImage today = RenderOf(style).final;
        style.FShapeRadius = c.radius;
        const RenderedButton shaped = RenderOf(style);
        ASSERT_EQ(shaped.keyed.size(), today.size());
        EXPECT_EQ(shaped.buttonBox, QRect(0, 0, 160, 44));
        const double r = c.radius;
        int inside = 0, outside = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 160; ++x) {
                const QRgb p = shaped.keyed.pixel(x, y);
                if (!InCornerSquare(x, y, 160, 44, c.radius)) {
                    ASSERT_EQ(p, today.pixel(x, y)) << x << "," << y;
                    ++inside;
                    continue;
                }
                // The distance from the corner's circle's centre to the pixel's nearest point.
                const double cx = x < 80 ? r : 160 - r, cy = y < 22 ? r : 44 - r;
                const double nx = std::clamp(cx, double(x), double(x + 1));
                const double ny = std::clamp(cy, double(y), double(y + 1));
                if (std::hypot(nx - cx, ny - cy) > r) {
                    ASSERT_EQ(p, 0u) << x << "," << y;
                    ++outside;
                }
            }
        EXPECT_GT(inside, 0);
        EXPECT_GT(outside, 0);
        // Over the matte (white) the images without alpha show the same button.
        EXPECT_EQ(shaped.final.pixel(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(shaped.final.pixel(80, 22), today.pixel(80, 22));
    }
}

TEST(Shape, ACornersAlphaIsTheAreaOfTheQuarterCircle) {
    // The sum of a corner square's alpha is the quarter circle's area, within 1/S^2 per
    // pixel (and half a step of alpha per pixel), at every anti-alias factor and at scale 2.
    for (const int s : {1, 3, 5, 9}) {
        for (const int k : {1, 2}) {
            for (const int radius : {3, 8, 21}) {
                SCOPED_TRACE(testing::Message() << "S=" << s << " k=" << k << " r=" << radius);
                ButtonStyle style = Box(160, 44, s);
                style.FShapeRadius = radius;
                RenderOptions options;
                options.scale = k;
                const QImage image = RenderOf(style, QString(), options).keyed;
                const int r = radius * k, w = image.width(), h = image.height();
                const double area = kPi * r * r / 4;
                const double tolerance = double(r) * r * (1.0 / (s * s) + 0.5 / 255);
                const auto sum = [&](int x0, int y0) {
                    double total = 0;
                    for (int y = y0; y < y0 + r; ++y)
                        for (int x = x0; x < x0 + r; ++x)
                            total += qAlpha(image.pixel(x, y)) / 255.0;
                    return total;
                };
                EXPECT_NEAR(sum(0, 0), area, tolerance);
                EXPECT_NEAR(sum(w - r, 0), area, tolerance);
                EXPECT_NEAR(sum(w - r, h - r), area, tolerance);
                EXPECT_NEAR(sum(0, h - r), area, tolerance);
            }
        }
    }
}

TEST(Shape, TheCornersChosenAreRoundedAndAPillIsHalfTheShorterSide) {
    ButtonStyle style = Box(160, 44, 1);
    style.FShapeRadius = 10;
    style.FShapeCorners = kCornerTopLeft | kCornerTopRight;
    QImage image = RenderOf(style).keyed;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(159, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 43)), 255);
    EXPECT_EQ(qAlpha(image.pixel(159, 43)), 255);
    // A pill: the left end is a half circle of radius 22, whatever the radius says; and a
    // radius beyond the sides is the pill's.
    style.FShapeCorners = kAllCorners;
    style.FShapePill = true;
    const QImage pill = RenderOf(style).keyed;
    EXPECT_EQ(qAlpha(pill.pixel(0, 22)), 255);
    EXPECT_EQ(qAlpha(pill.pixel(0, 10)), 0);
    // Pixel centres within 22 of (22, 22).
    EXPECT_EQ(qAlpha(pill.pixel(3, 10)), 255);
    EXPECT_EQ(qAlpha(pill.pixel(17, 0)), 255);
    EXPECT_EQ(qAlpha(pill.pixel(16, 0)), 0);
    style.FShapePill = false;
    style.FShapeRadius = 500;
    EXPECT_EQ(RenderOf(style).keyed, pill);
    // Without a corner chosen, or a radius of 0, the button is today's rectangle.
    style.FShapeCorners = 0;
    EXPECT_TRUE(RenderOf(style).keyed.isNull());
}

TEST(Shape, TheFrameFollowsTheCurveSplitAtFortyFiveDegrees) {
    // At S = 1: a raised bevel 3 wide inside a border 2 wide, on corners of radius 14. Along
    // each corner's curve the ring of the bevel has the upper colour on the top and left, the
    // down colour on the bottom and right, split where the curve crosses 45 degrees; the
    // border's ring is the border colour all round.
    ButtonStyle style = Box(160, 44, 1);
    style.FShapeRadius = 14;
    style.FBorderWidth = 2;
    style.FBorderColor = RGB(255, 0, 0);
    style.FBevelInner = znbsRaised;
    style.FBevelWidth = 3;
    style.FBevelUpperColor = RGB(255, 255, 255);
    style.FBevelDownColor = RGB(0, 0, 0);
    const QImage image = RenderOf(style, QString()).keyed;
    const QRgb upper = 0xFFFFFFFFu, down = 0xFF000000u, border = 0xFFFF0000u;
    // A point at `degrees` from the top of a corner's circle (clockwise for the right
    // corners), `depth` inside the outline.
    const auto at = [&](bool right, bool bottom, double degrees, double depth) {
        const double r = 14, rho = r - depth, a = degrees * kPi / 180;
        const double cx = right ? 160 - r : r, cy = bottom ? 44 - r : r;
        const double x = cx + (right ? 1 : -1) * rho * std::sin(a);
        const double y = cy + (bottom ? 1 : -1) * rho * std::cos(a);
        return image.pixel(int(std::floor(x)), int(std::floor(y)));
    };
    for (const double degrees : {10.0, 30.0, 60.0, 80.0}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        const bool nearTop = degrees < 45;
        EXPECT_EQ(at(false, false, degrees, 3.5), upper);
        EXPECT_EQ(at(true, true, degrees, 3.5), down);
        EXPECT_EQ(at(true, false, degrees, 3.5), nearTop ? upper : down);
        // From the bottom: near the bottom side the down colour, near the left the upper.
        EXPECT_EQ(at(false, true, degrees, 3.5), nearTop ? down : upper);
        for (const bool right : {false, true})
            for (const bool bottom : {false, true})
                EXPECT_EQ(at(right, bottom, degrees, 1), border);
        // Inside the rings the face.
        EXPECT_EQ(at(true, false, degrees, 6.5), raster::PixelOf(style.FColor));
    }
}

TEST(Shape, AKeyColourIsTransparentInsideTheShapeToo) {
    // Alpha edges from the face colour: the face is transparent, the frame keeps the shape's
    // alpha, and outside the shape everything is transparent.
    ButtonStyle style = Box(160, 44, 3);
    style.FShapeRadius = 10;
    style.FBorderWidth = 2;
    style.FBorderColor = RGB(0, 0, 0);
    RenderOptions options;
    options.alphaKey = style.FColor;
    const QImage image = RenderOf(style, QString(), options).keyed;
    EXPECT_EQ(image.pixel(80, 22), 0u);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(image.pixel(80, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(0, 22), 0xFF000000u);
}

TEST(DropShadow, TheImageGrowsByTheShadowAndTheButtonKeepsItsPixels) {
    ButtonStyle style = Box(160, 44, 3);
    const QImage today = RenderOf(style).final;
    style.FDropShadow = true;
    style.FDropShadowX = 0;
    style.FDropShadowY = 6;
    style.FDropShadowBlur = 16;
    style.FDropShadowSpread = -2;
    style.FDropShadowOpacity = 50;
    // 24 (three standard deviations) - 2 on every side, less and more the offset.
    const ImageMargins m = style.ShadowMargins();
    EXPECT_EQ(m, (ImageMargins{22, 16, 22, 28}));
    for (const int k : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << k);
        RenderOptions options;
        options.scale = k;
        const RenderedButton out = RenderOf(style, QStringLiteral("Go"), options);
        EXPECT_EQ(out.keyed.size(), QSize((160 + 44) * k, (44 + 44) * k));
        EXPECT_EQ(out.buttonBox, QRect(22 * k, 16 * k, 160 * k, 44 * k));
        EXPECT_EQ(out.final.size(), out.keyed.size());
        if (k == 1) {
            for (int y = 0; y < 44; ++y)
                for (int x = 0; x < 160; ++x)
                    ASSERT_EQ(out.keyed.pixel(x + 22, y + 16), today.pixel(x, y));
        }
        // Below the button more shadow than above it; the shadow is its colour.
        const int cx = out.keyed.width() / 2;
        const QRgb below = out.keyed.pixel(cx, out.buttonBox.bottom() + 3 * k);
        const QRgb above = out.keyed.pixel(cx, out.buttonBox.top() - 3 * k);
        EXPECT_GT(qAlpha(below), qAlpha(above));
        EXPECT_EQ(below & 0xFFFFFF, 0u);
        // The edges of the image are clear.
        EXPECT_EQ(qAlpha(out.keyed.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(out.keyed.pixel(cx, out.keyed.height() - 1)), 0);
    }
}

TEST(DropShadow, AGlowIsSymmetricAndAHardShadowIsTheShapeMoved) {
    ButtonStyle style = Box(60, 30, 3);
    style.FShapeRadius = 8;
    style.FDropShadow = true;
    style.FDropShadowX = style.FDropShadowY = 0;
    style.FDropShadowBlur = 12;
    style.FDropShadowSpread = 2;
    style.FDropShadowOpacity = 100;
    const QImage glow = RenderOf(style, QString()).keyed;
    ASSERT_FALSE(glow.isNull());
    for (int y = 0; y < glow.height(); ++y)
        for (int x = 0; x < glow.width(); ++x) {
            ASSERT_EQ(qAlpha(glow.pixel(x, y)), qAlpha(glow.pixel(glow.width() - 1 - x, y)));
            ASSERT_EQ(qAlpha(glow.pixel(x, y)), qAlpha(glow.pixel(x, glow.height() - 1 - y)));
        }
    // "4 4 0 0" at full opacity: the button's shape moved by 4 and 4, under the button.
    style.FDropShadowX = style.FDropShadowY = 4;
    style.FDropShadowBlur = style.FDropShadowSpread = 0;
    style.FShapeRadius = 0;
    const RenderedButton hard = RenderOf(style, QString());
    EXPECT_EQ(hard.buttonBox, QRect(0, 0, 60, 30));
    EXPECT_EQ(hard.keyed.size(), QSize(64, 34));
    EXPECT_EQ(hard.keyed.pixel(62, 32), 0xFF000000u);
    EXPECT_EQ(hard.keyed.pixel(62, 2), 0u);
    EXPECT_EQ(hard.keyed.pixel(2, 32), 0u);
    EXPECT_EQ(hard.keyed.pixel(30, 15), raster::PixelOf(style.FColor));
    // Over a matte of another colour the images without alpha show it where nothing is.
    style.FShapeMatte = RGB(0, 255, 0);
    EXPECT_EQ(RenderOf(style, QString()).final.pixel(62, 2), 0xFF00FF00u);
}

TEST(DropShadow, TheShadowIsOnlyOutsideTheButton) {
    // A transparent face (alpha edges from the face colour) shows no shadow through it, as
    // CSS clips box-shadow to the outside of the box.
    ButtonStyle style = Box(60, 30, 3);
    style.FDropShadow = true;
    style.FDropShadowX = style.FDropShadowY = 4;
    style.FDropShadowBlur = 0;
    style.FDropShadowOpacity = 100;
    RenderOptions options;
    options.alphaKey = style.FColor;
    const QImage image = RenderOf(style, QString(), options).keyed;
    EXPECT_EQ(image.pixel(30, 15), 0u);
    EXPECT_EQ(image.pixel(62, 32), 0xFF000000u);
}

TEST(DropShadow, GivenMarginsAndWithAlphaPlaceAPlainButtonLikeTheOthers) {
    // An export gives every state the same margins: a state without a shadow of its own is
    // opaque where the button is and clear around it.
    ButtonStyle style = Box(60, 30, 1);
    const QImage today = RenderOf(style).final;
    RenderOptions options;
    options.margins = ImageMargins{3, 1, 5, 7};
    const RenderedButton out = RenderOf(style, QStringLiteral("Go"), options);
    EXPECT_EQ(out.keyed.size(), QSize(68, 38));
    EXPECT_EQ(out.buttonBox, QRect(3, 1, 60, 30));
    EXPECT_EQ(out.keyed.copy(out.buttonBox), today.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(out.keyed.pixel(0, 0), 0u);
    RenderOptions alphaOnly;
    alphaOnly.withAlpha = true;
    EXPECT_EQ(RenderOf(style, QStringLiteral("Go"), alphaOnly).keyed,
              today.convertToFormat(QImage::Format_ARGB32));
}

TEST(Shape, CornerNamesReadAndWrite) {
    struct Case {
        const char* text;
        std::optional<unsigned> corners;
    };
    const Case cases[] = {
        {"tl,tr,br,bl", kAllCorners},
        {"TL, tr", kCornerTopLeft | kCornerTopRight},
        {"bl br", kCornerBottomLeft | kCornerBottomRight},
        {"all", kAllCorners},
        {"", 0u},
        {"none", 0u},
        {"tl,top", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseShapeCorners(QString::fromUtf8(c.text)), c.corners) << c.text;
    EXPECT_EQ(ShapeCornersText(kAllCorners), QStringLiteral("tl,tr,br,bl"));
    EXPECT_EQ(ShapeCornersText(kCornerBottomLeft | kCornerTopRight), QStringLiteral("tr,bl"));
}
