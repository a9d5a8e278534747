// GIF writer: reduces the image to at most 256 indexed colours, builds the final colour
// table (used entries only, identical colours merged, most used first, the transparency
// entry last) and writes it as GIF89a through giflib with standard LZW. The conversion is
// finished before the file is created, so a conversion failure leaves no file behind.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "export/palettes.h"
#include "export/writer_support.h"
#include "export/writers.h"
#include "platform/error.h"

namespace {

// One past the last palette index (255), so it cannot collide with a palette entry. It is also why
// the working indices are 16 bits wide.
constexpr int kTransparencyEntry = 256;  // working index of the added transparency entry

// What ConvertForGif hands to WriteGif. Each pixel is below table.size(); transparentIndex is -1
// when no pixel is transparent, otherwise it is the last table entry.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<PaletteColor> table;
    std::vector<GifPixelType> pixels;  // row-major indices into table
    int transparentIndex = -1;
};

// Reads three bytes per pixel as red, green and blue, so the image must already have that layout;
// EncodeGif passes its image through Source24 first. constScanLine takes care of padding at row
// ends.
inline PaletteColor PixelAt(const QImage& source, int x, int y) {
    const uchar* p = source.constScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// Step 1: every pixel gets an index into `palette` (at most 256 entries).
void Reduce(const QImage& source, int reduction, std::vector<PaletteColor>& palette,
            std::vector<uint16_t>& index, writers::ProgressReporter& report) {
    const int w = source.width(), h = source.height();
    // Quantizing walks the image twice: with 100 rows the first pass ends at 100 of 200 and the
    // mapping pass continues from there.
    const long long rowsOfWork = (reduction == grQuantize) ? 2LL * h : h;
    long long rowsDone = 0;

    auto mapNearest = [&] {
        // The cache is built inside the lambda because the palette is still empty where the lambda
        // is defined; each case must fill it before calling.
        NearestColorCache cache(palette);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const PaletteColor c = PixelAt(source, x, y);
                index[size_t(y) * w + x] = uint16_t(cache.IndexOf(c.r, c.g, c.b));
            }
            report.Report(++rowsDone, rowsOfWork);
        }
    };

    switch (reduction) {
        case grWindows20:
            palette.assign(kDefaultPalette20.begin(), kDefaultPalette20.end());
            mapNearest();
            break;
        case grWindows256:
            palette.assign(HalftonePalette256().begin(), HalftonePalette256().end());
            mapNearest();
            break;
        case grNetscape:
            palette.assign(NetscapePalette216().begin(), NetscapePalette216().end());
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const PaletteColor c = PixelAt(source, x, y);
                    // The entry is computed from the colour alone, without a search, so
                    // NetscapeIndex and the order of the palette assigned above must agree.
                    index[size_t(y) * w + x] = uint16_t(NetscapeIndex(c.r, c.g, c.b));
                }
                report.Report(++rowsDone, rowsOfWork);
            }
            break;
        case grQuantize: {
            // The first pass only collects colours. No pixel can be given an index until the whole
            // image has been seen and the palette is final.
            OctreeQuantizer octree(256);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const PaletteColor c = PixelAt(source, x, y);
                    octree.Add(c.r, c.g, c.b);
                }
                report.Report(++rowsDone, rowsOfWork);
            }
            palette = octree.Palette();
            // Padding entries that no pixel picks keep a count of zero and are dropped in step 3.
            palette.resize(256, PaletteColor{});  // padded with black
            mapNearest();
            break;
        }
        default: {  // grNone: exact colours in the order first met
            std::unordered_map<uint32_t, uint16_t> seen;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const PaletteColor c = PixelAt(source, x, y);
                    const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
                    auto it = seen.find(key);
                    if (it == seen.end()) {
                        // Tested before the insertion, so the 257th distinct colour throws and no
                        // index above 255 is ever handed out.
                        if (palette.size() == 256) throw ColorTableOverflow();
                        // The index is taken from the palette size before push_back, which makes
                        // it the position the colour is about to get.
                        it = seen.emplace(key, uint16_t(palette.size())).first;
                        palette.push_back(c);
                    }
                    index[size_t(y) * w + x] = it->second;
                }
                report.Report(++rowsDone, rowsOfWork);
            }
            break;
        }
    }
}

