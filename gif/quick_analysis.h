// The cheap analysis of a frame, for a recorder that has more frames than
// the workers can follow: the changed pixels keep their exact colours when
// they have few, else they take the nearest colour of the file's global
// palette (the first frame's, through a table of 15-bit colours made once),
// or of a fixed colour cube when there is none that fits, without error
// diffusion. No colour counts, no palette search, no dither: a few
// operations a pixel, so that more frames are kept in the same time (a
// picture that follows the screen beats a finer one that stays longer).
#pragma once

#include "gif/frame_analysis.h"
#include "gif/raw_frame.h"

#include <memory>

namespace gif {

// The fixed palette quick frames take when their colours do not fit: 6
// levels of red and blue and 7 of green (the eye tells green apart best).
constexpr int kQuickRedLevels = 6;
constexpr int kQuickGreenLevels = 7;
constexpr int kQuickBlueLevels = 6;

// The global palette's entry nearest to each colour of 5 bits a channel.
class QuickPalette {
public:
    explicit QuickPalette(std::shared_ptr<const GlobalPalette> global);
    const GlobalPalette& global() const { return *global_; }
    std::uint8_t nearest(std::uint32_t rgb) const
    {
        return nearest_[size_t((rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x03E0) | (rgb >> 3 & 0x001F))];
    }

private:
    std::shared_ptr<const GlobalPalette> global_;
    std::vector<std::uint8_t> nearest_;
};

// What changed in `current` against `previous` (null: the whole frame),
// analysed as above; `palette` may be null.
void analyseQuickly(const RawFrame& current, const RawFrame* previous, const QuickPalette* palette, AnalysedFrame& out);

} // namespace gif
