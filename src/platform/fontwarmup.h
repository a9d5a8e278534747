#pragma once
// Reads the system's font configuration early, on a thread of its own.

#include <thread>

// Qt's font database starts by loading the font configuration (fontconfig's files and
// caches), a few milliseconds on the first text drawn. Started at the top of main, before
// the application object, the loading runs beside Qt's own start and the reading of the
// project; the font database then finds it done. It is the configuration Qt would load
// itself, so the fonts found, and every pixel drawn with them, are the same. Without
// fontconfig it does nothing.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() { Wait(); }
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration is loaded; at once when it is, or was never started.
    void Wait();

  private:
    std::thread thread_;
};
