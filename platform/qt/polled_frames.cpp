#include "platform/qt/polled_frames.h"

#include "platform/screen.h"

PolledFrames::PolledFrames(ScreenService& screen) : screen_(screen)
{
    // The first snapshots would otherwise be the first to touch their
    // memory, which made the first ticks come late on a large screen.
    screen_.prepareSnapshots();
}

FrameUpdate PolledFrames::latest()
{
    return FrameUpdate::of(screen_.snapshotScreen());
}
