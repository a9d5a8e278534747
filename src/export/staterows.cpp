#include "export/staterows.h"

#include <algorithm>
#include <cmath>

namespace {

// The sRGB curve and its inverse, on values 0..1.
double Linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Encoded(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace

TColor HalfwayToGrey(TColor c) {
    const TColor rgb = ResolveColor(c);
    const double r = Linear(RedOf(rgb) / 255.0), g = Linear(GreenOf(rgb) / 255.0),
                 b = Linear(BlueOf(rgb) / 255.0);
    const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const auto channel = [l](double v) {
        return std::clamp(int(std::lround(255 * Encoded((v + l) / 2))), 0, 255);
    };
    return RGB(channel(r), channel(g), channel(b));
}

OverrideTexts FirstHoverOverrides(const StyleValues& values, const OverridesOn&) {
    OverrideTexts out;
    const ButtonStyle& s = values.style;
    constexpr int kStep = 40;
    out[QStringLiteral("colors.background")] = FormatColor(LightenColor(s.FColor, kStep));
    if (s.FUseGradient) {
        out[QStringLiteral("gradient.begincolor")] =
            FormatColor(LightenColor(s.FColorBegin, kStep));
        out[QStringLiteral("gradient.endcolor")] = FormatColor(LightenColor(s.FColorEnd, kStep));
    }
    return out;
}

OverrideTexts FirstPressedOverrides(const StyleValues& values, const OverridesOn&) {
    OverrideTexts out;
    const ButtonStyle& s = values.style;
    // Down, or glossy down for a glossy button.
    out[QStringLiteral("dimensions.butup")] = QString::number(values.butUp == 3 ? 4 : 1);
    // The text rectangle moves one pixel right; it moves down by what its vertical
    // alignment makes of a larger top margin (the bottom stays).
    out[QStringLiteral("dimensions.leftmar")] = QString::number(s.FLeftMargin + 1);
    out[QStringLiteral("dimensions.rightmar")] = QString::number(s.FRightMargin - 1);
    const int down = values.vAlign == 1 ? 2 : 1;  // centred: half of the margin
    out[QStringLiteral("dimensions.topmar")] = QString::number(s.FTopMargin + down);
    // A pressed button sits closer to the page: half the drop shadow's offset and blur
    // (halved toward zero, so -3 gives -1).
    if (s.FDropShadow) {
        out[QStringLiteral("dropshadow.x")] = QString::number(s.FDropShadowX / 2);
        out[QStringLiteral("dropshadow.y")] = QString::number(s.FDropShadowY / 2);
        out[QStringLiteral("dropshadow.blur")] = QString::number(s.FDropShadowBlur / 2);
    }
    return out;
}

OverrideTexts FirstFocusOverrides(const StyleValues&, const OverridesOn& on) {
    const auto hover = on.find(ButtonState::Hover);
    OverrideTexts out = hover != on.end() ? hover->second : OverrideTexts();
    out[QStringLiteral("ring.width")] = QString::number(kFirstFocusRingWidth);
    out[QStringLiteral("ring.color")] = FormatColor(kFirstFocusRingColor);
    return out;
}

OverrideTexts FirstDisabledOverrides(const StyleValues& values, const OverridesOn&) {
    OverrideTexts out;
    const ButtonStyle& s = values.style;
    const auto grey = [&](const char* key, TColor c) {
        out[QLatin1String(key)] = FormatColor(HalfwayToGrey(c));
    };
    grey("colors.background", s.FColor);
    grey("colors.font", s.FFont.color);
    if (s.FUseGradient) {
        grey("gradient.begincolor", s.FColorBegin);
        grey("gradient.endcolor", s.FColorEnd);
    }
    if (s.FUseGradText) {
        grey("gradientT.begincolor", s.FBeginClrText);
        grey("gradientT.endcolor", s.FEndClrText);
    }
    out[QStringLiteral("shadow.use")] = QStringLiteral("0");
    out[QStringLiteral("dropshadow.use")] = QStringLiteral("0");
    return out;
}
