#include "renderer/blurrows.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace blur {

#if defined(__x86_64__)

namespace {

// The column sums keep four lanes per column: blue, green, red and the unused byte (summed
// along, never read), so that one pixel's channels are one 128-bit vector of 32-bit lanes.
inline void AddPixel(uint32_t* s, QRgb p) {
    s[0] += p & 0xFFu;
    s[1] += (p >> 8) & 0xFFu;
    s[2] += (p >> 16) & 0xFFu;
    s[3] += p >> 24;
}
inline void SubtractPixel(uint32_t* s, QRgb p) {
    s[0] -= p & 0xFFu;
    s[1] -= (p >> 8) & 0xFFu;
    s[2] -= (p >> 16) & 0xFFu;
    s[3] -= p >> 24;
}

inline __m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// ---- SSE2: four pixels at a time ----

// The four pixels' channels as four vectors of 32-bit lanes, pixel by pixel.
inline void Unpack(__m128i p, __m128i (&lanes)[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
    lanes[0] = _mm_unpacklo_epi16(lo, zero);
    lanes[1] = _mm_unpackhi_epi16(lo, zero);
    lanes[2] = _mm_unpacklo_epi16(hi, zero);
    lanes[3] = _mm_unpackhi_epi16(hi, zero);
}

template <bool kAdd>
void AddRowSse2(uint32_t* sums, const QRgb* in, int w) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i lanes[4];
        Unpack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), lanes);
        uint32_t* s = sums + 4 * x;
        for (int i = 0; i < 4; ++i)
            Store(s + 4 * i, kAdd ? _mm_add_epi32(Load(s + 4 * i), lanes[i])
                                  : _mm_sub_epi32(Load(s + 4 * i), lanes[i]));
    }
    for (; x < w; ++x) {
        if constexpr (kAdd)
            AddPixel(sums + 4 * x, in[x]);
        else
            SubtractPixel(sums + 4 * x, in[x]);
    }
}

void ReplaceRowSse2(uint32_t* sums, const QRgb* in, const QRgb* leaving, int w) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i p[4], q[4];
        Unpack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), p);
        Unpack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + x)), q);
        uint32_t* s = sums + 4 * x;
        for (int i = 0; i < 4; ++i)
            Store(s + 4 * i, _mm_add_epi32(Load(s + 4 * i), _mm_sub_epi32(p[i], q[i])));
    }
    for (; x < w; ++x) {
        AddPixel(sums + 4 * x, in[x]);
        SubtractPixel(sums + 4 * x, leaving[x]);
    }
}

// Four quotients of one pixel's window sums (below 2^22) in float: trunc((sum + 0.5) *
// inverse), the steps and roundings of the plain loop's.
inline __m128i QuotientsFloat(__m128i sums, __m128 inverse) {
    return _mm_cvttps_epi32(
        _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sums), _mm_set1_ps(0.5f)), inverse));
}
// The same in double, for sums below 2^31.
inline __m128i QuotientsDouble(__m128i sums, __m128d inverse) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i lo =
        _mm_cvttpd_epi32(_mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(sums), half), inverse));
    const __m128i hi = _mm_cvttpd_epi32(
        _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(_mm_srli_si128(sums, 8)), half), inverse));
    return _mm_unpacklo_epi64(lo, hi);
}
// Four pixels from their quotients (0..255 each), the unused byte 0xFF.
inline __m128i PackPixels(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    return _mm_or_si128(packed, _mm_set1_epi32(int(0xFF000000u)));
}

template <typename Real>
inline QRgb DividePixel(const uint32_t* s, Real inverse) {
    // Through int32, as the vectors convert.
    const auto quotient = [inverse](uint32_t sum) {
        return uint32_t(int32_t((Real(int32_t(sum)) + Real(0.5)) * inverse));
    };
    return 0xFF000000u | (quotient(s[2]) << 16) | (quotient(s[1]) << 8) | quotient(s[0]);
}

void DivideFloatSse2(QRgb* out, const uint32_t* win, int x, int x1, float inverse) {
    const __m128 inv = _mm_set1_ps(inverse);
    for (; x + 4 <= x1; x += 4) {
        const uint32_t* s = win + 4 * x;
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + x),
            PackPixels(QuotientsFloat(Load(s), inv), QuotientsFloat(Load(s + 4), inv),
                       QuotientsFloat(Load(s + 8), inv), QuotientsFloat(Load(s + 12), inv)));
    }
    for (; x < x1; ++x) out[x] = DividePixel<float>(win + 4 * x, inverse);
}

void DivideDoubleSse2(QRgb* out, const uint32_t* win, int x, int x1, double inverse) {
    const __m128d inv = _mm_set1_pd(inverse);
    for (; x + 4 <= x1; x += 4) {
        const uint32_t* s = win + 4 * x;
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + x),
            PackPixels(QuotientsDouble(Load(s), inv), QuotientsDouble(Load(s + 4), inv),
                       QuotientsDouble(Load(s + 8), inv), QuotientsDouble(Load(s + 12), inv)));
    }
    for (; x < x1; ++x) out[x] = DividePixel<double>(win + 4 * x, inverse);
}

