/*
 * Reduces a frame to indices, pixel kinds and a palette for the rectangle that changed, trying
 * exact colours before nearest ones. A first pass marks unchanged pixels as kept and numbers the
 * other colours in a small hash set. If the set overflows, a second pass relies on those marks and
 * maps the changed pixels through the global palette's table, or through a fixed colour cube when
 * that palette is absent or lacks the transparent entry that kept pixels need. Kept pixels end on
 * a transparent entry, which the global palette brings along and the other two palettes get
 * appended.
 */
#include "gif/quick_analysis.h"

#include "gif/frame_diff.h"

#include <array>

namespace gif {
namespace {

// A small open-addressed set of the frame's first colours, given up once
// they no longer fit in a colour table.
class FewColours {
public:
    static constexpr int kMax = 255; // one entry stays free for "transparent"

    // The colour's number, or -1 once there are too many colours.
    int add(std::uint32_t rgb)
    {
        // With the top byte set no key is zero, so black (key 0xFF000000) is told apart from an
        // empty slot.
        const std::uint32_t key = rgb | 0xFF000000u;
        std::uint32_t slot = (rgb * 2654435761u) >> 22; // 10 bits
        // Probes onward from the hashed slot, wrapping from 1023 to 0. At most 255 of the 1024
        // slots are ever filled, so an empty one ends the search for an unknown colour.
        for (;; slot = (slot + 1) & (kSlots - 1)) {
            if (keys_[slot] == key)
                return ordinals_[slot];
            if (keys_[slot] == 0)
                break;
        }
        // Tested after the search, so a colour already numbered still gets its number when the set
        // is full. Numbers run from 0 to 254 and fit a byte.
        if (int(colours.size()) == kMax)
            return -1;
        keys_[slot] = key;
        ordinals_[slot] = std::uint8_t(colours.size());
        colours.push_back(rgb);
        return int(colours.size()) - 1;
    }

