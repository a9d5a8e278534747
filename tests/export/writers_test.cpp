/*
 * Tests the image encoders by writing small synthetic pictures to a temporary folder and reading
 * them back by other means: raw byte comparison, a PNG chunk walker, zlib, giflib and PIL.
 * Pictures come from formulas or a fixed pseudo-random sequence, so the expected colours, indices
 * and bytes can be worked out by hand. A typical test passes a lambda that encodes to
 * WriteImageFile, which puts the bytes at a path, then checks the file. Palette lookup and colour
 * reduction are tested directly, without files. Later tests cover the choice by button options,
 * failed writes and the small PNG form, which is compared with the ordinary PNG.
 */
#include "export/writers.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "export/palettes.h"
#include "files.h"
#include "pil.h"
#include "platform/error.h"
#include "renderer/zandel.h"

namespace {

// ---- fixtures ----

// A w x h RGB image whose pixel (x, y) is colorAt(x, y).
QImage MakeImage(int w, int h, const std::function<TColor(int, int)>& colorAt) {
    // Three bytes per pixel and no alpha, so pictures made here are opaque.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = colorAt(x, y);
            image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    return image;
}

// One row of the given colours.
QImage Row(const std::vector<TColor>& colors) {
    // colors is captured by reference, which is fine because MakeImage calls the function before
    // it returns.
    return MakeImage(int(colors.size()), 1, [&](int x, int) { return colors[size_t(x)]; });
}

// Pseudo-random colours, hard to compress.
QImage Noise(int w, int h) {
    // The fixed seed makes two calls of the same size give the same picture. The WebP quality test
    // relies on this when it encodes Noise(60, 40) twice.
    uint32_t state = 12345;
    return MakeImage(w, h, [&](int, int) {
        // The unsigned product wraps modulo 2^32 by definition. The state advances once per pixel
        // in MakeImage's row order, so another visiting order would give another picture.
        state = state * 1103515245u + 12345u;
        // The low 8 bits are dropped because in a generator of this kind they repeat after short
        // periods; the upper 24 bits become the colour.
        return TColor(state >> 8 & 0xFFFFFF);
    });
}

// `n` distinct colours, one pixel each.
QImage DistinctColors(int n) {
    // Red counts 0 to 255 and green takes the carry: x = 255 gives (255, 0, 7) and x = 256 gives
    // (0, 1, 7). The constant blue of 7 means that black never occurs, so black table entries in
    // the GIF tests can't be mistaken for image colours.
    return MakeImage(n, 1, [](int x, int) { return RGB(x % 256, x / 256, 7); });
}

// The pixels as tightly packed RGB bytes.
QByteArray RgbBytes(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    // QImage pads its scan lines to a multiple of 4 bytes, so rows are copied one by one without
    // the padding: 13 pixels take 39 bytes out of a 40-byte line.
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder, and
// QTemporaryDir removes it afterwards. Files with the same name in two tests can't meet.
class Writers : public ::testing::Test {
  protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// ---- independent decoding (pil.h) ----

struct PngChunk {
    QByteArray type, data;
};

// Splits a PNG into its chunks in file order. A wrong signature gives an empty list, so callers
// assert on the size before they index. The checksums are skipped, not verified.
std::vector<PngChunk> PngChunks(const QByteArray& file) {
    std::vector<PngChunk> chunks;
    if (!file.startsWith("\x89PNG\r\n\x1a\n")) return chunks;
    auto be32 = [&](qsizetype at) {
        // The casts to uint8_t come first because char may be signed: a byte such as 0xC8 would
        // otherwise be widened as a negative number and spoil the upper bits.
        return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
               uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    };
    // The signature takes 8 bytes. A chunk is 4 bytes of length, 4 of type, the data and 4 of
    // checksum, so 12 bytes is the smallest possible one, as IEND is.
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const uint32_t length = be32(at);
        chunks.push_back({file.mid(at + 4, 4), file.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

// Unpacks a zlib stream into a buffer of the expected size. A damaged stream, or one that holds
// more than expectedSize, gives an empty array.
QByteArray Inflate(const QByteArray& data, size_t expectedSize) {
    QByteArray out(qsizetype(expectedSize), '\0');
    // In and out: the room in the buffer before the call, the number of bytes written after it. A
    // stream that is too short therefore gives a shorter result, which the caller notices by its
    // size.
    uLongf size = expectedSize;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// A GIF as giflib reads it back.
struct GifInfo {
    // Stays false unless the file opens, reads to its end and has exactly one image and a global
    // colour table.
    bool ok = false;
    QByteArray version;
    int width = 0, height = 0;
    std::vector<PaletteColor> table;  // the whole global table, padding included
    int transparentIndex = -1;        // from the graphic control extension
    bool hasControlExtension = false;
    // Both start as the opposite of what the tests expect, so a value that was not read can't pass
    // for a correct one.
    bool interlaced = true, localTable = true;
    // Table indices, one per pixel, in the order in which the file stores the rows.
    std::vector<int> pixels;
};

// Reads the GIF twice: as raw bytes for the version, and through giflib for the rest. On failure
// the fields keep their defaults, among them ok = false and an empty table.
GifInfo ReadGif(const QString& path) {
    GifInfo info;
    const QByteArray raw = ReadBytes(path);
    info.version = raw.left(6);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif) return info;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap) {
        info.ok = true;
        info.width = gif->SWidth;
        info.height = gif->SHeight;
        // ColorCount is the size of the table in the file, a power of two, so the padding entries
        // are copied as well.
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            info.table.push_back({c.Red, c.Green, c.Blue});
        }
        const SavedImage& image = gif->SavedImages[0];
        for (int e = 0; e < image.ExtensionBlockCount; ++e)
            info.hasControlExtension |= image.ExtensionBlocks[e].Function == GRAPHICS_EXT_FUNC_CODE;
        GraphicsControlBlock control;
        // The call fails when the image has no graphic control extension, and transparentIndex
        // then keeps its -1.
        if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
            info.transparentIndex = control.TransparentColor;
        info.interlaced = image.ImageDesc.Interlace;
        info.localTable = image.ImageDesc.ColorMap != nullptr;
        // giflib holds one byte per pixel in RasterBits. The indices must be copied before
        // DGifCloseFile below, which frees them.
        info.pixels.assign(image.RasterBits,
                           image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    }
    DGifCloseFile(gif, &error);
    return info;
}

PaletteColor P(TColor c) {
    return {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c))};
}

// A flat button of the given face colour, rendered.
void FlatButton(TZandel& b, TColor face) {
    // With no caption and no inner bevel, the face colour is left to fill the small picture. The
    // GIF case of the format test needs that colour among the rendered pixels, since it chooses it
    // as the transparent one.
    b.SetCaption(QString());
    b.SetBevelInner(znbsNone);
    b.SetWidth(24);
    b.SetHeight(10);
    b.SetSampling(1);
    b.SetColor(face);
    b.Render();
}

}  // namespace

// ---- PNG ----

TEST_F(Writers, PngChunkLayoutFiltersAndTransparency) {
    const QImage image = Noise(200, 120);  // stored (level 0) it needs several IDATs
    struct Case {
        std::optional<TColor> transparent;
        // For an RGB image, tRNS stores each channel as a 16-bit big-endian number, so 0x12
        // becomes the bytes 00 12.
        QByteArray tRNS;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {RGB(0x12, 0x34, 0x56), QByteArray("\0\x12\0\x34\0\x56", 6)},  // no pixel needs to have it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tRNS.toHex().toStdString());
        const QString path = PathOf("layout.png");
        // A variable and not a literal because EncodePng writes the level it used back into its
        // argument. Level 0 stores without compressing: 120 rows of 601 bytes make 72120, more
        // than one chunk of 65535 can hold.
        int level = 0;
        WriteImageFile(path, [&] { return EncodePng(image, level, c.transparent); });
        const std::vector<PngChunk> chunks = PngChunks(ReadBytes(path));
        // IHDR, at least two IDATs and IEND. Asserted, because the code below indexes the chunks
        // directly.
        ASSERT_GE(chunks.size(), 4u);

        const QByteArrayList expectedHead =
            c.transparent ? QByteArrayList{"IHDR", "tRNS"} : QByteArrayList{"IHDR"};
        QByteArray idat;
        int idatCount = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const QByteArray& type = chunks[i].type;
            // The order checked is the expected head, then IDATs without a gap, then IEND as the
            // last chunk.
            if (i < size_t(expectedHead.size())) {
                EXPECT_EQ(type, expectedHead[qsizetype(i)]);
            } else if (i + 1 == chunks.size()) {
                EXPECT_EQ(type, "IEND");
            } else {
                // Fatal, because bytes of some other chunk joined to idat would make the unpacking
                // below fail for a misleading reason.
                ASSERT_EQ(type, "IDAT") << "chunk " << i;
                EXPECT_LE(chunks[i].data.size(), 65535);
                idat += chunks[i].data;
                ++idatCount;
            }
        }
        EXPECT_GE(idatCount, 2);
        // 0xC8 is the width 200 and 0x78 the height 120. Then come 8 bits per channel, colour type
        // 2 (RGB), and zeros for compression, filter method and no interlacing.
        EXPECT_EQ(chunks[0].data, QByteArray("\0\0\0\xC8\0\0\0\x78\x08\x02\0\0\0", 13));
        if (c.transparent) {
            EXPECT_EQ(chunks[1].data, c.tRNS);
        }

        // A row is one filter byte followed by 200 pixels of 3 bytes, 601 in all.
        const size_t stride = 1 + 3 * 200;
        const QByteArray raw = Inflate(idat, stride * 120);
        ASSERT_EQ(size_t(raw.size()), stride * 120);
        // Filter type 1 is Sub: a byte is stored as its difference from the same channel of the
        // pixel to the left.
        for (int y = 0; y < 120; ++y) ASSERT_EQ(raw[qsizetype(y * stride)], 1) << "row " << y;
    }
}

TEST_F(Writers, PngLevelIsClampedAndWrittenBack) {
    const QImage image = Noise(40, 30);
    // Levels are held to 0..9, so 12 becomes 9 and -3 becomes 0, while 5 passes unchanged.
    const struct { int typed, used; } cases[] = {{12, 9}, {-3, 0}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        int level = c.typed, reference = c.used;
        WriteImageFile(PathOf("typed.png"), [&] { return EncodePng(image, level, std::nullopt); });
        WriteImageFile(PathOf("reference.png"),
                       [&] { return EncodePng(image, reference, std::nullopt); });
        // The caller's variable must show the level that was used, and the bytes must equal those
        // of a file written with that level to begin with.
        EXPECT_EQ(level, c.used);
        EXPECT_EQ(ReadBytes(PathOf("typed.png")), ReadBytes(PathOf("reference.png")));
    }
    // Two levels inside the range must give different files; otherwise the checks above would also
    // pass for an encoder that ignored the level.
    int low = 1, high = 9;
    WriteImageFile(PathOf("low.png"), [&] { return EncodePng(image, low, std::nullopt); });
    WriteImageFile(PathOf("high.png"), [&] { return EncodePng(image, high, std::nullopt); });
    EXPECT_NE(ReadBytes(PathOf("low.png")), ReadBytes(PathOf("high.png")));
}

// ---- BMP ----

TEST_F(Writers, BmpBytesOfATinyImage) {
    // 3 x 2: rows of 9 bytes padded to 12, the bottom row first, B G R per pixel.
    const QImage image = MakeImage(3, 2, [](int x, int y) { return RGB(x + 1, y + 10, 0x80 + x); });
    WriteImageFile(PathOf("tiny.bmp"), [&] { return EncodeBmp(image); });
    // The length of 78 is given explicitly because the data contains zero bytes, and a plain C
    // string would end at the first one. It is 54 bytes of headers plus 2 rows of 12.
    const QByteArray expected = QByteArray(
        "BM"
        "\x4E\0\0\0"  // file size 54 + 24
        "\0\0\0\0"
        "\x36\0\0\0"  // pixel data offset
        "\x28\0\0\0"  // info header size
        "\x03\0\0\0\x02\0\0\0"
        "\x01\0\x18\0"              // planes, bits per pixel
        "\0\0\0\0"                  // BI_RGB
        "\x18\0\0\0"                // image size
        "\xC4\x0E\0\0\xC4\x0E\0\0"  // 3780 pixels per metre
        "\0\0\0\0\0\0\0\0"
        "\x80\x0B\x01\x81\x0B\x02\x82\x0B\x03\0\0\0"   // y = 1
        "\x80\x0A\x01\x81\x0A\x02\x82\x0A\x03\0\0\0",  // y = 0
        78);
    // Compared as spaced hex, so that a failure prints readable bytes.
    EXPECT_EQ(ReadBytes(PathOf("tiny.bmp")).toHex(' '), expected.toHex(' '));
}

TEST_F(Writers, AnyInputFormatIsWrittenAsItsRgbColours) {
    const QImage rgb = MakeImage(5, 3, [](int x, int y) { return RGB(40 * x, 60 * y, 200); });
    WriteImageFile(PathOf("rgb.bmp"), [&] { return EncodeBmp(rgb); });
    // The formats differ in channel order, in alpha and in bits per channel. An encoder that read
    // the scan lines without converting them would swap or shift the colours.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888,
                                  QImage::Format_ARGB32, QImage::Format_RGBX64}) {
        SCOPED_TRACE(int(format));
        WriteImageFile(PathOf("other.bmp"), [&] { return EncodeBmp(rgb.convertToFormat(format)); });
        EXPECT_EQ(ReadBytes(PathOf("other.bmp")), ReadBytes(PathOf("rgb.bmp")));
    }
}

