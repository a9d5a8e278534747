// Windows bitmap reader: BITMAPFILEHEADER followed by a BITMAPCOREHEADER (OS/2, 12 bytes)
// or a BITMAPINFOHEADER and its longer versions (40, 52, 56, 108, 124 bytes). Palette
// images of 1, 4 and 8 bits (8 and 4 also run-length encoded), 16 and 32 bits with
// default or explicit channel masks, and 24 bits. Every offset and length the headers give
// is checked against the data before it is used, and the size before the pixels are
// allocated. Alpha is dropped.

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "export/textures.h"

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

constexpr int64_t kFileHeaderSize = 14;

// Little-endian reads; the caller has checked the range.
uint16_t U16(const uchar* p) {
    return qFromLittleEndian<uint16_t>(p);
}
uint32_t U32(const uchar* p) {
    return qFromLittleEndian<uint32_t>(p);
}

// One colour channel of a 16- or 32-bit pixel, given by its mask.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // False for a mask whose bits are not contiguous.
    bool Set(uint32_t m) {
        mask = m;
        if (m == 0) return true;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
        return (uint64_t(m) >> shift) == (uint64_t(1) << bits) - 1;
    }

    // The channel's value scaled to 0..255.
    uint32_t Of(uint32_t pixel) const {
        if (bits == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        return v * 255 / ((uint32_t(1) << bits) - 1);
    }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    int64_t pixelOffset = 0;
    int64_t paletteOffset = 0;
    int64_t paletteCount = 0;
    int paletteEntrySize = 4;
    Channel red, green, blue;
};

bool ReadMasks(Header& h, const uchar* p) {
    return h.red.Set(U32(p)) && h.green.Set(U32(p + 4)) && h.blue.Set(U32(p + 8));
}

// Reads and checks both headers; false when the file is not a bitmap this reader takes.
bool ParseHeader(const uchar* d, int64_t size, Header& h) {
    if (size < kFileHeaderSize + 4 || d[0] != 'B' || d[1] != 'M') return false;
    h.pixelOffset = U32(d + 10);
    const int64_t infoSize = U32(d + 14);
    const uchar* info = d + kFileHeaderSize;
    if (kFileHeaderSize + infoSize > size) return false;
    int planes = 0;
    uint32_t colorsUsed = 0;
    if (infoSize == 12) {
        h.width = U16(info + 4);
        h.height = U16(info + 6);
        planes = U16(info + 8);
        h.bitCount = U16(info + 10);
        h.paletteEntrySize = 3;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
               infoSize == 124) {
        h.width = int32_t(U32(info + 4));
        h.height = int32_t(U32(info + 8));
        planes = U16(info + 12);
        h.bitCount = U16(info + 14);
        h.compression = U32(info + 16);
        colorsUsed = U32(info + 32);
    } else {
        return false;
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (planes != 1 || !TextureSizeAllowed(h.width, h.height)) return false;

    // Masks of BI_BITFIELDS follow a 40-byte header and are part of the longer ones.
    h.paletteOffset = kFileHeaderSize + infoSize;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
        if (h.bitCount != 16 && h.bitCount != 32) return false;
        if (infoSize == 40) {
            const int64_t masksSize = h.compression == kBiAlphaBitfields ? 16 : 12;
            if (h.paletteOffset + masksSize > size) return false;
            if (!ReadMasks(h, d + h.paletteOffset)) return false;
            h.paletteOffset += masksSize;
        } else if (!ReadMasks(h, info + 40)) {
            return false;
        }
    } else if (h.compression == kBiRgb) {
        switch (h.bitCount) {
            case 1:
            case 4:
            case 8:
            case 24:
                break;
            case 16:
                h.red.Set(0x7C00);
                h.green.Set(0x03E0);
                h.blue.Set(0x001F);
                break;
            case 32:
                h.red.Set(0x00FF0000);
                h.green.Set(0x0000FF00);
                h.blue.Set(0x000000FF);
                break;
            default:
                return false;
        }
    } else if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        // Run-length data is always stored bottom-up.
        if (h.bitCount != (h.compression == kBiRle8 ? 8 : 4) || h.topDown) return false;
    } else {
        return false;
    }

    if (h.bitCount <= 8) {
        const int64_t full = int64_t(1) << h.bitCount;
        if (infoSize == 12) {
            // OS/2 files may carry a shorter palette, ending where the pixels begin.
            h.paletteCount = full;
            if (h.pixelOffset > h.paletteOffset)
                h.paletteCount = std::min(full, (h.pixelOffset - h.paletteOffset) / 3);
        } else {
            h.paletteCount = colorsUsed == 0 ? full : std::min<int64_t>(colorsUsed, full);
        }
        if (h.paletteCount == 0 || h.paletteOffset + h.paletteCount * h.paletteEntrySize > size)
            return false;
    }
    return h.pixelOffset >= h.paletteOffset && h.pixelOffset < size;
}

