// Building the image block of an analysed frame: colour table choice and LZW.
#pragma once

#include "gif/frame_analysis.h"
#include "gif/raw_frame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

struct ImageBlock {
    // For the graphic control extension: the index of the pixels left as
    // shown, or one the block never writes (-1 only when it writes all 256).
    int transparentIndex = -1;
    std::vector<std::uint8_t> bytes; // image descriptor, colour table, image data
    // Parts of the change written before it, each with its own graphic
    // control extension of kMinDelayCs: they show that long each ahead of
    // the frame, so the frame before gives up leadParts * kMinDelayCs.
    std::vector<std::uint8_t> lead;
    int leadParts = 0;
};

// The frame's block with a colour table of only the colours it writes, or
// with the global table when that holds them all and the result is smaller.
// The frame whose palette became the global table (`ownsGlobal`) and frames
// mapped onto it always use it. With `maxParts` above 1, changes far apart
// may be written as up to that many blocks (`lead` and `bytes`) when that is
// clearly smaller than one block over the still area between them.
// `current` supplies the colours of the kept pixels the viewer shows exactly,
// which may be written instead of "transparent", and the true colours of the
// approximate pixels, which may take the table's nearest entry instead of
// the quantiser's: whichever continues the LZW string.
ImageBlock buildImageBlock(const AnalysedFrame& frame, const RawFrame& current, const GlobalPalette* global,
                           bool ownsGlobal, int maxParts = 1);

// A lead block painting `pixels` (0: left as shown, else 0xFF000000 | rgb)
// over `rect`: with the global palette when that maps its colours about as
// well as the first frame's (what it paints is mostly the picture the first
// frame showed there), else with a colour table of its own.
ImageBlock buildLeadBlock(const PixelRect& rect, const std::vector<std::uint32_t>& pixels,
                          const QuantizeSettings& settings, const GlobalPalette* global,
                          const std::atomic<bool>* cancel);

} // namespace gif
