/*
 * Turns a colour into upper-case hex text and typed text back into a colour. ParseColorText trims
 * and lower-cases the text, then picks one reader by its form: hex digits after a "#", channels
 * inside "rgb(...)", or a colour name. The helpers rely on that lower-casing, and a failure in a
 * chosen reader is final, with no other form tried.
 */
#include "ui/colortext.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

#include "renderer/raster.h"

QString SwatchHex(TColor color) {
    const QRgb pixel = raster::PixelOf(color);
    return QStringLiteral("#%1%2%3")
        .arg(qRed(pixel), 2, 16, QLatin1Char('0'))
        .arg(qGreen(pixel), 2, 16, QLatin1Char('0'))
        .arg(qBlue(pixel), 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

// Digits of a lower-case text.
bool IsHexDigits(const QString& text) {
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f')) return false;
    return !text.isEmpty();
}

std::optional<TColor> ParseHex(const QString& digits) {
    if (!IsHexDigits(digits) || (digits.size() != 3 && digits.size() != 6)) return std::nullopt;
    // Each short digit is doubled, so "4af" becomes "44aaff". Starting from a QString makes the
    // sums join text instead of adding characters.
    const QString six = digits.size() == 3 ? QString(digits[0]) + digits[0] + digits[1] +
                                                 digits[1] + digits[2] + digits[2]
                                           : digits;
    const uint value = six.toUInt(nullptr, 16);
    // For "4d8bff" the arguments are 0x4D, 0x4D8B and 0x4D8BFF, so RGB has to keep just the low
    // byte of each.
    return RGB(int(value >> 16), int(value >> 8), int(value));
}

// One channel of rgb(): 0..255, or 0..100 %.
std::optional<int> Channel(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([0-9]{1,3})(\\.[0-9]+)?(%?)$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const double value = (m.captured(1) + m.captured(2)).toDouble();
    if (m.captured(3).isEmpty()) {
        // A fraction is taken only with a percent sign: "12.5" is refused, "12.5%" is not.
        if (!m.captured(2).isEmpty() || value > 255) return std::nullopt;
        return int(value);
    }
    if (value > 100) return std::nullopt;
    // Rounds to the nearest step: "50%" gives 127.5 + 0.5, so 128.
    return int(value * 255 / 100 + 0.5);
}

std::optional<TColor> ParseRgb(const QString& inside) {
    // The comma form is tried first and takes the blanks around it, so "1 , 2 3" gives three
    // parts. A doubled comma leaves an empty part, which Channel refuses.
    const QStringList parts =
        inside.trimmed().split(QRegularExpression(QStringLiteral("\\s*,\\s*|\\s+")));
    std::optional<int> channels[3];
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i) ok = (channels[i] = Channel(parts[i])).has_value();
    if (!ok) return std::nullopt;
    return RGB(*channels[0], *channels[1], *channels[2]);
}

}  // namespace

std::optional<TColor> ParseColorText(const QString& typed) {
    const QString text = typed.trimmed().toLower();
    if (text.startsWith(u'#')) return ParseHex(text.mid(1));
    static const QRegularExpression rgb(QStringLiteral("^rgb\\s*\\((.*)\\)$"));
    if (const QRegularExpressionMatch m = rgb.match(text); m.hasMatch())
        return ParseRgb(m.captured(1));
    // The CSS names are the SVG names Qt knows, and rebeccapurple; "transparent" is no
    // colour a slot can hold.
    if (text == QLatin1String("rebeccapurple")) return RGB(0x66, 0x33, 0x99);
    static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
    // Without its own test "transparent" would lose its alpha below and come out as black.
    if (letters.match(text).hasMatch() && text != QLatin1String("transparent") &&
        QColor::isValidColorName(text)) {
        const QColor c = QColor::fromString(text);
        return RGB(c.red(), c.green(), c.blue());
    }
    return std::nullopt;
}
