// The vector blur against the plain loops it stands in for, on the inputs where the two
// could part: row tails shorter than a vector, windows cut at the edges or larger than the
// image, the sums at the largest channel values, the change from float to double and to
// the reciprocal-only division, and images shared between two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "renderer/blurrows.h"
#include "renderer/effects.h"
#include "renderer/raster.h"

namespace {

enum class Fill { Random, Extremes, Uniform, OneDot, Ramp };

QImage Make(int w, int h, Fill fill, unsigned seed) {
    std::mt19937 rng(seed);
    QImage image = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (fill) {
                case Fill::Random:
                    row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
                    break;
                case Fill::Extremes:  // 0 and 255 per channel: the largest sums and jumps
                    row[x] = 0xFF000000u | (rng() % 2 ? 0xFF0000u : 0) | (rng() % 2 ? 0xFF00u : 0) |
                             (rng() % 2 ? 0xFFu : 0);
                    break;
                case Fill::Uniform:
                    row[x] = 0xFFFFFFFFu;
                    break;
                case Fill::OneDot:
                    row[x] = x == w / 2 && y == h / 2 ? 0xFFFFFFFFu : 0xFF000000u;
                    break;
                case Fill::Ramp:
                    row[x] = qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255);
                    break;
            }
        }
    }
    return image;
}

// The plain loops' result (the blur without vectors).
QImage Plain(const QImage& image, int r) {
    QImage out = image.copy();
    blur::BoxBlurWith(out, r, -1);
    return out;
}

// The mean of each cut window, summed pixel by pixel.
QImage Direct(const QImage& image, int r) {
    const int w = image.width(), h = image.height();
    QImage out = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int64_t s[3] = {0, 0, 0}, n = 0;
            for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j)
                for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i) {
                    const QRgb p = image.pixel(i, j);
                    s[0] += qRed(p), s[1] += qGreen(p), s[2] += qBlue(p), ++n;
                }
            out.setPixel(x, y, qRgb(int(s[0] / n), int(s[1] / n), int(s[2] / n)));
        }
    return out;
}

// The first pixel value (the unused byte included) that differs, or success.
::testing::AssertionResult Same(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return ::testing::AssertionFailure() << "size or format differs";
    for (int y = 0; y < expected.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if (a[x] != e[x])
                return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex
                                                     << a[x] << ", expected " << e[x];
    }
    return ::testing::AssertionSuccess();
}

struct Case {
    int w, h, r;
    Fill fill;
};

std::string Name(const Case& c, int width) {
    return std::to_string(c.w) + "x" + std::to_string(c.h) + " r " + std::to_string(c.r) +
           " fill " + std::to_string(int(c.fill)) + " lanes " + std::to_string(width);
}

TEST(BlurVector, RunsOnEveryX86Processor) {
#if defined(__x86_64__)
    const std::vector<int> widths = blur::VectorWidths();
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.front(), 4);  // SSE2
#else
    EXPECT_TRUE(blur::VectorWidths().empty());
#endif
}

TEST(BlurVector, SmallImagesEqualTheWindowMeans) {
    const Case cases[] = {
        {1, 1, 1, Fill::Random},     {1, 1, 9, Fill::Random},   {3, 2, 1, Fill::Extremes},
        {4, 4, 1, Fill::Random},     {5, 3, 2, Fill::Extremes}, {7, 9, 3, Fill::Random},
        {8, 1, 1, Fill::Extremes},   {9, 9, 4, Fill::OneDot},   {15, 4, 2, Fill::Random},
        {16, 16, 7, Fill::Extremes}, {17, 5, 8, Fill::Random},  {23, 11, 30, Fill::Random},
        {1, 33, 2, Fill::Extremes},  {31, 1, 5, Fill::Ramp},    {12, 13, 0, Fill::Random},
        {6, 20, 6, Fill::Uniform},   {40, 3, 1, Fill::Random},  {33, 17, 16, Fill::Extremes},
    };
    unsigned seed = 7;
    for (const Case& c : cases)
        for (int width : blur::VectorWidths()) {
            const QImage source = Make(c.w, c.h, c.fill, seed++);
            QImage blurred = source.copy();
            blur::BoxBlurWith(blurred, c.r, width);
            EXPECT_TRUE(Same(blurred, c.r == 0 ? source : Direct(source, c.r))) << Name(c, width);
        }
}

