#include "renderer/effects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "renderer/blurrows.h"
#include "renderer/parallel.h"

namespace {

void MakeRGB32(QImage& image) {
    if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
}

inline uint32_t Blue(QRgb p) {
    return p & 0xFFu;
}
inline uint32_t Green(QRgb p) {
    return (p >> 8) & 0xFFu;
}
inline uint32_t Red(QRgb p) {
    return (p >> 16) & 0xFFu;
}

// ---- Box blur ----

using blur::kMaxDoubleCount;
using blur::kMaxFloatCount;
using blur::kMaxReciprocalCount;
using blur::kShift;
using blur::RowCopy;

// Memory of the blur that stays with the thread between blurs: a fresh allocation of this
// size would be new pages, each of them a page fault on its first use. What an unusually
// large blur needed is let go again.
struct BlurScratch {
    std::vector<QRgb> kept;
    std::vector<QRgb> ring[2];  // one per range of rows

    void LetGoOfLarge() {
        constexpr size_t kKeptPixels = size_t(4) << 20;  // 16 MB for each buffer
        for (std::vector<QRgb>* buffer : {&kept, &ring[0], &ring[1]})
            if (buffer->size() > kKeptPixels) std::vector<QRgb>().swap(*buffer);
    }
};

BlurScratch& ThreadScratch() {
    thread_local BlurScratch scratch;
    return scratch;
}

// Makes the buffer hold at least n elements and gives its start; it only grows.
template <typename T>
T* AtLeast(std::vector<T>& buffer, size_t n) {
    if (buffer.size() < n) buffer.resize(n);
    return buffer.data();
}

// Where the window has all its columns, its sum is divided in floating point (see
// blurrows.h for why that is exact).
// Writes the pixels [x0, x1) of a row from the window sums of count n each, divided in the
// floating-point type Real (see above).
template <typename Real>
void DivideFullWindows(QRgb* out, const uint32_t* sumB, const uint32_t* sumG, const uint32_t* sumR,
                       int x0, int x1, uint64_t n) {
    const Real inverse = Real(1) / Real(n);
    // Through int32: a float converts to it in one vector instruction.
    const auto quotient = [inverse](uint32_t sum) {
        return uint32_t(int32_t((Real(int32_t(sum)) + Real(0.5)) * inverse));
    };
    for (int x = x0; x < x1; ++x)
        out[x] =
            0xFF000000u | (quotient(sumR[x]) << 16) | (quotient(sumG[x]) << 8) | quotient(sumB[x]);
}

// Blurs rows [y0, y1) of the image (RGB32) in place with radius r, 1 <= r <= max(width,
// height), reading every row outside [y0, y1) that `kept` holds from there: another range
// may be blurring those at the same time. ColumnSum holds one channel of a column over the
// window's rows. With kReciprocal the window sums are divided by multiplying with the
// reciprocal of the count (exact for counts up to kMaxReciprocalCount) or, where the
// window has all its columns, in floating point (DivideFullWindows); otherwise by plain
// division.
template <typename ColumnSum, bool kReciprocal>
void BlurRows(uchar* bits, qsizetype stride, int w, int h, int r, int y0, int y1,
              const RowCopy& kept, std::vector<QRgb>& ringBuffer) {
    // Blue, green and red sums of each column over the rows of the current window, one
    // array per channel so that adding and removing a row vectorises.
    std::vector<ColumnSum> sums(3 * size_t(w), 0);
    ColumnSum* const sumB = sums.data();
    ColumnSum* const sumG = sumB + w;
    ColumnSum* const sumR = sumG + w;
    // The sums of each window of the current row, gathered before they are divided, so that
    // the division of the full windows vectorises.
    using WindowSum = std::conditional_t<kReciprocal, uint32_t, uint64_t>;
    std::vector<WindowSum> windows(3 * size_t(w));
    WindowSum* const winB = windows.data();
    WindowSum* const winG = winB + w;
    WindowSum* const winR = winG + w;
    // Number of columns in the window of each x.
    std::vector<uint32_t> columnsOf(w);
    for (int x = 0; x < w; ++x)
        columnsOf[x] = uint32_t(std::min(x + r, w - 1) - std::max(x - r, 0) + 1);
    const int maxColumns = std::min(2 * r + 1, w);
    // The windows with all 2r + 1 columns: x in [fullBegin, fullEnd).
    const int fullBegin = std::min(r, w), fullEnd = std::max(fullBegin, w - r);
    // The largest count of a window with all its columns.
    const uint64_t fullCount = uint64_t(2 * r + 1) * uint64_t(std::min(2 * r + 1, h));
    const bool realFull = kReciprocal && fullCount <= kMaxDoubleCount;
    // Per number of columns: the reciprocal of the window's count for the current row.
    std::vector<uint64_t> reciprocal(kReciprocal ? maxColumns + 1 : 0);
    int reciprocalRows = 0;  // the row count the reciprocals were made for
    // The rows above y are already blurred; the original of the last ringRows rows stays
    // here until it leaves the window (row y - r, kept in slot (y - r) % ringRows).
    const int ringRows = std::min(r + 1, h);
    QRgb* const ring = AtLeast(ringBuffer, size_t(ringRows) * w);

    const auto addRow = [&](const QRgb* in) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            sumB[x] += Blue(p);
            sumG[x] += Green(p);
            sumR[x] += Red(p);
        }
    };
    const auto subtractRow = [&](const QRgb* in) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            sumB[x] -= Blue(p);
            sumG[x] -= Green(p);
            sumR[x] -= Red(p);
        }
    };
    // One pass for a row entering and one leaving the window.
    const auto replaceRow = [&](const QRgb* in, const QRgb* leaving) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x], q = leaving[x];
            sumB[x] += Blue(p) - Blue(q);
            sumG[x] += Green(p) - Green(q);
            sumR[x] += Red(p) - Red(q);
        }
    };
    const auto rowOf = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    // A row's original: a row of this range is still unchanged when it enters the window.
    const auto originalOf = [&](int y) -> const QRgb* {
        if (y < y0 || y >= y1) {
            if (const QRgb* row = kept.Row(y)) return row;
        }
        return rowOf(y);
    };

    for (int y = std::max(0, y0 - r); y <= std::min(y0 + r, h - 1); ++y) addRow(originalOf(y));
    for (int y = y0; y < y1; ++y) {
        const uint32_t rows = uint32_t(std::min(y + r, h - 1) - std::max(y - r, 0) + 1);
        if constexpr (kReciprocal) {
            if (int(rows) != reciprocalRows) {
                for (int c = 1; c <= maxColumns; ++c) {
                    const uint64_t count = uint64_t(c) * rows;
                    reciprocal[c] = ((uint64_t(1) << kShift) + count - 1) / count;
                }
                reciprocalRows = int(rows);
            }
        }
        // The window over the column sums, starting with columns 0..r of x = 0.
        WindowSum b = 0, g = 0, rd = 0;
        for (int x = 0; x <= std::min(r, w - 1); ++x) {
            b += sumB[x];
            g += sumG[x];
            rd += sumR[x];
        }
        const auto keep = [&](int x) {
            winB[x] = b;
            winG[x] = g;
            winR[x] = rd;
        };
        const auto enter = [&](int c) {
            b += sumB[c];
            g += sumG[c];
            rd += sumR[c];
        };
        const auto leave = [&](int c) {
            b -= sumB[c];
            g -= sumG[c];
            rd -= sumR[c];
        };
        // Column x + r + 1 enters after x while it exists; column x - r leaves from x = r on.
        const int enterEnd = std::max(0, w - r - 1);  // x < enterEnd: a column enters
        int x = 0;
        for (const int end = std::min(r, enterEnd); x < end; ++x) {
            keep(x);
            enter(x + r + 1);
        }
        for (; x < enterEnd; ++x) {  // from here on x >= r
            keep(x);
            enter(x + r + 1);
            leave(x - r);
        }
        for (; x < w; ++x) {
            keep(x);
            if (x - r >= 0) leave(x - r);
        }

        QRgb* out = rowOf(y);
        std::copy(out, out + w, ring + ptrdiff_t(y % ringRows) * w);
        const auto put = [&](int x) {
            uint64_t qb, qg, qr;
            if constexpr (kReciprocal) {
                const uint64_t m = reciprocal[columnsOf[x]];
                qb = (winB[x] * m) >> kShift;
                qg = (winG[x] * m) >> kShift;
                qr = (winR[x] * m) >> kShift;
            } else {
                const uint64_t count = uint64_t(columnsOf[x]) * rows;
                qb = winB[x] / count;
                qg = winG[x] / count;
                qr = winR[x] / count;
            }
            out[x] = QRgb(0xFF000000u | (qr << 16) | (qg << 8) | qb);
        };
        if constexpr (kReciprocal) {
            if (realFull) {
                for (x = 0; x < fullBegin; ++x) put(x);
                const uint64_t n = uint64_t(2 * r + 1) * rows;
                if (fullCount <= kMaxFloatCount)
                    DivideFullWindows<float>(out, winB, winG, winR, fullBegin, fullEnd, n);
                else
                    DivideFullWindows<double>(out, winB, winG, winR, fullBegin, fullEnd, n);
                for (x = fullEnd; x < w; ++x) put(x);
            } else {
                for (x = 0; x < w; ++x) put(x);
            }
        } else {
            for (x = 0; x < w; ++x) put(x);
        }

        // Move the window of rows down by one.
        const QRgb* entering = y + r + 1 < h ? originalOf(y + r + 1) : nullptr;
        const QRgb* leaving = nullptr;
        if (y - r >= 0)
            leaving = y - r >= y0 ? ring + ptrdiff_t((y - r) % ringRows) * w : originalOf(y - r);
        if (entering && leaving)
            replaceRow(entering, leaving);
        else if (entering)
            addRow(entering);
        else if (leaving)
            subtractRow(leaving);
    }
}

