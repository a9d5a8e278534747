// The GIF writer on small images made from the input: size, pixel format, colour
// reduction, transparent colour and pixels all come from the bytes. The file is read back
// with giflib: it must hold one image of the source's size whose indexes stay inside the
// colour table, with exactly the source's colours when nothing is reduced, and the
// transparency entry on exactly the pixels of the transparent colour.
#include <gif_lib.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <optional>

#include "export/exportoptions.h"
#include "export/writers.h"
#include "platform/error.h"
#include "support.h"

namespace {

// Each input is decoded in a fixed order: the reduction, the optional transparent colour, then the
// size, format, palette and pixels of the image. The entry point keeps an RGB888 copy of that
// image as the reference and counts its distinct colours, which decides whether the writer may
// refuse it. A refusal ends the run after checking that no file remains. Otherwise the file is
// parsed again and compared with the reference, first its structure, then pixel by pixel.
constexpr QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                       QImage::Format_RGB888, QImage::Format_Indexed8,
                                       QImage::Format_Grayscale8};

// Width and height fall in 1 to 40, so a byte of 45 gives 45 % 40 + 1 = 6. Reading the bytes in
// another order would give existing inputs a different meaning.
QImage MakeImage(fuzz::Input& in) {
    const int w = 1 + in.Byte() % 40, h = 1 + in.Byte() % 40;
    const QImage::Format format = kFormats[in.Byte() % std::size(kFormats)];
    // A few colours to pick from keep most images under 256 colours; a zero count takes
    // every pixel straight from the input.
    const int colours = in.Byte() % 17;
    QList<QRgb> palette;
    for (int i = 0; i < std::max(colours, 1); ++i) {
        const uint32_t v = in.U32();
        // Only ARGB32 keeps the alpha from the input; elsewhere the colour is made opaque.
        palette.append(format == QImage::Format_ARGB32 ? v : (v | 0xFF000000u));
    }
    // Formats other than Indexed8 are painted as ARGB32 and converted at the end, so setPixel can
    // take plain colour values here.
    QImage image(
        w, h, format == QImage::Format_Indexed8 ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    // The table must be set before the pixels, because setPixel on an indexed image rejects an
    // index outside it.
    if (format == QImage::Format_Indexed8) image.setColorTable(palette);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t pick = in.Byte();
            if (format == QImage::Format_Indexed8)
                image.setPixel(x, y, pick % palette.size());
            else if (colours == 0)
                image.setPixel(x, y,
                               (uint32_t(pick) << 16 | in.Byte() << 8 | in.Byte()) | 0xFF000000u);
            else
                image.setPixel(x, y, palette[pick % palette.size()]);
        }
    }
    return format == QImage::Format_Indexed8 ? image : image.convertToFormat(format);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzz::ScratchPath(QStringLiteral(".gif"));
    fuzz::Input in(data, size);
    const int reduction = in.Byte() % 5;
    std::optional<TColor> transparent;
    // An odd byte turns transparency on and takes four more bytes, of which the low 24 bits are
    // kept.
    if (const uint8_t t = in.Byte(); t & 1) transparent = TColor(in.U32() & 0xFFFFFF);
    const QImage image = MakeImage(in);
    // What the writer sees: the RGB colours of the image.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    QSet<uint32_t> distinct;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) distinct.insert(rgb.pixel(x, y) & 0xFFFFFF);

    // The path is shared by all runs, so a file from the previous input would otherwise trip the
    // check for leftovers.
    QFile::remove(path);
    try {
        WriteImageFile(path, [&] { return EncodeGif(image, reduction, transparent); });
    } catch (const BrevinError& e) {
        // The only accepted failure is an unreduced image with over 256 colours, possible since 40
        // x 40 gives up to 1600 pixels.
        FUZZ_CHECK(reduction == grNone && distinct.size() > 256, "writing the GIF failed: %s",
                   qPrintable(e.message()));
        FUZZ_CHECK(!QFile::exists(path), "a failed conversion left a file");
        return 0;
    }
    FUZZ_CHECK(reduction != grNone || distinct.size() <= 256, "more than 256 colours written");

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(qPrintable(path), &error));
    FUZZ_CHECK(gif, "giflib cannot open the file: %d", error);
    FUZZ_CHECK(DGifSlurp(gif.get()) == GIF_OK, "giflib cannot read the file: %d", gif->Error);
    FUZZ_CHECK(gif->ImageCount == 1);
    FUZZ_CHECK(gif->SWidth == rgb.width() && gif->SHeight == rgb.height());
    const SavedImage& frame = gif->SavedImages[0];
    FUZZ_CHECK(frame.ImageDesc.Width == rgb.width() && frame.ImageDesc.Height == rgb.height());
    const ColorMapObject* map = gif->SColorMap;
    FUZZ_CHECK(map && map->ColorCount >= 2 && map->ColorCount <= 256);

    GraphicsControlBlock control{};
    // Zero is a valid table index, so a file without a graphics control block needs this explicit
    // "none".
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (frame.ExtensionBlockCount > 0) DGifSavedExtensionToGCB(gif.get(), 0, &control);
    // The key is rebuilt as RRGGBB to match the masked pixels; without a transparent colour,
    // 0xFFFFFFFF equals no 24-bit value.
    const uint32_t key = transparent ? uint32_t(RedOf(*transparent)) << 16 |
                                           uint32_t(GreenOf(*transparent)) << 8 |
                                           uint32_t(BlueOf(*transparent))
                                     : 0xFFFFFFFFu;

    // An image with 256 colours may fill the table, so the entry is demanded only up to 255.
    if (reduction == grNone && transparent && distinct.contains(key) && distinct.size() <= 255)
        FUZZ_CHECK(control.TransparentColor != NO_TRANSPARENT_COLOR, "transparency missing");

    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const int index = frame.RasterBits[y * rgb.width() + x];
            // This must come before the table lookup below, as a byte index can exceed a table
            // shorter than 256.
            FUZZ_CHECK(index < map->ColorCount, "index %d outside the table", index);
            const uint32_t source = rgb.pixel(x, y) & 0xFFFFFF;
            const bool isKey = index == control.TransparentColor;
            if (control.TransparentColor != NO_TRANSPARENT_COLOR)
                FUZZ_CHECK(isKey == (source == key), "transparency on the wrong pixel %d,%d", x, y);
            if (reduction == grNone && !isKey) {
                const GifColorType c = map->Colors[index];
                const uint32_t written = uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
                FUZZ_CHECK(written == source, "pixel %d,%d: %06X written as %06X", x, y, source,
                           written);
            }
        }
    }
    return 0;
}
