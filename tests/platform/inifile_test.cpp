/*
 * Follows IniFile from parsing through editing to saving. The read tests parse bytes and look
 * values up by section and key; the write tests edit a parsed file and compare the complete
 * output, so that lines the edit should leave alone are checked as well; the save tests go through
 * the disk. Two rules run through the expected results: output lines end with CR LF, whatever the
 * input had, and text that is no entry, such as comments and junk, is kept in its place.
 */
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "heap.h"
#include "platform/error.h"

namespace {

// The marker text makes a file that cannot be opened differ from an empty one in a failed
// comparison.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

// `bytes` with every line ending (CR LF, LF or CR) turned into CR LF and a final one.
QByteArray WithCrLf(const QByteArray& bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out.append("\r\n");
            // Skips the LF of a CR LF pair, which would otherwise count as a second line ending.
            // "a\r\nb\rc" becomes "a\r\nb\r\nc\r\n".
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out.append(bytes[i]);
        }
    }
    // Empty input stays empty: it has no line to end.
    if (!out.isEmpty() && !out.endsWith("\r\n")) out.append("\r\n");
    return out;
}

TEST(IniRead, LookupRules) {
    // The sample mixes the three line endings. "[broken" has no closing bracket, so it opens no
    // section and the entries after it still belong to Mac. The orphan line stands before the
    // first header and cannot be read, not even through an empty section name.
    const IniFile ini = IniFile::FromBytes(
        "; leading comment\r\n"
        "orphan=before any section\r\n"
        "[Files]\r\n"
        "Name=first\r\n"
        "name=second\r\n"
        "  Spaced Key\t = padded value \r\n"
        "Empty=\r\n"
        "Eq=a=b=c\r\n"
        ";Comment=not a key\r\n"
        "no equals sign\r\n"
        "=nameless\r\n"
        "[ Other ]\n"
        "k=lf\n"
        "[files]\r\n"
        "extra=in a repeated section\r\n"
        "[Mac]\rk=cr\r"
        "[broken\r\n"
        "after=broken\r\n"
        "last=no line end");
    const QString dflt = QStringLiteral("<default>");
    // Names are compared trimmed and without regard to case, but a value is the exact text after
    // the first "=": "Eq=a=b=c" gives "a=b=c", and " padded value " keeps its spaces.
    const struct {
        const char* section;
        const char* key;
        const char* expected;  // nullptr: the default
    } cases[] = {
        {"Files", "Name", "first"},
        {"FILES", "NAME", "first"},
        {" files ", "name", "first"},
        {"Files", "Spaced Key", " padded value "},
        {"files", "  SPACED KEY ", " padded value "},
        {"Files", "Empty", ""},
        {"Files", "Eq", "a=b=c"},
        {"Files", ";Comment", nullptr},
        {"Files", "no equals sign", nullptr},
        {"Files", "extra", "in a repeated section"},  // sections of one name read as one
        {"Files", "k", nullptr},
        {"other", "K", "lf"},
        {"Mac", "k", "cr"},
        {"Mac", "after", "broken"},
        {"Mac", "last", "no line end"},
        {"", "orphan", nullptr},
        {"Missing", "Name", nullptr},
    };
    for (const auto& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        const QString expected = c.expected ? QString::fromLatin1(c.expected) : dflt;
        EXPECT_EQ(ini.ReadString(section, key, dflt), expected) << c.section << "/" << c.key;
        // Tells a key with an empty value from a missing one: "Empty=" exists although it reads as
        // an empty string.
        EXPECT_EQ(ini.ValueExists(section, key), c.expected != nullptr)
            << c.section << "/" << c.key;
    }

    // Names come trimmed, in order of first appearance and in their first spelling, so the later
    // [files] adds no entry of its own.
    EXPECT_EQ(ini.Sections(), QStringList({"Files", "Other", "Mac"}));
    EXPECT_EQ(ini.ReadSection("FILES"),
              QStringList({"Name", "Spaced Key", "Empty", "Eq", "extra"}));
    EXPECT_TRUE(ini.SectionExists("mac"));
    EXPECT_FALSE(ini.SectionExists("broken"));
}