// Blurs the whole image, the upper and lower half at the same time when it is large and
// the helper thread is free: the rows that the two halves read across their border are
// copied first, as either half may run before the other.
// With kReciprocal the rows run on the vector blur of at most vectorWidth lanes where there
// is one (vectorWidth 0: the widest; below 0: none).
template <typename ColumnSum, bool kReciprocal>
void BlurInPlace(QImage& image, int r, int vectorWidth) {
    const int w = image.width(), h = image.height();
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int64_t work = int64_t(w) * h;
    constexpr int64_t kSplitWork = 400'000;  // fewer pixels are blurred in one go
    const int half = work >= kSplitWork && raster::SharingAllowed() ? std::max(1, (h + 1) / 2) : h;
    BlurScratch& scratch = ThreadScratch();
    RowCopy kept;
    if (half < h) {
        kept.first = std::max(0, half - r);
        kept.count = std::min(h, half + r + 1) - kept.first;
        kept.width = w;
        QRgb* copy = AtLeast(scratch.kept, size_t(kept.count) * w);
        kept.pixels = copy;
        for (int i = 0; i < kept.count; ++i) {
            const QRgb* row = reinterpret_cast<const QRgb*>(bits + (kept.first + i) * stride);
            std::copy(row, row + w, copy + ptrdiff_t(i) * w);
        }
    }
    raster::ShareRows(
        h, half, work,
        [&](int y0, int y1) {
            std::vector<QRgb>& ring = scratch.ring[y0 == 0 ? 0 : 1];
            if (kReciprocal && vectorWidth >= 0 &&
                blur::BlurRowsVector(bits, stride, w, h, r, y0, y1, kept, ring, vectorWidth))
                return;
            BlurRows<ColumnSum, kReciprocal>(bits, stride, w, h, r, y0, y1, kept, ring);
        },
        kSplitWork);
    scratch.LetGoOfLarge();
}

