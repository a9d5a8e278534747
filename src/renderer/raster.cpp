#include "renderer/raster.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "renderer/blendrow.h"
#include "renderer/parallel.h"

TRect TRect::Intersected(const TRect& o) const {
    const TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                  std::min(bottom, o.bottom)};
    return r.Empty() ? TRect{} : r;
}

TRect TRect::United(const TRect& o) const {
    if (Empty()) return o.Empty() ? TRect{} : o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

namespace raster {

namespace {

// Working images are large and are filled at once: their memory is a mapping of its own in
// huge pages where the system offers them, so that the first fill takes a few page faults
// instead of one per 4 KB. A mapping of its own, because memory advised so and then
// returned to the heap would make every later small allocation there a huge page.
constexpr size_t kHugePage = size_t(2) << 20;

void Unmap(void* info) {
    const auto* mapping = static_cast<const std::pair<void*, size_t>*>(info);
    munmap(mapping->first, mapping->second);
    delete mapping;
}

QImage HugePageImage(int w, int h) {
    const size_t stride = size_t(w) * 4;
    if (stride / 4 != size_t(w) || size_t(h) > SIZE_MAX / stride) return QImage();
    const size_t bytes = stride * size_t(h);
    if (bytes < 2 * kHugePage || bytes > SIZE_MAX / 2) return QImage();
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // Mapped one huge page larger, then cut to the aligned part.
    void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return QImage();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    if (aligned - start < kHugePage)
        munmap(reinterpret_cast<void*>(aligned + rounded), kHugePage - (aligned - start));
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: failing changes nothing
#endif
    return QImage(static_cast<uchar*>(memory), w, h, qsizetype(stride), QImage::Format_RGB32, Unmap,
                  new std::pair<void*, size_t>(memory, rounded));
}

}  // namespace

QImage NewImage(int w, int h) {
    if (w < 1 || h < 1) return QImage();
    QImage image = HugePageImage(w, h);
    if (image.isNull()) image = QImage(w, h, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    return image;
}

void Resize(QImage& image, int w, int h) {
    if (image.width() == w && image.height() == h && image.format() == QImage::Format_RGB32) return;
    QImage next = NewImage(w, h);
    if (!image.isNull() && !next.isNull())
        CopyBlock(next, 0, 0, image, 0, 0, std::min(w, image.width()), std::min(h, image.height()));
    image = std::move(next);
}

Pixels::Pixels(QImage& image) {
    if (image.isNull()) return;
    bits = image.bits();
    stride = image.bytesPerLine();
    width = image.width();
    height = image.height();
}

ConstPixels::ConstPixels(const QImage& image) {
    if (image.isNull()) return;
    bits = image.constBits();
    stride = image.bytesPerLine();
    width = image.width();
    height = image.height();
}

namespace {

// Fills the inclusive, ordered span [x0, x1] x [y0, y1], clipped.
void FillSpan(const Pixels& image, int x0, int y0, int x1, int y1, QRgb pixel) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width - 1);
    y1 = std::min(y1, image.height - 1);
    if (x0 > x1 || y0 > y1) return;
    for (int y = y0; y <= y1; ++y) {
        QRgb* row = image.Row(y);
        std::fill(row + x0, row + x1 + 1, pixel);
    }
}

// The same cut to the ordered rectangle clip.
void FillSpanIn(const Pixels& image, int x0, int y0, int x1, int y1, QRgb pixel,
                const TRect& clip) {
    FillSpan(image, std::max(x0, clip.left), std::max(y0, clip.top), std::min(x1, clip.right - 1),
             std::min(y1, clip.bottom - 1), pixel);
}

}  // namespace

// Ordered edges cover left..right-1; crossed edges cover right+1..left.
Span ColumnsOf(const TRect& r) {
    return r.right >= r.left ? Span{r.left, r.right - 1} : Span{r.right + 1, r.left};
}
Span RowsOf(const TRect& r) {
    return r.bottom >= r.top ? Span{r.top, r.bottom - 1} : Span{r.bottom + 1, r.top};
}

void FillRect(const Pixels& image, const TRect& r, TColor color) {
    if (image.Null()) return;
    const Span cols = ColumnsOf(r), rows = RowsOf(r);
    FillSpan(image, cols.first, rows.first, cols.last, rows.last, PixelOf(color));
}

void FillRectClipped(const Pixels& image, const TRect& r, TColor color, const TRect& clip) {
    if (image.Null()) return;
    const Span cols = ColumnsOf(r), rows = RowsOf(r);
    FillSpanIn(image, cols.first, rows.first, cols.last, rows.last, PixelOf(color), clip);
}

void FrameRings(const Pixels& image, const TRect& r, TColor top, TColor bottom, int w,
                const TRect* clip) {
    if (image.Null() || w <= 0) return;
    const QRgb topPixel = PixelOf(top);
    const QRgb bottomPixel = PixelOf(bottom);
    const TRect c = clip ? *clip : TRect{0, 0, image.width, image.height};
    for (int k = 0; k < w; ++k) {
        const int l = r.left + k, t = r.top + k;
        const int rr = r.right - 1 - k, b = r.bottom - 1 - k;
        if (l > rr || t > b) break;
        // A ring whose rows all lie outside the clip draws nothing there; the deeper ones
        // may still reach it.
        FillSpanIn(image, l, t, l, b - 1, topPixel, c);   // left column
        FillSpanIn(image, l, t, rr - 1, t, topPixel, c);  // top row
        FillSpanIn(image, rr, t, rr, b, bottomPixel, c);  // right column
        FillSpanIn(image, l, b, rr, b, bottomPixel, c);   // bottom row
    }
}

EllipseShape::EllipseShape(const TRect& r) {
    const double l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    const double t = std::min(r.top, r.bottom), bb = std::max(r.top, r.bottom);
    empty_ = rr <= l || bb <= t;
    cx_ = (l + rr) / 2;
    cy_ = (t + bb) / 2;
    rx_ = (rr - l) / 2;
    ry_ = (bb - t) / 2;
    if (empty_) return;
    // The rows with |dy| <= 1 in SpanOfCoveredRow's own arithmetic. dy grows with y, so they
    // are one run; it lies within a row of cy - ry - 0.5 .. cy + ry - 0.5.
    const auto covers = [&](int64_t y) {
        const double dy = (double(y) + 0.5 - cy_) / ry_;
        return !(dy < -1 || dy > 1);
    };
    int64_t first = int64_t(std::floor(cy_ - ry_ - 0.5)) - 1;
    int64_t last = int64_t(std::ceil(cy_ + ry_ - 0.5)) + 1;
    while (first <= last && !covers(first)) ++first;
    while (last >= first && !covers(last)) --last;
    first_ = first;
    last_ = last;
}

bool EllipseShape::SpanOfCoveredRow(int y, int& a, int& b) const {
    if (empty_) return false;
    const double dy = (y + 0.5 - cy_) / ry_;
    if (dy < -1 || dy > 1) return false;
    const double half = rx_ * std::sqrt(1 - dy * dy);
    // Pixel x is inside when its centre x + 0.5 lies within [cx - half, cx + half].
    a = int(std::ceil(cx_ - half - 0.5));
    b = int(std::floor(cx_ + half - 0.5)) + 1;
    return a < b;
}

bool EllipseSpan(const TRect& r, int y, int& a, int& b) {
    return EllipseShape(r).Span(y, a, b);
}

void FillEllipse(QImage& image, const TRect& r, TColor color) {
    if (image.isNull()) return;
    const Pixels pixels(image);
    const QRgb pixel = PixelOf(color);
    const int t = std::max(0, std::min(r.top, r.bottom));
    const int b = std::min(image.height(), std::max(r.top, r.bottom));
    for (int y = t; y < b; ++y) {
        int x0, x1;
        if (EllipseSpan(r, y, x0, x1)) FillSpan(pixels, x0, y, x1 - 1, y, pixel);
    }
}

void DrawImage(QImage& dst, const QImage& src, int x, int y) {
    CopyBlock(dst, x, y, src, 0, 0, src.width(), src.height());
}

void DrawImageKeyed(QImage& dst, const QImage& src, int x, int y, TColor key) {
    if (dst.isNull() || src.isNull()) return;
    const QRgb keyPixel = PixelOf(key);
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(src.width(), dst.width() - x);
    const int y1 = std::min(src.height(), dst.height() - y);
    for (int sy = y0; sy < y1; ++sy) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(sy + y)) + x;
        for (int sx = x0; sx < x1; ++sx) {
            const QRgb p = in[sx];
            if (!SameColor(p, keyPixel)) out[sx] = p | 0xFF000000u;
        }
    }
}

