// The countdown before a recording (core/countdown.h): begun by a start that
// passed its checks when a countdown is set, it shows the seconds beside the
// area and counts them on the monotonic clock; when the count is over, its
// window is taken off the screen and the recording begins once the screen
// no longer shows it. Esc (taken from the desktop only while the countdown
// shows) and the stop command cancel it.
#pragma once

struct AppContext;

bool countdownRuns(const AppContext& app);

// Starts counting; the recording then begins with `intervalMs` as its frame
// interval.
void beginCountdown(AppContext& app, int intervalMs);

// The countdown window's timer: the seconds shown follow the clock; at 0 the
// recording begins (once a save of the last recording in progress is done).
void onCountdownTick(AppContext& app);

// Calls the countdown off: no recording begins, the main window comes back
// and says so. Nothing while none runs.
void cancelCountdown(AppContext& app);

// Whether `hotkeyId` is the countdown's Esc.
bool isCountdownEsc(const AppContext& app, int hotkeyId);
