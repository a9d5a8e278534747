#pragma once
// The transparency blend of a row of pixels: by tables, or by arithmetic on the widest
// vector registers the processor has (SSE2, AVX2, AVX-512), chosen at run time. The
// raster code's blend and reduction loops share it.

#include <QColor>
#include <cstdint>

#include "renderer/colors.h"

namespace raster {

// BlendColors(over, p, percent) for every value of each channel of p: the colour over the
// pixel enters truncated, the pixel rounded half to even.
struct BlendTables {
    uint8_t blue[256], green[256], red[256];
    // For percent in 0..100 the same by arithmetic on 16-bit lanes (blue, green, red, the
    // unused byte): v * mul, divided by 100 half to even, plus add.
    // The pattern of eight lanes is repeated to fill the widest register.
    bool arithmetic = false;
    int16_t mul[32], add[32];
};

BlendTables MakeBlendTables(TColor over, int percent);

inline QRgb Blended(QRgb px, const BlendTables& t) {
    return 0xFF000000u | (uint32_t(t.red[(px >> 16) & 0xFF]) << 16) |
           (uint32_t(t.green[(px >> 8) & 0xFF]) << 8) | t.blue[px & 0xFF];
}

using BlendRowFn = int (*)(QRgb*, int, int, const BlendTables&);

// The widest vector blend of at most `width` pixels (nullptr: none).
BlendRowFn BlendOfWidth(int width);

// Blends the n pixels at row in place, with vectors of up to `width` pixels and the
// narrowest one for what remains; width 0 uses the tables alone.
void BlendRow(QRgb* row, int n, const BlendTables& t, int width = 16);

}  // namespace raster
