/*
 * Checks that ReadTextureFile turns BMP, PNG and JPEG files into RGB32 images, and that unreadable
 * files end in the load error of the type their extension names. Test files come from Qt, from
 * libjpeg or from builders that set single bytes where a special layout is wanted; TempFiles
 * stores them for reading back. Pixels are compared exactly for BMP and PNG and with a tolerance
 * for JPEG. Damaged, oversized and endless inputs follow, with memory use measured in a child
 * process. The last test covers the transparent colour that a read sets or clears.
 */
#include "export/textures.h"

#include <gtest/gtest.h>
#include <zlib.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "lang/langmessage.h"
#include "platform/error.h"

namespace {

// ---- byte helpers ----

void Put16(QByteArray& b, uint32_t v) {
    // Low byte first, as BMP stores its numbers; bits above the lowest 16 are dropped.
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void Put32(QByteArray& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Most significant byte first, the order of PNG lengths, sizes and checksums.
void PutBE32(QByteArray& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.append(char(v >> shift & 0xFF));
}

// Deterministic noise.
QByteArray RandomBytes(int n) {
    QByteArray b;
    // The fixed start value gives the same bytes in each run. Bits 16 to 23 are taken because the
    // lowest bits of such a generator repeat after short periods.
    uint32_t state = 987654321;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        b.append(char(state >> 16));
    }
    return b;
}

QImage NoiseImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    const QByteArray noise = RandomBytes(w * h * 3);
    for (int i = 0; i < w * h; ++i)
        image.setPixel(i % w, i / w,
                       qRgb(uchar(noise[3 * i]), uchar(noise[3 * i + 1]), uchar(noise[3 * i + 2])));
    return image;
}

QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

// All pixels, row by row, as stored: QImage::pixel would hide a wrong alpha byte.
std::vector<QRgb> Pixels(const QImage& image) {
    // An RGB32 image passes unchanged, so the bytes compared are those the reader stored. Rows are
    // copied by width, which leaves out padding at the end of a scan line.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> p;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        p.insert(p.end(), line, line + rgb.width());
    }
    return p;
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class TempFiles {
  public:
    // Writing the same name again replaces the content, which the table loops rely on. The file is
    // closed on return, so the path can be read at once; the folder goes with the object.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

// The message ReadTextureFile throws, empty when it returns an image.
QString LoadError(const QString& path) {
    try {
        ReadTextureFile(path);
        return {};
    } catch (const BrevinError& e) {
        return e.message();
    }
}

// ---- BMP files written by hand ----

struct Bmp {
    // The defaults describe one uncompressed 24-bit pixel. Cases name just the fields they change,
    // in the order declared here, which designated initializers require. A size of 12 selects the
    // short header with 16-bit fields.
    int infoSize = 40;
    // A negative height means that the rows are stored from the top down.
    int width = 1, height = 1;
    int bitCount = 24;
    // Values used here: 0 for plain rows, 1 and 2 for run lengths with 8 and 4 bits, 3 for channel
    // masks, 4 for embedded JPEG.
    uint32_t compression = 0;
    QByteArray palette = {};           // B G R (0) per entry
    std::vector<uint32_t> masks = {};  // after a 40-byte header, inside the longer ones
    QByteArray pixels = {};
    int colorsUsed = -1;  // -1: the palette's entry count
};

// Puts the parts in file order: 14 bytes of file header, info header, masks, palette, pixels. File
// size and pixel offset are computed from the parts, while width, height and depth are copied
// unchecked, so that a case can claim more than it holds.
QByteArray MakeBmp(const Bmp& b) {
    QByteArray info;
    Put32(info, uint32_t(b.infoSize));
    if (b.infoSize == 12) {
        Put16(info, uint32_t(b.width));
        Put16(info, uint32_t(b.height));
        Put16(info, 1);
        Put16(info, uint32_t(b.bitCount));
    } else {
        Put32(info, uint32_t(b.width));
        Put32(info, uint32_t(b.height));
        Put16(info, 1);
        Put16(info, uint32_t(b.bitCount));
        Put32(info, b.compression);
        Put32(info, uint32_t(b.pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        // A palette entry has 4 bytes here. An explicit 0 is written as it stands and means all
        // entries of the depth, 256 for 8 bits.
        Put32(info, uint32_t(b.colorsUsed >= 0 ? b.colorsUsed : b.palette.size() / 4));
        Put32(info, 0);
        // The fields so far fill exactly 40 bytes, so the masks begin where the longer headers
        // keep them; the rest up to infoSize is filled with zeros.
        if (b.infoSize > 40)
            for (uint32_t m : b.masks) Put32(info, m);
        info = info.leftJustified(b.infoSize, '\0', true);
    }
    QByteArray masks;
    // A 40-byte header has no room for masks; they follow it as a block of their own before the
    // palette.
    if (b.infoSize == 40)
        for (uint32_t m : b.masks) Put32(masks, m);
    const QByteArray body = info + masks + b.palette;
    QByteArray file("BM");
    Put32(file, uint32_t(14 + body.size() + b.pixels.size()));
    Put32(file, 0);
    Put32(file, uint32_t(14 + body.size()));
    return file + body + b.pixels;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kBlack = qRgb(0, 0, 0);
// Palette entries blue, red, green, then grey levels 0x40, 0x50, 0x60, 0x70.
const QByteArray kPalette =
    QByteArray::fromHex("ff000000 0000ff00 00ff0000 40404000 50505000 60606000 70707000");
const QRgb kGrey40 = qRgb(0x40, 0x40, 0x40), kGrey50 = qRgb(0x50, 0x50, 0x50),
           kGrey60 = qRgb(0x60, 0x60, 0x60), kGrey70 = qRgb(0x70, 0x70, 0x70);

// fromHex skips characters that are no hex digits, so spaces can separate rows and commands.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

TEST(TextureSize, LimitsOfSidesAndPixelCount) {
    const struct {
        // The 64-bit type holds products such as 100000 x 100000. The pairs sit at the limits:
        // 32767 x 2048 = 67106816 and 8192 x 8192 = 67108864 pass, 8193 x 8192 = 67117056 does
        // not, and 32768 is too long for a side even with one pixel across.
        int64_t w, h;
        bool allowed;
    } cases[] = {{1, 1, true},      {32767, 2048, true},    {8192, 8192, true}, {8193, 8192, false},
                 {32768, 1, false}, {1, 32768, false},      {0, 5, false},      {5, 0, false},
                 {-1, 5, false},    {100000, 100000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TextureSizeAllowed(c.w, c.h), c.allowed) << c.w << " x " << c.h;
}

TEST(TextureBmp, DecodesEveryDepthAndLayout) {
    // Rows are stored from the bottom up and padded to 4 bytes. In the 1-bit case the first row,
    // A0 = 101, is therefore the lower one: red, blue, red; 60 = 011 gives blue, red, red on top.
    const struct {
        const char* name;
        // In the RLE8 bytes, 00 03 announces three literal indexes, padded to an even count, 01 01
        // adds one red pixel, 00 00 ends the line and 00 01 the image. The second line has just a
        // run of two, and its unset pixels take entry 0, blue. In the RLE4 bytes, 03 12 alternates
        // 1, 2, 1, and 00 02 01 00 moves one pixel to the right, leaving a blue gap.
        Bmp bmp;
        // Channels narrower than 8 bits are scaled to the full range and rounded down: blue 16 of
        // 31 gives 16 * 255 / 31 = 131.
        std::vector<QRgb> expected;  // top row first
    } cases[] = {
        {"1 bit",
         {.width = 3,
          .height = 2,
          .bitCount = 1,
          .palette = kPalette.left(8),
          .pixels = Hex("a0000000 60000000")},
         {kBlue, kRed, kRed, kRed, kBlue, kRed}},
        {"4 bit",
         {.width = 3, .bitCount = 4, .palette = kPalette.left(12), .pixels = Hex("12000000")},
         {kRed, kGreen, kBlue}},
        {"8 bit top-down",
         {.width = 2,
          .height = -2,
          .bitCount = 8,
          .palette = kPalette.left(8),
          .pixels = Hex("00010000 01010000")},
         {kBlue, kRed, kRed, kRed}},
        {"8 bit, index beyond the palette is black",
         {.width = 2, .bitCount = 8, .palette = kPalette.left(8), .pixels = Hex("01090000")},
         {kRed, kBlack}},
        {"8 bit, all 256 entries implied",
         {.width = 1,
          .bitCount = 8,
          .palette = kPalette + QByteArray(249 * 4, '\0'),
          .pixels = Hex("06000000"),
          .colorsUsed = 0},
         {kGrey70}},
        {"24 bit",
         {.width = 1, .height = 2, .pixels = Hex("ff000000 0080ff00")},
         {qRgb(255, 128, 0), kBlue}},
        {"24 bit, last row without padding",
         {.width = 1, .height = 2, .pixels = Hex("ff000000 0080ff")},
         {qRgb(255, 128, 0), kBlue}},
        {"32 bit",
         {.width = 2, .bitCount = 32, .pixels = Hex("102030ff 40506000")},
         {qRgb(0x30, 0x20, 0x10), qRgb(0x60, 0x50, 0x40)}},
        {"16 bit 5-5-5",
         {.width = 2, .bitCount = 16, .pixels = Hex("007cff03")},
         {kRed, qRgb(0, 255, 255)}},
        {"16 bit 5-6-5 masks after the header",
         {.width = 3,
          .bitCount = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = Hex("00f8e007 10000000")},
         {kRed, kGreen, qRgb(0, 0, 131)}},
        {"32 bit masks in a V4 header",
         {.infoSize = 108,
          .width = 1,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
          .pixels = Hex("11223344")},
         {qRgb(0x11, 0x22, 0x33)}},
        {"32 bit masks in a V5 header, 10-bit channels",
         {.infoSize = 124,
          .width = 1,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
          .pixels = Hex("ff030000")},
         {kBlue}},
        {"24 bit V5 header", {.infoSize = 124, .width = 1, .pixels = Hex("00ff0000")}, {kGreen}},
        {"OS/2 core header, short palette",
         {.infoSize = 12,
          .width = 2,
          .bitCount = 8,
          .palette = Hex("ff0000 0000ff"),
          .pixels = Hex("01000000")},
         {kRed, kBlue}},
        {"RLE8",
         {.width = 4,
          .height = 2,
          .bitCount = 8,
          .compression = 1,
          .palette = kPalette.left(12),
          .pixels = Hex("0003 020102 00 0101 0000 0201 0001")},
         {kRed, kRed, kBlue, kBlue, kGreen, kRed, kGreen, kRed}},
        {"RLE4 with a move",
         {.width = 8,
          .bitCount = 4,
          .compression = 2,
          .palette = kPalette,
          .pixels = Hex("0312 00020100 00033456 0001")},
         {kRed, kGreen, kRed, kBlue, kGrey40, kGrey50, kGrey60, kBlue}},
        {"RLE8 without end mark after the last line",
         {.width = 1,
          .bitCount = 8,
          .compression = 1,
          .palette = kPalette.left(8),
          .pixels = Hex("0101 0000")},
         {kRed}},
    };
    TempFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ReadTextureFile(files.Write("t.bmp", MakeBmp(c.bmp)));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.size(), QSize(c.bmp.width, std::abs(c.bmp.height)));
        EXPECT_EQ(Pixels(image), c.expected);
    }
}

TEST(TextureBmp, RejectsHeadersThatDoNotFitTheData) {
    // Claims are checked against the data: 50 rows of 8 bytes need 400 bytes where 8 are present,
    // and 200 palette entries need 800. The run-length data "0401 0000" fill one of two lines,
    // which is an error, whereas an end mark missing after the last line is accepted in the test
    // above.
    const struct {
        const char* name;
        Bmp bmp;
    } cases[] = {
        {"header size 64", {.infoSize = 64, .pixels = Hex("00000000")}},
        {"JPEG compression", {.compression = 4, .pixels = Hex("00000000")}},
        {"masks on 24 bit",
         {.compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}, .pixels = Hex("00000000")}},
        {"non-contiguous mask",
         {.bitCount = 32, .compression = 3, .masks = {0xF0F0, 0, 0}, .pixels = Hex("00000000")}},
        {"2 bit", {.bitCount = 2, .palette = kPalette.left(16), .pixels = Hex("00000000")}},
        {"zero width", {.width = 0, .pixels = Hex("00000000")}},
        {"palette larger than the file",
         {.bitCount = 8,
          .palette = kPalette.left(8),
          .pixels = Hex("00000000"),
          .colorsUsed = 200}},
        {"rows beyond the end", {.width = 2, .height = 50, .pixels = Hex("0000000000000000")}},
        {"top-down run-length data",
         {.height = -1,
          .bitCount = 8,
          .compression = 1,
          .palette = kPalette.left(8),
          .pixels = Hex("0101 0001")}},
        {"run-length data ending early",
         {.width = 4,
          .height = 2,
          .bitCount = 8,
          .compression = 1,
          .palette = kPalette.left(8),
          .pixels = Hex("0401 0000")}},
        {"literal run beyond the end",
         {.width = 4,
          .bitCount = 8,
          .compression = 1,
          .palette = kPalette.left(8),
          .pixels = Hex("0004 0101")}},
    };
    TempFiles files;
    for (const auto& c : cases)
        EXPECT_EQ(LoadError(files.Write("t.bmp", MakeBmp(c.bmp))), LangMessage(kMsgEWLBI))
            << c.name;
}

// ---- PNG files ----

QByteArray Chunk(const char* type, const QByteArray& data) {
    // The checksum covers type and data, whereas the length counts the data alone.
    const QByteArray body = QByteArray(type) + data;
    QByteArray chunk;
    PutBE32(chunk, uint32_t(data.size()));
    chunk += body;
    PutBE32(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                  uInt(body.size()))));
    return chunk;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The two zero bytes are the compression and filter methods, the last byte the interlace method.
// Sizes are not compared with the data, so a header can claim an image that does not follow.
QByteArray Ihdr(uint32_t w, uint32_t h, int depth, int colorType, bool interlaced) {
    QByteArray d;
    PutBE32(d, w);
    PutBE32(d, h);
    d.append(char(depth)).append(char(colorType)).append('\0').append('\0');
    return Chunk("IHDR", d.append(char(interlaced)));
}

// The IDAT chunk of filtered rows `raw`.
QByteArray Idat(const QByteArray& raw) {
    // compressBound gives the largest size the packed data can reach, so the buffer cannot be too
    // small. packedSize goes in as the buffer size and comes back as the bytes used.
    std::vector<Bytef> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    return Chunk("IDAT",
                 QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(packedSize)));
}

// A PNG whose samples are sample(x, y, channel), with `extra` chunks before the data.
QByteArray MakePng(int w, int h, int depth, int colorType, bool interlaced,
                   const std::function<int(int, int, int)>& sample, const QByteArray& extra = {}) {
    // Samples per pixel by colour type: 2 is RGB, 4 grey with alpha, 6 RGB with alpha; grey and
    // palette images have one.
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    struct Pass {
        int x0, y0, dx, dy;
    };
    std::vector<Pass> passes = {{0, 0, 1, 1}};
    // The seven passes of PNG interlacing, each given by its first column and row and its steps. A
    // pass is stored like a smaller image, with rows of its own.
    if (interlaced)
        passes = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const Pass& p : passes) {
        // A pass without columns has no rows in the file, not even their filter bytes.
        if (p.x0 >= w) continue;
        for (int y = p.y0; y < h; y += p.dy) {
            raw.append('\0');  // filter: none
            // Samples fill a byte from its high end, and counting starts anew in each row because
            // PNG rows begin on a byte. The 2-bit samples 0, 1, 2, 3 become 00 01 10 11, the byte
            // 0x1B; older bits left in the variable are cut off by the conversion to char.
            uint32_t bits = 0;
            int count = 0;
            for (int x = p.x0; x < w; x += p.dx)
                for (int c = 0; c < channels; ++c) {
                    bits = bits << depth | uint32_t(sample(x, y, c));
                    for (count += depth; count >= 8; count -= 8)
                        raw.append(char(bits >> (count - 8)));
                }
            if (count > 0) raw.append(char(bits << (8 - count)));
        }
    }
    return kPngSignature + Ihdr(uint32_t(w), uint32_t(h), depth, colorType, interlaced) + extra +
           Idat(raw) + Chunk("IEND", {});
}

