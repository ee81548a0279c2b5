// Analysing one frame: what changed since the frame before it and which
// palette indices the changed pixels take.
#pragma once

#include "gif/frame_diff.h"
#include "gif/quantizer.h"
#include "gif/raw_frame.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

// What each pixel of a frame's rectangle holds.
enum PixelKind : std::uint8_t {
    kKept = 0,        // unchanged since the previous frame: written transparent
    kKeptShown = 1,   // unchanged, and the viewer shows its colour exactly:
                      // transparent or that colour, whichever codes better
    kExact = 2,       // changed, written with its exact colour
    kApproximate = 3, // changed, written with the nearest colour (or dithered)
};

// The file's global colour table: the first written frame's palette, plus a
// transparent entry when it has room for one.
struct GlobalPalette {
    std::vector<std::uint32_t> colours; // 0x00RRGGBB
    int transparentIndex = -1;
    PaletteLookup index;
    double meanError = 0.0; // the first frame's mean squared error with it
};

// Step one: the changed pixels' bounding rectangle, and their colours.
struct FrameChanges {
    bool unchanged = false; // same picture as the previous frame
    PixelRect rect;
    std::vector<std::uint32_t> pixels;  // per pixel of `rect`: 0 when kept, else 0xFF000000 | rgb
    std::vector<std::uint8_t> ordinals; // colour numbers, valid while there are at most 256 colours
    ColourHistogram histogram;
    bool hasKept = false;

    bool fitsExactly() const { return histogram.size() <= (hasKept ? 255 : 256); }
};

struct AnalysedFrame {
    bool unchanged = false;
    bool lossless = false;          // every changed pixel exact
    bool usesGlobalPalette = false; // `palette` is the global colour table
    bool nearestIndices = false;    // a quick frame's: no search for nearer colours than its indices
    PixelRect rect;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, with a transparent entry when needed
    int transparentIndex = -1;
    std::vector<std::uint8_t> indices; // per pixel of `rect`, kept pixels transparent
    std::vector<std::uint8_t> kinds;   // PixelKind per pixel of `rect`
};

// Only the rectangle of changed pixels is looked at; unchanged pixels inside
// it are kept (transparent), so what the viewer shows there stays exactly as
// it is. `previous` is null for the first frame.
void findChanges(const RawFrame& current, const RawFrame* previous, FrameChanges& out);

// Changes of given pixels over `rect`: 0 for a pixel kept, else
// 0xFF000000 | rgb.
void changesFromPixels(const PixelRect& rect, std::vector<std::uint32_t> pixels, FrameChanges& out);

// Turns unchanged `changes` into one kept pixel, so that a block is written.
void keepOnePixel(FrameChanges& changes);

// Step two. Exact colours when they fit in a palette. Otherwise the global
// palette when it maps these colours about as well as it mapped the first
// frame's, else a palette of the frame's own from libimagequant (keeping one
// entry free with `leaveFreeEntry`, for the first frame whose palette becomes
// the global one). A palette of its own has no more colours than keep the
// colours' mean squared error within `errorBudget` (0: as many as fit), so
// that a small change is not written finer than the picture around it.
// Returns false when `cancel` became true.
// `ownAhead`, when given, is the palette of the frame's own that
// ownPaletteAhead() made before the global palette was known: taken as it
// is where that is what would be made.
bool analyseChanges(FrameChanges& changes, const QuantizeSettings& settings, bool leaveFreeEntry,
                    const GlobalPalette* global, const std::atomic<bool>* cancel, AnalysedFrame& out,
                    double errorBudget = 0.0, IndexedPixels* ownAhead = nullptr);

// The palette of its own that analyseChanges() gives a later frame's
// changes when the global palette does not fit them (no error budget), made
// while that palette is not yet known: the same whatever it turns out to be.
// False when `cancel` became true.
bool ownPaletteAhead(const FrameChanges& changes, const QuantizeSettings& settings, const std::atomic<bool>* cancel,
                     IndexedPixels& out);

// The global palette from the analysed first frame and its changes.
std::shared_ptr<const GlobalPalette> makeGlobalPalette(const AnalysedFrame& first, const FrameChanges& changes);

} // namespace gif
