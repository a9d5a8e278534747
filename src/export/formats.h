#pragma once
// The image formats the program writes, in one table: what the program needs to know of a
// format (its names, extension, dialog texts, what it can hold) and its encoder. The
// exporter's -f, the file names, the preview, the save-one dialog, the window's format
// choice and its Files menu's "save all buttons (...)" entry follow the table
// (docs/architecture.md lists what else a new format needs).
//
// The order of the rows is the format's index: the "saveIas" key of a project and the
// "save and load" tab's format choice.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "renderer/colors.h"

enum class ImageFormat { Png = 0, Bmp = 1, Gif = 2, Jpeg = 3, Webp = 4, Avif = 5 };

// Encoder progress: percent 0..100 and a status text ("Converting...", "Saving..." from the
// GIF encoder, an empty text from the JPEG encoder).
using ProgressFn = std::function<void(int percent, const QString& text)>;

// What an encoder may use; each format reads the fields it knows.
struct EncodeOptions {
    int pngLevel = 9;                   // 0..9; the PNG encoder writes back the clamped value
    bool pngSmall = false;              // PNG: EncodeSmallPng instead of the Sub filter at pngLevel
    int jpegQuality = 75;               // 0..100
    int gifReduction = 0;               // a GifReduction
    bool webpLossless = true;           // WebP: lossless, else lossy at webpQuality
    int webpQuality = 90;               // 0..100
    int avifQuality = 80;               // AVIF: 0..100, 100 lossless
    int avifSpeed = 6;                  // AVIF: the encoder's speed, 0 (slowest) .. 10
    std::optional<TColor> transparent;  // PNG and GIF: the colour written as transparent
    ProgressFn progress;
};

// Encodes an image of any pixel format into the format's bytes; throws BrevinError
// ("There is no image to write." for a null image, or the codec's message).
using Encoder = QByteArray (*)(const QImage& image, EncodeOptions& options);

struct FormatInfo {
    ImageFormat id;
    const char* name;        // "png": the exporter's -f value and the file name suffix
    const char* alias;       // another -f value ("jpeg"), or nullptr
    const char* extension;   // ".png"
    const char* label;       // "PNG": the preview page's total row
    const char* titleLabel;  // "PNG": the preview window's title ("JPG" for JPEG)
    const char* choice;      // "png": the item of the window's format choice
    const char* probeLabel;  // "PNG file: ": the file-size probe's status text
    const char* saveTitle;   // the save-one dialog's title
    const char* saveFilter;  // the save-one dialog's filter, "text|pattern"
    bool keyColour;          // can make one colour transparent
    bool alpha;              // keeps an alpha channel (alpha edges)
    bool level;              // has a compression level
    bool quality;            // has a lossy quality
    bool palette;            // holds at most 256 colours
    int maxSide;             // the largest width and height the format holds, in pixels
    Encoder encode;
};

// Every format, in index order.
std::span<const FormatInfo> Formats();
// The row of a format; no format chosen (a project whose choice selects nothing) writes
// PNG.
const FormatInfo& FormatOf(std::optional<ImageFormat> format);
// The format at a choice index; nullopt outside the table.
std::optional<ImageFormat> FormatAt(int index);
// The index of a format in the table (its "saveIas" value).
int IndexOf(ImageFormat format);
// The format an exporter name gives: a row's name or alias ("png", "bmp", "gif", "jpg" or
// "jpeg", "webp", "avif"), in any case; nullopt for another name.
std::optional<ImageFormat> FormatNamed(QStringView name);
// "png | bmp | gif | jpg | webp | avif": the names for usage texts.
QString FormatNames();
// Whether the format holds an image of this size, and the message of one it does not hold
// ("The image is too large for GIF (at most 65535 x 65535)").
bool FormatHolds(const FormatInfo& format, int64_t width, int64_t height);
QString TooLargeFor(const FormatInfo& format);
