// Whether there is an animation to write.
#pragma once

struct RecorderState;

// True when the encoder would write an animation without a single frame:
// before the first recording, or after one that was stopped before any
// frame reached the encoder.
bool nothingRecorded(const RecorderState& state);
