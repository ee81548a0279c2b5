#include "gif/quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>

namespace gif {
namespace {

// One overload per libimagequant type, since each has its own destroy function. It lets LiqPtr
// free a handle on every return path, early ones included.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
    void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
};
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// Progress callback for libimagequant, where returning 0 makes it abort the running step. An abort
// then looks like a failed call, so callers check the flag themselves before they treat a failure
// as real.
int keepGoing(float /*percent*/, void* cancel)
{
    return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_relaxed) ? 0 : 1;
}

liq_color toLiq(std::uint32_t rgb)
{
    // The top byte of `rgb` is ignored and alpha is set to 255, so histogram entries without an
    // alpha byte come out opaque too.
    return liq_color{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// Squared RGB distance, at most 3 * 255 * 255 = 195075, which is well within int and below the
// starting value in nearestOpaque.
int distance(std::uint32_t a, std::uint32_t b)
{
    const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Linear search that skips the transparent entry, so an opaque pixel is not made see-through by a
// close colour. On a tie the lowest index wins. If there is no opaque entry, the result is index 0
// with an error of 1 << 30.
int nearestOpaque(const std::vector<std::uint32_t>& palette, int transparentIndex, std::uint32_t rgb,
                  int* error = nullptr)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
        if (i == transparentIndex)
            continue;
        const int d = distance(palette[size_t(i)], rgb);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (error)
        *error = bestDistance;
    return best;
}

// The most frequent colours, to be kept exact.
std::vector<std::uint32_t> frequentColours(const ColourHistogram& histogram, std::uint64_t opaquePixels,
                                           const QuantizeSettings& settings, int maxColours)
{
    // The share is in 65536ths of the opaque pixels: with a share of 655 and 1000000 pixels, a
    // colour needs 655000000 >> 16 = 9994 of them. The floor of 4 keeps stray colours of tiny
    // pictures out.
    const std::uint64_t threshold = std::max<std::uint64_t>(4, opaquePixels * settings.fixedColourShare >> 16);
    std::vector<ColourHistogram::Entry> entries;
    for (const auto& entry : histogram.entries())
        if (entry.count >= threshold)
            entries.push_back(entry);
    // Equal counts are ordered by colour, so the cut below picks the same colours whatever order
    // the histogram lists them in.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.count != b.count ? a.count > b.count : a.rgb < b.rgb; });
    const size_t limit = size_t(std::clamp(settings.maxFixedColours, 0, maxColours));
    if (entries.size() > limit)
        entries.resize(limit);
    std::vector<std::uint32_t> colours;
    colours.reserve(entries.size());
    for (const auto& entry : entries)
        colours.push_back(entry.rgb);
    return colours;
}

// Past this many distinct colours, libimagequant's palette search costs
// far more than it gains: the colours are first merged into bins. The first
// frame's palette serves the whole recording and gets the finer input; a
// later frame's own palette serves that frame only, and is made from fewer
// bins (on screens full of photos, a third less time for under 0.1 dB).
constexpr int kMaxPaletteInputColours = 100000;
constexpr int kMaxFramePaletteInputColours = 16384;

// The histogram as libimagequant's entries. A histogram of more than
// `maxEntries` colours is coarsened: colours that agree in all but
// the lowest bits of each channel (one bit, or more until few enough bins
// remain) become one entry, at their weighted mean colour. A photo's noise
// makes most of its many colours; their means keep the palette as good.
std::vector<liq_histogram_entry> paletteInput(const ColourHistogram& histogram, int maxEntries)
{
    std::vector<liq_histogram_entry> entries;
    if (histogram.size() <= maxEntries) {
        entries.reserve(size_t(histogram.size()) + 1);
        for (const auto& entry : histogram.entries())
            entries.push_back({toLiq(entry.rgb), entry.count});
        return entries;
    }
    struct Sum {
        std::uint64_t r = 0, g = 0, b = 0, count = 0;
    };
    ColourHistogram bins;
    std::vector<Sum> sums;
    for (int shift = 1; shift <= 4; ++shift) {
        const std::uint32_t mask = (0xFFu >> shift << shift) * 0x010101u;
        bins = ColourHistogram();
        sums.clear();
        for (const auto& entry : histogram.entries()) {
            const size_t k = size_t(bins.add(entry.rgb & mask));
            if (k == sums.size())
                sums.emplace_back();
            Sum& sum = sums[k];
            sum.r += std::uint64_t(entry.rgb >> 16 & 0xFF) * entry.count;
            sum.g += std::uint64_t(entry.rgb >> 8 & 0xFF) * entry.count;
            sum.b += std::uint64_t(entry.rgb & 0xFF) * entry.count;
            sum.count += entry.count;
        }
        if (bins.size() <= maxEntries)
            break;
    }
    entries.reserve(sums.size() + 1);
    for (const Sum& sum : sums) {
        const auto mean = [&](std::uint64_t total) { return std::uint8_t((total + sum.count / 2) / sum.count); };
        entries.push_back({liq_color{mean(sum.r), mean(sum.g), mean(sum.b), 255}, unsigned(sum.count)});
    }
    return entries;
}

// The palette for `histogram` (and a transparent entry for `keptPixels`
// pixels), with its most frequent colours fixed.
LiqPtr<liq_result> paletteFromHistogram(liq_attr* attr, const ColourHistogram& histogram, std::uint64_t keptPixels,
                                        std::uint64_t opaquePixels, const QuantizeSettings& settings, int maxColours,
                                        int maxEntries)
{
    LiqPtr<liq_histogram> colours(liq_histogram_create(attr));
    if (!colours)
        return {};
    std::vector<liq_histogram_entry> entries = paletteInput(histogram, maxEntries);
    if (keptPixels)
        entries.push_back({liq_color{0, 0, 0, 0}, unsigned(keptPixels)});
    if (liq_histogram_add_colors(colours.get(), attr, entries.data(), int(entries.size()), 0) != LIQ_OK)
        return {};
    for (std::uint32_t rgb : frequentColours(histogram, opaquePixels, settings, maxColours - 16))
        liq_histogram_add_fixed_color(colours.get(), toLiq(rgb), 0);
    liq_result* raw = nullptr;
    if (liq_histogram_quantize(colours.get(), attr, &raw) != LIQ_OK)
        return {};
    return LiqPtr<liq_result>(raw);
}

std::vector<liq_color> toLiqPixels(const std::uint32_t* pixels, size_t count, std::uint64_t& opaquePixels)
{
    std::vector<liq_color> rgba(count);
    opaquePixels = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        // Only a top byte of 0 means kept; any other value counts as opaque.
        if ((p >> 24) == 0) {
            rgba[i] = liq_color{0, 0, 0, 0};
        } else {
            rgba[i] = toLiq(p);
            ++opaquePixels;
        }
    }
    return rgba;
}

// After libimagequant's (dithered) remap: kept pixels take the transparent
// index, pixels whose colour is in the palette take it exactly, so no
// dither noise lands on them, and no opaque pixel turns transparent.
void settleIndices(const std::uint32_t* pixels, size_t count, const ColourHistogram& histogram, IndexedPixels& out)
{
    // Looks each histogram colour up in the palette once, so that the pixel loop needs a single
    // histogram search per change of colour.
    const PaletteLookup exact(out.palette, out.transparentIndex);
    std::vector<std::int16_t> mapped(size_t(histogram.size()));
    for (size_t k = 0; k < mapped.size(); ++k)
        mapped[k] = std::int16_t(exact.find(histogram.entries()[k].rgb));
    // No 24-bit colour equals this value, so the first opaque pixel is looked up for certain.
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastIndex = -1;
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        if ((p >> 24) == 0) {
            out.indices[i] = std::uint8_t(out.transparentIndex);
            continue;
        }
        const std::uint32_t rgb = p & 0x00FFFFFFu;
        if (rgb != lastRgb) {
            lastRgb = rgb;
            const int ordinal = histogram.find(rgb);
            // A colour missing from the histogram has no entry in `mapped` and is searched in the
            // palette directly.
            lastIndex = ordinal < 0 ? exact.find(rgb) : mapped[size_t(ordinal)];
        }
        // An exact colour replaces the dithered index. Otherwise that index stays, unless it is
        // the transparent one, which is swapped for the nearest opaque entry. With no transparent
        // entry (-1) the second test cannot match a byte.
        if (lastIndex >= 0)
            out.indices[i] = std::uint8_t(lastIndex);
        else if (out.indices[i] == out.transparentIndex)
            out.indices[i] = std::uint8_t(nearestOpaque(out.palette, out.transparentIndex, rgb));
    }
}

