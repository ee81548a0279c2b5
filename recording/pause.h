// Pausing a running recording: while paused, no frame is taken and no time
// is recorded, so the file plays as if the pause never happened. The frame
// on the screen when the pause began shows on until the resume, for its
// time before the pause only; the automatic stop's limits count recorded
// time only.
#pragma once

struct AppContext;

// Whether a recording runs and is paused.
bool recordingPaused(const AppContext& app);

// Pauses a running recording, or resumes a paused one; nothing without a
// recording.
void togglePause(AppContext& app);
