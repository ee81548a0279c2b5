// LZW compression of palette indices as GIF image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif {

// When to start a new code table once all 4096 codes are in use.
enum class LzwClearPolicy {
    // Emit a clear code as soon as the table is full (what every decoder expects).
    WhenFull,
    // Keep coding with the full table while it still compresses as well as
    // before, and clear only when the ratio drops (a "deferred clear", part of
    // the format, decoded by all current decoders).
    WhenRatioDrops,
};

// The LZW minimum code size for a colour table of `colourCount` entries.
int lzwMinCodeSize(int colourCount);

// Appends the image data of `count` indices, each below 1 << minCodeSize:
// the minimum code size byte, the data sub-blocks and the block terminator.
void appendLzwImageData(std::vector<std::uint8_t>& out, const std::uint8_t* indices, size_t count,
                        int minCodeSize, LzwClearPolicy policy = LzwClearPolicy::WhenRatioDrops);

} // namespace gif
