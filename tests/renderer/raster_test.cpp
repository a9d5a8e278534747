#include "renderer/raster.h"

#include <gtest/gtest.h>

#include <random>

#include "pixel.h"
#include "renderer/gradients.h"

namespace {

constexpr TColor kTop = clRed, kBottom = clBlue, kBack = clWhite;

QImage Filled(int w, int h, TColor c) {
    QImage image = raster::NewImage(w, h);
    raster::FillRect(image, {0, 0, w, h}, c);
    return image;
}

}  // namespace

TEST(RasterFill, CrossedRectanglesCoverTheSpanBeyondTheirEdges) {
    struct Case {
        TRect rect;
        int x0, y0, x1, y1;  // inclusive span expected to be filled
    };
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
    raster::FrameRings(image, {1, 1, 7, 6}, kTop, kBottom, 2);
    for (int k = 0; k < 2; ++k) {
        const int l = 1 + k, t = 1 + k, r = 6 - k, b = 5 - k;
        EXPECT_EQ(At(image, l, t), kTop) << "top-left corner, ring " << k;
        EXPECT_EQ(At(image, r, t), kBottom) << "top-right corner, ring " << k;
        EXPECT_EQ(At(image, l, b), kBottom) << "bottom-left corner, ring " << k;
        EXPECT_EQ(At(image, r, b), kBottom) << "bottom-right corner, ring " << k;
        for (int x = l; x < r; ++x) EXPECT_EQ(At(image, x, t), kTop);
        for (int y = t; y < b; ++y) EXPECT_EQ(At(image, l, y), kTop);
        for (int x = l; x <= r; ++x) EXPECT_EQ(At(image, x, b), kBottom);
        for (int y = t; y <= b; ++y) EXPECT_EQ(At(image, r, y), kBottom);
    }
    // Inside the rings and outside the rectangle nothing changes.
    for (int x = 3; x <= 4; ++x) EXPECT_EQ(At(image, x, 3), kBack);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(image, x, 0), kBack);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(At(image, 7, y), kBack);
}

TEST(RasterFrameRings, NonPositiveWidthAndOversizedWidth) {
    QImage image = Filled(6, 6, kBack);
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, 0);
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, -3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(At(image, x, y), kBack);
    // A width past the middle paints every pixel and stops there.
    raster::FrameRings(image, {0, 0, 6, 6}, kTop, kBottom, 1000);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_NE(At(image, x, y), kBack);
}

TEST(RasterKeyedDraw, KeyColourLeavesDestinationOthersCopied) {
    QImage dst = Filled(4, 1, kBack);
    QImage src = raster::NewImage(4, 1);
    src.setPixel(0, 0, raster::PixelOf(clBlack));
    src.setPixel(1, 0, raster::PixelOf(0x00010000));  // one step from black: not the key
    src.setPixel(2, 0, raster::PixelOf(clRed));
    src.setPixel(3, 0, raster::PixelOf(clBlack));
    raster::DrawImageKeyed(dst, src, 0, 0, clBlack);
    EXPECT_EQ(At(dst, 0, 0), kBack);
    EXPECT_EQ(At(dst, 1, 0), 0x00010000);
    EXPECT_EQ(At(dst, 2, 0), clRed);
    EXPECT_EQ(At(dst, 3, 0), kBack);
}

TEST(RasterCopyBlock, SourceOutsideCopiesNothingAndDestinationClips) {
    QImage src = Filled(3, 3, clRed);
    QImage dst = Filled(5, 5, kBack);
    raster::CopyBlock(dst, 3, 3, src, 1, 1, 10, 10);  // 2x2 from the source, cut at dst
    EXPECT_EQ(At(dst, 3, 3), clRed);
    EXPECT_EQ(At(dst, 4, 4), clRed);
    EXPECT_EQ(At(dst, 2, 2), kBack);
    raster::CopyBlock(dst, 0, 0, src, -2, 0, 3, 1);  // two columns lie left of the source
    EXPECT_EQ(At(dst, 0, 0), kBack);
    EXPECT_EQ(At(dst, 1, 0), kBack);
    EXPECT_EQ(At(dst, 2, 0), clRed);
}

TEST(RasterResize, KeepsOverlapAndNewPartIsWhite) {
    QImage image = Filled(2, 2, clRed);
    raster::Resize(image, 3, 1);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(At(image, 0, 0), clRed);
    EXPECT_EQ(At(image, 1, 0), clRed);
    EXPECT_EQ(At(image, 2, 0), clWhite);
}

TEST(RasterReduce, SolidColourStaysExactAtEverySampling) {
    const TColor colours[] = {0x00829AA2, clWhite, clBlack, 0x00010203, 0x00FEFDFC};
    for (int s = 1; s <= 9; ++s)
        for (TColor c : colours) {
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
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(reduced, 1, y), expected);
        EXPECT_EQ(At(reduced, 0, y), back);
        EXPECT_EQ(At(reduced, 2, y), back);
    }
}

TEST(RasterReduce, MatchesPlainBlockMeansOnNoise) {
    std::mt19937 rng(7);
    for (int s : {2, 3, 5, 7, 9}) {
        QImage work(4 * s, 3 * s, QImage::Format_RGB32);
        for (int y = 0; y < work.height(); ++y)
            for (int x = 0; x < work.width(); ++x)
                work.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
        const QImage reduced = raster::ReduceBySampling(work, s);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                int r = 0, g = 0, b = 0;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) {
                        const QRgb p = work.pixel(x * s + i, y * s + j);
                        r += qRed(p);
                        g += qGreen(p);
                        b += qBlue(p);
                    }
                ASSERT_EQ(At(reduced, x, y), RGB(r / (s * s), g / (s * s), b / (s * s)))
                    << "S=" << s;
            }
    }
}

TEST(RasterBlend, EndsAndExample) {
    QImage image = Filled(2, 1, clWhite);
    image.setPixel(1, 0, raster::PixelOf(0x00123456));
    QImage none = image;
    raster::BlendWith(none, clBlack, 0);
    EXPECT_EQ(At(none, 0, 0), clWhite);
    EXPECT_EQ(At(none, 1, 0), 0x00123456);
    QImage all = image;
    raster::BlendWith(all, 0x00CFB78F, 100);
    EXPECT_EQ(At(all, 0, 0), 0x00CFB78F);
    EXPECT_EQ(At(all, 1, 0), 0x00CFB78F);
    raster::BlendWith(image, clBlack, 45);
    EXPECT_EQ(At(image, 0, 0), 0x008C8C8C);
}

TEST(GradientArithmetic, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {1, 1, 2, 1},           {3, 1, 2, 2},   {-1, 1, 2, -1},       {-3, 1, 2, -2},
        {1, -1, 2, -1},         {5, 10, 3, 17}, {1, 1, 3, 0},         {2, 1, 3, 1},
        {7, 0, 5, 0},           {1, 1, 0, -1},  {255, 100, 256, 100}, {256, 512, 256, 512},
        {-255, 255, 255, -255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GradientArithmetic, HorizontalBandsOnFiveHundredTwelveColumns) {
    QImage image = raster::NewImage(512, 1);
    PaintGradientHorizontal(image, 512, 1, clBlack, clWhite);
    const GradientColors c(clBlack, clWhite);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(At(image, 2 * i, 0), c.At(i, 255));
        EXPECT_EQ(At(image, 2 * i + 1, 0), c.At(i, 255));
    }
    EXPECT_EQ(At(image, 0, 0), clBlack);
    EXPECT_EQ(At(image, 511, 0), clWhite);
}
