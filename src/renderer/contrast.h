#pragma once
// The contrast of a caption against the face behind it, read from a rendered image, as the
// Web Content Accessibility Guidelines 2.x measure it: each colour's relative luminance L
// (sRGB channels made linear, 0.2126 R + 0.7152 G + 0.0722 B) and the ratio
// (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from 1 to 21. Level AA asks 4.5:1
// of normal text and 3:1 of large text (18 points, or 14 points bold: 24 and 18.66 pixels at
// the fixed 96 dots per inch).
//
// A caption's pixels have no one colour (anti-aliased edges, gradients, textures, shadows
// around them), so both sides are medians over the image:
// - the text pixels are those its mask covers for at least three quarters of the most any
//   pixel of the caption is covered (glyph cores; the mask is the caption drawn alone, in
//   black on white, reduced as the image is);
// - the face pixels are those of the text rectangle the mask does not touch at all;
// - pixels that are not opaque (outside a shape, made transparent by a key colour) are
//   neither.
// The median of each side's luminances (of an even count, the mean of the middle two) is its
// luminance. A caption without such pixels on either side (blank, or covering every pixel
// of its rectangle) has no figure.

#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

#include "renderer/textdraw.h"

struct CaptionContrast {
    double ratio = 1;           // from 1 to 21
    double text = 0, face = 0;  // the two sides' median relative luminances
    bool large = false;         // the caption's font counts as large text
    // What AA asks of this caption: 3 for large text, else 4.5.
    double Needed() const { return large ? 3.0 : 4.5; }
    // (The hair of ContrastFigure's rounding: a ratio that reads 4.5 meets 4.5.)
    bool MeetsAA() const { return ratio + 1e-9 >= Needed(); }
    bool operator==(const CaptionContrast&) const = default;
};

// The relative luminance of a pixel's colour, from 0 (black) to 1 (white).
double RelativeLuminance(QRgb pixel);
// (lighter + 0.05) / (darker + 0.05) of two relative luminances.
double ContrastRatio(double a, double b);
// At least 18 points, or 14 points bold (the size's sign is ignored, as the render ignores
// it).
bool IsLargeText(const CaptionFont& font);

// The caption's contrast in `image` (RGB32, or ARGB32 whose pixels not opaque are left
// out) from its coverage (Grayscale8, 0 none to 255 full), whose pixel (0, 0) lies at `at`
// of the image; coverage pixels outside the image are left out.
std::optional<CaptionContrast> MeasureContrast(const QImage& image, const QImage& coverage,
                                               QPoint at, bool large);

// The coverage of a mask (RGB32, black ink on white) reduced by `factor` as the render
// reduces its working image: 255 minus each reduced pixel's blue. The mask's sides are
// whole multiples of the factor. Null when it cannot be made.
QImage CoverageOfMask(QImage& mask, int factor);

// The ratio as a figure, rounded down (a figure never reads as reaching a level the ratio
// misses): with one decimal, "3.1", for people; with `decimals` 2 for --json.
QString ContrastFigure(double ratio, int decimals = 1);
