// PNG writer on libpng. libpng reports errors by longjmp; the function that calls setjmp
// (EncodePng) holds no C++ objects, and the C++ caller turns its failure into BrevinError.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "export/writer_support.h"
#include "export/writers.h"
#include "platform/error.h"

namespace {

// Everything the encoder needs, in plain C types.
struct PngJob {
    FILE* file;
    png_uint_32 width, height;
    const png_byte* const* rows;  // RGB, 3 bytes per pixel, or RGBA, 4
    bool alpha;
    int level;
    bool hasTransparent;
    png_color_16 transparent;
    char message[256];
};

extern "C" void PngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp) {}

void WritePngBody(png_structp png, png_infop info, PngJob* job) {
    png_init_io(png, job->file);
    png_set_IHDR(png, info, job->width, job->height, 8,
                 job->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_compression_level(png, job->level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_buffer_size(png, 65535);  // the largest IDAT chunk
    if (job->hasTransparent && !job->alpha) png_set_tRNS(png, info, nullptr, 0, &job->transparent);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job->height; ++y) png_write_row(png, job->rows[y]);
    png_write_end(png, nullptr);
}

// Returns false with job->message set when libpng fails.
bool EncodePng(PngJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
    if (!png) {
        std::snprintf(job->message, sizeof job->message, "%s", "Out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(job->message, sizeof job->message, "%s", "Out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    WritePngBody(png, info, job);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

QByteArray EncodePng(const QImage& image, int& level, std::optional<TColor> transparent) {
    level = std::clamp(level, 0, 9);
    // An image with an alpha channel keeps it (colour type 6) and needs no transparent
    // colour; every other image is written as 24-bit RGB.
    const bool alpha = !image.isNull() && image.hasAlphaChannel();
    const QImage source =
        alpha ? image.convertToFormat(QImage::Format_RGBA8888) : writers::Source24(image);
    if (source.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));
    std::vector<const png_byte*> rows(size_t(source.height()));
    for (int y = 0; y < source.height(); ++y) rows[size_t(y)] = source.constScanLine(y);

    PngJob job{};
    job.width = png_uint_32(source.width());
    job.height = png_uint_32(source.height());
    job.rows = rows.data();
    job.level = level;
    job.alpha = alpha;
    if (transparent) {
        job.hasTransparent = true;
        job.transparent.red = png_uint_16(RedOf(*transparent));
        job.transparent.green = png_uint_16(GreenOf(*transparent));
        job.transparent.blue = png_uint_16(BlueOf(*transparent));
    }

    writers::MemoryStream stream;
    job.file = stream.get();
    if (!EncodePng(&job)) throw BrevinError(QString::fromLocal8Bit(job.message));
    return stream.Take();
}