// Floyd-Steinberg error diffusion over the pixels whose colour is not in
// the palette. Kept pixels and pixels of an exact colour take no error: they
// are written as they are, so no dither noise lands on them.
void ditherToPalette(const std::uint32_t* pixels, int width, int height, float level, IndexedPixels& out)
{
    const size_t count = size_t(width) * size_t(height);
    out.indices.resize(count);
    const PaletteLookup exact(out.palette, out.transparentIndex);
    const NearestColour nearest(out.palette, out.transparentIndex);
    // Error rows (3 channels) with one pixel of margin on each side.
    std::vector<float> errors(2 * size_t(width + 2) * 3, 0.0f);
    float* current = errors.data();
    float* below = errors.data() + size_t(width + 2) * 3;
    constexpr float kMaxError = 48.0f; // keeps one bad pixel from smearing
    // Pixels next to exact ones take no error, so the same colours come
    // back again and again.
    RecentNearest recent(nearest);
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastExact = -1;
    for (int y = 0; y < height; ++y) {
        std::fill(below, below + size_t(width + 2) * 3, 0.0f);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const std::uint32_t p = pixels[i];
            if ((p >> 24) == 0) {
                out.indices[i] = std::uint8_t(out.transparentIndex);
                continue;
            }
            const std::uint32_t rgb = p & 0x00FFFFFFu;
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastExact = exact.find(rgb);
            }
            if (lastExact >= 0) {
                out.indices[i] = std::uint8_t(lastExact);
                continue;
            }
            float* e = current + size_t(x + 1) * 3;
            float target[3];
            const int channel[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
            for (int c = 0; c < 3; ++c)
                target[c] = std::clamp(float(channel[c]) + std::clamp(e[c], -kMaxError, kMaxError), 0.0f, 255.0f);
            const std::uint32_t wanted = std::uint32_t(target[0] + 0.5f) << 16 | std::uint32_t(target[1] + 0.5f) << 8
                                         | std::uint32_t(target[2] + 0.5f);
            const int k = recent.find(wanted);
            out.indices[i] = std::uint8_t(k);
            const std::uint32_t got = out.palette[size_t(k)];
            const float error[3] = {(target[0] - float(got >> 16 & 0xFF)) * level,
                                    (target[1] - float(got >> 8 & 0xFF)) * level,
                                    (target[2] - float(got & 0xFF)) * level};
            for (int c = 0; c < 3; ++c) {
                e[3 + c] += error[c] * (7.0f / 16);
                below[size_t(x) * 3 + size_t(c)] += error[c] * (3.0f / 16);
                below[size_t(x + 1) * 3 + size_t(c)] += error[c] * (5.0f / 16);
                below[size_t(x + 2) * 3 + size_t(c)] += error[c] * (1.0f / 16);
            }
        }
        std::swap(current, below);
    }
}