// ---- GIF ----

TEST_F(Writers, GifNetscapeLevels) {
    const QImage image =
        Row({RGB(47, 48, 252), RGB(252, 47, 48), RGB(0, 150, 255), RGB(100, 149, 203)});
    // Channels end on multiples of 51, but not on the nearest one: a value rises to the next
    // multiple only from 3 below it. So 47 goes to 0 and 48 to 51, 149 to 102 and 150 to 153, and
    // 252 to 255.
    WriteImageFile(PathOf("ns.gif"), [&] { return EncodeGif(image, grNetscape, std::nullopt); });
    const Decoded d = DecodeWithPil(PathOf("ns.gif"));
    EXPECT_EQ(
        d.rgb,
        RgbBytes(Row({RGB(0, 51, 255), RGB(255, 0, 51), RGB(0, 153, 255), RGB(102, 102, 204)})));
}

TEST_F(Writers, GifNoneOverflowCreatesNoFile) {
    const QString path = PathOf("overflow.gif");
    try {
        // 257 colours are one more than a GIF table can hold, and grNone may not merge them. The
        // encoder runs inside WriteImageFile, so its exception has to leave without a file at the
        // path.
        WriteImageFile(path, [&] { return EncodeGif(DistinctColors(257), grNone, std::nullopt); });
        FAIL() << "no error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "Color table overflow");
    }
    EXPECT_FALSE(QFile::exists(path));

    // The limit itself: 256 colours still fit without reduction.
    WriteImageFile(path, [&] { return EncodeGif(DistinctColors(256), grNone, std::nullopt); });
    EXPECT_EQ(ReadGif(path).table.size(), 256u);
    // The same 257 colours are accepted once they are reduced to the netscape colours, of which
    // there are 216.
    WriteImageFile(path, [&] { return EncodeGif(DistinctColors(257), grNetscape, std::nullopt); });
    EXPECT_TRUE(ReadGif(path).ok);
}

