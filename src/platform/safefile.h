#pragma once
// Reading and replacing files that other people may have prepared.
//
// Readers open regular files only: a FIFO would block the open, a device such as
// /dev/zero never ends, a directory holds nothing to read. The type is checked on the
// opened descriptor (opened without blocking), so nothing can be swapped in between.
//
// Writers never open the file they replace. The bytes go to a new file in the target's
// folder, unnamed until it is complete (or, where the file system cannot do that, created
// exclusively, O_EXCL), under a random name of fixed length, and that file is renamed
// over the target. The rename replaces whatever entry has the
// target's name (a file, a symbolic link, a FIFO, a device node) and never follows a
// link, so nothing outside the folder is touched; a half-written file is never seen
// under the target's name; two writers of the same name each leave a complete file,
// the later rename winning; and a name at the file system's length limit still works.

#include <QByteArray>
#include <QString>
#include <cstdio>

enum class ReadStatus {
    Ok,
    Missing,     // no such file (also an empty path)
    NotRegular,  // a FIFO, device, socket or directory
    TooLarge,    // more than the caller's limit
    Failed,      // no permission, or an error while reading
};

// Reads the regular file at `path` (a link to one counts as one) when it holds at most
// `maxBytes` bytes; `bytes` is left empty unless the result is Ok.
ReadStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes);

// The reason for a status other than Ok, as a short sentence for a message.
QString ReadStatusText(ReadStatus status);

// The regular file at `path` opened for reading, or nullptr as ReadRegularFile would
// refuse it. The caller closes the stream.
FILE* OpenRegularFile(const QString& path);

// A file being written in place of `target`. Open() creates the temporary file, Commit()
// puts it in place of the target; dropping the object before Commit() removes it, and
// the target stays as it was. The new file keeps the permissions of a regular file it
// replaces; otherwise it gets the usual ones (0666 less the umask).
class ReplacingFile {
  public:
    enum class Sync { No, Yes };  // Yes: the data reaches the disk before the rename
    explicit ReplacingFile(QString target, Sync sync = Sync::No);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the temporary file cannot be created, or when the target is a directory.
    bool Open();
    // The open stream, or nullptr before Open() and after Commit().
    FILE* Stream() const { return stream_; }
    // Writes everything; false on any error.
    bool Write(const QByteArray& bytes);
    // Flushes, closes and renames; false (the temporary file removed) when any write,
    // the flush or the rename failed.
    bool Commit();
    // The system's reason for the last failure.
    const QString& ErrorString() const { return error_; }

  private:
    bool Fail();
    void Discard();
    QString target_, folder_, temporary_, error_;
    bool unnamed_ = false;  // the file has no name until Commit() links it
    Sync sync_;
    FILE* stream_ = nullptr;
};

// Writes `bytes` as the file `path` through a ReplacingFile; false when anything failed,
// with the reason in `error` when given.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes,
                         ReplacingFile::Sync sync = ReplacingFile::Sync::No,
                         QString* error = nullptr);
