// The newest frame of a recording, held back from the encoder until its time
// on the screen ends: at the next change or at the stop. A preview or save of
// a running recording hands over its time so far and goes on holding it; the
// rest of its time follows later as the same picture, which the encoder folds
// into the frame it already has.
#pragma once

#include "platform/picture.h"

#include <QtGlobal>

struct AppContext;
struct RecorderState;

// ms since the recording's start, on the monotonic clock.
qint64 recordingMs(AppContext& app);

// Holds `frame`, on the screen from `shownFromMs` (ms since the start).
void holdFrame(RecorderState& st, Picture frame, qint64 shownFromMs);

// Hands the held frame's time up to `untilMs` to the encoder and goes on
// holding it. False when the encoder refused the frame: the frame is then
// dropped and, unless it was handed over before, no longer counted.
bool handOverHeldFrame(RecorderState& st, qint64 untilMs);

void dropHeldFrame(RecorderState& st);

// For a preview or save: the frame on the screen goes to the encoder with its
// time so far, so the file ends with it. A refusal stops the recording.
void includeHeldFrame(AppContext& app);
