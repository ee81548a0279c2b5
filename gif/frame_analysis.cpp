/*
 * Turns the difference between two frames into a palette and one index per pixel. findChanges, or
 * changesFromPixels for pixels already at hand, fills a FrameChanges with a rectangle, its pixels
 * and the counts of their colours; analyseChanges then chooses the palette. Colours that fit are
 * used as they are, otherwise the shared palette serves if its error is low enough, and failing
 * that the frame gets one of its own. makeGlobalPalette builds the shared palette from an analysed
 * frame. Throughout, a pixel value of 0 means the pixel is kept from before.
 */
#include "gif/frame_analysis.h"

#include <algorithm>

namespace gif {
namespace {

// A frame may use the global palette when its colours' error there is at
// most this many times the first frame's, or below kNearlyExactError.
constexpr double kGlobalErrorSlack = 1.25;
// A lossless first frame has a mean error of 0, which would bar nearly every later frame from its
// palette; with this floor the limit is 1.25.
constexpr double kNearlyExactError = 1.0;

// How many pixels ahead the colour counts' table is asked for (see
// ColourHistogram::prefetch): about as many as memory answers in the time
// the pixels between take.
constexpr int kPrefetchAhead = 16;

// Palette sizes tried, smallest first, for a change that need not be finer
// than the first frame.
constexpr int kFewerColours[] = {32, 64, 128};

// Needs the final palette and indices in `out`. A single pixel whose palette colour differs from
// its own makes the frame not lossless.
void classify(const FrameChanges& changes, AnalysedFrame& out)
{
    out.kinds.resize(changes.pixels.size());
    out.lossless = true;
    for (size_t i = 0; i < changes.pixels.size(); ++i) {
        const std::uint32_t p = changes.pixels[i];
        if (p == 0) {
            out.kinds[i] = kKept;
        } else if (out.palette[out.indices[i]] == (p & kRgbMask)) {
            out.kinds[i] = kExact;
        } else {
            out.kinds[i] = kApproximate;
            out.lossless = false;
        }
    }
}

} // namespace

void findChanges(const RawFrame& current, const RawFrame* previous, FrameChanges& out)
{
    out = FrameChanges{};
    // Without a previous frame the whole picture counts as changed.
    const PixelRect rect = previous ? changedRect(current, *previous) : PixelRect{0, 0, current.width, current.height};
    if (rect.isEmpty()) {
        out.unchanged = true;
        return;
    }
    out.rect = rect;
    out.pixels.resize(size_t(rect.area()));
    out.ordinals.resize(size_t(rect.area()));
    std::uint32_t* dst = out.pixels.data();
    std::uint8_t* ordinal = out.ordinals.data();
    // Lies outside the 24-bit colours, so the first changed pixel goes through add() and gets a
    // real ordinal.
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    int lastOrdinal = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint32_t* cur = current.row(y) + rect.x;
        const std::uint32_t* prev = previous ? previous->row(y) + rect.x : nullptr;
        for (int x = 0; x < rect.width; ++x, ++dst, ++ordinal) {
            // The check keeps the look ahead from reading past the rectangle's part of the row.
            if (x + kPrefetchAhead < rect.width)
                out.histogram.prefetch(cur[x + kPrefetchAhead]);
            if (prev && sameColour(cur[x], prev[x])) {
                *dst = 0;
                *ordinal = 0xFF;
                out.hasKept = true;
                continue;
            }
            // The top byte set below keeps a black pixel apart from the 0 of a kept one.
            const std::uint32_t rgb = cur[x] & kRgbMask;
            *dst = rgb | 0xFF000000u;
            // A run of one colour is looked up once and then only counted; the run carries on over
            // kept pixels and row ends.
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastOrdinal = out.histogram.add(rgb);
            } else {
                out.histogram.count(lastOrdinal);
            }
            *ordinal = std::uint8_t(lastOrdinal);
        }
    }
}

void changesFromPixels(const PixelRect& rect, std::vector<std::uint32_t> pixels, FrameChanges& out)
{
    out = FrameChanges{};
    out.rect = rect;
    out.pixels = std::move(pixels);
    out.ordinals.resize(out.pixels.size());
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        if (out.pixels[i] == 0) {
            out.ordinals[i] = 0xFF;
            out.hasKept = true;
        } else {
            // Cutting the ordinal to a byte does no harm with many colours: analyseChanges reads
            // the ordinals only when the colours fit exactly.
            out.ordinals[i] = std::uint8_t(out.histogram.add(out.pixels[i] & kRgbMask));
        }
    }
}

void keepOnePixel(FrameChanges& changes)
{
    // One pixel of value 0 is a kept pixel, so this makes a 1 x 1 change that alters nothing on
    // the screen.
    changesFromPixels({0, 0, 1, 1}, {0}, changes);
}

