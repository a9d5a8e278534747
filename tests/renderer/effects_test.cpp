/*
 * The tests run the blur, tiling and bevel routines on small images and compare the whole result
 * with a second answer worked out in a slower or simpler way. That answer comes from a reference
 * routine here (DirectBlur, TableBlur, LiteralBevel), from a picture typed as rows of letters, or
 * from figures computed by hand. BoxBlur, TileBitmap, DrawEnlarged and the bevels change the image
 * they are given, so tests that need the input again keep an original and work on a copy. Random
 * input comes from fixed seeds, which makes a failing case repeatable.
 */
#include "renderer/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pixel.h"

namespace {

// The raw output of mt19937 is fixed by the C++ standard, so a seed gives the same picture with
// any standard library; a distribution object would not promise that. Alpha is forced to 255 and
// the low 24 bits are random colour.
QImage RandomImage(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    QImage image = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
    }
    return image;
}

QImage Filled(int w, int h, QRgb pixel) {
    QImage image = raster::NewImage(w, h);
    image.fill(pixel);
    return image;
}

// ---- Box blur ----

// The mean of each window, summed pixel by pixel.
QImage DirectBlur(const QImage& image, int r) {
    // Widened before abs because the magnitude of INT_MIN does not fit an int. The 64-bit radius
    // also keeps y + radius and x + radius from overflowing when r is INT_MAX.
    const int64_t radius = std::abs(int64_t(r));
    const int w = image.width(), h = image.height();
    QImage out = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // n counts the pixels really visited, so a window cut by the border is divided by its
            // cut size. It is at least 1, since the window contains its own centre.
            int64_t sr = 0, sg = 0, sb = 0, n = 0;
            for (int64_t j = std::max<int64_t>(0, y - radius);
                 j <= std::min<int64_t>(h - 1, y + radius); ++j)
                for (int64_t i = std::max<int64_t>(0, x - radius);
                     i <= std::min<int64_t>(w - 1, x + radius); ++i) {
                    const QRgb p = image.pixel(int(i), int(j));
                    sr += qRed(p);
                    sg += qGreen(p);
                    sb += qBlue(p);
                    ++n;
                }
            // Integer division drops the remainder, so the expected blur rounds down: a sum of 899
            // over 9 pixels gives 99.
            out.setPixel(x, y, qRgb(int(sr / n), int(sg / n), int(sb / n)));
        }
    return out;
}

TEST(Blur, EqualsTheMeanOfEachCutWindow) {
    struct Case {
        int w, h, r;
    };
    // Besides ordinary windows, the rows hold images of one pixel, row or column, radii larger
    // than the image, negative radii and both ends of the int range.
    const Case cases[] = {
        {1, 1, 1},  {1, 1, 7},  {7, 5, 1},   {7, 5, 2},       {5, 12, 3},      {13, 9, 4},
        {20, 3, 7}, {6, 4, 10}, {3, 17, -2}, {64, 1, 3},      {1, 40, 2},      {31, 29, 6},
        {9, 9, 4},  {9, 9, 5},  {12, 8, 45}, {5, 3, INT_MAX}, {4, 6, INT_MIN},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // Each case takes the next seed, so inserting a case changes the pictures of those after
        // it.
        const QImage original = RandomImage(c.w, c.h, seed++);
        QImage image = original;
        BoxBlur(image, c.r);
        EXPECT_TRUE(SamePixels(image, DirectBlur(original, c.r)))
            << c.w << "x" << c.h << " r=" << c.r;
    }
}

// The mean of each window from a summed-area table: fast enough for images large enough
// that the blur shares their rows between two threads.
QImage TableBlur(const QImage& image, int r) {
    const int w = image.width(), h = image.height();
    // One extra row and column of zeros stand before the pixels: entry (x, y) is the sum of all
    // pixels left of x and above y. Windows that touch the left or top border therefore need no
    // special case.
    std::vector<uint64_t> table(size_t(w + 1) * (h + 1) * 3, 0);
    const auto at = [&](int x, int y, int ch) -> uint64_t& {
        return table[(size_t(y) * (w + 1) + x) * 3 + ch];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
            // The sum above and the sum to the left both contain the block above left, so that
            // block is taken off once. The row-by-row order guarantees that the three entries read
            // are already complete.
            for (int ch = 0; ch < 3; ++ch)
                at(x + 1, y + 1, ch) = v[ch] + at(x, y + 1, ch) + at(x + 1, y, ch) - at(x, y, ch);
        }
    QImage out = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bounds are half-open and cut to the image: for r = 1 and x = 0 they are 0 and 2,
            // two columns. The sums are plain int, so r must be non-negative and small enough for
            // x + r + 1 to fit; the largest radius passed here is 900.
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
            const uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
            int v[3];
            // The window sum comes from its four corners. The unsigned intermediate value may wrap
            // below zero when much of the image lies above and to the left, but adding the last
            // corner brings it back to the exact sum before the division.
            for (int ch = 0; ch < 3; ++ch)
                v[ch] =
                    int((at(x1, y1, ch) - at(x0, y1, ch) - at(x1, y0, ch) + at(x0, y0, ch)) / n);
            out.setPixel(x, y, qRgb(v[0], v[1], v[2]));
        }
    return out;
}

