#include "renderer/shape.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "renderer/buttonstyle.h"

namespace shape {

namespace {

// floor(sqrt(v)) for v >= 0, exactly.
int64_t IntSqrt(int64_t v) {
    int64_t m = int64_t(std::sqrt(double(v)));
    while (m > 0 && m * m > v) --m;
    while ((m + 1) * (m + 1) <= v) ++m;
    return m;
}

// Makes the diameters smaller together where two corners of a side would need more than the
// side: all of them by the smallest ratio of a side to the diameters on it (CSS's rule for
// border-radius), in whole pixels.
void FitDiameters(RoundedRect& shape) {
    const int64_t w = int64_t(shape.rect.right) - shape.rect.left;
    const int64_t h = int64_t(shape.rect.bottom) - shape.rect.top;
    const auto& d = shape.diameter;
    // The factor num / den, 1 at most.
    int64_t num = 1, den = 1;
    const auto fit = [&](int64_t side, int64_t sum) {
        if (sum > 0 && 2 * std::max<int64_t>(side, 0) * den < num * sum) {
            num = 2 * std::max<int64_t>(side, 0);
            den = sum;
        }
    };
    fit(w, d[kTopLeft] + d[kTopRight]);
    fit(w, d[kBottomLeft] + d[kBottomRight]);
    fit(h, d[kTopLeft] + d[kBottomLeft]);
    fit(h, d[kTopRight] + d[kBottomRight]);
    if (num == den) return;
    for (int64_t& v : shape.diameter) v = v * num / den;
}

constexpr int kCornerBits[4] = {kCornerTopLeft, kCornerTopRight, kCornerBottomRight,
                                kCornerBottomLeft};

}  // namespace

int CornerInset(int64_t d, int64_t j) {
    // Row j's centre lies dy / 2 from the circle's centre; pixel i of the row is inside when
    // (d - 2 i - 1)^2 + dy^2 <= d^2, the first such i is (d - m) / 2 with m = floor(sqrt(d^2 -
    // dy^2)).
    if (d <= 0 || 2 * j + 1 >= d) return 0;
    const int64_t dy = d - 2 * j - 1;
    return int((d - IntSqrt(d * d - dy * dy)) / 2);
}

RoundedRect RoundedRect::Inset(int d) const {
    RoundedRect inner{{rect.left + d, rect.top + d, rect.right - d, rect.bottom - d}, diameter};
    for (int64_t& v : inner.diameter) v = std::max<int64_t>(0, v - 2 * int64_t(d));
    return inner;
}

std::pair<int, int> RoundedRect::Span(int y) const {
    if (y < rect.top || y >= rect.bottom || rect.left >= rect.right) return {0, 0};
    const int64_t fromTop = int64_t(y) - rect.top, fromBottom = int64_t(rect.bottom) - 1 - y;
    const int left = std::max(CornerInset(diameter[kTopLeft], fromTop),
                              CornerInset(diameter[kBottomLeft], fromBottom));
    const int right = std::max(CornerInset(diameter[kTopRight], fromTop),
                               CornerInset(diameter[kBottomRight], fromBottom));
    return {rect.left + left, rect.right - right};
}

RoundedRect OutlineOf(const ButtonStyle& style, int w, int h, int s) {
    RoundedRect outline{{0, 0, w, h}, {}};
    if (!style.HasShape()) return outline;
    const int64_t d =
        style.FShapePill ? std::min(w, h) : 2 * int64_t(std::max(0, style.FShapeRadius)) * s;
    for (int c = 0; c < 4; ++c)
        outline.diameter[size_t(c)] = (style.FShapeCorners & unsigned(kCornerBits[c])) ? d : 0;
    FitDiameters(outline);
    return outline;
}

void FrameRing(const raster::Pixels& image, const RoundedRect& outer, TColor top, TColor bottom,
               int w, const TRect* clip) {
    if (image.Null() || w <= 0) return;
    const QRgb topPixel = raster::PixelOf(top), bottomPixel = raster::PixelOf(bottom);
    TRect c = clip ? *clip : TRect{0, 0, image.width, image.height};
    c = c.Intersected({0, 0, image.width, image.height});
    const RoundedRect inner = outer.Inset(w);
    const TRect& r = outer.rect;
    const int y0 = std::max(c.top, r.top), y1 = std::min(c.bottom, r.bottom);
    for (int y = y0; y < y1; ++y) {
        const auto [ox0, ox1] = outer.Span(y);
        if (ox0 >= ox1) continue;
        auto [ix0, ix1] = inner.Span(y);
        if (ix0 >= ix1) ix0 = ix1 = ox1;
        QRgb* row = image.Row(y);
        const int dt = y - r.top, db = r.bottom - 1 - y;
        // FrameRings draws each ring's left column and top row, then its right column and
        // bottom row: a pixel of ring k (its smallest distance to a side) is in the bottom
        // colour when it lies k from the bottom or the right side.
        const auto paint = [&](int x0, int x1) {
            x0 = std::max(x0, c.left);
            x1 = std::min(x1, c.right);
            for (int x = x0; x < x1; ++x) {
                const int dl = x - r.left, dr = r.right - 1 - x;
                const int k = std::min(std::min(dl, dr), std::min(dt, db));
                row[x] = (db == k || dr == k) ? bottomPixel : topPixel;
            }
        };
        paint(ox0, std::min(ix0, ox1));
        if (ix1 < ox1) paint(std::max(ix1, ix0), ox1);
    }
}

std::vector<uint16_t> BlockCounts(const RoundedRect& shape, int s, int W, int H) {
    std::vector<uint16_t> counts(size_t(W) * size_t(H), 0);
    if (W < 1 || H < 1 || s < 1) return counts;
    std::vector<int64_t> add(size_t(W) + 1);
    const int wide = W * s;
    for (int y = 0; y < H; ++y) {
        std::fill(add.begin(), add.end(), 0);
        uint16_t* row = counts.data() + size_t(y) * W;
        // Whole blocks of a span add s through the running sum of `add`; the blocks it
        // enters or leaves part-way get their part straight away.
        for (int j = 0; j < s; ++j) {
            auto [a, b] = shape.Span(y * s + j);
            a = std::max(a, 0);
            b = std::min(b, wide);
            if (a >= b) continue;
            const int ca = a / s, cb = (b - 1) / s;
            if (ca == cb) {
                row[ca] = uint16_t(row[ca] + (b - a));
                continue;
            }
            row[ca] = uint16_t(row[ca] + (s * (ca + 1) - a));
            row[cb] = uint16_t(row[cb] + (b - s * cb));
            add[size_t(ca) + 1] += s;
            add[size_t(cb)] -= s;
        }
        int64_t run = 0;
        for (int x = 0; x < W; ++x) {
            run += add[size_t(x)];
            row[x] = uint16_t(row[x] + run);
        }
    }
    return counts;
}

void ApplyShapeAlpha(QImage& button, const QImage& work, int s, const RoundedRect& shape,
                     const std::vector<uint16_t>& counts, std::optional<QRgb> key) {
    const int W = button.width(), H = button.height();
    const int area = s * s;
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(s));
    const raster::ConstPixels source(work);
    const raster::Pixels out(button);
    for (int y = 0; y < H; ++y) {
        const uint16_t* count = counts.data() + size_t(y) * W;
        QRgb* row = out.Row(y);
        bool spansKnown = false;
        for (int x = 0; x < W; ++x) {
            if (count[x] == area) continue;
            if (count[x] == 0) {
                row[x] = 0;
                continue;
            }
            if (!spansKnown) {
                for (int j = 0; j < s; ++j) spans[size_t(j)] = shape.Span(y * s + j);
                spansKnown = true;
            }
            uint32_t red = 0, green = 0, blue = 0, k = 0;
            for (int j = 0; j < s; ++j) {
                const QRgb* in = source.Row(y * s + j);
                const int x0 = std::max(spans[size_t(j)].first, x * s);
                const int x1 = std::min(spans[size_t(j)].second, x * s + s);
                for (int sx = x0; sx < x1; ++sx) {
                    const QRgb p = in[sx];
                    if (key && (p & 0x00FFFFFFu) == *key) continue;
                    red += qRed(p);
                    green += qGreen(p);
                    blue += qBlue(p);
                    ++k;
                }
            }
            row[x] = k == 0 ? 0
                            : (uint32_t(CoverageAlpha(int(k), s)) << 24) | ((red / k) << 16) |
                                  ((green / k) << 8) | (blue / k);
        }
    }
}