TEST(IniRead, Encodings) {
    // The UTF-8 mark decides: bytes C3 A9 are one letter after it and two characters without it.
    // The mark is not part of the text, or the header right behind it would not be recognized.
    const struct {
        QByteArray bytes;
        QString value;
    } cases[] = {
        {"[a]\r\nv=\x80\xE9\x99", QStringLiteral("\u20AC\u00E9\u2122")},
        {"\xEF\xBB\xBF[a]\r\nv=\xD0\x9F\xD1\x80\xC3\xA9", QStringLiteral("\u041F\u0440\u00E9")},
        {"[a]\r\nv=\xC3\xA9", QStringLiteral("\u00C3\u00A9")},  // no mark: 1252
        // A mark before bytes that are not UTF-8: the text after it is Windows-1252.
        {"\xEF\xBB\xBF[a]\r\nv=\xDC"
         "ber \x80",
         QStringLiteral("\u00DCber \u20AC")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniFile::FromBytes(c.bytes).ReadString("a", "v", {}), c.value) << c.bytes.data();
    }
}

TEST(IniRead, IntegersAndBooleans) {
    // The whole text must be a number apart from blanks around it, so "12abc" and "1.5" give the
    // default. Hexadecimal is taken with "$" or "0x", and $FFFFFFFF wraps to -1 as a 32-bit value.
    const struct {
        const char* text;  // nullptr: no such key
        int expected;      // with default -7
    } cases[] = {
        {"12", 12},    {" 12 ", 12}, {"\t12\t", 12},    {"-5", -5},    {"$1F", 31},
        {"0x1F", 31},  {"0X1f", 31}, {"abc", -7},       {"", -7},      {"1.5", -7},
        {"12abc", -7}, {"0", 0},     {"$FFFFFFFF", -1}, {nullptr, -7},
    };
    for (const auto& c : cases) {
        const QByteArray bytes =
            c.text ? QByteArray("[s]\r\nk=") + c.text + "\r\n" : QByteArray("[s]\r\n");
        const IniFile ini = IniFile::FromBytes(bytes);
        EXPECT_EQ(ini.ReadInteger("s", "k", -7), c.expected) << (c.text ? c.text : "(none)");
        // Booleans: an integer is true when non-zero; anything else gives the default.
        for (const bool dflt : {false, true}) {
            // -7 doubles as the sign for "not an integer", so no row may have -7 as its real
            // value. With "$FFFFFFFF" the result is -1, which is non-zero and therefore true under
            // either default.
            const bool expected = c.expected == -7 ? dflt : c.expected != 0;
            EXPECT_EQ(ini.ReadBool("s", "k", dflt), expected) << (c.text ? c.text : "(none)");
        }
    }
}

TEST(IniRead, LongValueIsReadWhole) {
    QString value;
    // The letters run from a to z and start again, so a value cut short or with a piece lost in
    // the middle would not compare equal.
    for (int i = 0; i < 100000; ++i) value.append(QChar(u'a' + i % 26));
    const IniFile read = IniFile::FromBytes("[text]\r\nmorecaptions=" + value.toLatin1() + "\r\n");
    EXPECT_EQ(read.ReadString("text", "morecaptions", {}), value);

    // The same value through the writer: set in an empty file, turned into bytes and parsed again.
    IniFile written;
    written.WriteString("text", "morecaptions", value);
    EXPECT_EQ(IniFile::FromBytes(written.ToBytes()).ReadString("text", "morecaptions", {}), value);
}

TEST(IniRead, UnchangedGarbageIsWrittenBackByteForByte) {
    // Random bytes, rich in the characters that build lines, sections and entries.
    std::mt19937 random(1234);
    // Eight characters, indexed 0 to 7 below, so the terminating zero is not picked.
    const char structural[] = "[]=;\r\n \t";
    // Left uninitialized because the loop below sets every byte. The fixed seed makes each run
    // produce the same megabyte.
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    for (char& b : garbage) {
        const unsigned r = random();
        // One byte in four is structural on average. The choice, the index and the free byte are
        // taken from separate bits of r, so they do not depend on each other.
        b = r % 4 == 0 ? structural[(r >> 8) % 8] : char(r >> 16);
    }
    garbage[0] = 'x';  // not a UTF-8 mark

    const IniFile ini = IniFile::FromBytes(garbage);
    const QByteArray out = ini.ToBytes();
    // Line endings are the one permitted difference, so the expected bytes are the input with its
    // endings normalized.
    EXPECT_EQ(out, WithCrLf(garbage));
    // Normalizing the endings must not change the structure: the output parses to the same
    // sections.
    EXPECT_EQ(IniFile::FromBytes(out).Sections(), ini.Sections());
}

