// JPEG writer on libjpeg. Library errors leave through error_exit by longjmp; the function
// that calls setjmp (EncodeJpeg) holds only C structures. Progress goes out through the
// library's progress monitor to a C++ trampoline that never lets an exception cross
// library frames: a throwing handler is remembered, compression is abandoned and the
// exception is rethrown once the library has been left.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <vector>

#include "export/writer_support.h"
#include "export/writers.h"
#include "platform/error.h"

namespace {

struct JpegJob {
    FILE* file;
    JDIMENSION width, height;
    const JSAMPLE* const* rows;  // RGB, 3 bytes per pixel
    int quality;
    // Called with the percentage; returns false when the handler failed.
    bool (*progress)(void* context, int percent);
    void* progressContext;
    char message[JMSG_LENGTH_MAX];
};

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    JpegJob* job;
};

struct JpegProgressManager {
    jpeg_progress_mgr pub;
    JpegErrorManager* errors;
    int lastPercent;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->job->message);
    std::longjmp(errors->jump, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

void SendPercent(JpegProgressManager* manager, int percent) {
    JpegJob* job = manager->errors->job;
    if (!job->progress || percent == manager->lastPercent) return;
    manager->lastPercent = percent;
    if (!job->progress(job->progressContext, percent)) {
        job->message[0] = '\0';
        std::longjmp(manager->errors->jump, 1);
    }
}

extern "C" void JpegProgressMonitor(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegProgressManager*>(cinfo->progress);
    const jpeg_progress_mgr& p = manager->pub;
    if (p.pass_limit <= 0 || p.total_passes <= 0) return;
    const long long done = (long long)p.completed_passes * p.pass_limit + p.pass_counter;
    const long long total = (long long)p.total_passes * p.pass_limit;
    SendPercent(manager, int(std::min(100LL, done * 100 / total)));
}

void WriteJpegBody(jpeg_compress_struct* cinfo, JpegProgressManager* progress, JpegJob* job) {
    jpeg_create_compress(cinfo);
    cinfo->progress = &progress->pub;
    jpeg_stdio_dest(cinfo, job->file);
    cinfo->image_width = job->width;
    cinfo->image_height = job->height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    SendPercent(progress, 0);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(job->rows[cinfo->next_scanline]);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    SendPercent(progress, 100);
}

// Returns false with job->message set (empty when the progress handler failed).
bool EncodeJpeg(JpegJob* job) {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    JpegProgressManager progress{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.output_message = JpegOutputMessage;
    errors.job = job;
    progress.pub.progress_monitor = JpegProgressMonitor;
    progress.errors = &errors;
    progress.lastPercent = -1;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    WriteJpegBody(&cinfo, &progress, job);
    jpeg_destroy_compress(&cinfo);
    return true;
}

struct ProgressContext {
    const ProgressFn* fn;
    std::exception_ptr failure;
};

bool CallProgress(void* context, int percent) {
    auto* c = static_cast<ProgressContext*>(context);
    try {
        (*c->fn)(percent, QString());
        return true;
    } catch (...) {
        c->failure = std::current_exception();
        return false;
    }
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, int quality, const ProgressFn& progress) {
    const QImage source = writers::Source24(image);
    std::vector<const JSAMPLE*> rows(size_t(source.height()));
    for (int y = 0; y < source.height(); ++y) rows[size_t(y)] = source.constScanLine(y);

    ProgressContext context{&progress, nullptr};
    JpegJob job{};
    job.width = JDIMENSION(source.width());
    job.height = JDIMENSION(source.height());
    job.rows = rows.data();
    job.quality = std::max(1, quality);
    if (progress) {
        job.progress = CallProgress;
        job.progressContext = &context;
    }

    writers::MemoryStream stream;
    job.file = stream.get();
    if (!EncodeJpeg(&job)) {
        if (context.failure) std::rethrow_exception(context.failure);
        throw BrevinError(QString::fromLocal8Bit(job.message));
    }
    return stream.Take();
}
