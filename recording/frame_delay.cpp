#include "recording/frame_delay.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t delayOfOneTickCs(int intervalMs)
{
    return intervalMs / 10;
}

std::int32_t lengthenedDelayCs(std::int32_t pendingDelayCs, int intervalMs)
{
    const double sum = std::trunc(double(pendingDelayCs) + double(intervalMs) / 10.0);
    const double lowest = double(std::numeric_limits<std::int32_t>::min());
    const double highest = double(std::numeric_limits<std::int32_t>::max());
    return std::int32_t(std::clamp(sum, lowest, highest));
}

std::uint16_t encoderDelayCs(std::int32_t pendingDelayCs)
{
    return std::uint16_t(std::clamp<std::int32_t>(pendingDelayCs, 0, std::numeric_limits<std::uint16_t>::max()));
}
