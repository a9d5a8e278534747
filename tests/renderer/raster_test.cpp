/*
 * Checks the pixel routines and gradient painters by comparing their images with a reference
 * worked out in the test. The reference is a hand-written expected span, a plain per-pixel loop,
 * or the same result reached by simpler calls, such as filling first and painting afterwards. The
 * clip tests share one pattern: paint one image without a clip and another with it, then compare
 * pixel by pixel. Random input comes from generators with fixed seeds, so a failure repeats. Many
 * tests start from Filled, which itself goes through FillRect, so a broken FillRect can fail tests
 * that are about something else.
 */
#include "renderer/raster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

#include "pixel.h"
#include "renderer/gradients.h"

namespace {

// Three distinct colours, so a wrong pixel shows whether it got the other edge's colour or was not
// painted.
constexpr TColor kTop = clRed, kBottom = clBlue, kBack = clWhite;

// The rectangle's right and bottom are exclusive, so {0, 0, w, h} covers the whole image.
QImage Filled(int w, int h, TColor c) {
    QImage image = raster::NewImage(w, h);
    raster::FillRect(image, {0, 0, w, h}, c);
    return image;
}

// A clipped paint equals the unclipped one inside the clip and left the green ground alone
// outside it.
void ExpectClippedPaint(const QImage& clipped, const QImage& full, const TRect& clip, size_t kind) {
    // Both images must have the same size and must have started green; the loop takes its bounds
    // from the full image alone.
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            const bool inside =
                x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            // ASSERT_EQ returns from this helper and not from the test that called it, so callers
            // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well. The kind serves just to
            // label the message.
            ASSERT_EQ(At(clipped, x, y), inside ? At(full, x, y) : clGreen)
                << "kind " << kind << " at " << x << "," << y;
        }
}

}  // namespace

// Pins down what FillRect paints when an edge pair is crossed, which is not the same as swapping
// the two edges. The rectangle {5, 3, 2, 6} paints columns 3 to 5, whereas swapping left and right
// would give columns 2 to 4.
TEST(RasterFill, CrossedRectanglesCoverTheSpanBeyondTheirEdges) {
    struct Case {
        TRect rect;
        int x0, y0, x1, y1;  // inclusive span expected to be filled
    };
    // The empty row gives a span from 1 to 0, which no x or y can satisfy, so the comparison below
    // expects the background at every pixel.
    const Case cases[] = {
        {{2, 3, 5, 6}, 2, 3, 4, 5},    // ordinary: right and bottom exclusive
        {{5, 3, 2, 6}, 3, 3, 5, 5},    // right left of left: columns right+1..left
        {{2, 6, 5, 5}, 2, 6, 4, 6},    // bottom one above top: the single row top
        {{4, 4, 4, 8}, 1, 1, 0, 0},    // empty width: nothing
        {{-3, -3, 2, 2}, 0, 0, 1, 1},  // clipped at the image
    };
    for (const Case& c : cases) {
        QImage image = Filled(10, 10, kBack);
        raster::FillRect(image, c.rect, kTop);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // The expected span is inclusive at both ends, unlike TRect, hence <= on the far
                // sides.
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                ASSERT_EQ(At(image, x, y), inside ? kTop : kBack)
                    << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                    << c.rect.bottom << " at " << x << "," << y;
            }
    }
}

TEST(RasterFrameRings, CornerRuleAndNesting) {
    // Two rings on a 6 x 5 rectangle at (1, 1): ring k spans columns 1+k..6-k, rows 1+k..5-k.
    QImage image = Filled(8, 7, kBack);
    // The rectangle's exclusive edges 7 and 6 make column 6 and row 5 the last ones painted by
    // ring 0.
    raster::FrameRings(image, {1, 1, 7, 6}, kTop, kBottom, 2);
    for (int k = 0; k < 2; ++k) {
        // Ring 0 gives l 1, t 1, r 6, b 5 and ring 1 gives 2, 2, 5, 4. What remains inside both is
        // columns 3 and 4 of row 3.
        const int l = 1 + k, t = 1 + k, r = 6 - k, b = 5 - k;
        EXPECT_EQ(At(image, l, t), kTop) << "top-left corner, ring " << k;
        EXPECT_EQ(At(image, r, t), kBottom) << "top-right corner, ring " << k;
        EXPECT_EQ(At(image, l, b), kBottom) << "bottom-left corner, ring " << k;
        EXPECT_EQ(At(image, r, b), kBottom) << "bottom-right corner, ring " << k;
        // The top and left runs stop one short of the far corner, because the top-right and
        // bottom-left corners belong to the bottom colour. The bottom and right runs below include
        // their corners.
        for (int x = l; x < r; ++x) EXPECT_EQ(At(image, x, t), kTop);
        for (int y = t; y < b; ++y) EXPECT_EQ(At(image, l, y), kTop);
        for (int x = l; x <= r; ++x) EXPECT_EQ(At(image, x, b), kBottom);
        for (int y = t; y <= b; ++y) EXPECT_EQ(At(image, r, y), kBottom);
    }
    // Inside the rings and outside the rectangle nothing changes.
    for (int x = 3; x <= 4; ++x) EXPECT_EQ(At(image, x, 3), kBack);
    // Row 0 lies just above the rectangle and column 7 just right of it, so a ring drawn one pixel
    // too far out is caught here.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(image, x, 0), kBack);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(At(image, 7, y), kBack);
}

