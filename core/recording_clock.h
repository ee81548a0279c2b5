// The recording's time: milliseconds on the monotonic clock since its start,
// without the time it spent paused. The frames' delays, the elapsed seconds
// and the time limit are all measured on it, so a paused recording adds no
// time, and a wall clock passing the full hour (or being set) cannot make
// them jump.
#pragma once

#include <QtGlobal>

class RecordingClock {
public:
    // A recording starts at `nowMs` (monotonic), not paused.
    void start(qint64 nowMs);
    // Recorded time at `nowMs`: stands still while paused.
    qint64 recordedMs(qint64 nowMs) const;
    // When the recording started (monotonic), pauses included since.
    qint64 startedAtMs() const { return startMs_; }

    bool paused() const { return paused_; }
    // Both do nothing when already so.
    void pause(qint64 nowMs);
    void resume(qint64 nowMs);

private:
    qint64 startMs_ = 0;
    qint64 pausedMs_ = 0;    // the ended pauses together
    qint64 pauseFromMs_ = 0; // the running pause's start
    bool paused_ = false;
};
