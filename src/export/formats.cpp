/*
 * Holds the format table and the small adapters that give every encoder one signature, each
 * passing on just the options its format uses. Lookups by enum value go straight to the row of
 * that number, which a compile-time check on the row order makes valid. Lookups by name walk the
 * table, and the size check and its message read a row's limit.
 */
#include "export/formats.h"

#include <algorithm>
#include <array>

#include "export/writers.h"

namespace {

QByteArray Png(const QImage& image, EncodeOptions& o) {
    if (o.pngSmall) {
        // EncodeSmallPng is not given the level, so the clamped value is written back here for the
        // caller, as EncodeOptions promises.
        o.pngLevel = std::clamp(o.pngLevel, 0, 9);
        return EncodeSmallPng(image, o.transparent);
    }
    return EncodePng(image, o.pngLevel, o.transparent);
}
QByteArray Bmp(const QImage& image, EncodeOptions&) {
    return EncodeBmp(image);
}
QByteArray Gif(const QImage& image, EncodeOptions& o) {
    return EncodeGif(image, o.gifReduction, o.transparent, o.progress);
}
QByteArray Jpeg(const QImage& image, EncodeOptions& o) {
    return EncodeJpeg(image, o.jpegQuality, o.progress);
}
QByteArray Webp(const QImage& image, EncodeOptions& o) {
    return EncodeWebp(image, o.webpLossless, o.webpQuality);
}
QByteArray Avif(const QImage& image, EncodeOptions& o) {
    return EncodeAvif(image, o.avifQuality, o.avifSpeed);
}

// clang-format off
constexpr std::array<FormatInfo, 6> kFormats{{
    {ImageFormat::Png, "png", nullptr, ".png", "PNG", "PNG", "png", "PNG file: ", "save button as PNG file",
     "Portable Network Graphics (*.png)|*.png",
     /*keyColour=*/true, /*alpha=*/true, /*level=*/true, /*quality=*/false, /*palette=*/false, /*maxSide=*/0x7FFFFFFF, Png},
    {ImageFormat::Bmp, "bmp", nullptr, ".bmp", "BMP", "BMP", "bmp", "BMP file: ", "save button as BMP file",
     "Bitmap (*.bmp)|*.bmp",
     /*keyColour=*/false, /*alpha=*/false, /*level=*/false, /*quality=*/false, /*palette=*/false, /*maxSide=*/0x7FFFFFFF, Bmp},
    {ImageFormat::Gif, "gif", nullptr, ".gif", "GIF", "GIF", "gif", "GIF file: ", "save button as GIF file",
     "Gif (non LZW) (*.gif)|*.gif",
     /*keyColour=*/true, /*alpha=*/false, /*level=*/false, /*quality=*/false, /*palette=*/true, /*maxSide=*/65535, Gif},
    {ImageFormat::Jpeg, "jpg", "jpeg", ".jpg", "JPEG", "JPG", "jpg / jpeg", "JPG file: ", "save button as JPEG file",
     "JPEG (*.jpg)|*.jpg",
     /*keyColour=*/false, /*alpha=*/false, /*level=*/false, /*quality=*/true, /*palette=*/false, /*maxSide=*/65500, Jpeg},
    {ImageFormat::Webp, "webp", nullptr, ".webp", "WEBP", "WEBP", "webp", "WEBP file: ",
     "save button as WebP file", "WebP (*.webp)|*.webp",
     /*keyColour=*/false, /*alpha=*/true, /*level=*/false, /*quality=*/true, /*palette=*/false, /*maxSide=*/16383, Webp},
    // AV1 holds 65536 pixels a side, but libavif's decoder and the browsers' refuse more than 32768.
    {ImageFormat::Avif, "avif", nullptr, ".avif", "AVIF", "AVIF", "avif", "AVIF file: ",
     "save button as AVIF file", "AVIF (*.avif)|*.avif",
     /*keyColour=*/false, /*alpha=*/true, /*level=*/false, /*quality=*/true, /*palette=*/false, /*maxSide=*/32768, Avif},
}};
// clang-format on

constexpr bool RowsInIndexOrder() {
    // Moving a row away from its enum value stops the build, because FormatOf would otherwise
    // return another format's row. A new enum value needs its row added at the matching place too,
    // since the loop looks at rows alone.
    for (size_t i = 0; i < kFormats.size(); ++i)
        if (int(kFormats[i].id) != int(i)) return false;
    return true;
}
static_assert(RowsInIndexOrder(), "a format's row is at its index");

}  // namespace

std::span<const FormatInfo> Formats() {
    // The span views the constant table, so it stays valid for the whole run.
    return kFormats;
}

const FormatInfo& FormatOf(std::optional<ImageFormat> format) {
    // No format chosen takes row 0, PNG.
    return kFormats[size_t(format ? int(*format) : 0)];
}

std::optional<ImageFormat> FormatAt(int index) {
    // The range is checked before the cast to size_t, which would turn a negative index into a
    // huge one.
    if (index < 0 || index >= int(kFormats.size())) return std::nullopt;
    return kFormats[size_t(index)].id;
}

int IndexOf(ImageFormat format) {
    return int(format);
}

std::optional<ImageFormat> FormatNamed(QStringView name) {
    // Only the given name is lower-cased, so names and aliases in the table must be written in
    // lower case to be found.
    const QString lower = name.toString().toLower();
    for (const FormatInfo& f : kFormats)
        if (lower == QLatin1String(f.name) || (f.alias && lower == QLatin1String(f.alias)))
            return f.id;
    return std::nullopt;
}

QString FormatNames() {
    QStringList names;
    for (const FormatInfo& f : kFormats) names << QString::fromLatin1(f.name);
    return names.join(QStringLiteral(" | "));
}

bool FormatHolds(const FormatInfo& format, int64_t width, int64_t height) {
    // The limit itself still fits: a GIF may be 65535 wide, but not 65536. Width and height are
    // tested separately, and no lower bound is checked, so zero passes.
    return width <= format.maxSide && height <= format.maxSide;
}

QString TooLargeFor(const FormatInfo& format) {
    // WebP is written as its makers write it.
    const QString name =
        format.id == ImageFormat::Webp ? QStringLiteral("WebP") : QString::fromLatin1(format.label);
    // Both arguments go in with one call, and the side limit fills both places of %2, as in "at
    // most 16383 x 16383" for WebP.
    return QStringLiteral("The image is too large for %1 (at most %2 x %2)")
        .arg(name, QString::number(format.maxSide));
}