// The image is left white by the first two calls, which lets the third one start from an untouched
// background.
TEST(RasterFrameRings, NonPositiveWidthAndOversizedWidth) {
    QImage image = Filled(6, 6, kBack);
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, 0);
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, -3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(At(image, x, y), kBack);
    // A width past the middle paints every pixel and stops there.
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, 1000);
    // Three rings already cover 6 x 6: columns 0 to 5, then 1 to 4, then 2 to 3. Either ring
    // colour is accepted, since the test asks just that no background is left.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_NE(At(image, x, y), kBack);
}

// The key must match exactly. A pixel that differs from it by one in a single channel is copied
// like any other colour.
TEST(RasterKeyedDraw, KeyColourLeavesDestinationOthersCopied) {
    QImage dst = Filled(4, 1, kBack);
    QImage src = raster::NewImage(4, 1);
    src.setPixel(0, 0, raster::PixelOf(clBlack));
    src.setPixel(1, 0, raster::PixelOf(0x00010000));  // one step from black: not the key
    src.setPixel(2, 0, raster::PixelOf(clRed));
    src.setPixel(3, 0, raster::PixelOf(clBlack));
    // Source pixels 0 and 3 equal the key, so the white destination shows through there, while 1
    // and 2 are overwritten.
    raster::DrawImageKeyed(dst, src, 0, 0, clBlack);
    EXPECT_EQ(At(dst, 0, 0), kBack);
    EXPECT_EQ(At(dst, 1, 0), 0x00010000);
    EXPECT_EQ(At(dst, 2, 0), clRed);
    EXPECT_EQ(At(dst, 3, 0), kBack);
}

TEST(RasterCopyBlock, SourceOutsideCopiesNothingAndDestinationClips) {
    QImage src = Filled(3, 3, clRed);
    QImage dst = Filled(5, 5, kBack);
    // The request for 10 x 10 from (1, 1) of a 3 x 3 source leaves source columns and rows 1 and
    // 2, which land on 3 and 4 of the destination.
    raster::CopyBlock(dst, 3, 3, src, 1, 1, 10, 10);  // 2x2 from the source, cut at dst
    EXPECT_EQ(At(dst, 3, 3), clRed);
    EXPECT_EQ(At(dst, 4, 4), clRed);
    EXPECT_EQ(At(dst, 2, 2), kBack);
    // Source columns -2, -1 and 0 map to destination columns 0, 1 and 2. Cutting the two missing
    // columns must also move the destination start, or the red pixel would land in column 0
    // instead of column 2.
    raster::CopyBlock(dst, 0, 0, src, -2, 0, 3, 1);  // two columns lie left of the source
    EXPECT_EQ(At(dst, 0, 0), kBack);
    EXPECT_EQ(At(dst, 1, 0), kBack);
    EXPECT_EQ(At(dst, 2, 0), clRed);
}

// Width grows while height shrinks, so one call shows both effects: row 1 is dropped and column 2
// is new.
TEST(RasterResize, KeepsOverlapAndNewPartIsWhite) {
    QImage image = Filled(2, 2, clRed);
    raster::Resize(image, 3, 1);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(At(image, 0, 0), clRed);
    EXPECT_EQ(At(image, 1, 0), clRed);
    EXPECT_EQ(At(image, 2, 0), clWhite);
}

