#include "renderer/raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace raster {

QImage NewImage(int w, int h) {
    if (w < 1 || h < 1) return QImage();
    QImage image(w, h, QImage::Format_RGB32);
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

namespace {

// Fills the inclusive, ordered span [x0, x1] x [y0, y1], clipped.
void FillSpan(QImage& image, int x0, int y0, int x1, int y1, QRgb pixel) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    if (x0 > x1 || y0 > y1) return;
    for (int y = y0; y <= y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + x0, row + x1 + 1, pixel);
    }
}

}  // namespace

// Ordered edges cover left..right-1; crossed edges cover right+1..left.
Span ColumnsOf(const TRect& r) {
    return r.right >= r.left ? Span{r.left, r.right - 1} : Span{r.right + 1, r.left};
}
Span RowsOf(const TRect& r) {
    return r.bottom >= r.top ? Span{r.top, r.bottom - 1} : Span{r.bottom + 1, r.top};
}

void FillRect(QImage& image, const TRect& r, TColor color) {
    if (image.isNull()) return;
    const Span cols = ColumnsOf(r), rows = RowsOf(r);
    FillSpan(image, cols.first, rows.first, cols.last, rows.last, PixelOf(color));
}

void FillRectClipped(QImage& image, const TRect& r, TColor color, const TRect& clip) {
    if (image.isNull()) return;
    const Span cols = ColumnsOf(r), rows = RowsOf(r);
    FillSpan(image, std::max(cols.first, clip.left), std::max(rows.first, clip.top),
             std::min(cols.last, clip.right - 1), std::min(rows.last, clip.bottom - 1),
             PixelOf(color));
}

void FrameRings(QImage& image, const TRect& r, TColor top, TColor bottom, int w) {
    if (image.isNull() || w <= 0) return;
    const QRgb topPixel = PixelOf(top);
    const QRgb bottomPixel = PixelOf(bottom);
    for (int k = 0; k < w; ++k) {
        const int l = r.left + k, t = r.top + k;
        const int rr = r.right - 1 - k, b = r.bottom - 1 - k;
        if (l > rr || t > b) break;
        FillSpan(image, l, t, l, b - 1, topPixel);   // left column
        FillSpan(image, l, t, rr - 1, t, topPixel);  // top row
        FillSpan(image, rr, t, rr, b, bottomPixel);  // right column
        FillSpan(image, l, b, rr, b, bottomPixel);   // bottom row
    }
}

bool EllipseSpan(const TRect& r, int y, int& a, int& b) {
    const double l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    const double t = std::min(r.top, r.bottom), bb = std::max(r.top, r.bottom);
    if (rr <= l || bb <= t) return false;
    const double cx = (l + rr) / 2, cy = (t + bb) / 2, rx = (rr - l) / 2, ry = (bb - t) / 2;
    const double dy = (y + 0.5 - cy) / ry;
    if (dy < -1 || dy > 1) return false;
    const double half = rx * std::sqrt(1 - dy * dy);
    // Pixel x is inside when its centre x + 0.5 lies within [cx - half, cx + half].
    a = int(std::ceil(cx - half - 0.5));
    b = int(std::floor(cx + half - 0.5)) + 1;
    return a < b;
}

void FillEllipse(QImage& image, const TRect& r, TColor color) {
    if (image.isNull()) return;
    const QRgb pixel = PixelOf(color);
    const int t = std::max(0, std::min(r.top, r.bottom));
    const int b = std::min(image.height(), std::max(r.top, r.bottom));
    for (int y = t; y < b; ++y) {
        int x0, x1;
        if (EllipseSpan(r, y, x0, x1)) FillSpan(image, x0, y, x1 - 1, y, pixel);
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
    const QImage from =
        src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const int y0 = std::max(0, -d.top), y1 = std::min(dh, dst.height() - d.top);
    const int x0 = std::max(0, -d.left), x1 = std::min(dw, dst.width() - d.left);
    for (int y = y0; y < y1; ++y) {
        const int syy = s.top + int(int64_t(y) * sh / dh);
        if (syy < 0 || syy >= from.height()) continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(syy));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(d.top + y)) + d.left;
        for (int x = x0; x < x1; ++x) {
            const int sxx = s.left + int(int64_t(x) * sw / dw);
            if (sxx >= 0 && sxx < from.width()) out[x] = in[sxx];
        }
    }
}

}  // namespace raster

namespace raster {

void BlendWith(QImage& image, TColor over, int percent) {
    if (image.isNull()) return;
    // BlendColors per channel, as one table per channel: the colour over the pixel enters
    // truncated, the pixel rounded half to even.
    const TColor o = ResolveColor(over);
    const int overChannel[3] = {BlueOf(o), GreenOf(o), RedOf(o)};
    uint8_t lut[3][256];
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            lut[ch][v] =
                uint8_t(BlueOf(BlendColors(RGB(0, 0, overChannel[ch]), RGB(0, 0, v), percent)));
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            row[x] = 0xFF000000u | (uint32_t(lut[2][(px >> 16) & 0xFF]) << 16) |
                     (uint32_t(lut[1][(px >> 8) & 0xFF]) << 8) | lut[0][px & 0xFF];
        }
    }
}

QImage ReduceBySampling(const QImage& image, int s) {
    if (image.isNull() || s < 1) return QImage();
    const int W = image.width() / s, H = image.height() / s;
    QImage final(W, H, QImage::Format_RGB32);
    if (final.isNull()) return final;
    if (s == 1) {
        CopyBlock(final, 0, 0, image, 0, 0, W, H);
        return final;
    }
    // Red and blue are summed together in one word (16 bits each, as s*s*255 < 65536 for
    // s <= 16), green in another; the mean divides by s*s exactly through a rounded-up
    // 32-bit reciprocal (exact for sums below 65536).
    const uint32_t area = uint32_t(s) * s;
    const uint64_t recip = ((uint64_t(1) << 32) + area - 1) / area;
    std::vector<uint32_t> rb(W), g(W);
    for (int y = 0; y < H; ++y) {
        std::fill(rb.begin(), rb.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        for (int j = 0; j < s; ++j) {
            const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y * s + j));
            for (int x = 0; x < W; ++x) {
                uint32_t srb = 0, sg = 0;
                for (int k = 0; k < s; ++k) {
                    const uint32_t p = in[k];
                    srb += p & 0x00FF00FFu;
                    sg += p & 0x0000FF00u;
                }
                rb[x] += srb;
                g[x] += sg;
                in += s;
            }
        }
        QRgb* out = reinterpret_cast<QRgb*>(final.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const uint32_t r = uint32_t((uint64_t(rb[x] >> 16) * recip) >> 32);
            const uint32_t b = uint32_t((uint64_t(rb[x] & 0xFFFF) * recip) >> 32);
            const uint32_t gg = uint32_t((uint64_t(g[x] >> 8) * recip) >> 32);
            out[x] = 0xFF000000u | (r << 16) | (gg << 8) | b;
        }
    }
    return final;
}

}  // namespace raster