TEST(BlurVector, EqualsThePlainLoops) {
    const Case cases[] = {
        // Row tails of every length beside whole vectors of 4 and 8 pixels.
        {64, 9, 3, Fill::Random},
        {65, 9, 3, Fill::Random},
        {66, 9, 3, Fill::Random},
        {67, 9, 3, Fill::Random},
        {69, 9, 3, Fill::Random},
        {71, 9, 3, Fill::Random},
        // A window larger than the image one way or both.
        {50, 7, 12, Fill::Extremes},
        {7, 50, 12, Fill::Extremes},
        {20, 20, 300, Fill::Random},
        // Float for counts up to 16000, double above: 125^2 and 127^2.
        {300, 200, 62, Fill::Extremes},
        {300, 200, 63, Fill::Extremes},
        {301, 130, 64, Fill::Random},
        // The largest sums, uniform white; a lone dot; the editor's radii at S = 9.
        {200, 150, 45, Fill::Uniform},
        {201, 99, 27, Fill::OneDot},
        {317, 87, 9, Fill::Ramp},
        {317, 87, 45, Fill::Random},
        // Large enough to be shared between two threads.
        {900, 500, 18, Fill::Random},
        {901, 501, 1, Fill::Extremes},
    };
    unsigned seed = 100;
    for (const Case& c : cases)
        for (int width : blur::VectorWidths()) {
            const QImage source = Make(c.w, c.h, c.fill, seed++);
            QImage blurred = source.copy();
            blur::BoxBlurWith(blurred, c.r, width);
            EXPECT_TRUE(Same(blurred, Plain(source, c.r))) << Name(c, width);
        }
}

// Windows of more than 8'000'000 pixels are divided through the reciprocal alone.
TEST(BlurVector, WindowsBeyondTheDoubleDivisionEqualThePlainLoops) {
    const Case c{2900, 2840, 1416, Fill::Extremes};
    const QImage source = Make(c.w, c.h, c.fill, 3);
    const QImage expected = Plain(source, c.r);
    for (int width : blur::VectorWidths()) {
        QImage blurred = source.copy();
        blur::BoxBlurWith(blurred, c.r, width);
        EXPECT_TRUE(Same(blurred, expected)) << Name(c, width);
    }
}

// Only the part that can change is blurred when the rest is one colour: the results stay
// those of blurring all of it, wherever the odd pixels lie and however far the windows reach.
TEST(BlurVector, OnlyThePartThatCanChangeIsBlurredWithTheSameResult) {
    struct Patch {
        int w, h, r;
        QRect patch;  // random pixels here, the background elsewhere
        QRgb background = 0xFF3366CCu;
    };
    const Patch cases[] = {
        {300, 100, 5, {140, 40, 20, 10}},          // in the middle
        {300, 100, 5, {0, 0, 10, 10}},             // at the top-left corner
        {300, 100, 5, {290, 90, 10, 10}},          // at the bottom-right corner
        {300, 100, 9, {0, 45, 300, 3}},            // a band across
        {300, 100, 9, {150, 50, 1, 1}},            // one pixel
        {300, 100, 30, {150, 30, 5, 5}},           // windows reaching the top and bottom edges
        {300, 100, 400, {10, 10, 3, 3}},           // radius beyond the image
        {301, 97, 3, {295, 2, 6, 1}},              // odd sizes, at the right edge
        {64, 48, 2, {20, 20, 4, 4}, 0x00FFFFFFu},  // background without the unused byte
        {500, 200, 45, {200, 80, 90, 30}},         // the editor's largest radius at S = 9
    };
    unsigned seed = 500;
    for (const Patch& c : cases)
        for (int width : blur::VectorWidths()) {
            QImage source = raster::NewImage(c.w, c.h);
            source.fill(c.background);
            const QImage noise = Make(c.patch.width(), c.patch.height(), Fill::Random, seed++);
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    source.setPixel(c.patch.x() + x, c.patch.y() + y, noise.pixel(x, y));
            QImage blurred = source.copy();
            blur::BoxBlurWith(blurred, c.r, width);
            EXPECT_TRUE(Same(blurred, Plain(source, c.r)))
                << c.w << "x" << c.h << " r " << c.r << " patch at " << c.patch.x() << ","
                << c.patch.y() << " lanes " << width;
        }
}

// A pixel that differs from the rest in its unused byte alone is one that changes: the
// blur writes 0xFF there.
TEST(BlurVector, APixelDifferingInItsUnusedByteIsBlurredToo) {
    QImage source = raster::NewImage(100, 40);
    source.fill(0xFF808080u);
    reinterpret_cast<QRgb*>(source.scanLine(20))[50] = 0x00808080u;
    for (int width : blur::VectorWidths()) {
        QImage blurred = source.copy();
        blur::BoxBlurWith(blurred, 3, width);
        EXPECT_EQ(blurred.pixel(50, 20), 0xFF808080u) << "lanes " << width;
        EXPECT_TRUE(Same(blurred, Plain(source, 3))) << "lanes " << width;
    }
}

}  // namespace