DropShadow DropShadowOf(const ButtonStyle& style, const QRect& box, int k, int q) {
    DropShadow shadow;
    shadow.q = std::max(1, q);
    shadow.color = ResolveColor(style.FDropShadowColor);
    shadow.opacity = std::clamp(style.FDropShadowOpacity, 0, 100);
    shadow.sigma = std::max(0, style.FDropShadowBlur) * double(k) / 2;
    const RoundedRect outline = OutlineOf(style, box.width(), box.height(), k);
    const int64_t spread = int64_t(style.FDropShadowSpread) * k;
    const int64_t dx = int64_t(style.FDropShadowX) * k, dy = int64_t(style.FDropShadowY) * k;
    const auto at = [&](int64_t v) {
        return int(std::clamp<int64_t>(v * shadow.q, -(int64_t(1) << 30), int64_t(1) << 30));
    };
    shadow.shape.rect = {at(box.left() + dx - spread), at(box.top() + dy - spread),
                         at(box.left() + box.width() + dx + spread),
                         at(box.top() + box.height() + dy + spread)};
    for (size_t c = 0; c < 4; ++c) {
        // The corner's radius grows with the spread (shrinks with a negative one); a square
        // corner stays square, and one whose radius is below the spread grows by the spread
        // times 1 + (r / spread - 1)^3, as CSS grows it.
        const double r = outline.diameter[c] / 2.0;
        double grown = 0;
        if (r > 0) {
            if (spread >= 0) {
                const double ratio = spread > 0 ? r / double(spread) : 1;
                grown = r + double(spread) * (ratio < 1 ? 1 + std::pow(ratio - 1, 3) : 1);
            } else {
                grown = std::max(0.0, r + double(spread));
            }
        }
        shadow.shape.diameter[c] = int64_t(std::llround(2 * grown * shadow.q));
    }
    FitDiameters(shadow.shape);
    return shadow;
}

