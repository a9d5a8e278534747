#pragma once
// Raster operations on the renderer's images.
//
// Every image of the renderer is a QImage in Format_RGB32: one pixel is four bytes in
// memory, blue, green, red and an unused 0xFF, so pixel loops read and write rows as
// blue-green-red like a 24-bit image, and QPainter draws on it on its fastest path.

#include <QImage>
#include <functional>
#include <vector>

#include "renderer/colors.h"

// A rectangle with inclusive left/top and exclusive right/bottom edges. Unlike QRect its
// edges may cross (right < left or bottom < top); the fill rule below gives that meaning.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TRect&) const = default;
    TRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    // For ordered rectangles: the common part (empty when they do not meet) and the
    // smallest rectangle holding both (an empty one adds nothing).
    TRect Intersected(const TRect& o) const;
    TRect United(const TRect& o) const;
};

namespace raster {

// The pixels of an RGB32 image, for loops that share one image between two threads:
// QImage's own row access may detach and so must not run on two threads at once; the
// view takes the image's bits once, on the calling thread. A null image gives an empty
// view. Every function below that takes a view also takes a QImage that way.
struct Pixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int width = 0, height = 0;
    Pixels() = default;
    Pixels(QImage& image);  // NOLINT: implicit on purpose
    bool Null() const { return bits == nullptr; }
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }
};
// The same for reading only; the image is not detached.
struct ConstPixels {
    const uchar* bits = nullptr;
    qsizetype stride = 0;
    int width = 0, height = 0;
    ConstPixels() = default;
    ConstPixels(const QImage& image);  // NOLINT: implicit on purpose
    ConstPixels(const Pixels& p)
        : bits(p.bits), stride(p.stride), width(p.width), height(p.height) {}
    bool Null() const { return bits == nullptr; }
    const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(bits + y * stride); }
};

// The pixel value of a colour in the images (system colours resolved).
inline QRgb PixelOf(TColor c) {
    const TColor r = ResolveColor(c);
    return 0xFF000000u | (uint32_t(RedOf(r)) << 16) | (uint32_t(GreenOf(r)) << 8) |
           uint32_t(BlueOf(r));
}
// The colour of a pixel value.
inline TColor ColorOf(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
// Compares colours, ignoring the unused byte.
inline bool SameColor(QRgb a, QRgb b) {
    return ((a ^ b) & 0x00FFFFFFu) == 0;
}

// A new image of w x h, all white. A size below 1 gives an empty image.
QImage NewImage(int w, int h);
// Resizes to w x h: the overlapping part keeps its pixels, a newly covered part is white.
// Resizing to the current size changes nothing.
void Resize(QImage& image, int w, int h);

// Fills a rectangle. A rectangle whose right edge lies left of its left edge covers the
// columns right + 1 to left inclusive; a bottom above the top covers rows bottom + 1 to top.
// Clipped to the image.
void FillRect(const Pixels& image, const TRect& r, TColor color);
// The same, cut to `clip` (an ordered rectangle) as well as to the image.
void FillRectClipped(const Pixels& image, const TRect& r, TColor color, const TRect& clip);
// The columns [first, last] and rows [top, bottom] (inclusive) that a fill of r covers.
struct Span {
    int first, last;
};
Span ColumnsOf(const TRect& r);
Span RowsOf(const TRect& r);

// Draws w nested one-pixel rings on r, ring k on r shrunk by k. With l, t the first and
// r, b the last column and row of a ring: the top colour covers column l at rows t..b-1
// and row t at columns l..r-1; the bottom colour covers column r at rows t..b and row b at
// columns l..r. Rings stop where they would cross the middle; w <= 0 draws nothing.
// With `clip`, only the pixels inside that (ordered) rectangle are drawn.
void FrameRings(const Pixels& image, const TRect& r, TColor top, TColor bottom, int w,
                const TRect* clip = nullptr);

// Fills the ellipse inscribed in r, without outline. A box with crossed corners is taken
// with its corners swapped. A pixel belongs to the ellipse when its centre does.
void FillEllipse(QImage& image, const TRect& r, TColor color);
// The columns [a, b) of row y that the ellipse inscribed in r covers; false when none.
bool EllipseSpan(const TRect& r, int y, int& a, int& b);
// The same with the ellipse's centre and radii worked out once for many rows.
class EllipseShape {
  public:
    explicit EllipseShape(const TRect& r);
    bool Span(int y, int& a, int& b) const {
        return y >= first_ && y <= last_ && SpanOfCoveredRow(y, a, b);
    }

  private:
    bool SpanOfCoveredRow(int y, int& a, int& b) const;
    bool empty_;
    double cx_, cy_, rx_, ry_;
    int64_t first_ = 1, last_ = 0;  // the rows the ellipse reaches (none: first > last)
};

// Draws src onto dst with its top-left at (x, y), opaque.
void DrawImage(QImage& dst, const QImage& src, int x, int y);
// As DrawImage, but source pixels whose colour equals key exactly leave dst unchanged.
void DrawImageKeyed(QImage& dst, const QImage& src, int x, int y, TColor key);

// The smallest rectangle holding every pixel inside `area` whose colour is not white;
// empty when there is none.
TRect InkBounds(const QImage& image, const TRect& area);

// The two keyed draws of a masked caption, for the pixels inside r only: where the mask
// (the size of the layer) is not black, the layer takes the mask's pixel; then where the
// layer is not white, `work` takes the layer's pixel. The same as DrawImageKeyed(layer,
// mask, 0, 0, clBlack) and DrawImageKeyed(work, layer, 0, 0, clWhite) cut to r.
void CompositeMasked(const Pixels& work, const Pixels& layer, const ConstPixels& mask,
                     const TRect& r);

// Copies the w x h block at (sx, sy) of src to (dx, dy) of dst. Source pixels outside src
// copy nothing; destination pixels outside dst are cut.
void CopyBlock(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h);
// Copies the pixels of src inside r to the same place of dst, cut to both.
void CopyRect(const Pixels& dst, const ConstPixels& src, const TRect& r);

// Stretches the rectangle s of src onto the rectangle d of dst; enlarging replicates
// pixels (nearest neighbour).
void StretchCopy(QImage& dst, const TRect& d, const QImage& src, const TRect& s);

}  // namespace raster