TEST_F(Writers, GifTableOrderAndTransparencyEntry) {
    const TColor a = RGB(200, 10, 10), b = RGB(10, 200, 10), c = RGB(10, 10, 200),
                 d = RGB(90, 90, 90);
    // first seen d, c, b, a; used a 5x, b 3x, c 2x, d 1x
    const QImage image = Row({d, c, b, a, c, b, a, b, a, a, a});
    // One choice of transparent colour with the table and pixels it must lead to.
    struct Case {
        const char* name;
        std::optional<TColor> transparent;
        std::vector<PaletteColor> table;
        // -1 stands for no transparency, and then there must be no control extension either.
        int transparentIndex;
        std::vector<int> pixels;
    };
    // Entries are sorted by falling use, not by first appearance. The transparent colour loses its
    // place and gets a black entry after the others, however often it is used. With b as the key,
    // a stays at 0, c moves from 2 to 1, d from 3 to 2, and b's pixels become 3. A key that no
    // pixel has changes nothing.
    const Case cases[] = {
        {"none", std::nullopt, {P(a), P(b), P(c), P(d)}, -1, {3, 2, 1, 0, 2, 1, 0, 1, 0, 0, 0}},
        {"unused colour",
         RGB(1, 2, 3),
         {P(a), P(b), P(c), P(d)},
         -1,
         {3, 2, 1, 0, 2, 1, 0, 1, 0, 0, 0}},
        {"b", b, {P(a), P(c), P(d), P(0)}, 3, {2, 1, 3, 0, 1, 3, 0, 3, 0, 0, 0}},
        {"a", a, {P(b), P(c), P(d), P(0)}, 3, {2, 1, 0, 3, 1, 0, 3, 0, 3, 3, 3}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        WriteImageFile(PathOf("t.gif"), [&] { return EncodeGif(image, grNone, cs.transparent); });
        const GifInfo gif = ReadGif(PathOf("t.gif"));
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.version, "GIF89a");
        EXPECT_EQ(gif.width, 11);
        EXPECT_EQ(gif.height, 1);
        EXPECT_FALSE(gif.interlaced);
        EXPECT_FALSE(gif.localTable);
        EXPECT_EQ(gif.table, cs.table);  // exactly 4 entries: no room for padding or extras
        EXPECT_EQ(gif.hasControlExtension, cs.transparentIndex >= 0);
        EXPECT_EQ(gif.transparentIndex, cs.transparentIndex);
        EXPECT_EQ(gif.pixels, cs.pixels);
    }
}