namespace {

// The shadow's coverage and blur work in 2^14ths of a pixel: values and weights fit 16-bit
// signed lanes, so two products at a time are summed into 32 bits (SSE2's pmaddwd).
constexpr int kShift = 14;
constexpr int32_t kOne = 1 << kShift;

// The Gaussian's weights at offsets -radius..radius: its mass over each pixel, in kOne-ths,
// summing to kOne exactly.
std::vector<int32_t> GaussianWeights(double sigma, int& radius) {
    radius = int(std::ceil(3 * sigma));
    std::vector<int32_t> weights(size_t(2 * radius + 1));
    const double scale = 1 / (sigma * std::sqrt(2.0));
    int64_t sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double mass = 0.5 * (std::erf((i + 0.5) * scale) - std::erf((i - 0.5) * scale));
        weights[size_t(i + radius)] = int32_t(std::llround(mass * kOne));
        sum += weights[size_t(i + radius)];
    }
    weights[size_t(radius)] = int32_t(weights[size_t(radius)] + kOne - sum);
    return weights;
}

// sum[x] += w0 a[x] + w1 b[x] for x < n (values and weights at most kOne).
void AddWeighted(int32_t* sum, const int16_t* a, const int16_t* b, int32_t w0, int32_t w1, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i pair = _mm_set1_epi32(int32_t(uint32_t(w1) << 16 | uint32_t(w0)));
    for (; x + 8 <= n; x += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        __m128i* out = reinterpret_cast<__m128i*>(sum + x);
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), pair);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), pair);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), lo));
        _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), hi));
    }
#endif
    for (; x < n; ++x) sum[x] += w0 * a[x] + w1 * b[x];
}

// `out` = the sums rounded to kOne-ths.
void Rounded(const int32_t* sum, int16_t* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = int16_t((sum[x] + kOne / 2) >> kShift);
}

// The Gaussian of `weights` (2 radius + 1 of them) along a line: out[x] = sum over i of
// w[i] in[x - i], zero beyond the line's ends. `in` holds the line with `radius` zeros on
// each side; `sum` n values.
void BlurLine(const int16_t* padded, int16_t* out, int n, const std::vector<int32_t>& weights,
              int radius, std::vector<int32_t>& sum, const int16_t* zeros) {
    std::fill(sum.begin(), sum.begin() + n, 0);
    const int16_t* in = padded + radius;
    int i = -radius;
    for (; i + 1 <= radius; i += 2)
        AddWeighted(sum.data(), in - i, in - i - 1, weights[size_t(i + radius)],
                    weights[size_t(i + 1 + radius)], n);
    if (i == radius) AddWeighted(sum.data(), in - i, zeros, weights[size_t(i + radius)], 0, n);
    Rounded(sum.data(), out, n);
}

}  // namespace

