#include "recording/held_frame.h"

#include "core/app_context.h"
#include "platform/gif_encoder.h"
#include "recording/frame_delay.h"
#include "recording/frame_tick.h"
#include "recording/recorded_time.h"
#include "recording/recording_control.h"

bool endHeldFrame(RecorderState& st, std::int64_t nowCs, std::int64_t& nextStartCs)
{
    if (st.held.isEmpty()) {
        nextStartCs = 0;
        return true;
    }
    if (st.held.neverShownBy(nowCs)) {
        // Its turn never came: the new frame takes its place, and the count
        // says the frames kept.
        nextStartCs = st.held.startCs();
        st.held.drop();
        st.frameCount -= 1;
        return true;
    }
    const std::int64_t endCs = st.held.endFor(nowCs, gif::kMinDelayCs);
    if (!handOverHeldFrame(st, endCs))
        return false;
    nextStartCs = endCs;
    return true;
}

bool handOverHeldFrame(RecorderState& st, std::int64_t untilCs)
{
    if (st.held.isEmpty() || st.held.nothingNewUntil(untilCs))
        return true;
    const std::int64_t delayCs = st.held.delayUntil(untilCs);
    st.frameInfo.delay = encoderDelayCs(delayCs);
    // Behind the screen, more frames of a cheaper kind keep the file closer
    // to what it showed.
    st.frameInfo.quick = st.pacer.overloaded() || st.gif->isBehind();
    if (!st.gif->addFrameWithoutWaiting(st.frameInfo, st.held.picture())) {
        if (!st.held.handedOver())
            st.frameCount -= 1;
        st.held.drop();
        return false;
    }
    st.held.handOver(delayCs);
    return true;
}

FramesFrozenForWrite::FramesFrozenForWrite(AppContext& app) : state_(app.state)
{
    state_.gate.freeze();
    // The picture the ticks left untaken while the encoder lagged, as at the
    // stop, then the frame on the screen with its time so far.
    const std::int64_t nowCs = recordingCs(app);
    if (!takeMissedPicture(app, nowCs) || !handOverHeldFrame(state_, nowCs))
        stopRecordingAfterEncoderFailure(app);
}

FramesFrozenForWrite::~FramesFrozenForWrite()
{
    state_.gate.thaw();
}
