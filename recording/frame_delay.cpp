#include "recording/frame_delay.h"

#include <algorithm>
#include <limits>

std::int64_t delayBetweenCs(qint64 fromMs, qint64 toMs)
{
    const qint64 from = std::max<qint64>(fromMs, 0) / 10;
    const qint64 to = std::max<qint64>(toMs, 0) / 10;
    return std::max<qint64>(to - from, 0);
}

std::uint16_t encoderDelayCs(std::int64_t delayCs)
{
    return std::uint16_t(std::clamp<std::int64_t>(delayCs, 0, std::numeric_limits<std::uint16_t>::max()));
}