// The mean of s * s equal values is that value, so a division that comes out even slightly low
// would show as a colour one step too dark. The colours include channel values next to both ends
// of the range, where such a slip or a wrap is easiest to see.
TEST(RasterReduce, SolidColourStaysExactAtEverySampling) {
    const TColor colours[] = {0x00829AA2, clWhite, clBlack, 0x00010203, 0x00FEFDFC};
    for (int s = 1; s <= 9; ++s)
        for (TColor c : colours) {
            // The source is an exact multiple of s in both directions, so 5 x 3 blocks remain
            // whatever the sampling.
            const QImage reduced = raster::ReduceBySampling(Filled(5 * s, 3 * s, c), s);
            ASSERT_EQ(reduced.size(), QSize(5, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) ASSERT_EQ(At(reduced, x, y), c) << "S=" << s;
        }
}

TEST(RasterReduce, OnePixelLineAtTwoGivesTheTruncatedMean) {
    // A one-working-pixel vertical line at column 2 on a 2x sampled image.
    const TColor line = 0x00FF7F01, back = 0x00000080;
    QImage work = Filled(8, 4, back);
    raster::FillRect(work, {2, 0, 3, 4}, line);
    const QImage reduced = raster::ReduceBySampling(work, 2);
    // Final column 1 covers working columns 2 and 3: two line and two background pixels.
    const TColor expected =
        RGB((RedOf(line) * 2 + RedOf(back) * 2) / 4, (GreenOf(line) * 2 + GreenOf(back) * 2) / 4,
            (BlueOf(line) * 2 + BlueOf(back) * 2) / 4);
    // Final columns 0 and 2 cover working columns 0 to 1 and 4 to 5. They must stay pure
    // background, which shows that the line does not bleed into neighbouring blocks.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(reduced, 1, y), expected);
        EXPECT_EQ(At(reduced, 0, y), back);
        EXPECT_EQ(At(reduced, 2, y), back);
    }
}

// Compares the reduction with a direct sum over each block, for small samplings and for the larger
// 13 and 16.
TEST(RasterReduce, MatchesPlainBlockMeansOnNoise) {
    std::mt19937 rng(7);
    for (int s : {2, 3, 4, 5, 6, 7, 8, 9, 13, 16}) {
        QImage work(4 * s, 3 * s, QImage::Format_RGB32);
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x)
                work.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
        const QImage reduced = raster::ReduceBySampling(work, s);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The sums stay small: at s = 16 a channel adds up to at most 256 * 255 = 65280.
                int r = 0, g = 0, b = 0;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) {
                        const QRgb p = work.pixel(x * s + i, y * s + j);
                        r += qRed(p);
                        g += qGreen(p);
                        b += qBlue(p);
                    }
                // Integer division drops the fraction, so the reduction must truncate each channel
                // separately and not round.
                ASSERT_EQ(At(reduced, x, y), RGB(r / (s * s), g / (s * s), b / (s * s)))
                    << "S=" << s;
            }
    }
}

TEST(RasterBlend, EndsAndExample) {
    // One white pixel and one arbitrary colour, so the two end percentages are seen to hold for
    // more than an extreme colour.
    QImage image = Filled(2, 1, clWhite);
    image.setPixel(1, 0, raster::PixelOf(0x00123456));
    QImage none = image;
    // At 0 percent the image must come back unchanged, and at 100 percent the old colour must
    // leave no trace.
    raster::BlendWith(none, clBlack, 0);
    EXPECT_EQ(At(none, 0, 0), clWhite);
    EXPECT_EQ(At(none, 1, 0), 0x00123456);
    QImage all = image;
    raster::BlendWith(all, 0x00CFB78F, 100);
    EXPECT_EQ(At(all, 0, 0), 0x00CFB78F);
    EXPECT_EQ(At(all, 1, 0), 0x00CFB78F);
    // With 45 percent black over white, 55 percent of 255 remains: 140.25, kept as 140, which is
    // 0x8C in each channel.
    raster::BlendWith(image, clBlack, 45);
    EXPECT_EQ(At(image, 0, 0), 0x008C8C8C);
}

