/*
 * Picks a reader by the file's extension and turns a null image from it into a BrevinError with
 * that format's own message. Callers therefore get a usable image or an exception, never a null
 * image.
 */
#include "export/textures.h"

#include <QFileInfo>

#include "lang/langmessage.h"
#include "platform/error.h"
#include "platform/safefile.h"

namespace {

// A texture is a small file; anything beyond this is not one we read.
constexpr qint64 kMaxBmpFileBytes = qint64(256) << 20;

QImage ReadBmpFile(const QString& path) {
    QByteArray bytes;
    if (ReadRegularFile(path, kMaxBmpFileBytes, &bytes) != ReadStatus::Ok) return {};
    return DecodeBmp(bytes);
}

}  // namespace

QImage ReadTextureFile(const QString& path) {
    return ReadTextureFile(path, nullptr);
}

QImage ReadTextureFile(const QString& path, std::optional<TColor>* transparentColor) {
    if (transparentColor) transparentColor->reset();
    // Only the part after the last dot counts: "wood.old.PNG" gives "png", and a name without a
    // dot ends in the unknown format error.
    const QString ext = QFileInfo(path).suffix().toLower();
    QImage image;
    LangText failure;
    if (ext == "bmp") {
        failure = kMsgEWLBI;
        image = ReadBmpFile(path);
    } else if (ext == "jpg" || ext == "jpeg") {
        failure = kMsgEWLJI;
        image = ReadJpegFile(path);
    } else if (ext == "png") {
        failure = kMsgEWLPI;
        image = ReadPngFile(path, transparentColor);
    } else {
        throw BrevinError(LangMessage(kMsgUFF));
    }
    if (image.isNull()) {
        // A caller that catches the exception finds no colour left over from the failed read.
        if (transparentColor) transparentColor->reset();
        throw BrevinError(LangMessage(failure));
    }
    return image;
}
