// The BMP reader on any bytes: a null image or an opaque RGB32 image of an allowed size.

#include "export/textures.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage image = DecodeBmp(bytes);
    if (image.isNull()) return 0;
    FUZZ_CHECK(image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(TextureSizeAllowed(image.width(), image.height()));
    // Every pixel was written: reading them all lets the sanitizers see each one.
    uint32_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            FUZZ_CHECK(qAlpha(line[x]) == 255, "pixel %d,%d not opaque", x, y);
            sum += line[x];
        }
    }
    fuzz::Keep(sum);
    return 0;
}