namespace {

constexpr int kChunk = 16;

// Whether the chunk of kChunk pixels at p is all white; written so that it vectorises.
inline bool ChunkWhite(const QRgb* p) {
    QRgb all = 0xFFFFFFFFu;
    for (int k = 0; k < kChunk; ++k) all &= p[k];
    return (all & 0x00FFFFFFu) == 0x00FFFFFFu;
}

inline bool White(QRgb p) {
    return (p & 0x00FFFFFFu) == 0x00FFFFFFu;
}

// The first pixel in [a, b) that is not white, or b.
int FirstInk(const QRgb* row, int a, int b) {
    while (a + kChunk <= b && ChunkWhite(row + a)) a += kChunk;
    while (a < b && White(row[a])) ++a;
    return a;
}

// The last pixel in [a, b) that is not white, or a - 1.
int LastInk(const QRgb* row, int a, int b) {
    while (b - kChunk >= a && ChunkWhite(row + b - kChunk)) b -= kChunk;
    while (b > a && White(row[b - 1])) --b;
    return b - 1;
}

}  // namespace

TRect InkBounds(const QImage& image, const TRect& area) {
    if (image.isNull()) return {};
    const TRect r = area.Intersected({0, 0, image.width(), image.height()});
    if (r.Empty()) return {};
    // Columns [left, right] hold the ink of the rows seen so far (left > right: none yet).
    int left = r.right, right = r.left - 1, top = -1, bottom = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Only the columns left of `left` and right of `right` can widen the ink; the ones
        // between only need to show whether the row has ink at all.
        const int first = FirstInk(row, r.left, left);
        bool ink = first < left;
        if (ink) left = first;
        const int lo = std::max(right + 1, left);
        const int last = LastInk(row, lo, r.right);
        if (last >= lo) {
            right = last;
            ink = true;
        }
        if (!ink) {
            const int a = std::max(first, r.left), b = std::min(lo, r.right);
            ink = a < b && FirstInk(row, a, b) < b;
        }
        if (ink) {
            if (top < 0) top = y;
            bottom = y + 1;
        }
    }
    if (top < 0) return {};
    return {left, top, right + 1, bottom};
}

