#include "recording/frame_tick.h"

#include "core/app_context.h"
#include "recording/frame_assembly.h"
#include "recording/held_frame.h"
#include "recording/recorded_time.h"
#include "recording/recording_control.h"
#include "recording/stop_reach.h"
#include "recording/tray_indicator.h"
#include "ui/main_window_intents.h"

#include <cstring>

namespace {

// Equal length and equal bytes; stops at the first difference. A snapshot
// that shares the last one's bytes (the screen service hands out the same
// picture for a still screen) is equal without a look.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    return a.isEmpty() || a.constData() == b.constData()
           || std::memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Takes this tick's frame and holds it; the frame it replaces goes to the
// encoder with its time on the screen, up to `nowCs`. False when the encoder
// refused that frame.
bool captureFrame(AppContext& app, const Picture& snapshot, int mx, int my, std::int64_t nowCs)
{
    RecorderState& st = app.state;
    ScreenService& screen = *app.platform.screen;

    st.lastScreen = snapshot; // shares the bytes; neither is written to
    st.lastMouseX = mx;
    st.lastMouseY = my;
    st.gate.pictureTaken();

    std::int64_t startCs = 0;
    if (!endHeldFrame(st, nowCs, startCs))
        return false;

    if (app.mainIntents.followsMouse()) {
        st.captureRect.left = screen.mouseX();
        st.captureRect.top = screen.mouseY();
        // The area moves whole, so it is still an area for the next start.
        st.captureRect.right = st.captureRect.left + st.areaWidth;
        st.captureRect.bottom = st.captureRect.top + st.areaHeight;
    }

    st.held.hold(assembleFrame(app, snapshot, mx, my), startCs);
    st.frameCount += 1;
    st.pacer.taken(nowCs);
    return true;
}

// Takes a frame when the screen or the pointer changed since the last one.
// Unchanged: the screen still shows the last picture, and only the pointer
// may have moved. Before the first picture came there is nothing to show.
// False when the encoder refused the frame this one ends.
bool takeChange(AppContext& app, FrameUpdate update, std::int64_t nowCs)
{
    RecorderState& st = app.state;
    ScreenService& screen = *app.platform.screen;
    const bool unchanged = update.kind != FrameUpdate::Kind::NewPicture;
    if (unchanged && st.lastScreen.isEmpty())
        return true;
    const Picture snapshot = unchanged ? st.lastScreen : std::move(update.picture);
    const int mx = screen.mouseX();
    const int my = screen.mouseY();
    const bool changed =
        (!unchanged && !sameBytes(snapshot, st.lastScreen)) || mx != st.lastMouseX || my != st.lastMouseY;
    if (!changed) {
        st.pacer.screenStill(st.gif->isBehind());
        return true;
    }
    return captureFrame(app, snapshot, mx, my, nowCs);
}

bool frameLimitReached(const RecorderState& st)
{
    return st.stopByFramesOn == 1 && st.stopFrameCount > 0 && st.frameCount >= st.stopFrameCount;
}

} // namespace

bool takeMissedPicture(AppContext& app, std::int64_t nowCs)
{
    RecorderState& st = app.state;
    const bool missed = st.gate.takeMissed();
    // A frame past the frame limit is never taken.
    if (!missed || !st.frames || frameLimitReached(st))
        return true;
    FrameUpdate update = st.frames->latest();
    return update.kind == FrameUpdate::Kind::Ended || takeChange(app, std::move(update), nowCs);
}

void onRecordingTick(AppContext& app)
{
    RecorderState& st = app.state;
    MainWindowIntents& m = app.mainIntents;
    // The moment the snapshot shows: a frame taken now ends the one before.
    const std::int64_t nowCs = recordingCs(app);
    // While paused the recorded time stands still: the encoder's pace is
    // measured again once it goes on.
    const bool paused = st.clock.paused();
    if (!paused)
        st.pacer.observe(nowCs, st.gif->framesEncoded(), st.gif->isBehind());

    bool stopped = false;
    if (st.gif->failed()) {
        // The encoder's work failed: what it holds stays saveable.
        stopRecordingAfterEncoderFailure(app);
        stopped = true;
    } else if (paused) {
        // No picture is looked at. A screen that pushes its pictures keeps
        // only its newest one meanwhile, the screen as it is at the resume.
    } else if (st.gate.frozen() || (!st.held.isEmpty() && (!st.gif->hasRoomForFrame() || !st.pacer.allows(nowCs)))) {
        // The encoder lags behind, or a write waits for it to catch up with
        // the frames taken so far: rather than wait for it (the tick would
        // come late and the clock with it), the frame on the screen stays
        // there longer, and while the encoder cannot follow the frames come
        // evenly at its pace. The last screen stays as it was, so a change
        // is taken at the next tick that takes frames, or at the stop.
        st.gate.missPicture();
    } else {
        FrameUpdate update = st.frames->latest();
        if (update.kind == FrameUpdate::Kind::Ended) {
            // What was recorded stays saveable.
            stopRecordingAfterSourceEnded(app, update.reason);
            stopped = true;
        } else if (!takeChange(app, std::move(update), nowCs)) {
            stopRecordingAfterEncoderFailure(app);
            stopped = true;
        }
    }

    // Seconds on the monotonic clock: the wall clock's minute and second
    // wrap at the full hour, and the wall clock may be set while recording.
    st.elapsedSeconds = recordedSeconds(app);

    // Every tick at or past a limit stops, so a limit lowered below what is
    // recorded stops at once and a late tick cannot skip it.
    if (!stopped && frameLimitReached(st)) {
        stopRecording(app);
        stopped = true;
    }
    if (!stopped && st.stopByTimeOn == 1 && st.stopSeconds > 0 && st.elapsedSeconds >= st.stopSeconds) {
        stopRecording(app);
        stopped = true;
    }

    m.showFrameCount(st.frameCount);
    m.showElapsedSeconds(st.elapsedSeconds);
    if (!stopped) {
        m.setStatusText(runningStatusText(st));
        refreshRecordingTip(app);
    }
}