// A plain 6x6x6 cube, for the unlikely case that libimagequant fails.
void quantizeToCube(const std::uint32_t* pixels, size_t count, bool hasKept, IndexedPixels& out)
{
    // Steps of 51 run from 0 to 255, giving 216 entries; the transparent one, if needed, becomes
    // index 216.
    out.palette.clear();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                out.palette.push_back(std::uint32_t(r * 51) << 16 | std::uint32_t(g * 51) << 8 | std::uint32_t(b * 51));
    out.transparentIndex = hasKept ? int(out.palette.size()) : -1;
    if (hasKept)
        out.palette.push_back(0);
    // With level 0 no error crosses between pixels, so the picture can be passed as one long row.
    ditherToPalette(pixels, int(count), 1, 0.0f, out);
}

void readPalette(const liq_palette* palette, bool hasKeptPixels, IndexedPixels& out)
{
    out.palette.clear();
    out.transparentIndex = -1;
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& c = palette->entries[i];
        out.palette.push_back(c.a == 0 ? 0 : std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
        // The first fully transparent entry becomes the transparent index. Its colour is stored as
        // 0, but lookups skip it, so it is not taken for black.
        if (c.a == 0 && out.transparentIndex < 0)
            out.transparentIndex = int(i);
    }
    // Covers a palette that came back without a transparent entry. Callers with kept pixels ask
    // for at most 255 colours, which leaves this slot free, and appending keeps indices already
    // written valid.
    if (hasKeptPixels && out.transparentIndex < 0 && out.palette.size() < 256) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(0);
    }
}

} // namespace

