#pragma once
// Pieces the image writers share: the 24-bit source image, the output file and progress
// reports that go out only when the percentage changes.

#include <QImage>
#include <QString>
#include <cstdio>
#include <memory>
#include <utility>

#include "export/writers.h"
#include "platform/safefile.h"

namespace writers {

// The image as Format_RGB888 (or Format_BGR888 when `bgr`); throws for a null image.
QImage Source24(const QImage& image, bool bgr = false);

// An image file being written: a ReplacingFile, so a write that fails (a full disk, a
// vanished folder) leaves no broken image and keeps an existing file of that name as it
// was, and a link, FIFO or device of that name is replaced, never written through.
// Dropping the object before CloseFile removes the temporary file.
class FilePtr {
  public:
    explicit FilePtr(std::unique_ptr<ReplacingFile> file) : file_(std::move(file)) {}
    FILE* get() const { return file_ ? file_->Stream() : nullptr; }

  private:
    friend void CloseFile(FilePtr& file, const QString& path);
    std::unique_ptr<ReplacingFile> file_;
};

// Opens the temporary file for `path`; throws "Cannot create file <path>".
FilePtr CreateFile(const QString& path);
// Finishes the file and puts it in place of `path`; a failing flush or rename throws
// "Error writing file <path>" and leaves `path` as it was.
void CloseFile(FilePtr& file, const QString& path);

// Sends (percent, text) for `done` of `total` steps whenever the percentage changes.
class ProgressReporter {
  public:
    ProgressReporter(const ProgressFn& fn, QString text) : fn_(fn), text_(std::move(text)) {}
    void Report(long long done, long long total) {
        if (!fn_ || total <= 0) return;
        const int percent = int(done * 100 / total);
        if (percent == last_) return;
        last_ = percent;
        fn_(percent, text_);
    }

  private:
    const ProgressFn& fn_;
    QString text_;
    int last_ = -1;
};

}  // namespace writers
