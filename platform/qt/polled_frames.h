// The frame source of a screen that is polled: a snapshot of the whole
// desktop on every tick. The tick's comparison with the last picture finds
// whether it changed.
#pragma once

#include "platform/frame_source.h"

class ScreenService;

class PolledFrames : public FrameSource {
public:
    // Gets the screen's snapshots ready, so that the first ticks of the
    // recording cost no more than the later ones.
    explicit PolledFrames(ScreenService& screen);
    FrameUpdate latest() override;

private:
    ScreenService& screen_;
};
