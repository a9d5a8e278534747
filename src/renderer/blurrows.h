#pragma once
// The rows of the box blur (BoxBlur in effects.h) on vector registers: SSE2 on every
// x86-64 processor, AVX2 where the processor has it. The results are those of the plain
// loops, byte for byte.

#include <QImage>
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace blur {

// The mean of a window is sum div count with sum <= 255 * count. For counts up to
// kMaxReciprocalCount it is computed as (sum * m) >> kShift with m = ceil(2^kShift / count):
// with e = m * count - 2^kShift < count the result is exact while sum * e < 2^kShift,
// which 255 * count * (count - 1) < 2^kShift guarantees, and sum * m stays below 2^64.
inline constexpr int kShift = 55;
inline constexpr uint64_t kMaxReciprocalCount = 11'000'000;
static_assert(255 * kMaxReciprocalCount * (kMaxReciprocalCount - 1) < (uint64_t(1) << kShift));
static_assert(255 * kMaxReciprocalCount < (uint64_t(1) << 32));  // column sums fit uint32

// Where the window has all its columns, its sum is divided in floating point:
// q = trunc((sum + 0.5) * fl(1 / n)) for the count n. As sum div n = q, (sum + 0.5) / n lies
// at least 0.5 / n inside (q, q + 1), and the two roundings (of 1 / n and of the product)
// move the product by less than 255.5 (2 eps + eps^2), eps the precision's unit roundoff;
// sum + 0.5 <= 255 n + 0.5 must be exact as well.
// - float (eps = 2^-24), counts up to kMaxFloatCount: 255 n < 2^22, and the error stays
//   below 255.5 * 2^-23 < 3.05e-5 <= 0.5 / 16000;
// - double (eps = 2^-53), counts up to kMaxDoubleCount: sums fit an int32, and the error
//   stays below 2^-44, far inside 0.5 / n.
// Either way the truncation gives exactly sum div n.
inline constexpr uint64_t kMaxFloatCount = 16'000;
static_assert(255 * kMaxFloatCount < (uint64_t(1) << 22));
inline constexpr uint64_t kMaxDoubleCount = 8'000'000;
static_assert(255 * kMaxDoubleCount < (uint64_t(1) << 31));

// The originals of rows [first, first + count) of an image, kept while the rows are blurred.
struct RowCopy {
    int first = 0, count = 0, width = 0;
    const QRgb* pixels = nullptr;
    const QRgb* Row(int y) const {
        return y >= first && y < first + count ? pixels + ptrdiff_t(y - first) * width : nullptr;
    }
};

// The vector widths (in 32-bit lanes: 4 for SSE2, 8 for AVX2) this processor runs the blur
// with, narrowest first; empty where there is no vector blur.
std::vector<int> VectorWidths();

// Blurs rows [y0, y1) of the RGB32 image at `bits` in place with radius r, 1 <= r <=
// max(w, h), for windows of at most 11'000'000 pixels, reading the rows outside [y0, y1)
// that `kept` holds from there (another range may be blurring them meanwhile). `width`
// chooses the widest vector blur of at most that many lanes (0: the widest there is).
// Returns false, changing nothing, where there is no vector blur.
bool BlurRowsVector(uchar* bits, ptrdiff_t stride, int w, int h, int r, int y0, int y1,
                    const RowCopy& kept, std::vector<QRgb>& ringBuffer, int width = 0);

// BoxBlur with the vector blur of at most `vectorWidth` lanes (0: the widest there is) or,
// for a negative width, with the plain loops only; for comparing the two.
void BoxBlurWith(QImage& image, int r, int vectorWidth);

}  // namespace blur