// Pixels keep their working indices until the very end. They are then translated once through
// finalIndex, which joins two maps: palette entry to colour group, and group to position in the
// sorted table.
IndexedImage ConvertForGif(const QImage& source, int reduction, std::optional<TColor> transparent,
                           const ProgressFn& progress) {
    writers::ProgressReporter report(progress, QStringLiteral("Converting..."));
    report.Report(0, 1);
    const int w = source.width(), h = source.height();
    std::vector<PaletteColor> palette;
    std::vector<uint16_t> index(size_t(w) * h);
    Reduce(source, reduction, palette, index, report);

    std::array<long long, kTransparencyEntry + 1> counts{};
    for (uint16_t i : index) ++counts[i];

    // Step 2: transparency, when the used entries leave room for one more.
    bool hasTransparency = false;
    if (transparent) {
        // Counts the entries in use, not the palette size, so a fixed palette of 256 still has
        // room when the image uses only part of it.
        const auto used = std::count_if(counts.begin(), counts.begin() + kTransparencyEntry,
                                        [](long long n) { return n > 0; });
        // With 255 entries in use the added one makes 256, the limit of a GIF table. With 256 in
        // use the step is skipped and the image stays opaque.
        if (used >= 1 && used <= 255) {
            const PaletteColor t{uint8_t(RedOf(*transparent)), uint8_t(GreenOf(*transparent)),
                                 uint8_t(BlueOf(*transparent))};
            // The source pixel is compared, not its palette colour, so a neighbouring shade that
            // was reduced to the same entry stays opaque.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (PixelAt(source, x, y) == t) {
                        uint16_t& i = index[size_t(y) * w + x];
                        // The count moves with the pixel. An entry whose pixels all turn
                        // transparent falls to zero and leaves the table.
                        --counts[i];
                        i = kTransparencyEntry;
                        ++counts[kTransparencyEntry];
                        hasTransparency = true;
                    }
        }
    }

    // Step 3: used entries, identical colours merged, most used first (ties keep the
    // palette order), the transparency entry last.
    struct Group {
        PaletteColor color;
        long long count;
    };
    std::vector<Group> groups;
    std::unordered_map<uint32_t, int> groupOfColor;
    std::array<int, kTransparencyEntry + 1> groupOf{};
    for (size_t i = 0; i < palette.size(); ++i) {
        if (counts[i] == 0) continue;
        const PaletteColor c = palette[i];
        const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        // emplace finds the existing group when the colour is already known: entries 2 and 9 of
        // one colour with counts 5 and 7 share a group of 12.
        auto [it, added] = groupOfColor.emplace(key, int(groups.size()));
        if (added) groups.push_back({c, 0});
        groups[size_t(it->second)].count += counts[i];
        groupOf[i] = it->second;
    }
    std::vector<int> order(groups.size());
    for (size_t g = 0; g < order.size(); ++g) order[g] = int(g);
    // Sorts group numbers instead of the groups themselves, so the numbers stored in groupOf stay
    // valid.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return groups[size_t(a)].count > groups[size_t(b)].count;
    });
    std::array<int, kTransparencyEntry + 1> finalIndex{};
    std::vector<int> positionOfGroup(groups.size());
    IndexedImage out;
    out.width = w;
    out.height = h;
    for (size_t pos = 0; pos < order.size(); ++pos) {
        // Inverts the order: {2,0,1} means group 2 comes first, and gives the positions {1,2,0}
        // for groups 0, 1 and 2.
        positionOfGroup[size_t(order[pos])] = int(pos);
        out.table.push_back(groups[size_t(order[pos])].color);
    }
    for (size_t i = 0; i < palette.size(); ++i)
        if (counts[i] > 0) finalIndex[i] = positionOfGroup[size_t(groupOf[i])];
    if (hasTransparency) {
        // Appended after sorting and outside the merging, so an opaque black in the image keeps
        // its own entry beside this one.
        out.transparentIndex = int(out.table.size());
        finalIndex[kTransparencyEntry] = out.transparentIndex;
        out.table.push_back(PaletteColor{0, 0, 0});
    }
    out.pixels.resize(index.size());
    // The narrowing to 8 bits loses nothing, since the table has at most 256 entries.
    for (size_t p = 0; p < index.size(); ++p) out.pixels[p] = GifPixelType(finalIndex[index[p]]);
    report.Report(1, 1);
    return out;
}

