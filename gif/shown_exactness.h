// ShownExactness: which pixels the viewer shows with their exact colour.
#pragma once

#include "gif/frame_analysis.h"

#include <cstdint>
#include <vector>

namespace gif {

// Follows the written frames in order. Where a pixel is shown exactly, a
// later frame may write that colour instead of "transparent" where it codes
// better, without changing what the viewer sees.
class ShownExactness {
public:
    ShownExactness(int width, int height);

    // Marks the kept pixels of `frame` that are shown exactly as kKeptShown.
    void markShown(AnalysedFrame& frame) const;
    // Takes in what `frame` leaves on the screen once shown.
    void record(const AnalysedFrame& frame);
    // Pixels painted by a lead block (non-zero entries of `pixels` over
    // `rect`) no longer count as shown exactly.
    void forget(const PixelRect& rect, const std::vector<std::uint32_t>& pixels);

private:
    int width_;
    std::vector<std::uint8_t> exact_; // 1 where the screen shows the frame's own colour
};

} // namespace gif
