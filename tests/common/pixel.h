#pragma once
// Reading the renderer's images in tests.

#include <QImage>

#include "renderer/raster.h"

// The colour at (x, y), as a TColor.
inline TColor At(const QImage& image, int x, int y) {
    return raster::ColorOf(image.pixel(x, y));
}
