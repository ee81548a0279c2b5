/*
 * Turns 32-bit pixels into palette indices with libimagequant, and falls back to a fixed colour
 * cube. quantizePixels converts the pixels to RGBA, pins the colours that frequentColours picks
 * from the histogram, then quantizes and remaps with dithering. A last pass corrects the indices:
 * kept pixels get the transparent entry, exact matches lose their dither, and nearestOpaque moves
 * opaque pixels off the transparent entry. The cancel flag is polled during the library's work
 * through keepGoing and read once more before the palette is built.
 */
#include "platform/gif/quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace gif {
namespace {

// One deleter serves the three libimagequant handle types, so every return from quantizePixels
// frees whatever was created.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// libimagequant stops its work when this returns 0. Relaxed order is enough here, as nothing but
// the flag is read.
int keepGoing(float /*percent*/, void* cancel)
{
    return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_relaxed) ? 0 : 1;
}

// The most frequent colours, to be kept exact.
std::vector<std::uint32_t> frequentColours(const ColourHistogram& histogram, std::uint64_t opaquePixels,
                                           const QuantizeSettings& settings, int maxColours)
{
    // The product is taken before the shift: 2073600 opaque pixels with a share of 256 give a
    // threshold of 8100. At that share the floor of 4 takes over below 1024 pixels, so a colour
    // seen once or twice is not pinned.
    const std::uint64_t threshold = std::max<std::uint64_t>(4, opaquePixels * settings.fixedColourShare >> 16);
    std::vector<ColourHistogram::Entry> entries;
    for (const auto& entry : histogram.entries())
        if (entry.count >= threshold)
            entries.push_back(entry);
    // Ties are ordered by colour, so the cut below keeps the same entries whatever order the
    // histogram lists them in.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.count != b.count ? a.count > b.count : a.rgb < b.rgb;
    });
    const size_t limit = size_t(std::clamp(settings.maxFixedColours, 0, maxColours));
    if (entries.size() > limit)
        entries.resize(limit);
    std::vector<std::uint32_t> colours;
    colours.reserve(entries.size());
    for (const auto& entry : entries)
        colours.push_back(entry.rgb);
    return colours;
}

// A plain 6x6x6 cube, for the unlikely case that libimagequant fails.
void quantizeToCube(const std::uint32_t* pixels, size_t count, bool hasKept, IndexedPixels& out)
{
    out.palette.clear();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                out.palette.push_back(std::uint32_t(r * 51) << 16 | std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51));
    // The cube fills indices 0 to 215, so the transparent entry is 216 and still fits a byte.
    out.transparentIndex = hasKept ? int(out.palette.size()) : -1;
    if (hasKept)
        out.palette.push_back(0);
    out.indices.resize(count);
    // Rounds to the nearest of six steps: 25 gives 0, 26 gives 1 and 255 gives 5. The index
    // formula below follows the loop order above, so 0xFF8000 becomes 5 * 36 + 3 * 6 + 0 = 198.
    auto level = [](std::uint32_t v) { return (v + 25) / 51; };
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) == 0) {
            out.indices[i] = std::uint8_t(out.transparentIndex);
            continue;
        }
        out.indices[i] = std::uint8_t(level(p >> 16 & 0xFF) * 36 + level(p >> 8 & 0xFF) * 6 + level(p & 0xFF));
    }
}

