/*
 * Measures recorded time from the caller's timestamps by subtracting the start and the pauses.
 */
#include "core/recording_clock.h"

void RecordingClock::start(qint64 nowMs)
{
    *this = RecordingClock{};
    startMs_ = nowMs;
}

qint64 RecordingClock::recordedMs(qint64 nowMs) const
{
    // A running pause freezes the time at its start. Started at 1000, paused at 4000 and resumed
    // at 6000, the clock reads 3000 during the pause and 9000 - 1000 - 2000 = 6000 at 9000.
    const qint64 upTo = paused_ ? pauseFromMs_ : nowMs;
    return upTo - startMs_ - pausedMs_;
}

void RecordingClock::pause(qint64 nowMs)
{
    if (paused_)
        return;
    paused_ = true;
    pauseFromMs_ = nowMs;
}

void RecordingClock::resume(qint64 nowMs)
{
    if (!paused_)
        return;
    paused_ = false;
    pausedMs_ += nowMs - pauseFromMs_;
}