void CompositeMasked(const Pixels& work, const Pixels& layer, const ConstPixels& mask,
                     const TRect& r) {
    if (layer.Null() || mask.Null()) return;
    const TRect c = r.Intersected(
        {0, 0, std::min(layer.width, mask.width), std::min(layer.height, mask.height)});
    if (c.Empty()) return;
    const int workW = work.width, workH = work.height;
    const auto layerPixel = [](QRgb m, QRgb t) {
        return (m & 0x00FFFFFFu) != 0 ? m | 0xFF000000u : t;
    };
    for (int y = c.top; y < c.bottom; ++y) {
        const QRgb* m = mask.Row(y);
        QRgb* t = layer.Row(y);
        int x = c.left;
        if (y < workH) {
            QRgb* out = work.Row(y);
            const int end = std::min(c.right, workW);
#if defined(__SSE2__)
            // Four pixels at a time, both keys as selects. Where mask and layer are both
            // white nothing changes, and nothing is written.
            const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), opaque = _mm_set1_epi32(-0x1000000);
            const __m128i zero = _mm_setzero_si128();
            for (; x + 4 <= end; x += 4) {
                const __m128i mp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
                const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x));
                const __m128i mrgb = _mm_and_si128(mp, rgb);
                const __m128i whiteMask = _mm_cmpeq_epi32(mrgb, rgb);
                const __m128i whiteLayer = _mm_cmpeq_epi32(_mm_and_si128(tp, rgb), rgb);
                if (_mm_movemask_epi8(_mm_and_si128(whiteMask, whiteLayer)) == 0xFFFF) continue;
                const __m128i black = _mm_cmpeq_epi32(mrgb, zero);
                const __m128i nt = _mm_or_si128(_mm_and_si128(black, tp),
                                                _mm_andnot_si128(black, _mm_or_si128(mp, opaque)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), nt);
                const __m128i white = _mm_cmpeq_epi32(_mm_and_si128(nt, rgb), rgb);
                const __m128i op = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                 _mm_or_si128(_mm_and_si128(white, op),
                                              _mm_andnot_si128(white, _mm_or_si128(nt, opaque))));
            }
