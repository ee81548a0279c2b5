// LZW compression of palette indices as GIF image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif {

// The LZW minimum code size for a colour table of `colourCount` entries.
int lzwMinCodeSize(int colourCount);

// Appends the image data of `count` indices, each below 1 << minCodeSize:
// the minimum code size byte, the data sub-blocks and the block terminator.
//
// `alternatives` (may be null) gives for each pixel a second index that
// may be written instead (-1: none), such as "transparent" and the colour the
// viewer already shows there, or a colour no further from the pixel's. The
// coder picks, string by string, whichever continues the longer match. The
// table is cleared when all 4096 codes are in use. (Keeping a full table
// until the ratio drops, the "deferred clear", came out larger on screen
// recordings.)
//
// `approximate` (may be null) widens the choice for pixels whose colour is
// not in the table: where neither index continues the string, pixel i may
// take any entry whose squared RGB distance to its colour `colours[i]` is at
// most `limits[i]` (-1: only its index and alternative), the nearest such.
struct ApproximatePixels {
    const std::uint32_t* colours = nullptr; // 0x00RRGGBB per pixel
    const std::int32_t* limits = nullptr;
    const std::uint32_t* table = nullptr; // the colour table, 0x00RRGGBB
    int transparentIndex = -1;            // never taken for an approximate pixel
};

void appendLzwImageData(std::vector<std::uint8_t>& out, const std::uint8_t* indices, const std::int16_t* alternatives,
                        size_t count, int minCodeSize, const ApproximatePixels* approximate = nullptr);

} // namespace gif
