#include "gif/image_block.h"

#include "gif/gif_blocks.h"
#include "gif/lzw_encoder.h"

namespace gif {
namespace {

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
class NearestEntry {
public:
    NearestEntry(const std::vector<std::uint32_t>& table, int transparentIndex)
        : table_(table), transparentIndex_(transparentIndex)
    {
    }
    int find(std::uint32_t rgb)
    {
        const int ordinal = asked_.add(rgb);
        if (size_t(ordinal) == answers_.size()) {
            int best = -1;
            int bestDistance = 1 << 30;
            for (int k = 0; k < int(table_.size()); ++k) {
                if (k == transparentIndex_)
                    continue;
                const int d = distance(table_[size_t(k)], rgb);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            answers_.push_back(std::int16_t(best));
        }
        return answers_[size_t(ordinal)];
    }

private:
    const std::vector<std::uint32_t>& table_;
    const int transparentIndex_;
    ColourHistogram asked_;
    std::vector<std::int16_t> answers_;
};

// Indices and alternatives for one colour table: `remap` takes the frame's
// palette index to the table's; `indexOf` finds a colour in the table.
template <typename IndexOf>
void codeBlock(const AnalysedFrame& frame, const RawFrame& current, const std::vector<int>* remap, int transparentIndex,
               IndexOf indexOf, const std::vector<std::uint32_t>& table, const std::vector<std::uint32_t>* localTable,
               ImageBlock& out)
{
    const int tableColours = int(table.size());

    const PixelRect& r = frame.rect;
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
    for (size_t i = 0; i < count; ++i)
        if (frame.kinds[i] == kKeptShown || frame.kinds[i] == kApproximate) {
            anyAlternative = true;
            break;
        }
    if (anyAlternative)
        alternatives.assign(count, -1);
    NearestEntry nearest(table, transparentIndex);

    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastIndex = -1;
    for (int y = 0; y < r.height; ++y) {
        const std::uint32_t* row = current.row(r.y + y) + r.x;
        for (int x = 0; x < r.width; ++x) {
            const size_t i = size_t(y) * size_t(r.width) + size_t(x);
            const std::uint8_t kind = frame.kinds[i];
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
                indices[i] = std::uint8_t(remap ? (*remap)[frame.indices[i]] : frame.indices[i]);
                if (kind == kApproximate) {
                    const std::uint32_t rgb = row[x] & kRgbMask;
                    const int k = nearest.find(rgb);
                    const int chosen = distance(table[indices[i]], rgb);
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
    appendImageDescriptor(out.bytes, r.x, r.y, r.width, r.height, localTable);
    ApproximatePixels approximate;
    approximate.colours = colours.data();
    approximate.limits = limits.data();
    approximate.table = table.data();
    approximate.transparentIndex = transparentIndex;
    appendLzwImageData(out.bytes, indices.data(), anyAlternative ? alternatives.data() : nullptr, count,
                       lzwMinCodeSize(colourTableSize(tableColours)), frame.lossless ? nullptr : &approximate);
}

// The frame's palette indices in the global table, or empty when a colour
// the frame writes is not there.
std::vector<int> remapToGlobal(const AnalysedFrame& frame, const GlobalPalette& global)
{
    std::vector<char> used(frame.palette.size(), 0);
    for (size_t i = 0; i < frame.indices.size(); ++i)
        if (frame.kinds[i] >= kExact)
            used[frame.indices[i]] = 1;
    std::vector<int> remap(frame.palette.size(), 0);
    for (size_t k = 0; k < frame.palette.size(); ++k) {
        if (!used[k])
            continue;
        const int index = global.index.find(frame.palette[k]);
        if (index < 0)
            return {};
        remap[k] = index;
    }
    return remap;
}

} // namespace

ImageBlock buildImageBlock(const AnalysedFrame& frame, const RawFrame& current, const GlobalPalette* global,
                           bool ownsGlobal)
{
    ImageBlock local;
    const bool hasKept = frame.transparentIndex >= 0;
    if ((ownsGlobal || frame.usesGlobalPalette) && global) {
        codeBlock(
            frame, current, nullptr, frame.transparentIndex, [&](std::uint32_t rgb) { return global->index.find(rgb); },
            global->colours, nullptr, local);
        return local;
    }

    const PaletteLookup own(frame.palette, frame.transparentIndex);
    codeBlock(
        frame, current, nullptr, frame.transparentIndex, [&](std::uint32_t rgb) { return own.find(rgb); },
        frame.palette, &frame.palette, local);

    if (!global || (hasKept && global->transparentIndex < 0))
        return local;
    const std::vector<int> remap = remapToGlobal(frame, *global);
    if (remap.empty())
        return local;
    ImageBlock shared;
    codeBlock(
        frame, current, &remap, global->transparentIndex, [&](std::uint32_t rgb) { return global->index.find(rgb); },
        global->colours, nullptr, shared);
    return shared.bytes.size() < local.bytes.size() ? shared : local;
}

} // namespace gif
