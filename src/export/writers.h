#pragma once
// The image file writers: PNG (libpng), BMP (24-bit, written here), GIF (giflib, colours
// reduced here) and JPEG (libjpeg), and the dispatcher that picks one by export format.
//
// Every writer takes the image explicitly, converts it to 24-bit RGB first, creates or
// overwrites the file and throws BrevinError on failure: "There is no image to write." for
// a null image, "Cannot create file <path>" when the file cannot be opened, or the codec's
// own message. Objects the writers create are released on every path.

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "export/exportoptions.h"
#include "platform/error.h"
#include "renderer/colors.h"

class TZandel;

// "Color table overflow": a GIF without colour reduction met more than 256 colours. The
// windows add how to avoid it.
class ColorTableOverflow : public BrevinError {
  public:
    ColorTableOverflow() : BrevinError(QStringLiteral("Color table overflow")) {}
};

// Encoder progress: percent 0..100 and a status text ("Converting...", "Saving..." from the
// GIF writer, an empty text from the JPEG writer).
using ProgressFn = std::function<void(int percent, const QString& text)>;

// The colour a transparent colour choice (TransColorChoice) names on the button, passed
// through ResolveColor; nullopt for tcNone or a value out of range.
std::optional<TColor> TransparentColorOf(const TZandel& button, int choice);

// Truecolour PNG, 8 bits per sample, every row filtered with Sub, IDAT chunks of at most
// 65535 bytes; chunks IHDR, tRNS (only with a transparent colour), IDAT..., IEND. `level`
// is clamped to 0..9 and the corrected value written back.
void SaveAsPNG(const QImage& image, const QString& path, int& level,
               std::optional<TColor> transparent);

// Uncompressed 24-bit Windows bitmap, rows bottom-up, 96 dpi (3780 pixels per metre).
void SaveAsBMP(const QImage& image, const QString& path);

// GIF89a with one image and a global colour table. `reduction` is a GifReduction; with
// grNone more than 256 distinct colours fail with "Color table overflow" and no file is
// created. A transparent colour adds a transparency entry and a graphic control extension
// when at least one pixel has exactly that colour and the table leaves room for it.
void SaveAsGIF(const QImage& image, const QString& path, int reduction,
               std::optional<TColor> transparent, const ProgressFn& progress = {});

// Baseline JPEG with libjpeg's defaults and the given quality (0 behaves as 1).
void SaveAsJPG(const QImage& image, const QString& path, int quality,
               const ProgressFn& progress = {});

// Processes pending events until `ms` milliseconds have passed (at least once). Returns at
// once when there is no application object.
void Delay(int ms);

// Delay(10), then the writer of options.format with the options' settings and the
// transparent colour of options.transColor, writing button.ResultBitmap() to `path` as it
// is (no extension added). options.pngLevel is corrected by the PNG writer.
void SaveButtonImage(const TZandel& button, ExportOptions& options, const QString& path,
                     const ProgressFn& progress = {});
// The same without the delay, for callers that render the button themselves.
void WriteButtonImage(const TZandel& button, ExportOptions& options, const QString& path,
                      const ProgressFn& progress = {});
