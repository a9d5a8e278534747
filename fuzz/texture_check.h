#pragma once
// What every texture reader must give for an image it accepts: an opaque RGB32 image of an
// allowed size, every pixel written.

#include <QImage>

#include "export/textures.h"
#include "support.h"

namespace fuzz {

inline void CheckTexture(const QImage& image) {
    FUZZ_CHECK(image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(TextureSizeAllowed(image.width(), image.height()));
    // Reading every pixel lets the sanitizers see each one.
    uint32_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            FUZZ_CHECK(qAlpha(line[x]) == 255, "pixel %d,%d not opaque", x, y);
            sum += line[x];
        }
    }
    Keep(sum);
}

}  // namespace fuzz
