// Building the image block of an analysed frame: colour table choice and LZW.
#pragma once

#include "gif/frame_analysis.h"
#include "gif/raw_frame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

struct ImageBlock {
    int transparentIndex = -1;       // for the graphic control extension
    std::vector<std::uint8_t> bytes; // image descriptor, colour table, image data
};

// The frame's block with its own colour table, or with the global table when
// that holds every colour the frame writes and the result is smaller. The
// frame whose palette became the global table (`ownsGlobal`) and frames
// mapped onto it always use it.
// `current` supplies the colours of the kept pixels the viewer shows exactly,
// which may be written instead of "transparent", and the true colours of the
// approximate pixels, which may take the table's nearest entry instead of
// the quantiser's: whichever continues the LZW string.
ImageBlock buildImageBlock(const AnalysedFrame& frame, const RawFrame& current, const GlobalPalette* global,
                           bool ownsGlobal);

} // namespace gif