// ---- Bevel ----

// The lighten and darken results for every channel value at one intensity.
struct BevelTables {
    uint8_t lighten[256];
    uint8_t darken[256];
};

BevelTables MakeBevelTables(int intensity) {
    BevelTables t;
    const auto clamp = [](int64_t v) {
        return uint8_t(ClampByte(int(std::clamp<int64_t>(v, -1, 256))));
    };
    for (int v = 0; v < 256; ++v) {
        t.lighten[v] = clamp(v + int64_t(255 - v) * intensity / 255);
        t.darken[v] = clamp(v - int64_t(v) * intensity / 255);
    }
    return t;
}

inline void Apply(QRgb& p, const uint8_t* table) {
    p = 0xFF000000u | (uint32_t(table[Red(p)]) << 16) | (uint32_t(table[Green(p)]) << 8) |
        table[Blue(p)];
}

// Runs the bevel loops. Raised lightens the top and left bands, lowered the bottom and
// right ones; each pixel sees the same sequence of changes as in the plain loops over
// r = 0..depth, c = 0..r and i = 0..depth with outside pixels skipped, but the loops only
// visit values that land inside the image.
void Bevel(QImage& image, int depth, int intensity, bool raised) {
    if (image.isNull() || depth <= 0) return;
    MakeRGB32(image);
    const int wi = image.width(), hi = image.height();
    // Past max(wi, hi) a deeper bevel touches nothing more: every row index r >= hi lies
    // outside, and the rows of step 2 are empty from depth >= hi on.
    const int d = std::min(depth, std::max(wi, hi));
    const BevelTables tables = MakeBevelTables(intensity);
    const uint8_t* lighten = tables.lighten;
    const uint8_t* darken = tables.darken;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [&](int x, int y) -> QRgb& {
        return reinterpret_cast<QRgb*>(bits + y * stride)[x];
    };

    // Step 1: the rows r and hi - 1 - r are both inside exactly when r < hi; the columns
    // c and wi - 1 - c exactly when c < wi.
    for (int r = 0; r <= std::min(d, hi - 1); ++r) {
        const int top = r, bottom = hi - 1 - r;
        const int lightRow = raised ? top : bottom, darkRow = raised ? bottom : top;
        for (int x = r; x <= wi - 1 - r; ++x) {
            Apply(at(x, lightRow), lighten);
            Apply(at(x, darkRow), darken);
        }
        for (int c = 0; c <= std::min(r, wi - 1); ++c) {
            const int lightX = raised ? c : wi - 1 - c, darkX = raised ? wi - 1 - c : c;
            Apply(at(lightX, top), lighten);
            Apply(at(darkX, top), darken);
            Apply(at(lightX, bottom), lighten);
            Apply(at(darkX, bottom), darken);
        }
    }
    // Step 2: the side bands between them.
    const int lastI = std::min(d, wi - 1);
    for (int y = d + 1; y <= hi - d - 2; ++y) {
        QRgb* row = &at(0, y);
        for (int i = 0; i <= lastI; ++i) {
            const int lightX = raised ? i : wi - 1 - i, darkX = raised ? wi - 1 - i : i;
            Apply(row[lightX], lighten);
            Apply(row[darkX], darken);
        }
    }
}

}  // namespace

