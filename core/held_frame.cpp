/*
 * Tracks how much of one frame's screen time was handed over: hold starts the count and handOver
 * moves it forward.
 */
#include "core/held_frame.h"

#include <algorithm>

void HeldFrame::hold(Picture frame, std::int64_t startCs)
{
    picture_ = std::move(frame);
    startCs_ = startCs;
    fromCs_ = startCs;
    handedOver_ = false;
}

void HeldFrame::drop()
{
    *this = HeldFrame{};
}

std::int64_t HeldFrame::endFor(std::int64_t nowCs, std::int64_t shortestCs) const
{
    // With start 100 and shortest 2, now 101 gives 102.
    return std::max(nowCs, startCs_ + shortestCs);
}

std::int64_t HeldFrame::delayUntil(std::int64_t untilCs) const
{
    return std::max<std::int64_t>(untilCs - fromCs_, 0);
}

void HeldFrame::handOver(std::int64_t delayCs)
{
    fromCs_ += delayCs;
    handedOver_ = true;
}
