/*
 * Turns a frame into an image block in one of two ways, chosen by counting the colours of its
 * changed pixels. collectChanged() gathers pixels, colour numbers and histogram in a single pass.
 * When the colours fit a table, those numbers serve directly as palette indices; otherwise
 * quantizePixels() supplies a reduced palette and new indices. Both ways end in buildBlock().
 */
#include "platform/gif/frame_encoder.h"

#include "platform/gif/gif_blocks.h"

#include <algorithm>

namespace gif {
namespace {

// The pixels of `rect` as the palette step takes them: changed pixels as
// opaque colours, unchanged ones as 0 (alpha 0: keep what is shown). Counts
// the colours on the way and numbers them in the order first seen.
struct ChangedPixels {
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> ordinals; // valid while the histogram has at most 256 colours
    ColourHistogram histogram;
    bool hasKept = false;
};

void collectChanged(const RawFrame& current, const RawFrame* previous, const PixelRect& rect, ChangedPixels& out)
{
    out.pixels.resize(size_t(rect.area()));
    out.ordinals.resize(size_t(rect.area()));
    std::uint32_t* dst = out.pixels.data();
    std::uint8_t* ordinal = out.ordinals.data();
    // Has bits set above the colour, so the first changed pixel cannot match it and gets its
    // number from add().
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastOrdinal = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint32_t* cur = current.row(y) + rect.x;
        const std::uint32_t* prev = previous ? previous->row(y) + rect.x : nullptr;
        for (int x = 0; x < rect.width; ++x, ++dst, ++ordinal) {
            // 0xFF marks a kept pixel until encodeFrame() knows the transparent index; the 0 in
            // `pixels` differs from opaque black, whose alpha is set.
            if (prev && sameColour(cur[x], prev[x])) {
                *dst = 0;
                *ordinal = 0xFF;
                out.hasKept = true;
                continue;
            }
            const std::uint32_t rgb = cur[x] & kRgbMask;
            *dst = rgb | 0xFF000000u;
            // A run of one colour reuses the last number without another add(); kept pixels in
            // between do not end the run.
            if (rgb == lastRgb) {
                out.histogram.count(lastOrdinal);
                *ordinal = std::uint8_t(lastOrdinal);
                continue;
            }
            lastRgb = rgb;
            lastOrdinal = out.histogram.add(rgb);
            *ordinal = std::uint8_t(lastOrdinal);
        }
    }
}

void buildBlock(const PixelRect& rect, const std::vector<std::uint32_t>& palette, const std::uint8_t* indices,
                LzwClearPolicy policy, std::vector<std::uint8_t>& block)
{
    block.clear();
    block.reserve(size_t(rect.area()) / 4 + 1024);
    appendImageDescriptor(block, rect.x, rect.y, rect.width, rect.height, palette);
    // The code size follows the colour table as written, not the number of colours used: 5 colours
    // need a table of 8, hence 3 bits.
    const int tableSize = colourTableSize(int(palette.size()));
    appendLzwImageData(block, indices, size_t(rect.area()), lzwMinCodeSize(tableSize), policy);
}

} // namespace

bool encodeFrame(const RawFrame& current, const RawFrame* previous, const FrameEncodeSettings& settings,
                 const std::atomic<bool>* cancel, EncodedImage& out)
{
    out = EncodedImage{};
    const PixelRect rect = previous ? changedRect(current, *previous) : PixelRect{0, 0, current.width, current.height};
    if (rect.isEmpty()) {
        out.unchanged = true;
        return true;
    }
    out.rect = rect;

    ChangedPixels changed;
    collectChanged(current, previous, rect, changed);
    const int colours = changed.histogram.size();
    // Kept pixels take one of the 256 table entries for transparency.
    const int exactLimit = changed.hasKept ? 255 : 256;

    if (colours <= exactLimit) {
        // Lossless: the palette is the colours themselves, plus one
        // transparent entry after them when some pixels are kept.
        std::vector<std::uint32_t> palette;
        palette.reserve(size_t(colours) + 1);
        for (const auto& entry : changed.histogram.entries())
            palette.push_back(entry.rgb);
        if (changed.hasKept) {
            out.transparentIndex = colours;
            palette.push_back(0);
            // With 3 colours the numbers are 0 to 2 and each 0xFF becomes 3. With 255 colours the
            // transparent index is 0xFF itself, so the marks already are right.
            if (colours != 0xFF)
                std::replace(changed.ordinals.begin(), changed.ordinals.end(), std::uint8_t(0xFF),
                             std::uint8_t(colours));
        }
        out.lossless = true;
        buildBlock(rect, palette, changed.ordinals.data(), settings.clearPolicy, out.block);
        return true;
    }

    // The numbers cannot serve as indices here: past 256 colours they wrap in eight bits, and with
    // kept pixels a 256th colour would share 0xFF with the mark.
    changed.ordinals = {};
    IndexedPixels indexed;
    // `cancel` is consulted only on this path; a lossless frame runs to its end. On false, `out`
    // has its rectangle but no block.
    if (!quantizePixels(changed.pixels.data(), rect.width, rect.height, changed.histogram, changed.hasKept,
                        settings.quantize, cancel, indexed))
        return false;
    out.transparentIndex = indexed.transparentIndex;
    buildBlock(rect, indexed.palette, indexed.indices.data(), settings.clearPolicy, out.block);
    return true;
}

} // namespace gif