TEST_F(Writers, GifTransparencyFollowsTheSourceColourNotTheReducedOne) {
    // Both colours fall on the netscape entry (51, 51, 51); only the exact one is transparent.
    const QImage image = Row({RGB(50, 50, 50), RGB(51, 51, 51), RGB(50, 50, 50)});
    WriteImageFile(PathOf("t.gif"), [&] { return EncodeGif(image, grNetscape, RGB(50, 50, 50)); });
    const GifInfo gif = ReadGif(PathOf("t.gif"));
    ASSERT_TRUE(gif.ok);
    // Two of the three pixels are transparent, yet their entry comes last: use decides the order
    // among the ordinary colours only.
    EXPECT_EQ(gif.transparentIndex, 1);
    EXPECT_EQ(gif.pixels, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(gif.table[0], P(RGB(51, 51, 51)));
    EXPECT_EQ(gif.table[1], P(0));
}

TEST_F(Writers, GifWithAFullTableGetsNoTransparency) {
    const QImage image = DistinctColors(256);
    // The colour of the pixel at x = 3 in DistinctColors, so the key does occur in the image.
    const TColor pixel3 = RGB(3, 0, 7);
    WriteImageFile(PathOf("full.gif"), [&] { return EncodeGif(image, grNone, pixel3); });
    const GifInfo gif = ReadGif(PathOf("full.gif"));
    ASSERT_TRUE(gif.ok);
    // With 256 entries taken, the request for transparency is dropped without an error, and the
    // pixel keeps its own colour, as the PIL comparison below shows.
    EXPECT_FALSE(gif.hasControlExtension);
    EXPECT_EQ(gif.transparentIndex, -1);
    EXPECT_EQ(gif.table.size(), 256u);
    EXPECT_EQ(DecodeWithPil(PathOf("full.gif")).rgb, RgbBytes(image));
}

TEST_F(Writers, GifTableIsPaddedToAPowerOfTwo) {
    const struct {
        int colors;
        size_t tableSize;
    } cases[] = {{1, 2}, {3, 4}, {5, 8}, {129, 256}};
    // One colour still gets a table of two entries, the smallest a GIF can describe. 129 is the
    // first count that no longer fits in 128 and doubles the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colors);
        WriteImageFile(PathOf("p.gif"),
                       [&] { return EncodeGif(DistinctColors(c.colors), grNone, std::nullopt); });
        const GifInfo gif = ReadGif(PathOf("p.gif"));
        // A failed read leaves the table empty, so this also stops the test before the loop below
        // indexes it.
        ASSERT_EQ(gif.table.size(), c.tableSize);
        for (size_t i = size_t(c.colors); i < c.tableSize; ++i) EXPECT_EQ(gif.table[i], P(0));
        // Padding entries may sit in the table, but no pixel may point at one.
        for (int index : gif.pixels) EXPECT_LT(index, c.colors);
    }
}

TEST_F(Writers, GifQuantizeKeepsFewColoursExactAndApproximatesMany) {
    // 20 x 10 distinct colours, 200 in all, fit in a table of 256, so the quantizer has no reason
    // to merge them.
    const QImage few = MakeImage(20, 10, [](int x, int y) { return RGB(x * 12, y * 25, 77); });
    WriteImageFile(PathOf("few.gif"), [&] { return EncodeGif(few, grQuantize, std::nullopt); });
    EXPECT_EQ(DecodeWithPil(PathOf("few.gif")).rgb, RgbBytes(few));

    // 4096 distinct colours have to share at most 256 entries, so the result is judged by a
    // largest error of 12 per channel instead of equality.
    const QImage many = MakeImage(64, 64, [](int x, int y) { return RGB(x * 4, y * 4, 128); });
    WriteImageFile(PathOf("many.gif"), [&] { return EncodeGif(many, grQuantize, std::nullopt); });
    const GifInfo gif = ReadGif(PathOf("many.gif"));
    ASSERT_TRUE(gif.ok);
    EXPECT_LE(gif.table.size(), 256u);
    const QByteArray source = RgbBytes(many), decoded = DecodeWithPil(PathOf("many.gif")).rgb;
    ASSERT_EQ(decoded.size(), source.size());
    // Both sides go through uint8_t, since a plain char may hold 200 as -56 and the difference
    // would then be wrong.
    for (qsizetype i = 0; i < source.size(); ++i)
        ASSERT_LE(std::abs(uint8_t(decoded[i]) - uint8_t(source[i])), 12) << "byte " << i;
}

TEST_F(Writers, GifReportsConversionThenSaving) {
    std::vector<std::pair<int, QString>> reports;
    // Noise has more colours than the table, so the reduction has real work to do while the
    // handler collects its reports.
    WriteImageFile(PathOf("p.gif"), [&] {
        return EncodeGif(Noise(30, 20), grWindows256, std::nullopt,
                         [&](int percent, const QString& text) {
                             reports.push_back({percent, text});
                         });
    });
    // Fatal, since front() and back() below need at least one element.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), std::make_pair(0, QString("Converting...")));
    EXPECT_EQ(reports.back(), std::make_pair(100, QString("Saving...")));
    int phase = 0, last = -1;  // 0: converting, 1: saving
    for (const auto& [percent, text] : reports) {
        // The first "Saving..." report switches the phase. The conversion must have reached 100 by
        // then, and last returns to -1 so that saving may start at 0 again.
        if (phase == 0 && text == "Saving...") {
            EXPECT_EQ(last, 100) << "conversion ends at 100";
            phase = 1;
            last = -1;
        }
        EXPECT_EQ(text, phase == 0 ? "Converting..." : "Saving...");
        // Strictly greater: within a phase no percentage may be reported twice.
        EXPECT_GT(percent, last);
        last = percent;
    }
    EXPECT_EQ(phase, 1);
}

// ---- palettes ----

