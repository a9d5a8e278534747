#pragma once
// The arithmetic of the colour editor. Apart from MixColors every function reads red,
// green and blue straight from the colour's three low bytes, so a system colour is
// handled through its stored value, not through its current screen colour.

#include <QString>
#include <array>

#include "platform/error.h"
#include "renderer/colors.h"

class EColorError : public BrevinError {
  public:
    using BrevinError::BrevinError;
};

// Six upper-case hex digits: red, green, blue.
QString ColorToHex(TColor c);
// 0xFFFFFF minus the low 24 bits: every channel becomes 255 - channel, high byte 0.
TColor InvertColor(TColor c);
// (red + green + blue) div 3.
int GrayValue(TColor c);
// Both colours resolved, then each channel moved percent % (clamped to 0..100) of the
// way towards the blend colour, rounding halves to even. Equal values return c.
TColor MixColors(TColor c, TColor blend, int percent);

// H in degrees (0 <= H < 360), not-a-number for a colour without hue; S and V 0..1.
struct HSV {
    double h, s, v;
};
// R, G and B are fractions 0..1.
HSV RGBtoHSV(double r, double g, double b);
// Fractions 0..1 out. S = 0 needs a not-a-number H (EColorError otherwise). A hue
// outside 0..360 leaves r, g and b unchanged.
void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b);

// The editor's chart: 8 rows x 32 columns, row-major. Row 0 holds the greys 0, 8 .. 248,
// rows 1..7 the hues (c + 1) x 360 / 32 at saturation row / 7 and full value.
std::array<TColor, 256> ColorChart();

// "#" and ColorToHex.
QString HexText(TColor c);
// FormatColor: the colour's name, else "$" and eight hex digits.
QString DecimalText(TColor c);
// "red,green,blue" in decimal.
QString RgbText(TColor c);
// H, S and V with three significant digits, one space apart; no hue shows as "NAN".
QString HsvText(TColor c);
// "rgb(r g b) hsv(h s v)" for the chart cell under the mouse.
QString ChartHoverText(TColor c);
// "x, y  #RRGGBB" for the magnifier.
QString MagnifierText(int x, int y, TColor c);