#endif
            for (; x < end; ++x) {
                const QRgb tp = layerPixel(m[x], t[x]);
                t[x] = tp;
                if ((tp & 0x00FFFFFFu) != 0x00FFFFFFu) out[x] = tp | 0xFF000000u;
            }
        }
        for (; x < c.right; ++x) t[x] = layerPixel(m[x], t[x]);
    }
}

void CopyRect(const Pixels& dst, const ConstPixels& src, const TRect& r) {
    if (dst.Null() || src.Null()) return;
    const TRect c =
        r.Intersected({0, 0, std::min(dst.width, src.width), std::min(dst.height, src.height)});
    for (int y = c.top; y < c.bottom; ++y) {
        const QRgb* in = src.Row(y);
        std::copy(in + c.left, in + c.right, dst.Row(y) + c.left);
    }
}

void CopyBlock(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h) {
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0) return;
    // Cut the block to the source...
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, src.width() - sx);
    h = std::min(h, src.height() - sy);
    // ...and to the destination.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min(w, dst.width() - dx);
    h = std::min(h, dst.height() - dy);
    if (w <= 0 || h <= 0) return;
    const bool sameFormat = src.format() == QImage::Format_RGB32;
    QImage converted;
    const QImage* from = &src;
    if (!sameFormat) {
        converted = src.convertToFormat(QImage::Format_RGB32);
        from = &converted;
    }
    for (int row = 0; row < h; ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(from->constScanLine(sy + row)) + sx;
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(dy + row)) + dx;
        std::copy(in, in + w, out);
    }
}

void StretchCopy(QImage& dst, const TRect& d, const QImage& src, const TRect& s) {
    if (dst.isNull() || src.isNull()) return;
    const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Of a source in another format only the rows read are converted, one at a time.
    const bool direct = src.format() == QImage::Format_RGB32;
    QImage converted;
    int convertedRow = -1;
    const int y0 = std::max(0, -d.top), y1 = std::min(dh, dst.height() - d.top);
    const int x0 = std::max(0, -d.left), x1 = std::min(dw, dst.width() - d.left);
    for (int y = y0; y < y1; ++y) {
        const int syy = s.top + int(int64_t(y) * sh / dh);
        if (syy < 0 || syy >= src.height()) continue;
        if (!direct && syy != convertedRow) {
            converted = src.copy(0, syy, src.width(), 1).convertToFormat(QImage::Format_RGB32);
            convertedRow = syy;
        }
        const QRgb* in = reinterpret_cast<const QRgb*>(direct ? src.constScanLine(syy)
                                                              : converted.constScanLine(0));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(d.top + y)) + d.left;
        for (int x = x0; x < x1; ++x) {
            const int sxx = s.left + int(int64_t(x) * sw / dw);
            if (sxx >= 0 && sxx < src.width()) out[x] = in[sxx];
        }
    }
}

}  // namespace raster