void BoxBlur(QImage& image, int r) {
    blur::BoxBlurWith(image, r, 0);
}

namespace {

// Blurs the whole image (RGB32) with radius 1 <= r <= max(w, h).
void BlurWhole(QImage& image, int r, int vectorWidth) {
    const int w = image.width(), h = image.height();
    const uint64_t maxCount = uint64_t(std::min<int64_t>(2 * int64_t(r) + 1, w)) *
                              uint64_t(std::min<int64_t>(2 * int64_t(r) + 1, h));
    if (maxCount <= kMaxReciprocalCount)
        BlurInPlace<uint32_t, true>(image, r, vectorWidth);
    else
        BlurInPlace<uint64_t, false>(image, r, vectorWidth);
}

// Columns [left, right) and rows [top, bottom).
struct Span {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    int64_t Area() const { return Empty() ? 0 : int64_t(right - left) * (bottom - top); }
    Span Grown(int64_t by, int w, int h) const {
        return {int(std::max<int64_t>(0, left - by)), int(std::max<int64_t>(0, top - by)),
                int(std::min<int64_t>(w, right + by)), int(std::min<int64_t>(h, bottom + by))};
    }
};

// The smallest span outside of which every pixel of the image (RGB32) is `c`; empty when
// all are. Rows are read from the top and from the bottom until one differs, and of the
// rows between only the columns outside the span found so far.
Span OutsideOf(const QImage& image, QRgb c) {
    const int w = image.width(), h = image.height();
    const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
    const auto uniform = [&](const QRgb* p, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (p[x] != c) return false;
        return true;
    };
    Span box;
    while (box.top < h && uniform(row(box.top), 0, w)) ++box.top;
    if (box.top == h) return {};
    box.bottom = h;
    while (uniform(row(box.bottom - 1), 0, w)) --box.bottom;
    box.left = w;
    box.right = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const QRgb* p = row(y);
        int x = 0;
        while (x < box.left && p[x] == c) ++x;
        box.left = std::min(box.left, x);
        x = w;
        while (x > box.right && p[x - 1] == c) --x;
        box.right = std::max(box.right, x);
    }
    return box;
}

}  // namespace

