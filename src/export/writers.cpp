// Shared encoder pieces, the BMP encoder, the file writer and the button image encoder.
#include "export/writers.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "export/writer_support.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "renderer/buttonstyle.h"

namespace writers {

QImage Source24(const QImage& image, bool bgr) {
    if (image.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));
    const QImage::Format format = bgr ? QImage::Format_BGR888 : QImage::Format_RGB888;
    // An image already in the wanted format is returned as it is, sharing its pixels; a conversion
    // drops any alpha channel.
    return image.format() == format ? image : image.convertToFormat(format);
}

// The stream keeps the addresses of data_ and size_ and updates both on a flush or close, so the
// object must stay where it was built.
MemoryStream::MemoryStream() : file_(::open_memstream(&data_, &size_)) {}

// After Take() file_ is null and only the buffer is left to free. Otherwise the close comes first,
// because the stream still uses the buffer until then.
MemoryStream::~MemoryStream() {
    if (file_) std::fclose(file_);
    std::free(data_);
}

QByteArray MemoryStream::Take() {
    // The error flag has to be read before fclose, which ends the stream's life.
    const bool failed = !file_ || std::ferror(file_) != 0;
    const bool closed = file_ && std::fclose(file_) == 0;
    // Cleared before the throw below, so that the destructor cannot close the stream a second
    // time. A second Take() finds null here and throws.
    file_ = nullptr;
    if (failed || !closed) throw BrevinError(QStringLiteral("Out of memory"));
    // data_ and size_ are final only now that the close has flushed the stream.
    return QByteArray(data_, qsizetype(size_));
}

}  // namespace writers

using namespace writers;

std::optional<TColor> TransparentColorOf(const ButtonStyle& style, int choice) {
    switch (choice) {
        case tcFont:
            return ResolveColor(style.FFont.color);
        case tcBackground:
            return ResolveColor(style.FColor);
        case tcUpper:
            return ResolveColor(style.FBevelUpperColor);
        case tcDown:
            return ResolveColor(style.FBevelDownColor);
        case tcBorder:
            return ResolveColor(style.FBorderColor);
        default:
            return std::nullopt;
    }
}

namespace {

// Stores the low 16 bits and drops the rest, which PutLE32 relies on when it passes its whole
// value for the lower half.
void PutLE16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}

}  // namespace

QByteArray EncodeBmp(const QImage& image) {
    const QImage source = Source24(image, /*bgr=*/true);  // memory order B, G, R
    const uint32_t width = uint32_t(source.width()), height = uint32_t(source.height());
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels, and (15 +
    // 3) & ~3 = 16.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    constexpr uint32_t kHeaderBytes = 14 + 40;
    // 96 / 0.0254 = 3779.5 pixels per metre, rounded up.
    constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dpi

    // The zero fill also supplies the row padding and the header fields that are not set below.
    std::vector<uint8_t> data(kHeaderBytes + size_t(imageBytes), 0);
    uint8_t* h = data.data();
    // BITMAPFILEHEADER
    h[0] = 'B';
    h[1] = 'M';
    PutLE32(h + 2, kHeaderBytes + imageBytes);  // bfSize
    PutLE32(h + 10, kHeaderBytes);              // bfOffBits
    // BITMAPINFOHEADER
    PutLE32(h + 14, 40);               // biSize
    PutLE32(h + 18, width);            // biWidth
    // The copy loop therefore turns the rows over: with 10 rows, row 0 lands in slot 9.
    PutLE32(h + 22, height);           // biHeight > 0: rows bottom-up
    PutLE16(h + 26, 1);                // biPlanes
    PutLE16(h + 28, 24);               // biBitCount
    PutLE32(h + 30, 0);                // biCompression = BI_RGB
    PutLE32(h + 34, imageBytes);       // biSizeImage
    PutLE32(h + 38, kPixelsPerMetre);  // biXPelsPerMeter
    PutLE32(h + 42, kPixelsPerMetre);  // biYPelsPerMeter
    // biClrUsed and biClrImportant stay 0

    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(h + kHeaderBytes + size_t(height - 1 - y) * rowBytes,
                    source.constScanLine(int(y)), width * 3);

    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

void WriteImageFile(const QString& path, const std::function<QByteArray()>& encode) {
    ReplacingFile file(path);
    if (!file.Open()) throw BrevinError(QString("Cannot create file %1").arg(path));
    // encode() runs only once the file is open, and Commit() only after a full write, so an
    // exception from the encoder leaves before anything is committed.
    if (!file.Write(encode()) || !file.Commit())
        throw BrevinError(QString("Error writing file %1: %2").arg(path, file.ErrorString()));
}

std::optional<TColor> AlphaKeyOf(const ButtonStyle& style, const ExportOptions& options) {
    // Nullopt also results when the edges apply but the choice names no colour.
    if (!AlphaEdgesApply(options)) return std::nullopt;
    return TransparentColorOf(style, options.transColor);
}

EncodeOptions EncodeOptionsOf(const ButtonStyle& style, const ExportOptions& options,
                              const ProgressFn& progress) {
    EncodeOptions encode;
    encode.pngLevel = options.pngLevel;
    encode.pngSmall = options.pngSmall;
    encode.jpegQuality = options.jpegQuality;
    encode.gifReduction = options.gifReduction;
    encode.webpLossless = options.webpLossless;
    encode.webpQuality = options.webpQuality;
    encode.avifQuality = options.avifQuality;
    encode.avifSpeed = options.avifSpeed;
    encode.transparent = TransparentColorOf(style, options.transColor);
    encode.progress = progress;
    return encode;
}

QByteArray EncodeButtonImage(const QImage& image, const ButtonStyle& style, ExportOptions& options,
                             const ProgressFn& progress) {
    // A local copy, because the encoder may correct the PNG level in it.
    EncodeOptions encode = EncodeOptionsOf(style, options, progress);
    QByteArray bytes = FormatOf(options.format).encode(image, encode);
    // Hands the corrected level back to the caller; when encoding throws, options stays unchanged.
    options.pngLevel = encode.pngLevel;
    return bytes;
}
