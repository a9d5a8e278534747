/*
 * Checks how LangMessage picks its text: the value under the key in the active language file, or
 * else the English text given by the caller. Activate parses raw bytes into an IniFile and
 * installs it as the shared active file that later lookups read.
 */
#include "lang/langmessage.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class LangMessageTest : public ::testing::Test {
  protected:
    // The active file outlives the fixture object, so without this reset one test's file would
    // still answer lookups in the next, and CatalogueEntries starts by expecting English.
    void TearDown() override { SetActiveLanguageFile(nullptr); }
    static void Activate(const QByteArray& bytes) {
        SetActiveLanguageFile(std::make_shared<const IniFile>(IniFile::FromBytes(bytes)));
    }
};

TEST_F(LangMessageTest, NoActiveFileGivesEnglish) {
    EXPECT_EQ(LangMessage("msg2", "Drop only one file at a time"), "Drop only one file at a time");
    Activate("[Misc]\r\nmsg2=x\r\n");
    EXPECT_EQ(LangMessage("msg2", "e"), "x");
    SetActiveLanguageFile(nullptr);
    EXPECT_EQ(ActiveLanguageFile(), nullptr);
    EXPECT_EQ(LangMessage("msg2", "e"), "e");
}

TEST_F(LangMessageTest, Lookup) {
    // A bar becomes CR LF, and an empty last piece becomes one space. Quotes around a piece shield
    // its bars and are dropped, so "a|b"|c gives a|b, a break, then c. A value with no bar at all
    // keeps its quotes.
    const struct {
        QByteArray file;
        QString expected;  // for LangMessage("msg2", "English")
    } cases[] = {
        {"[Misc]\r\n", "English"},
        {"[Other]\r\nmsg2=elsewhere\r\n", "English"},
        {"[Misc]\r\nmsg2=\r\n", "English"},
        {"[misc]\r\nMSG2=any case\r\n", "any case"},
        {"[Misc]\r\nmsg2= untrimmed \r\n", " untrimmed "},
        {"[Misc]\r\nmsg2=\"no bar\"\r\n", "\"no bar\""},
        {"[Misc]\r\nmsg2=Nur eine|Datei\r\n", "Nur eine\r\nDatei"},
        {"[Misc]\r\nmsg2=a||b\r\n", "a\r\n\r\nb"},
        {"[Misc]\r\nmsg2=last|\r\n", "last\r\n "},
        {"[Misc]\r\nmsg2=|\r\n", "\r\n "},
        {"[Misc]\r\nmsg2=\"a|b\"|c\r\n", "a|b\r\nc"},
        {"[Misc]\r\nmsg2=c|\"a|b\"\r\n", "c\r\na|b"},
        {"[Misc]\r\nmsg2=\"q\"|\r\n", "q\r\n "},
        {"[Misc]\r\nmsg2=\"x\"y\"|z\r\n", "x\"y\r\nz"},
        {"[Misc]\r\nmsg2=\"open|end\r\n", "open|end"},
        {"[Misc]\r\nmsg2=in\"side|z\r\n", "in\"side\r\nz"},
    };
    for (const auto& c : cases) {
        Activate(c.file);
        EXPECT_EQ(LangMessage("msg2", "English"), c.expected) << c.file.data();
    }
}

TEST_F(LangMessageTest, CatalogueEntries) {
    EXPECT_EQ(LangMessage(kMsg16), "jpg compression quality: %s");
    // The byte E4 must decode to U+00E4. This file has no msg15, so kMsg15 below keeps its English
    // text.
    Activate("[Misc]\r\nmsg16=JPG-Qualit\xE4t: %s\r\n");
    EXPECT_EQ(LangMessage(kMsg16), QStringLiteral("JPG-Qualit\u00E4t: %s"));
    EXPECT_EQ(LangMessage(kMsg15), "colors");

    // Keys compare without regard to case, so they must differ in more than case.
    QSet<QString> keys;
    for (const LangText& text : kAllMessages) {
        const QString folded = QString::fromLatin1(text.key).toLower();
        EXPECT_FALSE(keys.contains(folded)) << text.key;
        keys.insert(folded);
    }
}

}  // namespace
