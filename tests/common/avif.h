#pragma once
// Decoding AVIF files for tests, with libavif's decoder (PIL does not read AVIF).
#include <avif/avif.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

struct AvifDecoded {
    int width = 0, height = 0;
    bool alpha = false;  // the file has an alpha plane
    QByteArray rgba;     // all pixels, RGBA (alpha 255 without an alpha plane)
    // The pixels as an image (Format_RGBA8888); null when the bytes did not decode.
    QImage Image() const {
        if (rgba.isEmpty()) return {};
        return QImage(reinterpret_cast<const uchar*>(rgba.constData()), width, height,
                      QImage::Format_RGBA8888)
            .copy();
    }
};

// Decodes AVIF bytes; bytes that do not decode fail the test and give an empty result.
inline AvifDecoded DecodeAvif(const QByteArray& bytes) {
    AvifDecoded d;
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    const avifResult read = avifDecoderReadMemory(
        decoder, image, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (read != AVIF_RESULT_OK) {
        ADD_FAILURE() << "libavif could not decode: " << avifResultToString(read);
    } else {
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, image);
        rgb.format = AVIF_RGB_FORMAT_RGBA;
        rgb.depth = 8;
        d.rgba = QByteArray(qsizetype(image->width) * image->height * 4, '\0');
        rgb.pixels = reinterpret_cast<uint8_t*>(d.rgba.data());
        rgb.rowBytes = image->width * 4;
        const avifResult converted = avifImageYUVToRGB(image, &rgb);
        if (converted != AVIF_RESULT_OK) {
            ADD_FAILURE() << "libavif could not convert: " << avifResultToString(converted);
            d.rgba.clear();
        } else {
            d.width = int(image->width);
            d.height = int(image->height);
            d.alpha = image->alphaPlane != nullptr;
        }
    }
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
    return d;
}

inline AvifDecoded DecodeAvifFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return DecodeAvif(file.readAll());
}

// The largest difference of any channel between two RGBA byte strings of one length.
inline int LargestDifference(const QByteArray& a, const QByteArray& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return largest;
}
