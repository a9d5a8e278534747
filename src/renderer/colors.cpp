/*
 * Converts colours between their numeric value and their text form, and does the per-channel
 * arithmetic for blending, lightening and darkening. Formatting and parsing search the same name
 * table, one by value and the other by name, and fall back to a number. The arithmetic first
 * resolves system colours to RGB, then handles each channel separately and packs the results
 * again.
 */
#include "renderer/colors.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/strtoint.h"
#include "platform/syscolors.h"

// Keep the row count equal to kColorNameCount: a missing row would leave a null name, which
// SameNameText dereferences.
const ColorName kColorNames[kColorNameCount] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clScrollBar", SystemColor(0x00)},
    {"clBackground", SystemColor(0x01)},
    {"clActiveCaption", SystemColor(0x02)},
    {"clInactiveCaption", SystemColor(0x03)},
    {"clMenu", SystemColor(0x04)},
    {"clWindow", SystemColor(0x05)},
    {"clWindowFrame", SystemColor(0x06)},
    {"clMenuText", SystemColor(0x07)},
    {"clWindowText", SystemColor(0x08)},
    {"clCaptionText", SystemColor(0x09)},
    {"clActiveBorder", SystemColor(0x0A)},
    {"clInactiveBorder", SystemColor(0x0B)},
    {"clAppWorkSpace", SystemColor(0x0C)},
    {"clHighlight", SystemColor(0x0D)},
    {"clHighlightText", SystemColor(0x0E)},
    {"clBtnFace", SystemColor(0x0F)},
    {"clBtnShadow", SystemColor(0x10)},
    {"clGrayText", SystemColor(0x11)},
    {"clBtnText", SystemColor(0x12)},
    {"clInactiveCaptionText", SystemColor(0x13)},
    {"clBtnHighlight", SystemColor(0x14)},
    {"cl3DDkShadow", SystemColor(0x15)},
    {"cl3DLight", SystemColor(0x16)},
    {"clInfoText", SystemColor(0x17)},
    {"clInfoBk", SystemColor(0x18)},
    {"clNone", 0x1FFFFFFF},
};

namespace {

// Maps A-Z to a-z; the direction does not matter because both sides of the comparison pass through
// it.
char16_t FoldAsciiUpper(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Equal apart from the case of A-Z; no other character is folded.
bool SameNameText(const QString& text, const char* name) {
    qsizetype i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        const char16_t a = FoldAsciiUpper(text[i].unicode());
        const char16_t b = FoldAsciiUpper(char16_t(static_cast<unsigned char>(name[i])));
        if (a != b) return false;
    }
    // The name has ended here, so leftover text such as the "X" of "clRedX" means no match.
    return i == text.size();
}

// (num / 100) rounded to the nearest integer, ties to the even neighbour; num >= 0.
int DivideBy100HalfEven(int num) {
    int q = num / 100;
    const int r = num % 100;
    // 250 stays at 2 and 350 goes from 3 to 4, while 251 becomes 3.
    if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
    return q;
}

int BlendChannel(int over, int under, int percent) {
    // Expects percent within 0..100. The first term truncates and the second rounds: over 255,
    // under 128 at 40 percent gives 102 + 77 = 179.
    const int value = percent * over / 100 + DivideBy100HalfEven((100 - percent) * under);
    return value > 255 ? 255 : value;
}

}  // namespace

TColor ResolveColor(TColor c) {
    // System colours have the top bit set and so are negative; the low byte is the index. clNone
    // is positive and passes through.
    if (c < 0) return static_cast<TColor>(SystemColorRGB(c & 0xFF));
    return c;
}

QString FormatColor(TColor c) {
    for (const ColorName& row : kColorNames) {
        // Compares the unresolved value, so a system colour keeps its own name even when its RGB
        // equals a named colour.
        if (row.value == c) return QString::fromLatin1(row.name);
    }
    return QString::asprintf("$%08X", static_cast<uint32_t>(c));
}

TColor ParseColor(const QString& text) {
    for (const ColorName& row : kColorNames) {
        if (SameNameText(text, row.name)) return row.value;
    }
    int32_t value = 0;
    if (TryStrToInt(text, value)) return value;
    throw BrevinError(QString("'%1' is not a valid integer value").arg(text));
}

TColor BlendColors(TColor over, TColor under, int percent) {
    const TColor o = ResolveColor(over);
    const TColor u = ResolveColor(under);
    return RGB(BlendChannel(RedOf(o), RedOf(u), percent),
               BlendChannel(GreenOf(o), GreenOf(u), percent),
               BlendChannel(BlueOf(o), BlueOf(u), percent));
}

TColor LightenColor(TColor c, int amount) {
    const TColor r = ResolveColor(c);
    // RGB masks to 8 bits, so without the cap 200 + 100 would wrap to 44.
    return RGB(std::min(255, RedOf(r) + amount), std::min(255, GreenOf(r) + amount),
               std::min(255, BlueOf(r) + amount));
}

TColor DarkenColor(TColor c, int amount) {
    const TColor r = ResolveColor(c);
    // The floor matters likewise: 30 - 50 would be masked to 236 rather than 0.
    return RGB(std::max(0, RedOf(r) - amount), std::max(0, GreenOf(r) - amount),
               std::max(0, BlueOf(r) - amount));
}
