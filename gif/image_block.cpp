#include "gif/image_block.h"

#include "gif/change_parts.h"
#include "gif/frame_timeline.h"
#include "gif/gif_blocks.h"
#include "gif/lzw_encoder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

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
    // For pixels written with an approximate colour: the table's entry
    // nearest to the pixel's true colour, which is never further from it than
    // the entry the quantiser (dithering) chose. Either may be written. Built
    // at the first such pixel (most parts have none); answers are kept, as
    // the same colours come back again and again.
    std::optional<NearestColour> nearest;
    std::optional<RecentNearest> recent;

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
                    int k = -1;
                    if (!frame.nearestIndices) {
                        if (!recent) {
                            nearest.emplace(table, transparentIndex);
                            recent.emplace(*nearest);
                        }
                        k = recent->find(rgb);
                    }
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

// How many changed pixels of `r` write each of the frame's palette entries,
// and whether `r` holds pixels left as shown.
struct PaletteUse {
    std::vector<qsizetype> used;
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
                ++use.used[frame.indices[f]];
            else
                use.kept = true;
        }
    }
    return use;
}

// Some decoders keep the transparent index of an earlier block for a block
// whose graphic control names none, and leave its pixels of that index
// unpainted. So every block names one: its own, or one it never writes.
// An index past the table's end is never written; with a full table of 256
// entries, an approximate frame gives up the entry that costs its pixels
// least to lose (few pixels, a near neighbour), which they take instead.
constexpr int kMaxTable = 256;

// The entry of `used` (counts per palette entry, all of them non-zero)
// whose pixels lose least by taking their nearest other entry, and that one.
std::pair<int, int> cheapestEntry(const std::vector<std::uint32_t>& palette, const std::vector<qsizetype>& used)
{
    std::pair<int, int> best{-1, -1};
    double bestCost = 0.0;
    for (size_t k = 0; k < palette.size(); ++k) {
        int nearest = -1;
        int nearestDistance = 1 << 30;
        for (size_t j = 0; j < palette.size(); ++j)
            if (j != k && used[j] > 0 && distance(palette[j], palette[k]) < nearestDistance) {
                nearestDistance = distance(palette[j], palette[k]);
                nearest = int(j);
            }
        const double cost = double(used[k]) * double(nearestDistance);
        if (nearest >= 0 && (best.first < 0 || cost < bestCost)) {
            best = {int(k), nearest};
            bestCost = cost;
        }
    }
    return best;
}

// An index of a table of `entries` that `painted` (by table index) never
// names, or -1.
int unwrittenIndex(const std::vector<char>& painted, int entries)
{
    for (int k = 0; k < entries; ++k)
        if (!painted[size_t(k)])
            return k;
    return entries < kMaxTable ? entries : -1;
}

// The table indices the changed pixels of a part write through `remap`
// (null: the frame's palette index itself).
std::vector<char> paintedIndices(const PaletteUse& use, const std::vector<int>* remap)
{
    std::vector<char> painted(kMaxTable, 0);
    for (size_t k = 0; k < use.used.size(); ++k)
        if (use.used[k] > 0)
            painted[size_t(remap ? (*remap)[k] : int(k))] = 1;
    return painted;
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
    PaletteUse use = paletteUse(frame, rect);
    if ((ownsGlobal || frame.usesGlobalPalette) && global) {
        int transparentIndex = frame.transparentIndex;
        if (transparentIndex < 0)
            transparentIndex = unwrittenIndex(paintedIndices(use, nullptr), int(global->colours.size()));
        const PartCoding part{rect, nullptr, transparentIndex, &global->colours, nullptr};
        codeBlock(
            frame, current, part, [&](std::uint32_t rgb) { return global->index.find(rgb); }, local);
        return local;
    }

    std::vector<int> remap(frame.palette.size(), 0);
    const bool full =
        !use.kept && std::count_if(use.used.begin(), use.used.end(), [](qsizetype n) { return n > 0; }) == kMaxTable;
    int merged = -1;
    int into = -1;
    if (full && !frame.lossless) {
        std::tie(merged, into) = cheapestEntry(frame.palette, use.used);
        use.used[size_t(merged)] = 0;
    }
    std::vector<std::uint32_t> colours;
    for (size_t k = 0; k < frame.palette.size(); ++k)
        if (use.used[k]) {
            remap[k] = int(colours.size());
            colours.push_back(frame.palette[k]);
        }
    if (merged >= 0)
        remap[size_t(merged)] = remap[size_t(into)];
    // Kept pixels need an entry of their own; otherwise a free entry of the
    // padded table, or the index just past a full one.
    int transparentIndex = int(colours.size());
    if (use.kept || transparentIndex < colourTableSize(std::max(transparentIndex, 1)))
        colours.push_back(0);
    else if (transparentIndex >= kMaxTable)
        transparentIndex = -1;
    const PaletteLookup own(colours, transparentIndex);
    codeBlock(
        frame, current, {rect, &remap, transparentIndex, &colours, &colours},
        [&](std::uint32_t rgb) { return own.find(rgb); }, local);

    if (!global || (use.kept && global->transparentIndex < 0))
        return local;
    std::vector<int> toGlobal = remapToGlobal(frame, use, *global);
    if (toGlobal.empty())
        return local;
    if (merged >= 0)
        toGlobal[size_t(merged)] = toGlobal[size_t(into)];
    int sharedTransparent = global->transparentIndex;
    if (sharedTransparent < 0)
        sharedTransparent = unwrittenIndex(paintedIndices(use, &toGlobal), int(global->colours.size()));
    ImageBlock shared;
    codeBlock(
        frame, current, {rect, &toGlobal, sharedTransparent, &global->colours, nullptr},
        [&](std::uint32_t rgb) { return global->index.find(rgb); }, shared);
    return shared.bytes.size() < local.bytes.size() ? shared : local;
}

} // namespace

ImageBlock buildLeadBlock(const PixelRect& rect, const std::vector<std::uint32_t>& pixels,
                          const QuantizeSettings& settings, const GlobalPalette* global,
                          const std::atomic<bool>* cancel)
{
    // Coded in the lead's own coordinates, then moved into place.
    const PixelRect local{0, 0, rect.width, rect.height};
    FrameChanges changes;
    changesFromPixels(local, pixels, changes);
    AnalysedFrame analysed;
    if (!analyseChanges(changes, settings, false, global, cancel, analysed))
        return {};
    RawFrame colours;
    colours.pixels = pixels.data();
    colours.width = rect.width;
    colours.height = rect.height;
    ImageBlock block = codePart(analysed, colours, local, global, false);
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
