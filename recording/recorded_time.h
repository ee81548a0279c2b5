// The running recording's time so far, on its clock (core/recording_clock.h):
// the pauses are left out.
#pragma once

#include <cstdint>

struct AppContext;

// Whole hundredths since the start (rounded down).
std::int64_t recordingCs(AppContext& app);
// Whole seconds since the start (rounded down).
std::int32_t recordedSeconds(AppContext& app);
