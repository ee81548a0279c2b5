#include "platform/screen.h"

#include "platform/qt/polled_frames.h"

std::unique_ptr<FrameSource> ScreenService::openFrames(const CaptureRect&)
{
    return std::make_unique<PolledFrames>(*this);
}