namespace raster {

// Replaces every pixel p by BlendColors(over, p, percent). For percent in 0..100 the
// pixels go through vector registers of up to `vectorWidth` pixels, the widest the
// processor has by default.
void BlendWith(QImage& image, TColor over, int percent, int vectorWidth = 16);
// The vector widths in pixels the blend can use on this processor, for tests that check
// each of them.
std::vector<int> BlendVectorWidths();

// The image reduced by s in each direction: every channel of a result pixel is the sum of
// that channel over its s x s block, integer-divided by s * s. The image's size must be a
// multiple of s; s = 1 gives a copy.
QImage ReduceBySampling(const QImage& image, int s);
// BlendWith(image, over, percent) followed by ReduceBySampling(image, s), in one pass over
// the image.
QImage BlendAndReduce(QImage& image, TColor over, int percent, int s);

// The transparency blend of BlendWith.
struct Blend {
    TColor over;
    int percent;
};
// An alpha channel made from a key colour while an image is reduced by s: `keyed` becomes
// a W x H image in ARGB32 (not premultiplied). Of a block's s * s pixels (after the blend),
// those of exactly the key's colour are left out: with k others, alpha = (510 k + s^2) div
// (2 s^2), that is 255 k / s^2 rounded half up, and each colour channel is the sum of that
// channel over the others div k; a block without others is (0, 0, 0, 0).
struct KeyedReduction {
    TColor key;
    QImage* keyed;
};

// ReduceBySampling(image, s), or BlendAndReduce when `blend` is given, with the rows
// finished just before they are read: finish(y0, y1) is called once for every band of
// rows [y0, y1) of the image, the bands covering all rows, each a whole number of s-row
// blocks (the last one may end with the rows below the last whole block). While a band is
// still in the cache it is blended and reduced. Bands may be finished on two threads at
// once; finish must only change its own rows, of any image, and must not touch QImage row
// access (see Pixels).
// With `key`, the keyed image is made in the same pass. The column sums run on vectors of
// up to `vectorWidth` pixels (0: the widest the processor has; 4: SSE2) or, for a negative
// width, in the plain loops; for tests that compare them.
QImage ReduceInBands(QImage& image, int s, const Blend* blend,
                     const std::function<void(int, int)>& finish,
                     const KeyedReduction* key = nullptr, int vectorWidth = 0);

}  // namespace raster
