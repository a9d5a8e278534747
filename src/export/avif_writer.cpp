// AVIF writer on libavif (its AV1 encoder): lossless at quality 100 (the decoded pixels are the
// image's exactly), else lossy at a quality, with the image's alpha channel when it has one.
//
// Quality q below 100 becomes the AV1 quantizer round((100 - q) * 63 / 100) for colour (63 at
// q = 0) and half of it for alpha, whose errors show as fringes along a shape's edge and which
// costs little; minimum and maximum quantizer are the same, so the quality does not drift
// with the content. The colour planes are YUV 4:4:4 (no chroma subsampling: captions are thin
// coloured lines), full range, BT.601 coefficients for lossy files and the identity matrix
// (the planes hold G, B, R) for lossless ones, whose conversion loses nothing.
#include <avif/avif.h>

#include <algorithm>
#include <memory>

#include "export/formats.h"
#include "export/writer_support.h"
#include "export/writers.h"
#include "platform/error.h"

namespace {

QString AvifError(avifResult result) {
    if (result == AVIF_RESULT_OUT_OF_MEMORY) return QStringLiteral("Out of memory");
    return QStringLiteral("AVIF encoding failed (%1)")
        .arg(QString::fromUtf8(avifResultToString(result)));
}

struct ImageFree {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct EncoderFree {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
// The encoded bytes, freed when done.
struct Output {
    avifRWData data = AVIF_DATA_EMPTY;
    Output() = default;
    ~Output() { avifRWDataFree(&data); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
};

void Check(avifResult result) {
    if (result != AVIF_RESULT_OK) throw BrevinError(AvifError(result));
}

// The colour quantizer of a lossy quality.
int QuantizerOf(int quality) {
    return ((100 - std::clamp(quality, 0, 100)) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

}  // namespace

QByteArray EncodeAvif(const QImage& image, int quality, int speed) {
    const bool alpha = !image.isNull() && image.hasAlphaChannel();
    const QImage source =
        alpha ? image.convertToFormat(QImage::Format_RGBA8888) : writers::Source24(image);
    if (source.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));
    const FormatInfo& format = FormatOf(ImageFormat::Avif);
    if (!FormatHolds(format, source.width(), source.height()))
        throw BrevinError(TooLargeFor(format));

    const bool lossless = std::clamp(quality, 0, 100) == 100;
    std::unique_ptr<avifImage, ImageFree> avif(avifImageCreate(
        uint32_t(source.width()), uint32_t(source.height()), 8, AVIF_PIXEL_FORMAT_YUV444));
    if (!avif) throw BrevinError(QStringLiteral("Out of memory"));
    avif->yuvRange = AVIF_RANGE_FULL;
    avif->matrixCoefficients =
        lossless ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, avif.get());
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    // libavif only reads the pixels.
    rgb.pixels = const_cast<uint8_t*>(source.constBits());
    rgb.rowBytes = uint32_t(source.bytesPerLine());
    Check(avifImageRGBToYUV(avif.get(), &rgb));

    std::unique_ptr<avifEncoder, EncoderFree> encoder(avifEncoderCreate());
    if (!encoder) throw BrevinError(QStringLiteral("Out of memory"));
    const int q = lossless ? AVIF_QUANTIZER_LOSSLESS : QuantizerOf(quality);
    encoder->minQuantizer = encoder->maxQuantizer = q;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = q / 2;
    encoder->speed = std::clamp(speed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
    // The export runs an encoder per core already.
    encoder->maxThreads = 1;
    Output output;
    Check(avifEncoderWrite(encoder.get(), avif.get(), &output.data));
    return QByteArray(reinterpret_cast<const char*>(output.data.data), qsizetype(output.data.size));
}
