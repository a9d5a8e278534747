// Shared writer pieces, the BMP writer, Delay and the format dispatcher.
#include "export/writers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstring>
#include <vector>

#include "export/writer_support.h"
#include "platform/error.h"
#include "renderer/zandel.h"

namespace writers {

QImage Source24(const QImage& image, bool bgr) {
    if (image.isNull()) throw BrevinError(QStringLiteral("There is no image to write."));
    const QImage::Format format = bgr ? QImage::Format_BGR888 : QImage::Format_RGB888;
    return image.format() == format ? image : image.convertToFormat(format);
}

FilePtr CreateFile(const QString& path) {
    auto file = std::make_unique<ReplacingFile>(path);
    if (!file->Open()) throw BrevinError(QString("Cannot create file %1").arg(path));
    return FilePtr(std::move(file));
}

void CloseFile(FilePtr& file, const QString& path) {
    const std::unique_ptr<ReplacingFile> done = std::move(file.file_);
    if (!done || !done->Commit()) throw BrevinError(QString("Error writing file %1").arg(path));
}

}  // namespace writers

using namespace writers;

std::optional<TColor> TransparentColorOf(const TZandel& button, int choice) {
    switch (choice) {
        case tcFont:
            return ResolveColor(button.Font().color);
        case tcBackground:
            return ResolveColor(button.Color());
        case tcUpper:
            return ResolveColor(button.BevelUpperColor());
        case tcDown:
            return ResolveColor(button.BevelDownColor());
        case tcBorder:
            return ResolveColor(button.BorderColor());
        default:
            return std::nullopt;
    }
}

namespace {

void PutLE16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}

}  // namespace

void SaveAsBMP(const QImage& image, const QString& path) {
    const QImage source = Source24(image, /*bgr=*/true);  // memory order B, G, R
    const uint32_t width = uint32_t(source.width()), height = uint32_t(source.height());
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    constexpr uint32_t kHeaderBytes = 14 + 40;
    constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dpi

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

    FilePtr file = CreateFile(path);
    if (std::fwrite(data.data(), 1, data.size(), file.get()) != data.size())
        throw BrevinError(QString("Error writing file %1").arg(path));
    CloseFile(file, path);
}

void Delay(int ms) {
    if (!QCoreApplication::instance()) return;
    const QDeadlineTimer end(ms < 0 ? 0 : ms);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (end.hasExpired()) break;
        QThread::msleep(1);
    }
}

void SaveButtonImage(const TZandel& button, ExportOptions& options, const QString& path,
                     const ProgressFn& progress) {
    Delay(10);
    WriteButtonImage(button, options, path, progress);
}

void WriteButtonImage(const TZandel& button, ExportOptions& options, const QString& path,
                      const ProgressFn& progress) {
    const QImage& image = button.ResultBitmap();
    const std::optional<TColor> transparent = TransparentColorOf(button, options.transColor);
    switch (options.format) {
        case efBMP:
            SaveAsBMP(image, path);
            break;
        case efGIF:
            SaveAsGIF(image, path, options.gifReduction, transparent, progress);
            break;
        case efJPG:
            SaveAsJPG(image, path, options.jpegQuality, progress);
            break;
        default:
            SaveAsPNG(image, path, options.pngLevel, transparent);
            break;
    }
}