TEST(Blur, LargeImagesSharedBetweenThreadsEqualTheWindowMeans) {
    // Large enough to be blurred in two halves at once: radii that stay inside a half,
    // reach across the middle, and cover the whole image.
    const int radii[] = {1, 5, 45, 250, 400, 900};
    unsigned seed = 40;
    for (int r : radii) {
        // The height is odd, so two shares of the rows cannot be equally tall.
        const QImage original = RandomImage(700, 601, seed++);
        QImage image = original;
        BoxBlur(image, r);
        ASSERT_TRUE(SamePixels(image, TableBlur(original, r))) << "r=" << r;
    }
}

TEST(Blur, WindowSumsAtTheEdgeOfAQuotientDivideExactly) {
    // A window whose sum is an exact multiple of its count, or one less, is where a division
    // that is off by the least amount gives the wrong quotient. Full windows of radii on
    // both sides of 62 (counts up to and above 125 x 125, where single precision ends):
    // in each image the red channel is v everywhere (sum v n), green is v with one pixel
    // v - 1 (sum v n - 1) and blue is v with one pixel v + 1 (sum v n + 1).
    for (int r : {1, 7, 45, 61, 62, 63, 200}) {
        SCOPED_TRACE("r=" + std::to_string(r));
        const int side = 2 * r + 1;
        // The values stop at 1 and 254 so that v - 1 and v + 1 remain valid channel values.
        for (int v : {1, 2, 100, 127, 128, 200, 254}) {
            // The image is as high as a full window and two columns wider, so in row r the three
            // centres r, r + 1 and r + 2 have uncut windows, and all three contain the odd pixel
            // set below.
            QImage original = Filled(side + 2, side, qRgb(v, v, v));
            original.setPixel(r + 1, r, qRgb(v, v - 1, v + 1));
            QImage image = original;
            BoxBlur(image, r);
            ASSERT_TRUE(SamePixels(image, TableBlur(original, r))) << "v=" << v;
            // Stated without the table: for r = 1 and v = 100 the sums over 9 pixels are 900, 899
            // and 901, which give 100, 99 and 100.
            EXPECT_EQ(image.pixel(r + 1, r), qRgb(v, v - 1, v)) << "v=" << v;
        }
    }
}

TEST(Blur, UniformImageStaysUniform) {
    const QRgb pixel = qRgb(37, 200, 251);
    // Windows at the border hold fewer pixels, so a wrong divisor would show there: an edge sum of
    // 6 x 251 divided by 9 would give 167 instead of 251.
    for (int r : {1, 3, 50}) {
        QImage image = Filled(17, 11, pixel);
        BoxBlur(image, r);
        EXPECT_TRUE(SamePixels(image, Filled(17, 11, pixel))) << "r=" << r;
    }
}

