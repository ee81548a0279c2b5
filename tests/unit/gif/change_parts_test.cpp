// Cutting a frame's changes apart where still rows or columns lie between them.
#include "gif/change_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A frame at (x0, y0) whose changed pixels are the '#' of `rows`.
gif::AnalysedFrame frameOf(const std::vector<std::string>& rows, int x0 = 0, int y0 = 0)
{
    gif::AnalysedFrame frame;
    frame.rect = {x0, y0, int(rows[0].size()), int(rows.size())};
    for (const std::string& row : rows)
        for (char c : row)
            frame.kinds.push_back(c == '#' ? gif::kExact : gif::kKept);
    return frame;
}

struct PartsCase {
    const char* name;
    std::vector<std::string> rows;
    int minGap;
    int maxParts;
    std::vector<gif::PixelRect> expected; // local coordinates
};

class ChangePartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ChangePartsTest, CutsWhereTheGapIsWide)
{
    const PartsCase& c = GetParam();
    const int x0 = 100, y0 = 50;
    const gif::AnalysedFrame frame = frameOf(c.rows, x0, y0);
    const std::vector<gif::PixelRect> parts = gif::splitChanges(frame, c.minGap, c.maxParts);
    std::vector<gif::PixelRect> expected = c.expected;
    for (gif::PixelRect& r : expected) {
        r.x += x0;
        r.y += y0;
    }
    EXPECT_EQ(parts, expected);

    // Whatever the cut: every changed pixel in exactly one part.
    for (int y = 0; y < frame.rect.height; ++y)
        for (int x = 0; x < frame.rect.width; ++x) {
            int holders = 0;
            for (const gif::PixelRect& r : parts)
                holders += x + x0 >= r.x && x + x0 < r.x + r.width && y + y0 >= r.y && y + y0 < r.y + r.height;
            if (c.rows[size_t(y)][size_t(x)] == '#')
                EXPECT_EQ(holders, 1) << x << "," << y;
            else
                EXPECT_LE(holders, 1) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChangePartsTest,
    ::testing::Values(
        PartsCase{"OneBlobIsTightened", {"......", "..##..", "...#..", "......"}, 2, 3, {{2, 1, 2, 2}}},
        PartsCase{"RowsApart", {"#....", ".....", ".....", "...##"}, 2, 3, {{0, 0, 1, 1}, {3, 3, 2, 1}}},
        PartsCase{"GapTooNarrow", {"#....", ".....", "..##."}, 2, 3, {{0, 0, 4, 3}}},
        PartsCase{"ColumnsApart", {"#...#", "#...#"}, 3, 3, {{0, 0, 1, 2}, {4, 0, 1, 2}}},
        // Cut into columns, one of which is cut into rows again.
        PartsCase{"Nested", {"#....#", ".....#", ".....#", "#....#"}, 2, 4, {{0, 0, 1, 1}, {0, 3, 1, 1}, {5, 0, 1, 4}}},
        // Too many parts: those whose union grows least merge, one pair at a time.
        PartsCase{"MergedDownToTheLimit",
                  {"##........", "..........", "..........", "##.......#", "..........", "..........", "#........."},
                  2,
                  2,
                  {{0, 0, 2, 7}, {9, 3, 1, 1}}},
        PartsCase{"OnePartAllowed", {"#....", ".....", ".....", "....#"}, 1, 1, {{0, 0, 5, 4}}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
