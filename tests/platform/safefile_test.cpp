/*
 * Checks that a file is replaced as a whole or not at all, and that reads accept regular files
 * only. ReplaceFileContents does the work in one call, while ReplacingFile splits it into Open,
 * Write and Commit and drops the new content if Commit is not reached. Most cases compare the
 * target's bytes and then list its folder, because a temporary file left behind is as much a
 * failure as wrong content.
 */
#include "platform/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <thread>

#include "files.h"
#include "platform/error.h"
#include "platform/inifile.h"

namespace {

// Hidden and System are needed to see leftovers: files whose names begin with a dot, FIFOs and
// dangling links are not listed without them. Sorting by name lets the result be compared with a
// fixed list.
QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives false when the FIFO cannot be made, for instance because the name is taken.
bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path), 0644) == 0;
}

}  // namespace

TEST(ReplacingFile, ReplacesWhateverHasTheNameWithoutFollowingIt) {
    struct Case {
        const char* name;
        std::function<void(const QString& target, const QString& outside)> prepare;
    };
    // Each row puts something else under the target's name. Opening the FIFO for writing would
    // block without a reader, and writing through a link would change or create a file in the
    // other folder.
    const Case cases[] = {
        {"nothing", [](const QString&, const QString&) {}},
        {"regular file", [](const QString& t, const QString&) { WriteBytes(t, "old"); }},
        {"link to a file outside", [](const QString& t, const QString& o) { QFile::link(o, t); }},
        {"dangling link", [](const QString& t, const QString& o) { QFile::link(o + ".new", t); }},
        {"FIFO", [](const QString& t, const QString&) { ASSERT_TRUE(MakeFifo(t)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second folder shows whether a write went through a link: "precious" would be
        // altered, or "precious.new" would appear beside it.
        QTemporaryDir dir, elsewhere;
        const QString target = dir.filePath("button.png");
        const QString outside = elsewhere.filePath("precious");
        WriteBytes(outside, "precious");
        c.prepare(target, outside);
        QString error;
        ASSERT_TRUE(ReplaceFileContents(target, "new", ReplacingFile::Sync::No, &error))
            << error.toStdString();
        const QFileInfo info(target);
        // The link itself gives way to a regular file, and what it pointed to keeps its content.
        EXPECT_FALSE(info.isSymLink());
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_EQ(EntriesIn(dir.path()), QStringList{"button.png"});
        EXPECT_EQ(EntriesIn(elsewhere.path()), QStringList{"precious"});
        EXPECT_EQ(ReadBytes(outside), "precious");
    }
}

TEST(ReplacingFile, KeepsPermissionsAndNamesAtTheLengthLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    WriteBytes(path, "old");
    ::chmod(QFile::encodeName(path), 0640);
    // A replaced file is a new one, so the mode has to be carried over from the old. 0640 is not
    // what a usual umask would give, so the check does not pass by chance.
    ASSERT_TRUE(ReplaceFileContents(path, "new", ReplacingFile::Sync::Yes));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // 255 bytes is the longest name the usual file systems take.
    const QString longest = dir.filePath(QString(251, u'n') + ".png");
    ASSERT_TRUE(ReplaceFileContents(longest, "image")) << "a name of 255 characters";
    EXPECT_EQ(ReadBytes(longest), "image");
    EXPECT_EQ(EntriesIn(dir.path()).size(), 2);
}

TEST(ReplacingFile, FailuresLeaveTheTargetAsItWasAndNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("menu.btn");
    WriteBytes(path, "the old project");
    {
        // The inner block ends the limit before the target is read back and before the later cases
        // write again.
        const FileSizeLimit limit(8);  // every write past 8 bytes fails
        QString error;
        EXPECT_FALSE(
            ReplaceFileContents(path, QByteArray(100000, 'x'), ReplacingFile::Sync::Yes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadBytes(path), "the old project");
    EXPECT_EQ(EntriesIn(dir.path()), QStringList{"menu.btn"});

    // A folder of that name, a missing folder, an empty name.
    QDir(dir.path()).mkdir("folder");
    // None of the three can be replaced. The existing folder must still be a folder afterwards,
    // and the missing ones are not created.
    for (const QString& bad : {dir.filePath("folder"), dir.filePath("no/such/x"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ReplaceFileContents(bad, "new"));
        EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    }
    EXPECT_EQ(EntriesIn(dir.path()), (QStringList{"folder", "menu.btn"}));

    // Dropped before Commit: the temporary file goes, the target stays.
    {
        ReplacingFile file(path);
        // Open and Write succeed, so the block ends with a half-written temporary file and no
        // Commit.
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(ReadBytes(path), "the old project");
    EXPECT_EQ(EntriesIn(dir.path()), (QStringList{"folder", "menu.btn"}));
}

TEST(ReplacingFile, WritersOfOneNameAtOnceEachLeaveACompleteFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("same.png");
    // The contents differ in letter and in length (3 MiB and 2 MiB), so a mixture, a cut file or a
    // tail left over from the longer one equals neither.
    const QByteArray a(3 << 20, 'a'), b(2 << 20, 'b');
    for (int round = 0; round < 10; ++round) {
        std::thread first([&] { ReplaceFileContents(path, a); });
        std::thread second([&] { ReplaceFileContents(path, b); });
        first.join();
        second.join();
        const QByteArray result = ReadBytes(path);
        // Either writer may finish last, so both results are right. Comparing inside ASSERT_TRUE
        // keeps megabytes of text out of a failure message.
        ASSERT_TRUE(result == a || result == b) << "round " << round << ": " << result.size();
    }
    EXPECT_EQ(EntriesIn(dir.path()), QStringList{"same.png"});
}

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    WriteBytes(dir.filePath("small"), "[text]\r\n");
    // One byte above the limit of 1000 passed below.
    WriteBytes(dir.filePath("large"), QByteArray(1001, 'x'));
    QFile::link(dir.filePath("small"), dir.filePath("link"));
    ASSERT_TRUE(MakeFifo(dir.filePath("fifo")));
    // A link is followed when reading, so what counts is its target: here a device that would
    // supply bytes without end.
    QFile::link("/dev/zero", dir.filePath("zero"));
    QDir(dir.path()).mkdir("folder");
    const struct {
        const char* name;
        ReadStatus status;
    } cases[] = {
        {"small", ReadStatus::Ok},          {"link", ReadStatus::Ok},
        {"large", ReadStatus::TooLarge},    {"missing", ReadStatus::Missing},
        {"fifo", ReadStatus::NotRegular},   {"zero", ReadStatus::NotRegular},
        {"folder", ReadStatus::NotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content must be gone after a failure as well, so a caller cannot take it for the
        // file's.
        QByteArray bytes = "before";
        EXPECT_EQ(ReadRegularFile(dir.filePath(c.name), 1000, &bytes), c.status);
        EXPECT_EQ(bytes, c.status == ReadStatus::Ok ? QByteArray("[text]\r\n") : QByteArray());
        FILE* stream = OpenRegularFile(dir.filePath(c.name));
        // OpenRegularFile takes no limit, so the large file opens too; the missing and the special
        // ones give a null stream.
        EXPECT_EQ(stream != nullptr,
                  c.status == ReadStatus::Ok || c.status == ReadStatus::TooLarge);
        if (stream) std::fclose(stream);
    }
    // Ini files (projects, settings, the registry, languages) read such entries as empty.
    for (const char* name : {"fifo", "zero", "folder"}) {
        const IniFile ini(dir.filePath(name));
        EXPECT_TRUE(ini.Sections().isEmpty()) << name;
    }
}