// ---- giflib ----

extern "C" int WriteToFile(GifFileType* gif, const GifByteType* data, int length) {
    // giflib compares the returned count with the length it asked for and treats a shorter one as
    // a write error.
    return int(std::fwrite(data, 1, size_t(length), static_cast<FILE*>(gif->UserData)));
}

// GifErrorString returns null for a code it does not know, so the number is shown instead.
[[noreturn]] void ThrowGifError(int code) {
    const char* text = GifErrorString(code);
    throw BrevinError(text ? QString::fromLatin1(text) : QString("GIF error %1").arg(code));
}

// Closes the file when an exception leaves WriteGif; the result is dropped because an error is
// already on its way.
struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct ColorMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The giflib calls must keep their order, as each writes its part of the stream at once: screen
// with the global table, transparency extension, image descriptor, rows, trailer.
QByteArray WriteGif(const IndexedImage& image, const ProgressFn& progress) {
    // giflib wants a power of two of at least 2; the padding entries are black and unused.
    int tableSize = 2;
    while (tableSize < int(image.table.size())) tableSize *= 2;
    // Five colours give a table of 8, the last three being padding.
    std::vector<GifColorType> colors(size_t(tableSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < image.table.size(); ++i)
        colors[i] = {image.table[i].r, image.table[i].g, image.table[i].b};
    std::unique_ptr<ColorMapObject, ColorMapFree> map(GifMakeMapObject(tableSize, colors.data()));
    if (!map) ThrowGifError(E_GIF_ERR_NOT_ENOUGH_MEM);

    // Declared before the gif handle so that it is destroyed after it: closing the handle may
    // still write into the stream.
    writers::MemoryStream stream;
    int error = E_GIF_SUCCEEDED;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(stream.get(), WriteToFile, &error));
    if (!gif) ThrowGifError(error);
    auto check = [&](int result) {
        if (result == GIF_ERROR) ThrowGifError(gif->Error);
    };

    // Has to come before the screen descriptor, which writes the signature; the transparency
    // extension belongs to GIF89a.
    EGifSetGifVersion(gif.get(), true);
    check(EGifPutScreenDesc(gif.get(), image.width, image.height, 8, 0, map.get()));
    // A graphics control extension applies to the image that follows it, so it goes out before the
    // image descriptor.
    if (image.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = image.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension));
    }
    // No local colour map is given, so the pixels refer to the global table; false means the rows
    // are not interlaced.
    check(EGifPutImageDesc(gif.get(), 0, 0, image.width, image.height, false, nullptr));

    writers::ProgressReporter report(progress, QStringLiteral("Saving..."));
    report.Report(0, 1);
    // EGifPutLine takes a writable buffer, so each row is copied out of the const image first.
    std::vector<GifPixelType> row(size_t(image.width));
    for (int y = 0; y < image.height; ++y) {
        const auto* begin = image.pixels.data() + size_t(y) * image.width;
        std::copy(begin, begin + image.width, row.begin());
        check(EGifPutLine(gif.get(), row.data(), image.width));
        report.Report(y + 1, image.height);
    }
    // The handle is released first so that GifCloser does not close it again. Closing writes the
    // trailer, so it must precede Take, and its error arrives through the variable because the
    // handle is gone by then.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) ThrowGifError(error);
    return stream.Take();
}

}  // namespace

QByteArray EncodeGif(const QImage& image, int reduction, std::optional<TColor> transparent,
                     const ProgressFn& progress) {
    const QImage source = writers::Source24(image);
    const IndexedImage indexed = ConvertForGif(source, reduction, transparent, progress);
    return WriteGif(indexed, progress);
}