int nearestOpaque(const IndexedPixels& out, std::uint32_t rgb)
{
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first opaque
    // entry replaces it. On a tie the lower index stays; with no opaque entry the result is 0.
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(out.palette.size()); ++i) {
        if (i == out.transparentIndex)
            continue;
        const std::uint32_t c = out.palette[size_t(i)];
        const int dr = int(c >> 16 & 0xFF) - int(rgb >> 16 & 0xFF);
        const int dg = int(c >> 8 & 0xFF) - int(rgb >> 8 & 0xFF);
        const int db = int(c & 0xFF) - int(rgb & 0xFF);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

// hasKeptPixels must be true if some pixel has alpha 0, or there may be no transparent entry for
// that pixel.
bool quantizePixels(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                    bool hasKeptPixels, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                    IndexedPixels& out)
{
    const size_t count = size_t(width) * size_t(height);
    // libimagequant reads this buffer in place, so it is declared before the image and outlives
    // it.
    std::vector<liq_color> rgba(count);
    std::uint64_t opaquePixels = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) == 0) {
            rgba[i] = liq_color{0, 0, 0, 0};
        } else {
            rgba[i] = liq_color{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
            ++opaquePixels;
        }
    }

    // One entry stays free for the transparent colour when pixels are kept.
    const int maxColours = hasKeptPixels ? 255 : 256;
    LiqPtr<liq_attr> attr(liq_attr_create());
    LiqPtr<liq_image> image;
    LiqPtr<liq_result> result;
    bool ok = attr != nullptr;
    if (ok) {
        liq_set_max_colors(attr.get(), maxColours);
        liq_set_speed(attr.get(), settings.speed);
        // With a minimum of 0, quantizing is not refused for poor quality.
        liq_set_quality(attr.get(), 0, settings.maxQuality);
        if (cancel)
            liq_attr_set_progress_callback(attr.get(), keepGoing, const_cast<std::atomic<bool>*>(cancel));
        image.reset(liq_image_create_rgba(attr.get(), rgba.data(), width, height, getenv("TG_GAMMA") ? atof(getenv("TG_GAMMA")) : 0));
        ok = image != nullptr;
    }
    if (ok) {
        // Fixed colours count against the maximum; leave room for the rest
        // (and for the transparent colour libimagequant adds itself).
        for (std::uint32_t rgb : frequentColours(histogram, opaquePixels, settings, maxColours - 16))
            liq_image_add_fixed_color(image.get(),
                                      liq_color{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255});
        liq_result* raw = nullptr;
        ok = liq_image_quantize(image.get(), attr.get(), &raw) == LIQ_OK;
        result.reset(raw);
    }
    if (ok) {
        liq_set_dithering_level(result.get(), settings.ditherLevel);
        out.indices.resize(count);
        ok = liq_write_remapped_image(result.get(), image.get(), out.indices.data(), count) == LIQ_OK;
    }
    // Checked before the fallback, because an aborted quantization also leaves ok false and would
    // otherwise be answered with the cube.
    if (cancel && cancel->load())
        return false;
    if (!ok) {
        quantizeToCube(pixels, count, hasKeptPixels, out);
        return true;
    }

    // Read after remapping, since libimagequant may still adjust the palette while it remaps. The
    // result owns it.
    const liq_palette* palette = liq_get_palette(result.get());
    out.palette.clear();
    out.transparentIndex = -1;
    ColourHistogram exact; // opaque palette colours; ordinal -> palette index below
    std::vector<std::uint8_t> exactIndex;
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        const std::uint32_t rgb = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        out.palette.push_back(c.a == 0 ? 0 : rgb);
        if (c.a == 0) {
            if (out.transparentIndex < 0)
                out.transparentIndex = int(i);
        } else if (exact.find(rgb) < 0) {
            // Only the first of equal palette entries is recorded, which keeps exactIndex in step
            // with the ordinals.
            exact.add(rgb);
            exactIndex.push_back(std::uint8_t(i));
        }
    }
    // The library was held to 255 colours in this case, so the added index is 255 at most.
    if (hasKeptPixels && out.transparentIndex < 0) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(0);
    }

    // Kept pixels take the transparent index; pixels whose colour is in the
    // palette take it exactly, so no dither noise lands on them.
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastExact = -1;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) == 0) {
            out.indices[i] = std::uint8_t(out.transparentIndex);
            continue;
        }
        // The mask clears the high byte, so no colour equals the start value of lastRgb and the
        // first opaque pixel is looked up. Runs of one colour then reuse that lookup.
        const std::uint32_t rgb = p & 0x00FFFFFFu;
        if (rgb != lastRgb) {
            lastRgb = rgb;
            const int ordinal = exact.find(rgb);
            lastExact = ordinal < 0 ? -1 : exactIndex[size_t(ordinal)];
        }
        // An opaque pixel left on the transparent entry would show the previous frame, so it moves
        // to the nearest opaque colour. Other inexact pixels keep their dithered index.
        if (lastExact >= 0)
            out.indices[i] = std::uint8_t(lastExact);
        else if (out.indices[i] == out.transparentIndex)
            out.indices[i] = std::uint8_t(nearestOpaque(out, rgb));
    }
    return true;
}

} // namespace gif