std::vector<uint8_t> ShadowAlpha(const DropShadow& shadow, int width, int height) {
    std::vector<uint8_t> alpha(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0);
    if (width < 1 || height < 1 || shadow.opacity <= 0) return alpha;
    const int q = shadow.q;
    const size_t w = size_t(width);
    // The coverage in kOne-ths of a pixel.
    const std::vector<uint16_t> counts = BlockCounts(shadow.shape, q, width, height);
    std::vector<int16_t> cover(counts.size());
    const int32_t area = q * q;
    std::vector<int16_t> ofCount(size_t(area) + 1);
    for (int32_t c = 0; c <= area; ++c) ofCount[size_t(c)] = int16_t((c * kOne + area / 2) / area);
    for (size_t i = 0; i < counts.size(); ++i) cover[i] = ofCount[counts[i]];
    if (shadow.sigma > 0) {
        int radius = 0;
        const std::vector<int32_t> weights = GaussianWeights(shadow.sigma, radius);
        const std::vector<int16_t> zeros(w, 0);
        std::vector<int32_t> sum(w);
        // Rows: a row the same as the one before it gives the same result.
        std::vector<int16_t> rows(cover.size(), 0), padded(w + 2 * size_t(radius), 0);
        std::vector<char> zero(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const auto line = cover.begin() + ptrdiff_t(y * w);
            zero[size_t(y)] =
                std::all_of(line, line + ptrdiff_t(w), [](int16_t v) { return v == 0; });
            if (zero[size_t(y)]) continue;
            int16_t* out = rows.data() + y * w;
            if (y > 0 && std::equal(line, line + ptrdiff_t(w), line - ptrdiff_t(w))) {
                std::copy(out - w, out, out);
                continue;
            }
            std::copy(line, line + ptrdiff_t(w), padded.begin() + radius);
            BlurLine(padded.data(), out, width, weights, radius, sum, zeros.data());
        }
        // Columns, a whole row of them at a time: rows of zeros add nothing, two rows are
        // added at once.
        for (int y = 0; y < height; ++y) {
            std::fill(sum.begin(), sum.end(), 0);
            const int j0 = std::max(0, y - radius), j1 = std::min(height - 1, y + radius);
            std::vector<int> used;
            for (int j = j0; j <= j1; ++j)
                if (!zero[size_t(j)]) used.push_back(j);
            size_t u = 0;
            for (; u + 1 < used.size(); u += 2)
                AddWeighted(sum.data(), rows.data() + used[u] * w, rows.data() + used[u + 1] * w,
                            weights[size_t(y - used[u] + radius)],
                            weights[size_t(y - used[u + 1] + radius)], width);
            if (u < used.size())
                AddWeighted(sum.data(), rows.data() + used[u] * w, zeros.data(),
                            weights[size_t(y - used[u] + radius)], 0, width);
            Rounded(sum.data(), cover.data() + y * w, width);
        }
    }
    const int32_t opacity = shadow.opacity;
    for (size_t i = 0; i < cover.size(); ++i)
        alpha[i] = uint8_t((cover[i] * opacity * 255 + kOne * 50) / (kOne * 100));
    return alpha;
}

void CompositeOverShadow(QImage& out, const std::vector<uint8_t>& alpha, TColor color,
                         const QImage& button, const QPoint& at,
                         const std::vector<uint16_t>* counts, int s) {
    const int width = out.width(), height = out.height();
    const int W = button.width(), H = button.height();
    const uint32_t cr = RedOf(color), cg = GreenOf(color), cb = BlueOf(color);
    const raster::Pixels dst(out);
    const raster::ConstPixels src(button);
    for (int y = 0; y < height; ++y) {
        QRgb* row = dst.Row(y);
        const int by = y - at.y();
        const bool buttonRow = by >= 0 && by < H;
        const QRgb* brow = buttonRow ? src.Row(by) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int bx = x - at.x();
            const bool inBox = buttonRow && bx >= 0 && bx < W;
            const QRgb b = inBox ? brow[bx] : 0;
            // The shadow shows outside the button's shape only.
            const uint32_t cover = !inBox ? 0
                                   : counts
                                       ? uint32_t(CoverageAlpha((*counts)[size_t(by) * W + bx], s))
                                       : 255;
            const uint32_t sa =
                (uint32_t(alpha[size_t(y) * width + x]) * (255 - cover) + 127) / 255;
            const uint32_t ba = qAlpha(b);
            if (ba == 255 || sa == 0) {
                row[x] = b;
                continue;
            }
            const uint32_t under = sa * (255 - ba);
            const uint32_t total = ba * 255 + under;
            const auto mix = [&](uint32_t own, uint32_t shadowChannel) {
                return (own * ba * 255 + shadowChannel * under + total / 2) / total;
            };
            row[x] = (((total + 127) / 255) << 24) | (mix(qRed(b), cr) << 16) |
                     (mix(qGreen(b), cg) << 8) | mix(qBlue(b), cb);
        }
    }
}

QImage OverMatte(const QImage& image, TColor matte) {
    const TColor m = ResolveColor(matte);
    const uint32_t mr = RedOf(m), mg = GreenOf(m), mb = BlueOf(m);
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    const raster::ConstPixels src(image);
    const raster::Pixels dst(out);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* in = src.Row(y);
        QRgb* row = dst.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = in[x];
            const uint32_t a = qAlpha(p);
            if (a == 255) {
                row[x] = p;
                continue;
            }
            const auto over = [&](uint32_t c, uint32_t under) {
                return (c * a + under * (255 - a) + 127) / 255;
            };
            row[x] = 0xFF000000u | (over(qRed(p), mr) << 16) | (over(qGreen(p), mg) << 8) |
                     over(qBlue(p), mb);
        }
    }
    return out;
}

}  // namespace shape