TEST(GradientArithmetic, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    // The halves come in both signs: 3 / 2 gives 2 and -3 / 2 gives -2. Other rows round to the
    // nearer side, as 50 / 3 gives 17 and 1 / 3 gives 0. A zero divisor yields -1 instead of a
    // fault.
    const Case cases[] = {
        {1, 1, 2, 1},           {3, 1, 2, 2},   {-1, 1, 2, -1},       {-3, 1, 2, -2},
        {1, -1, 2, -1},         {5, 10, 3, 17}, {1, 1, 3, 0},         {2, 1, 3, 1},
        {7, 0, 5, 0},           {1, 1, 0, -1},  {255, 100, 256, 100}, {256, 512, 256, 512},
        {-255, 255, 255, -255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// With 512 columns and 256 bands each band is exactly two columns wide, so band i must fill
// columns 2i and 2i + 1.
TEST(GradientArithmetic, HorizontalBandsOnFiveHundredTwelveColumns) {
    QImage image = raster::NewImage(512, 1);
    PaintGradientHorizontal(image, 512, 1, clBlack, clWhite);
    const GradientColors c(clBlack, clWhite);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(At(image, 2 * i, 0), c.At(i, 255));
        EXPECT_EQ(At(image, 2 * i + 1, 0), c.At(i, 255));
    }
    // The outermost bands carry the two end colours unmixed.
    EXPECT_EQ(At(image, 0, 0), clBlack);
    EXPECT_EQ(At(image, 511, 0), clWhite);
}

namespace {

// A noisy image: mostly white with scattered colours, some of them near white.
QImage Sparse(int w, int h, unsigned seed, int inkPerMille) {
    // The seed alone fixes the picture for a given size and ink rate, so a seed in a failure
    // message is enough to rebuild it.
    std::mt19937 rng(seed);
    QImage image = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Out of 1000 possible values, inkPerMille leave the loop body running: 0 gives a
            // blank image and 400 gives ink on about four pixels in ten.
            if (int(rng() % 1000) >= inkPerMille) continue;
            // Black, a white with one channel at 254, plain white with a zero top byte, and a
            // random colour. Black and white are frequent on purpose, because the keyed draws
            // below use them as their keys.
            const uint32_t kinds[] = {0xFF000000u, 0xFFFEFFFFu, 0x00FFFFFFu,
                                      0xFF000000u | uint32_t(rng())};
            image.setPixel(x, y, kinds[rng() % 4]);
        }
    return image;
}

// Just the three colour bytes count. A single channel at 254 already makes the pixel ink.
bool IsWhite(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu;
}

}  // namespace

TEST(RasterRect, IntersectionAndUnion) {
    struct Case {
        TRect a, b, common, both;
    };
    // An empty result is compared with TRect{}, so an intersection without area must come back in
    // that one form, not as some other rectangle of zero size.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 1, 6, 3}, {2, 1, 4, 3}, {0, 0, 6, 4}},
        {{0, 0, 2, 2}, {3, 3, 5, 5}, {}, {0, 0, 5, 5}},  // apart
        {{0, 0, 2, 2}, {2, 0, 4, 2}, {}, {0, 0, 4, 2}},  // touching edges share nothing
        {{1, 1, 3, 3}, {}, {}, {1, 1, 3, 3}},            // an empty one adds nothing
        {{5, 5, 5, 9}, {0, 0, 2, 2}, {}, {0, 0, 2, 2}},  // zero width is empty
        {{-3, -2, 10, 8}, {0, 0, 4, 4}, {0, 0, 4, 4}, {-3, -2, 10, 8}},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference gives the row
        // number.
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        // Each pair is tried in both orders, since neither operation may depend on which rectangle
        // comes first.
        EXPECT_EQ(c.a.Intersected(c.b), c.common);
        EXPECT_EQ(c.b.Intersected(c.a), c.common);
        EXPECT_EQ(c.a.United(c.b), c.both);
        EXPECT_EQ(c.b.United(c.a), c.both);
    }
}

TEST(RasterInkBounds, SmallestRectangleOfTheNonWhitePixels) {
    // Sparse, single-pixel and empty images of widths around the 16-pixel chunks, against
    // a pixel-by-pixel search; near white counts as ink, the unused byte does not.
    int seed = 1;
    for (const QSize size : {QSize(1, 1), QSize(15, 3), QSize(16, 2), QSize(17, 5), QSize(70, 9)})
        for (int perMille : {0, 1, 20, 400})
            for (const TRect area : {TRect{0, 0, 1000, 1000}, TRect{1, 1, 13, 4},
                                     TRect{-5, 2, 40, 3}, TRect{3, 0, 3, 9}}) {
                // The seed advances with every image, hence seed - 1 in the message below.
                const QImage image = Sparse(size.width(), size.height(), seed++, perMille);
                // Starts empty and grows by one-pixel rectangles. This works because United
                // ignores an empty operand; otherwise the origin would be drawn into the bounds.
                TRect expected;
                // Areas may reach past the image, such as {-5, 2, 40, 3}, and InkBounds must cut
                // them by itself.
                const TRect r = area.Intersected({0, 0, size.width(), size.height()});
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        if (!IsWhite(image, x, y)) expected = expected.United({x, y, x + 1, y + 1});
                const TRect got = raster::InkBounds(image, area);
                ASSERT_EQ(got, expected) << "seed " << seed - 1 << " size " << size.width() << "x"
                                         << size.height() << " area " << area.left << ","
                                         << area.top << "," << area.right << "," << area.bottom;
            }
    // The single pixel sits in column 37, past the last full group of 16 columns, which ends at
    // column 31.
    QImage one = raster::NewImage(40, 6);
    one.setPixel(37, 4, 0xFF00FF00u);
    EXPECT_EQ(raster::InkBounds(one, {0, 0, 40, 6}), (TRect{37, 4, 38, 5}));
    // The right edge 37 is exclusive, so the pixel falls just outside the area and the result is
    // empty.
    EXPECT_EQ(raster::InkBounds(one, {0, 0, 37, 6}), TRect{});
}