// `png` with `chunk` placed before its first IDAT.
QByteArray InsertChunk(QByteArray png, const QByteArray& chunk) {
    // The chunk begins 4 bytes before its type, with the length. The PNG must contain an IDAT
    // chunk, since indexOf gives -1 otherwise.
    return png.insert(png.indexOf("IDAT") - 4, chunk);
}

// PNG stores each value of a transparent colour in two bytes, whatever the depth: one value for
// grey, three for RGB.
QByteArray Trns16(std::vector<uint32_t> values) {
    QByteArray d;
    for (uint32_t v : values) d.append(char(v >> 8)).append(char(v & 0xFF));
    return Chunk("tRNS", d);
}

QImage RgbImage() {
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colors[] = {
        kRed, kGreen, kBlue, qRgb(0xAA, 0xBB, 0xCC), qRgb(1, 2, 3), qRgb(255, 255, 255)};
    for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, colors[i]);
    return image;
}

TEST(TexturePng, DecodesEveryColourTypeToRgb) {
    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.scanLine(0)[0] = 0, grey.scanLine(0)[1] = 100, grey.scanLine(0)[2] = 255;
    QImage palette(2, 1, QImage::Format_Indexed8);
    // The second entry is partly transparent; the expected full blue shows that alpha is dropped,
    // not blended.
    palette.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 100)});
    palette.setPixel(0, 0, 0), palette.setPixel(1, 0, 1);
    // The reader keeps the high byte of a 16-bit sample: 0xABCD gives 0xAB, and 0x00FF gives 0,
    // where rounding would give 1.
    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0x1234, 0xABCD, 0xFF00, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0, 0xFFFF, 0x00FF, 0x8000));
    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 128)), alpha.setPixel(1, 0, qRgba(200, 100, 50, 0));
    QImage grey16(2, 1, QImage::Format_Grayscale16);
    // 0xFFFE becomes 255 in the image, and the transparent colour with the same value must be
    // reduced in the same way to match its pixels.
    reinterpret_cast<quint16*>(grey16.scanLine(0))[0] = 0x4000;
    reinterpret_cast<quint16*>(grey16.scanLine(0))[1] = 0xFFFE;
    // Samples 0 to 3 at 2 bits are spread over the full range in steps of 255 / 3 = 85.
    const auto grey2 = [](int x, int, int) { return x; };
    const auto gradient = [](int x, int y, int c) {
        return c == 0 ? x * 20 : c == 1 ? y * 20 : x + y;
    };
    std::vector<QRgb> gradientPixels;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) gradientPixels.push_back(qRgb(x * 20, y * 20, x + y));
    // Over 8 MiB of pixels: the image's memory is laid out for huge pages.
    constexpr int kLargeW = 2048, kLargeH = 1025;
    const auto pattern = [](int x, int y, int c) { return (x * (c + 1) + y * 7) & 0xFF; };
    // 2048 x 1025 pixels of 4 bytes are 8396800 bytes, one row more than 8 MiB.
    std::vector<QRgb> largePixels;
    for (int y = 0; y < kLargeH; ++y)
        for (int x = 0; x < kLargeW; ++x)
            largePixels.push_back(qRgb(pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)));

    const struct {
        const char* name;
        QByteArray file;
        int depth, colorType;  // of the file, to be sure of the fixture
        std::vector<QRgb> expected;
        std::optional<TColor> transparent;
    } cases[] = {
        {"RGB", Encode(RgbImage(), "PNG"), 8, 2, Pixels(RgbImage()), std::nullopt},
        {"RGB with a tRNS colour",
         InsertChunk(Encode(RgbImage(), "PNG"), Trns16({0xAA, 0xBB, 0xCC})), 8, 2,
         Pixels(RgbImage()), RGB(0xAA, 0xBB, 0xCC)},
        {"grey",
         Encode(grey, "PNG"),
         8,
         0,
         {kBlack, qRgb(100, 100, 100), qRgb(255, 255, 255)},
         std::nullopt},
        {"palette with alpha entries", Encode(palette, "PNG"), 8, 3, {kRed, kBlue}, std::nullopt},
        {"16-bit RGBA",
         Encode(deep, "PNG"),
         16,
         6,
         {qRgb(0x12, 0xAB, 0xFF), qRgb(0, 0xFF, 0)},
         std::nullopt},
        {"RGBA", Encode(alpha, "PNG"), 8, 6, {qRgb(10, 20, 30), qRgb(200, 100, 50)}, std::nullopt},
        {"16-bit grey with a tRNS colour",
         InsertChunk(Encode(grey16, "PNG"), Trns16({0xFFFE})),
         16,
         0,
         {qRgb(0x40, 0x40, 0x40), qRgb(255, 255, 255)},
         RGB(255, 255, 255)},
        {"2-bit grey with a tRNS colour",
         MakePng(4, 1, 2, 0, false, grey2, Trns16({1})),
         2,
         0,
         {kBlack, qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)},
         RGB(85, 85, 85)},
        {"interlaced", MakePng(9, 9, 8, 2, true, gradient), 8, 2, gradientPixels, std::nullopt},
        {"large", MakePng(kLargeW, kLargeH, 8, 2, false, pattern), 8, 2, largePixels, std::nullopt},
    };
    TempFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth and colour type are bytes 24 and 25: 8 of signature, 4 of length, 4 of type, 4 of
        // width and 4 of height come before.
        ASSERT_EQ(int(c.file[24]), c.depth);
        ASSERT_EQ(int(c.file[25]), c.colorType);
        // Starts with a colour so that the cases expecting none prove that the reader clears it.
        std::optional<TColor> transparent = RGB(1, 2, 3);
        const QImage image = ReadTextureFile(files.Write("t.png", c.file), &transparent);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(Pixels(image), c.expected);
        EXPECT_EQ(transparent, c.transparent);
    }
}

