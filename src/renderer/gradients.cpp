#include "renderer/gradients.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "renderer/parallel.h"
#include "renderer/raster.h"

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t num = int64_t(a) * b;
    int64_t q = num / c;
    const int64_t rem = num % c;
    // Round halves away from zero: compare twice the remainder with the divisor.
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (c < 0 ? -int64_t(c) : int64_t(c)))
        q += ((num < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

GradientColors::GradientColors(TColor begin, TColor end) {
    const TColor b = ResolveColor(begin), e = ResolveColor(end);
    r0 = RedOf(b);
    g0 = GreenOf(b);
    b0 = BlueOf(b);
    dr = RedOf(e) - r0;
    dg = GreenOf(e) - g0;
    db = BlueOf(e) - b0;
}

TColor GradientColors::At(int i, int n) const {
    return RGB(r0 + MulDiv(i, dr, n), g0 + MulDiv(i, dg, n), b0 + MulDiv(i, db, n));
}

namespace {

// Fills [first, last) of a row. Bands and the shapes' pieces are short (a few pixels at
// every end of every shape), so this avoids the setup of a general fill: whole groups of
// four, then the last four again, overlapping.
inline void FillPiece(QRgb* first, QRgb* last, QRgb pixel) {
    const ptrdiff_t n = last - first;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i v = _mm_set1_epi32(int(pixel));
        for (QRgb* p = first; p + 4 <= last; p += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last - 4), v);
        return;
    }
#endif
    for (ptrdiff_t i = 0; i < n; ++i) first[i] = pixel;
}

void Fill(const raster::Pixels& image, const TRect& r, TColor color, const TRect* clip) {
    if (clip)
        raster::FillRectClipped(image, r, color, *clip);
    else
        raster::FillRect(image, r, color);
}

}  // namespace

void PaintGradientHorizontal(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                             const TRect* clip) {
    GradientBands(false, w, h, begin, end).Paint(image, clip);
}

void PaintGradientVertical(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                           const TRect* clip) {
    GradientBands(true, w, h, begin, end).Paint(image, clip);
}

GradientBands::GradientBands(bool vertical, int w, int h, TColor begin, TColor end)
    : vertical_(vertical) {
    // Band i fills {x0, 0, x1, h} (vertical: {0, y0, w, y1}); its other extent follows the
    // fill rule for crossed edges.
    across_ = vertical ? raster::ColumnsOf({0, 0, w, 1}) : raster::RowsOf({0, 0, 1, h});
    const int length = vertical ? h : w;
    const GradientColors c(begin, end);
    for (int i = 0; i < 256; ++i) {
        const int from = MulDiv(i, length, 256), to = MulDiv(i + 1, length, 256);
        if (to > from) bands_.push_back({from, to, raster::PixelOf(c.At(i, 255))});
    }
}

void GradientBands::Paint(const raster::Pixels& image, const TRect* clip) const {
    if (image.Null() || bands_.empty()) return;
    TRect c{0, 0, image.width, image.height};
    if (clip) c = c.Intersected(*clip);
    if (c.Empty()) return;
    // [a0, a1]: the rows (columns) to paint across; [lo, hi): the extent along the bands.
    const int a0 = std::max(across_.first, vertical_ ? c.left : c.top);
    const int a1 = std::min(across_.last, vertical_ ? c.right - 1 : c.bottom - 1);
    const int lo = vertical_ ? c.top : c.left, hi = vertical_ ? c.bottom : c.right;
    if (a0 > a1) return;
    // The bands are disjoint and in order: the first one that reaches lo.
    auto band = std::partition_point(bands_.begin(), bands_.end(),
                                     [&](const Band& b) { return b.to <= lo; });
    if (vertical_) {
        for (; band != bands_.end() && band->from < hi; ++band)
            for (int y = std::max(band->from, lo); y < std::min(band->to, hi); ++y) {
                QRgb* row = image.Row(y);
                std::fill(row + a0, row + a1 + 1, band->pixel);
            }
        return;
    }
    // Every row gets the same bands: paint the first, copy it to the others.
    QRgb* first = image.Row(a0);
    int painted0 = hi, painted1 = lo;
    for (; band != bands_.end() && band->from < hi; ++band) {
        const int x0 = std::max(band->from, lo), x1 = std::min(band->to, hi);
        FillPiece(first + x0, first + x1, band->pixel);
        painted0 = std::min(painted0, x0);
        painted1 = std::max(painted1, x1);
    }
    if (painted0 >= painted1) return;
    for (int y = a0 + 1; y <= a1; ++y)
        std::copy(first + painted0, first + painted1, image.Row(y) + painted0);
}

void PaintGradientRectangle(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                            const TRect* clip) {
    const GradientColors c(begin, end);
    double l = 0, r = w, t = 0, b = h;
    const double dx = double(w) / 2 / 255, dy = double(h) / 2 / 255;
    for (int n = 0; n <= 255; ++n) {
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        Fill(image, {int(l), int(t), int(r), int(b)}, c.At(n, 255), clip);
    }
}

