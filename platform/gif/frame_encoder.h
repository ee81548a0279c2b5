// Encoding one frame: what changed since the frame before it, its colours,
// and the compressed image block.
#pragma once

#include "platform/gif/frame_diff.h"
#include "platform/gif/lzw_encoder.h"
#include "platform/gif/quantizer.h"
#include "platform/gif/raw_frame.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace gif {

struct FrameEncodeSettings {
    QuantizeSettings quantize;
    LzwClearPolicy clearPolicy = LzwClearPolicy::WhenFull;
};

struct EncodedImage {
    bool unchanged = false;      // same picture as the previous frame: nothing to write
    bool lossless = false;       // every changed pixel written exactly
    int transparentIndex = -1;   // for the graphic control extension
    PixelRect rect;
    std::vector<std::uint8_t> block; // image descriptor, colour table and image data
};

// Encodes `current` as shown over `previous` (null for the first frame).
// Only the rectangle of changed pixels is written; unchanged pixels inside it
// are transparent, so what the viewer already shows stays exactly as it is.
// Returns false when `cancel` became true.
bool encodeFrame(const RawFrame& current, const RawFrame* previous, const FrameEncodeSettings& settings,
                 const std::atomic<bool>* cancel, EncodedImage& out);

} // namespace gif
