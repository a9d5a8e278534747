#include "renderer/gradients.h"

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

void PaintGradientHorizontal(QImage& image, int w, int h, TColor begin, TColor end) {
    const GradientColors c(begin, end);
    for (int i = 0; i < 256; ++i) {
        const int x0 = MulDiv(i, w, 256), x1 = MulDiv(i + 1, w, 256);
        if (x1 > x0) raster::FillRect(image, {x0, 0, x1, h}, c.At(i, 255));
    }
}

void PaintGradientVertical(QImage& image, int w, int h, TColor begin, TColor end) {
    const GradientColors c(begin, end);
    for (int i = 0; i < 256; ++i) {
        const int y0 = MulDiv(i, h, 256), y1 = MulDiv(i + 1, h, 256);
        if (y1 > y0) raster::FillRect(image, {0, y0, w, y1}, c.At(i, 255));
    }
}

void PaintGradientRectangle(QImage& image, int w, int h, TColor begin, TColor end) {
    const GradientColors c(begin, end);
    double l = 0, r = w, t = 0, b = h;
    const double dx = double(w) / 2 / 255, dy = double(h) / 2 / 255;
    for (int n = 0; n <= 255; ++n) {
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        raster::FillRect(image, {int(l), int(t), int(r), int(b)}, c.At(n, 255));
    }
}