// ---- AVX2: eight pixels at a time ----

// Two pixels (eight bytes at p) as eight 32-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i TwoPixels(const QRgb* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
__attribute__((target("avx2"), always_inline)) inline __m256i Load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"), always_inline)) inline void Store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

template <bool kAdd>
__attribute__((target("avx2"))) void AddRowAvx2(uint32_t* sums, const QRgb* in, int w) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        uint32_t* s = sums + 4 * x;
        for (int i = 0; i < 4; ++i) {
            const __m256i p = TwoPixels(in + x + 2 * i);
            Store8(s + 8 * i, kAdd ? _mm256_add_epi32(Load8(s + 8 * i), p)
                                   : _mm256_sub_epi32(Load8(s + 8 * i), p));
        }
    }
    for (; x < w; ++x) {
        if constexpr (kAdd)
            AddPixel(sums + 4 * x, in[x]);
        else
            SubtractPixel(sums + 4 * x, in[x]);
    }
}

__attribute__((target("avx2"))) void ReplaceRowAvx2(uint32_t* sums, const QRgb* in,
                                                    const QRgb* leaving, int w) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        uint32_t* s = sums + 4 * x;
        for (int i = 0; i < 4; ++i) {
            const __m256i d =
                _mm256_sub_epi32(TwoPixels(in + x + 2 * i), TwoPixels(leaving + x + 2 * i));
            Store8(s + 8 * i, _mm256_add_epi32(Load8(s + 8 * i), d));
        }
    }
    for (; x < w; ++x) {
        AddPixel(sums + 4 * x, in[x]);
        SubtractPixel(sums + 4 * x, leaving[x]);
    }
}

__attribute__((target("avx2"), always_inline)) inline __m256i QuotientsFloat8(const uint32_t* s,
                                                                              __m256 inverse) {
    return _mm256_cvttps_epi32(
        _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(Load8(s)), _mm256_set1_ps(0.5f)), inverse));
}

__attribute__((target("avx2"))) void DivideFloatAvx2(QRgb* out, const uint32_t* win, int x, int x1,
                                                     float inverse) {
    const __m256 inv = _mm256_set1_ps(inverse);
    // Packing works within the 128-bit halves: pixels 0, 2, 4, 6 end in the lower one and
    // 1, 3, 5, 7 in the upper one.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (; x + 8 <= x1; x += 8) {
        const uint32_t* s = win + 4 * x;
        const __m256i ab = _mm256_packs_epi32(QuotientsFloat8(s, inv), QuotientsFloat8(s + 8, inv));
        const __m256i cd =
            _mm256_packs_epi32(QuotientsFloat8(s + 16, inv), QuotientsFloat8(s + 24, inv));
        const __m256i pixels = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(pixels, alpha));
    }
    DivideFloatSse2(out, win, x, x1, inverse);
}

struct Kernels {
    int lanes;
    void (*add)(uint32_t* sums, const QRgb* in, int w);
    void (*subtract)(uint32_t* sums, const QRgb* in, int w);
    void (*replace)(uint32_t* sums, const QRgb* in, const QRgb* leaving, int w);
    void (*divideFloat)(QRgb* out, const uint32_t* win, int x, int x1, float inverse);
};

std::vector<Kernels> AllKernels() {
    std::vector<Kernels> all;
    all.push_back({4, AddRowSse2<true>, AddRowSse2<false>, ReplaceRowSse2, DivideFloatSse2});
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        all.push_back({8, AddRowAvx2<true>, AddRowAvx2<false>, ReplaceRowAvx2, DivideFloatAvx2});
    return all;
}

const std::vector<Kernels>& KernelsOfThisProcessor() {
    static const std::vector<Kernels> all = AllKernels();
    return all;
}

const Kernels* KernelsOf(int width) {
    const Kernels* chosen = nullptr;
    for (const Kernels& k : KernelsOfThisProcessor())
        if (width == 0 || k.lanes <= width) chosen = &k;
    return chosen;
}

// The window sums of every x of a row from the column sums: columns max(0, x - r) to
// min(w - 1, x + r), four lanes each.
void WindowSums(const uint32_t* sums, uint32_t* win, int w, int r) {
    __m128i acc = _mm_setzero_si128();
    for (int x = 0; x <= std::min(r, w - 1); ++x) acc = _mm_add_epi32(acc, Load(sums + 4 * x));
    // Column x + r + 1 enters after x while it exists; column x - r leaves from x = r on.
    const int enterEnd = std::max(0, w - r - 1);  // x < enterEnd: a column enters
    int x = 0;
    for (const int end = std::min(r, enterEnd); x < end; ++x) {
        Store(win + 4 * x, acc);
        acc = _mm_add_epi32(acc, Load(sums + 4 * (x + r + 1)));
    }
    for (; x < enterEnd; ++x) {  // from here on x >= r
        Store(win + 4 * x, acc);
        acc = _mm_add_epi32(acc,
                            _mm_sub_epi32(Load(sums + 4 * (x + r + 1)), Load(sums + 4 * (x - r))));
    }
    for (; x < w; ++x) {
        Store(win + 4 * x, acc);
        if (x - r >= 0) acc = _mm_sub_epi32(acc, Load(sums + 4 * (x - r)));
    }
}

}  // namespace