namespace raster {

namespace {

// Red and blue of a pixel summed in one word (16 bits each), green in another (bits 8 to
// 23, for s up to 16).
inline void AddPixel(QRgb p, uint32_t& rb, uint32_t& g) {
    rb += p & 0x00FF00FFu;
    g += p & 0x0000FF00u;
}

// The column sums of the s rows at `rows` over `wide` columns. With a key, the pixels of
// its colour (`key` with its unused byte 0) are counted on the way: in `count` for
// kS = 0, and otherwise in the free low byte of the green sums (at most 81 of them for
// the largest fixed s, 9). kS > 0 fixes s at compile time, so that the rows are summed in
// registers and the columns vectorise.
template <int kS, bool kKeyed>
__attribute__((always_inline)) inline void SumColumnsBody(const QRgb* const* rows, int s, int wide,
                                                          uint32_t* __restrict rb,
                                                          uint32_t* __restrict g,
                                                          uint32_t* __restrict count, QRgb key) {
    if constexpr (kS > 0) {
        const QRgb* r[kS];
        for (int j = 0; j < kS; ++j) r[j] = rows[j];
        for (int x = 0; x < wide; ++x) {
            uint32_t srb = 0, sg = 0;
            for (int j = 0; j < kS; ++j) {
                const QRgb p = r[j][x];
                const uint32_t redBlue = p & 0x00FF00FFu, green = p & 0x0000FF00u;
                srb += redBlue;
                sg += green;
                // The sums' masks give the colour without the unused byte for the test.
                if constexpr (kKeyed) sg += (redBlue | green) == key;
            }
            rb[x] = srb;
            g[x] = sg;
        }
    } else {
        std::fill(rb, rb + wide, 0);
        std::fill(g, g + wide, 0);
        if constexpr (kKeyed) std::fill(count, count + wide, 0);
        for (int j = 0; j < s; ++j)
            for (int x = 0; x < wide; ++x) {
                AddPixel(rows[j][x], rb[x], g[x]);
                if constexpr (kKeyed) count[x] += (rows[j][x] & 0x00FFFFFFu) == key;
            }
    }
}

template <int kS, bool kKeyed>
void SumColumns(const QRgb* const* rows, int s, int wide, uint32_t* rb, uint32_t* g,
                uint32_t* count, QRgb key) {
    SumColumnsBody<kS, kKeyed>(rows, s, wide, rb, g, count, key);
}

#if defined(__x86_64__)
// The sums for a fixed s on vectors, four columns at a time with SSE2 (every x86-64
// processor) and eight with AVX2, the columns past the last whole vector as the plain loop
// sums them. A key pixel's compare gives all ones, so subtracting it adds 1.
template <int kS, bool kKeyed>
void SumColumnsSse2(const QRgb* const* rows, int s, int wide, uint32_t* rb, uint32_t* g,
                    uint32_t* count, QRgb key) {
    if constexpr (kS == 0) {
        SumColumnsBody<kS, kKeyed>(rows, s, wide, rb, g, count, key);
    } else {
        const __m128i maskRB = _mm_set1_epi32(0x00FF00FF), maskG = _mm_set1_epi32(0x0000FF00);
        const __m128i keys = _mm_set1_epi32(int(key));
        // The row pointers in registers and the rows' loop unrolled at every optimisation
        // level, so that the sums stay in registers.
        const QRgb* r[kS];
        for (int j = 0; j < kS; ++j) r[j] = rows[j];
        int x = 0;
        for (; x + 4 <= wide; x += 4) {
            __m128i srb = _mm_setzero_si128(), sg = _mm_setzero_si128();
#pragma GCC unroll 16
            for (int j = 0; j < kS; ++j) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[j] + x));
                const __m128i redBlue = _mm_and_si128(p, maskRB), green = _mm_and_si128(p, maskG);
                srb = _mm_add_epi32(srb, redBlue);
                sg = _mm_add_epi32(sg, green);
                if constexpr (kKeyed)
                    sg = _mm_sub_epi32(sg, _mm_cmpeq_epi32(_mm_or_si128(redBlue, green), keys));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rb + x), srb);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(g + x), sg);
        }
        const QRgb* rest[kS];
        for (int j = 0; j < kS; ++j) rest[j] = r[j] + x;
        SumColumnsBody<kS, kKeyed>(rest, s, wide - x, rb + x, g + x, count, key);
    }
}

