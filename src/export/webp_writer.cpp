// WebP writer on libwebp: lossless (the decoded pixels are the image's exactly) or lossy at a
// quality, with the image's alpha channel when it has one.
#include <webp/encode.h>

#include "export/formats.h"
#include "export/writer_support.h"
#include "export/writers.h"
#include "platform/error.h"

namespace {

QString WebpError(WebPEncodingError code) {
    switch (code) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return QStringLiteral("Out of memory");
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return TooLargeFor(FormatOf(ImageFormat::Webp));
        default:
            return QStringLiteral("WebP encoding failed (error %1)").arg(int(code));
    }
}

// Owns the picture and the memory writer of one encoding.
struct WebpJob {
    WebPPicture picture;
    WebPMemoryWriter writer;
    WebpJob() {
        WebPPictureInit(&picture);
        WebPMemoryWriterInit(&writer);
    }
    ~WebpJob() {
        WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
    }
    WebpJob(const WebpJob&) = delete;
    WebpJob& operator=(const WebpJob&) = delete;
};

}  // namespace

QByteArray EncodeWebp(const QImage& image, bool lossless, int quality) {
    const bool alpha = !image.isNull() && image.hasAlphaChannel();
    const QImage source =
        alpha ? image.convertToFormat(QImage::Format_RGBA8888) : writers::Source24(image);
    if (source.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));

    WebPConfig config;
    if (!WebPConfigInit(&config)) throw BrevinError(QStringLiteral("WebP encoding failed"));
    config.lossless = lossless ? 1 : 0;
    config.quality = float(lossless ? 75 : std::clamp(quality, 0, 100));
    // Colours under a fully transparent pixel stay as they are.
    config.exact = 1;
    if (!WebPValidateConfig(&config)) throw BrevinError(QStringLiteral("WebP encoding failed"));

    WebpJob job;
    job.picture.use_argb = 1;
    job.picture.width = source.width();
    job.picture.height = source.height();
    const int stride = int(source.bytesPerLine());
    const int imported = alpha ? WebPPictureImportRGBA(&job.picture, source.constBits(), stride)
                               : WebPPictureImportRGB(&job.picture, source.constBits(), stride);
    if (!imported) throw BrevinError(WebpError(job.picture.error_code));
    job.picture.writer = WebPMemoryWrite;
    job.picture.custom_ptr = &job.writer;
    if (!WebPEncode(&config, &job.picture)) throw BrevinError(WebpError(job.picture.error_code));
    return QByteArray(reinterpret_cast<const char*>(job.writer.mem), qsizetype(job.writer.size));
}
