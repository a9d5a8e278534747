#include "renderer/blendrow.h"

#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace raster {

BlendTables MakeBlendTables(TColor over, int percent) {
    const TColor o = ResolveColor(over);
    BlendTables t;
    uint8_t* const tables[3] = {t.blue, t.green, t.red};
    const int overChannel[3] = {BlueOf(o), GreenOf(o), RedOf(o)};
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            tables[ch][v] =
                uint8_t(BlueOf(BlendColors(RGB(0, 0, overChannel[ch]), RGB(0, 0, v), percent)));
    t.arithmetic = percent >= 0 && percent <= 100;
    for (int lane = 0; lane < 32; ++lane) {
        const int ch = lane % 4;
        // The unused byte: 0 * v + 255, which the packing keeps at 255.
        t.mul[lane] = int16_t(ch < 3 ? 100 - percent : 0);
        t.add[lane] = int16_t(ch < 3 ? percent * overChannel[ch] / 100 : 255);
    }
    return t;
}

namespace {

// The arithmetic blend on 16-bit lanes, each holding a channel value v (0..255) and the
// lane's mul and add: with n = v * mul (at most 25500) and u = n + 50, t = u div 100 is
// n / 100 rounded half up; a tie (u = 100 t) rounds to the even neighbour instead, so an
// odd t at a tie drops by one. Then add. The quotient is (u * 5243) >> 19, exact for u
// below 43699. Sums above 255 are cut to 255 when the lanes are packed back to bytes, as
// BlendColors caps them, and the unused byte (mul 0, add 255) stays 255.
#if defined(__x86_64__)
#define BREVIN_BLEND_X86 1

inline __m128i BlendLanes(__m128i v, __m128i mul, __m128i add) {
    const __m128i u = _mm_add_epi16(_mm_mullo_epi16(v, mul), _mm_set1_epi16(50));
    const __m128i t = _mm_srli_epi16(_mm_mulhi_epu16(u, _mm_set1_epi16(5243)), 3);
    const __m128i tie = _mm_cmpeq_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(100)), u);
    const __m128i down = _mm_and_si128(tie, _mm_and_si128(t, _mm_set1_epi16(1)));
    return _mm_add_epi16(_mm_sub_epi16(t, down), add);
}

// Blends the pixels [x, n) of row four at a time; returns where it stopped.
int BlendRowSse2(QRgb* row, int x, int n, const BlendTables& t) {
    const __m128i mul = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.mul));
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.add));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = BlendLanes(_mm_unpacklo_epi8(p, zero), mul, add);
        const __m128i hi = BlendLanes(_mm_unpackhi_epi8(p, zero), mul, add);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

// The same eight and sixteen pixels at a time where the processor has the wider
// registers; unpacking and packing work within 128-bit lanes, which keeps the order.
// (The lanes go by reference: vectors passed by value would need the wider registers in
// the calling convention.)
__attribute__((target("avx2"), always_inline)) inline void BlendLanesAvx2(__m256i& v,
                                                                          const __m256i& mul,
                                                                          const __m256i& add) {
    const __m256i u = _mm256_add_epi16(_mm256_mullo_epi16(v, mul), _mm256_set1_epi16(50));
    const __m256i t = _mm256_srli_epi16(_mm256_mulhi_epu16(u, _mm256_set1_epi16(5243)), 3);
    const __m256i tie = _mm256_cmpeq_epi16(_mm256_mullo_epi16(t, _mm256_set1_epi16(100)), u);
    const __m256i down = _mm256_and_si256(tie, _mm256_and_si256(t, _mm256_set1_epi16(1)));
    v = _mm256_add_epi16(_mm256_sub_epi16(t, down), add);
}

__attribute__((target("avx512f,avx512bw"), always_inline)) inline void BlendLanesAvx512(
    __m512i& v, const __m512i& mul, const __m512i& add) {
    const __m512i u = _mm512_add_epi16(_mm512_mullo_epi16(v, mul), _mm512_set1_epi16(50));
    const __m512i t = _mm512_srli_epi16(_mm512_mulhi_epu16(u, _mm512_set1_epi16(5243)), 3);
    const __mmask32 tie = _mm512_cmpeq_epi16_mask(_mm512_mullo_epi16(t, _mm512_set1_epi16(100)), u);
    const __m512i odd = _mm512_and_si512(t, _mm512_set1_epi16(1));
    v = _mm512_add_epi16(_mm512_mask_sub_epi16(t, tie, t, odd), add);
}

__attribute__((target("avx2"))) int BlendRowAvx2(QRgb* row, int x, int n, const BlendTables& t) {
    const __m256i mul = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.mul));
    const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.add));
    const __m256i zero = _mm256_setzero_si256();
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        __m256i lo = _mm256_unpacklo_epi8(p, zero), hi = _mm256_unpackhi_epi8(p, zero);
        BlendLanesAvx2(lo, mul, add);
        BlendLanesAvx2(hi, mul, add);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

__attribute__((target("avx512f,avx512bw"))) int BlendRowAvx512(QRgb* row, int x, int n,
                                                               const BlendTables& t) {
    const __m512i mul = _mm512_loadu_si512(t.mul);
    const __m512i add = _mm512_loadu_si512(t.add);
    const __m512i zero = _mm512_setzero_si512();
    for (; x + 16 <= n; x += 16) {
        const __m512i p = _mm512_loadu_si512(row + x);
        __m512i lo = _mm512_unpacklo_epi8(p, zero), hi = _mm512_unpackhi_epi8(p, zero);
        BlendLanesAvx512(lo, mul, add);
        BlendLanesAvx512(hi, mul, add);
        _mm512_storeu_si512(row + x, _mm512_packus_epi16(lo, hi));
    }
    return x;
}

#endif

// The vector blends this processor can run, by width in pixels.
std::vector<std::pair<int, BlendRowFn>> VectorBlends() {
    std::vector<std::pair<int, BlendRowFn>> fns;
#if defined(BREVIN_BLEND_X86)
    __builtin_cpu_init();
    fns.push_back({4, BlendRowSse2});
    if (__builtin_cpu_supports("avx2")) fns.push_back({8, BlendRowAvx2});
    if (__builtin_cpu_supports("avx512bw")) fns.push_back({16, BlendRowAvx512});
#endif
    return fns;
}

}  // namespace

BlendRowFn BlendOfWidth(int width) {
    static const std::vector<std::pair<int, BlendRowFn>> fns = VectorBlends();
    BlendRowFn chosen = nullptr;
    for (const auto& [w, fn] : fns)
        if (w <= width) chosen = fn;
    return chosen;
}

void BlendRow(QRgb* row, int n, const BlendTables& t, int width) {
    int x = 0;
    if (t.arithmetic && width > 0) {
        if (const BlendRowFn wide = BlendOfWidth(width)) x = wide(row, x, n, t);
        if (const BlendRowFn narrow = BlendOfWidth(4)) x = narrow(row, x, n, t);
    }
    for (; x < n; ++x) row[x] = Blended(row[x], t);
}

}  // namespace raster
