// Splitting a frame's changes into separate rectangles, so that the still
// area between far-apart changes need not be coded at all.
#pragma once

#include "gif/frame_analysis.h"

#include <vector>

namespace gif {

// Rectangles in screen coordinates, inside `frame.rect`, that together hold
// every changed pixel of the frame (kExact or kApproximate): the changes are
// cut apart wherever at least `minGap` rows or columns without a change lie
// between them, again within each piece, and pieces are merged back (those
// whose union grows least first) until there are at most `maxParts`. The
// rectangles never overlap; each piece as cut is tight around its changes.
std::vector<PixelRect> splitChanges(const AnalysedFrame& frame, int minGap, int maxParts);

} // namespace gif
