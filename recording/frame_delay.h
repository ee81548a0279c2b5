// Frame delays in hundredths of a second, measured on the monotonic clock.
// A frame's delay is the time it was on the screen. Its start and its end are
// taken in ms since the recording's start and each is rounded down to whole
// hundredths, so the remainders carry over from frame to frame and the delays
// add up to the recording's length (a 55 ms interval gives 5, 6, 5, 6, ...).
#pragma once

#include <QtGlobal>
#include <cstdint>

// Hundredths between two moments in ms since the recording's start; 0 when
// `toMs` is not after `fromMs`.
std::int64_t delayBetweenCs(qint64 fromMs, qint64 toMs);

// The delay handed to the encoder, which holds 16 bits: a longer delay is
// passed as the longest one (65535) rather than as its low 16 bits, which
// would turn a long still period into a short flash; a negative one as 0.
std::uint16_t encoderDelayCs(std::int64_t delayCs);
