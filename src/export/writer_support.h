#pragma once
// Pieces the image encoders share: the 24-bit source image, a stream into memory and
// progress reports that go out only when the percentage changes.

#include <QImage>
#include <QString>
#include <cstdio>
#include <utility>

#include "export/writers.h"

namespace writers {

// The image as Format_RGB888 (or Format_BGR888 when `bgr`); throws for a null image.
QImage Source24(const QImage& image, bool bgr = false);

// A stdio stream into memory, for the codec libraries that write to a FILE*. Take() ends
// it and gives the bytes; the memory is released on every path.
class MemoryStream {
  public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    FILE* get() const { return file_; }
    // The bytes written; throws BrevinError when the stream failed (out of memory).
    QByteArray Take();

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_ = nullptr;
};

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