// Uses up the ordinals of `changes` and perhaps `ownAhead`, but leaves the pixels and histogram
// for makeGlobalPalette. On false a quantizing or remapping step did not finish, and `out` holds
// no usable frame.
bool analyseChanges(FrameChanges& changes, const QuantizeSettings& settings, bool leaveFreeEntry,
                    const GlobalPalette* global, const std::atomic<bool>* cancel, AnalysedFrame& out,
                    double errorBudget, IndexedPixels* ownAhead)
{
    out = AnalysedFrame{};
    out.unchanged = changes.unchanged;
    out.rect = changes.rect;
    if (changes.unchanged)
        return true;

    // The ordinals become the indices, as the palette takes the histogram's entries in order. With
    // 3 colours and some kept pixels, the palette has 4 entries, transparentIndex is 3 and each
    // 0xFF turns into 3.
    if (changes.fitsExactly()) {
        // Lossless: the palette is the colours themselves, plus one
        // transparent entry after them when some pixels are kept.
        const int colours = changes.histogram.size();
        out.palette.reserve(size_t(colours) + 1);
        for (const auto& entry : changes.histogram.entries())
            out.palette.push_back(entry.rgb);
        if (changes.hasKept) {
            out.transparentIndex = colours;
            out.palette.push_back(0);
            // With 255 colours the transparent entry is number 255, which is the marker already.
            // Without kept pixels 0xFF can be a real colour's index, so nothing is replaced then.
            if (colours != 0xFF)
                std::replace(changes.ordinals.begin(), changes.ordinals.end(), std::uint8_t(0xFF),
                             std::uint8_t(colours));
        }
        out.indices = std::move(changes.ordinals);
        classify(changes, out);
        return true;
    }

    changes.ordinals = {};
    const PixelRect& r = changes.rect;
    IndexedPixels indexed;
    // Kept pixels need a transparent entry, so a global palette without one is ruled out before
    // any error is measured. A first frame with a mean error of 4 allows up to 5 here.
    const bool globalFits =
        global && (!changes.hasKept || global->transparentIndex >= 0)
        && meanSquaredErrorAtMost(changes.histogram, global->colours, global->transparentIndex,
                                  std::max(global->meanError, kNearlyExactError) * kGlobalErrorSlack);
    if (globalFits) {
        if (!remapPixels(changes.pixels.data(), r.width, r.height, global->colours, global->transparentIndex, settings,
                         cancel, indexed))
            return false;
        out.usesGlobalPalette = true;
    } else {
        // The first frame's palette serves every later frame: it gets the
        // best libimagequant gives; the others are built from the counts.
        const int maxColours = changes.hasKept || leaveFreeEntry ? 255 : 256;
        // The first size whose error stays within errorBudget wins. When none does, the last try
        // is overwritten by a full-size palette below.
        bool fewer = false;
        if (!leaveFreeEntry && errorBudget > 0.0)
            for (const int colours : kFewerColours) {
                if (!quantizeFromHistogram(changes.pixels.data(), r.width, r.height, changes.histogram, changes.hasKept,
                                           colours, settings, cancel, indexed))
                    return false;
                fewer =
                    meanSquaredErrorAtMost(changes.histogram, indexed.palette, indexed.transparentIndex, errorBudget);
                if (fewer)
                    break;
            }
        const auto quantize = leaveFreeEntry ? quantizePixels : quantizeFromHistogram;
        QuantizeSettings chosen = settings;
        if (leaveFreeEntry)
            chosen.speed = settings.firstFrameSpeed;
        // The palette made ahead is taken only here, once the global palette and the smaller sizes
        // have failed, in place of the same work done now.
        if (!fewer && ownAhead && !leaveFreeEntry)
            indexed = std::move(*ownAhead);
        else if (!fewer
                 && !quantize(changes.pixels.data(), r.width, r.height, changes.histogram, changes.hasKept, maxColours,
                              chosen, cancel, indexed))
            return false;
    }
    out.palette = std::move(indexed.palette);
    out.transparentIndex = indexed.transparentIndex;
    out.indices = std::move(indexed.indices);
    classify(changes, out);
    return true;
}

// The settings and the colour limit must match what analyseChanges would use for a later frame,
// since it takes this result unchecked as `ownAhead`.
bool ownPaletteAhead(const FrameChanges& changes, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                     IndexedPixels& out)
{
    const PixelRect& r = changes.rect;
    return quantizeFromHistogram(changes.pixels.data(), r.width, r.height, changes.histogram, changes.hasKept,
                                 changes.hasKept ? 255 : 256, settings, cancel, out);
}

// Both arguments must describe the same frame: the indices of `first` are read side by side with
// the pixels of `changes`.
std::shared_ptr<const GlobalPalette> makeGlobalPalette(const AnalysedFrame& first, const FrameChanges& changes)
{
    auto global = std::make_shared<GlobalPalette>();
    global->colours = first.palette;
    global->transparentIndex = first.transparentIndex;
    // Later frames need a transparent entry for their kept pixels. A palette of 200 colours gets
    // it as entry 200; a full one of 256 without it can serve only frames that keep nothing.
    if (global->transparentIndex < 0 && global->colours.size() < 256) {
        global->transparentIndex = int(global->colours.size());
        global->colours.push_back(0);
    }
    global->index = PaletteLookup(global->colours, global->transparentIndex);
    // The error of the colours the first frame's pixels were given.
    double sum = 0.0;
    std::uint64_t opaque = 0;
    // A lossless frame has no error to add up, so the mean stays 0.
    if (!first.lossless)
        for (size_t i = 0; i < changes.pixels.size(); ++i) {
            const std::uint32_t p = changes.pixels[i];
            if (p == 0)
                continue;
            const std::uint32_t q = first.palette[first.indices[i]];
            const int dr = int(p >> 16 & 0xFF) - int(q >> 16 & 0xFF);
            const int dg = int(p >> 8 & 0xFF) - int(q >> 8 & 0xFF);
            const int db = int(p & 0xFF) - int(q & 0xFF);
            // Squared distance per pixel: 3 off in red and 4 in green adds 25. Kept pixels count
            // neither here nor in the divisor.
            sum += dr * dr + dg * dg + db * db;
            ++opaque;
        }
    global->meanError = opaque ? sum / double(opaque) : 0.0;
    return global;
}

} // namespace gif
