#include "export/exportoptions.h"

QString ExtensionOf(int format) {
    switch (format) {
        case efBMP:
            return QStringLiteral(".bmp");
        case efGIF:
            return QStringLiteral(".gif");
        case efJPG:
            return QStringLiteral(".jpg");
        default:
            return QStringLiteral(".png");
    }
}