TEST(RasterCompositeMasked, EqualsTheTwoKeyedDrawsInsideTheRectangle) {
    // Layer and mask of one size, the working image smaller or larger; the rectangle cut
    // anywhere. Outside it nothing changes.
    const QSize works[] = {QSize(30, 12), QSize(21, 8), QSize(40, 20)};
    // The third rectangle reaches beyond all the images and the last one has zero width, so
    // nothing may change for it.
    const TRect rects[] = {{0, 0, 30, 12}, {3, 2, 25, 9}, {-4, -4, 50, 50}, {5, 5, 5, 9}};
    int seed = 100;
    for (const QSize work : works)
        for (const TRect& r : rects) {
            const QImage mask = Sparse(30, 12, seed++, 500);
            const QImage layer = Sparse(30, 12, seed++, 700);
            const QImage image = Sparse(work.width(), work.height(), seed++, 900);
            // The reference runs in two steps on copies. The mask first overwrites the layer
            // wherever the mask is not black, then the layer overwrites the working image wherever
            // the layer is not white. The order matters, because the second draw reads what the
            // first one wrote.
            QImage keyedLayer = layer, keyedWork = image;
            raster::DrawImageKeyed(keyedLayer, mask, 0, 0, clBlack);
            raster::DrawImageKeyed(keyedWork, keyedLayer, 0, 0, clWhite);
            QImage gotLayer = layer, gotWork = image;
            // Changes both the working image and the layer, so both are compared below.
            raster::CompositeMasked(gotWork, gotLayer, mask, r);
            // The loop spans 40 x 30, more than any of the images, and the two bounds checks keep
            // each comparison within its own image.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    if (x < 30 && y < 12) {
                        ASSERT_EQ(gotLayer.pixel(x, y), (inside ? keyedLayer : layer).pixel(x, y))
                            << "layer " << x << "," << y;
                    }
                    if (x < work.width() && y < work.height()) {
                        ASSERT_EQ(gotWork.pixel(x, y), (inside ? keyedWork : image).pixel(x, y))
                            << "work " << x << "," << y;
                    }
                }
        }
}

