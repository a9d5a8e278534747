#pragma once
// What the fuzz targets share: the Qt application they need and a scratch file for the
// readers and writers that work on paths.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Starts the Qt application once, on the offscreen platform: a QApplication when
// `widgets`, a QGuiApplication otherwise.
void StartQt(bool widgets);

// A path in a scratch folder (tmpfs when there is one) ending in `suffix`; the same path
// on every call with the same suffix, so each run overwrites its one file.
QString ScratchPath(const QString& suffix);

// Writes `size` bytes at `data` into the file at `path`; aborts when it cannot.
void WriteFileOrDie(const QString& path, const uint8_t* data, size_t size);

// The text with every character outside printable ASCII written as \uXXXX, for messages.
QByteArray Printable(const QString& text);

// Keeps a computed value alive so that the reads behind it are not optimised away.
inline volatile uint32_t keptValue;
inline void Keep(uint32_t value) {
    keptValue = value;
}

// Reads the input front to back; past the end every read gives 0.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return v;
    }
    // The rest of the input.
    QByteArray Rest() {
        const QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(size_ - pos_));
        pos_ = size_;
        return out;
    }
    size_t Left() const { return size_ - pos_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz

// A failed property check: prints the message and aborts, which libFuzzer records as a
// crash with the input that caused it.
#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::fprintf(stderr, "" __VA_ARGS__);                                               \
            std::fprintf(stderr, "\n");                                                         \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)