TEST(Blur, OutsidePixelsAreNeitherSummedNorCounted) {
    // One coloured pixel in the corner of a black image, r = 1: its neighbours divide its
    // value by the size of their cut windows (4 at the corner, 6 on the edges, 9 inside).
    QImage image = Filled(4, 4, qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(200, 100, 40));
    BoxBlur(image, 1);
    struct Case {
        int x, y;
        QRgb expected;
    };
    // At (1, 0) the window keeps 3 columns and 2 rows, so red is 200 / 6 = 33. At (2, 0) it starts
    // at column 1 and no longer holds the coloured pixel.
    const Case cases[] = {
        {0, 0, qRgb(50, 25, 10)}, {1, 0, qRgb(33, 16, 6)}, {0, 1, qRgb(33, 16, 6)},
        {1, 1, qRgb(22, 11, 4)},  {2, 0, qRgb(0, 0, 0)},   {0, 2, qRgb(0, 0, 0)},
        {2, 2, qRgb(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.pixel(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
}

TEST(Blur, SignOfTheRadius) {
    const QImage original = RandomImage(23, 14, 99);
    // Radius 0 means a window of one pixel, whose mean is the pixel itself.
    QImage unchanged = original;
    BoxBlur(unchanged, 0);
    EXPECT_TRUE(SamePixels(unchanged, original)) << "r=0";
    for (int r : {1, 3, 8}) {
        QImage negative = original, positive = original;
        BoxBlur(negative, -r);
        BoxBlur(positive, r);
        EXPECT_TRUE(SamePixels(negative, positive)) << "r=" << r;
    }
}

TEST(Blur, WindowOverAVeryLargeImageIsExact) {
    // A window covering more than eleven million pixels: every pixel becomes the mean of
    // the whole image.
    const int w = 3400, h = 3400;
    QImage image = RandomImage(w, h, 5);
    // The sums are 64-bit because a channel of 255 over 11,560,000 pixels would add up to
    // 2,947,800,000, more than a signed 32-bit int holds.
    uint64_t sr = 0, sg = 0, sb = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            sr += qRed(row[x]);
            sg += qGreen(row[x]);
            sb += qBlue(row[x]);
        }
    }
    const uint64_t n = uint64_t(w) * h;
    const QRgb mean = qRgb(int(sr / n), int(sg / n), int(sb / n));
    // With this radius all windows cover the whole image, so one mean is the expected value
    // everywhere and no slow reference blur is needed.
    BoxBlur(image, INT_MAX);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // ASSERT ends the test at the first wrong pixel; EXPECT could print millions of messages.
        for (int x = 0; x < w; ++x) ASSERT_EQ(row[x], mean) << "at " << x << "," << y;
    }
}

// ---- Enlarging and tiling ----

TEST(Tile, EnlargeByTurnsPixelsIntoBlocks) {
    // The source is deliberately not RGB32, so the test also covers the conversion, even at s = 1
    // where the size stays the same.
    QImage source(2, 2, QImage::Format_RGB888);
    const QRgb colors[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},
                               {qRgb(0, 0, 255), qRgb(10, 20, 30)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) source.setPixel(x, y, colors[y][x]);
    for (int s : {1, 3}) {
        const QImage big = EnlargeBy(source, s);
        ASSERT_EQ(big.format(), QImage::Format_RGB32);
        ASSERT_EQ(big.size(), QSize(2 * s, 2 * s));
        for (int y = 0; y < 2 * s; ++y)
            for (int x = 0; x < 2 * s; ++x)
                EXPECT_EQ(big.pixel(x, y), colors[y / s][x / s])
                    << "s=" << s << " at " << x << "," << y;
    }
    EXPECT_TRUE(EnlargeBy(QImage(), 3).isNull());
}

// A and B are each other with red and blue exchanged, so a mix-up of the channel order would turn
// one into the other and show in the pictures.
constexpr QRgb kA = 0xFFC81E1Eu, kB = 0xFF1E1EC8u, kWhite = 0xFFFFFFFFu;

QRgb PixelOfCode(char c) {
    return c == 'A' ? kA : c == 'B' ? kB : kWhite;
}

// An image from rows of 'A', 'B' and '.' (white); no rows gives an empty image.
QImage FromRows(const std::vector<std::string>& rows) {
    if (rows.empty()) return QImage();
    // The first row sets the width, so the other rows must be at least as long; characters beyond
    // that width are ignored.
    QImage image = raster::NewImage(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, PixelOfCode(rows[y][x]));
    return image;
}

TEST(Tile, WholeTileAtTheCornerAndOneMoreRowAndColumn) {
    struct Case {
        const char* name;
        std::vector<std::string> source;
        int s;
        TRect rect;
        std::vector<std::string> expected;  // the target, white before
    };
    // A TRect is given as left, top, right, bottom. The expected pictures follow a tile count of
    // extent / tile size + 1 in each direction, cut by the target and not by the rectangle. In the
    // moved case the width is 6 - 1 = 5 and the tile 4 wide, so 5 / 4 + 1 = 2 tiles paint columns
    // 1 to 8. From left = -3 the first visible column is offset 3 in the tile, which is a B.
    const Case cases[] = {
        {"2x1 at s=2 over the target, last tiles cut",
         {"AB"},
         2,
         {0, 0, 9, 5},
         {"AABBAABBA", "AABBAABBA", "AABBAABBA", "AABBAABBA", "AABBAABBA"}},
        {"moved rect: tiles run past its right and bottom edges",
         {"AB"},
         2,
         {1, 1, 6, 4},
         {".........", ".AABBAABB", ".AABBAABB", ".AABBAABB", ".AABBAABB"}},
        {"height a multiple of the tile still adds a row and a column",
         {"A", "B"},
         1,
         {0, 0, 3, 3},
         {"AAAA.", "BBBB.", "AAAA.", "BBBB.", "....."}},
        {"rect starting outside the target",
         {"AB"},
         2,
         {-3, -1, 4, 3},
         {"BAABB.", "BAABB.", "BAABB."}},
        {"first tiles wholly outside the target",
         {"AB"},
         2,
         {-9, -5, 4, 3},
         {"ABBAAB", "ABBAAB", "ABBAAB"}},
        {"a source larger than the target shows its corner",
         {"ABA", "BAB", "AAB"},
         2,
         {0, 0, 3, 3},
         {"AAB", "AAB", "BBA"}},
        {"a larger source from a rect starting outside",
         {"ABA", "BAB", "AAB"},
         2,
         {-3, -1, 3, 3},
         {"BAA", "ABB", "ABB"}},
        {"no source", {}, 2, {0, 0, 4, 2}, {"....", "...."}},
    };
    for (const Case& c : cases) {
        const QImage expected = FromRows(c.expected);
        // Pixels the tiling leaves alone are compared with the '.' of the picture, so the test
        // relies on a new image being white.
        QImage target = raster::NewImage(expected.width(), expected.height());
        TileBitmap(target, c.rect, FromRows(c.source), c.s);
        EXPECT_TRUE(SamePixels(target, expected)) << c.name;
    }
}

TEST(Tile, DrawEnlargedDrawsAPartCutToTheTarget) {
    struct Case {
        const char* name;
        std::vector<std::string> source;
        QRect part;
        int s, x, y;
        char key;  // 'A' or 'B' leaves that colour out; 0 draws every pixel
        bool rgb888;
        std::vector<std::string> expected;  // the target, white before
    };
    // Unlike the TRect above, the part is a QRect: x, y, width, height, in source pixels before
    // enlarging, while x and y are target pixels. In the third case "AB" at s = 3 is AAABBB
    // starting at column -2, so column 0 shows the last A and columns 1 to 3 the Bs.
    const Case cases[] = {
        {"a part at an offset",
         {"AB", "BA"},
         {1, 0, 1, 2},
         2,
         1,
         1,
         0,
         false,
         {"....", ".BB.", ".BB.", ".AA.", ".AA."}},
        {"the same from a source in another format",
         {"AB", "BA"},
         {1, 0, 1, 2},
         2,
         1,
         1,
         0,
         true,
         {"....", ".BB.", ".BB.", ".AA.", ".AA."}},
        {"cut at the target's top-left corner and edges",
         {"AB"},
         {0, 0, 2, 1},
         3,
         -2,
         -1,
         0,
         false,
         {"ABBB.", "ABBB.", "....."}},
        {"a part reaching past the source is cut to it",
         {"AB", "BA"},
         {1, 1, 5, 5},
         2,
         0,
         0,
         0,
         false,
         {"AA.", "AA.", "..."}},
        {"the key's colour leaves the target as it was",
         {"AB", "BA"},
         {0, 0, 2, 2},
         1,
         1,
         0,
         'A',
         false,
         {"..B", ".B."}},
    };
    for (const Case& c : cases) {
        const QImage expected = FromRows(c.expected);
        QImage target = raster::NewImage(expected.width(), expected.height());
        QImage source = FromRows(c.source);
        if (c.rgb888) source.convertTo(QImage::Format_RGB888);
        // For a key code of 0 this yields white, but a null pointer is passed then, so white is
        // not treated as a colour to leave out.
        const QRgb key = PixelOfCode(c.key);
        DrawEnlarged(target, c.x, c.y, source, c.part, c.s, c.key ? &key : nullptr);
        EXPECT_TRUE(SamePixels(target, expected)) << c.name;
    }
}

// ---- Bevel ----

TEST(Bevel, ClampByte) {
    const int cases[][2] = {{-300, 0},  {-1, 0},    {0, 0},     {128, 128},
                            {255, 255}, {256, 255}, {9999, 255}};
    for (const auto& c : cases) EXPECT_EQ(ClampByte(c[0]), c[1]) << c[0];
}

// The bevel loops run as written, skipping the pixels outside the image.
class LiteralBevel {
  public:
    LiteralBevel(QImage& image, int intensity) : image_(image), i_(intensity) {}

    // Works through d + 1 rings from the outside in, the top and bottom rows first and then the
    // side columns of those rows. A corner diagonal pixel is changed by both loops, and the order
    // matters because rounding and scaling do not cancel: grey 128 at intensity 128 goes to 191
    // and then 96 if lightened first, but to 64 and then 159 if darkened first.
    void Raised(int d) {
        const int w = image_.width(), h = image_.height();
        for (int r = 0; r <= d; ++r) {
            for (int x = r; x <= w - 1 - r; ++x) {
                Lighten(x, r);
                Darken(x, h - 1 - r);
            }
            // The pass c = r hits the diagonal pixels the row loop has just changed; smaller c
            // reach side pixels outside that row's span.
            for (int c = 0; c <= r; ++c) {
                Lighten(c, r);
                Darken(w - 1 - c, r);
                Lighten(c, h - 1 - r);
                Darken(w - 1 - c, h - 1 - r);
            }
        }
        // The rows between the top and bottom bands get their side bands here. With height 6 and d
        // = 1 these are rows 2 and 3; for a deep bevel the range is empty.
        for (int y = d + 1; y <= h - d - 2; ++y)
            for (int i = 0; i <= d; ++i) {
                Lighten(i, y);
                Darken(w - 1 - i, y);
            }
    }

    // The sides are exchanged, but Lighten still comes first in each pair. That counts when both
    // calls hit the same pixel, as in the middle row of an odd height: with height 5 and r = 2,
    // row h - 1 - r is row 2 again.
    void Lowered(int d) {
        const int w = image_.width(), h = image_.height();
        for (int r = 0; r <= d; ++r) {
            for (int x = r; x <= w - 1 - r; ++x) {
                Lighten(x, h - 1 - r);
                Darken(x, r);
            }
            for (int c = 0; c <= r; ++c) {
                Lighten(w - 1 - c, r);
                Darken(c, r);
                Lighten(w - 1 - c, h - 1 - r);
                Darken(c, h - 1 - r);
            }
        }
        for (int y = d + 1; y <= h - d - 2; ++y)
            for (int i = 0; i <= d; ++i) {
                Lighten(w - 1 - i, y);
                Darken(i, y);
            }
    }

  private:
    static int Clamp(int v) { return std::clamp(v, 0, 255); }
    template <typename F>
    void Change(int x, int y, F f) {
        // The loops depend on this test: with a depth of 1000 on a 10 x 10 image most of their
        // coordinates lie outside.
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
        const QRgb p = image_.pixel(x, y);
        image_.setPixel(x, y, qRgb(f(qRed(p)), f(qGreen(p)), f(qBlue(p))));
    }
    // Moves v towards 255 by a share of the distance left: 128 at intensity 128 gains 127 * 128 /
    // 255 = 63 and becomes 191. The clamp takes effect for intensities outside 0 to 255, such as
    // the 300 and -100 used below.
    void Lighten(int x, int y) {
        Change(x, y, [&](int v) { return Clamp(v + (255 - v) * i_ / 255); });
    }
    // Takes off a share of v itself: 128 at intensity 128 loses 128 * 128 / 255 = 64, and a second
    // time 32.
    void Darken(int x, int y) {
        Change(x, y, [&](int v) { return Clamp(v - v * i_ / 255); });
    }

    // A reference, so the changes appear directly in the caller's image, which must outlive this
    // object.
    QImage& image_;
    int i_;
};

TEST(Bevel, BandsAndCornerOrderOnGrey) {
    // Grey 128 at intensity 128: lighten gives 191, darken 64; the corner diagonals show
    // the order of their two changes: L = lightened, D = darkened, l = lightened twice,
    // d = darkened twice, X = lightened then darkened, Y = darkened then lightened.
    const std::vector<std::string> raised = {
        "lLLLLLLX",  //
        "LlLLLLXD",  //
        "LL....DD",  //
        "LL....DD",  //
        "LYDDDDdD",  //
        "YDDDDDDd",  //
    };
    // The double changes start from the result of the first: l is 191 + 64 * 128 / 255 = 223, and
    // X is 191 - 191 * 128 / 255 = 96.
    const auto value = [](char c) {
        switch (c) {
            case 'L':
                return 191;
            case 'D':
                return 64;
            case 'l':
                return 223;
            case 'd':
                return 32;
            case 'X':
                return 96;
            case 'Y':
                return 159;
            default:
                return 128;
        }
    };
    // The lowered bevel swaps the roles: what the raised one lightens it darkens, and a
    // diagonal pixel lightened then darkened is darkened then lightened.
    const auto swapped = [](char c) {
        // The two strings are paired by position, so an exchanged letter must stand at the same
        // index in both; '.' is found in neither and stays.
        const std::string from = "LDldXY", to = "DLdlYX";
        const size_t k = from.find(c);
        return k == std::string::npos ? c : to[k];
    };
    for (bool isRaised : {true, false}) {
        QImage image = Filled(8, 6, qRgb(128, 128, 128));
        if (isRaised)
            BevelRaised(image, 1, 128);
        else
            BevelLowered(image, 1, 128);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const char code = isRaised ? raised[y][x] : swapped(raised[y][x]);
                const int v = value(code);
                EXPECT_EQ(image.pixel(x, y), qRgb(v, v, v))
                    << (isRaised ? "raised" : "lowered") << " at " << x << "," << y << " (" << code
                    << ")";
            }
    }
}