PaletteLookup::PaletteLookup(const std::vector<std::uint32_t>& colours, int transparentIndex)
{
    for (size_t k = 0; k < colours.size(); ++k) {
        // For a repeated colour the first index is kept, and `indexOf_` grows in step with
        // `colours_`: for colours A, B, A with B transparent, only A is stored, with index 0.
        if (int(k) == transparentIndex || colours_.find(colours[k]) >= 0)
            continue;
        colours_.add(colours[k]);
        indexOf_.push_back(int(k));
    }
}

NearestColour::NearestColour(const std::vector<std::uint32_t>& palette, int transparentIndex)
{
    std::vector<Entry> opaque;
    for (int k = 0; k < int(palette.size()); ++k)
        if (k != transparentIndex) {
            const std::uint32_t c = palette[size_t(k)];
            opaque.push_back({std::int16_t(c >> 16 & 0xFF), std::int16_t(c >> 8 & 0xFF), std::int16_t(c & 0xFF),
                              std::int16_t(k), 0});
        }
    // For each cell of the colour cube, the entries that can be nearest to
    // some colour in it: those no further from the cell than the entry whose
    // farthest point of the cell is nearest. Nearest to the cell first, each
    // with its distance to the cell, so that a search stops at the first
    // entry that cannot be nearer than the best so far. Per entry and
    // channel, the squared distances to each band of cells, nearest and
    // farthest.
    const size_t n = opaque.size();
    std::vector<int> nearestPart(n * 3 * kCells), farthestPart(n * 3 * kCells);
    for (size_t k = 0; k < n; ++k) {
        const int channel[3] = {opaque[k].r, opaque[k].g, opaque[k].b};
        for (int c = 0; c < 3; ++c)
            for (int band = 0; band < kCells; ++band) {
                const int lo = band * kCellSize, hi = lo + kCellSize - 1, v = channel[c];
                const int near = v < lo ? lo - v : v > hi ? v - hi : 0;
                const int far = std::max(v - lo, hi - v);
                nearestPart[(k * 3 + size_t(c)) * kCells + size_t(band)] = near * near;
                farthestPart[(k * 3 + size_t(c)) * kCells + size_t(band)] = far * far;
            }
    }
    auto sum = [&](const std::vector<int>& part, size_t k, int cr, int cg, int cb) {
        const int* p = part.data() + k * 3 * kCells;
        return p[cr] + p[kCells + cg] + p[2 * kCells + cb];
    };
    offsets_.assign(kCells * kCells * kCells + 1, 0);
    for (int cell = 0; cell < kCells * kCells * kCells; ++cell) {
        const int cr = cell / (kCells * kCells), cg = cell / kCells % kCells, cb = cell % kCells;
        int bound = 1 << 30;
        for (size_t k = 0; k < n; ++k)
            bound = std::min(bound, sum(farthestPart, k, cr, cg, cb));
        const size_t first = candidates_.size();
        for (size_t k = 0; k < n; ++k) {
            const int near = sum(nearestPart, k, cr, cg, cb);
            if (near <= bound) {
                candidates_.push_back(opaque[k]);
                candidates_.back().bound = near;
            }
        }
        std::stable_sort(candidates_.begin() + std::ptrdiff_t(first), candidates_.end(),
                         [](const Entry& a, const Entry& b) { return a.bound < b.bound; });
        offsets_[size_t(cell) + 1] = std::uint32_t(candidates_.size());
    }
}

