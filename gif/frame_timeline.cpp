#include "gif/frame_timeline.h"

#include <cstddef>

namespace gif {

std::vector<WrittenFrame> planTimeline(const std::vector<FrameTiming>& frames)
{
    std::vector<WrittenFrame> written;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameTiming& frame = frames[i];
        const bool last = i + 1 == frames.size();
        if (frame.shortDelay && !last)
            continue; // its delay went to the next frame
        if (frame.unchanged && !written.empty()) {
            written.back().delayCs = addDelays(written.back().delayCs, frame.delayCs);
            continue;
        }
        std::uint16_t delay = frame.delayCs;
        if (frame.shortDelay) {
            // The last frame, lengthened to the shortest delay viewers keep;
            // the frame before gives up that time if it can spare it, so the
            // file still lasts as long as the frames' delays add up to.
            delay = kMinDelayCs;
            const auto extra = std::uint16_t(kMinDelayCs - frame.delayCs);
            if (!written.empty() && written.back().delayCs >= kMinDelayCs + extra)
                written.back().delayCs = std::uint16_t(written.back().delayCs - extra);
        }
        if (frame.leadCs > 0 && !written.empty()) {
            std::uint16_t& before = written.back().delayCs;
            before = before > frame.leadCs ? std::uint16_t(before - frame.leadCs) : 0;
        }
        written.push_back({int(i), delay});
    }
    return written;
}

} // namespace gif
