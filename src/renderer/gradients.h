#pragma once
// Gradient arithmetic and the band gradients shared by the face and the caption.

#include <QImage>
#include <cstdint>
#include <vector>

#include "renderer/colors.h"
#include "renderer/raster.h"

// a * b / c computed exactly and rounded to the nearest integer, halves away from zero.
// A divisor of 0 gives -1.
int MulDiv(int a, int b, int c);

// Two colours, resolved and split, and the step colour(i, n) between them.
struct GradientColors {
    int r0, g0, b0, dr, dg, db;
    GradientColors(TColor begin, TColor end);
    // RGB(r0 + MulDiv(i, dr, n), ...).
    TColor At(int i, int n) const;
};

// 256 vertical bands over columns 0..w-1 and rows 0..h-1: band i covers columns
// MulDiv(i, w, 256) to MulDiv(i + 1, w, 256) - 1 in colour(i, 255). Cut to the image.
// With `clip`, only the pixels inside that (ordered) rectangle are painted.
void PaintGradientHorizontal(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                             const TRect* clip = nullptr);
// The same with 256 horizontal bands over the rows.
void PaintGradientVertical(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                           const TRect* clip = nullptr);

// The bands of PaintGradientHorizontal (vertical = false) or PaintGradientVertical worked
// out once, for painting them piece by piece: Paint(image, clip) paints what the function
// paints with that clip.
class GradientBands {
  public:
    GradientBands(bool vertical, int w, int h, TColor begin, TColor end);
    void Paint(const raster::Pixels& image, const TRect* clip = nullptr) const;

  private:
    struct Band {
        int from, to;  // columns or rows [from, to)
        QRgb pixel;
    };
    bool vertical_;
    raster::Span across_;      // the rows (columns) every band covers
    std::vector<Band> bands_;  // the bands that are not empty, in order
};
// 256 nested rectangles shrinking from (0, 0, w, h) by running double steps w/2/255 and
// h/2/255, each in colour(n, 255).
void PaintGradientRectangle(const raster::Pixels& image, int w, int h, TColor begin, TColor end,
                            const TRect* clip = nullptr);

// ---- face gradients -----------------------------------------------------------------
//
// A face gradient is defined on a layer of wg x hg pixels whose top-left corner sits at
// (ox, oy) of `image`; it is painted straight onto the image, cut to the layer's extent
// and to the image. Pixels the kind does not paint keep what the image holds. With `clip`
// (an ordered rectangle), only the pixels inside it are painted, all on the calling thread;
// without it large layers are shared between two threads.

struct GradientLayerGeometry {
    int ws, hs;  // the button's working width and height
    int wg, hg;  // the layer's size
    int ox = 0, oy = 0;
};

// A rectangle (ordered) filled in one colour before a gradient is painted over it: the
// elliptic and rectangle kinds take it and write its pixels only where no shape of theirs
// lands, so that each pixel is written once.
struct UnderFill {
    TRect rect;
    QRgb pixel;
};

// 156 shrinking ellipses in colour(n, 155); the last one painted on a pixel wins.
void PaintGradientElliptic(const raster::Pixels& image, const GradientLayerGeometry& g,
                           TColor begin, TColor end, const TRect* clip = nullptr,
                           const UnderFill* under = nullptr);
// The rectangle kind on the layer (see PaintGradientRectangle), cut to the layer.
void PaintGradientRectangleLayer(const raster::Pixels& image, const GradientLayerGeometry& g,
                                 TColor begin, TColor end, const TRect* clip = nullptr,
                                 const UnderFill* under = nullptr);
// Rows n and hg - n in colour(n, hg div 2), for n = 0 to hg div 2.
void PaintGradientVertCenter(const raster::Pixels& image, const GradientLayerGeometry& g,
                             TColor begin, TColor end, const TRect* clip = nullptr);
// Columns n and wg - n in colour(n, wg div 2).
void PaintGradientHorizCenter(const raster::Pixels& image, const GradientLayerGeometry& g,
                              TColor begin, TColor end, const TRect* clip = nullptr);
// 57 bands from c0 towards c1 over rows [top, bottom) and columns [left, right) of the
// layer, with running double channel values.
void FillBands(const raster::Pixels& image, const GradientLayerGeometry& g, TColor c0, TColor c1,
               int top, int bottom, int left, int right, const TRect* clip = nullptr);