// Sections of one name, in any case and spacing, read as one section with the keys of
// all of them; the first line of a key counts.
TEST(IniRead, RepeatedSectionsReadAsOne) {
    // The keys are listed once each, in order of first appearance over the sections of the name:
    // b, then a from the second section, while the later "B=3" is neither listed nor read. A line
    // starting with ";" is no key, so the last row has none.
    const struct {
        const char* bytes;
        const char* key;
        const char* expected;  // in section "files"; nullptr: the default
        QStringList keys;      // ReadSection("files")
    } cases[] = {
        {"[Files]\r\na=1\r\n[x]\r\n[FILES]\r\nb=2\r\n", "B", "2", {"a", "b"}},
        {"[Files]\r\na=1\r\n[ files ]\r\nb=2\r\n[fIlEs]\r\nc=3\r\n", "c", "3", {"a", "b", "c"}},
        {"[files]\r\nk=1\r\n[files]\r\nk=2\r\nK=3\r\n", "k", "1", {"k"}},
        {"[files]\r\n[x]\r\nk=other\r\n[files]\r\nk=2\r\nk=3\r\n", "k", "2", {"k"}},
        {"[files]\r\nb=1\r\n[files]\r\na=2\r\nB=3\r\n", "b", "1", {"b", "a"}},
        {"[files]\r\n;k=comment\r\n[files]\r\n;k=again\r\n", "k", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const IniFile ini = IniFile::FromBytes(c.bytes);
        const QString expected = c.expected ? QString::fromLatin1(c.expected) : "<default>";
        EXPECT_EQ(ini.ReadString("files", c.key, "<default>"), expected);
        EXPECT_EQ(ini.ReadSection("files"), c.keys);
        // The name is listed once however often its header occurs.
        EXPECT_EQ(ini.Sections().filter("files", Qt::CaseInsensitive).size(), 1);
    }
}

// A file of one section repeated many times is held in a few times its size (the text as
// UTF-16 and a few words a line), as a file of that size with no repetition is; each
// repetition is no section of its own with its own tables.
TEST(IniRead, RepeatedSectionsHoldMemoryInProportionToTheFile) {
    // The rows repeat a section with the same key, a bare header, a section full of comments,
    // blanks and hidden keys, and a section alternating with another one.
    const struct {
        const char* first;
        const char* repeated;
    } cases[] = {
        {"[Files]\r\nPath=first\r\n", "[Files]\r\nPath=again\r\n"},
        {"[Files]\r\nPath=first\r\n", "[files]\r\n"},
        {"[Files]\r\nPath=first\r\n",
         "[ FILES ]\r\n; note\r\n\r\nPATH=x\r\nno entry\r\nPath=y\r\n"},
        {"[Files]\r\nPath=first\r\n", "[files]\r\nOther=1\r\n[x]\r\nk=v\r\n"},
    };
    constexpr int kRepeats = 200000;
    // For the bare header "[files]" with its line end, 9 bytes, this allows 72 bytes of heap for
    // each repetition.
    constexpr int kBytesPerFileByte = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeated);
        QByteArray bytes(c.first);
        bytes.reserve(bytes.size() + kRepeats * qstrlen(c.repeated));
        for (int i = 0; i < kRepeats; ++i) bytes.append(c.repeated);

        // The input is built before the first reading and the lookups come after the second, so
        // the difference is what the parsed file holds. Without both readings only the lookups are
        // checked.
        const std::optional<ptrdiff_t> before = HeapBytesInUse();
        const IniFile ini = IniFile::FromBytes(bytes);
        const std::optional<ptrdiff_t> after = HeapBytesInUse();
        EXPECT_EQ(ini.ReadString("files", "path", {}), "first");
        EXPECT_EQ(ini.Sections().value(0), "Files");
        if (before && after) {
            EXPECT_LE(*after - *before, kBytesPerFileByte * bytes.size());
        }
    }
}

