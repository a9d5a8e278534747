#pragma once
// Fixed palettes and palette helpers of the GIF colour reduction: the 20 static colours of
// the default system palette, the 256-colour halftone palette, the 216-colour netscape
// cube, an octree quantiser and the cached nearest-entry search.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct PaletteColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const PaletteColor&) const = default;
};

// The 20 static colours: the first ten and the last ten entries of the system palette.
extern const std::array<PaletteColor, 20> kDefaultPalette20;

// The 256-colour halftone palette: the first ten static colours, the 6x6x6 cube of the
// levels 0, 51, ..., 255 (index 10 + 36r + 6g + b), a ramp of 20 greys that are in no cube,
// and the last ten static colours. A few cube entries repeat static colours; a repeated
// colour is never chosen because the lowest index wins.
const std::array<PaletteColor, 256>& HalftonePalette256();

// Netscape cube: channel value v falls on level (v + 3) / 51 (0..5); the index is
// 36 r + 6 g + b and the entry holds each level times 51.
inline int NetscapeLevel(int v) {
    return (v + 3) / 51;
}
inline int NetscapeIndex(int r, int g, int b) {
    return 36 * NetscapeLevel(r) + 6 * NetscapeLevel(g) + NetscapeLevel(b);
}
const std::array<PaletteColor, 216>& NetscapePalette216();

// Octree colour quantiser over 8 significant bits per channel: add every pixel, then read
// a palette of at most `maxColors` (1..256) entries, the mean colours of the leaves. While
// there are more leaves than allowed, the deepest, most recently split node is folded.
class OctreeQuantizer {
  public:
    explicit OctreeQuantizer(int maxColors = 256);
    void Add(uint8_t r, uint8_t g, uint8_t b);
    std::vector<PaletteColor> Palette() const;
    int LeafCount() const { return leafCount_; }

  private:
    static constexpr int kDepth = 8;
    struct Node {
        uint64_t r = 0, g = 0, b = 0, count = 0;
        int children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        int nextReducible = -1;
        bool leaf = false;
    };
    int NewNode(int level);
    void FreeNode(int index);
    void ReduceOne();
    void CollectLeaves(int node, std::vector<PaletteColor>& out) const;

    int maxColors_;
    int leafCount_ = 0;
    std::vector<Node> nodes_;
    std::vector<int> freeNodes_;
    int reducible_[kDepth];  // per level, the head of the list of split nodes
};

// Nearest palette entry by |dr| + |dg| + |db|, the lowest index winning a tie, looked up
// through a 32x32x32 cache addressed by the top five bits of each channel. The cache
// starts with every entry in its own cell (the first entry wins a cell); an empty cell is
// filled by a full search, and every later colour of a filled cell takes its entry.
class NearestColorCache {
  public:
    explicit NearestColorCache(std::span<const PaletteColor> palette);
    int IndexOf(uint8_t r, uint8_t g, uint8_t b);

  private:
    static int Cell(uint8_t r, uint8_t g, uint8_t b) {
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    }
    int FullSearch(uint8_t r, uint8_t g, uint8_t b) const;

    std::vector<PaletteColor> palette_;
    std::vector<int16_t> cells_;
};
