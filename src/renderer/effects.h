#pragma once
// Pixel effects on the renderer's images: the box blur of the text shadow, the tiling of
// texture images and the bevel of a textured face.
//
// All functions work on Format_RGB32 images (an image in another format is converted
// first) and leave the unused byte of every pixel they write at 0xFF.

#include <QImage>

#include "renderer/raster.h"

// Blurs the image in place. Every pixel (x, y) gets, per channel, the sum over the pixels
// (i, j) of the image with |i - x| <= r and |j - y| <= r, integer-divided (truncating) by
// the number of those pixels: the window is cut at the edges, pixels outside are neither
// summed nor counted, so a uniform image stays exactly uniform. All sums read the image
// as it was before. A negative r blurs like |r|; r = 0 leaves the image unchanged.
// The cost per pixel does not depend on r; where every pixel but those of a part of the
// image has one colour, only that part grown by 2r is worked on (the rest cannot change).
void BoxBlur(QImage& image, int r);

// The source with every pixel turned into an s x s block. An empty source gives an empty
// image; s below 1 is taken as 1.
QImage EnlargeBy(const QImage& source, int s);

// Draws the part of the source enlarged s times (every pixel an s x s block) with its
// top-left corner at (x, y) of the target, cut to the target; no enlarged copy is made.
// With a key, the pixels of the key's colour (SameColor) are left out. Of a source in
// another format only the part is converted.
void DrawEnlarged(QImage& target, int x, int y, const QImage& source, const QRect& part, int s,
                  const QRgb* key = nullptr);

// Tiles the source, enlarged s times, over rect of the target: with the tile's size
// tw x th, rows = rect.Height() div th + 1 and cols = rect.Width() div tw + 1 tiles are
// copied, tile (col, row) to (rect.left + col * tw, rect.top + row * th). So the tiling
// starts with a whole tile at the rectangle's top-left corner and may reach past its
// right and bottom edges; only the target cuts the tiles. An empty source draws nothing.
void TileBitmap(QImage& target, const TRect& rect, const QImage& source, int s);

// 0 for v < 0, 255 for v > 255, else v.
int ClampByte(int v);

// The texture bevel: a band depth + 1 pixels wide along the four edges, lightened on the
// top and left and darkened on the bottom and right, with mitred corners whose diagonal
// pixels are changed twice. Per channel, lighten(v) = ClampByte(v + (255 - v) * I div 255)
// and darken(v) = ClampByte(v - v * I div 255), div truncating toward zero. The pixels are
// changed in this order, with Wi x Hi the image's size:
//   1. for r = 0 to depth:
//      1.1 for x = r to Wi - 1 - r: lighten (x, r), then darken (x, Hi - 1 - r);
//      1.2 for c = 0 to r: lighten (c, r), darken (Wi - 1 - c, r),
//          lighten (c, Hi - 1 - r), darken (Wi - 1 - c, Hi - 1 - r);
//   2. for y = depth + 1 to Hi - depth - 2 and i = 0 to depth:
//      lighten (i, y), darken (Wi - 1 - i, y).
// A depth that makes the bands overlap or reach past the opposite edge is applied as
// these loops read, with the pixels that fall outside the image skipped; the work stays
// within the image's size whatever the depth. depth <= 0 changes nothing, and so does
// intensity 0. A negative intensity is applied by the same formulas (lighten then
// darkens and darken lightens, clamped to 0..255); the editor never produces one.
void BevelRaised(QImage& image, int depth, int intensity);

// The mirror of BevelRaised: top and left darken, bottom and right lighten. Step 1.1
// lightens (x, Hi - 1 - r), then darkens (x, r); step 1.2 lightens (Wi - 1 - c, r), darkens
// (c, r), lightens (Wi - 1 - c, Hi - 1 - r), darkens (c, Hi - 1 - r); step 2 lightens
// (Wi - 1 - i, y) and darkens (i, y).
void BevelLowered(QImage& image, int depth, int intensity);
