/*
 * Converts between UTF-16 text and Windows-1252 bytes. Decoding is one lookup in a 256-entry table
 * built at compile time; encoding passes most characters through by number and searches the 32
 * irregular ones. The tests for fitting text use the same search as the encoder, so they agree
 * with it on what becomes '?'.
 */
#include "platform/codepage.h"

#include <array>

namespace {

// Characters of the bytes 0x80..0x9F. The undefined bytes stand for the C1 control
// character of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr std::array<char16_t, 256> MakeByteTable() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b);
    }
    return table;
}
constexpr std::array<char16_t, 256> kByteToChar = MakeByteTable();

// The byte of `c`, or -1 when 1252 has none.
int CharToByte(char16_t c) {
    // Outside 0x80..0x9F byte and character numbers are equal. The rest is searched: U+2014 is at
    // index 23, giving 0x80 + 23 = 0x97, while U+0080 is not in the table and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == c) return 0x80 + i;
    }
    return -1;
}

}  // namespace

char16_t AnsiByteToChar(unsigned char byte) {
    return kByteToChar[byte];
}

bool FitsAnsiChar(char16_t c) {
    return CharToByte(c) >= 0;
}

bool FitsAnsiView(QStringView text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80 && CharToByte(c) < 0) return false;
    }
    return true;
}

bool FitsAnsi(const QString& text) {
    return FitsAnsiView(text);
}

void AppendAnsi(QByteArray& out, QStringView text) {
    const qsizetype n = text.size();
    const qsizetype base = out.size();
    // Each UTF-16 unit yields at most one byte, so n bytes suffice; the final resize drops what
    // surrogate pairs left over. The pointer is taken after this call because resizing can move
    // the data.
    out.resize(base + n);
    char* dst = out.data() + base;
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int byte = c < 0x80 ? int(c) : CharToByte(c);
        if (byte < 0) {
            byte = '?';
            // One character written as a surrogate pair becomes one '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) ++i;
        }
        dst[written++] = char(byte);
    }
    out.resize(base + written);
}

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    AppendAnsi(out, text);
    return out;
}

QString FromAnsi(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* dst = text.data();
    // Plain char may be signed, and bytes from 0x80 up would then index the table with negative
    // numbers.
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) dst[i] = QChar(kByteToChar[src[i]]);
    return text;
}
