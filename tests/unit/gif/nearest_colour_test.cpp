// The nearest-entry search of the quantiser and the block coder: always the
// entry a full scan of the table finds (the lowest index among equally near
// ones, never the transparent entry).
#include "gif/quantizer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds random palettes, looks up random colours with gif::NearestColour and compares both the
// index and the reported error with a plain scan. This squared RGB distance serves the scan and
// the error check alike, so the search must measure in the same units.
int distance(std::uint32_t a, std::uint32_t b)
{
    const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

int fullScan(const std::vector<std::uint32_t>& palette, int transparentIndex, std::uint32_t rgb)
{
    // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075, so the first
    // permitted entry always replaces it. The strict comparison then keeps the lowest index on a
    // tie.
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < int(palette.size()); ++k)
        if (k != transparentIndex && distance(palette[size_t(k)], rgb) < bestDistance) {
            bestDistance = distance(palette[size_t(k)], rgb);
            best = k;
        }
    return best;
}

struct Table {
    const char* name;
    int size;
    int transparentIndex;
    int levels; // colours per channel the entries are drawn from (few: many ties and repeats)
};

class NearestColourTest : public testing::TestWithParam<Table> {};

TEST_P(NearestColourTest, FindsWhatAFullScanFinds)
{
    const Table t = GetParam();
    std::mt19937 random(unsigned(t.size * 31 + t.levels));
    std::uniform_int_distribution<int> level(0, t.levels - 1);
    auto colour = [&] {
        // Spreads the levels over the channel: 3 levels give step 127 and values 0, 127, 254; 256
        // levels give step 1. The max avoids a division by zero for a single level.
        const int step = 255 / std::max(1, t.levels - 1);
        return std::uint32_t(level(random) * step) << 16 | std::uint32_t(level(random) * step) << 8
               | std::uint32_t(level(random) * step);
    };
    std::vector<std::uint32_t> palette;
    // The transparent slot holds black, so a black query would match it exactly if the search
    // failed to skip it.
    for (int k = 0; k < t.size; ++k)
        palette.push_back(k == t.transparentIndex ? 0 : colour());
    const gif::NearestColour nearest(palette, t.transparentIndex);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    for (int i = 0; i < 4000; ++i) {
        // Even rounds draw from the same levels as the palette, which with few levels brings exact
        // hits and ties; odd rounds take any 24-bit colour.
        const std::uint32_t rgb = i % 2 ? any(random) : colour();
        int error = -1;
        const int found = nearest.find(rgb, &error);
        ASSERT_EQ(found, fullScan(palette, t.transparentIndex, rgb)) << t.name << " colour " << std::hex << rgb;
        ASSERT_EQ(error, distance(palette[size_t(found)], rgb)) << t.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, NearestColourTest,
                         testing::Values(Table{"full", 256, -1, 256}, Table{"withTransparent", 200, 17, 256},
                                         Table{"manyTies", 64, 0, 3}, Table{"repeats", 255, 254, 2},
                                         Table{"one", 1, -1, 256}, Table{"transparentFirstOfTwo", 2, 0, 256}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
