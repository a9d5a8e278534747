// The ring inside the button's outline (a focus ring): where its pixels are on a square and on
// a rounded button, over the frame, at every scale, and a style without one as before.
#include <gtest/gtest.h>

#include <cmath>

#include "renderer/buttonrenderer.h"

namespace {

const TColor kFace = RGB(60, 110, 200);
const TColor kRing = RGB(255, 40, 0);

ButtonStyle Box(int w, int h, int sampling) {
    ButtonStyle s;
    s.FWidth = w;
    s.FHeight = h;
    s.FSampling = sampling;
    s.FColor = kFace;
    s.FFont.color = RGB(250, 250, 250);
    s.FFont.size = 8;
    s.FRingColor = kRing;
    return s;
}

// The image of a render without a caption, so that every pixel is the face, the frame or the
// ring: the final one, or with a shape the one with real alpha.
QImage FinalOf(const ButtonStyle& style, int scale = 1) {
    ButtonRenderer renderer;
    RenderOptions options;
    options.scale = scale;
    RenderedButton out = renderer.Render(style, QString(), options);
    return style.HasRealAlpha() ? out.keyed : out.final;
}

TColor ColourAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Whether the centre of pixel (x, y) lies inside a w x h rectangle whose corners are quarter
// circles of radius r, inset by d on every side (the radius by d as well).
bool InsideRounded(int x, int y, int w, int h, double r, int d) {
    const double px = x + 0.5, py = y + 0.5;
    const double left = d, top = d, right = w - d, bottom = h - d, rr = std::max(0.0, r - d);
    if (px < left || px > right || py < top || py > bottom) return false;
    const double cx = std::clamp(px, left + rr, right - rr);
    const double cy = std::clamp(py, top + rr, bottom - rr);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rr * rr;
}

}  // namespace

// A square button: the ring is the outermost width x scale pixels of every side, in the
// ring's colour on all four; inside it the face, at every scale and anti-alias factor.
TEST(Ring, OnASquareButtonItIsTheOuterPixelsOfEverySide) {
    const struct {
        int width, sampling, scale;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {2, 3, 1}, {2, 1, 2}, {3, 5, 3}, {2, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "width " << c.width << " sampling " << c.sampling << " scale " << c.scale);
        ButtonStyle style = Box(40, 20, c.sampling);
        style.FRingWidth = c.width;
        const QImage image = FinalOf(style, c.scale);
        ASSERT_EQ(image.size(), QSize(40 * c.scale, 20 * c.scale));
        const int ring = c.width * c.scale;
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int side = std::min(std::min(x, image.width() - 1 - x),
                                          std::min(y, image.height() - 1 - y));
                wrong += ColourAt(image, x, y) != (side < ring ? kRing : kFace);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// On a rounded button the ring follows the corners: a pixel inside the shape and not inside
// the shape inset by the ring's width is the ring's, one inside that the face's, and one
// outside the shape transparent.
TEST(Ring, OnARoundedButtonItFollowsTheCorners) {
    for (const int radius : {6, 10}) {
        SCOPED_TRACE(radius);
        ButtonStyle style = Box(48, 30, 1);
        style.FShapeRadius = radius;
        style.FRingWidth = 2;
        const QImage image = FinalOf(style);
        ASSERT_EQ(image.size(), QSize(48, 30));
        int wrong = 0, ringPixels = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool inside = InsideRounded(x, y, 48, 30, radius, 0);
                const bool face = InsideRounded(x, y, 48, 30, radius, 2);
                if (!inside) {
                    wrong += qAlpha(image.pixel(x, y)) != 0;
                    continue;
                }
                ringPixels += !face;
                wrong += qAlpha(image.pixel(x, y)) != 255 ||
                         ColourAt(image, x, y) != (face ? kFace : kRing);
            }
        EXPECT_EQ(wrong, 0);
        // Fewer than a square ring's pixels: the corners are cut.
        EXPECT_GT(ringPixels, 0);
        EXPECT_LT(ringPixels, 2 * 2 * (48 + 30) - 16);
    }
}

// The ring lies over the frame: with a border wider than the ring, the outer pixels are the
// ring's and the border shows inside it; over a bevel the same.
TEST(Ring, LiesOverTheBorderAndTheBevel) {
    ButtonStyle style = Box(40, 20, 1);
    style.FBorderWidth = 4;
    style.FBorderColor = RGB(0, 200, 0);
    style.FBevelWidth = 0;
    style.FRingWidth = 2;
    QImage image = FinalOf(style);
    for (const int x : {0, 1}) EXPECT_EQ(ColourAt(image, x, 10), kRing) << x;
    for (const int x : {2, 3}) EXPECT_EQ(ColourAt(image, x, 10), RGB(0, 200, 0)) << x;
    EXPECT_EQ(ColourAt(image, 4, 10), kFace);

    style = Box(40, 20, 1);
    style.FBevelInner = znbsRaised;
    style.FBevelWidth = 4;
    style.FRingWidth = 1;
    image = FinalOf(style);
    EXPECT_EQ(ColourAt(image, 0, 10), kRing);
    EXPECT_EQ(ColourAt(image, 39, 10), kRing);
    EXPECT_EQ(ColourAt(image, 1, 10), style.FBevelUpperColor);
    EXPECT_EQ(ColourAt(image, 38, 10), style.FBevelDownColor);
}

// Without a ring (width 0) the ring's colour changes nothing: the image of a style that never
// had one.
TEST(Ring, AStyleWithoutARingRendersAsBefore) {
    for (const int radius : {0, 8}) {
        SCOPED_TRACE(radius);
        ButtonStyle plain = Box(40, 20, 3);
        plain.FShapeRadius = radius;
        plain.FRingColor = ButtonStyle().FRingColor;
        ButtonStyle coloured = plain;
        coloured.FRingColor = RGB(1, 2, 3);
        EXPECT_EQ(FinalOf(plain), FinalOf(coloured));
        ButtonStyle ringed = plain;
        ringed.FRingWidth = 1;
        EXPECT_NE(FinalOf(plain), FinalOf(ringed));
    }
}
