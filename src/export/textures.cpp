#include "export/textures.h"

#include <QFileInfo>
#include <QImageReader>

#include "lang/langmessage.h"
#include "platform/error.h"

QImage ReadTextureFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    LangText failure;
    if (ext == "bmp")
        failure = kMsgEWLBI;
    else if (ext == "jpg" || ext == "jpeg")
        failure = kMsgEWLJI;
    else if (ext == "png")
        failure = kMsgEWLPI;
    else
        throw BrevinError(LangMessage(kMsgUFF));
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || int64_t(size.width()) * size.height() > (int64_t(1) << 26))
        throw BrevinError(LangMessage(failure));
    QImage image = reader.read();
    if (image.isNull()) throw BrevinError(LangMessage(failure));
    return image.convertToFormat(QImage::Format_RGB32);
}