template <int kS, bool kKeyed>
__attribute__((target("avx2"))) void SumColumnsAvx2(const QRgb* const* rows, int s, int wide,
                                                    uint32_t* rb, uint32_t* g, uint32_t* count,
                                                    QRgb key) {
    if constexpr (kS == 0) {
        SumColumnsBody<kS, kKeyed>(rows, s, wide, rb, g, count, key);
    } else {
        const __m256i maskRB = _mm256_set1_epi32(0x00FF00FF);
        const __m256i maskG = _mm256_set1_epi32(0x0000FF00);
        const __m256i keys = _mm256_set1_epi32(int(key));
        const QRgb* r[kS];
        for (int j = 0; j < kS; ++j) r[j] = rows[j];
        int x = 0;
        for (; x + 8 <= wide; x += 8) {
            __m256i srb = _mm256_setzero_si256(), sg = _mm256_setzero_si256();
#pragma GCC unroll 16
            for (int j = 0; j < kS; ++j) {
                const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r[j] + x));
                const __m256i redBlue = _mm256_and_si256(p, maskRB);
                const __m256i green = _mm256_and_si256(p, maskG);
                srb = _mm256_add_epi32(srb, redBlue);
                sg = _mm256_add_epi32(sg, green);
                if constexpr (kKeyed)
                    sg = _mm256_sub_epi32(
                        sg, _mm256_cmpeq_epi32(_mm256_or_si256(redBlue, green), keys));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(rb + x), srb);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + x), sg);
        }
        const QRgb* rest[kS];
        for (int j = 0; j < kS; ++j) rest[j] = r[j] + x;
        SumColumnsBody<kS, kKeyed>(rest, s, wide - x, rb + x, g + x, count, key);
    }
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// Calls f with std::integral_constant<int, s> for the sampling factors the editor offers (and
// 2 and 4), so that their column sums are unrolled, and with 0 for any other s.
template <typename F>
void WithFixedS(int s, F&& f) {
    switch (s) {
        case 1:
            return f(std::integral_constant<int, 1>());
        case 2:
            return f(std::integral_constant<int, 2>());
        case 3:
            return f(std::integral_constant<int, 3>());
        case 4:
            return f(std::integral_constant<int, 4>());
        case 5:
            return f(std::integral_constant<int, 5>());
        case 7:
            return f(std::integral_constant<int, 7>());
        case 9:
            return f(std::integral_constant<int, 9>());
        default:
            return f(std::integral_constant<int, 0>());
    }
}

// The keyed image of a KeyedReduction: each of its pixels gets alpha from the count of key
// pixels in its block and the mean colour of the others.
struct KeyedOutput {
    QRgb key = 0;  // the key as a working pixel, its unused byte 0
    uchar* bits = nullptr;
    qsizetype stride = 0;
    std::vector<uint64_t> reciprocals;  // index k up to s * s: the rounded-up 2^32 / k
};