TEST(Palettes, NearestEntryGoesThroughTheCache) {
    // 144 and 151 share a cell; 144 is nearest to grey 128, 151 to (160, 160, 164).
    // Whichever is met first decides the cell for both.
    const struct { int first, second, expected; } cases[] = {{144, 151, 12}, {151, 144, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        // A new cache for each row of the table; otherwise the cell filled by the first row would
        // answer for the second.
        NearestColorCache cache(kDefaultPalette20);
        // Adding up the channel differences, 144 is 48 away from grey 128 (entry 12) and 52 from
        // (160, 160, 164) (entry 11). 151 is 69 and 31 away, so the two values really do have
        // different nearest entries.
        EXPECT_EQ(cache.IndexOf(c.first, c.first, c.first), c.expected);
        // The second colour takes over the answer found for the first, although a search of its
        // own would give the other entry.
        EXPECT_EQ(cache.IndexOf(c.second, c.second, c.second), c.expected);
    }
    // A seeded cell answers without searching: (7, 7, 7) shares black's cell.
    NearestColorCache cache(kDefaultPalette20);
    EXPECT_EQ(cache.IndexOf(7, 7, 7), 0);
    // Ties go to the lowest index: (64, 0, 0) is 64 from black and from maroon.
    EXPECT_EQ(cache.IndexOf(64, 0, 0), 0);
    // The first of two equal entries owns the cell.
    const PaletteColor twins[] = {{9, 9, 9}, {200, 0, 0}, {200, 0, 0}};
    NearestColorCache twinCache(twins);
    EXPECT_EQ(twinCache.IndexOf(201, 1, 1), 1);
}

TEST(Palettes, FixedTables) {
    const auto& halftone = HalftonePalette256();
    // The 20 default colours are split over both ends of the table: entries 0 to 9 at the front
    // and 10 to 19 at 246 to 255.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(halftone[size_t(i)], kDefaultPalette20[size_t(i)]);
        EXPECT_EQ(halftone[size_t(246 + i)], kDefaultPalette20[size_t(10 + i)]);
    }
    // Tuples supply the ordering that std::set needs, and the lambda called on the spot lets the
    // finished set be const.
    const std::set<std::tuple<int, int, int>> colors = [&] {
        std::set<std::tuple<int, int, int>> s;
        for (const PaletteColor& c : halftone) s.insert({c.r, c.g, c.b});
        return s;
    }();
    for (const PaletteColor& c : NetscapePalette216()) EXPECT_TRUE(colors.count({c.r, c.g, c.b}));
    EXPECT_EQ(NetscapePalette216()[NetscapeIndex(47, 48, 252)], (PaletteColor{0, 51, 255}));
    // White has the highest level in all three channels and so the last of the 216 indices.
    EXPECT_EQ(NetscapeIndex(255, 255, 255), 215);
}

TEST(Palettes, OctreeLimitsTheLeaves) {
    OctreeQuantizer few;
    for (int i = 0; i < 200; ++i) few.Add(uint8_t(i), uint8_t(255 - i), 3);
    // i = 5 in the loop above already gave (5, 250, 3), so the palette must stay at 200 entries.
    few.Add(5, 250, 3);  // repeated colour
    EXPECT_EQ(few.Palette().size(), 200u);

    // With a limit of 16 leaves, the loop below adds 256 distinct colours 16 times over, which
    // forces the tree to merge leaves again and again.
    OctreeQuantizer many(16);
    for (int i = 0; i < 4096; ++i) many.Add(uint8_t(i % 16 * 16), uint8_t(i / 16 % 16 * 16), 9);
    EXPECT_LE(many.LeafCount(), 16);
    // One palette entry for each leaf left, so the size of the palette is bounded by the same
    // limit.
    EXPECT_EQ(many.Palette().size(), size_t(many.LeafCount()));
}

// ---- JPEG ----

TEST_F(Writers, JpegQualityZeroBehavesAsOne) {
    const QImage image = Noise(32, 24);
    WriteImageFile(PathOf("q0.jpg"), [&] { return EncodeJpeg(image, 0); });
    WriteImageFile(PathOf("q1.jpg"), [&] { return EncodeJpeg(image, 1); });
    WriteImageFile(PathOf("q75.jpg"), [&] { return EncodeJpeg(image, 75); });
    // Identical bytes show that 0 is treated as quality 1. The comparison with 75 below shows that
    // quality has an effect at all.
    EXPECT_EQ(ReadBytes(PathOf("q0.jpg")), ReadBytes(PathOf("q1.jpg")));
    EXPECT_NE(ReadBytes(PathOf("q1.jpg")), ReadBytes(PathOf("q75.jpg")));
}

TEST_F(Writers, JpegReportsPercentWithoutText) {
    std::vector<int> percents;
    WriteImageFile(PathOf("p.jpg"), [&] {
        return EncodeJpeg(Noise(40, 64), 80, [&](int percent, const QString& text) {
            EXPECT_TRUE(text.isEmpty());
            percents.push_back(percent);
        });
    });
    // More than a first and a last report: at least one must come from between.
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    // is_sorted allows equal neighbours, so unlike the GIF reports a percentage may be repeated
    // here.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(Writers, JpegProgressHandlerFailureEndsTheSave) {
    const auto throwing = [](int percent, const QString&) {
        // The first report, at 0, passes, so the exception comes from a later one, when encoding
        // is under way. It must travel through EncodeJpeg and WriteImageFile to the caller.
        if (percent > 0) throw BrevinError("stopped");
    };
    EXPECT_THROW(
        WriteImageFile(PathOf("x.jpg"), [&] { return EncodeJpeg(Noise(16, 64), 80, throwing); }),
        BrevinError);
}

// ---- independent decoding (pil.h) ----

TEST_F(Writers, EveryFormatDecodesInPil) {
    // 13 x 7 is 91 pixels, so there can't be too many colours for grNone. 13 is odd on purpose for
    // the BMP: its rows of 39 bytes need padding.
    const QImage image = MakeImage(
        13, 7, [](int x, int y) { return (x + y) % 3 ? RGB(250, 20 * x, 30 * y) : clBlack; });
    int level = 9;
    // The key matches no pixel: the formula would give (250, 0, 0) only at (0, 0), and that pixel
    // is black. The file carries a key, yet PIL must still report RGB and the same colours.
    WriteImageFile(PathOf("a.png"), [&] { return EncodePng(image, level, RGB(250, 0, 0)); });
    WriteImageFile(PathOf("a.bmp"), [&] { return EncodeBmp(image); });
    WriteImageFile(PathOf("a.gif"), [&] { return EncodeGif(image, grNone, std::nullopt); });
    for (const char* name : {"a.png", "a.bmp", "a.gif"}) {
        SCOPED_TRACE(name);
        const Decoded d = DecodeWithPil(PathOf(name));
        EXPECT_EQ(d.width, 13);
        EXPECT_EQ(d.height, 7);
        EXPECT_EQ(d.rgb, RgbBytes(image));
    }
    EXPECT_EQ(DecodeWithPil(PathOf("a.png")).mode, "RGB");
    EXPECT_EQ(DecodeWithPil(PathOf("a.bmp")).mode, "RGB");

    // One flat colour has no edges for JPEG to blur, so a tolerance of 4 per channel is enough.
    const QImage flat = MakeImage(24, 16, [](int, int) { return RGB(40, 120, 200); });
    WriteImageFile(PathOf("a.jpg"), [&] { return EncodeJpeg(flat, 90); });
    const Decoded jpeg = DecodeWithPil(PathOf("a.jpg"));
    EXPECT_EQ(jpeg.format, "JPEG");
    EXPECT_EQ(jpeg.mode, "RGB");
    // The size is asserted first because the loop below takes its bound from the decoded data and
    // would pass on an empty array.
    ASSERT_EQ(jpeg.rgb.size(), 24 * 16 * 3);
    const int expected[3] = {40, 120, 200};
    for (qsizetype i = 0; i < jpeg.rgb.size(); ++i)
        ASSERT_NEAR(uint8_t(jpeg.rgb[i]), expected[i % 3], 4) << "byte " << i;
}

