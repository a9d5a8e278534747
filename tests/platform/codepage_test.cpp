/*
 * Checks the conversion between text and Windows-1252 bytes in both directions. FromAnsi and
 * ToAnsi must undo each other for all 256 byte values, and FitsAnsi tells beforehand whether
 * ToAnsi would have to put in question marks.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, CharactersAndBytes) {
    // Windows-1252 assigns no character to 81, 8D, 8F, 90 and 9D; they map to the control
    // character of the same number, so no byte is lost.
    const struct {
        unsigned char byte;
        char16_t c;
    } cases[] = {
        {0x41, u'A'},   {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC},
        {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        // The count form makes a one-byte array even for 0x00, which a C string would treat as its
        // end.
        const QByteArray byte(1, char(c.byte));
        const QString text(QChar(c.c));
        EXPECT_EQ(FromAnsi(byte), text) << int(c.byte);
        EXPECT_EQ(ToAnsi(text), byte) << int(c.byte);
        EXPECT_TRUE(FitsAnsi(text)) << int(c.byte);
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = FromAnsi(all);
    // Also shows that the zero byte at the front does not cut the text short.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(FitsAnsi(text));
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks) {
    const struct {
        QString text;
        QByteArray bytes;
        bool fits;
    } cases[] = {
        {QStringLiteral("caf\u00E9 \u20AC5"),
         "caf\xE9 \x80"
         "5",
         true},
        {QStringLiteral("\u041F\u0440\u0438"), "???", false},     // Cyrillic
        {QStringLiteral("a\u4E2Db"), "a?b", false},               // CJK
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), "x?y", false},  // emoji: one '?' for the pair
        {QStringLiteral("\u0080"), "?", false},        // C1 control that 1252 puts € on
        {QString(QChar(0xD800)) + u'x', "?x", false},  // lone surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToAnsi(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(FitsAnsi(c.text), c.fits) << c.text.toStdString();
    }
}

}  // namespace
