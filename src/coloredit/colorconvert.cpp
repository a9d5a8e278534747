/*
 * Converts colours between TColor, RGB fractions and HSV, and turns them into the text the colour
 * editor shows and copies. The text functions take the channels with RedOf, GreenOf and BlueOf and
 * build on ColorToHex, or on HsvOf followed by HsvTriple. A colour without hue travels as a
 * not-a-number H: RGBtoHSV produces it, G3 prints it and HSVtoRGB insists on it when S is 0. The
 * functions keep no state apart from the chart, which is computed once through HSVtoRGB.
 */
#include "coloredit/colorconvert.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// "%.3g" with the user's decimal separator; a missing hue is "NAN".
QString G3(double x) {
    if (std::isnan(x)) return QStringLiteral("NAN");
    // to_chars is printf's "%.3g" in the C locale; only the separator is localised.
    char buf[32];
    // Three significant digits with sign and exponent fit easily in 32 characters, so only the end
    // pointer is used. No terminator is written, hence the explicit length below.
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 3).ptr;
    return QString::fromLatin1(buf, end - buf).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

HSV HsvOf(TColor c) {
    return RGBtoHSV(RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

QString HsvTriple(const HSV& hsv) {
    return G3(hsv.h) + QLatin1Char(' ') + G3(hsv.s) + QLatin1Char(' ') + G3(hsv.v);
}

int Channel255(double fraction) {
    // nearbyint rounds halves to even in the default rounding mode, so 127.5 gives 128 and 126.5
    // gives 126.
    return int(std::nearbyint(fraction * 255.0));
}

}  // namespace

QString ColorToHex(TColor c) {
    return QStringLiteral("%1%2%3")
        .arg(RedOf(c), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(c), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor InvertColor(TColor c) {
    return TColor(0xFFFFFF - (uint32_t(c) & 0xFFFFFF));
}

int GrayValue(TColor c) {
    return (RedOf(c) + GreenOf(c) + BlueOf(c)) / 3;
}

TColor MixColors(TColor c, TColor blend, int percent) {
    // The test runs before resolving, so a system colour mixed with itself comes back as the same
    // system value and not as plain RGB.
    if (c == blend) return c;
    c = ResolveColor(c);
    blend = ResolveColor(blend);
    const float p = float(std::clamp(percent, 0, 100)) / 100.0f;
    auto mix = [p](int a, int b) {
        // The distance is rounded as a positive number and then added or subtracted. At 50
        // percent, 0 towards 255 moves by 128 to 128, and 255 towards 0 moves by 128 to 127.
        if (b < a)
            a -= int(std::nearbyint(double(p) * (a - b)));
        else
            a += int(std::nearbyint(double(p) * (b - a)));
        return std::clamp(a, 0, 255);
    };
    return RGB(mix(RedOf(c), RedOf(blend)), mix(GreenOf(c), GreenOf(blend)),
               mix(BlueOf(c), BlueOf(blend)));
}

HSV RGBtoHSV(double r, double g, double b) {
    const double v = std::max({r, g, b});
    const double delta = v - std::min({r, g, b});
    const double s = v != 0 ? delta / v : 0;
    double h = std::numeric_limits<double>::quiet_NaN();
    // With s at 0 all channels are equal and delta is 0, so skipping this block avoids the
    // division and leaves h not-a-number.
    if (s != 0) {
        if (r == v)
            h = 60 * (g - b) / delta;
        else if (g == v)
            h = 120 + 60 * (b - r) / delta;
        else
            h = 240 + 60 * (r - g) / delta;
        // Only the red sector can go negative, when blue exceeds green: (1, 0, 0.5) gives -30,
        // which becomes 330.
        if (h < 0) h += 360;
    }
    return {h, s, v};
}

void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b) {
    if (s == 0) {
        if (!std::isnan(h)) throw EColorError(QStringLiteral("HSVtoRGB:  S = 0 and H has a value"));
        r = g = b = v;
        return;
    }
    // A full turn is red again. Without this hh would be 6 and the range test would reject it; the
    // last chart column passes exactly 360.
    if (h == 360) h = 0;
    const double hh = h / 60;
    // A hue outside 0..360 (or none at all) gives no sector; the outputs stay as they are.
    if (!(hh >= 0 && hh < 6)) return;
    // The whole part selects one of six 60 degree sectors and f is the position inside it. Hue 90
    // with s = v = 1 gives i = 1 and f = 0.5, so q = 0.5 and the result is (0.5, 1, 0).
    const int i = int(hh);
    const double f = hh - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
    }
}

std::array<TColor, 256> ColorChart() {
    // Built on first use, then handed out as a copy.
    static const std::array<TColor, 256> chart = [] {
        std::array<TColor, 256> cells{};
        for (int c = 0; c < 32; ++c) cells[c] = RGB(c * 8, c * 8, c * 8);
        for (int row = 1; row < 8; ++row)
            for (int c = 0; c < 32; ++c) {
                double r = 0, g = 0, b = 0;
                // Rows start at 1, so the saturation is at least 1/7 and the check for S = 0
                // cannot throw. Row 7, column 0 has hue 11.25 and gives (255, 48, 0).
                HSVtoRGB((c + 1) * 360.0 / 32, row / 7.0, 1, r, g, b);
                cells[row * 32 + c] = RGB(Channel255(r), Channel255(g), Channel255(b));
            }
        return cells;
    }();
    return chart;
}

QString HexText(TColor c) {
    return QLatin1Char('#') + ColorToHex(c);
}

QString DecimalText(TColor c) {
    return FormatColor(c);
}

QString RgbText(TColor c) {
    return QStringLiteral("%1,%2,%3").arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c));
}

QString HsvText(TColor c) {
    return HsvTriple(HsvOf(c));
}

QString ChartHoverText(TColor c) {
    return QStringLiteral("rgb(%1 %2 %3) hsv(%4)")
        .arg(RedOf(c))
        .arg(GreenOf(c))
        .arg(BlueOf(c))
        .arg(HsvTriple(HsvOf(c)));
}

QString MagnifierText(int x, int y, TColor c) {
    return QStringLiteral("%1, %2  #%3").arg(x).arg(y).arg(ColorToHex(c));
}
