#include "platform/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Opens `path` for reading without blocking on a FIFO and checks that it is a regular
// file; -1 otherwise, with the reason in `status`.
int OpenRegular(const QString& path, ReadStatus* status, struct stat* info) {
    if (path.isEmpty()) {
        *status = ReadStatus::Missing;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        return -1;
    }
    if (::fstat(fd, info) != 0) {
        *status = ReadStatus::Failed;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        *status = ReadStatus::NotRegular;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; plain blocking mode for the stdio users.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *status = ReadStatus::Ok;
    return fd;
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

// Calls `attempt` with random names of one length in `folder` until it succeeds or fails
// for another reason than the name being taken; the name that worked goes to `name`.
template <class Attempt>
bool WithUniqueName(const QString& folder, QString* name, Attempt attempt) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        QString random;
        for (int i = 0; i < 12; ++i)
            random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
        const QString candidate = folder + QStringLiteral("/.brevin-") + random + u'~';
        if (attempt(QFile::encodeName(candidate))) {
            *name = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives the unnamed file `fd` the name `name`; false with errno set when it cannot.
bool LinkUnnamed(int fd, const QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST) return false;
    // Without /proc; this form needs a privilege, so it is only the second choice.
    return ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
}

}  // namespace

ReadStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes) {
    bytes->clear();
    ReadStatus status;
    struct stat info {};
    const int fd = OpenRegular(path, &status, &info);
    if (fd < 0) return status;
    if (info.st_size > maxBytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    // The size may change while reading: at most one byte past the limit is read to tell.
    QByteArray data;
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    status = ReadStatus::Ok;
    for (;;) {
        if (filled == data.size()) {
            if (filled > maxBytes) {
                status = ReadStatus::TooLarge;
                break;
            }
            data.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 4096));
        }
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            status = ReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        filled += n;
    }
    ::close(fd);
    if (status == ReadStatus::Ok && filled > maxBytes) status = ReadStatus::TooLarge;
    if (status != ReadStatus::Ok) return status;
    data.truncate(filled);
    *bytes = std::move(data);
    return ReadStatus::Ok;
}

FILE* OpenRegularFile(const QString& path) {
    ReadStatus status;
    struct stat info {};
    const int fd = OpenRegular(path, &status, &info);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

QString ReadStatusText(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::Missing:
            return QStringLiteral("The file does not exist.");
        case ReadStatus::NotRegular:
            return QStringLiteral("It is not a regular file.");
        case ReadStatus::TooLarge:
            return QStringLiteral("The file is too large.");
        case ReadStatus::Failed:
            break;
    }
    return QStringLiteral("The file cannot be read.");
}

ReplacingFile::ReplacingFile(QString target, Sync sync) : target_(std::move(target)), sync_(sync) {}

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Fail() {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    Discard();
    return false;
}

void ReplacingFile::Discard() {
    const int saved = errno;
    if (stream_) std::fclose(std::exchange(stream_, nullptr));
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(temporary_, QString())).constData());
    errno = saved;
}

bool ReplacingFile::Open() {
    Discard();
    errno = ENOENT;
    if (target_.isEmpty()) return Fail();
    struct stat old {};
    const bool exists = ::lstat(QFile::encodeName(target_).constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return Fail();
    }
    // Preferably an unnamed file, which a killed program cannot leave behind half
    // written; it gets its temporary name only when it is complete. File systems without
    // unnamed files get an exclusively created named one.
    folder_ = FolderOf(target_);
    int fd = ::open(QFile::encodeName(folder_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = fd >= 0;
    if (!unnamed_ && !WithUniqueName(folder_, &temporary_, [&fd](const QByteArray& name) {
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
            return fd >= 0;
        }))
        return Fail();
    if (exists && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        return Fail();
    }
    return true;
}

bool ReplacingFile::Write(const QByteArray& bytes) {
    if (!stream_) return false;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream_) == size_t(bytes.size()))
        return true;
    return Fail();
}

bool ReplacingFile::Commit() {
    if (!stream_) return false;
    FILE* f = std::exchange(stream_, nullptr);
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    if (ok && sync_ == Sync::Yes) ok = ::fsync(::fileno(f)) == 0;
    if (ok && unnamed_) {
        const int fd = ::fileno(f);
        ok = WithUniqueName(folder_, &temporary_,
                            [fd](const QByteArray& name) { return LinkUnnamed(fd, name); });
    }
    int error = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(QFile::encodeName(temporary_).constData(),
                       QFile::encodeName(target_).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // A stream error without errno (a short write reported earlier) still names a cause.
        errno = error ? error : EIO;
        return Fail();
    }
    temporary_.clear();
    return true;
}

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, ReplacingFile::Sync sync,
                         QString* error) {
    ReplacingFile file(path, sync);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && error) *error = file.ErrorString();
    return ok;
}