int NearestColour::find(std::uint32_t rgb, int* error) const
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    const int cell = ((r / kCellSize) * kCells + g / kCellSize) * kCells + b / kCellSize;
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::uint32_t at = offsets_[size_t(cell)]; at < offsets_[size_t(cell) + 1]; ++at) {
        const Entry& e = candidates_[at];
        if (e.bound > bestDistance)
            break; // this one and all after it are further
        const int dr = e.r - r, dg = e.g - g, db = e.b - b;
        const int d = dr * dr + dg * dg + db * db;
        // Of equally near entries the lowest index wins, as in a full scan.
        if (d < bestDistance || (d == bestDistance && e.index < best)) {
            bestDistance = d;
            best = e.index;
        }
    }
    if (error)
        *error = bestDistance;
    return best;
}

// The quantiser's settings: palette size, speed, quality and a cancel check.
static LiqPtr<liq_attr> makeAttributes(int maxColours, const QuantizeSettings& settings,
                                       const std::atomic<bool>* cancel)
{
    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr)
        return attr;
    liq_set_max_colors(attr.get(), maxColours);
    liq_set_speed(attr.get(), settings.speed);
    // With a minimum of 0, libimagequant does not refuse a result for poor quality.
    liq_set_quality(attr.get(), 0, settings.maxQuality);
    // The cast only fits the C signature; keepGoing just reads the flag, which must outlive the
    // quantiser's work.
    if (cancel)
        liq_attr_set_progress_callback(attr.get(), keepGoing, const_cast<std::atomic<bool>*>(cancel));
    return attr;
}