TEST(RasterBlend, BlendAndReduceEqualsBlendThenReduce) {
    // Sizes that are and are not multiples of S: the rows and columns past the last whole
    // block are blended too.
    std::mt19937 rng(11);
    for (int s : {1, 2, 3, 4, 6, 9, 12})
        for (const QSize size : {QSize(5 * s, 3 * s), QSize(5 * s + s / 2, 3 * s + 1)}) {
            // For s = 4 the second size is 22 x 13, so columns 20 and 21 and row 12 belong to no
            // whole block.
            QImage work(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    work.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
            // A separate copy, because BlendWith works in place and the untouched pixels are still
            // needed for the combined call.
            QImage blended = work.copy();
            raster::BlendWith(blended, 0x00CFB78F, 45);
            const QImage expected = raster::ReduceBySampling(blended, s);
            const QImage got = raster::BlendAndReduce(work, 0x00CFB78F, 45, s);
            ASSERT_EQ(got, expected) << "S=" << s;
            // The combined call also leaves its source blended. Comparing the whole image covers
            // the remainder that the reduced result cannot show.
            ASSERT_EQ(work, blended) << "S=" << s;
        }
}

TEST(GradientArithmetic, ClippedBandsAndRectanglesEqualTheFullPaintInsideTheClip) {
    // A clip equal to the image, one inside it, one reaching past both sides, and one of zero
    // width that must leave everything green.
    const TRect clips[] = {{0, 0, 37, 23}, {5, 3, 20, 11}, {-3, 10, 50, 12}, {4, 4, 4, 8}};
    for (int kind = 0; kind < 3; ++kind)
        for (const TRect& clip : clips) {
            const auto paint = [&](QImage& image, const TRect* c) {
                // The two linear gradients are 33 x 20 in a 37 x 23 image, so columns and rows
                // beyond their extent stay green in both paints.
                if (kind == 0) PaintGradientHorizontal(image, 33, 20, clRed, clBlue, c);
                if (kind == 1) PaintGradientVertical(image, 33, 20, clRed, clBlue, c);
                if (kind == 2) PaintGradientRectangle(image, 37, 23, clRed, clBlue, c);
            };
            QImage full = Filled(37, 23, clGreen), clipped = Filled(37, 23, clGreen);
            paint(full, nullptr);
            paint(clipped, &clip);
            ASSERT_NO_FATAL_FAILURE(ExpectClippedPaint(clipped, full, clip, size_t(kind)));
        }
}

TEST(RasterBlend, EveryChannelValueAtEveryPercentEqualsBlendColors) {
    // One row holds every value in each channel (blue v, green 255 - v, red 37 v mod 256),
    // seven pixels more than 256 so that the row does not end on a whole vector. Percentages
    // outside 0..100 are not offered but blend by the same rule. Every vector width the
    // processor offers is checked, and none (0).
    QImage values(263, 1, QImage::Format_RGB32);
    // Since 37 is odd, (37 * x) & 0xFF takes each of the 256 values once before repeating, so the
    // third channel is complete without running in step with the others.
    for (int x = 0; x < values.width(); ++x)
        values.setPixel(x, 0, raster::PixelOf(RGB((37 * x) & 0xFF, 255 - (x & 0xFF), x & 0xFF)));
    const TColor overs[] = {clBlack, clWhite, 0x00CFB78F, 0x00010203, 0x00FEFDFC};
    std::vector<int> percents;
    for (int p = 0; p <= 100; ++p) percents.push_back(p);
    for (int p : {-20, -1, 101, 150, 400}) percents.push_back(p);
    // The list depends on the processor running the test, so a width it does not offer goes
    // unchecked there.
    std::vector<int> widths = raster::BlendVectorWidths();
    widths.push_back(0);
    for (int width : widths)
        for (TColor over : overs)
            for (int percent : percents) {
                // Starts again from the unblended row each time, as BlendWith changes its image.
                QImage image = values.copy();
                raster::BlendWith(image, over, percent, width);
                // BlendColors gives the reference for one pixel, so the vector code must match it
                // bit for bit, rounding included.
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(At(image, x, 0), BlendColors(over, At(values, x, 0), percent))
                        << "width " << width << " over " << over << " percent " << percent << " x "
                        << x;
            }
}

TEST(RasterReduceInBands, FinishesEveryRowOnceInWholeBlocksBeforeTheyAreRead) {
    // The finish step inverts its rows; the result must equal inverting the whole image first
    // and reducing it then. Sizes large enough to be shared between two threads, and sizes
    // with rows below the last whole block.
    struct Case {
        int s, w, h;
        bool blend;
    };
    const Case cases[] = {{1, 700, 600, false}, {9, 900, 540, true}, {9, 905, 545, true},
                          {3, 60, 31, false},   {2, 800, 601, true}, {7, 14, 7, false}};
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        QImage work(c.w, c.h, QImage::Format_RGB32);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) work.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
        QImage expected = work.copy();
        // The reference is inverted up front, which is what the finish step does to the working
        // image band by band.
        expected.invertPixels();
        const raster::Blend blend{0x00CFB78F, 45};
        // With blending, this call also blends the reference image itself, and the last comparison
        // of the working image relies on that.
        const QImage expectedFinal =
            c.blend ? raster::BlendAndReduce(expected, blend.over, blend.percent, c.s)
                    : raster::ReduceBySampling(expected, c.s);
        // Counters are atomic because the finish step may run on more than one thread.
        std::vector<std::atomic<int>> finished(size_t(c.h));
        // Taken before the call, so the finish step reaches its rows through this and does not
        // touch the image object from a worker.
        const raster::Pixels pixels(work);
        const QImage got =
            raster::ReduceInBands(work, c.s, c.blend ? &blend : nullptr, [&](int y0, int y1) {
                // Bands must begin on a block boundary. Otherwise a block could be averaged while
                // part of its rows was still unfinished. The end may differ from a multiple of s
                // only at the image's last row.
                ASSERT_EQ(y0 % c.s, 0);
                ASSERT_TRUE(y1 % c.s == 0 || y1 == c.h) << y1;
                for (int y = y0; y < y1; ++y) {
                    ++finished[size_t(y)];
                    QRgb* row = pixels.Row(y);
                    // The complement also flips the top byte, so it is set back to opaque.
                    for (int x = 0; x < c.w; ++x) row[x] = ~row[x] | 0xFF000000u;
                }
            });
        // A row finished twice would be inverted back to its original, and a row never finished
        // would keep it, so the count must be exactly one.
        for (int y = 0; y < c.h; ++y) ASSERT_EQ(finished[size_t(y)].load(), 1) << "row " << y;
        EXPECT_EQ(got, expectedFinal) << "S=" << c.s << " " << c.w << "x" << c.h;
        EXPECT_EQ(work, expected) << "S=" << c.s << " " << c.w << "x" << c.h;
    }
}

TEST(RasterFrameRings, ClippedRingsEqualTheFullDrawingInsideTheClip) {
    // Row 3 alone crosses the side of the outer ring and the top of the next. The fourth clip
    // starts at row 12, the rectangle's last row, and runs out of the image. The last is empty.
    const TRect clips[] = {
        {0, 0, 20, 14}, {0, 3, 20, 4}, {5, 0, 9, 14}, {-5, 12, 40, 30}, {7, 7, 7, 9}};
    for (const TRect& clip : clips) {
        QImage full = Filled(20, 14, kBack), clipped = Filled(20, 14, kBack);
        // The rectangle is 18 x 11, so four rings leave an interior of 10 x 3 that must stay
        // background.
        raster::FrameRings(full, {1, 2, 19, 13}, kTop, kBottom, 4);
        raster::FrameRings(clipped, {1, 2, 19, 13}, kTop, kBottom, 4, &clip);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(At(clipped, x, y), inside ? At(full, x, y) : kBack)
                    << x << "," << y << " clip " << clip.left << "," << clip.top;
            }
    }
}

