/*
 * Parses a whole string as a signed 32-bit integer, decimal or hexadecimal, and sets `out` only on
 * success. Leading spaces, then a sign, then a hexadecimal prefix are taken in that order, so
 * "-$10" gives -16; trailing characters make it fail.
 */
#include "platform/strtoint.h"

bool TryStrToInt(const QString& text, int32_t& out) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n) return false;

    bool hex = false;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X') {
        hex = true;
        ++i;
    } else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }

    const qsizetype first = i;
    if (hex) {
        uint32_t value = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return false;
            // Leading zeros count towards the eight digits, which always fit the 32 bits of
            // `value`.
            if (i - first >= 8) return false;  // more than 8 hexadecimal digits
            value = (value << 4) | digit;
        }
        if (i == first) return false;
        // Unsigned negation wraps, so "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
        if (negative) value = 0u - value;
        out = static_cast<int32_t>(value);
        return true;
    }

    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
        // Lets 2147483648 through, since a minus sign makes it INT32_MIN; stopping here also keeps
        // long input from overflowing `value`.
        if (value > int64_t(INT32_MAX) + 1) return false;
    }
    if (i == first) return false;
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    out = static_cast<int32_t>(value);
    return true;
}