    std::vector<std::uint32_t> colours;

private:
    static constexpr std::uint32_t kSlots = 1024;
    std::array<std::uint32_t, kSlots> keys_{};
    std::array<std::uint8_t, kSlots> ordinals_{};
};

// The level nearest to `value` of `levels` levels spread evenly over 0..255,
// and that level's value.
struct Levels {
    // Needs 2 to 8 levels: a single one would divide by zero below, and `value` has room for
    // eight.
    explicit Levels(int levels)
    {
        for (int v = 0; v < 256; ++v) {
            // Rounds to the nearest level: of 6 levels, 25 gives (125 + 127) / 255 = 0 and 26
            // gives (130 + 127) / 255 = 1.
            const int level = (v * (levels - 1) + 127) / 255;
            index[size_t(v)] = std::uint8_t(level);
        }
        // Both ends of the range are reached: 6 levels give 0, 51, 102, 153, 204, 255 and 7 give
        // 0, 43, 85, 128, 170, 213, 255.
        for (int level = 0; level < levels; ++level)
            value[size_t(level)] = std::uint8_t((level * 255 + (levels - 1) / 2) / (levels - 1));
    }
    std::array<std::uint8_t, 256> index{};
    std::array<std::uint8_t, 8> value{};
};

const Levels& redLevels()
{
    static const Levels levels(kQuickRedLevels);
    return levels;
}
const Levels& greenLevels()
{
    static const Levels levels(kQuickGreenLevels);
    return levels;
}
const Levels& blueLevels()
{
    static const Levels levels(kQuickBlueLevels);
    return levels;
}

} // namespace

// Searches the whole palette once for each of the 32768 cells, so that nearest() is a single
// look-up. `global` must not be null, and its entry numbers must fit a byte.
QuickPalette::QuickPalette(std::shared_ptr<const GlobalPalette> global)
    : global_(std::move(global)), nearest_(size_t(1) << 15, 0)
{
    // Read through the member, because the parameter has been moved from by now.
    const std::vector<std::uint32_t>& colours = global_->colours;
    for (std::uint32_t key = 0; key < nearest_.size(); ++key) {
        // The middle of the key's cell of colours.
        const int r = int(key >> 10 & 0x1F) << 3 | 4;
        const int g = int(key >> 5 & 0x1F) << 3 | 4;
        const int b = int(key & 0x1F) << 3 | 4;
        int best = 0;
        int bestDistance = 1 << 30;
        for (int k = 0; k < int(colours.size()); ++k) {
            // A visible colour must not map to the transparent entry, or the pixel would show what
            // lies beneath it.
            if (k == global_->transparentIndex)
                continue;
            const int dr = r - int(colours[size_t(k)] >> 16 & 0xFF);
            const int dg = g - int(colours[size_t(k)] >> 8 & 0xFF);
            const int db = b - int(colours[size_t(k)] & 0xFF);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        nearest_[key] = std::uint8_t(best);
    }
}

void analyseQuickly(const RawFrame& current, const RawFrame* previous, const QuickPalette* palette, AnalysedFrame& out)
{
    // The branches below set different fields, so a reused `out` must not carry over flags or a
    // palette from an earlier frame.
    out = AnalysedFrame{};
    const PixelRect rect = previous ? changedRect(current, *previous) : PixelRect{0, 0, current.width, current.height};
    if (rect.isEmpty()) {
        out.unchanged = true;
        return;
    }
    out.rect = rect;
    const size_t count = size_t(rect.area());
    out.indices.resize(count);
    out.kinds.resize(count);

    // First the exact colours, while they fit; the kept pixels are marked.
    FewColours few;
    bool hasKept = false;
    bool fits = true;
    size_t i = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint32_t* cur = current.row(y) + rect.x;
        const std::uint32_t* prev = previous ? previous->row(y) + rect.x : nullptr;
        for (int x = 0; x < rect.width; ++x, ++i) {
            if (prev && sameColour(cur[x], prev[x])) {
                out.kinds[i] = kKept;
                hasKept = true;
                continue;
            }
            out.kinds[i] = kExact;
            // After an overflow the pass still goes on, since the marks and hasKept must cover the
            // whole rectangle. Indices stored before it are overwritten by the passes below.
            if (fits) {
                const int ordinal = few.add(cur[x] & kRgbMask);
                if (ordinal < 0)
                    fits = false;
                else
                    out.indices[i] = std::uint8_t(ordinal);
            }
        }
    }

    // The global palette serves only with a transparent entry for kept pixels.
    const bool global = palette && (!hasKept || palette->global().transparentIndex >= 0);
    // Exact colours are taken even when a global palette is given. The set holds at most 255, so
    // the transparent entry added at the end has at most number 255.
    if (fits) {
        out.lossless = true;
        out.palette = std::move(few.colours);
    } else if (global) {
        const GlobalPalette& table = palette->global();
        out.palette = table.colours;
        out.transparentIndex = table.transparentIndex;
        out.usesGlobalPalette = true;
        out.nearestIndices = true;
        bool approximate = false;
        i = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const std::uint32_t* cur = current.row(y) + rect.x;
            for (int x = 0; x < rect.width; ++x, ++i) {
                if (out.kinds[i] == kKept) {
                    // A kept pixel here means that the choice above required a transparent entry,
                    // so this index is not negative.
                    out.indices[i] = std::uint8_t(table.transparentIndex);
                    continue;
                }
                const std::uint32_t rgb = cur[x] & kRgbMask;
                const std::uint8_t k = palette->nearest(rgb);
                out.indices[i] = k;
                // The table answers for the middle of a cell, so even a colour in the palette can
                // get a neighbour: with entries 0x000000 and 0x040404, black falls in the cell
                // around 0x040404 and takes that one. Only this comparison tells whether the pixel
                // is exact.
                if (table.colours[k] != rgb) {
                    out.kinds[i] = kApproximate;
                    approximate = true;
                }
            }
        }
        out.lossless = !approximate;
        // Leaves before the end of the function, which would append a second transparent entry to
        // the global palette.
        return;
    } else {
        const Levels& r = redLevels();
        const Levels& g = greenLevels();
        const Levels& b = blueLevels();
        out.palette.reserve(kQuickRedLevels * kQuickGreenLevels * kQuickBlueLevels + 1);
        // Red is the outermost loop and blue the innermost; the index computed below relies on
        // this order.
        for (int ri = 0; ri < kQuickRedLevels; ++ri)
            for (int gi = 0; gi < kQuickGreenLevels; ++gi)
                for (int bi = 0; bi < kQuickBlueLevels; ++bi)
                    out.palette.push_back(std::uint32_t(r.value[size_t(ri)]) << 16
                                          | std::uint32_t(g.value[size_t(gi)]) << 8 | b.value[size_t(bi)]);
        bool approximate = false;
        i = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const std::uint32_t* cur = current.row(y) + rect.x;
            for (int x = 0; x < rect.width; ++x, ++i) {
                if (out.kinds[i] == kKept)
                    continue;
                const std::uint32_t rgb = cur[x] & kRgbMask;
                // For 0xFF8001 the levels are 5, 3 and 0, so k = (5 * 7 + 3) * 6 + 0 = 228. That
                // entry is 0xFF8000, so the pixel is approximate.
                const int k =
                    (r.index[rgb >> 16 & 0xFF] * kQuickGreenLevels + g.index[rgb >> 8 & 0xFF]) * kQuickBlueLevels
                    + b.index[rgb & 0xFF];
                out.indices[i] = std::uint8_t(k);
                if (out.palette[size_t(k)] != rgb) {
                    out.kinds[i] = kApproximate;
                    approximate = true;
                }
            }
        }
        out.lossless = !approximate;
        out.nearestIndices = true;
    }
    // Reached by the exact and the cube palettes. The cube has 6 * 7 * 6 = 252 colours, so its
    // transparent entry is number 252.
    if (hasKept) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(0);
        for (size_t j = 0; j < count; ++j)
            if (out.kinds[j] == kKept)
                out.indices[j] = std::uint8_t(out.transparentIndex);
    }
}

} // namespace gif