// The keyed pixel of a block whose channel sums (below 65536 each) include `keys` key
// pixels: k of the s * s pixels are not the key; alpha = 255 k / s^2 rounded half up, each
// channel the sum of the k others divided by k, truncated (exactly, through the rounded-up
// reciprocal); a block of key pixels only is transparent black, one without them the
// plain pixel.
inline QRgb KeyedPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t keys, uint32_t area,
                       const KeyedOutput& keyed, QRgb plain) {
    if (keys == 0) return plain;
    if (keys == area) return 0;
    const uint32_t k = area - keys;
    const uint64_t recip = keyed.reciprocals[k];
    const QRgb key = keyed.key;
    const uint32_t r = uint32_t((uint64_t(red - keys * qRed(key)) * recip) >> 32);
    const uint32_t g = uint32_t((uint64_t(green - keys * qGreen(key)) * recip) >> 32);
    const uint32_t b = uint32_t((uint64_t(blue - keys * qBlue(key)) * recip) >> 32);
    const uint32_t alpha = (510 * k + area) / (2 * area);
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

// Output row y (and with `keyed` the keyed image's row y) from the column sums of its block
// row: the s columns of each block are summed, and the mean divides by s * s exactly
// through a rounded-up 32-bit reciprocal (exact for sums below 65536).
template <int kS, bool kKeyed>
void OutputRow(int s, int W, const uint32_t* rb, const uint32_t* g, const uint32_t* count,
               QRgb* out, const KeyedOutput* keyed, int y) {
    const int step = kS > 0 ? kS : s;
    const uint32_t area = uint32_t(step) * step;
    const uint64_t recip = ((uint64_t(1) << 32) + area - 1) / area;
    QRgb* keyedOut = kKeyed ? reinterpret_cast<QRgb*>(keyed->bits + y * keyed->stride) : nullptr;
    for (int x = 0; x < W; ++x, rb += step, g += step) {
        uint32_t srb = 0, sg = 0;
        for (int k = 0; k < step; ++k) {
            srb += rb[k];
            sg += g[k];
        }
        const uint32_t red = srb >> 16, blue = srb & 0xFFFF, green = sg >> 8;
        const uint32_t r = uint32_t((uint64_t(red) * recip) >> 32);
        const uint32_t b = uint32_t((uint64_t(blue) * recip) >> 32);
        const uint32_t gg = uint32_t((uint64_t(green) * recip) >> 32);
        out[x] = 0xFF000000u | (r << 16) | (gg << 8) | b;
        if constexpr (kKeyed) {
            uint32_t keys = sg & 0xFF;
            if constexpr (kS == 0) {
                keys = 0;
                for (int k = 0; k < step; ++k) keys += count[k];
                count += step;
            }
            keyedOut[x] = KeyedPixel(red, green, blue, keys, area, *keyed, out[x]);
        }
    }
}

// Output rows [y0, y1) of the reduction by s of the image at `bits`, with column sums
// kept in rb and g (at least W * s each) and the row pointers in rows (s of them).
// `blend`, when given, is applied to every pixel of the source rows first and written back;
// without it the source is only read. With `keyed`, the row of the keyed image too, the key
// pixels counted per column in keyCount (W * s) where s has no fixed form.
void ReduceRows(uchar* bits, qsizetype stride, int sourceWidth, uchar* finalBits,
                qsizetype finalStride, int W, int s, int y0, int y1, const BlendTables* blend,
                uint32_t* rb, uint32_t* g, const QRgb** rows, const KeyedOutput* keyed,
                uint32_t* keyCount, int vectorWidth) {
    const int wide = W * s;
    for (int y = y0; y < y1; ++y) {
        for (int j = 0; j < s; ++j) {
            QRgb* in = reinterpret_cast<QRgb*>(bits + (qsizetype(y) * s + j) * stride);
            if (blend) BlendRow(in, sourceWidth, *blend);
            rows[j] = in;
        }
        QRgb* out = reinterpret_cast<QRgb*>(finalBits + y * finalStride);
        WithFixedS(s, [&](auto fixed) {
            constexpr int kS = decltype(fixed)::value;
            const auto run = [&](auto keyedConstant) {
                constexpr bool kKeyed = decltype(keyedConstant)::value;
                const QRgb key = kKeyed ? keyed->key : 0;
#if defined(__x86_64__)
                if (vectorWidth < 0)
                    SumColumns<kS, kKeyed>(rows, s, wide, rb, g, keyCount, key);
                else if (HasAvx2() && (vectorWidth == 0 || vectorWidth >= 8))
                    SumColumnsAvx2<kS, kKeyed>(rows, s, wide, rb, g, keyCount, key);
                else
                    SumColumnsSse2<kS, kKeyed>(rows, s, wide, rb, g, keyCount, key);
#else
                (void)vectorWidth;
                SumColumns<kS, kKeyed>(rows, s, wide, rb, g, keyCount, key);
#endif
                OutputRow<kS, kKeyed>(s, W, rb, g, keyCount, out, keyed, y);
            };
            if (keyed)
                run(std::true_type());
            else
                run(std::false_type());
        });
    }
}

// Rows per band of ReduceInBands, rounded up to whole blocks: about the rows whose
// working pixels still fit the second-level cache together.
constexpr int kBandRows = 8;

}  // namespace