// The palette, padded with black to 256 entries so that any index is safe.
std::array<QRgb, 256> ReadPalette(const uchar* d, const Header& h) {
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    for (int64_t i = 0; i < h.paletteCount; ++i) {
        const uchar* e = d + h.paletteOffset + i * h.paletteEntrySize;
        palette[size_t(i)] = qRgb(e[2], e[1], e[0]);
    }
    return palette;
}

bool DecodeUncompressed(const uchar* d, int64_t size, const Header& h,
                        const std::array<QRgb, 256>& palette, QImage& image) {
    const int64_t rowBits = h.width * h.bitCount;
    const int64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding may be missing.
    if (h.pixelOffset + stride * (h.height - 1) + (rowBits + 7) / 8 > size) return false;
    const int width = int(h.width);
    for (int64_t row = 0; row < h.height; ++row) {
        const uchar* src = d + h.pixelOffset + row * stride;
        auto* dst =
            reinterpret_cast<QRgb*>(image.scanLine(int(h.topDown ? row : h.height - 1 - row)));
        switch (h.bitCount) {
            case 1:
                for (int x = 0; x < width; ++x)
                    dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < width; ++x)
                    dst[x] = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
                break;
            case 8:
                for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
                break;
            case 24:
                for (int x = 0; x < width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
                break;
            case 16:
            case 32:
                for (int x = 0; x < width; ++x) {
                    const uint32_t p = h.bitCount == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
                    dst[x] = qRgb(int(h.red.Of(p)), int(h.green.Of(p)), int(h.blue.Of(p)));
                }
                break;
        }
    }
    return true;
}

// BI_RLE8 / BI_RLE4. Pixels the data skips keep palette entry 0. The data must end with
// the end-of-bitmap mark or the end of the last line; running out before that fails.
bool DecodeRunLength(const uchar* d, int64_t size, const Header& h,
                     const std::array<QRgb, 256>& palette, QImage& image) {
    image.fill(palette[0]);
    const bool four = h.compression == kBiRle4;
    const int64_t width = h.width;
    const int64_t height = h.height;
    int64_t x = 0, y = 0;  // y counts from the bottom row; x may run past the width
    auto put = [&](int index) {
        if (x < width && y < height)
            reinterpret_cast<QRgb*>(image.scanLine(int(height - 1 - y)))[x] = palette[index];
        ++x;
    };
    int64_t pos = h.pixelOffset;
    while (y < height) {
        if (pos + 2 > size) return false;
        const int count = d[pos], value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return true;
            case 2:  // move right and up
                if (pos + 2 > size) return false;
                x += d[pos];
                y += d[pos + 1];
                pos += 2;
                break;
            default: {  // `value` literal pixels, padded to a 16-bit boundary
                const int64_t bytes = four ? (value + 1) / 2 : value;
                if (pos + bytes > size) return false;
                for (int i = 0; i < value; ++i)
                    put(four ? ((i & 1) ? d[pos + i / 2] & 0x0F : d[pos + i / 2] >> 4)
                             : d[pos + i]);
                pos += (bytes + 1) & ~int64_t(1);
                break;
            }
        }
    }
    return true;
}

}  // namespace

QImage DecodeBmp(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const int64_t size = data.size();
    Header h;
    if (!ParseHeader(d, size, h)) return {};
    QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
    if (image.isNull()) return {};
    const std::array<QRgb, 256> palette = ReadPalette(d, h);
    const bool ok = h.compression == kBiRle8 || h.compression == kBiRle4
                        ? DecodeRunLength(d, size, h, palette, image)
                        : DecodeUncompressed(d, size, h, palette, image);
    return ok ? image : QImage();
}
