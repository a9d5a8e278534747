// Writes random button styles as project files, for comparing the renders of two builds
// byte for byte (scripts/compare-renders.sh).
//
//   random_styles DIR [COUNT [SEED]]
//
// writes DIR/style-NNN.btn for NNN = 000 to COUNT - 1 (default 500, seed 1) and the two
// texture images they may use. Every key of a button's style in the key table gets a random
// value within its control's rule; the sizes are kept small so that a render takes
// milliseconds. The same count and seed write the same files on every machine: the numbers
// come from std::mt19937, reduced by a plain modulo.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>
#include <random>

#include "project/projectkeys.h"

namespace {

class Dice {
  public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    // A number in lo..hi.
    int In(int lo, int hi) { return lo + int(engine_() % uint32_t(hi - lo + 1)); }
    bool Chance(int percent) { return In(0, 99) < percent; }
    template <typename T, size_t N>
    const T& Of(const T (&items)[N]) {
        return items[In(0, int(N) - 1)];
    }

  private:
    std::mt19937 engine_;
};

// Small ranges for the keys whose rule allows far more than a quick render needs.
const std::map<QString, std::pair<int, int>>& SmallRanges() {
    static const std::map<QString, std::pair<int, int>> ranges = {
        {"dimensions.butwidth", {1, 140}},  {"dimensions.butheight", {1, 60}},
        {"dimensions.bevelwidth", {0, 10}}, {"dimensions.borderwidth", {0, 6}},
        {"dimensions.leftmar", {-12, 12}},  {"dimensions.rightmar", {-12, 12}},
        {"dimensions.topmar", {-12, 12}},   {"font.size", {4, 40}},
        {"font.charset", {0, 0}},           {"3d.depth", {0, 12}},
        {"texture.posx", {-60, 60}},        {"texture.posy", {-60, 60}},
        {"shape.radius", {0, 40}},          {"dropshadow.x", {-10, 10}},
        {"dropshadow.y", {-10, 10}},        {"dropshadow.blur", {0, 16}},
        {"dropshadow.spread", {-6, 6}},     {"ring.width", {0, 5}},
    };
    return ranges;
}

QString Colour(Dice& dice) {
    static const char* const named[] = {"clRed",  "clWhite",  "clBlack",   "clSilver",
                                        "clNavy", "clYellow", "clBtnFace", "clGray"};
    if (dice.Chance(15)) return QString::fromLatin1(dice.Of(named));
    return QStringLiteral("$00%1")
        .arg(uint32_t(dice.In(0, 0xFFFFFF)), 6, 16, QLatin1Char('0'))
        .toUpper();
}

QString Text(Dice& dice, const QString& name) {
    static const char* const fonts[] = {"Arial", "DejaVu Sans", "DejaVu Serif", "Liberation Mono"};
    static const char* const words[] = {"Home",  "Ab", "gyp",   "W",       "Info page",
                                        "Links", "x",  "&Menu", "1234567", "Q.q,Q"};
    static const char* const corners[] = {"tl", "tr", "br", "bl"};
    static const char* const scales[] = {"1", "2", "3", "1,2", "1,3", "2,3", "1,2,3"};
    if (name == "font.name") return QString::fromLatin1(dice.Of(fonts));
    if (name == "texture.filebt") return dice.Chance(50) ? "face.png" : "letters.bmp";
    if (name == "texture.filete") return dice.Chance(50) ? "letters.bmp" : "face.png";
    if (name == "web.scales") return QString::fromLatin1(dice.Of(scales));
    if (name == "shape.corners") {
        QStringList list;
        for (const char* c : corners)
            if (dice.Chance(60)) list << QString::fromLatin1(c);
        return list.join(u',');
    }
    if (name == "text.morecaptions") {
        QStringList captions;
        for (int i = dice.In(1, 2); i > 0; --i) {
            QString caption = QString::fromUtf8(dice.Of(words));
            if (dice.Chance(30)) caption += u' ' + QString::fromUtf8(dice.Of(words));
            captions << caption;
        }
        return captions.join(u'^');
    }
    return QString();  // left out: the file reads the table's fallback
}

// Keys outside the style that still change the images written.
bool Renders(const ProjectKey& key) {
    const QString name = QLatin1String(key.section) + u'.' + QLatin1String(key.name);
    return key.stateKey || name == "text.morecaptions" || name == "text.wordwrap" ||
           name == "web.scales" || name == "web.alpha";
}

QString Value(Dice& dice, const ProjectKey& key) {
    const QString name = QLatin1String(key.section) + u'.' + QLatin1String(key.name);
    switch (key.type) {
        case KeyType::Flag: {
            // The text shadow and its blur more often than not; textures less often.
            const int percent = name == "shadow.use"             ? 70
                                : name.startsWith("texture.use") ? 30
                                                                 : 50;
            return QString::number(dice.Chance(percent) ? 1 : 0);
        }
        case KeyType::Colour:
            return Colour(dice);
        case KeyType::Text:
            return Text(dice, name);
        case KeyType::Integer:
            break;
    }
    if (const auto small = SmallRanges().find(name); small != SmallRanges().end())
        return QString::number(dice.In(small->second.first, small->second.second));
    if (name == "3d.style" && dice.Chance(60)) return QStringLiteral("0");  // keeps the shadow
    const KeyRule& rule = key.rule;
    if (rule.kind == KeyRule::Kind::Any) return QString::number(dice.In(0, 10));
    const int hi = std::min(rule.hi, rule.lo + 1000);
    return QString::number(dice.In(rule.lo, hi));
}

// Two small textures the styles draw with: a PNG with a pattern and a BMP.
bool WriteTextures(const QDir& dir) {
    QImage face(23, 17, QImage::Format_RGB32);
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            face.setPixel(x, y, qRgb(x * 11, y * 15, (x * y) % 256));
    QImage letters(9, 13, QImage::Format_RGB32);
    letters.fill(qRgb(250, 250, 250));
    for (int i = 0; i < 9; ++i) letters.setPixel(i, i, qRgb(20, 40, 200));
    return face.save(dir.filePath("face.png")) && letters.save(dir.filePath("letters.bmp"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: random_styles DIR [COUNT [SEED]]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int count = argc > 2 ? std::atoi(argv[2]) : 500;
    const uint32_t seed = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 1;
    if (!dir.exists() || count < 1) {
        std::fprintf(stderr, "random_styles: no folder %s or no count\n", argv[1]);
        return 2;
    }
    if (!WriteTextures(dir)) {
        std::fprintf(stderr, "random_styles: cannot write the textures\n");
        return 1;
    }
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        // Section by section, in the table's order.
        std::map<QString, QStringList> sections;
        QStringList order;
        for (const ProjectKey& key : ProjectKeys()) {
            if (!Renders(key)) continue;
            const QString value = Value(dice, key);
            if (value.isNull()) continue;
            const QString section = QString::fromLatin1(key.section);
            if (!sections.count(section)) order << section;
            sections[section] << QLatin1String(key.name) + u'=' + value;
        }
        QString text;
        for (const QString& section : order)
            text += u'[' + section + QStringLiteral("]\n") + sections[section].join(u'\n') + u'\n';
        QFile file(dir.filePath(QStringLiteral("style-%1.btn").arg(i, 3, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "random_styles: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
