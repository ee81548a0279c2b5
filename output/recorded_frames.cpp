/*
 * Treats a missing encoder like one that was given no frames.
 */
#include "output/recorded_frames.h"

#include "core/recorder_state.h"

bool nothingRecorded(const RecorderState& state)
{
    return !state.gif || state.gif->framesAdded() == 0;
}
