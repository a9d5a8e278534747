/*
 * Checks the Registry class, a tree of keys with typed values kept in an ini file. Paths use
 * backslashes, and a value is a string, an integer or binary data. Changes stay in memory until
 * Save, so the persistence cases write, save and then build a second Registry from the same path
 * to see what really reached the disk. Reading a missing value gives the caller's default, while
 * reading a value as another type throws.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/error.h"

namespace {

using Type = Registry::ValueType;

// Googletest builds a new fixture for each test, so each one starts with an empty temporary folder
// of its own.
class RegistryTest : public testing::Test {
  protected:
    // The two folders in this path do not exist at the start, so a Save to it also depends on
    // their being created.
    QString FilePath() const { return dir_.filePath(QStringLiteral("sub/folder/registry.ini")); }
    // A registry read anew from the file.
    Registry Reloaded() const { return Registry(FilePath()); }

    // The folder and its contents are removed when the fixture is destroyed.
    QTemporaryDir dir_;
};

// Runs the action and turns a BrevinError into its text. If nothing is thrown, the result is a
// marker that differs from the expected messages, so the comparison fails with a readable text.
// Exceptions of other types pass through to the test framework.
QString ThrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const BrevinError& error) {
        return error.message();
    }
    return QStringLiteral("<nothing thrown>");
}

TEST_F(RegistryTest, StringsRoundTripThroughTheFile) {
    // These texts clash with the file format: line breaks would end an entry, a leading "[" or ";"
    // looks like syntax, outer blanks could be trimmed, and "\n" or "%41" spelled out must not be
    // decoded into a newline or an "A". The null string in the first row has to come back as an
    // empty string.
    const QString values[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("a=b=c"),
        QStringLiteral("line one\nline two\r\nthree\rend\n"),
        QStringLiteral("C:\\folder\\file.btn"),
        QStringLiteral("\\n is not a newline, \\\\ is two backslashes\\"),
        QStringLiteral("  padded  "),
        QStringLiteral("[not a section]"),
        QStringLiteral("; not a comment"),
        QStringLiteral("tab\there, percent %41 and s:prefix"),
        QString::fromUtf8("Ærø Straße ünïcödé 日本 \xF0\x9F\x98\x80"),
    };
    Registry registry(FilePath());
    for (int i = 0; i < int(std::size(values)); ++i) {
        // The index serves as the value name, so a failure traced with i points straight at the
        // row above.
        registry.WriteString(QStringLiteral("Brevin\\Strings"), QString::number(i), values[i]);
    }
    registry.Save();

    const Registry read = Reloaded();
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.TypeOf(QStringLiteral("Brevin\\Strings"), QString::number(i)), Type::String);
        // With this default, a value that got lost shows as "<default>" and cannot pass for an
        // empty string.
        EXPECT_EQ(read.ReadString(QStringLiteral("Brevin\\Strings"), QString::number(i),
                                  QStringLiteral("<default>")),
                  values[i]);
    }
}

TEST_F(RegistryTest, IntegersBinaryAndOddNamesRoundTrip) {
    // The length is given because the data starts with a zero byte; taken as a plain C string it
    // would be empty. The escape \xFF ends before "z", which is no hexadecimal digit, so there are
    // six bytes in all.
    const QByteArray bytes("\x00\x01\xFE\xFFzz", 6);
    // Names face the same trouble as values, and an empty name is allowed too. " blank " must keep
    // its outer blanks, although plain ini keys are matched without them.
    const QString oddNames[] = {
        QString(),
        QStringLiteral("a=b"),
        QStringLiteral("[x]"),
        QStringLiteral(";c"),
        QStringLiteral(" blank "),
        QStringLiteral("100%"),
        QStringLiteral("back\\slash"),
    };
    Registry registry(FilePath());
    registry.WriteInteger(QStringLiteral("K"), QStringLiteral("max"), INT32_MAX);
    registry.WriteInteger(QStringLiteral("K"), QStringLiteral("min"), INT32_MIN);
    registry.WriteBinary(QStringLiteral("K"), QStringLiteral("bin"), bytes);
    // Empty binary data is a value of its own and not the same as a missing one, which the type
    // check after reloading confirms.
    registry.WriteBinary(QStringLiteral("K"), QStringLiteral("empty"), {});
    for (const QString& name : oddNames) {
        // Each value contains its own name, so two names that were mixed up or folded into one
        // would give a wrong text.
        registry.WriteString(QStringLiteral("Odd [key] = ;%"), name, u'<' + name + u'>');
    }
    registry.Save();

    const Registry read = Reloaded();
    EXPECT_EQ(read.ReadInteger(QStringLiteral("K"), QStringLiteral("max")), INT32_MAX);
    EXPECT_EQ(read.ReadInteger(QStringLiteral("K"), QStringLiteral("min")), INT32_MIN);
    EXPECT_EQ(read.TypeOf(QStringLiteral("K"), QStringLiteral("bin")), Type::Binary);
    EXPECT_EQ(read.ReadBinary(QStringLiteral("K"), QStringLiteral("bin")), bytes);
    EXPECT_EQ(read.TypeOf(QStringLiteral("K"), QStringLiteral("empty")), Type::Binary);
    // Names are listed in the order in which they were written, also after a trip through the
    // file, and not sorted: "max" stays ahead of "bin".
    EXPECT_EQ(read.ValueNames(QStringLiteral("K")),
              (QStringList{QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("bin"),
                           QStringLiteral("empty")}));
    EXPECT_EQ(read.ValueNames(QStringLiteral("Odd [key] = ;%")),
              QStringList(std::begin(oddNames), std::end(oddNames)));
    for (const QString& name : oddNames) {
        // The key is spelled in another case here, so folding has to work on names that needed
        // escaping as well.
        EXPECT_EQ(read.ReadString(QStringLiteral("odd [KEY] = ;%"), name), u'<' + name + u'>');
    }
}

TEST_F(RegistryTest, KeyPathsIgnoreCaseLeadingBackslashAndEmptyParts) {
    Registry registry(FilePath());
    // The two writes spell the key differently, once with a leading and once with a trailing
    // backslash. Both must land in one key, or the listing below would show a single name.
    registry.WriteString(QStringLiteral("\\brevin\\MRU Items"), QStringLiteral("1"),
                         QStringLiteral("first"));
    registry.WriteString(QStringLiteral("BREVIN\\mru items\\"), QStringLiteral("One"),
                         QStringLiteral("second"));
    // The last spelling has a doubled and a trailing backslash; the empty parts between them are
    // dropped.
    const QString spellings[] = {
        QStringLiteral("Brevin\\MRU Items"),
        QStringLiteral("\\BREVIN\\mru items"),
        QStringLiteral("brevin\\\\Mru Items\\"),
    };
    for (const QString& key : spellings) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(registry.KeyExists(key));
        EXPECT_EQ(registry.ReadString(key, QStringLiteral("1")), QStringLiteral("first"));
        EXPECT_EQ(registry.ReadString(key, QStringLiteral("ONE")), QStringLiteral("second"));
        // Value names are found in any case but listed as first written, so the lookup of "ONE"
        // does not change "One".
        EXPECT_EQ(registry.ValueNames(key),
                  (QStringList{QStringLiteral("1"), QStringLiteral("One")}));
    }
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("brevin")));  // a key above a written one
    // Whole path parts are compared: "MRU" is the beginning of a part but no key, and a key does
    // not exist merely because the one above it does.
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("Brevin\\MRU")));
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("Brevin\\MRU Items\\Sub")));
}

TEST_F(RegistryTest, MissingKeysAndValuesGiveDefaults) {
    Registry registry(FilePath());
    registry.WriteString(QStringLiteral("Brevin\\Files"), QStringLiteral("present"),
                         QStringLiteral("x"));
    // Each row misses in another way: no such value, no such key beside the written one, no such
    // key at the top, and a key that exists only because something lies below it.
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"Brevin\\Files", "absent"},
        {"Brevin\\Other", "present"},
        {"Elsewhere", "present"},
        {"Brevin", "present"},  // values do not show through to the key above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // None of these calls may throw, since an absent value is an ordinary case. The three
        // reads each return the default they were passed.
        EXPECT_FALSE(registry.ValueExists(c.key, c.name));
        EXPECT_EQ(registry.TypeOf(c.key, c.name), Type::None);
        EXPECT_EQ(registry.ReadString(c.key, c.name, QStringLiteral("dflt")),
                  QStringLiteral("dflt"));
        EXPECT_EQ(registry.ReadInteger(c.key, c.name, 42), 42);
        EXPECT_EQ(registry.ReadBinary(c.key, c.name, "bb"), QByteArray("bb"));
    }
    EXPECT_TRUE(registry.ValueNames(QStringLiteral("Elsewhere")).isEmpty());
}

TEST_F(RegistryTest, ReadingAnotherTypeFails) {
    Registry registry(FilePath());
    const QString key = QStringLiteral("Brevin\\Files");
    registry.WriteInteger(key, QStringLiteral("x"), 5);
    registry.WriteBinary(key, QStringLiteral("bin"), "ab");
    // The text "5" would convert to a number, but the stored type decides, so ReadInteger still
    // refuses it.
    registry.WriteString(key, QStringLiteral("text"), QStringLiteral("5"));

    EXPECT_EQ(ThrownMessage([&] { registry.ReadString(key, QStringLiteral("x")); }),
              QStringLiteral("Invalid data type for 'x'"));
    // The message quotes the name as the caller spelled it, "BIN", and not as it was stored.
    EXPECT_EQ(ThrownMessage([&] { registry.ReadString(key, QStringLiteral("BIN")); }),
              QStringLiteral("Invalid data type for 'BIN'"));
    EXPECT_EQ(ThrownMessage([&] { registry.ReadInteger(key, QStringLiteral("text")); }),
              QStringLiteral("Invalid data type for 'text'"));
    EXPECT_EQ(ThrownMessage([&] { registry.ReadBinary(key, QStringLiteral("x")); }),
              QStringLiteral("Invalid data type for 'x'"));

    // A write replaces the value whatever its type was.
    registry.WriteString(key, QStringLiteral("X"), QStringLiteral("now text"));
    // "X" and "x" are the same value, so the integer is gone and the text is read without an
    // error.
    EXPECT_EQ(registry.ReadString(key, QStringLiteral("x")), QStringLiteral("now text"));
}

TEST_F(RegistryTest, CreateAndDeleteKeysAndValues) {
    Registry registry(FilePath());
    // A key without values has nothing to list, yet it must be kept in the file so that it exists
    // after reloading.
    registry.CreateKey(QStringLiteral("Brevin\\Empty"));
    registry.WriteString(QStringLiteral("Brevin\\MRU Items"), QStringLiteral("1"),
                         QStringLiteral("a"));
    registry.WriteString(QStringLiteral("Brevin\\MRU Items\\Sub"), QStringLiteral("v"),
                         QStringLiteral("b"));
    registry.WriteString(QStringLiteral("Brevin\\MRU Items\\Sub\\Deeper"), QStringLiteral("v"),
                         QStringLiteral("c"));
    // This name begins with the text of the key deleted below. It is a neighbour and not a subkey,
    // so comparing bare prefixes would delete it by mistake.
    registry.WriteString(QStringLiteral("Brevin\\MRU Items Too"), QStringLiteral("v"),
                         QStringLiteral("d"));
    registry.WriteString(QStringLiteral("Brevin\\Files"), QStringLiteral("keep"),
                         QStringLiteral("e"));
    registry.WriteString(QStringLiteral("Brevin\\Files"), QStringLiteral("drop"),
                         QStringLiteral("f"));
    registry.Save();

    // The deletions run on a reloaded registry, which shows that entries read from the file can be
    // removed as well as those written in the same session.
    Registry read = Reloaded();
    EXPECT_TRUE(read.KeyExists(QStringLiteral("brevin\\empty")));
    EXPECT_TRUE(read.ValueNames(QStringLiteral("Brevin\\Empty")).isEmpty());

    // Deleting a key takes its subkeys at any depth, and the path is matched by the same loose
    // rules as in reads.
    read.DeleteKey(QStringLiteral("\\BREVIN\\mru items"));
    read.DeleteValue(QStringLiteral("Brevin\\Files"), QStringLiteral("DROP"));
    // Without this second Save the file would still hold the deleted entries and the next reload
    // would bring them back.
    read.Save();

    const Registry after = Reloaded();
    EXPECT_FALSE(after.KeyExists(QStringLiteral("Brevin\\MRU Items")));
    EXPECT_FALSE(after.KeyExists(QStringLiteral("Brevin\\MRU Items\\Sub")));
    EXPECT_FALSE(after.KeyExists(QStringLiteral("Brevin\\MRU Items\\Sub\\Deeper")));
    EXPECT_EQ(after.ReadString(QStringLiteral("Brevin\\MRU Items Too"), QStringLiteral("v")),
              QStringLiteral("d"));
    EXPECT_EQ(after.ValueNames(QStringLiteral("Brevin\\Files")),
              QStringList{QStringLiteral("keep")});
    EXPECT_TRUE(after.KeyExists(QStringLiteral("Brevin\\Empty")));
}

TEST_F(RegistryTest, WritesStayInMemoryUntilSaved) {
    Registry registry(FilePath());
    registry.WriteString(QStringLiteral("Brevin"), QStringLiteral("v"), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(FilePath()));
    registry.Save();  // creates the missing folders
    EXPECT_EQ(Reloaded().ReadString(QStringLiteral("Brevin"), QStringLiteral("v")),
              QStringLiteral("x"));
}

TEST_F(RegistryTest, SaveFailureNamesTheFile) {
    // A plain file stands where a folder is needed, so the folder cannot be created whoever runs
    // the test. Permission bits would not stop a superuser.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/registry.ini");  // below a plain file
    Registry registry(path);
    registry.WriteString(QStringLiteral("Brevin"), QStringLiteral("v"), QStringLiteral("x"));
    // Save tells of the failure by throwing, and the message holds the full path.
    EXPECT_EQ(ThrownMessage([&] { registry.Save(); }),
              QStringLiteral("Unable to write to ") + path);
}

TEST_F(RegistryTest, DamagedFilesLoad) {
    QByteArray garbage;
    // 7919 is odd, so the sequence runs through all 256 byte values before it repeats; 4096 bytes
    // contain each value 16 times. The data is the same on each run.
    for (int i = 0; i < 4096; ++i) garbage.append(char((i * 7919 + 13) % 256));
    // After the fixed noise comes a UTF-8 mark followed by bytes that are not UTF-8, then readable
    // text with damaged entries: no type prefix, a letter after the digits, an odd number of
    // hexadecimal digits, digits that are none, and a header without its bracket.
    const QByteArray files[] = {
        garbage,
        QByteArray("\xEF\xBB\xBF\xFF\xFE[Brevin]\r\nbad\xC3=s:\xC3(\r\n"),
        QByteArray("[Brevin\\Files]\r\n"
                   "noprefix=plain\r\n"
                   "int=i:12x\r\n"
                   "bin=b:abc\r\n"
                   "binx=b:zz\r\n"
                   "empty=\r\n"
                   "good=s:ok\\q\\\r\n"
                   "%41=s:escaped spelling\r\n"
                   "[Brevin\\Files\r\n"),
    };
    for (const QByteArray& bytes : files) {
        // Each round overwrites the same file, and the checks after the loop read what the last
        // round left. The readable entries must therefore stay last in the array.
        QFile out(dir_.filePath(QStringLiteral("damaged.ini")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        Registry registry(out.fileName());
        // The results are not compared here; the point is that listing and querying damaged data
        // neither throws nor crashes.
        for (const QString& key : registry.ValueNames(QStringLiteral("Brevin\\Files"))) {
            registry.TypeOf(QStringLiteral("Brevin\\Files"), key);
        }
        // A damaged file can still be changed and saved, and the new value is read back from it.
        registry.WriteString(QStringLiteral("Brevin\\Files"), QStringLiteral("new"),
                             QStringLiteral("value"));
        registry.Save();
        EXPECT_EQ(Registry(out.fileName())
                      .ReadString(QStringLiteral("Brevin\\Files"), QStringLiteral("new")),
                  QStringLiteral("value"));
    }

    // Entries of an unknown form read as missing; a stray "\" reads literally.
    const Registry last(dir_.filePath(QStringLiteral("damaged.ini")));
    const QString key = QStringLiteral("Brevin\\Files");
    // "A" is what the escaped name "%41" would decode to, but an entry spelled that way is not
    // accepted for it. The incomplete numbers are rejected whole and not read up to the first bad
    // character.
    for (const char* name : {"noprefix", "int", "bin", "binx", "empty", "A"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(last.TypeOf(key, name), Type::None);
        EXPECT_EQ(last.ReadString(key, name, QStringLiteral("dflt")), QStringLiteral("dflt"));
    }
    // Neither "\q" nor a backslash at the very end forms an escape, so both are kept as they
    // stand.
    EXPECT_EQ(last.ReadString(key, QStringLiteral("good")), QStringLiteral("ok\\q\\"));
    // The damaged entries are missing from the list too, so the names listed are those that can be
    // read.
    EXPECT_EQ(last.ValueNames(key), (QStringList{QStringLiteral("good"), QStringLiteral("new")}));
}

TEST(RegistryPath, FollowsXdgConfigHome) {
    // qgetenv gives an empty result both for an unset variable and for an empty one, so whether it
    // was set is remembered separately.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString fallback =
        QDir::homePath() + QStringLiteral("/.config/Tolvane/Brevin/registry.ini");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(Registry::DefaultPath(), QStringLiteral("/tmp/cfg/Tolvane/Brevin/registry.ini"));
    // A variable that is set but empty counts as unset; otherwise the path would begin at the root
    // folder.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(Registry::DefaultPath(), fallback);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::DefaultPath(), fallback);
    // The environment belongs to the whole process, so later tests must find it as it was. If the
    // variable was not set before, the qunsetenv above has already restored that.
    if (wasSet) qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
