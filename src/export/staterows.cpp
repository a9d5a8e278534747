#include "export/staterows.h"

OverrideTexts FirstHoverOverrides(const StyleValues& values) {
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

OverrideTexts FirstPressedOverrides(const StyleValues& values) {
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
