// Reduction of a frame's changed pixels to at most 256 colours.
#pragma once

#include "platform/gif/colour_histogram.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace gif {

// Pixels with their colour table. `transparentIndex` is -1 when the pixels
// need no transparent entry.
struct IndexedPixels {
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<std::uint8_t> indices;
    int transparentIndex = -1;
};

struct QuantizeSettings {
    int speed = 4;            // libimagequant: 1 slowest/best .. 10 fastest
    int maxQuality = 100;     // libimagequant's quality scale, 0..100
    float ditherLevel = 1.0f; // 0 none .. 1 full Floyd-Steinberg
    // Colours covering at least this share of the pixels (in 1/65536) are
    // kept exact in the palette: on screen content a few colours cover
    // nearly every pixel, and dithering them would only add noise.
    std::uint32_t fixedColourShare = 16;
    int maxFixedColours = 200;
};

// `pixels` holds width x height words: alpha 0 marks a pixel to leave as
// shown (written transparent), anything else an opaque 0x..RRGGBB colour.
// `histogram` counts the opaque colours. Opaque pixels whose colour made it
// into the palette are written exactly, the others dithered. Returns false
// when `cancel` became true during the work.
bool quantizePixels(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                    bool hasKeptPixels, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                    IndexedPixels& out);

} // namespace gif
