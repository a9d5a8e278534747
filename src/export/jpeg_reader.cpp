// JPEG reader on libjpeg. Library errors leave through error_exit by longjmp to the setjmp
// of the phase that is running (JpegStart, JpegReadRows); those functions hold only C data.
// Warnings that mean the data is missing or damaged fail the read too; harmless ones (such
// as stray bytes between markers) do not. Colour and greyscale files decode to RGB, CMYK
// and YCCK files are converted from CMYK here.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <vector>

#include "export/textures.h"
#include "platform/safefile.h"

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

struct JpegJob {
    FILE* file;
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
};

extern "C" void JpegReadErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

extern "C" void JpegReadOutputMessage(j_common_ptr) {}

extern "C" void JpegReadEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
            JpegReadErrorExit(cinfo);
            break;
        default:
            ++cinfo->err->num_warnings;
    }
}

// Creates the decompressor, reads the header, checks the size and starts decompressing.
bool JpegStart(JpegJob* job) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    if (setjmp(job->errors.jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, job->file);
    jpeg_read_header(cinfo, TRUE);
    if (!TextureSizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo->out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            break;
        default:
            cinfo->out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(cinfo);
    const int expected = cinfo->out_color_space == JCS_GRAYSCALE ? 1
                         : cinfo->out_color_space == JCS_CMYK    ? 4
                                                                 : 3;
    return cinfo->output_components == expected;
}

// Decodes every line into `bits` (Format_RGB32, `bytesPerLine` apart) through `row`.
bool JpegReadRows(JpegJob* job, unsigned char* bits, long bytesPerLine, JSAMPLE* row) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    if (setjmp(job->errors.jump)) return false;
    // Adobe's CMYK files store the inks inverted.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        auto* dst = reinterpret_cast<unsigned int*>(bits + cinfo->output_scanline * bytesPerLine);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
        const JSAMPLE* s = row;
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
            unsigned int r, g, b;
            switch (cinfo->output_components) {
                case 1:
                    r = g = b = *s++;
                    break;
                case 3:
                    r = s[0], g = s[1], b = s[2];
                    s += 3;
                    break;
                default: {
                    unsigned int c = s[0], m = s[1], y = s[2], k = s[3];
                    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                    r = c * k / 255, g = m * k / 255, b = y * k / 255;
                    s += 4;
                }
            }
            dst[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return true;
}

}  // namespace

QImage ReadJpegFile(const QString& path) {
    FILE* file = OpenRegularFile(path);
    if (!file) return {};
    JpegJob job{};
    job.file = file;
    job.cinfo.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = JpegReadErrorExit;
    job.errors.pub.output_message = JpegReadOutputMessage;
    job.errors.pub.emit_message = JpegReadEmitMessage;
    QImage image;
    if (JpegStart(&job)) {
        const jpeg_decompress_struct& cinfo = job.cinfo;
        image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
        if (!image.isNull()) {
            std::vector<JSAMPLE> row(size_t(cinfo.output_width) * cinfo.output_components);
            if (!JpegReadRows(&job, image.bits(), long(image.bytesPerLine()), row.data()))
                image = QImage();
        }
    }
    jpeg_destroy_decompress(&job.cinfo);
    std::fclose(file);
    return image;
}
