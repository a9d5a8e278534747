// The JPEG reader on any bytes, through a scratch file as the program reads textures: a
// null image, or an opaque RGB32 image of an allowed size.

#include "export/textures.h"
#include "platform/error.h"
#include "support.h"
#include "texture_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzz::ScratchPath(QStringLiteral(".jpg"));
    fuzz::WriteFileOrDie(path, data, size);

    const QImage image = ReadJpegFile(path);
    if (image.isNull()) {
        try {
            ReadTextureFile(path);
            FUZZ_CHECK(false, "ReadTextureFile read what ReadJpegFile did not");
        } catch (const BrevinError&) {
        }
        return 0;
    }
    fuzz::CheckTexture(image);
    return 0;
}
