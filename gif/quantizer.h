// Reduction of a frame's changed pixels to at most 256 colours.
#pragma once

#include "gif/colour_histogram.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace gif {

// Finds a colour's index in a colour table, skipping its transparent entry
// (the first index wins for a colour listed twice).
class PaletteLookup {
public:
    PaletteLookup() = default;
    PaletteLookup(const std::vector<std::uint32_t>& colours, int transparentIndex);
    int find(std::uint32_t rgb) const
    {
        const int ordinal = colours_.find(rgb);
        return ordinal < 0 ? -1 : indexOf_[size_t(ordinal)];
    }

private:
    ColourHistogram colours_;
    std::vector<int> indexOf_;
};

// Finds the opaque entry of a colour table nearest to a colour (squared RGB
// distance; the lowest index among equally near ones, 0 when there is no
// opaque entry) among the few entries that can be nearest in the colour's
// cell of the colour cube, listed once for the table.
class NearestColour {
public:
    NearestColour(const std::vector<std::uint32_t>& palette, int transparentIndex);
    // `error` (may be null) receives the distance.
    int find(std::uint32_t rgb, int* error = nullptr) const;

private:
    static constexpr int kCellSize = 32; // per channel
    static constexpr int kCells = 256 / kCellSize;
    struct Entry {
        std::int16_t r, g, b, index;
        std::int32_t bound; // the least distance from the entry to any colour of the cell
    };
    std::vector<std::uint32_t> offsets_; // per cell, where its candidates start
    std::vector<Entry> candidates_;
};

// NearestColour's answers for the colours asked lately: neighbouring pixels
// ask for the same colours again and again. A small table that forgets
// (each colour has one place, the newest there wins) rather than a record
// of every colour: on photos and gradients such a record grows past the
// caches and costs more to look in than the search itself.
class RecentNearest {
public:
    explicit RecentNearest(const NearestColour& nearest)
        : nearest_(nearest), colours_(size_t(1) << kBits, 0), answers_(size_t(1) << kBits, 0)
    {
    }
    int find(std::uint32_t rgb)
    {
        const std::uint32_t key = (rgb & 0x00FFFFFFu) | 0xFF000000u;
        const std::uint32_t place = (key * 0x9E3779B1u) >> (32 - kBits);
        if (colours_[place] != key) {
            colours_[place] = key;
            answers_[place] = std::uint8_t(nearest_.find(rgb));
        }
        return answers_[place];
    }

private:
    static constexpr std::uint32_t kBits = 14;
    const NearestColour& nearest_;
    std::vector<std::uint32_t> colours_;
    std::vector<std::uint8_t> answers_;
};

// Pixels with their colour table. `transparentIndex` is -1 when the pixels
// need no transparent entry.
struct IndexedPixels {
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<std::uint8_t> indices;
    int transparentIndex = -1;
};

struct QuantizeSettings {
    // libimagequant: 1 slowest/best .. 10 fastest. A later frame's own
    // palette serves that frame only; past 6 its quality drops, below it
    // the time grows by a seventh for a few hundredths of a dB.
    int speed = 6;
    // For the first frame, whose palette serves every later frame: spending
    // more time on it pays back over the whole recording.
    int firstFrameSpeed = 1;
    int maxQuality = 100; // libimagequant's quality scale, 0..100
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
// `histogram` counts the opaque colours. The palette has at most
// `maxColours` entries, the transparent one included when there are kept
// pixels. Opaque pixels whose colour made it into the palette are written
// exactly, the others dithered. Returns false when `cancel` became true.
bool quantizePixels(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                    bool hasKeptPixels, int maxColours, const QuantizeSettings& settings,
                    const std::atomic<bool>* cancel, IndexedPixels& out);

// The same with the palette from the colour counts alone and our own error
// diffusion: far cheaper than libimagequant's scan of the pixels and its
// dithered remap (most of the time spent on a screen recording), at a small
// cost in palette quality.
bool quantizeFromHistogram(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                           bool hasKeptPixels, int maxColours, const QuantizeSettings& settings,
                           const std::atomic<bool>* cancel, IndexedPixels& out);

// The same pixels mapped onto a given palette, with the same error
// diffusion; `transparentIndex` must be valid when pixels are kept.
bool remapPixels(const std::uint32_t* pixels, int width, int height, const std::vector<std::uint32_t>& palette,
                 int transparentIndex, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                 IndexedPixels& out);

// The mean squared RGB error (summed over the channels) of the colours of
// `histogram` mapped to their nearest colour of `palette`.
double meanSquaredError(const ColourHistogram& histogram, const std::vector<std::uint32_t>& palette,
                        int transparentIndex);

// Whether meanSquaredError() is at most `limit`, found without mapping every
// colour when the answer is no.
bool meanSquaredErrorAtMost(const ColourHistogram& histogram, const std::vector<std::uint32_t>& palette,
                            int transparentIndex, double limit);

} // namespace gif
