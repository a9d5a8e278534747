/*
 * Supplies fixed colour tables, derives an adaptive palette from pixels and maps colours to
 * palette entries. The fixed tables are built once, on first use. The quantizer keeps its octree
 * in one vector linked by indices: adding a pixel walks down from the root, may create nodes, and
 * folds branches while there are too many leaves; the palette is then read from the leaf means.
 * The nearest-colour cache copies its palette and fills its cells as colours are looked up, so
 * earlier lookups can decide later answers.
 */
#include "export/palettes.h"

#include <cstdlib>

const std::array<PaletteColor, 20> kDefaultPalette20 = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128}, {192, 192, 192}, {192, 220, 192},  // money green
    {166, 202, 240},                                                   // sky blue
    {255, 251, 240},                                                   // cream
    {160, 160, 164},                                                   // medium grey
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},   {0, 0, 255},
    {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
}};

const std::array<PaletteColor, 256>& HalftonePalette256() {
    static const std::array<PaletteColor, 256> palette = [] {
        std::array<PaletteColor, 256> p{};
        int n = 0;
        for (int i = 0; i < 10; ++i) p[n++] = kDefaultPalette20[i];
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p[n++] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
        // 255 * i / 21 for i = 1..20 never hits a multiple of 51 nor a static grey.
        for (int i = 1; i <= 20; ++i) {
            // Adding 10, half of 21 rounded down, rounds to the nearest value: i = 1 gives 12 and
            // i = 20 gives 243.
            const auto v = uint8_t((255 * i + 10) / 21);
            p[n++] = {v, v, v};
        }
        for (int i = 10; i < 20; ++i) p[n++] = kDefaultPalette20[i];
        return p;
    }();
    return palette;
}

const std::array<PaletteColor, 216>& NetscapePalette216() {
    static const std::array<PaletteColor, 216> palette = [] {
        std::array<PaletteColor, 216> p{};
        // Splits the index into base-6 digits, red highest: 100 gives levels 2, 4, 4 and the
        // colour (102, 204, 204).
        for (int i = 0; i < 216; ++i)
            p[i] = {uint8_t(i / 36 * 51), uint8_t(i / 6 % 6 * 51), uint8_t(i % 6 * 51)};
        return p;
    }();
    return palette;
}

// ---- octree ----

OctreeQuantizer::OctreeQuantizer(int maxColors)
    : maxColors_(maxColors < 1 ? 1 : (maxColors > 256 ? 256 : maxColors)) {
    for (int& head : reducible_) head = -1;
    // The root must take index 0, where Add and CollectLeaves start. It is never freed, since only
    // children are passed to FreeNode.
    NewNode(0);  // the root
}

int OctreeQuantizer::NewNode(int level) {
    int index;
    if (!freeNodes_.empty()) {
        index = freeNodes_.back();
        freeNodes_.pop_back();
        // A recycled slot still holds its old sums and links, so it is reset.
        nodes_[index] = Node();
    } else {
        index = int(nodes_.size());
        nodes_.emplace_back();
    }
    Node& node = nodes_[index];
    // Nodes at the full depth are leaves from the start and join no reducible list; the lists
    // cover levels 0 to 7 only.
    if (level == kDepth) {
        node.leaf = true;
        ++leafCount_;
    } else {
        node.nextReducible = reducible_[level];
        reducible_[level] = index;
    }
    return index;
}

void OctreeQuantizer::FreeNode(int index) {
    freeNodes_.push_back(index);
}

void OctreeQuantizer::Add(uint8_t r, uint8_t g, uint8_t b) {
    int node = 0;
    for (int level = 0; !nodes_[node].leaf; ++level) {
        const int shift = 7 - level;
        // Takes one bit per channel, highest first: (255, 0, 128) picks child 5 at level 0 and
        // child 4 at level 1.
        const int child = ((r >> shift) & 1) << 2 | ((g >> shift) & 1) << 1 | ((b >> shift) & 1);
        int next = nodes_[node].children[child];
        if (next < 0) {
            next = NewNode(level + 1);  // may reallocate nodes_
            nodes_[node].children[child] = next;
        }
        node = next;
    }
    // The pixel is summed before any folding, so its colour is carried up if this leaf is folded
    // away.
    Node& leaf = nodes_[node];
    leaf.r += r;
    leaf.g += g;
    leaf.b += b;
    ++leaf.count;
    while (leafCount_ > maxColors_) ReduceOne();
}

void OctreeQuantizer::ReduceOne() {
    // Starting at the deepest non-empty list guarantees that the chosen node's children are all
    // leaves, so adding up their sums loses no pixels.
    int level = kDepth - 1;
    while (level > 0 && reducible_[level] < 0) --level;
    const int index = reducible_[level];
    if (index < 0) return;  // only the root is left
    Node& node = nodes_[index];
    reducible_[level] = node.nextReducible;
    int folded = 0;
    for (int& child : node.children) {
        if (child < 0) continue;
        const Node& c = nodes_[child];
        node.r += c.r;
        node.g += c.g;
        node.b += c.b;
        node.count += c.count;
        // Freeing only records the index; the node's storage stays in place, so the references
        // held here remain valid.
        FreeNode(child);
        child = -1;
        ++folded;
    }
    node.leaf = true;
    // The children vanish and their parent becomes one leaf. Folding an only child leaves the
    // count unchanged, which is why Add repeats the call until the limit is met.
    leafCount_ -= folded - 1;
}

void OctreeQuantizer::CollectLeaves(int index, std::vector<PaletteColor>& out) const {
    const Node& node = nodes_[index];
    if (node.leaf) {
        if (node.count == 0) return;
        // Half the count is added to round the mean: a sum of 3 over 2 pixels gives 2.
        const uint64_t half = node.count / 2;
        out.push_back({uint8_t((node.r + half) / node.count), uint8_t((node.g + half) / node.count),
                       uint8_t((node.b + half) / node.count)});
        return;
    }
    for (int child : node.children)
        if (child >= 0) CollectLeaves(child, out);
}

// With no pixels added, the root has no children and the result is empty.
std::vector<PaletteColor> OctreeQuantizer::Palette() const {
    std::vector<PaletteColor> out;
    CollectLeaves(0, out);
    return out;
}

// ---- nearest entry ----

NearestColorCache::NearestColorCache(std::span<const PaletteColor> palette)
    : palette_(palette.begin(), palette.end()), cells_(32 * 32 * 32, int16_t(-1)) {
    for (size_t i = 0; i < palette_.size(); ++i) {
        const PaletteColor& c = palette_[i];
        int16_t& cell = cells_[Cell(c.r, c.g, c.b)];
        // -1 marks an empty cell. Entries sharing their top five bits share a cell, and the later
        // ones are then not reachable through it.
        if (cell < 0) cell = int16_t(i);
    }
}

int NearestColorCache::FullSearch(uint8_t r, uint8_t g, uint8_t b) const {
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const PaletteColor& c = palette_[i];
        const int d = std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b);
        // The strict comparison keeps the lowest index on a tie. An empty palette yields 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

int NearestColorCache::IndexOf(uint8_t r, uint8_t g, uint8_t b) {
    int16_t& cell = cells_[Cell(r, g, b)];
    if (cell < 0) cell = int16_t(FullSearch(r, g, b));
    return cell;
}