void blur::BoxBlurWith(QImage& image, int r, int vectorWidth) {
    if (r == 0 || image.isNull()) return;
    MakeRGB32(image);
    const int w = image.width(), h = image.height();
    // A window reaching max(w, h) already covers the whole image in every direction.
    const int64_t radius = std::min<int64_t>(r < 0 ? -int64_t(r) : int64_t(r), std::max(w, h));
    const int rr = int(radius);
    // Where every pixel outside a span has one colour c (its unused byte 0xFF, as the
    // blur writes it), a pixel whose window misses the span stays c, and that is every
    // pixel outside the span grown by the radius (G). The windows of G's pixels lie within
    // the span grown by twice the radius and are cut by the image's edges only where that
    // is: blurring that part (G2) as an image of its own gives G's pixels their sums and
    // counts. So only G2 is blurred, and G copied back. The plain loops (vectorWidth < 0)
    // blur all of it, as they did.
    if (vectorWidth >= 0) {
        const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
        if (c >> 24 == 0xFFu) {
            const Span box = OutsideOf(image, c);
            if (box.Empty()) return;  // uniform: every window's mean is c
            const Span g2 = box.Grown(2 * radius, w, h);
            // Cut when that saves a quarter of the work or more.
            if (g2.Area() * 4 <= int64_t(w) * h * 3) {
                const Span g = box.Grown(radius, w, h);
                QImage part = image.copy(g2.left, g2.top, g2.right - g2.left, g2.bottom - g2.top);
                if (!part.isNull()) {
                    BlurWhole(part,
                              int(std::min<int64_t>(radius, std::max(part.width(), part.height()))),
                              vectorWidth);
                    const size_t bytes = size_t(g.right - g.left) * sizeof(QRgb);
                    for (int y = g.top; y < g.bottom; ++y)
                        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y)) + g.left,
                                    reinterpret_cast<const QRgb*>(part.constScanLine(y - g2.top)) +
                                        (g.left - g2.left),
                                    bytes);
                    return;
                }
            }
        }
    }
    BlurWhole(image, rr, vectorWidth);
}

QImage EnlargeBy(const QImage& source, int s) {
    if (source.isNull()) return QImage();
    s = std::max(s, 1);
    const int64_t w = int64_t(source.width()) * s, h = int64_t(source.height()) * s;
    if (w > INT32_MAX || h > INT32_MAX) return QImage();
    QImage out(int(w), int(h), QImage::Format_RGB32);
    if (out.isNull()) return out;
    DrawEnlarged(out, 0, 0, source, source.rect(), s);
    return out;
}

void DrawEnlarged(QImage& target, int x, int y, const QImage& source, const QRect& part, int s,
                  const QRgb* key) {
    if (target.isNull() || source.isNull()) return;
    s = std::max(s, 1);
    const QRect p = part.intersected(source.rect());
    if (p.isEmpty()) return;
    // The blocks' columns and rows on the target, cut to it.
    const int64_t tx0 = std::max<int64_t>(x, 0),
                  tx1 = std::min<int64_t>(x + int64_t(p.width()) * s, target.width());
    const int64_t ty0 = std::max<int64_t>(y, 0),
                  ty1 = std::min<int64_t>(y + int64_t(p.height()) * s, target.height());
    if (tx0 >= tx1 || ty0 >= ty1) return;
    MakeRGB32(target);
    // A source in another format has only the part converted.
    QImage converted;
    const QImage* from = &source;
    int left = p.left(), top = p.top();
    if (source.format() != QImage::Format_RGB32) {
        converted = source.copy(p).convertToFormat(QImage::Format_RGB32);
        from = &converted;
        left = top = 0;
    }
    // One enlarged source row serves the s target rows of its blocks.
    const size_t n = size_t(tx1 - tx0);
    std::vector<QRgb> row(n);
    const int64_t r0 = (ty0 - y) / s, r1 = (ty1 - 1 - y) / s;
    for (int64_t r = r0; r <= r1; ++r) {
        const QRgb* in = reinterpret_cast<const QRgb*>(from->constScanLine(top + int(r))) + left;
        int64_t c = (tx0 - x) / s, k = (tx0 - x) % s;
        for (size_t i = 0; i < n; ++i) {
            row[i] = in[c] | 0xFF000000u;
            if (++k == s) {
                k = 0;
                ++c;
            }
        }
        const int64_t rowEnd = std::min(ty1, y + (r + 1) * s);
        for (int64_t ty = std::max(ty0, y + r * s); ty < rowEnd; ++ty) {
            QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(int(ty))) + tx0;
            if (!key) {
                std::memcpy(out, row.data(), n * sizeof(QRgb));
                continue;
            }
            for (size_t i = 0; i < n; ++i)
                if (!raster::SameColor(row[i], *key)) out[i] = row[i];
        }
    }
}