std::vector<int> VectorWidths() {
    std::vector<int> widths;
    for (const Kernels& k : KernelsOfThisProcessor()) widths.push_back(k.lanes);
    return widths;
}

bool BlurRowsVector(uchar* bits, ptrdiff_t stride, int w, int h, int r, int y0, int y1,
                    const RowCopy& kept, std::vector<QRgb>& ringBuffer, int width) {
    const Kernels* const k = KernelsOf(width);
    if (!k) return false;
    std::vector<uint32_t> sums(4 * size_t(w), 0), win(4 * size_t(w));
    // Number of columns in the window of each x.
    std::vector<uint32_t> columnsOf(w);
    for (int x = 0; x < w; ++x)
        columnsOf[x] = uint32_t(std::min(x + r, w - 1) - std::max(x - r, 0) + 1);
    const int maxColumns = std::min(2 * r + 1, w);
    // The windows with all 2r + 1 columns: x in [fullBegin, fullEnd).
    const int fullBegin = std::min(r, w), fullEnd = std::max(fullBegin, w - r);
    // The largest count of a window with all its columns.
    const uint64_t fullCount = uint64_t(2 * r + 1) * uint64_t(std::min(2 * r + 1, h));
    const bool realFull = fullCount <= kMaxDoubleCount;
    // Per number of columns: the reciprocal of the window's count for the current row.
    std::vector<uint64_t> reciprocal(maxColumns + 1);
    int reciprocalRows = 0;  // the row count the reciprocals were made for
    // The rows above y are already blurred; the original of the last ringRows rows stays
    // here until it leaves the window (row y - r, kept in slot (y - r) % ringRows).
    const int ringRows = std::min(r + 1, h);
    if (ringBuffer.size() < size_t(ringRows) * w) ringBuffer.resize(size_t(ringRows) * w);
    QRgb* const ring = ringBuffer.data();
    const auto rowOf = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    // A row's original: a row of this range is still unchanged when it enters the window.
    const auto originalOf = [&](int y) -> const QRgb* {
        if (y < y0 || y >= y1) {
            if (const QRgb* row = kept.Row(y)) return row;
        }
        return rowOf(y);
    };

    for (int y = std::max(0, y0 - r); y <= std::min(y0 + r, h - 1); ++y)
        k->add(sums.data(), originalOf(y), w);
    for (int y = y0; y < y1; ++y) {
        const uint32_t rows = uint32_t(std::min(y + r, h - 1) - std::max(y - r, 0) + 1);
        if (int(rows) != reciprocalRows) {
            for (int c = 1; c <= maxColumns; ++c) {
                const uint64_t count = uint64_t(c) * rows;
                reciprocal[c] = ((uint64_t(1) << kShift) + count - 1) / count;
            }
            reciprocalRows = int(rows);
        }
        WindowSums(sums.data(), win.data(), w, r);

        QRgb* out = rowOf(y);
        std::copy(out, out + w, ring + ptrdiff_t(y % ringRows) * w);
        // A window without all its columns: through the reciprocal of its count.
        const auto put = [&](int x) {
            const uint64_t m = reciprocal[columnsOf[x]];
            const uint32_t* s = win.data() + 4 * x;
            const uint64_t qb = (s[0] * m) >> kShift, qg = (s[1] * m) >> kShift,
                           qr = (s[2] * m) >> kShift;
            out[x] = QRgb(0xFF000000u | (qr << 16) | (qg << 8) | qb);
        };
        if (realFull) {
            for (int x = 0; x < fullBegin; ++x) put(x);
            const uint64_t n = uint64_t(2 * r + 1) * rows;
            if (fullCount <= kMaxFloatCount)
                k->divideFloat(out, win.data(), fullBegin, fullEnd, 1.0f / float(n));
            else
                DivideDoubleSse2(out, win.data(), fullBegin, fullEnd, 1.0 / double(n));
            for (int x = fullEnd; x < w; ++x) put(x);
        } else {
            for (int x = 0; x < w; ++x) put(x);
        }

        // Move the window of rows down by one.
        const QRgb* entering = y + r + 1 < h ? originalOf(y + r + 1) : nullptr;
        const QRgb* leaving = nullptr;
        if (y - r >= 0)
            leaving = y - r >= y0 ? ring + ptrdiff_t((y - r) % ringRows) * w : originalOf(y - r);
        if (entering && leaving)
            k->replace(sums.data(), entering, leaving, w);
        else if (entering)
            k->add(sums.data(), entering, w);
        else if (leaving)
            k->subtract(sums.data(), leaving, w);
    }
    return true;
}

#else

std::vector<int> VectorWidths() {
    return {};
}

bool BlurRowsVector(uchar*, ptrdiff_t, int, int, int, int, int, const RowCopy&, std::vector<QRgb>&,
                    int) {
    return false;
}

#endif

}  // namespace blur
