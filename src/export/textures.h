#pragma once
// Reading texture images (BMP, JPEG, PNG) into opaque RGB images.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "renderer/colors.h"

// Reads the image file chosen by its extension (".bmp", ".jpg", ".jpeg", ".png", without
// regard to case). Throws BrevinError with "Unknown file format" for any other extension,
// and with the load error of the file's type when the file cannot be read. The image is in
// QImage::Format_RGB32 and has the file's size; any alpha channel is dropped.
QImage ReadTextureFile(const QString& path);

// As above; `transparentColor` (when not null) receives the one transparent colour a PNG
// names in its tRNS chunk, and is reset for every other file.
QImage ReadTextureFile(const QString& path, std::optional<TColor>* transparentColor);

// ---- the format readers behind ReadTextureFile --------------------------------------------
// Each returns a null image when the data cannot be read; none allocates the pixels of an
// image whose header asks for more than TextureSizeAllowed permits.

constexpr int kMaxTextureSide = 32767;
constexpr int64_t kMaxTexturePixels = int64_t(1) << 26;

// True for 1..kMaxTextureSide on each side and at most kMaxTexturePixels pixels.
inline bool TextureSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide &&
           width * height <= kMaxTexturePixels;
}

// A Windows or OS/2 bitmap held in memory.
QImage DecodeBmp(const QByteArray& data);
QImage ReadJpegFile(const QString& path);
// `transparentColor` as for ReadTextureFile; it is left alone when the file cannot be read.
QImage ReadPngFile(const QString& path, std::optional<TColor>* transparentColor);
