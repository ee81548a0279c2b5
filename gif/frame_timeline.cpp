#include "gif/frame_timeline.h"

#include <algorithm>

namespace gif {

std::vector<WrittenFrame> planTimeline(const std::vector<FrameTiming>& frames)
{
    std::vector<WrittenFrame> written;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameTiming& frame = frames[i];
        const bool last = i + 1 == frames.size();
        if (frame.shortDelay && !last)
            continue; // its delay went to the next frame
        if (frame.unchanged && !written.empty()) {
            written.back().delayCs = addDelays(written.back().delayCs, frame.delayCs);
            continue;
        }
        const std::uint16_t delay = frame.shortDelay ? std::max(frame.delayCs, kMinDelayCs) : frame.delayCs;
        written.push_back({int(i), delay});
    }
    return written;
}

} // namespace gif