void TileBitmap(QImage& target, const TRect& rect, const QImage& source, int s) {
    if (source.isNull() || target.isNull()) return;
    s = std::max(s, 1);
    const int64_t tw = int64_t(source.width()) * s, th = int64_t(source.height()) * s;
    const int64_t rows = (int64_t(rect.bottom) - rect.top) / th + 1;
    const int64_t cols = (int64_t(rect.right) - rect.left) / tw + 1;
    // Only the tiles that reach into the target: index i covers origin + i * size up to
    // origin + (i + 1) * size - 1.
    const auto visible = [](int64_t origin, int64_t size, int64_t count, int64_t extent) {
        int64_t first = 0;
        if (origin + size <= 0) first = (-origin - size) / size + 1;
        const int64_t end = extent - origin <= 0 ? 0 : (extent - origin + size - 1) / size;
        return std::pair<int64_t, int64_t>(first, std::min(count, end));
    };
    const auto [row0, row1] = visible(rect.top, th, rows, target.height());
    const auto [col0, col1] = visible(rect.left, tw, cols, target.width());
    if (row0 >= row1 || col0 >= col1) return;
    // The first visible tile of a row or column reaches furthest into the target; of a
    // source larger than that only as much as it shows is drawn (then it is the only tile
    // of its row or column), and of a source in another format only that is converted.
    const auto shown = [s](int64_t sourceSize, int64_t reach) {
        return int(std::min(sourceSize, (reach + s - 1) / s));
    };
    const int cw = shown(source.width(), target.width() - (rect.left + col0 * tw));
    const int ch = shown(source.height(), target.height() - (rect.top + row0 * th));
    const QImage tile = source.format() == QImage::Format_RGB32
                            ? source
                            : source.copy(0, 0, cw, ch).convertToFormat(QImage::Format_RGB32);
    if (tile.isNull()) return;
    MakeRGB32(target);
    // The tiles are drawn row by row of the target, straight from the source: every
    // column from the first visible tile to the end of the last one is covered (a tile cut
    // to cw columns is the only one of its row and reaches the target's edge), source
    // column ((x - rect.left) mod tw) div s.
    const int64_t x0 = std::max<int64_t>(0, rect.left + col0 * tw);
    const int64_t x1 = std::min<int64_t>(target.width(), rect.left + col1 * tw);
    const int64_t y0 = std::max<int64_t>(0, rect.top + row0 * th);
    const int64_t y1 = std::min<int64_t>(target.height(), rect.top + row1 * th);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t n = size_t(x1 - x0);
    std::vector<int> column(n);
    for (size_t i = 0; i < n; ++i) column[i] = int(((x0 + int64_t(i) - rect.left) % tw) / s);
    std::vector<QRgb> row(n);
    int rowOf = -1;  // the source row that `row` holds enlarged
    for (int64_t y = y0; y < y1; ++y) {
        const int sourceRow = int(((y - rect.top) % th) / s);
        if (sourceRow != rowOf) {
            const QRgb* in = reinterpret_cast<const QRgb*>(tile.constScanLine(sourceRow));
            for (size_t i = 0; i < n; ++i) row[i] = in[column[i]] | 0xFF000000u;
            rowOf = sourceRow;
        }
        std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(int(y))) + x0, row.data(),
                    n * sizeof(QRgb));
    }
}

int ClampByte(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void BevelRaised(QImage& image, int depth, int intensity) {
    Bevel(image, depth, intensity, true);
}

void BevelLowered(QImage& image, int depth, int intensity) {
    Bevel(image, depth, intensity, false);
}
