#include "recording/held_frame.h"

#include "core/app_context.h"
#include "platform/gif_encoder.h"
#include "recording/frame_delay.h"
#include "recording/frame_tick.h"
#include "recording/recording_control.h"

#include <algorithm>

std::int64_t recordingCs(AppContext& app)
{
    return hundredthsOf(app.platform.clock->monotonicMs() - app.state.startMonotonicMs);
}

void holdFrame(RecorderState& st, Picture frame, std::int64_t startCs)
{
    st.heldFrame = std::move(frame);
    st.heldStartCs = startCs;
    st.heldFromCs = startCs;
    st.heldHandedOver = 0;
}

bool endHeldFrame(RecorderState& st, std::int64_t nowCs, std::int64_t& nextStartCs)
{
    if (st.heldFrame.isEmpty()) {
        nextStartCs = 0;
        return true;
    }
    if (st.heldHandedOver == 0 && nowCs < st.heldStartCs) {
        // Its turn never came: the new frame takes its place, and the count
        // says the frames kept.
        nextStartCs = st.heldStartCs;
        dropHeldFrame(st);
        st.frameCount -= 1;
        return true;
    }
    const std::int64_t endCs = std::max(nowCs, st.heldStartCs + gif::kMinDelayCs);
    if (!handOverHeldFrame(st, endCs))
        return false;
    nextStartCs = endCs;
    return true;
}

bool handOverHeldFrame(RecorderState& st, std::int64_t untilCs)
{
    if (st.heldFrame.isEmpty())
        return true;
    const std::int64_t delayCs = std::max<std::int64_t>(untilCs - st.heldFromCs, 0);
    if (st.heldHandedOver == 1 && delayCs == 0)
        return true; // nothing new since it was handed over
    st.frameInfo.delay = encoderDelayCs(delayCs);
    // Behind the screen, more frames of a cheaper kind keep the file closer
    // to what it showed.
    st.frameInfo.quick = st.pacer.overloaded() || st.gif->isBehind();
    if (!st.gif->addFrameWithoutWaiting(st.frameInfo, st.heldFrame)) {
        if (st.heldHandedOver == 0)
            st.frameCount -= 1;
        dropHeldFrame(st);
        return false;
    }
    st.heldFromCs += delayCs;
    st.heldHandedOver = 1;
    return true;
}

void dropHeldFrame(RecorderState& st)
{
    st.heldFrame.clear();
    st.heldStartCs = 0;
    st.heldFromCs = 0;
    st.heldHandedOver = 0;
}

FramesFrozenForWrite::FramesFrozenForWrite(AppContext& app) : state_(app.state)
{
    ++state_.framesFrozen;
    // The picture the ticks left untaken while the encoder lagged, as at the
    // stop, then the frame on the screen with its time so far.
    const std::int64_t nowCs = recordingCs(app);
    if (!takeMissedPicture(app, nowCs) || !handOverHeldFrame(state_, nowCs))
        stopRecordingAfterEncoderFailure(app);
}

FramesFrozenForWrite::~FramesFrozenForWrite()
{
    --state_.framesFrozen;
}
