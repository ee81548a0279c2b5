/*
 * Both conversions clamp before they divide or narrow: 59 ms gives 5, -3 ms gives 0, and 70000
 * hundredths give 65535.
 */
#include "recording/frame_delay.h"

#include <algorithm>
#include <limits>

std::int64_t hundredthsOf(qint64 ms)
{
    return std::max<qint64>(ms, 0) / 10;
}

std::uint16_t encoderDelayCs(std::int64_t delayCs)
{
    return std::uint16_t(std::clamp<std::int64_t>(delayCs, 0, std::numeric_limits<std::uint16_t>::max()));
}