TEST_F(Writers, AlphaIsKeptByPngAndWebpExactly) {
    // Every alpha level a keyed reduction gives, with colours under it, and fully
    // transparent black.
    QImage image(9, 4, QImage::Format_ARGB32);
    QByteArray rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            // Runs through different levels and wraps at 256: (8, 0) gives 8 * 32 = 256, which is
            // alpha 0 again, as at (0, 0).
            const int alpha = (x * 32 + y * 7) % 256;
            // A fully transparent pixel is set to zero in its colour channels too, so the exact
            // comparison does not depend on what an encoder does with colours that can't be seen.
            const QRgb p = alpha == 0 ? 0u : qRgba(200 - 20 * x, 50 * y, 7 * x + y, alpha);
            image.setPixel(x, y, p);
            // Appended as R, G, B, A, the order in which the decoded bytes are compared below.
            rgba.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            rgba.append(char(qAlpha(p)));
        }
    int level = 9;
    const TColor key = RGB(1, 2, 3);  // plays no part
    WriteImageFile(PathOf("a.png"), [&] { return EncodePng(image, level, key); });
    const std::vector<PngChunk> chunks = PngChunks(ReadBytes(PathOf("a.png")));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(int(chunks[0].data[9]), 6);  // colour type: RGB with alpha
    // PNG does not allow tRNS together with colour type 6, so the key colour must not leave one
    // behind.
    for (const PngChunk& c : chunks) EXPECT_NE(c.type, "tRNS");
    WriteImageFile(PathOf("a.webp"), [&] { return EncodeWebp(image, true, 90); });
    for (const char* name : {"a.png", "a.webp"}) {
        SCOPED_TRACE(name);
        const Decoded d = DecodeWithPil(PathOf(name));
        EXPECT_EQ(d.mode, "RGBA");
        EXPECT_EQ(d.rgba, rgba);
    }
}

TEST_F(Writers, WebpIsLosslessOrFollowsItsQuality) {
    const QImage image = Noise(60, 40);
    // Quality 0 would ruin a lossy picture, so an exact result shows that the lossless flag
    // decides over it.
    WriteImageFile(PathOf("lossless.webp"), [&] { return EncodeWebp(image, true, 0); });
    const Decoded lossless = DecodeWithPil(PathOf("lossless.webp"));
    EXPECT_EQ(lossless.format, "WEBP");
    EXPECT_EQ(lossless.mode, "RGB");
    EXPECT_EQ(lossless.rgb, RgbBytes(image));

    const QImage flat = MakeImage(32, 16, [](int, int) { return RGB(40, 120, 200); });
    // Both calls encode the same noise, because the generator starts from a fixed seed; the
    // difference in size comes from the quality alone.
    const QByteArray low = EncodeWebp(Noise(60, 40), false, 5);
    const QByteArray high = EncodeWebp(Noise(60, 40), false, 95);
    EXPECT_LT(low.size(), high.size());
    WriteImageFile(PathOf("lossy.webp"), [&] { return EncodeWebp(flat, false, 90); });
    const Decoded lossy = DecodeWithPil(PathOf("lossy.webp"));
    ASSERT_EQ(lossy.rgb.size(), 32 * 16 * 3);
    const int expected[3] = {40, 120, 200};
    for (qsizetype i = 0; i < lossy.rgb.size(); ++i)
        ASSERT_NEAR(uint8_t(lossy.rgb[i]), expected[i % 3], 4) << "byte " << i;
    EXPECT_THROW(EncodeWebp(QImage(), true, 90), BrevinError);
    // WebP allows at most 16383 pixels per side, so a width of 17000 must be refused with an
    // error.
    EXPECT_THROW(EncodeWebp(QImage(17000, 1, QImage::Format_RGB32), true, 90), BrevinError);
}

// ---- failures ----

TEST_F(Writers, FailuresNameTheProblem) {
    const QImage image = Row({clRed});
    // The folders in this path don't exist, so the file can't be created there.
    const QString missing = PathOf("no/such/folder/x");
    const QString nullPath = PathOf("null");
    int level = 9;
    // std::function gives the four different lambdas one type, so that one loop can put them
    // through the same failures.
    const std::function<void(const QImage&, const QString&)> writers[] = {
        [&](const QImage& i, const QString& p) {
            WriteImageFile(p, [&] { return EncodePng(i, level, std::nullopt); });
        },
        [](const QImage& i, const QString& p) { WriteImageFile(p, [&] { return EncodeBmp(i); }); },
        [](const QImage& i, const QString& p) {
            WriteImageFile(p, [&] { return EncodeGif(i, grNone, std::nullopt); });
        },
        [](const QImage& i, const QString& p) {
            WriteImageFile(p, [&] { return EncodeJpeg(i, 75); });
        },
    };
    for (size_t w = 0; w < std::size(writers); ++w) {
        SCOPED_TRACE(w);
        try {
            writers[w](image, missing);
            // Not fatal, so the null image is still tried after a missing error, and so are the
            // remaining writers.
            ADD_FAILURE() << "no error";
        } catch (const BrevinError& e) {
            EXPECT_EQ(e.message(), "Cannot create file " + missing);
        }
        try {
            // This path could be written, so the error must come from the image, and the check
            // below makes sure that no empty file is left behind.
            writers[w](QImage(), nullPath);
            ADD_FAILURE() << "no error";
        } catch (const BrevinError& e) {
            EXPECT_EQ(e.message(), "There is no image to write.");
        }
        EXPECT_FALSE(QFile::exists(nullPath));
    }
}