TEST(Bevel, NoDepthOrNoIntensityChangesNothing) {
    const QImage original = RandomImage(9, 7, 3);
    // These cases are kept apart from the comparison with LiteralBevel because its loops include
    // ring 0 and would change the border even at depth 0. At intensity 0 the added or removed
    // share is 0, whatever the depth.
    const int cases[][2] = {{0, 128}, {-4, 200}, {3, 0}, {9000, 0}};
    for (const auto& c : cases) {
        QImage raised = original, lowered = original;
        BevelRaised(raised, c[0], c[1]);
        BevelLowered(lowered, c[0], c[1]);
        EXPECT_TRUE(SamePixels(raised, original)) << "raised D=" << c[0] << " I=" << c[1];
        EXPECT_TRUE(SamePixels(lowered, original)) << "lowered D=" << c[0] << " I=" << c[1];
    }
}

TEST(Bevel, EqualsTheLoopsWithOutsidePixelsSkipped) {
    struct Case {
        int w, h, depth, intensity;
    };
    // A negative intensity reverses the two changes and one above 255 overshoots, so both depend
    // on the clamping of the results.
    const Case cases[] = {
        {8, 6, 1, 128}, {7, 5, 2, 200},      {7, 5, 3, 255},  // bands meeting and overlapping
        {9, 4, 5, 90},  {4, 9, 6, 77},                        // deeper than one side only
        {1, 1, 4, 100}, {2, 3, 2, 60},       {5, 5, 2, -100},
        {6, 6, 2, 300}, {10, 10, 1000, 150}, {10, 10, 2000, 120},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        const QImage original = RandomImage(c.w, c.h, seed++);
        for (bool isRaised : {true, false}) {
            QImage image = original, expected = original;
            LiteralBevel literal(expected, c.intensity);
            if (isRaised) {
                BevelRaised(image, c.depth, c.intensity);
                literal.Raised(c.depth);
            } else {
                BevelLowered(image, c.depth, c.intensity);
                literal.Lowered(c.depth);
            }
            EXPECT_TRUE(SamePixels(image, expected))
                << (isRaised ? "raised " : "lowered ") << c.w << "x" << c.h << " D=" << c.depth
                << " I=" << c.intensity;
        }
    }
    // Once the depth reaches both sides, deeper loops touch no further pixel.
    const QImage original = RandomImage(10, 10, 77);
    // The reference runs at 1000 because its loops could not finish at INT_MAX. On a 10 x 10 image
    // ring 9 is the last to reach a pixel, so both depths must give the same picture.
    QImage deepest = original, expected = original;
    BevelRaised(deepest, INT_MAX, 150);
    LiteralBevel(expected, 150).Raised(1000);
    EXPECT_TRUE(SamePixels(deepest, expected)) << "D=INT_MAX";
}

}  // namespace