void BlendWith(QImage& image, TColor over, int percent, int vectorWidth) {
    if (image.isNull()) return;
    const BlendTables tables = MakeBlendTables(over, percent);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
        BlendRow(reinterpret_cast<QRgb*>(image.scanLine(y)), w, tables, vectorWidth);
}

std::vector<int> BlendVectorWidths() {
    std::vector<int> widths;
    for (int w : {4, 8, 16})
        if (BlendOfWidth(w) && (widths.empty() || BlendOfWidth(w) != BlendOfWidth(widths.back())))
            widths.push_back(w);
    return widths;
}

QImage ReduceBySampling(const QImage& image, int s) {
    // Without a blend the rows are only read.
    QImage shared = image;
    return ReduceInBands(shared, s, nullptr, nullptr);
}

QImage BlendAndReduce(QImage& image, TColor over, int percent, int s) {
    const Blend blend{over, percent};
    return ReduceInBands(image, s, &blend, nullptr);
}

QImage ReduceInBands(QImage& image, int s, const Blend* blend,
                     const std::function<void(int, int)>& finish, const KeyedReduction* key,
                     int vectorWidth) {
    if (image.isNull() || s < 1) return QImage();
    const int W = image.width() / s, H = image.height() / s;
    QImage final(W, H, QImage::Format_RGB32);
    if (final.isNull()) return final;
    KeyedOutput keyedOut;
    if (key) {
        *key->keyed = QImage(W, H, QImage::Format_ARGB32);
        if (key->keyed->isNull()) return QImage();
        keyedOut = {
            PixelOf(key->key) & 0x00FFFFFFu, key->keyed->bits(), key->keyed->bytesPerLine(), {}};
        const uint64_t area = uint64_t(s) * s;
        keyedOut.reciprocals.resize(area + 1);
        for (uint64_t k = 1; k <= area; ++k)
            keyedOut.reciprocals[k] = ((uint64_t(1) << 32) + k - 1) / k;
    }
    BlendTables tables;
    if (blend) tables = MakeBlendTables(blend->over, blend->percent);
    const BlendTables* const t = blend ? &tables : nullptr;
    // Only a blend or a finish writes to the image: a plain reduction leaves it shared.
    uchar* const bits =
        t || finish ? image.bits() : const_cast<uchar*>(std::as_const(image).constBits());
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width(), height = image.height();
    uchar* const out = final.bits();
    const qsizetype outStride = final.bytesPerLine();
    const int band = s * ((kBandRows + s - 1) / s);
    const int bands = (height + band - 1) / band;
    // Ranges of a few bands each: whichever thread is free takes the next.
    ShareRows(bands, 4, int64_t(width) * height, [&](int b0, int b1) {
        std::vector<uint32_t> rb(size_t(W) * s), g(size_t(W) * s);
        std::vector<const QRgb*> rows(s);
        std::vector<uint32_t> keyCount(key ? size_t(W) * s : 0);
        for (int b = b0; b < b1; ++b) {
            const int y0 = b * band, y1 = std::min(height, y0 + band);
            if (finish) finish(y0, y1);
            ReduceRows(bits, stride, width, out, outStride, W, s, y0 / s, std::min(H, y1 / s), t,
                       rb.data(), g.data(), rows.data(), key ? &keyedOut : nullptr, keyCount.data(),
                       vectorWidth);
            // Rows below the last whole block are blended too.
            if (t) {
                for (int y = std::max(y0, H * s); y < y1; ++y)
                    BlendRow(reinterpret_cast<QRgb*>(bits + y * stride), width, tables);
            }
        }
    });
    return final;
}

}  // namespace raster
