#pragma once
// Reading texture images (BMP, JPEG, PNG) into 24-bit images.

#include <QImage>
#include <QString>

// Reads the image file chosen by its extension (".bmp", ".jpg", ".jpeg", ".png", without
// regard to case). Throws BrevinError with "Unknown file format" for any other extension,
// and with the load error of the file's type when the file cannot be read.
QImage ReadTextureFile(const QString& path);
