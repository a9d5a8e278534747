#pragma once
// Pieces the image writers share: the 24-bit source image, the output file and progress
// reports that go out only when the percentage changes.

#include <QImage>
#include <QString>
#include <cstdio>
#include <memory>
#include <utility>

#include "export/writers.h"

namespace writers {

// The image as Format_RGB888 (or Format_BGR888 when `bgr`); throws for a null image.
QImage Source24(const QImage& image, bool bgr = false);

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Creates or truncates the file; throws "Cannot create file <path>".
FilePtr CreateFile(const QString& path);
// Closes the file on the success path; a failing flush throws "Error writing file <path>".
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
