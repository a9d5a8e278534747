/*
 * Copies the text one UTF-16 unit at a time, swapping control characters other than line feed and
 * tab for a two-digit lower-case hex escape: ESC (0x1B) becomes \x1b.
 */
#include "platform/showntext.h"

namespace {

bool IsShownEscaped(char16_t c) {
    if (c == u'\n' || c == u'\t') return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString ShownAsText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (IsShownEscaped(c))
            out += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}
