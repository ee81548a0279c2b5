#include "gif/image_block.h"

#include "gif/change_parts.h"
#include "gif/frame_timeline.h"
#include "gif/gif_blocks.h"
#include "gif/lzw_encoder.h"

#include <algorithm>
#include <cmath>

namespace gif {
namespace {

// Rows or columns without a change that make it worth cutting the change in
// two. Each part shows ahead of the frame's time, so for those 2 hundredths
// the screen holds some of the frame's changes and not the others: cutting
// must pay for that. It must leave out at least kMinSkippedPixels of still
// area (a small area costs few bytes as one block) and a quarter of the
// rectangle (less saves little and costs a second coding of most of it), and
// save kMinPartSaving bytes.
constexpr int kPartGap = 8;
constexpr qsizetype kMinSkippedPixels = 32768;
constexpr qsizetype kMinSkippedShare = 4;
constexpr size_t kMinPartSaving = 64;
constexpr size_t kGraphicControlBytes = 8;

int distance(std::uint32_t a, std::uint32_t b)
{
    const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// For pixels written with an approximate colour: the table's entry nearest
// to the pixel's true colour, which is never further from it than the entry
// the quantiser (dithering) chose. Either may be written.
//
// The entry chosen bounds the search: no entry whose green alone is further
// from the pixel's than that entry's whole distance can be nearer, so only
// the entries in that band of green (the table sorted by green) are looked
// at. Among equally near entries the lowest index wins, as in a full scan.
class NearestEntry {
public:
    NearestEntry(const std::vector<std::uint32_t>& table, int transparentIndex) : table_(table)
    {
        for (int k = 0; k < int(table.size()); ++k)
            if (k != transparentIndex)
                byGreen_.push_back(std::uint16_t(k));
        std::stable_sort(byGreen_.begin(), byGreen_.end(),
                         [&](std::uint16_t a, std::uint16_t b) { return green(table[a]) < green(table[b]); });
        for (const std::uint16_t k : byGreen_)
            greens_.push_back(std::uint8_t(green(table[k])));
    }
    // `bound`: the distance of an entry of the table from `rgb`.
    int find(std::uint32_t rgb, int bound)
    {
        const int ordinal = asked_.add(rgb);
        if (size_t(ordinal) == answers_.size()) {
            const int g = green(rgb);
            const int reach = int(std::sqrt(double(bound)));
            const auto from = std::lower_bound(greens_.begin(), greens_.end(), std::max(0, g - reach));
            const auto to = std::upper_bound(greens_.begin(), greens_.end(), std::min(255, g + reach));
            int best = -1;
            int bestDistance = 1 << 30;
            for (auto at = from; at != to; ++at) {
                const int k = byGreen_[size_t(at - greens_.begin())];
                const int d = distance(table_[size_t(k)], rgb);
                if (d < bestDistance || (d == bestDistance && k < best)) {
                    bestDistance = d;
                    best = k;
                }
            }
            answers_.push_back(std::int16_t(best));
        }
        return answers_[size_t(ordinal)];
    }

private:
    static int green(std::uint32_t rgb) { return int(rgb >> 8 & 0xFF); }

    const std::vector<std::uint32_t>& table_;
    std::vector<std::uint16_t> byGreen_; // opaque entries, by green
    std::vector<std::uint8_t> greens_;   // their greens, ascending
    ColourHistogram asked_;
    std::vector<std::int16_t> answers_;
};

// The part of a frame to code and its colour table: `remap` takes the
// frame's palette index to the table's (null: the same); `localTable` is the
// table to write in the descriptor (null: the global one).
struct PartCoding {
    PixelRect rect; // screen coordinates, inside the frame's rectangle
    const std::vector<int>* remap = nullptr;
    int transparentIndex = -1;
    const std::vector<std::uint32_t>* table = nullptr;
    const std::vector<std::uint32_t>* localTable = nullptr;
};

// Indices and alternatives for one part; `indexOf` finds a colour in the table.
template <typename IndexOf>
void codeBlock(const AnalysedFrame& frame, const RawFrame& current, const PartCoding& part, IndexOf indexOf,
               ImageBlock& out)
{
    const std::vector<std::uint32_t>& table = *part.table;
    const int tableColours = int(table.size());
    const std::vector<int>* remap = part.remap;
    const int transparentIndex = part.transparentIndex;

    const PixelRect& r = part.rect;
    const PixelRect& fr = frame.rect;
    const size_t count = size_t(r.area());
    std::vector<std::uint8_t> indices(count);
    // Approximate pixels: their true colour, and how far from it the entry
    // written may be (no further than the quantiser's choice), -1 elsewhere.
    std::vector<std::uint32_t> colours;
    std::vector<std::int32_t> limits;
    if (!frame.lossless) {
        colours.assign(count, 0);
        limits.assign(count, -1);
    }
    std::vector<std::int16_t> alternatives;
    bool anyAlternative = false;
    for (int y = 0; y < r.height && !anyAlternative; ++y) {
        const std::uint8_t* kinds = frame.kinds.data() + size_t(r.y - fr.y + y) * size_t(fr.width) + size_t(r.x - fr.x);
        for (int x = 0; x < r.width; ++x)
            if (kinds[x] == kKeptShown || kinds[x] == kApproximate) {
                anyAlternative = true;
                break;
            }
    }
    if (anyAlternative)
        alternatives.assign(count, -1);
    NearestEntry nearest(table, transparentIndex);

    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastIndex = -1;
    for (int y = 0; y < r.height; ++y) {
        const std::uint32_t* row = current.row(r.y + y) + r.x;
        const size_t frameRow = size_t(r.y - fr.y + y) * size_t(fr.width) + size_t(r.x - fr.x);
        for (int x = 0; x < r.width; ++x) {
            const size_t i = size_t(y) * size_t(r.width) + size_t(x);
            const size_t f = frameRow + size_t(x);
            const std::uint8_t kind = frame.kinds[f];
            if (kind == kKept || kind == kKeptShown) {
                indices[i] = std::uint8_t(transparentIndex);
                if (kind == kKeptShown) {
                    const std::uint32_t rgb = row[x] & kRgbMask;
                    if (rgb != lastRgb) {
                        lastRgb = rgb;
                        lastIndex = indexOf(rgb);
                    }
                    alternatives[i] = std::int16_t(lastIndex);
                }
            } else {
                indices[i] = std::uint8_t(remap ? (*remap)[frame.indices[f]] : frame.indices[f]);
                if (kind == kApproximate) {
                    const std::uint32_t rgb = row[x] & kRgbMask;
                    const int chosen = distance(table[indices[i]], rgb);
                    // A table of the frame's own colours holds no nearer one
                    // than its nearest.
                    const int k = frame.nearestIndices ? -1 : nearest.find(rgb, chosen);
                    if (k >= 0 && k != indices[i] && distance(table[size_t(k)], rgb) <= chosen)
                        alternatives[i] = std::int16_t(k);
                    colours[i] = rgb;
                    limits[i] = chosen;
                }
            }
        }
    }

    out.transparentIndex = transparentIndex;
    out.bytes.clear();
    out.bytes.reserve(count / 4 + 1024);
    appendImageDescriptor(out.bytes, r.x, r.y, r.width, r.height, part.localTable);
    ApproximatePixels approximate;
    approximate.colours = colours.data();
    approximate.limits = limits.data();
    approximate.table = table.data();
    approximate.transparentIndex = transparentIndex;
    appendLzwImageData(out.bytes, indices.data(), anyAlternative ? alternatives.data() : nullptr, count,
                       lzwMinCodeSize(colourTableSize(tableColours)), frame.lossless ? nullptr : &approximate);
}

// Which of the frame's palette entries the changed pixels of `r` write, and
// whether `r` holds pixels left as shown.
struct PaletteUse {
    std::vector<char> used;
    bool kept = false;
};

PaletteUse paletteUse(const AnalysedFrame& frame, const PixelRect& r)
{
    PaletteUse use;
    use.used.assign(frame.palette.size(), 0);
    const PixelRect& fr = frame.rect;
    for (int y = 0; y < r.height; ++y) {
        const size_t row = size_t(r.y - fr.y + y) * size_t(fr.width) + size_t(r.x - fr.x);
        for (int x = 0; x < r.width; ++x) {
            const size_t f = row + size_t(x);
            if (frame.kinds[f] >= kExact)
                use.used[frame.indices[f]] = 1;
            else
                use.kept = true;
        }
    }
    return use;
}

// The frame's palette indices in the global table, or empty when a colour
// the part writes is not there.
std::vector<int> remapToGlobal(const AnalysedFrame& frame, const PaletteUse& use, const GlobalPalette& global)
{
    std::vector<int> remap(frame.palette.size(), 0);
    for (size_t k = 0; k < frame.palette.size(); ++k) {
        if (!use.used[k])
            continue;
        const int index = global.index.find(frame.palette[k]);
        if (index < 0)
            return {};
        remap[k] = index;
    }
    return remap;
}

// One part as an image block: with a colour table of only the colours it
// writes, or with the global table when that holds them all and the result
// is smaller. The frame whose palette became the global table
// (`ownsGlobal`) and frames mapped onto it always use it.
ImageBlock codePart(const AnalysedFrame& frame, const RawFrame& current, const PixelRect& rect,
                    const GlobalPalette* global, bool ownsGlobal)
{
    ImageBlock local;
    if ((ownsGlobal || frame.usesGlobalPalette) && global) {
        const PartCoding part{rect, nullptr, frame.transparentIndex, &global->colours, nullptr};
        codeBlock(
            frame, current, part, [&](std::uint32_t rgb) { return global->index.find(rgb); }, local);
        return local;
    }

    const PaletteUse use = paletteUse(frame, rect);
    std::vector<std::uint32_t> colours;
    std::vector<int> remap(frame.palette.size(), 0);
    for (size_t k = 0; k < frame.palette.size(); ++k)
        if (use.used[k]) {
            remap[k] = int(colours.size());
            colours.push_back(frame.palette[k]);
        }
    const int transparentIndex = use.kept ? int(colours.size()) : -1;
    if (use.kept)
        colours.push_back(0);
    const PaletteLookup own(colours, transparentIndex);
    codeBlock(
        frame, current, {rect, &remap, transparentIndex, &colours, &colours},
        [&](std::uint32_t rgb) { return own.find(rgb); }, local);

    if (!global || (use.kept && global->transparentIndex < 0))
        return local;
    const std::vector<int> toGlobal = remapToGlobal(frame, use, *global);
    if (toGlobal.empty())
        return local;
    ImageBlock shared;
    codeBlock(
        frame, current, {rect, &toGlobal, global->transparentIndex, &global->colours, nullptr},
        [&](std::uint32_t rgb) { return global->index.find(rgb); }, shared);
    return shared.bytes.size() < local.bytes.size() ? shared : local;
}

} // namespace

ImageBlock buildLeadBlock(const PixelRect& rect, const std::vector<std::uint32_t>& pixels,
                          const QuantizeSettings& settings, const std::atomic<bool>* cancel)
{
    // Coded in the lead's own coordinates, then moved into place.
    const PixelRect local{0, 0, rect.width, rect.height};
    FrameChanges changes;
    changesFromPixels(local, pixels, changes);
    AnalysedFrame analysed;
    if (!analyseChanges(changes, settings, false, nullptr, cancel, analysed))
        return {};
    RawFrame colours;
    colours.pixels = pixels.data();
    colours.width = rect.width;
    colours.height = rect.height;
    ImageBlock block = codePart(analysed, colours, local, nullptr, false);
    moveImageDescriptor(block.bytes, rect.x, rect.y);
    return block;
}

ImageBlock buildImageBlock(const AnalysedFrame& frame, const RawFrame& current, const GlobalPalette* global,
                           bool ownsGlobal, int maxParts)
{
    ImageBlock whole = codePart(frame, current, frame.rect, global, ownsGlobal);
    if (maxParts <= 1)
        return whole;
    const std::vector<PixelRect> rects = splitChanges(frame, kPartGap, maxParts);
    if (rects.size() <= 1)
        return whole;
    qsizetype partsArea = 0;
    for (const PixelRect& rect : rects)
        partsArea += rect.area();
    const qsizetype skipped = frame.rect.area() - partsArea;
    if (skipped < kMinSkippedPixels || skipped * kMinSkippedShare < frame.rect.area())
        return whole;
    std::vector<ImageBlock> parts;
    size_t splitBytes = 0;
    for (const PixelRect& rect : rects) {
        parts.push_back(codePart(frame, current, rect, global, ownsGlobal));
        splitBytes += parts.back().bytes.size() + kGraphicControlBytes;
        if (splitBytes + kMinPartSaving >= whole.bytes.size() + kGraphicControlBytes)
            return whole;
    }
    // The other parts go first, each shown for the shortest delay viewers
    // keep, so the whole change is on the screen when the frame's time comes.
    ImageBlock split = std::move(parts.back());
    parts.pop_back();
    for (const ImageBlock& part : parts) {
        appendGraphicControl(split.lead, kMinDelayCs, part.transparentIndex);
        split.lead.insert(split.lead.end(), part.bytes.begin(), part.bytes.end());
    }
    split.leadParts = int(parts.size());
    return split;
}

} // namespace gif
