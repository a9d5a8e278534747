/*
 * Checks what file dialogs remember between uses: the last folder, the last file name and the last
 * filter, kept as registry values in an ini file. Most tests store through one registry and then
 * open a second one on the same file, so a pass shows that the value reached the disk and not just
 * memory. The tests for missing, malformed or wrongly typed values work on the first registry
 * directly, planting the value where the read functions look for it.
 */
#include "project/dialogmemory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/error.h"
#include "platform/registry.h"

namespace {

// Gives a test its own registry file in a fresh temporary folder, so stored values cannot leak
// from one test into another.
class DialogMemoryTest : public testing::Test {
  protected:
    // The reg folder is not created here; the first store has to bring it into being along with
    // the file.
    QString FilePath() const { return dir_.filePath(QStringLiteral("reg/registry.ini")); }

    // Must stay above registry_: members are built in declaration order, and FilePath() already
    // reads dir_ while registry_ is being initialised.
    QTemporaryDir dir_;
    Registry registry_{FilePath()};
};

// A path is cut after its last slash, and the slash stays with the folder. The rows share one
// registry, so a row also has to replace what the row before it stored. The row without a folder
// must overwrite "relative/dir/" with an empty text, and the row ending in a slash must overwrite
// "no-folder.btn" in the same way.
TEST_F(DialogMemoryTest, FolderAndFileNameParts) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/ann/buttons/menu.btn", "/home/ann/buttons/", "menu.btn"},
        {"/top.btn", "/", "top.btn"},
        {"relative/dir/x.beo", "relative/dir/", "x.beo"},
        {"no-folder.btn", "", "no-folder.btn"},
        {"/home/ann/dir/", "/home/ann/dir/", ""},
        {"/a:b/c:d.btn", "/a:b/", "c:d.btn"},  // a colon is an ordinary character
        {"/a\\b/c\\d.btn", "/a\\b/", "c\\d.btn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        StoreDialogFolder(registry_, c.path, DialogValue::lLOPproj);
        StoreDialogFileName(registry_, c.path, DialogValue::lLFNproj);
        const Registry saved(FilePath());  // each store reaches the file at once
        EXPECT_EQ(ReadDialogFolder(saved, DialogValue::lLOPproj), QString::fromUtf8(c.folder));
        EXPECT_EQ(ReadDialogFileName(saved, DialogValue::lLFNproj), QString::fromUtf8(c.name));
    }
}

// An empty path differs from a path with an empty part: it leaves the old values alone instead of
// clearing them. For the filter, -1 plays that role, since 0 is an index that can be stored.
TEST_F(DialogMemoryTest, EmptyPathAndNoFilterStoreNothing) {
    StoreDialogFolder(registry_, QStringLiteral("/kept/a.btn"), DialogValue::sLOPproj);
    StoreDialogFileName(registry_, QStringLiteral("/kept/a.btn"), DialogValue::sLFNproj);
    StoreDialogFilterIndex(registry_, 2, DialogValue::sFIproj);

    StoreDialogFolder(registry_, QString(), DialogValue::sLOPproj);
    StoreDialogFileName(registry_, QString(), DialogValue::sLFNproj);
    StoreDialogFilterIndex(registry_, -1, DialogValue::sFIproj);

    const Registry saved(FilePath());
    EXPECT_EQ(ReadDialogFolder(saved, DialogValue::sLOPproj), QStringLiteral("/kept/"));
    EXPECT_EQ(ReadDialogFileName(saved, DialogValue::sLFNproj), QStringLiteral("a.btn"));
    EXPECT_EQ(ReadDialogFilterIndex(saved, DialogValue::sFIproj), 2);
}

