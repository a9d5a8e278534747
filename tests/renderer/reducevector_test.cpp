// The reduction's column sums on SSE2 and AVX2 vectors against the plain loops, for every
// sampling factor with a fixed form and one without, with and without a key colour, on
// widths that leave every length of row tail beside the whole vectors.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pixel.h"
#include "renderer/raster.h"

namespace {

// Random pixels, a third of them the key colour; the unused byte random too, as the sums
// must leave it out.
QImage Noise(int w, int h, QRgb key, unsigned seed) {
    std::mt19937 rng(seed);
    QImage image = raster::NewImage(w, h);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = rng() % 3 == 0 ? (key | (rng() << 24)) : QRgb(rng());
    }
    return image;
}

TEST(ReduceVector, ColumnSumsEqualThePlainLoops) {
    const TColor key = RGB(0x12, 0x34, 0x56);
    const QRgb keyPixel = 0x00123456u;  // the working pixel of the key: red high, blue low
    unsigned seed = 1;
    for (int s : {1, 2, 3, 4, 5, 6, 7, 9})
        for (int W : {1, 2, 3, 5, 8, 9, 17})
            for (bool keyed : {false, true}) {
                const QImage source = Noise(W * s, 3 * s, keyPixel, seed++);
                QImage plainKeyed;
                QImage work = source.copy();
                const raster::KeyedReduction plainKey{key, &plainKeyed};
                const QImage plain = raster::ReduceInBands(work, s, nullptr, nullptr,
                                                           keyed ? &plainKey : nullptr, -1);
                for (int width : {4, 8}) {
                    QImage vectorKeyed;
                    QImage again = source.copy();
                    const raster::KeyedReduction vectorKey{key, &vectorKeyed};
                    const QImage reduced = raster::ReduceInBands(
                        again, s, nullptr, nullptr, keyed ? &vectorKey : nullptr, width);
                    const std::string name = "s " + std::to_string(s) + " W " + std::to_string(W) +
                                             (keyed ? " keyed" : "") + " lanes " +
                                             std::to_string(width);
                    EXPECT_TRUE(SamePixels(reduced, plain)) << name;
                    if (keyed) {
                        EXPECT_TRUE(SamePixels(vectorKeyed, plainKeyed)) << name;
                    }
                }
            }
}

}  // namespace
