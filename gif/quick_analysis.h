// The cheap analysis of a frame, for a recorder that has more frames than
// the workers can follow: the changed pixels keep their exact colours when
// they have few, else they take the nearest colour of a fixed colour cube,
// without error diffusion. No colour counts, no palette search, no dither:
// a few operations a pixel, so that more frames are kept in the same time
// (a picture that follows the screen beats a finer one that stays longer).
#pragma once

#include "gif/frame_analysis.h"
#include "gif/raw_frame.h"

namespace gif {

// The fixed palette quick frames take when their colours do not fit: 6
// levels of red and blue and 7 of green (the eye tells green apart best).
constexpr int kQuickRedLevels = 6;
constexpr int kQuickGreenLevels = 7;
constexpr int kQuickBlueLevels = 6;

// What changed in `current` against `previous` (null: the whole frame),
// analysed as above. The indices are the table's nearest colours already.
void analyseQuickly(const RawFrame& current, const RawFrame* previous, AnalysedFrame& out);

} // namespace gif
