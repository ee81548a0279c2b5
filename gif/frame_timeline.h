// Which added frames are written, and with what delays.
#pragma once

#include "gif/encoder.h"

#include <cstdint>
#include <vector>

namespace gif {

// Adds delays without wrapping past the 16-bit field.
inline std::uint16_t addDelays(std::uint32_t a, std::uint32_t b)
{
    return std::uint16_t(a + b > 0xFFFF ? 0xFFFF : a + b);
}

// One added frame as the timeline sees it.
struct FrameTiming {
    // Its delay, plus the delays of the short frames merged into it.
    std::uint16_t delayCs = 0;
    // Delay under kMinDelayCs: merged into the next frame when there is one
    // (its delay was carried into that frame's delayCs when it was added).
    bool shortDelay = false;
    // Same picture as the frame written before it.
    bool unchanged = false;
    // Time its first parts show ahead of it, taken from the frame written
    // before it (which was checked to keep at least kMinDelayCs).
    std::uint16_t leadCs = 0;
};

struct WrittenFrame {
    int frame = 0; // index into the added frames
    std::uint16_t delayCs = 0;
};

// The frames to write in order: short frames give way to the next frame, so
// a run of short frames still gives one frame per kMinDelayCs; a short last
// frame is written with kMinDelayCs, taken from the frame before where that
// one keeps at least kMinDelayCs; and a frame that shows the same picture as
// the one before adds its delay to it. A frame's lead comes off the delay of
// the frame written before it.
std::vector<WrittenFrame> planTimeline(const std::vector<FrameTiming>& frames);

} // namespace gif
