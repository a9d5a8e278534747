#include "platform/showntext.h"

#include <gtest/gtest.h>

TEST(ShownAsText, ControlCharactersAreEscapedAndTextStays) {
    struct Case {
        QString text, shown;
    };
    const Case cases[] = {
        {QStringLiteral("plain caption, ünïcode €"), QStringLiteral("plain caption, ünïcode €")},
        // A terminal title sequence ended by BEL, and a CSI that clears the line.
        {QStringLiteral("\x1b]0;owned\x07"), QStringLiteral("\\x1b]0;owned\\x07")},
        {QStringLiteral("a\x1b[2Kb"), QStringLiteral("a\\x1b[2Kb")},
        {QString(QChar(0x9B)) + "31m", QStringLiteral("\\x9b31m")},
        {QStringLiteral("cr\rdel\x7f nul") + QChar(0), QStringLiteral("cr\\x0ddel\\x7f nul\\x00")},
        // The lines and tabs of our own messages stay.
        {QStringLiteral("first\n\tsecond"), QStringLiteral("first\n\tsecond")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownAsText(c.text), c.shown) << c.text.toStdString();
        EXPECT_EQ(ShownAsText(ShownAsText(c.text)), c.shown) << "shown twice";
    }
}
