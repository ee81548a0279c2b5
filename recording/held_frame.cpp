#include "recording/held_frame.h"

#include "app/app_context.h"
#include "recording/frame_delay.h"
#include "recording/recording_control.h"

qint64 recordingMs(AppContext& app)
{
    return app.platform.clock->monotonicMs() - app.state.startMonotonicMs;
}

void holdFrame(RecorderState& st, Picture frame, qint64 shownFromMs)
{
    st.heldFrame = std::move(frame);
    st.heldFromMs = shownFromMs;
    st.heldHandedOver = 0;
}

bool handOverHeldFrame(RecorderState& st, qint64 untilMs)
{
    if (st.heldFrame.isEmpty())
        return true;
    const std::int64_t delayCs = delayBetweenCs(st.heldFromMs, untilMs);
    if (st.heldHandedOver == 1 && delayCs == 0)
        return true; // nothing new since it was handed over
    st.frameInfo.delay = encoderDelayCs(delayCs);
    if (!st.gif->addFrame(st.frameInfo, st.heldFrame)) {
        if (st.heldHandedOver == 0)
            st.frameCount -= 1;
        dropHeldFrame(st);
        return false;
    }
    st.heldFromMs = untilMs;
    st.heldHandedOver = 1;
    return true;
}

void dropHeldFrame(RecorderState& st)
{
    st.heldFrame.clear();
    st.heldFromMs = 0;
    st.heldHandedOver = 0;
}

void includeHeldFrame(AppContext& app)
{
    if (!handOverHeldFrame(app.state, recordingMs(app)))
        stopRecordingAfterEncoderFailure(app);
}
