#include "recording/pause.h"

#include "core/app_context.h"
#include "recording/frame_tick.h"
#include "recording/recorded_time.h"
#include "recording/recording_control.h"
#include "recording/stop_reach.h"
#include "recording/tray_indicator.h"
#include "ui/main_window_intents.h"

namespace {

void pause(AppContext& app)
{
    RecorderState& st = app.state;
    if (st.gate.frozen()) {
        // A preview or save holds the frames: the one it handed over stays
        // the last before the pause.
        st.gate.pictureTaken();
    } else if (!takeMissedPicture(app, recordingCs(app))) {
        // The screen's picture the ticks left untaken is the one on the
        // screen now: it is what shows while paused.
        stopRecordingAfterEncoderFailure(app);
        return;
    }
    st.clock.pause(app.platform.clock->monotonicMs());
}

} // namespace

bool recordingPaused(const AppContext& app)
{
    return recordingRuns(app) && app.state.clock.paused();
}

void togglePause(AppContext& app)
{
    if (!recordingRuns(app))
        return;
    if (app.state.clock.paused())
        app.state.clock.resume(app.platform.clock->monotonicMs());
    else
        pause(app);
    if (!recordingRuns(app))
        return; // stopped by a refused frame
    app.mainIntents.showPaused(app.state.clock.paused());
    app.mainIntents.setStatusText(runningStatusText(app.state));
    refreshRecordingTip(app);
}
