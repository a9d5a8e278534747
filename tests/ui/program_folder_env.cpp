// The window tests run on a copy of the program folder (its languages, help and gallery), so that
// language files they add, the translation work file and the temporary files of the
// preview never land in the build's own folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "project/settings.h"

namespace {

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

class ProgramFolderCopy : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        const QString own = QCoreApplication::applicationDirPath();
        for (const char* sub : {"languages", "help", "gallery"})
            CopyTree(own + '/' + sub, folder_->filePath(QString::fromLatin1(sub)));
        before_ = Listing(own);
        SetProgramFolder(folder_->path());
    }
    void TearDown() override {
        SetProgramFolder(QString());
        folder_.reset();
        // Nothing the tests did reached the build's own folder.
        EXPECT_EQ(Listing(QCoreApplication::applicationDirPath()), before_);
    }

  private:
    // The data files beside the program (not the programs, which builds replace) and the
    // folders that hold them.
    static QStringList Listing(const QString& folder) {
        QStringList out;
        auto add = [&out](const QFileInfo& info) {
            if (info.isExecutable()) return;
            out << info.filePath() + ' ' + QString::number(info.size()) + ' ' +
                       info.lastModified().toString(Qt::ISODateWithMs);
        };
        // A folder's time changes when a file is made or removed in it.
        for (const QString& dir : {folder, folder + "/languages", folder + "/help"})
            out << dir + ' ' + QFileInfo(dir).lastModified().toString(Qt::ISODateWithMs);
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            add(info);
        for (const char* sub : {"/languages", "/help"}) {
            QDirIterator it(folder + sub, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                add(it.fileInfo());
            }
        }
        out.sort();
        return out;
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QStringList before_;
};

// Registered before main runs the tests.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramFolderCopy);

}  // namespace
