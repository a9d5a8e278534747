#pragma once
// The image encoders: PNG (libpng), BMP (24-bit, written here), GIF (giflib, colours
// reduced here), JPEG (libjpeg), WebP (libwebp) and AVIF (libavif), each into bytes in memory, the
// encoding of a button image in its export's format, and the one writer that puts bytes into an
// image file.
//
// Every encoder takes the image explicitly, converts it to 24-bit RGB first and throws
// BrevinError on failure: "There is no image to write." for a null image or the codec's
// own message. A file is replaced only by a complete image ("Cannot create file <path>"
// when it cannot be created, "Error writing file <path>" when the bytes do not all reach
// it; the file of that name stays as it was). Objects the encoders create are released on
// every path.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "export/exportoptions.h"
#include "export/formats.h"
#include "platform/error.h"
#include "renderer/colors.h"

struct ButtonStyle;

// "Color table overflow": a GIF without colour reduction met more than 256 colours. The
// windows add how to avoid it.
class ColorTableOverflow : public BrevinError {
  public:
    ColorTableOverflow() : BrevinError(QStringLiteral("Color table overflow")) {}
};

// The colour a transparent colour choice (TransColorChoice) names in the style, passed
// through ResolveColor; nullopt for tcNone or a value out of range.
std::optional<TColor> TransparentColorOf(const ButtonStyle& style, int choice);

// The key colour of an export's alpha edges in `style`; nullopt where they do not apply.
std::optional<TColor> AlphaKeyOf(const ButtonStyle& style, const ExportOptions& options);

// Truecolour PNG, 8 bits per sample, every row filtered with Sub, IDAT chunks of at most
// 65535 bytes; chunks IHDR, tRNS (only with a transparent colour), IDAT..., IEND. An image
// with an alpha channel is written with it (colour type 6) and without tRNS. `level`
// is clamped to 0..9 and the corrected value written back.
QByteArray EncodePng(const QImage& image, int& level, std::optional<TColor> transparent);

// The same pixels as EncodePng in as few bytes as it finds quickly: the smallest colour type
// that holds them (a palette of 1 to 8 bits with tRNS, grey, no alpha where every pixel is
// opaque), each row's filter chosen, zlib tuned for size, one IDAT per MiB. A pixel of the
// transparent colour (an image without alpha) decodes as transparent, as with EncodePng.
QByteArray EncodeSmallPng(const QImage& image, std::optional<TColor> transparent);

// Uncompressed 24-bit Windows bitmap, rows bottom-up, 96 dpi (3780 pixels per metre).
QByteArray EncodeBmp(const QImage& image);

// GIF89a with one image and a global colour table. `reduction` is a GifReduction; with
// grNone more than 256 distinct colours fail with "Color table overflow". A transparent
// colour adds a transparency entry and a graphic control extension when at least one
// pixel has exactly that colour and the table leaves room for it.
QByteArray EncodeGif(const QImage& image, int reduction, std::optional<TColor> transparent,
                     const ProgressFn& progress = {});

// WebP: lossless, whose decoded pixels are the image's exactly, or lossy at `quality`
// (0..100). An image with an alpha channel keeps it.
QByteArray EncodeWebp(const QImage& image, bool lossless, int quality);

// AVIF (AV1 in HEIF): lossless at quality 100, whose decoded pixels are the image's exactly,
// else lossy at `quality` (0..100); `speed` is the encoder's, 0 (slowest, smallest) to 10. An
// image with an alpha channel keeps it. An image wider or higher than 32768 pixels fails with
// "The image is too large for AVIF (at most 32768 x 32768)".
QByteArray EncodeAvif(const QImage& image, int quality, int speed);

// Baseline JPEG with libjpeg's defaults and the given quality (0 behaves as 1).
QByteArray EncodeJpeg(const QImage& image, int quality, const ProgressFn& progress = {});

// Creates the file at `path` (replacing what has that name), then writes what `encode`
// gives into it. When `encode` throws, nothing is written and the file stays as it was.
void WriteImageFile(const QString& path, const std::function<QByteArray()>& encode);

// The encoder options of an export: its settings and the transparent colour its choice
// names in the style.
EncodeOptions EncodeOptionsOf(const ButtonStyle& style, const ExportOptions& options,
                              const ProgressFn& progress = {});

// `image`, rendered from `style`, encoded in options.format with the options' settings and
// the transparent colour of options.transColor. options.pngLevel is corrected by the PNG
// encoder.
QByteArray EncodeButtonImage(const QImage& image, const ButtonStyle& style, ExportOptions& options,
                             const ProgressFn& progress = {});
