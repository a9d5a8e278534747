#pragma once
// Decoding written image files with an independent decoder, Python's PIL, for tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

struct Decoded {
    QString format, mode;  // PIL's names: "PNG", "RGBA", ...
    int width = 0, height = 0;
    QByteArray rgb;   // all pixels, RGB
    QByteArray rgba;  // all pixels, RGBA
};

// Decodes the file with PIL; a file PIL cannot read fails the test and gives an empty result.
inline Decoded DecodeWithPil(const QString& path) {
    static const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]); im.load()\n"
        "print(im.format, im.size[0], im.size[1], im.mode)\n"
        "print(im.convert('RGB').tobytes().hex())\n"
        "sys.stdout.write(im.convert('RGBA').tobytes().hex())\n";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    Decoded d;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "PIL could not decode " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return d;
    }
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    const QList<QByteArray> head = lines.value(0).split(' ');
    if (head.size() == 4) {
        d.format = QString::fromLatin1(head[0]);
        d.width = head[1].toInt();
        d.height = head[2].toInt();
        d.mode = QString::fromLatin1(head[3]);
    }
    d.rgb = QByteArray::fromHex(lines.value(1));
    d.rgba = QByteArray::fromHex(lines.value(2));
    return d;
}