TEST(GradientArithmetic, FaceKindsCutToAClipEqualTheFullPaintInsideIt) {
    // Layers larger than the image and moved inside it; clips of one row, one column, a
    // block and nothing.
    const GradientLayerGeometry layers[] = {{37, 23, 38, 24, 0, 0}, {37, 23, 31, 17, 3, 2}};
    const TRect clips[] = {
        {0, 0, 37, 23}, {0, 11, 37, 12}, {6, 0, 7, 23}, {4, 3, 30, 9}, {5, 5, 5, 9}};
    using Paint = void (*)(const raster::Pixels&, const GradientLayerGeometry&, const TRect*);
    // Lambdas without captures convert to plain function pointers, which gives painters with
    // different arguments one signature and lets a single loop run them all.
    const Paint kinds[] = {
        [](const raster::Pixels& p, const GradientLayerGeometry& g, const TRect* c) {
            PaintGradientElliptic(p, g, clNavy, clYellow, c);
        },
        [](const raster::Pixels& p, const GradientLayerGeometry& g, const TRect* c) {
            PaintGradientRectangleLayer(p, g, clNavy, clYellow, c);
        },
        [](const raster::Pixels& p, const GradientLayerGeometry& g, const TRect* c) {
            PaintGradientVertCenter(p, g, clNavy, clYellow, c);
        },
        [](const raster::Pixels& p, const GradientLayerGeometry& g, const TRect* c) {
            PaintGradientHorizCenter(p, g, clNavy, clYellow, c);
        },
        [](const raster::Pixels& p, const GradientLayerGeometry& g, const TRect* c) {
            // The band filler is tested directly as well, with a starting offset and a shortened
            // extent instead of the full layer.
            FillBands(p, g, clNavy, clYellow, 2, g.hg - 3, 1, g.wg, c);
        },
    };
    for (size_t kind = 0; kind < std::size(kinds); ++kind)
        for (const GradientLayerGeometry& g : layers)
            for (const TRect& clip : clips) {
                // Green differs from both gradient end colours, and the helper expects it as the
                // ground.
                QImage full = Filled(37, 23, clGreen), clipped = Filled(37, 23, clGreen);
                kinds[kind](full, g, nullptr);
                kinds[kind](clipped, g, &clip);
                ASSERT_NO_FATAL_FAILURE(ExpectClippedPaint(clipped, full, clip, kind));
            }
}

TEST(GradientArithmetic, BandsEqualFillingEachBandInTurn) {
    // The bands painted by their definition, one FillRect per band, against the painters;
    // band extents past the image, crossed (negative) extents and clips included.
    struct Case {
        int w, h;
    };
    // The image is 37 x 23, so 50 x 30 and 300 x 7 reach past it, while 33 x 20 stops short.
    const Case cases[] = {{33, 20}, {37, 23}, {50, 30}, {20, -4}, {-6, 12}, {300, 7}};
    const TRect clips[] = {{0, 0, 37, 23}, {3, 2, 30, 5}, {0, 0, 1, 23}, {36, 22, 40, 40}};
    for (const Case& c : cases)
        for (bool vertical : {false, true})
            for (const TRect& clip : clips) {
                QImage expected = Filled(37, 23, clGreen), got = Filled(37, 23, clGreen);
                const GradientColors colours(clRed, clBlue);
                for (int i = 0; i < 256; ++i) {
                    const int length = vertical ? c.h : c.w;
                    // Neighbouring bands share an edge value, so they leave no gap and do not
                    // overlap. At length 33, band 3 runs from MulDiv(3, 33, 256) = 0 to MulDiv(4,
                    // 33, 256) = 1 and paints column 0.
                    const int a = MulDiv(i, length, 256), b = MulDiv(i + 1, length, 256);
                    // A length below 256 leaves some bands with no pixels, and a negative length
                    // leaves all of them so. They must be skipped, because FillRect paints pixels
                    // for crossed edges.
                    if (b <= a) continue;
                    const TRect band = vertical ? TRect{0, a, c.w, b} : TRect{a, 0, b, c.h};
                    raster::FillRectClipped(expected, band, colours.At(i, 255), clip);
                }
                if (vertical)
                    PaintGradientVertical(got, c.w, c.h, clRed, clBlue, &clip);
                else
                    PaintGradientHorizontal(got, c.w, c.h, clRed, clBlue, &clip);
                ASSERT_EQ(got, expected) << c.w << "x" << c.h << " vertical " << vertical
                                         << " clip " << clip.left << "," << clip.top;
            }
}

