#include "output/recorded_frames.h"

#include "core/recorder_state.h"

bool nothingRecorded(const RecorderState& state)
{
    // The frame on the screen while a recording runs is not in the encoder
    // yet, but a save writes it.
    return (!state.gif || state.gif->framesAdded() == 0) && state.heldFrame.isEmpty();
}
