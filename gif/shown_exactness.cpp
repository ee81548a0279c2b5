/*
 * Keeps one flag per screen pixel and updates it from rectangles that must lie inside the screen.
 * For a frame, markShown reads the flags left by earlier frames, so it has to run before record
 * takes in that same frame.
 */
#include "gif/shown_exactness.h"

namespace gif {

ShownExactness::ShownExactness(int width, int height) : width_(width), exact_(size_t(width) * size_t(height), 0) {}

void ShownExactness::markShown(AnalysedFrame& frame) const
{
    const PixelRect& r = frame.rect;
    for (int y = 0; y < r.height; ++y) {
        // The flags step by screen width, the kinds by rectangle width: on a screen 10 wide, row 1
        // of a rectangle at (3, 2) starts at flag 33.
        const std::uint8_t* shown = exact_.data() + size_t(r.y + y) * size_t(width_) + size_t(r.x);
        std::uint8_t* kind = frame.kinds.data() + size_t(y) * size_t(r.width);
        for (int x = 0; x < r.width; ++x)
            if (kind[x] == kKept && shown[x])
                kind[x] = kKeptShown;
    }
}

void ShownExactness::record(const AnalysedFrame& frame)
{
    const PixelRect& r = frame.rect;
    for (int y = 0; y < r.height; ++y) {
        std::uint8_t* shown = exact_.data() + size_t(r.y + y) * size_t(width_) + size_t(r.x);
        const std::uint8_t* kind = frame.kinds.data() + size_t(y) * size_t(r.width);
        // Relies on the numeric order of the kinds: those below kExact leave the flag alone, those
        // above clear it.
        for (int x = 0; x < r.width; ++x)
            if (kind[x] >= kExact)
                shown[x] = kind[x] == kExact;
    }
}

void ShownExactness::forget(const PixelRect& rect, const std::vector<std::uint32_t>& pixels)
{
    for (int y = 0; y < rect.height; ++y) {
        std::uint8_t* shown = exact_.data() + size_t(rect.y + y) * size_t(width_) + size_t(rect.x);
        const std::uint32_t* painted = pixels.data() + size_t(y) * size_t(rect.width);
        for (int x = 0; x < rect.width; ++x)
            if (painted[x] != 0)
                shown[x] = 0;
    }
}

} // namespace gif