namespace {

// The layer's extent on the image, cut to `clip` when there is one.
TRect LayerClip(const raster::Pixels& image, const GradientLayerGeometry& g, const TRect* clip) {
    const TRect r{std::max(0, g.ox), std::max(0, g.oy), std::min(image.width, g.ox + g.wg),
                  std::min(image.height, g.oy + g.hg)};
    return clip ? r.Intersected(*clip) : r;
}

// Paints `count` shapes in order, shape n in colour n, where later shapes cover earlier
// ones. Row by row the shapes are visited from the last to the first and each paints only
// the pixels no later shape has painted, so every pixel is written once.
template <typename SpanFn>
void PaintTopmost(const raster::Pixels& image, const TRect& clip, bool split,
                  const std::vector<QRgb>& colours, SpanFn span, const UnderFill* under) {
    // The part of the under-fill inside the clip; the caller fills the rest.
    const TRect u = under ? under->rect.Intersected(clip) : TRect{};
    if (clip.Empty()) return;
    const int count = int(colours.size());
    uchar* const bits = image.bits;
    const qsizetype stride = image.stride;
    // Rows are independent: two threads may paint them at the same time.
    raster::ShareRows(
        clip.Height(), 32, split ? int64_t(clip.Width()) * clip.Height() : 0,
        [&](int first, int end) {
            std::vector<std::pair<int, int>> done;  // painted [a, b) intervals, sorted
            std::vector<std::pair<int, int>> merged;
            for (int y = clip.top + first; y < clip.top + end; ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
                done.clear();
                // While every shape so far holds the ones after it, the painted pixels are
                // the one interval [left, right) and need no list.
                bool nested = true;
                int left = 0, right = 0;
                for (int n = count - 1; n >= 0; --n) {
                    // Once the whole row is painted the remaining shapes are hidden.
                    if (nested && left <= clip.left && right >= clip.right && left < right) break;
                    int a, b;
                    if (!span(n, y, a, b)) continue;
                    a = std::max(a, clip.left);
                    b = std::min(b, clip.right);
                    if (a >= b) continue;
                    if (nested) {
                        if (left >= right) {
                            FillPiece(row + a, row + b, colours[n]);
                            left = a;
                            right = b;
                            continue;
                        }
                        if (a <= left && b >= right) {
                            FillPiece(row + a, row + left, colours[n]);
                            FillPiece(row + right, row + b, colours[n]);
                            left = a;
                            right = b;
                            continue;
                        }
                        nested = false;
                        done.push_back({left, right});
                    }
                    // Paint the gaps of [a, b) between the painted intervals.
                    int cur = a;
                    for (const auto& [s, e] : done) {
                        if (e <= cur) continue;
                        if (s >= b) break;
                        if (s > cur) FillPiece(row + cur, row + s, colours[n]);
                        cur = std::max(cur, e);
                    }
                    if (cur < b) FillPiece(row + cur, row + b, colours[n]);
                    // Merge [a, b) into the list.
                    merged.clear();
                    bool placed = false;
                    for (const auto& iv : done) {
                        if (iv.second < a || iv.first > b) {
                            if (!placed && iv.first > b) {
                                merged.push_back({a, b});
                                placed = true;
                            }
                            merged.push_back(iv);
                        } else {
                            a = std::min(a, iv.first);
                            b = std::max(b, iv.second);
                        }
                    }
                    if (!placed) merged.push_back({a, b});
                    done.swap(merged);
                }
                // Pixels of the under-fill that no shape painted.
                if (y >= u.top && y < u.bottom) {
                    if (nested) {
                        done.clear();
                        if (left < right) done.push_back({left, right});
                    }
                    int cur = u.left;
                    for (const auto& [s, e] : done) {
                        if (s > cur) FillPiece(row + cur, row + std::min(s, u.right), under->pixel);
                        cur = std::max(cur, e);
                        if (cur >= u.right) break;
                    }
                    if (cur < u.right) FillPiece(row + cur, row + u.right, under->pixel);
                }
            }
        });
}

// The under-fill outside the layer's extent l: the rows above and below it, and the columns
// left and right of it.
void FillUnderOutside(const raster::Pixels& image, const UnderFill& under, const TRect& l,
                      const TRect* clip) {
    TRect u = under.rect.Intersected({0, 0, image.width, image.height});
    if (clip) u = u.Intersected(*clip);
    if (u.Empty()) return;
    const TColor colour = raster::ColorOf(under.pixel);
    const TRect parts[] = {
        {u.left, u.top, u.right, std::min(u.bottom, l.top)},
        {u.left, std::max(u.top, l.bottom), u.right, u.bottom},
        {u.left, std::max(u.top, l.top), std::min(u.right, l.left), std::min(u.bottom, l.bottom)},
        {std::max(u.left, l.right), std::max(u.top, l.top), u.right, std::min(u.bottom, l.bottom)}};
    for (const TRect& part : parts)
        if (!part.Empty()) raster::FillRect(image, part, colour);
}

}  // namespace

