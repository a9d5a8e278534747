// The BMP reader on any bytes: a null image or an opaque RGB32 image of an allowed size.

#include "export/textures.h"
#include "support.h"
#include "texture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage image = DecodeBmp(bytes);
    if (image.isNull()) return 0;
    fuzz::CheckTexture(image);
    return 0;
}
