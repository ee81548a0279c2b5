// Frame delays in hundredths of a second, measured on the monotonic clock.
// A frame's delay is the time it was on the screen. The moments a frame
// starts and ends are counted in whole hundredths since the recording's start
// (rounded down), so the remainders carry over from frame to frame and the
// delays add up to the recording's length: a 55 ms interval gives 5, 6, 5, 6.
#pragma once

#include <QtGlobal>
#include <cstdint>

// Whole hundredths in `ms` since the recording's start (0 before it).
std::int64_t hundredthsOf(qint64 ms);

// The delay handed to the encoder, which holds 16 bits: a longer delay is
// passed as the longest one (65535) rather than as its low 16 bits, which
// would turn a long still period into a short flash; a negative one as 0.
std::uint16_t encoderDelayCs(std::int64_t delayCs);
