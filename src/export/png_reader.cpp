// PNG reader on libpng. Library errors leave by longjmp to the setjmp of the phase that is
// running (PngStart, PngReadRows); those functions hold only C data, so no destructor is
// skipped. Every colour type and depth is turned into 8-bit RGB plus a filler byte, laid
// out as QImage::Format_RGB32; alpha is dropped, not composited.

#include <png.h>

#include <QtGlobal>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "export/textures.h"
#include "platform/safefile.h"

namespace {

struct PngJob {
    FILE* file;
    png_structp png;
    png_infop info;
    png_uint_32 width, height;
    // The single colour a tRNS chunk of a grey or truecolour image names, 8 bits each.
    bool hasKey;
    int keyRed, keyGreen, keyBlue;
};

extern "C" void PngReadError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

extern "C" void PngReadWarning(png_structp, png_const_charp) {}

// A sample of `depth` bits scaled to 8 bits the way the row transforms scale it.
int To8Bits(int sample, int depth) {
    if (depth == 16) return sample >> 8;
    if (depth == 8) return sample & 0xFF;
    const int max = (1 << depth) - 1;
    return (sample & max) * 255 / max;
}

// Reads the chunks up to the image data, checks the size and sets up the transforms.
bool PngStart(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_init_io(job->png, job->file);
    png_set_sig_bytes(job->png, 8);
    png_set_user_limits(job->png, kMaxTextureSide, kMaxTextureSide);
    // libpng allocates the data of these chunks at the length the file states before it
    // reads them (a too-large length is only a warning), so a few bytes could ask for
    // gigabytes. The texture uses none of them: they are skipped unread.
    static constexpr png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL";
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks,
                                int(sizeof(kUnusedChunks) / 5));
    png_read_info(job->png, job->info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(job->png, job->info, &width, &height, &depth, &colorType, nullptr, nullptr,
                 nullptr);
    if (!TextureSizeAllowed(width, height)) return false;
    job->width = width;
    job->height = height;

    png_color_16p key = nullptr;
    if (colorType != PNG_COLOR_TYPE_PALETTE && png_get_valid(job->png, job->info, PNG_INFO_tRNS) &&
        png_get_tRNS(job->png, job->info, nullptr, nullptr, &key) && key) {
        job->hasKey = true;
        if (colorType & PNG_COLOR_MASK_COLOR) {
            job->keyRed = To8Bits(key->red, depth);
            job->keyGreen = To8Bits(key->green, depth);
            job->keyBlue = To8Bits(key->blue, depth);
        } else {
            job->keyRed = job->keyGreen = job->keyBlue = To8Bits(key->gray, depth);
        }
    }

    if (depth == 16) png_set_strip_16(job->png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(job->png);
    png_set_strip_alpha(job->png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(job->png);
    png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
#else
    png_set_filler(job->png, 0xFF, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    return png_get_rowbytes(job->png, job->info) == png_size_t(width) * 4;
}

// The image the rows are decoded into. A large one is laid on 2 MiB boundaries and the
// kernel asked to back it with huge pages: decoding writes every page of it once, and on
// small pages the faults of those first writes cost more than the decoding itself.
QImage NewImageForRows(int w, int h) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t bytes = size_t(w) * size_t(h) * 4;
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes >= 4 * kHuge) {
        const size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
        if (void* p = std::aligned_alloc(kHuge, size)) {
            ::madvise(p, size, MADV_HUGEPAGE);
            return QImage(
                static_cast<uchar*>(p), w, h, qsizetype(w) * 4, QImage::Format_RGB32,
                [](void* q) { std::free(q); }, p);
        }
    }
#endif
    return QImage(w, h, QImage::Format_RGB32);
}

bool PngReadRows(PngJob* job, png_bytepp rows) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_read_image(job->png, rows);
    return true;
}

}  // namespace

QImage ReadPngFile(const QString& path, std::optional<TColor>* transparentColor) {
    FILE* file = OpenRegularFile(path);
    if (!file) return {};
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        return {};
    }
    PngJob job{};
    job.file = file;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngReadError, PngReadWarning);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    QImage image;
    if (job.info && PngStart(&job)) {
        image = NewImageForRows(int(job.width), int(job.height));
        if (!image.isNull()) {
            std::vector<png_bytep> rows(job.height);
            for (png_uint_32 y = 0; y < job.height; ++y) rows[y] = image.scanLine(int(y));
            if (!PngReadRows(&job, rows.data())) image = QImage();
        }
    }
    png_destroy_read_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr, nullptr);
    std::fclose(file);
    if (!image.isNull() && transparentColor) {
        if (job.hasKey)
            *transparentColor = RGB(job.keyRed, job.keyGreen, job.keyBlue);
        else
            transparentColor->reset();
    }
    return image;
}
