#pragma once
// TColor: 0x00BBGGRR for an RGB colour, 0x80000000 + index for a system colour,
// 0x1FFFFFFF for clNone. Its text form, resolution of system colours and the
// percentage blend of the transparency pass.

#include <QString>
#include <cstdint>

using TColor = int32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clOlive = 0x00008080;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clPurple = 0x00800080;
constexpr TColor clTeal = 0x00808000;
constexpr TColor clGray = 0x00808080;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clFuchsia = 0x00FF00FF;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | uint32_t(index));
}
constexpr TColor clBackground = SystemColor(0x01);
constexpr TColor clInactiveCaptionText = SystemColor(0x13);
constexpr TColor clBtnFace = SystemColor(0x0F);
constexpr TColor clBtnShadow = SystemColor(0x10);
constexpr TColor clBtnHighlight = SystemColor(0x14);
constexpr TColor clNone = 0x1FFFFFFF;

// Number of rows in the colour name table (16 RGB names, 25 system colours, clNone).
constexpr int kColorNameCount = 42;
struct ColorName {
    const char* name;
    TColor value;
};
// The name table in its search order.
extern const ColorName kColorNames[kColorNameCount];

// A system colour (negative value) becomes the desktop's RGB value; anything else is
// returned unchanged.
TColor ResolveColor(TColor c);

inline int RedOf(TColor c) {
    return c & 0xFF;
}
inline int GreenOf(TColor c) {
    return (c >> 8) & 0xFF;
}
inline int BlueOf(TColor c) {
    return (c >> 16) & 0xFF;
}
// Composes an RGB colour; each argument is cut to its low 8 bits.
inline TColor RGB(int r, int g, int b) {
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The colour's name from the table, or "$" and 8 upper-case hexadecimal digits.
QString FormatColor(TColor c);
// A colour name (case of A-Z ignored) or an integer text; anything else throws
// BrevinError("'<text>' is not a valid integer value").
TColor ParseColor(const QString& text);

// Per channel: percent*over div 100 + round-half-even((100-percent)*under/100), at most 255.
TColor BlendColors(TColor over, TColor under, int percent);

// The colour resolved, each channel raised by amount and capped at 255.
TColor LightenColor(TColor c, int amount);
// The colour resolved, each channel lowered by amount and kept at 0 or above.
TColor DarkenColor(TColor c, int amount);
