#pragma once
// The button's shape on the pixel grid of a render: rounded rectangles, the frame rings that
// follow them, the alpha of a shape's coverage and the drop shadow that CSS box-shadow
// draws. Everything here is integer arithmetic on the pixel grid (the Gaussian's weights
// aside, which are worked out once per shadow), so a render gives the same bytes on every
// machine.

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "renderer/colors.h"
#include "renderer/raster.h"

struct ButtonStyle;

namespace shape {

// Corners in the order of the diameters: top left, top right, bottom right, bottom left.
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// A rectangle with rounded corners. Each corner is a quarter of a circle of `diameter`
// pixels (0 = a square corner) touching the corner's two sides; a pixel belongs to the shape
// when its centre lies inside or on the circle. Diameters are whole pixels, so a circle's
// centre may lie on a pixel's edge or on its centre.
struct RoundedRect {
    TRect rect;
    std::array<int64_t, 4> diameter{};

    // The shape inset by d on every side, as CSS insets a border: each diameter smaller by
    // 2 d, not below 0.
    RoundedRect Inset(int d) const;
    // The pixels of row y inside the shape, [first, second); first >= second when none.
    std::pair<int, int> Span(int y) const;
    bool Square() const { return diameter == std::array<int64_t, 4>{}; }
};

// The pixels (from the corner's side) that a corner of diameter d leaves out of row j of it
// (j counted from the corner's own side, 0 the outermost row).
int CornerInset(int64_t d, int64_t j);

// The button's outline on a working image of w x h pixels at working factor s (s working
// pixels per pixel of the button at scale 1): the style's radius times s on its corners, or
// half the shorter side for a pill, made smaller together where two corners of a side would
// overlap (CSS border-radius).
RoundedRect OutlineOf(const ButtonStyle& style, int w, int h, int s);

// The ring between `outer` and outer.Inset(w), in the colours of raster::FrameRings: `top`
// on the top and left, `bottom` on the bottom and right, split along the 45 degree lines
// through the rectangle's corners (a pixel nearer the right side than the top is on the
// right). Of a square outer the pixels FrameRings paints, in its colours; only within `clip`.
void FrameRing(const raster::Pixels& image, const RoundedRect& outer, TColor top, TColor bottom,
               int w, const TRect* clip);

// Per pixel of a W x H image reduced by s from a working image that `shape` lies on, how
// many of the block's s * s working pixels are inside the shape (row by row).
std::vector<uint16_t> BlockCounts(const RoundedRect& shape, int s, int W, int H);

// Gives `button` (ARGB32, W x H, the plain or keyed reduction of `work` by s) the shape's
// alpha: a block wholly inside keeps its pixel, one wholly outside becomes (0, 0, 0, 0),
// and one partly inside takes its inside pixels that are not `key` (a working pixel's colour,
// alpha byte 0): with k of them alpha = 255 k / s^2 rounded half up and each channel their
// mean, truncated, as the keyed reduction gives it. `work` is the working image after the
// reduction (its transparency blend applied).
void ApplyShapeAlpha(QImage& button, const QImage& work, int s, const RoundedRect& shape,
                     const std::vector<uint16_t>& counts, std::optional<QRgb> key);

// The alpha of a coverage count of s^2 (255 count / s^2 rounded half up).
inline int CoverageAlpha(int count, int s) {
    const int area = s * s;
    return (510 * count + area) / (2 * area);
}

// A drop shadow on an image of `size`, as CSS box-shadow draws it outside a box.
struct DropShadow {
    RoundedRect shape;  // the box's outline grown by the spread and moved, on a grid q finer
    int q = 1;          // the coverage's grid: q x q samples per pixel
    double sigma = 0;   // the Gaussian's standard deviation in pixels (0: no blur)
    TColor color = clBlack;
    int opacity = 100;  // percent
};

// The drop shadow of `style` for a button box at `box` of an image at scale k, with
// coverage samples of q x q per pixel: the outline (OutlineOf at factor k) grown by the
// spread (the corner radii grown with it as CSS grows them), moved by the offset.
DropShadow DropShadowOf(const ButtonStyle& style, const QRect& box, int k, int q);

// The shadow's alpha per pixel of a `width` x `height` image (0..255): its coverage, blurred
// by the Gaussian in two passes (rows, then columns), times the opacity.
std::vector<uint8_t> ShadowAlpha(const DropShadow& shadow, int width, int height);

// `out` (ARGB32, not premultiplied, transparent) gets the shadow in `alpha` (clipped outside
// the button's coverage `buttonAlpha`, W x H at `box`) and the button image (ARGB32) over it
// at `box`. Pixels of the button of alpha 255 are copied as they are.
void CompositeOverShadow(QImage& out, const std::vector<uint8_t>& alpha, TColor color,
                         const QImage& button, const QPoint& at,
                         const std::vector<uint16_t>* counts, int s);

// The image (ARGB32, not premultiplied) over an opaque colour, as a page of that colour
// shows it: RGB32.
QImage OverMatte(const QImage& image, TColor matte);

}  // namespace shape
