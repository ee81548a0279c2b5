// The recording timer's tick: the screen's newest picture, change test, frame assembly.
#pragma once

#include <cstdint>

struct AppContext;

void onRecordingTick(AppContext& app);

// At the stop, `nowCs` into the recording: when ticks since the last frame
// did not look at the screen (the encoder had no room), the screen's newest
// picture is taken as the last frame if it changed, so the recording ends
// with what the screen showed. Not past the frame limit. False when the
// encoder refused the frame it ends.
bool takeMissedPicture(AppContext& app, std::int64_t nowCs);
