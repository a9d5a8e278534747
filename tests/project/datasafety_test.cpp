// Saving never leaves a broken file behind: a writer killed with SIGKILL at a random
// moment leaves the previous version or the new one, complete, never a mixture, a
// truncated or an empty file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>

#include "../datasafety/datasafety_versions.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "project/projectstate.h"
#include "project/settings.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(DataSafety, AKilledWriterLeavesTheOldOrTheNewFileComplete) {
    for (const bool project : {true, false}) {
        SCOPED_TRACE(project ? "project file" : "settings file");
        QTemporaryDir dir;
        const QString path = dir.filePath(project ? "menu.btn" : "Brevin.ini");
        // The two complete versions, as the writer produces them over each other.
        WriteDataSafetyVersion(project, path, 0);
        WriteDataSafetyVersion(project, path, 1);
        const QByteArray newer = ReadAll(path);
        QElapsedTimer clock;
        clock.start();
        WriteDataSafetyVersion(project, path, 0);
        // The kills fall within about three writes' time, however fast this machine is.
        const int window = int(std::max<qint64>(clock.nsecsElapsed() / 1000, 1000) * 3);
        const QByteArray older = ReadAll(path);
        ASSERT_NE(older, newer);
        ASSERT_GT(older.size(), 500000);

        QRandomGenerator random(project ? 11 : 12);
        int leftOlder = 0, leftNewer = 0;
        for (int run = 0; run < 40; ++run) {
            QProcess writer;
            writer.start(QStringLiteral(DATASAFETY_WRITER),
                         {project ? "project" : "settings", path});
            ASSERT_TRUE(writer.waitForStarted());
            // Some kills before the first write is done, most during later ones.
            if (run % 4 != 0) {
                ASSERT_TRUE(writer.waitForReadyRead(20000));
            }
            QThread::usleep(random.bounded(window));
            ::kill(pid_t(writer.processId()), SIGKILL);
            writer.waitForFinished();

            const QByteArray left = ReadAll(path);
            ASSERT_TRUE(left == older || left == newer)
                << "run " << run << ": " << left.size() << " bytes, neither version";
            leftOlder += int(left == older);
            leftNewer += int(left == newer);
            // The new version is written unnamed and gets a temporary name only for the
            // instant between linking it into the folder and renaming it over the file; a
            // kill in that instant leaves that name behind, holding a complete version.
            const QString name = QFileInfo(path).fileName();
            for (const QString& other : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
                if (other == name) continue;
                const QByteArray extra = ReadAll(dir.filePath(other));
                EXPECT_TRUE(extra == older || extra == newer)
                    << "run " << run << ": " << other.toStdString() << " holds " << extra.size()
                    << " bytes, neither version";
                QFile::remove(dir.filePath(other));
            }
        }
        // The kills fell at many points of the alternating writes.
        EXPECT_GT(leftOlder, 0);
        EXPECT_GT(leftNewer, 0);
    }
}

TEST(DataSafety, AFullDiskKeepsTheOldProjectAndTheUnsavedMark) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (::geteuid() != 0 || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    struct Unmount {
        QByteArray folder;
        ~Unmount() { ::umount2(folder.constData(), MNT_DETACH); }
    } unmount{folder};
    const QString path = dir.filePath("menu.btn");
    ProjectState small;
    small.WriteProjectFile(path);
    const QByteArray before = ReadAll(path);

    ProjectState big;  // some hundred kilobytes of captions: more than the disk holds
    big.SetCaptionList(DataSafetyCaptions(1));
    big.SetModified(true);
    try {
        big.WriteProjectFile(path);
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(big.Modified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"menu.btn"});
}
