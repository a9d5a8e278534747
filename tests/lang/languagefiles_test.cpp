// The language files shipped in languages/ against English.ini: every section and key of
// English.ini translated, no key English.ini lacks, and per key the same placeholders, so
// that a translation shows every value the program puts in and keeps its shortcut keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/inifile.h"

namespace {

QString LanguagesFolder() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../languages");
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The marks of a text that must survive translation, in a comparable form: "%s" and the
// other format marks in order, the number of shortcut marks (a single "&"; "&&" is an
// ampersand) and of "|" line breaks.
QString Marks(const QString& text) {
    static const QRegularExpression format(QStringLiteral("%[sd%]|%[0-9]+"));
    QStringList formats;
    for (const QRegularExpressionMatch& m : format.globalMatch(text)) formats << m.captured();
    QString plain = text;
    plain.remove(QStringLiteral("&&"));
    return QStringLiteral("format [%1], shortcuts %2, line breaks %3")
        .arg(formats.join(u' '))
        .arg(plain.count(u'&'))
        .arg(text.count(u'|'));
}

bool HasSection(const IniFile& file, const QString& section) {
    for (const QString& s : file.Sections())
        if (IniFile::SameName(s, section)) return true;
    return false;
}

// One line per difference of `translation` from `english`: a section or key English.ini
// has that the translation lacks or leaves empty, a section or key English.ini lacks, and
// a key whose marks differ.
QStringList Differences(const IniFile& english, const IniFile& translation) {
    QStringList out;
    for (const QString& section : english.Sections()) {
        if (!HasSection(translation, section)) {
            out << QStringLiteral("[%1]: missing").arg(section);
            continue;
        }
        for (const QString& key : english.ReadSection(section)) {
            const QString source = english.ReadString(section, key, QString());
            if (!translation.ValueExists(section, key)) {
                out << QStringLiteral("[%1] %2: missing (English: %3)").arg(section, key, source);
                continue;
            }
            const QString text = translation.ReadString(section, key, QString());
            if (text.trimmed().isEmpty() && !source.trimmed().isEmpty()) {
                out << QStringLiteral("[%1] %2: empty (English: %3)").arg(section, key, source);
                continue;
            }
            if (Marks(text) != Marks(source))
                out << QStringLiteral("[%1] %2: %3, English has %4")
                           .arg(section, key, Marks(text), Marks(source));
        }
    }
    for (const QString& section : translation.Sections()) {
        if (!HasSection(english, section)) {
            out << QStringLiteral("[%1]: not in English.ini").arg(section);
            continue;
        }
        for (const QString& key : translation.ReadSection(section))
            if (!english.ValueExists(section, key))
                out << QStringLiteral("[%1] %2: not in English.ini").arg(section, key);
    }
    return out;
}

IniFile Ini(const QByteArray& bytes) {
    return IniFile::FromBytes(bytes);
}

}  // namespace

// The comparison itself, on small files: each kind of difference is reported, and only it.
TEST(LanguageFileDifferences, NameEachKindOfDifference) {
    const IniFile english =
        Ini("[Info]\r\nLanguage=English\r\ne-mail=\r\n"
            "[Misc]\r\nmsgA=Save %s?\r\nmsgB=%s x %s pixels\r\nmsgC=one|two\r\n"
            "[MainForm]\r\nFiles1.Caption=&Files\r\nAmp.Caption=Save && Load\r\n");
    const struct {
        const char* name;
        QByteArray translation;
        QStringList expected;
    } cases[] = {
        {"complete",
         "[Info]\r\nLanguage=Deutsch\r\ne-mail=\r\n"
         "[Misc]\r\nmsgA=%s speichern?\r\nmsgB=%s x %s Pixel\r\nmsgC=eins|zwei\r\n"
         "[mainform]\r\nfiles1.caption=&Datei\r\nAmp.Caption=Speichern && Laden\r\n",
         {}},
        {"missing key, section; extra key, section",
         "[Info]\r\nLanguage=Deutsch\r\ne-mail=\r\n"
         "[Misc]\r\nmsgA=%s speichern?\r\nmsgC=eins|zwei\r\nmsgZ=neu\r\n[Extra]\r\nx=y\r\n",
         {"[Misc] msgB: missing (English: %s x %s pixels)", "[MainForm]: missing",
          "[Misc] msgZ: not in English.ini", "[Extra]: not in English.ini"}},
        {"empty text, lost marks",
         "[Info]\r\nLanguage=Deutsch\r\ne-mail=\r\n"
         "[Misc]\r\nmsgA=speichern?\r\nmsgB=%s x %d Pixel\r\nmsgC=\r\n"
         "[MainForm]\r\nFiles1.Caption=Datei\r\nAmp.Caption=Speichern & Laden\r\n",
         {"[Misc] msgA: format [], shortcuts 0, line breaks 0, English has format [%s], "
          "shortcuts 0, line breaks 0",
          "[Misc] msgB: format [%s %d], shortcuts 0, line breaks 0, English has format [%s %s], "
          "shortcuts 0, line breaks 0",
          "[Misc] msgC: empty (English: one|two)",
          "[MainForm] Files1.Caption: format [], shortcuts 0, line breaks 0, English has format "
          "[], shortcuts 1, line breaks 0",
          "[MainForm] Amp.Caption: format [], shortcuts 1, line breaks 0, English has format [], "
          "shortcuts 0, line breaks 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Differences(english, Ini(c.translation)), c.expected);
    }
}

// Every language file shipped beside English.ini translates all of it. After English.ini
// gains texts this names each one a translation still lacks.
TEST(ShippedLanguageFiles, TranslateEveryTextOfEnglish) {
    const QDir folder(LanguagesFolder());
    const IniFile english(folder.filePath(QStringLiteral("English.ini")));
    ASSERT_TRUE(english.SectionExists(QStringLiteral("MainForm"))) << qPrintable(folder.path());
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("Deutsch.ini")));
    for (const QString& name : files) {
        if (name == QLatin1String("English.ini")) continue;
        SCOPED_TRACE(name.toStdString());
        const QStringList differences = Differences(english, IniFile(folder.filePath(name)));
        EXPECT_TRUE(differences.isEmpty())
            << differences.size() << " differences from English.ini:\n"
            << qPrintable(differences.join(u'\n'));
    }
}

// Deutsch.ini is written as English.ini is: Windows-1252 without a byte-order mark, every
// line ended with CR LF, so its umlauts read back as umlauts.
TEST(ShippedLanguageFiles, GermanIsWindows1252WithCrLf) {
    const QString path = QDir(LanguagesFolder()).filePath(QStringLiteral("Deutsch.ini"));
    const QByteArray bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.isEmpty()) << qPrintable(path);
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Not UTF-8: the umlauts are single bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    EXPECT_TRUE(utf8.hasError()) << asUtf8.size();
    // No byte that Windows-1252 leaves undefined.
    for (const char undefined : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        EXPECT_FALSE(bytes.contains(undefined)) << int(uchar(undefined));

    const IniFile file(path);
    EXPECT_EQ(file.ReadString("Info", "Language", ""), QStringLiteral("Deutsch"));
    EXPECT_FALSE(file.ReadString("Info", "Name", "").isEmpty());
    EXPECT_EQ(file.ReadString("MainForm", "GBButton.Caption", ""),
              QStringLiteral("Schaltfl\u00E4che"));
    EXPECT_EQ(file.ReadString("Misc", "msgSize", ""), QStringLiteral("Gr\u00F6\u00DFe"));
}
