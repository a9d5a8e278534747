/*
 * Tests the about window against small language files written into a temporary folder. The window
 * gets a list of folders and builds its translators page from the files there, while its titles
 * and the translator line on the first page follow the active language file. That active file is
 * set through a free function and outlives any single window, so the fixture clears it around each
 * test. A test sets the language, shows the box and then reads the texts from its labels and tabs.
 */
#include "ui/aboutbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "ui/projectinfo.h"
#include "ui_aboutbox.h"

namespace {

class AboutBoxTest : public ::testing::Test {
  protected:
    // With no active file the built-in English texts are in use. Clearing on both sides keeps a
    // language set by one test out of the next, even when a test stops early.
    void SetUp() override { SetActiveLanguageFile(nullptr); }
    void TearDown() override { SetActiveLanguageFile(nullptr); }

    // Writes the bytes unchanged, so a test decides on encoding and line ends itself. A failed
    // ASSERT_TRUE leaves this helper alone; the calling test carries on.
    void WriteLanguage(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(AboutBoxTest, ListsTranslatorsOfTheLanguageFilesInOrder) {
    WriteLanguage(QStringLiteral("Zulu.ini"), "[Info]\r\nLanguage=isiZulu\r\nName=Thandi\r\n");
    WriteLanguage(QStringLiteral("dutch.ini"), "[Info]\r\nLanguage=Nederlands\r\n");
    // The literal is split after \xE7 because a hex escape takes in all hex digits that follow,
    // and the "a" of "ais" is one.
    WriteLanguage(QStringLiteral("French.ini"),
                  "[Info]\r\nName=Jean\r\nLanguage=Fran\xE7"
                  "ais\r\n");
    WriteLanguage(QStringLiteral("noinfo.ini"), "[Info]\r\nName=Nobody\r\n");
    WriteLanguage(QStringLiteral("English.ini"), "[Info]\r\nLanguage=English\r\nName=A\r\n");
    WriteLanguage(QStringLiteral("Custom.ini"), "[Info]\r\nLanguage=Custom\r\nName=B\r\n");
    WriteLanguage(QStringLiteral("readme.txt"), "[Info]\r\nLanguage=Text\r\n");

    // The folder ends in a slash here and has none in the other tests.
    TAboutBoxForm box({dir.path() + QLatin1Char('/')});
    box.show();
    EXPECT_EQ(box.TranslatorsText(), QStringLiteral("Nederlands: unknown translator\n"
                                                    "Fran\u00E7ais: Jean\n"
                                                    "isiZulu: Thandi"));
    EXPECT_TRUE(box.Form().MemoTranslators->isReadOnly());
}

TEST_F(AboutBoxTest, TitlesFollowTheActiveLanguage) {
    // Nothing has been written to the folder, so the translators text checked below is empty.
    TAboutBoxForm box({dir.path()});
    EXPECT_EQ(box.objectName(), QStringLiteral("AboutBoxForm"));
    EXPECT_EQ(box.size(), QSize(387, 228));
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("about Brevin 5.0"));
    EXPECT_EQ(box.Form().PageControl1->tabText(0), QStringLiteral("about"));
    EXPECT_EQ(box.Form().PageControl1->tabText(1), QStringLiteral("Translators"));
    EXPECT_EQ(box.Form().LblTitle->text(), QStringLiteral("Brevin 5.0"));
    EXPECT_EQ(box.Form().LblName->text(), QStringLiteral("name: Brevin"));
    EXPECT_EQ(box.Form().LblVersion->text(), QStringLiteral("version: 5.0"));
    // The label holds a link: the subject in its address is percent-encoded, with %20 for the
    // space, and the visible text stands between ">" and "<".
    const QString mail = box.Form().LblMail->text();
    EXPECT_TRUE(mail.contains(QStringLiteral("mailto:") + kMaintainerAddress +
                              QStringLiteral("?subject=Brevin%205.0")))
        << mail.toStdString();
    EXPECT_TRUE(mail.contains(QStringLiteral(">mailto: ") + kMaintainerName + QStringLiteral("<")));
    EXPECT_TRUE(box.Form().LblHome->text().contains(kHomePage));
    EXPECT_TRUE(box.TranslatorsText().isEmpty());
    // The same box is shown again instead of a new one, so the test covers a window that outlives
    // a change of language. Calling show() on a window still visible would do nothing.
    box.hide();

    SetActiveLanguageFile(
        std::make_shared<const IniFile>(IniFile::FromBytes("[Misc]\r\nmsg1=\xFC"
                                                           "ber\r\nmsgTrans=\xDC"
                                                           "bersetzer\r\n")));
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("\u00FCber Brevin 5.0"));
    EXPECT_EQ(box.Form().PageControl1->tabText(0), QStringLiteral("\u00FCber"));
    EXPECT_EQ(box.Form().PageControl1->tabText(1), QStringLiteral("\u00DCbersetzer"));
}

// The first page names the translator of the language in use, from its file's [Info] Name,
// in the words of that language; English, no language file and a file naming nobody show no
// such line.
TEST_F(AboutBoxTest, NamesTheTranslatorOfTheLanguageInUse) {
    // Deutsch has its own pattern, whose %s takes the trimmed name. Dutch has a name but no
    // pattern, so the built-in "translation: " stands before Anna. An empty file name stands for
    // no active language file.
    const struct {
        const char* file;
        QByteArray bytes;
        QString expected;  // empty: no line
    } cases[] = {
        {"Deutsch.ini",
         "[Info]\r\nName= Brevin-Team \r\nLanguage=Deutsch\r\n"
         "[Misc]\r\nmsgTranslatedBy=\xDC"
         "bersetzung: %s\r\n",
         QStringLiteral("\u00DCbersetzung: Brevin-Team")},
        {"Dutch.ini", "[Info]\r\nName=Anna\r\nLanguage=Nederlands\r\n",
         QStringLiteral("translation: Anna")},
        {"English.ini", "[Info]\r\nName=Brevin team\r\nLanguage=English\r\n", QString()},
        {"Nobody.ini", "[Info]\r\nName=\r\nLanguage=Niemand\r\n", QString()},
        {"", "", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (*c.file) {
            WriteLanguage(QLatin1String(c.file), c.bytes);
            SetActiveLanguageFile(std::make_shared<const IniFile>(dir.filePath(c.file)));
        } else {
            SetActiveLanguageFile(nullptr);
        }
        // Built after the language is set, and anew for each case, so no line is left over from
        // the case before.
        TAboutBoxForm box({dir.path()});
        box.show();
        QLabel* line = box.Form().LblTranslator;
        // isVisible() also needs all the parents to be visible, so a true result means that the
        // box is shown with the first page in front.
        EXPECT_EQ(line->isVisible(), !c.expected.isEmpty());
        EXPECT_EQ(line->text(), c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(box.Form().TabSheet1->isAncestorOf(line));
            // The line must fit: wide enough for its whole text, and ending above the lower edge
            // of the page. geometry() counts from the label's parent.
            EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(c.expected));
            EXPECT_LE(line->geometry().bottom(), box.Form().TabSheet1->height());
        }
    }
}

}  // namespace