void PaintGradientElliptic(const raster::Pixels& image, const GradientLayerGeometry& g,
                           TColor begin, TColor end, const TRect* clip, const UnderFill* under) {
    const GradientColors c(begin, end);
    const double wg = g.wg, hg = g.hg;
    double x1 = -wg / 4, x2 = wg + wg / 4, y1 = -hg / 4, y2 = hg + hg / 4;
    const double dx = (wg / 4 + wg / 2) / 155, dy = (hg / 4 + hg / 2) / 155;
    std::vector<raster::EllipseShape> shapes;
    std::vector<QRgb> colours;
    for (int n = 0; n <= 155; ++n) {
        x1 += dx;
        x2 -= dx;
        y1 += dy;
        y2 -= dy;
        shapes.emplace_back(TRect{int(x1), int(y1), int(x2), int(y2)}.Moved(g.ox, g.oy));
        colours.push_back(raster::PixelOf(c.At(n, 155)));
    }
    const TRect layer = LayerClip(image, g, clip);
    if (under) FillUnderOutside(image, *under, layer, clip);
    PaintTopmost(
        image, layer, !clip, colours,
        [&](int n, int y, int& a, int& b) { return shapes[n].Span(y, a, b); }, under);
}

void PaintGradientRectangleLayer(const raster::Pixels& image, const GradientLayerGeometry& g,
                                 TColor begin, TColor end, const TRect* clip,
                                 const UnderFill* under) {
    const GradientColors c(begin, end);
    double l = 0, r = g.wg, t = 0, b = g.hg;
    const double dx = double(g.wg) / 2 / 255, dy = double(g.hg) / 2 / 255;
    std::vector<raster::Span> cols, rows;
    std::vector<QRgb> colours;
    for (int n = 0; n <= 255; ++n) {
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        const TRect rect = TRect{int(l), int(t), int(r), int(b)}.Moved(g.ox, g.oy);
        cols.push_back(raster::ColumnsOf(rect));
        rows.push_back(raster::RowsOf(rect));
        colours.push_back(raster::PixelOf(c.At(n, 255)));
    }
    const TRect layer = LayerClip(image, g, clip);
    if (under) FillUnderOutside(image, *under, layer, clip);
    PaintTopmost(
        image, layer, !clip, colours,
        [&](int n, int y, int& a, int& e) {
            if (y < rows[n].first || y > rows[n].last) return false;
            a = cols[n].first;
            e = cols[n].last + 1;
            return a < e;
        },
        under);
}

void PaintGradientVertCenter(const raster::Pixels& image, const GradientLayerGeometry& g,
                             TColor begin, TColor end, const TRect* clip) {
    const GradientColors c(begin, end);
    const TRect cut = LayerClip(image, g, clip);
    const int half = g.hg / 2;
    for (int n = 0; n <= half; ++n) {
        const TColor colour = c.At(n, half);
        const int y0 = MulDiv(n, half, half), y1 = MulDiv(n + 1, half, half);
        raster::FillRectClipped(image, TRect{0, y0, g.wg, y1}.Moved(g.ox, g.oy), colour, cut);
        raster::FillRectClipped(image, TRect{0, g.hg - y0, g.wg, g.hg - y1}.Moved(g.ox, g.oy),
                                colour, cut);
    }
}

void PaintGradientHorizCenter(const raster::Pixels& image, const GradientLayerGeometry& g,
                              TColor begin, TColor end, const TRect* clip) {
    const GradientColors c(begin, end);
    const TRect cut = LayerClip(image, g, clip);
    const int half = g.wg / 2;
    for (int n = 0; n <= half; ++n) {
        const TColor colour = c.At(n, half);
        const int x0 = MulDiv(n, half, half), x1 = MulDiv(n + 1, half, half);
        raster::FillRectClipped(image, TRect{x0, 0, x1, g.hg}.Moved(g.ox, g.oy), colour, cut);
        raster::FillRectClipped(image, TRect{g.wg - x0, 0, g.wg - x1, g.hg}.Moved(g.ox, g.oy),
                                colour, cut);
    }
}

void FillBands(const raster::Pixels& image, const GradientLayerGeometry& g, TColor c0, TColor c1,
               int top, int bottom, int left, int right, const TRect* clip) {
    const TColor a = ResolveColor(c0), z = ResolveColor(c1);
    const TRect cut = LayerClip(image, g, clip);
    const int span = bottom - top;
    const int bandHeight = span / 56 + 1;
    double r = RedOf(a), gr = GreenOf(a), bl = BlueOf(a);
    const double dr = (RedOf(z) - RedOf(a)) / 56.0, dg = (GreenOf(z) - GreenOf(a)) / 56.0,
                 db = (BlueOf(z) - BlueOf(a)) / 56.0;
    for (int i = 0; i <= 56; ++i) {
        const int y = top + (i * span) / 56;
        const int yEnd = std::min(bottom, y + bandHeight);
        if (yEnd > y)
            raster::FillRectClipped(image, TRect{left, y, right, yEnd}.Moved(g.ox, g.oy),
                                    RGB(int(r), int(gr), int(bl)), cut);
        r += dr;
        gr += dg;
        bl += db;
    }
}