bool quantizePixels(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                    bool hasKeptPixels, int maxColours, const QuantizeSettings& settings,
                    const std::atomic<bool>* cancel, IndexedPixels& out)
{
    const size_t count = size_t(width) * size_t(height);
    std::uint64_t opaquePixels = 0;
    std::vector<liq_color> rgba = toLiqPixels(pixels, count, opaquePixels);

    // Kept pixels need a transparent entry: libimagequant adds one itself
    // for the pixels of alpha 0, within the maximum.
    maxColours = std::clamp(maxColours, 2, hasKeptPixels ? 255 : 256);
    LiqPtr<liq_attr> attr = makeAttributes(maxColours, settings, cancel);
    LiqPtr<liq_image> image;
    LiqPtr<liq_result> result;
    bool ok = attr != nullptr;
    if (ok) {
        image.reset(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
        ok = image != nullptr;
    }
    if (ok && histogram.size() > kMaxPaletteInputColours) {
        // So many colours (a photo's noise) that libimagequant's own scan of
        // them would take most of the recording's time: the palette comes
        // from the coarsened counts, and libimagequant remaps the pixels.
        result = paletteFromHistogram(attr.get(), histogram, count - opaquePixels, opaquePixels, settings, maxColours,
                                      kMaxPaletteInputColours);
        ok = result != nullptr;
    } else if (ok) {
        // Fixed colours count against the maximum; leave room for the rest
        // (and for the transparent colour libimagequant adds itself).
        for (std::uint32_t rgb : frequentColours(histogram, opaquePixels, settings, maxColours - 16))
            liq_image_add_fixed_color(image.get(), toLiq(rgb));
        liq_result* raw = nullptr;
        ok = liq_image_quantize(image.get(), attr.get(), &raw) == LIQ_OK;
        result.reset(raw);
    }
    if (ok) {
        // libimagequant remaps with dithering, refining its palette on the way.
        liq_set_dithering_level(result.get(), settings.ditherLevel);
        out.indices.resize(count);
        ok = liq_write_remapped_image(result.get(), image.get(), out.indices.data(), count) == LIQ_OK;
    }
    if (cancel && cancel->load())
        return false;
    if (!ok) {
        quantizeToCube(pixels, count, hasKeptPixels, out);
        return true;
    }

    readPalette(liq_get_palette(result.get()), hasKeptPixels, out);
    settleIndices(pixels, count, histogram, out);
    return true;
}

bool quantizeFromHistogram(const std::uint32_t* pixels, int width, int height, const ColourHistogram& histogram,
                           bool hasKeptPixels, int maxColours, const QuantizeSettings& settings,
                           const std::atomic<bool>* cancel, IndexedPixels& out)
{
    const size_t count = size_t(width) * size_t(height);
    maxColours = std::clamp(maxColours, 2, hasKeptPixels ? 255 : 256);
    std::uint64_t opaquePixels = 0;
    for (const auto& entry : histogram.entries())
        opaquePixels += entry.count;

    LiqPtr<liq_attr> attr = makeAttributes(maxColours, settings, cancel);
    LiqPtr<liq_result> result;
    if (attr)
        result = paletteFromHistogram(attr.get(), histogram, hasKeptPixels ? count - opaquePixels : 0, opaquePixels,
                                      settings, maxColours, kMaxFramePaletteInputColours);
    const bool ok = result != nullptr;
    if (cancel && cancel->load())
        return false;
    if (!ok)
        return quantizePixels(pixels, width, height, histogram, hasKeptPixels, maxColours, settings, cancel, out);

    readPalette(liq_get_palette(result.get()), hasKeptPixels, out);
    ditherToPalette(pixels, width, height, settings.ditherLevel, out);
    return !(cancel && cancel->load());
}

bool remapPixels(const std::uint32_t* pixels, int width, int height, const std::vector<std::uint32_t>& palette,
                 int transparentIndex, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                 IndexedPixels& out)
{
    // The palette is used as given. A picture with kept pixels needs a real transparent index, as
    // the dither writes that index for them unchecked.
    out.palette = palette;
    out.transparentIndex = transparentIndex;
    ditherToPalette(pixels, width, height, settings.ditherLevel, out);
    return !(cancel && cancel->load());
}

double meanSquaredError(const ColourHistogram& histogram, const std::vector<std::uint32_t>& palette,
                        int transparentIndex)
{
    const NearestColour nearest(palette, transparentIndex);
    double sum = 0.0;
    double pixels = 0.0;
    for (const auto& entry : histogram.entries()) {
        int error = 0;
        nearest.find(entry.rgb, &error);
        sum += double(error) * entry.count;
        pixels += entry.count;
    }
    return pixels > 0.0 ? sum / pixels : 0.0;
}

bool meanSquaredErrorAtMost(const ColourHistogram& histogram, const std::vector<std::uint32_t>& palette,
                            int transparentIndex, double limit)
{
    double pixels = 0.0;
    for (const auto& entry : histogram.entries())
        pixels += entry.count;
    if (pixels <= 0.0)
        return 0.0 <= limit;
    // The sum only grows: once past the limit (with a margin for rounding)
    // the answer is known.
    const double stop = limit * pixels * (1.0 + 1e-9);
    const NearestColour nearest(palette, transparentIndex);
    double sum = 0.0;
    for (const auto& entry : histogram.entries()) {
        int error = 0;
        nearest.find(entry.rgb, &error);
        sum += double(error) * entry.count;
        if (sum > stop)
            return false;
    }
    return sum / pixels <= limit;
}

} // namespace gif