TEST_F(Writers, WriteErrorsBecomeErrors) {
    // Every write past the limit fails, as on a full disk; the old file stays.
    const QString path = PathOf("button");
    // Known contents at the target path, so that a partial overwrite would show.
    WriteBytes(path, "the old image");
    // Even the small picture exceeds the limit of 40 bytes: as a BMP it takes 54 + 8 * 24 = 246
    // bytes. The large one takes 180054, so both short and long outputs are tried.
    const QImage small = Noise(8, 8), large = Noise(300, 200);
    int level = 0;
    {
        // In a block of its own, so that the limit object is gone before the folder and the old
        // file are checked.
        const FileSizeLimit limit(40);
        for (const QImage* image : {&small, &large}) {
            EXPECT_THROW(WriteImageFile(path, [&] { return EncodePng(*image, level, clRed); }),
                         BrevinError);
            EXPECT_THROW(WriteImageFile(path, [&] { return EncodeBmp(*image); }), BrevinError);
            EXPECT_THROW(
                WriteImageFile(path, [&] { return EncodeGif(*image, grNetscape, std::nullopt); }),
                BrevinError);
            EXPECT_THROW(WriteImageFile(path, [&] { return EncodeJpeg(*image, 100); }),
                         BrevinError);
        }
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"button"});
    EXPECT_EQ(ReadBytes(path), "the old image");
    // The message says why.
    const FileSizeLimit limit(40);
    try {
        WriteImageFile(path, [&] { return EncodeBmp(large); });
        ADD_FAILURE() << "expected an error";
    } catch (const BrevinError& e) {
        // The part after the path is the system's text for a write beyond the file size limit.
        EXPECT_EQ(e.message(), "Error writing file " + path + ": File too large");
    }
}

// ---- button, transparent colour choice and dispatcher ----

TEST(TransparentColor, ChoiceNamesAButtonColour) {
    TZandel b;
    // The font is copied, changed and set again; the other colours have setters of their own. All
    // are different, so a mixed-up choice can't pass.
    CaptionFont font = b.Font();
    font.color = clBtnShadow;  // a system colour is resolved
    b.SetFont(font);
    b.SetColor(RGB(1, 2, 3));
    b.SetBevelUpperColor(RGB(4, 5, 6));
    b.SetBevelDownColor(RGB(7, 8, 9));
    b.SetBorderColor(RGB(10, 11, 12));
    // 6 and -1 stand for no known choice and must give no colour, just as tcNone does, instead of
    // an error.
    const struct {
        int choice;
        std::optional<TColor> expected;
    } cases[] = {
        {tcFont, ResolveColor(clBtnShadow)},
        {tcBackground, RGB(1, 2, 3)},
        {tcUpper, RGB(4, 5, 6)},
        {tcDown, RGB(7, 8, 9)},
        {tcBorder, RGB(10, 11, 12)},
        {tcNone, std::nullopt},
        {6, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransparentColorOf(b.Style(), c.choice), c.expected) << c.choice;
    // The resolved colour must be a real RGB value, which is not negative. The dereference is
    // valid because the first row above expects a colour for tcFont.
    EXPECT_GE(*TransparentColorOf(b.Style(), tcFont), 0);
}

TEST_F(Writers, ButtonImageIsEncodedInTheChosenFormat) {
    TZandel b;
    FlatButton(b, RGB(30, 60, 90));
    // The leading bytes of each format are enough to tell which encoder was used.
    const struct {
        ImageFormat format;
        QByteArray magic;
    } cases[] = {{ImageFormat::Png, "\x89PNG"},
                 {ImageFormat::Bmp, "BM"},
                 {ImageFormat::Gif, "GIF89a"},
                 {ImageFormat::Jpeg, "\xFF\xD8\xFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatOf(c.format).name);
        ExportOptions options;
        options.format = c.format;
        // Outside the PNG range on purpose: the PNG case must write 9 back into the options, while
        // the other formats must leave 15 alone.
        options.pngLevel = 15;
        options.transColor = tcBackground;
        // The extension belongs to none of the formats, so the choice has to come from
        // options.format.
        const QString path = PathOf("button.any");  // used as it is
        WriteImageFile(path,
                       [&] { return EncodeButtonImage(b.ResultBitmap(), b.Style(), options); });
        EXPECT_TRUE(ReadBytes(path).startsWith(c.magic));
        EXPECT_EQ(options.pngLevel, c.format == ImageFormat::Png ? 9 : 15);
        if (c.format == ImageFormat::Gif) {
            // The face colour is the key here and the flat button contains it, so an index must
            // have been assigned.
            EXPECT_GE(ReadGif(path).transparentIndex, 0);
        }
    }
}

TEST_F(Writers, BmpAndJpegIgnoreTheTransparentColour) {
    TZandel b;
    FlatButton(b, RGB(30, 60, 90));
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Jpeg}) {
        SCOPED_TRACE(FormatOf(format).name);
        ExportOptions options;
        options.format = format;
        options.transColor = tcNone;
        // The reference is encoded with no transparent colour; the bytes for the other choices
        // must be the same.
        const QByteArray none = EncodeButtonImage(b.ResultBitmap(), b.Style(), options);
        // Walks through the choices by number, from tcFont up to the one before tcNone.
        for (int choice = tcFont; choice < tcNone; ++choice) {
            options.transColor = choice;
            EXPECT_EQ(EncodeButtonImage(b.ResultBitmap(), b.Style(), options), none) << choice;
        }
    }
}

// ---- the small PNG ----

namespace {

// An ARGB32 image whose pixel (x, y) is argbAt(x, y).
QImage MakeArgb(int w, int h, const std::function<QRgb(int, int)>& argbAt) {
    // Unlike the RGB888 pictures of MakeImage, this format keeps the alpha given for each pixel.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, argbAt(x, y));
    return image;
}

}  // namespace

