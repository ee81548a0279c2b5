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
    // 0 none .. 1 full Floyd-Steinberg. Half strength still hides banding in
    // gradients, and its finer pattern costs far fewer bytes and less error.
    float ditherLevel = 0.5f;
    // Colours covering at least this share of the pixels (in 1/65536) are
    // pinned in the palette, so the few colours that cover most of a screen
    // always come out exact. Pinning more only takes room from the rare
    // colours (libimagequant keeps frequent colours well by itself).
    std::uint32_t fixedColourShare = 256;
    int maxFixedColours = 32;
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