TEST(RasterEllipse, SpansFollowTheCentreRuleOnEveryRow) {
    // Pixel (x, y) belongs to the ellipse inscribed in r when its centre does:
    // |y + 0.5 - cy| <= ry, and x + 0.5 within cx -+ rx sqrt(1 - dy^2). Rows just outside
    // the ellipse included; boxes of every shape, crossed ones and one-pixel ones.
    std::mt19937 rng(3);
    // Includes a single pixel, a box of zero width, narrow tall and flat ones, a crossed one and a
    // very large one.
    std::vector<TRect> boxes = {{0, 0, 1, 1},  {5, 5, 5, 9},     {3, 2, 4, 40},
                                {40, 3, 2, 4}, {-7, -3, 300, 2}, {0, 0, 2701, 1017}};
    for (int i = 0; i < 200; ++i) {
        // The added extents run from -50 to 449 and from -30 to 269, so some boxes come out
        // crossed or empty.
        const int l = int(rng() % 400) - 100, t = int(rng() % 300) - 100;
        boxes.push_back({l, t, l + int(rng() % 500) - 50, t + int(rng() % 300) - 30});
    }
    for (const TRect& r : boxes) {
        // Crossed edges are simply put in order here, unlike in FillRect.
        const double l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
        const double t = std::min(r.top, r.bottom), bb = std::max(r.top, r.bottom);
        const double cx = (l + rr) / 2, cy = (t + bb) / 2, rx = (rr - l) / 2, ry = (bb - t) / 2;
        const raster::EllipseShape shape(r);
        for (int y = int(t) - 3; y <= int(bb) + 3; ++y) {
            bool inside = rr > l && bb > t;
            int a = 0, b = 0;
            // An empty box owns no row, and skipping it also avoids dividing by a zero ry.
            if (inside) {
                const double dy = (y + 0.5 - cy) / ry;
                inside = dy >= -1 && dy <= 1;
                if (inside) {
                    const double half = rx * std::sqrt(1 - dy * dy);
                    // The first column whose centre is at or right of the left boundary, and below
                    // it the last one at or left of the right boundary, plus one to make it
                    // exclusive. For the box {0, 0, 1, 1} at row 0, half is 0.5, so a = ceil(-0.5)
                    // = 0 and b = floor(0.5) + 1 = 1.
                    a = int(std::ceil(cx - half - 0.5));
                    b = int(std::floor(cx + half - 0.5)) + 1;
                    // Near the top or bottom the curve can pass between two pixel centres, which
                    // leaves a row within the height but without pixels.
                    inside = a < b;
                }
            }
            int ga = 0, gb = 0;
            ASSERT_EQ(shape.Span(y, ga, gb), inside) << r.left << "," << r.top << " row " << y;
            if (inside) {
                ASSERT_EQ(ga, a);
                ASSERT_EQ(gb, b);
            }
        }
    }
}

TEST(GradientArithmetic, UnderFillEqualsFillingFirst) {
    // The face filled before the gradient, against the gradient writing the face only where
    // its shapes leave it: faces inside and across the layer's extent and the image, with
    // and without clips.
    const GradientLayerGeometry layers[] = {{37, 23, 38, 24, 0, 0}, {37, 23, 25, 15, 6, 4}};
    // The whole image, a face within it, one reaching past it on all sides, and one of two pixels.
    const TRect faces[] = {{0, 0, 37, 23}, {2, 3, 35, 20}, {-4, -2, 41, 30}, {10, 10, 12, 11}};
    const TRect clips[] = {{0, 0, 37, 23}, {0, 5, 37, 14}, {3, 0, 30, 23}};
    for (bool rectangles : {false, true})
        for (const GradientLayerGeometry& g : layers)
            for (const TRect& face : faces)
                for (const TRect* clip :
                     {static_cast<const TRect*>(nullptr), &clips[0], &clips[1], &clips[2]}) {
                    // Both images go through the same painter with the same clip, so the
                    // under-fill is the one difference between them.
                    const auto paint = [&](QImage& image, const UnderFill* under) {
                        if (rectangles)
                            PaintGradientRectangleLayer(image, g, clNavy, clYellow, clip, under);
                        else
                            PaintGradientElliptic(image, g, clNavy, clYellow, clip, under);
                    };
                    QImage expected = Filled(37, 23, clGreen), got = Filled(37, 23, clGreen);
                    // The fill is held to the clip, since the painter under test may not write the
                    // face outside it either.
                    raster::FillRectClipped(expected, face, clRed,
                                            clip ? *clip : TRect{0, 0, 37, 23});
                    paint(expected, nullptr);
                    // Takes a stored pixel value and not a TColor, hence the conversion.
                    const UnderFill under{face, raster::PixelOf(clRed)};
                    paint(got, &under);
                    ASSERT_EQ(got, expected)
                        << (rectangles ? "rectangles" : "ellipses") << " face " << face.left << ","
                        << face.top << " layer at " << g.ox << " clip " << (clip != nullptr);
                }
}
