// PNG writer on libpng. libpng reports errors by longjmp; the function that calls setjmp
// (EncodePng) holds no C++ objects, and the C++ caller turns its failure into BrevinError.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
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

// The small PNG: the same pixels in the fewest bytes this encoder finds quickly. It is
// written here on zlib rather than through libpng, which gives no way to choose a row's
// filter nor to tune the deflate search.
//
// 1. The pixels take the smallest form that holds them exactly: at most 256 colours
//    (counting alpha, and the transparent colour's pixels as transparent) become a palette
//    of 1, 2, 4 or 8 bits with a tRNS of the transparent entries, placed first; an alpha
//    channel that is opaque everywhere is dropped; grey pixels are written as grey.
// 2. A palette's rows are left unfiltered and deflated with the default strategy and with
//    Z_FILTERED. Truecolour and grey rows are filtered three ways: not at all (flat buttons
//    repeat whole runs), all with Sub (textures, grey ramps) and each row with the filter
//    of the five whose output has the smallest sum of absolute values as signed bytes (the
//    usual adaptive heuristic, deflated with both strategies).
//    Each way is deflated with a short match search (a chain of 32) to rank them, and only
//    the ways within 1 % of the best are deflated again with level 9's whole search.
// 3. zlib: level 9, a 32 KiB window (all PNG allows; buttons repeat across rows), memLevel 9
//    (the largest hash, fewest collisions). The smallest stream is written.
namespace {

void PutBE32(std::vector<png_byte>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(png_byte(v >> shift));
}

void PutChunk(std::vector<png_byte>& out, const char* type, const png_byte* data, size_t size) {
    PutBE32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutBE32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// The pixels in their smallest form: colour type, depth, rows of `stride` bytes without
// filter bytes, and palette and tRNS where they have them.
struct SmallForm {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int channels = 3;  // bytes per pixel at 8 bits; 1 for a palette
    size_t stride = 0;
    std::vector<png_byte> rows;
    std::vector<png_byte> palette;  // RGB triples
    std::vector<png_byte> trns;     // palette alphas, or the key as 16-bit samples
};

struct Counted {
    std::unordered_map<uint32_t, int> colours;  // RGBA (A in the high byte) -> index
    bool many = false;
    bool grey = true;
    bool opaque = true;
};

// With `palette` false the pixels keep their colour channels even where a palette holds
// them (a tiny image can be smaller without PLTE and tRNS).
SmallForm SmallFormOf(const QImage& source, bool alpha, std::optional<TColor> key, bool palette) {
    const int w = source.width(), h = source.height();
    const int in = alpha ? 4 : 3;
    const auto rgba = [&](const uchar* p) -> uint32_t {
        const uint32_t r = p[0], g = p[1], b = p[2];
        uint32_t a = alpha ? p[3] : 255u;
        if (!alpha && key && r == uint32_t(RedOf(*key)) && g == uint32_t(GreenOf(*key)) &&
            b == uint32_t(BlueOf(*key)))
            a = 0;
        return r | g << 8 | b << 16 | a << 24;
    };
    Counted c;
    c.colours.reserve(512);
    for (int y = 0; y < h; ++y) {
        const uchar* p = source.constScanLine(y);
        uint32_t last = 0;
        bool hasLast = false;
        int* count = nullptr;
        for (int x = 0; x < w; ++x, p += in) {
            if (p[0] != p[1] || p[1] != p[2]) c.grey = false;
            if (alpha && p[3] != 255) c.opaque = false;
            if (c.many || !palette) continue;
            const uint32_t v = rgba(p);
            if (!hasLast || v != last) {
                last = v, hasLast = true;
                const auto [at, added] = c.colours.emplace(v, 0);
                if (added && c.colours.size() > 256) c.many = true;
                count = &at->second;
            }
            ++*count;
        }
    }

    SmallForm f;
    if (palette && !c.many) {
        // Transparent entries first, so that tRNS holds only them.
        // Within each group the most frequent colours come first: the codes of the
        // palette's indices then have lengths that fall off along the alphabet, which
        // deflate's table of code lengths writes in fewer bits.
        std::vector<std::pair<uint32_t, int>> byCount(c.colours.begin(), c.colours.end());
        std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
            const bool ta = (a.first >> 24) != 255, tb = (b.first >> 24) != 255;
            if (ta != tb) return ta;
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        std::vector<uint32_t> entries;
        for (const auto& [v, count] : byCount) entries.push_back(v);
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint32_t v = entries[i];
            c.colours[v] = int(i);
            f.palette.insert(f.palette.end(), {png_byte(v), png_byte(v >> 8), png_byte(v >> 16)});
            if ((v >> 24) != 255) f.trns.push_back(png_byte(v >> 24));
        }
        const size_t n = entries.size();
        f.colorType = PNG_COLOR_TYPE_PALETTE;
        f.bitDepth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        f.channels = 1;
        f.stride = (size_t(w) * size_t(f.bitDepth) + 7) / 8;
        f.rows.assign(f.stride * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            const uchar* p = source.constScanLine(y);
            png_byte* row = f.rows.data() + f.stride * size_t(y);
            for (int x = 0; x < w; ++x, p += in) {
                const unsigned index = unsigned(c.colours.find(rgba(p))->second);
                const size_t bit = size_t(x) * size_t(f.bitDepth);
                row[bit / 8] |= png_byte(index << (8 - f.bitDepth - int(bit % 8)));
            }
        }
        return f;
    }
    const bool keepAlpha = alpha && !c.opaque;
    const int out = (c.grey ? 1 : 3) + (keepAlpha ? 1 : 0);
    f.colorType = (c.grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB) |
                  (keepAlpha ? PNG_COLOR_MASK_ALPHA : 0);
    f.channels = out;
    f.stride = size_t(w) * size_t(out);
    f.rows.resize(f.stride * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* p = source.constScanLine(y);
        png_byte* row = f.rows.data() + f.stride * size_t(y);
        for (int x = 0; x < w; ++x, p += in) {
            *row++ = p[0];
            if (!c.grey) *row++ = p[1], *row++ = p[2];
            if (keepAlpha) *row++ = p[3];
        }
    }
    if (!alpha && key) {
        const int r = RedOf(*key), g = GreenOf(*key), b = BlueOf(*key);
        // A grey image holds a key that is not grey nowhere; it needs no tRNS then.
        if (!c.grey)
            f.trns = {0, png_byte(r), 0, png_byte(g), 0, png_byte(b)};
        else if (r == g && g == b)
            f.trns = {0, png_byte(r)};
    }
    return f;
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Row `y` filtered with `type` into out (stride bytes); bpp is the filter's byte distance.
// One loop per filter, the first pixel apart, so that the compiler can vectorise them.
void FilterRow(const SmallForm& f, int y, int type, size_t bpp, png_byte* out) {
    const png_byte* row = f.rows.data() + f.stride * size_t(y);
    const png_byte* up = y > 0 ? row - f.stride : nullptr;
    const size_t n = f.stride, lead = std::min(bpp, n);
    if (!up && (type == 2 || type == 4)) type = type == 2 ? 0 : 1;  // b = c = 0: None, Sub
    switch (type) {
        case 1:
            std::memcpy(out, row, lead);
            for (size_t i = lead; i < n; ++i) out[i] = png_byte(row[i] - row[i - bpp]);
            return;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = png_byte(row[i] - up[i]);
            return;
        case 3:
            for (size_t i = 0; i < lead; ++i) out[i] = png_byte(row[i] - (up ? up[i] : 0) / 2);
            for (size_t i = lead; i < n; ++i)
                out[i] = png_byte(row[i] - (row[i - bpp] + (up ? up[i] : 0)) / 2);
            return;
        case 4:
            for (size_t i = 0; i < lead; ++i) out[i] = png_byte(row[i] - up[i]);
            for (size_t i = lead; i < n; ++i)
                out[i] = png_byte(row[i] - Paeth(row[i - bpp], up[i], up[i - bpp]));
            return;
        default:
            std::memcpy(out, row, n);
            return;
    }
}

constexpr int kNoFilter = 0, kSubFilter = 1, kAdaptive = 5;

// Every row with its filter byte: every row with filter `mode` (0..4), or with kAdaptive
// each row with the filter whose output has the smallest sum of absolute signed values.
std::vector<png_byte> FilteredRows(const SmallForm& f, int height, int mode) {
    const bool adaptive = mode == kAdaptive;
    const size_t line = f.stride + 1;
    std::vector<png_byte> out(line * size_t(height));
    const size_t bpp = size_t(std::max(1, f.channels * f.bitDepth / 8));
    std::vector<png_byte> trial(f.stride);
    for (int y = 0; y < height; ++y) {
        png_byte* dst = out.data() + line * size_t(y);
        if (!adaptive) {
            dst[0] = png_byte(mode);
            FilterRow(f, y, mode, bpp, dst + 1);
            continue;
        }
        uint64_t best = UINT64_MAX;
        for (int type = 0; type < 5; ++type) {
            FilterRow(f, y, type, bpp, trial.data());
            uint64_t sum = 0;
            for (png_byte v : trial) sum += uint64_t(v < 128 ? v : 256 - v);
            if (sum < best) {
                best = sum;
                dst[0] = png_byte(type);
                std::memcpy(dst + 1, trial.data(), f.stride);
            }
        }
    }
    return out;
}

// zlib streams at level 9 with a 32 KiB window and memLevel 9; one z_stream serves every
// trial of an image (deflateReset keeps its tables instead of allocating them again).
class Deflater {
  public:
    Deflater() { ok_ = deflateInit2(&z_, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ok_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `data` deflated with `strategy` and a match search of at most `chain` candidates;
    // empty when zlib fails (out of memory).
    std::vector<png_byte> operator()(const std::vector<png_byte>& data, int strategy, int chain) {
        if (!ok_ || deflateReset(&z_) != Z_OK || deflateParams(&z_, 9, strategy) != Z_OK) return {};
        deflateTune(&z_, 32, 258, 258, chain);  // level 9's, with the chain given
        // Room for the whole stream, so that one call does it (given in pieces of at most
        // 1 GiB, which zlib's 32-bit counts hold).
        std::vector<png_byte> out(deflateBound(&z_, uLong(data.size())));
        constexpr size_t kPiece = size_t(1) << 30;
        size_t given = 0, taken = 0;
        z_.avail_in = 0;
        z_.avail_out = 0;
        int status = Z_OK;
        while (status == Z_OK) {
            if (z_.avail_in == 0 && given < data.size()) {
                const size_t n = std::min(data.size() - given, kPiece);
                z_.next_in = const_cast<png_byte*>(data.data() + given);
                z_.avail_in = uInt(n);
                given += n;
            }
            if (z_.avail_out == 0) {
                if (taken == out.size()) out.resize(out.size() + kPiece);
                const size_t n = std::min(out.size() - taken, kPiece);
                z_.next_out = out.data() + taken;
                z_.avail_out = uInt(n);
                taken += n;
            }
            status = deflate(&z_, given < data.size() ? Z_NO_FLUSH : Z_FINISH);
        }
        if (status != Z_STREAM_END) return {};
        out.resize(size_t(z_.total_out));
        return out;
    }

  private:
    z_stream z_{};
    bool ok_ = false;
};

// The smallest zlib stream this encoder finds for the rows of `f`.
std::vector<png_byte> SmallStream(const SmallForm& f, int height) {
    // Each way of filtering and deflating is tried quickly (a chain of 32), and the ways
    // within 1 % of the best of them are deflated again with the whole search, which costs
    // as much as the plain writer's one deflate: the fewer whole searches, the faster.
    // A palette's rows are tried unfiltered with both strategies (its indices seldom
    // predict each other: on the example buttons Sub and the adaptive filter never won).
    // Truecolour and grey rows are tried unfiltered, with Sub and with the adaptive filter,
    // the last with both strategies.
    constexpr int kWholeSearch = 4096, kQuickSearch = 32;
    constexpr int kNone = 0, kSub = 1, kAdapted = 2;
    struct Trial {
        int rows, strategy;
        size_t quick = 0;
    };
    std::vector<Trial> trials;
    std::vector<png_byte> rows[3];
    rows[kNone] = FilteredRows(f, height, kNoFilter);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
        trials = {{kNone, Z_DEFAULT_STRATEGY}, {kNone, Z_FILTERED}};
    } else {
        rows[kSub] = FilteredRows(f, height, kSubFilter);
        rows[kAdapted] = FilteredRows(f, height, kAdaptive);
        trials = {{kNone, Z_DEFAULT_STRATEGY},
                  {kSub, Z_DEFAULT_STRATEGY},
                  {kAdapted, Z_DEFAULT_STRATEGY},
                  {kAdapted, Z_FILTERED}};
    }
    Deflater deflated;
    size_t quickest = SIZE_MAX;
    for (Trial& t : trials) {
        t.quick = deflated(rows[t.rows], t.strategy, kQuickSearch).size();
        if (t.quick == 0) throw BrevinError(QStringLiteral("Out of memory"));
        quickest = std::min(quickest, t.quick);
    }
    // On adaptive rows Z_FILTERED, when its quick stream is no longer than the default
    // strategy's, made a whole stream no longer than the default's on every example; the
    // default's whole search is then left out.
    if (trials.size() == 4 && trials[3].quick <= trials[2].quick) trials[2].quick = SIZE_MAX;
    std::vector<png_byte> best;
    for (const Trial& t : trials) {
        if (double(t.quick) > double(quickest) * 1.01) continue;
        std::vector<png_byte> stream = deflated(rows[t.rows], t.strategy, kWholeSearch);
        if (stream.empty()) throw BrevinError(QStringLiteral("Out of memory"));
        if (best.empty() || stream.size() < best.size()) best = std::move(stream);
    }
    return best;
}

// The PNG file of `f` (`width` x `height`) with the zlib stream `idat`.
std::vector<png_byte> SmallFile(const SmallForm& f, int width, int height,
                                const std::vector<png_byte>& idat) {
    std::vector<png_byte> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<png_byte> header;
    PutBE32(header, uint32_t(width));
    PutBE32(header, uint32_t(height));
    header.insert(header.end(), {png_byte(f.bitDepth), png_byte(f.colorType), 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    if (!f.palette.empty()) PutChunk(file, "PLTE", f.palette.data(), f.palette.size());
    if (!f.trns.empty()) PutChunk(file, "tRNS", f.trns.data(), f.trns.size());
    // IDAT chunks of at most 1 MiB: one for every button, and far from PNG's chunk limit.
    constexpr size_t kIdat = 1u << 20;
    for (size_t at = 0; at < idat.size(); at += kIdat)
        PutChunk(file, "IDAT", idat.data() + at, std::min(kIdat, idat.size() - at));
    PutChunk(file, "IEND", nullptr, 0);
    return file;
}

}  // namespace

QByteArray EncodeSmallPng(const QImage& image, std::optional<TColor> transparent) {
    const bool alpha = !image.isNull() && image.hasAlphaChannel();
    const QImage source =
        alpha ? image.convertToFormat(QImage::Format_RGBA8888) : writers::Source24(image);
    if (source.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));
    const int width = source.width(), height = source.height();
    const SmallForm f = SmallFormOf(source, alpha, transparent, /*palette=*/true);
    std::vector<png_byte> file = SmallFile(f, width, height, SmallStream(f, height));
    // PLTE and tRNS cost 12 bytes each and 3 and 1 per entry: on a tiny image that can be
    // more than its colour channels take in the stream, so there the same pixels without
    // the palette are tried too, and so is the PNG file as EncodePng writes it (libpng
    // gives zlib a window no larger than the rows, which can save a byte or two). kTiny
    // bounds the rows' bytes at 8 bits a channel (a few hundred pixels; deflating them
    // costs microseconds).
    constexpr size_t kTiny = 4096;
    const size_t direct = size_t(width) * size_t(height) * (alpha ? 4 : 3);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE && direct <= kTiny) {
        const SmallForm g = SmallFormOf(source, alpha, transparent, /*palette=*/false);
        std::vector<png_byte> other = SmallFile(g, width, height, SmallStream(g, height));
        if (other.size() < file.size()) file = std::move(other);
        int level = 9;
        QByteArray plain = EncodePng(image, level, transparent);
        if (size_t(plain.size()) < file.size()) return plain;
    }
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}