// (Images above the size where the truecolour form is tried too: see the next test.)
TEST_F(Writers, SmallPngKeepsThePixelsInTheSmallestColourType) {
    // colorType follows the PNG numbering: 2 is RGB, 3 a palette, 4 grey with alpha, 6 RGB with
    // alpha. A palette is expected up to 256 entries, even for the plain grey ramp. Grey with
    // alpha has 256 greys at several alpha levels, too many for a palette, and so falls to type 4.
    // An alpha channel that is 255 throughout must be dropped, which gives type 2.
    const struct Case {
        const char* name;
        QImage image;
        std::optional<TColor> transparent;
        int colorType, bitDepth;
    } cases[] = {
        {"two colours", MakeImage(200, 9, [](int x, int) { return x < 100 ? clRed : clBlue; }),
         std::nullopt, 3, 1},
        {"four colours and the key",
         MakeImage(200, 9, [](int x, int) { return RGB(x % 4 * 60, 0, 0); }), RGB(60, 0, 0), 3, 2},
        {"many colours", Noise(64, 32), std::nullopt, 2, 8},
        {"many colours and the key", Noise(64, 32), RGB(1, 2, 3), 2, 8},
        {"grey", MakeImage(300, 8, [](int x, int) { return RGB(x % 256, x % 256, x % 256); }),
         std::nullopt, 3, 8},
        {"alpha with many colours",
         MakeArgb(70, 8, [](int x, int y) { return qRgba(x * 3, y * 30, x, (x * 7 + y) % 256); }),
         RGB(0, 0, 0), 6, 8},
        {"alpha of few values",
         MakeArgb(30, 40,
                  [](int x, int) {
                      // One colour with three alpha values makes three palette entries. One bit
                      // can tell only two apart, so the bit depth is 2.
                      return qRgba(200, 10, 10, x < 10 ? 0 : x < 20 ? 128 : 255);
                  }),
         std::nullopt, 3, 2},
        {"alpha opaque everywhere",
         MakeArgb(64, 32, [](int x, int y) { return qRgba(x * 4, y * 8, x ^ y, 255); }),
         std::nullopt, 2, 8},
        {"grey with alpha",
         MakeArgb(300, 4, [](int x, int y) { return qRgba(x % 256, x % 256, x % 256, y * 60); }),
         std::nullopt, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int level = 9;
        // The ordinary encoder's file serves as the reference for the pixels.
        WriteImageFile(PathOf("today.png"),
                       [&] { return EncodePng(c.image, level, c.transparent); });
        WriteImageFile(PathOf("small.png"), [&] { return EncodeSmallPng(c.image, c.transparent); });
        const QByteArray small = ReadBytes(PathOf("small.png"));
        const std::vector<PngChunk> chunks = PngChunks(small);
        ASSERT_FALSE(chunks.empty());
        ASSERT_EQ(chunks.front().type, "IHDR");
        // In the IHDR data, width and height fill bytes 0 to 7, the bit depth is byte 8 and the
        // colour type byte 9.
        EXPECT_EQ(int(uint8_t(chunks.front().data[9])), c.colorType);
        EXPECT_EQ(int(uint8_t(chunks.front().data[8])), c.bitDepth);
        EXPECT_EQ(chunks.back().type, "IEND");
        const Decoded today = DecodeWithPil(PathOf("today.png"));
        const Decoded smaller = DecodeWithPil(PathOf("small.png"));
        EXPECT_EQ(smaller.width, c.image.width());
        EXPECT_EQ(smaller.height, c.image.height());
        // RGBA is compared, not RGB, so that pixels made transparent by a key colour must match as
        // well as those with real alpha.
        EXPECT_EQ(smaller.rgba, today.rgba);
    }
}

TEST_F(Writers, SmallPngIsChosenByTheOptionAndFailsAsThePngEncoderDoes) {
    const QImage image = MakeImage(30, 10, [](int x, int) { return RGB(x, 0, 0); });
    ButtonStyle style;
    ExportOptions options;
    options.pngLevel = 12;
    // pngSmall is left at its default here, so this is the ordinary PNG.
    const QByteArray today = EncodeButtonImage(image, style, options);
    EXPECT_EQ(options.pngLevel, 9);
    options.pngSmall = true;
    // Set again because the call above replaced it with 9. The small form must correct the level
    // too, although EncodeSmallPng itself takes none.
    options.pngLevel = 12;
    const QByteArray small = EncodeButtonImage(image, style, options);
    EXPECT_EQ(options.pngLevel, 9);
    EXPECT_NE(small, today);
    // The option must lead to exactly what EncodeSmallPng returns; the default style and options
    // act here as no key colour.
    EXPECT_EQ(small, EncodeSmallPng(image, std::nullopt));
    EXPECT_THROW(EncodeSmallPng(QImage(), std::nullopt), BrevinError);
}

// PLTE and tRNS can cost a tiny image more than its colour channels do: the small PNG of
// such an image is still no larger than today's file, and keeps its pixels.
TEST_F(Writers, SmallPngOfATinyImageIsNoLargerThanTodays) {
    // For a single pixel a palette saves 2 bytes in the row but costs a PLTE chunk of 12 + 3
    // bytes, so a palette is not the smaller form by rule. The cases are pictures where the
    // outcome is close like this, with and without transparency.
    const struct Case {
        const char* name;
        QImage image;
        std::optional<TColor> transparent;
    } cases[] = {
        {"two colours", MakeImage(40, 9, [](int x, int) { return x < 20 ? clRed : clBlue; }),
         std::nullopt},
        {"one pixel", MakeImage(1, 1, [](int, int) { return RGB(10, 200, 30); }), std::nullopt},
        {"one colour", MakeImage(16, 16, [](int, int) { return RGB(10, 200, 30); }), std::nullopt},
        {"a stripe of colours",
         MakeImage(12, 3, [](int x, int) { return RGB(x * 20, 255 - x * 20, x * 7); }),
         std::nullopt},
        {"two colours and the key",
         MakeImage(40, 9, [](int x, int) { return x < 20 ? clRed : clBlue; }), clBlue},
        {"alpha of two values",
         MakeArgb(20, 6, [](int x, int) { return qRgba(0, 80, 160, x < 10 ? 0 : 255); }),
         std::nullopt},
        {"a grey ramp", MakeImage(30, 2, [](int x, int) { return RGB(x * 8, x * 8, x * 8); }),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The highest level, so the small file has to match the ordinary encoder at its strongest
        // setting.
        int level = 9;
        WriteImageFile(PathOf("today.png"),
                       [&] { return EncodePng(c.image, level, c.transparent); });
        WriteImageFile(PathOf("small.png"), [&] { return EncodeSmallPng(c.image, c.transparent); });
        // Equal size is allowed, since the ordinary form may already be the best one.
        EXPECT_LE(ReadBytes(PathOf("small.png")).size(), ReadBytes(PathOf("today.png")).size());
        const Decoded today = DecodeWithPil(PathOf("today.png"));
        const Decoded smaller = DecodeWithPil(PathOf("small.png"));
        EXPECT_EQ(smaller.width, c.image.width());
        EXPECT_EQ(smaller.height, c.image.height());
        EXPECT_EQ(smaller.rgba, today.rgba);
    }
}
