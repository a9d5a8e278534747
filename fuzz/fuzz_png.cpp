// The PNG reader on any bytes, through a scratch file as the program reads textures: a
// null image, or an opaque RGB32 image of an allowed size; the transparent colour is set
// only with an image.
#include <optional>

#include "export/textures.h"
#include "platform/error.h"
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzz::ScratchPath(QStringLiteral(".png"));
    fuzz::WriteFileOrDie(path, data, size);

    std::optional<TColor> key = TColor(0x123456);
    const QImage image = ReadPngFile(path, &key);
    if (image.isNull()) {
        FUZZ_CHECK(key == TColor(0x123456), "a failed read changed the transparent colour");
        // The texture reader turns the failure into the PNG load error.
        try {
            ReadTextureFile(path);
            FUZZ_CHECK(false, "ReadTextureFile read what ReadPngFile did not");
        } catch (const BrevinError&) {
        }
        return 0;
    }
    FUZZ_CHECK(image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(TextureSizeAllowed(image.width(), image.height()));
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
