// The PNG reader on any bytes, through a scratch file as the program reads textures: a
// null image, or an opaque RGB32 image of an allowed size; the transparent colour is set
// only with an image.
#include <optional>

#include "export/textures.h"
#include "platform/error.h"
#include "support.h"
#include "texture_check.h"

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
    fuzz::CheckTexture(image);
    return 0;
}
