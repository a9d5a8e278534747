// The AVIF writer, checked by decoding its files with libavif: lossless at quality 100 down to
// the alpha of every pixel, lossy within a tolerance, alpha kept, and what it refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

#include "avif.h"
#include "export/writers.h"
#include "platform/error.h"
#include "renderer/buttonstyle.h"

namespace {

// An image of the given format whose pixel (x, y) is argbAt(x, y).
QImage MakeImage(int w, int h, QImage::Format format, const std::function<QRgb(int, int)>& argbAt) {
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, argbAt(x, y));
    return image;
}

// Pseudo-random opaque colours, hard to compress.
QImage Noise(int w, int h) {
    uint32_t state = 4711;
    return MakeImage(w, h, QImage::Format_RGB32, [&](int, int) {
        state = state * 1103515245u + 12345u;
        return QRgb(0xFF000000u | state >> 8);
    });
}

// Every alpha level of a keyed reduction with colours under it, and fully transparent pixels
// with a colour of their own.
QImage EveryAlpha() {
    return MakeImage(16, 16, QImage::Format_ARGB32, [](int x, int y) {
        return qRgba(200 - 10 * x, 15 * y, 7 * x + y, y * 16 + x);
    });
}

// A smooth face with a soft round edge: what a lossy encoder keeps well.
QImage SoftButton() {
    return MakeImage(64, 32, QImage::Format_ARGB32, [](int x, int y) {
        const int edge = std::min({x, y, 63 - x, 31 - y});
        return qRgba(40 + x, 120 + y, 200 - x, std::min(255, edge * 64));
    });
}

// The pixels as RGBA bytes, an image without alpha opaque.
QByteArray RgbaBytes(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    for (int y = 0; y < rgba.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4);
    return out;
}

}  // namespace

TEST(AvifWriter, QualityHundredKeepsEveryPixelAndItsAlpha) {
    const struct {
        const char* name;
        QImage image;
        bool alpha;
    } cases[] = {
        {"opaque noise", Noise(37, 23), false},
        {"every alpha level", EveryAlpha(), true},
        {"one pixel", MakeImage(1, 1, QImage::Format_RGB32, [](int, int) { return 0xFF102030u; }),
         false},
        {"RGB888", Noise(9, 5).convertToFormat(QImage::Format_RGB888), false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("a.avif");
        WriteImageFile(path, [&] { return EncodeAvif(c.image, 100, 6); });
        const AvifDecoded d = DecodeAvifFile(path);
        EXPECT_EQ(d.width, c.image.width());
        EXPECT_EQ(d.height, c.image.height());
        EXPECT_EQ(d.alpha, c.alpha);
        EXPECT_EQ(d.rgba, RgbaBytes(c.image));
    }
}

TEST(AvifWriter, LowerQualitiesStayNearTheImageInSmallerFiles) {
    const QImage button = SoftButton();
    for (int speed : {0, 6, 10}) {
        SCOPED_TRACE(speed);
        const AvifDecoded d = DecodeAvif(EncodeAvif(button, 80, speed));
        EXPECT_TRUE(d.alpha);
        EXPECT_LE(LargestDifference(d.rgba, RgbaBytes(button)), 12);
    }
    // An opaque image stays without alpha.
    EXPECT_FALSE(DecodeAvif(EncodeAvif(Noise(20, 20), 50, 6)).alpha);

    const QImage noise = Noise(64, 48);
    const QByteArray lossless = EncodeAvif(noise, 100, 6);
    const QByteArray high = EncodeAvif(noise, 90, 6);
    const QByteArray low = EncodeAvif(noise, 10, 6);
    EXPECT_LT(high.size(), lossless.size());
    EXPECT_LT(low.size(), high.size());
    EXPECT_NE(DecodeAvif(high).rgba, RgbaBytes(noise));
    // Out of range: the nearest quality and speed.
    EXPECT_EQ(EncodeAvif(noise, 150, 6), lossless);
    EXPECT_EQ(EncodeAvif(noise, -5, 6), EncodeAvif(noise, 0, 6));
    EXPECT_EQ(EncodeAvif(noise, 60, 99), EncodeAvif(noise, 60, 10));
}

TEST(AvifWriter, RefusesWhatItCannotWrite) {
    const struct {
        const char* name;
        QImage image;
        const char* message;
    } cases[] = {
        {"a null image", QImage(), "There is no image to write."},
        {"too wide", QImage(32769, 1, QImage::Format_RGB32),
         "The image is too large for AVIF (at most 32768 x 32768)"},
        {"too high", QImage(2, 32769, QImage::Format_ARGB32),
         "The image is too large for AVIF (at most 32768 x 32768)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EncodeAvif(c.image, 80, 6);
            ADD_FAILURE() << "no error";
        } catch (const BrevinError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // The largest side it holds is written.
    QImage widest(32768, 1, QImage::Format_RGB32);
    widest.fill(0xFF336699u);
    const AvifDecoded d = DecodeAvif(EncodeAvif(widest, 100, 10));
    EXPECT_EQ(d.width, 32768);
    EXPECT_EQ(d.height, 1);
    EXPECT_EQ(FormatOf(ImageFormat::Avif).maxSide, 32768);
}

// The export's AVIF settings reach the encoder: quality 100 is lossless, the project's
// default of 80 is not.
TEST(AvifWriter, TheExportsQualityReachesTheEncoder) {
    const QImage noise = Noise(30, 20);
    ButtonStyle style;
    ExportOptions options;
    options.format = ImageFormat::Avif;
    EXPECT_EQ(options.avifQuality, 80);
    EXPECT_EQ(options.avifSpeed, 6);
    EXPECT_NE(DecodeAvif(EncodeButtonImage(noise, style, options)).rgba, RgbaBytes(noise));
    options.avifQuality = 100;
    EXPECT_EQ(DecodeAvif(EncodeButtonImage(noise, style, options)).rgba, RgbaBytes(noise));
    options.avifQuality = 30;
    options.avifSpeed = 10;
    EXPECT_EQ(EncodeButtonImage(noise, style, options), EncodeAvif(noise, 30, 10));
}