// One call stores folder, filter and name under the values that belong to the given dialog.
TEST_F(DialogMemoryTest, AChoiceStoresItsThreeValuesInTheFile) {
    StoreDialogChoice(registry_, kFaceTextureDialog, QStringLiteral("/t/face.png"), 2);
    const Registry saved(FilePath());
    EXPECT_EQ(ReadDialogFolder(saved, DialogValue::lLOPlbmp), QStringLiteral("/t/"));
    EXPECT_EQ(ReadDialogFilterIndex(saved, DialogValue::lFIlbmp), 2);
    EXPECT_EQ(ReadDialogFileName(saved, DialogValue::lLFNlbmp), QStringLiteral("face.png"));
    // The other texture's dialog keeps its own values.
    EXPECT_EQ(ReadDialogFolder(saved, DialogValue::lLOPllbmp), QString());

    // An empty path and no filter store nothing.
    StoreDialogChoice(registry_, kFaceTextureDialog, QString(), -1);
    EXPECT_EQ(ReadDialogFolder(Registry(FilePath()), DialogValue::lLOPlbmp), QStringLiteral("/t/"));
}

// The index is kept as text, so reading has to parse it. Leading blanks, a minus sign and
// hexadecimal with $ are accepted, as in "$A" giving 10; text that is no integer gives 0 instead
// of an error.
TEST_F(DialogMemoryTest, FilterIndexText) {
    StoreDialogFilterIndex(registry_, 3, DialogValue::lFIproj);
    EXPECT_EQ(registry_.ReadString(QStringLiteral("Brevin\\Files"), DialogValue::lFIproj),
              QStringLiteral("3"));
    EXPECT_EQ(ReadDialogFilterIndex(Registry(FilePath()), DialogValue::lFIproj), 3);

    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"0", 0}, {"12", 12}, {" 7", 7}, {"$A", 10}, {"-2", -2}, {"", 0}, {"two", 0}, {"1.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The key is spelled in lower case here, yet the read finds the value: key names match
        // without regard to case.
        registry_.WriteString(QStringLiteral("brevin\\files"), DialogValue::sFIpng, c.stored);
        EXPECT_EQ(ReadDialogFilterIndex(registry_, DialogValue::sFIpng), c.expected);
    }
}

// Reading must work both before the key exists and when the key exists but holds no such value.
TEST_F(DialogMemoryTest, MissingValuesReadEmpty) {
    EXPECT_EQ(ReadDialogFolder(registry_, DialogValue::lLOPlbmp), QString());
    EXPECT_EQ(ReadDialogFileName(registry_, DialogValue::lLFNlbmp), QString());
    EXPECT_EQ(ReadDialogFilterIndex(registry_, DialogValue::lFIlbmp), 0);
    registry_.CreateKey(QStringLiteral("Brevin\\Files"));
    EXPECT_EQ(ReadDialogFolder(registry_, DialogValue::lLOPllbmp), QString());
    EXPECT_EQ(ReadDialogFilterIndex(registry_, DialogValue::lFIllbmp), 0);
}

// A value of the wrong type is an error, unlike a missing one. Even an integer fails for the
// filter index, because the index is expected as text.
TEST_F(DialogMemoryTest, ValueOfAnotherTypeFails) {
    registry_.WriteInteger(QStringLiteral("Brevin\\Files"), DialogValue::lFIproj, 2);
    registry_.WriteBinary(QStringLiteral("Brevin\\Files"), DialogValue::lLOPproj, "/x/");
    registry_.WriteInteger(QStringLiteral("Brevin\\Files"), DialogValue::lLFNproj, 1);
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { ReadDialogFilterIndex(registry_, DialogValue::lFIproj); },
         "Invalid data type for 'lFIproj'"},
        {[&] { ReadDialogFolder(registry_, DialogValue::lLOPproj); },
         "Invalid data type for 'lLOPproj'"},
        {[&] { ReadDialogFileName(registry_, DialogValue::lLFNproj); },
         "Invalid data type for 'lLFNproj'"},
    };
    for (const auto& c : cases) {
        // The row number is the distance from the first element, so c has to be a reference into
        // the array and not a copy.
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        // A read that returns normally leaves this text in place, and the comparison below then
        // fails.
        QString message = QStringLiteral("<nothing thrown>");
        try {
            c.read();
        } catch (const BrevinError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

}  // namespace