TEST(IniWrite, EditsOfRepeatedSections) {
    const struct {
        const char* bytes;
        std::function<void(IniFile&)> edit;
        const char* expected;  // ToBytes() after the edit
        const char* value;     // then ReadString("a", "k"); nullptr: the default
    } cases[] = {
        // A deleted key's first line in a later section of the name counts from then on
        // and is the one written in place.
        {"[a]\r\nk=1\r\nk=hidden\r\n[b]\r\n[A]\r\nx=0\r\nk=2\r\nk=3\r\n",
         [](IniFile& ini) {
             // Removes just "k=1". The "k=hidden" line below it in the same section stays hidden,
             // so "k=2" in [A] becomes the line that counts and is the one changed to 4.
             ini.DeleteKey("a", "K");
             ini.WriteString("a", "k", "4");
         },
         "[a]\r\nk=hidden\r\n[b]\r\n[A]\r\nx=0\r\nk=4\r\nk=3\r\n", "4"},
        {"[a]\r\nk=1\r\n[a]\r\nk=2\r\n",
         [](IniFile& ini) {
             // The first call removes "k=1", which brings "k=2" to light; the second removes that.
             // Both headers stay although their sections are now empty.
             ini.DeleteKey("a", "k");
             ini.DeleteKey("a", "k");
         },
         "[a]\r\n[a]\r\n", nullptr},
        // A new key follows the last entry of the first section that is left.
        {"[a]\r\nx=1\r\n;c\r\ny=2\r\n;d\r\n[a]\r\nz=3\r\n",
         [](IniFile& ini) {
             // n1 goes after "y=2" and n2 after n1. Deleting all three must move the insertion
             // point back to "x=1", so k lands there, ahead of ";c". The key z exists in the
             // second section and is changed in that place.
             ini.WriteString("a", "n1", "1");
             ini.WriteString("a", "n2", "2");
             ini.DeleteKey("a", "y");
             ini.DeleteKey("a", "n2");
             ini.DeleteKey("a", "n1");
             ini.WriteString("a", "k", "5");
             ini.WriteString("a", "z", "6");
         },
         "[a]\r\nx=1\r\nk=5\r\n;c\r\n;d\r\n[a]\r\nz=6\r\n", "5"},
        {"[a]\r\n;only text\r\n[a]\r\nx=1\r\n",
         [](IniFile& ini) { ini.WriteString("A", "k", "1"); },
         "[a]\r\nk=1\r\n;only text\r\n[a]\r\nx=1\r\n", "1"},
        // Erasing removes every section of the name; the name written again is new.
        {"[a]\r\nk=1\r\n[b]\r\nj=1\r\n[A]\r\nk=2\r\n[b]\r\n",
         [](IniFile& ini) {
             // The new n must vanish with its section. Erasing [a] also moves the lines of [b],
             // and the write to b still has to land after "j=1" in the first [b].
             ini.WriteString("a", "n", "1");
             ini.EraseSection("a");
             ini.WriteString("b", "n", "2");
             ini.WriteString("a", "k", "3");
         },
         "[b]\r\nj=1\r\nn=2\r\n[b]\r\n[a]\r\nk=3\r\n", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        IniFile ini = IniFile::FromBytes(c.bytes);
        c.edit(ini);
        EXPECT_EQ(ini.ToBytes(), QByteArray(c.expected));
        const QString expected = c.value ? QString::fromLatin1(c.value) : "<default>";
        EXPECT_EQ(ini.ReadString("a", "k", "<default>"), expected);
    }
}

TEST(IniWrite, UpdatesInPlaceAndKeepsOtherLines) {
    IniFile ini = IniFile::FromBytes(
        "; comment\n"
        "\n"
        "[dimensions]\n"
        "Left=5\n"
        "  junk line\n"
        "top = 7\n"
        "top=hidden duplicate\n"
        "\n"
        "[colors]\r\n"
        "font=clRed\r\n"
        "\r\n"
        "[empty]\r\n"
        "; note\r\n"
        "[tail]\n"
        "last=x");
    // The key keeps the spelling it has in the file, "Left", not that of the call.
    ini.WriteInteger("DIMENSIONS", "left", 20);
    // What stands before the "=" is kept and what follows is replaced, so "top = 7" becomes "top
    // =9".
    ini.WriteString("dimensions", "TOP", "9");
    // Follows the last entry that counts, "top", and so comes before the hidden duplicate and the
    // blank line.
    ini.WriteInteger("dimensions", "butwidth", 316);
    ini.WriteString("colors", "canvas", "clSilver");
    // With no entry to follow, the key goes right below the header, above the note.
    ini.WriteString("Empty", "k", "v");
    // There is no [font] yet, so it is created at the end of the file; booleans are written as 1
    // and 0.
    ini.WriteBool("font", "bold", true);
    ini.WriteBool("font", "italic", false);
    // The last line of the input has no line ending and must get one, or the new key would be
    // joined to it.
    ini.WriteString("tail", "next", "y");

    const QByteArray expected =
        "; comment\r\n"
        "\r\n"
        "[dimensions]\r\n"
        "Left=20\r\n"
        "  junk line\r\n"
        "top =9\r\n"
        "butwidth=316\r\n"
        "top=hidden duplicate\r\n"
        "\r\n"
        "[colors]\r\n"
        "font=clRed\r\n"
        "canvas=clSilver\r\n"
        "\r\n"
        "[empty]\r\n"
        "k=v\r\n"
        "; note\r\n"
        "[tail]\r\n"
        "last=x\r\n"
        "next=y\r\n"
        "[font]\r\n"
        "bold=1\r\n"
        "italic=0\r\n";
    EXPECT_EQ(ini.ToBytes(), expected);
    EXPECT_EQ(ini.ReadInteger("dimensions", "butwidth", 0), 316);
    EXPECT_TRUE(ini.ReadBool("FONT", "Bold", false));
}

TEST(IniWrite, DeleteKeyAndEraseSection) {
    IniFile ini = IniFile::FromBytes("[a]\nk=1\n;c\nj=2\n[b]\nx=1\n");
    ini.DeleteKey("A", "K");
    // The first entry is gone by now, and the new key must still find its place after "j=2".
    ini.WriteString("a", "n", "3");
    EXPECT_EQ(ini.ReadString("a", "j", {}), "2");
    EXPECT_EQ(ini.ReadString("a", "n", {}), "3");
    EXPECT_FALSE(ini.ValueExists("a", "k"));
    EXPECT_EQ(ini.ToBytes(), "[a]\r\n;c\r\nj=2\r\nn=3\r\n[b]\r\nx=1\r\n");

    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_EQ(ini.ReadString("b", "x", {}), "1");
    // CR and LF each become a space, hence two in the result. Written as they are, they would
    // split the value and leave "break" as a line of its own.
    ini.WriteString("a", "k", "line\r\nbreak");
    EXPECT_EQ(ini.ToBytes(), "[b]\r\nx=1\r\n[a]\r\nk=line  break\r\n");
}

TEST(IniSave, EncodingFollowsContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        QString value;
        QByteArray bytes;  // the value on disk
        bool utf8;         // file starts with the UTF-8 mark
    } cases[] = {
        {QStringLiteral("plain"), "plain", false},
        {QStringLiteral("\u00E9\u20AC\u2122"), "\xE9\x80\x99", false},
        {QStringLiteral("\u041F\u0440\u0438"), "\xD0\x9F\xD1\x80\xD0\xB8", true},
        {QStringLiteral("\u4E2D\u00E9"), "\xE4\xB8\xAD\xC3\xA9", true},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        // A new name for each row, so that every file starts out missing and its encoding comes
        // from that row's value alone.
        const QString path = dir.filePath(QStringLiteral("f%1.btn").arg(n++));
        IniFile ini(path);  // no such file yet
        EXPECT_TRUE(ini.Sections().isEmpty());
        ini.WriteString("s", "v", c.value);
        ini.UpdateFile();

        const QByteArray mark = c.utf8 ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(ReadBytes(path), mark + "[s]\r\nv=" + c.bytes + "\r\n") << n;
        EXPECT_EQ(IniFile(path).ReadString("s", "v", {}), c.value) << n;
    }
}

TEST(IniSave, UnwritablePathThrows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parent folder does not exist, so creating the file fails whatever rights the user
    // running the test has. Opening and editing under such a path raise no error; UpdateFile does.
    const QString path = dir.filePath("missing/settings.ini");
    IniFile ini(path);
    ini.WriteString("s", "k", "v");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
    }
    // The failed save must not leave a file behind.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

TEST(IniWrite, RepeatedSectionsUpdateInPlaceAndNewKeysGoToTheFirst) {
    IniFile ini = IniFile::FromBytes("[Files]\r\nTempPath=a\r\n[x]\r\n[files]\r\nufname=u\r\n");
    // The key exists in the second section, so it is changed there, though the first one has the
    // same name.
    ini.WriteString("FILES", "ufname", "v");
    // No section has this key, so it goes to the first, after TempPath.
    ini.WriteString("files", "PathAllB", "p");
    EXPECT_EQ(ini.ToBytes(),
              QByteArray("[Files]\r\nTempPath=a\r\nPathAllB=p\r\n[x]\r\n[files]\r\nufname=v\r\n"));
    // Both sections of the name go, with the keys just written.
    ini.EraseSection("files");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[x]\r\n"));
}
