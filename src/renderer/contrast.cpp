/*
 * Measures how clearly a caption stands out from its background in a rendered image.
 * CoverageOfMask turns the caption's mask into one byte of ink per pixel; MeasureContrast lays
 * that coverage over the image, sorts the opaque pixels into text and face, and compares the
 * median luminance of each. ContrastFigure then writes the ratio as text.
 */
#include "renderer/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "renderer/raster.h"

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The median of the values, which it reorders; of an even count, the mean of the middle two.
double Median(std::vector<double>& values) {
    const size_t n = values.size(), mid = n / 2;
    // This puts the upper middle value at mid with nothing larger before it, so the lower middle
    // is the maximum of the front part and no full sort is needed: 4, 1, 3, 2 gives 3 and 2, hence
    // 2.5. The list must not be empty, as values[mid] is read unchecked.
    std::nth_element(values.begin(), values.begin() + qsizetype(mid), values.end());
    const double upper = values[mid];
    if (n % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + qsizetype(mid));
    return (lower + upper) / 2;
}

}  // namespace

double RelativeLuminance(QRgb pixel) {
    return 0.2126 * Linear(qRed(pixel)) + 0.7152 * Linear(qGreen(pixel)) +
           0.0722 * Linear(qBlue(pixel));
}

double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsLargeText(const CaptionFont& font) {
    const int64_t points = std::abs(int64_t(font.size));
    return points >= 18 || (font.bold && points >= 14);
}

std::optional<CaptionContrast> MeasureContrast(const QImage& image, const QImage& coverage,
                                               QPoint at, bool large) {
    if (image.isNull() || coverage.isNull()) return std::nullopt;
    const bool alpha = image.hasAlphaChannel();
    // With `at` at x = -3, the columns start at 3, which is image column 0.
    const QRect inside =
        QRect(at, coverage.size()).intersected(image.rect()).translated(-at);  // on coverage
    if (inside.isEmpty()) return std::nullopt;
    const auto opaque = [&](int x, int y) {
        return !alpha || qAlpha(image.pixel(at.x() + x, at.y() + y)) == 255;
    };
    // The most any counted pixel of the caption is covered.
    int most = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* row = coverage.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (row[x] > most && opaque(x, y)) most = row[x];
    }
    if (most == 0) return std::nullopt;
    std::vector<double> text, face;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* row = coverage.constScanLine(y);
        // Reading pixels in place relies on 32 bits per pixel, unlike image.pixel() above.
        const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(at.y() + y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = pixels[at.x() + x];
            if (alpha && qAlpha(p) != 255) continue;
            // Pixels between the two tests are blended edges and join neither side: with most =
            // 200, 150 counts as text and 149 is dropped.
            if (row[x] == 0)
                face.push_back(RelativeLuminance(p));
            else if (4 * row[x] >= 3 * most)
                text.push_back(RelativeLuminance(p));
        }
    }
    // Median needs at least one value on each side.
    if (text.empty() || face.empty()) return std::nullopt;
    CaptionContrast c;
    c.text = Median(text);
    c.face = Median(face);
    c.ratio = ContrastRatio(c.text, c.face);
    c.large = large;
    return c;
}

QImage CoverageOfMask(QImage& mask, int factor) {
    if (mask.isNull() || factor < 1) return QImage();
    const QImage reduced = raster::ReduceInBands(mask, factor, nullptr, {});
    if (reduced.isNull()) return QImage();
    QImage coverage(reduced.size(), QImage::Format_Grayscale8);
    if (coverage.isNull()) return QImage();
    for (int y = 0; y < reduced.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(reduced.constScanLine(y));
        uchar* out = coverage.scanLine(y);
        for (int x = 0; x < reduced.width(); ++x) out[x] = uchar(255 - qBlue(in[x]));
    }
    return coverage;
}

QString ContrastFigure(double ratio, int decimals) {
    // With one decimal, 4.47 becomes 44.7, is cut to 44 and reads 4.4.
    const double unit = decimals >= 2 ? 100.0 : 10.0;
    // A hair above the ratio, so that 4.5 computed as 4.4999999... still reads 4.5.
    const double down = std::floor(ratio * unit + 1e-9) / unit;
    return QString::number(down, 'f', decimals >= 2 ? 2 : 1);
}