// ---- JPEG files ----

// Four 16 x 16 blocks: red, green / blue, white.
QImage Quadrants() {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(
                x, y, y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : qRgb(255, 255, 255)));
    return image;
}

// A writer object is used because QImage::save offers no progressive mode. Quality 100 keeps the
// loss within the tolerance of the test.
QByteArray QtJpeg(const QImage& image, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A 2 x 1 CMYK JPEG with Adobe's (inverted) ink values.
QByteArray CmykJpeg(const QString& path, const std::vector<JSAMPLE>& inks) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(inks.size() / 4);
    cinfo.image_height = 1;
    cinfo.input_components = 4;
    // jpeg_set_defaults picks the colour space of the file from the input colour space, so this
    // has to come first.
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW row = const_cast<JSAMPLE*>(inks.data());
    jpeg_write_scanlines(&cinfo, &row, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The number of colour components its first frame header names.
int JpegComponents(const QByteArray& jpeg) {
    // Looks for a baseline frame, then a progressive one. The count stands 9 bytes after the
    // marker's start: marker 2, length 2, precision 1, height 2, width 2.
    for (const char* sof : {"\xFF\xC0", "\xFF\xC2"})
        if (const qsizetype at = jpeg.indexOf(sof); at >= 0) return jpeg[at + 9];
    return 0;
}

TEST(TextureJpeg, DecodesColourGreyAndCmyk) {
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(100);
    const QImage quadrants = Quadrants();
    const std::vector<QPoint> centres = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    // Must exist before the table, whose CMYK entry writes a file into it.
    TempFiles files;
    const struct {
        const char* name;
        QString fileName;
        QByteArray file;
        int components;
        QImage expected;
        std::vector<QPoint> probes;
    } cases[] = {
        {"colour", "t.jpg", QtJpeg(quadrants), 3, quadrants, centres},
        {"upper-case extension", "picture.JPG", QtJpeg(quadrants), 3, quadrants, centres},
        {"progressive .jpeg", "t.jpeg", QtJpeg(quadrants, true), 3, quadrants, centres},
        {"grey", "g.jpg", QtJpeg(grey), 1, grey, {centres.front()}},
        {"CMYK",
         "c.jpg",
         CmykJpeg(files.PathOf("c.jpg"), {255, 0, 255, 255, 255, 255, 255, 128}),
         4,
         [] {
             // With inverted inks a channel is ink times black over 255: 255, 0, 255 with black
             // 255 gives magenta, and three times 255 with black 128 gives grey 128.
             QImage e(2, 1, QImage::Format_RGB32);
             e.setPixel(0, 0, qRgb(255, 0, 255)), e.setPixel(1, 0, qRgb(128, 128, 128));
             return e;
         }(),
         {{0, 0}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(JpegComponents(c.file), c.components);
        const QImage image = ReadTextureFile(files.Write(c.fileName, c.file));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.size(), c.expected.size());
        for (const QPoint& p : c.probes)
            EXPECT_TRUE(Near(image.pixel(p), c.expected.pixel(p), 6))
                << std::hex << image.pixel(p) << " at " << p.x() << "," << p.y();
    }
}

// ---- failures common to all three types ----

TEST(TextureFailure, EveryUnreadableFileGivesTheLoadErrorOfItsType) {
    const QByteArray bmp = MakeBmp({.width = 8, .height = 8, .pixels = RandomBytes(8 * 8 * 3)});
    const QByteArray png = Encode(NoiseImage(8, 8), "PNG");
    const QByteArray jpg = Encode(NoiseImage(32, 32), "JPEG", 90);
    QByteArray hugeJpg = jpg;
    const qsizetype sof = hugeJpg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // Height and width follow marker, length and precision, 5 bytes in; FDE8 is 65000.
    hugeJpg.replace(sof + 5, 4, Hex("fde8fde8"));  // 65000 x 65000
    const QString bmpError = LangMessage(kMsgEWLBI), pngError = LangMessage(kMsgEWLPI),
                  jpgError = LangMessage(kMsgEWLJI);
    // Few pixels, but a side longer than 32767, so the files made from it test the side limit and
    // not the pixel count.
    QImage longRow(40000, 1, QImage::Format_RGB32);
    longRow.fill(kRed);

    // The reader is chosen by the extension, so a PNG named t.bmp gives the BMP error. The 8193 x
    // 8192 PNG carries all its data, 1025 bytes of 1-bit pixels and a filter byte per row, so its
    // size is the one reason to refuse it.
    const struct {
        const char* name;
        QString fileName;
        std::optional<QByteArray> file;  // none: the file does not exist
        QString error;
    } cases[] = {
        {"missing bmp", "missing.bmp", std::nullopt, bmpError},
        {"missing png", "missing.png", std::nullopt, pngError},
        {"missing jpeg", "missing.jpg", std::nullopt, jpgError},
        {"empty bmp", "t.bmp", QByteArray(), bmpError},
        {"empty png", "t.png", QByteArray(), pngError},
        {"empty jpeg", "t.jpeg", QByteArray(), jpgError},
        {"truncated bmp", "t.bmp", bmp.left(bmp.size() / 2), bmpError},
        {"truncated png", "t.png", png.left(png.size() / 2), pngError},
        {"truncated jpeg", "t.jpg", jpg.left(jpg.size() / 2), jpgError},
        {"noise after the bmp signature", "t.bmp", "BM" + RandomBytes(600), bmpError},
        {"noise after the png signature", "t.png", kPngSignature + RandomBytes(600), pngError},
        {"noise after the jpeg signature", "t.jpg", Hex("ffd8ff") + RandomBytes(600), jpgError},
        {"damaged png data", "t.png", QByteArray(png).replace(png.size() / 2, 4, "XXXX"), pngError},
        {"bmp claiming 100000 x 100000", "t.bmp",
         MakeBmp({.width = 100000, .height = 100000, .pixels = RandomBytes(64)}), bmpError},
        {"png claiming 100000 x 100000", "t.png",
         kPngSignature + Ihdr(100000, 100000, 8, 2, false) + Chunk("IEND", {}), pngError},
        {"png claiming 30000 x 30000", "t.png",
         kPngSignature + Ihdr(30000, 30000, 8, 2, false) + Chunk("IEND", {}), pngError},
        {"png of 8193 x 8192 pixels", "t.png",
         kPngSignature + Ihdr(8193, 8192, 1, 0, false) + Idat(QByteArray(8192 * 1026, '\0')) +
             Chunk("IEND", {}),
         pngError},
        {"jpeg claiming 65000 x 65000", "t.jpg", hugeJpg, jpgError},
        {"bmp 40000 wide", "t.bmp",
         MakeBmp({.width = 40000,
                  .bitCount = 8,
                  .palette = kPalette.left(4),
                  .pixels = QByteArray(40000, '\0')}),
         bmpError},
        {"png 40000 wide", "t.png", Encode(longRow, "PNG"), pngError},
        {"jpeg 40000 wide", "t.jpg", Encode(longRow, "JPEG"), jpgError},
        {"png named .bmp", "t.bmp", png, bmpError},
        {"bmp named .png", "t.png", bmp, pngError},
        {"png named .jpg", "t.jpg", png, jpgError},
        {"jpeg named .png", "t.png", jpg, pngError},
    };
    TempFiles files;
    // The intact files load.
    EXPECT_EQ(LoadError(files.Write("ok.bmp", bmp)), "");
    // If the intact files failed, the damaged copies below would prove nothing.
    EXPECT_EQ(LoadError(files.Write("ok.png", png)), "");
    EXPECT_EQ(LoadError(files.Write("ok.jpg", jpg)), "");
    for (const auto& c : cases) {
        const QString path = c.file ? files.Write(c.fileName, *c.file) : files.PathOf(c.fileName);
        EXPECT_EQ(LoadError(path), c.error) << c.name;
    }
    // A FIFO would block the open and /dev/zero never ends: neither is read.
    const std::pair<const char*, QString> types[] = {
        {"bmp", bmpError}, {"png", pngError}, {"jpg", jpgError}};
    for (const auto& [ext, error] : types) {
        const QString fifo = files.PathOf(QStringLiteral("fifo.") + ext);
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        EXPECT_EQ(LoadError(fifo), error) << ext;
        // The link leads to a device, so the kind of the target counts, not that of the link.
        const QString zero = files.PathOf(QStringLiteral("zero.") + ext);
        ASSERT_TRUE(QFile::link("/dev/zero", zero));
        EXPECT_EQ(LoadError(zero), error) << ext;
    }
}

// How far, in MiB, reading the texture file at `path` raises the peak memory of a child
// process that does only that; -1 when the child does not report.
long PeakGrowthOfReadingMiB(const QString& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    // The peak reported by getrusage never falls. Measured in the test process, an earlier, larger
    // peak could hide the growth, so a child does the reading.
    const pid_t child = fork();
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        try {
            ReadTextureFile(path);
        } catch (const BrevinError&) {
        }
        getrusage(RUSAGE_SELF, &after);
        const long growth = (after.ru_maxrss - before.ru_maxrss) / 1024;
        // _exit ends the child without running the exit handlers copied from the test program,
        // such as the flushing of its output buffers.
        _exit(write(pipeEnds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
    }
    // While the parent holds a write end, read would wait forever for a child that died without
    // reporting.
    close(pipeEnds[1]);
    long growth = -1;
    if (child < 0 || read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return growth;
}

// A chunk header may claim any length up to 2 GiB. libpng allocated (and cleared) the data
// of a text, Exif, calibration or suggested-palette chunk at that length before reading
// it, so an 83-byte file made the reader take a gigabyte.
TEST(TextureFailure, PngChunkLengthsAllocateNothing) {
    const QByteArray image = Encode(RgbImage(), "PNG");
    const QByteArray header = image.left(image.indexOf("IDAT") - 4);  // signature and IHDR
    TempFiles files;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL"}) {
        QByteArray claim;
        PutBE32(claim, 0x41000000);  // 1040 MiB, then the file ends
        const QString path = files.Write("huge.png", header + claim + type + RandomBytes(40));
        EXPECT_EQ(LoadError(path), LangMessage(kMsgEWLPI)) << type;
        // Reads the file a second time, now for its memory use. The value -1 for a failed
        // measurement would pass the upper limit, hence the check against 0 first.
        const long growth = PeakGrowthOfReadingMiB(path);
        EXPECT_GE(growth, 0) << type;
        EXPECT_LT(growth, 64) << type;
    }

    // Chunks of these kinds with their real lengths are passed over: the image loads.
    const QByteArray text("Comment\0", 8);
    std::vector<Bytef> packed(64);
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>("hello"), 5);
    const QByteArray zipped(reinterpret_cast<const char*>(packed.data()), qsizetype(packedSize));
    // After the keyword and its NUL, zTXt has a method byte. iTXt has four zero bytes: compression
    // flag, method, and the ends of an empty language tag and an empty translated keyword.
    const QByteArray chunks = Chunk("tEXt", text + "plain") + Chunk("zTXt", text + '\0' + zipped) +
                              Chunk("iTXt", text + QByteArray(4, '\0') + "utf-8");
    const QImage loaded = ReadTextureFile(files.Write("text.png", InsertChunk(image, chunks)));
    EXPECT_EQ(Pixels(loaded), Pixels(RgbImage()));
}

TEST(TextureFailure, UnknownExtensionsAreRejectedBeforeReading) {
    TempFiles files;
    const QString png = files.Write("t.png", Encode(RgbImage(), "PNG"));
    for (const char* name : {"logo.gif", "noextension", "t.png.txt", "t.bmpx"}) {
        // The copy is a valid PNG, so the name alone decides. The last extension counts as a
        // whole: "t.png.txt" and "t.bmpx" are refused.
        QFile::copy(png, files.PathOf(name));
        EXPECT_EQ(LoadError(files.PathOf(name)), LangMessage(kMsgUFF)) << name;
    }
}

TEST(TextureFailure, TransparentColourIsClearedUnlessThePngNamesOne) {
    TempFiles files;
    const QString keyed =
        files.Write("k.png", InsertChunk(Encode(RgbImage(), "PNG"), Trns16({1, 2, 3})));
    const QString bmp = files.Write("t.bmp", MakeBmp({.pixels = Hex("00000000")}));
    const QString broken = files.Write("b.png", kPngSignature);
    std::optional<TColor> transparent;
    // A colour is loaded before each of the two reads that must clear it; otherwise an empty value
    // would prove nothing. The second of them throws and clears it all the same.
    ReadTextureFile(keyed, &transparent);
    EXPECT_EQ(transparent, RGB(1, 2, 3));
    ReadTextureFile(bmp, &transparent);
    EXPECT_EQ(transparent, std::nullopt);
    ReadTextureFile(keyed, &transparent);
    EXPECT_THROW(ReadTextureFile(broken, &transparent), BrevinError);
    EXPECT_EQ(transparent, std::nullopt);
}

}  // namespace
