// Frame delays in hundredths of a second. A frame carries the time since the
// previous frame was added: one interval for the tick that adds it and one
// more for every still tick before it.
#pragma once

#include <cstdint>

// The delay the next frame carries when the current tick adds a frame:
// interval / 10, truncated toward zero.
std::int32_t delayOfOneTickCs(int intervalMs);

// The pending delay after a still tick: interval / 10 added in floating
// point, then truncated (55 ms adds 5 to a non-negative delay). Saturates at
// the limits of 32 bits instead of overflowing.
std::int32_t lengthenedDelayCs(std::int32_t pendingDelayCs, int intervalMs);

// The delay handed to the encoder, which holds 16 bits: a longer delay is
// passed as the longest one (65535) rather than as its low 16 bits, which
// would turn a long still period into a short flash; a negative one as 0.
std::uint16_t encoderDelayCs(std::int32_t pendingDelayCs);
