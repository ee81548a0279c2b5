// Whether there is an animation to write.
#pragma once

struct RecorderState;

// True when a save would write an animation without a single frame: before
// the first recording, or after one that was stopped before any frame
// reached the encoder; never while a frame is held on the screen.
bool nothingRecorded(const RecorderState& state);
