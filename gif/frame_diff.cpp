/*
 * Trims equal rows from the top and bottom, then widens a column range over the rows between; both
 * frames must have the same size.
 */
#include "gif/frame_diff.h"

#include <algorithm>

namespace gif {
namespace {

bool rowsDiffer(const std::uint32_t* a, const std::uint32_t* b, int width)
{
    // Branch-free accumulation lets the compiler vectorise the scan.
    std::uint32_t difference = 0;
    for (int x = 0; x < width; ++x)
        difference |= a[x] ^ b[x];
    // Differences outside kRgbMask do not count.
    return (difference & kRgbMask) != 0;
}

} // namespace

PixelRect changedRect(const RawFrame& current, const RawFrame& previous)
{
    const int w = current.width;
    const int h = current.height;
    int top = 0;
    while (top < h && !rowsDiffer(current.row(top), previous.row(top), w))
        ++top;
    if (top == h)
        return {};
    int bottom = h - 1;
    // Row `top` is known to differ, so the scan can stop there.
    while (bottom > top && !rowsDiffer(current.row(bottom), previous.row(bottom), w))
        --bottom;

    // Narrow the columns: each row only needs scanning outside what is known.
    int left = w;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* a = current.row(y);
        const std::uint32_t* b = previous.row(y);
        int x = 0;
        // Stopping at `left` means rows only widen the range: with left 10, a first difference at
        // 4 gives 4, an equal row changes nothing.
        while (x < left && sameColour(a[x], b[x]))
            ++x;
        if (x == w)
            continue; // unchanged row
        left = std::min(left, x);
        int r = w - 1;
        while (r > right && sameColour(a[r], b[r]))
            --r;
        right = std::max(right, r);
    }
    // Both edges are inclusive: columns 4 to 9 give width 6.
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace gif
