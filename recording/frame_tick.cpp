#include "recording/frame_tick.h"

#include "app/app_context.h"
#include "recording/frame_assembly.h"
#include "recording/frame_delay.h"
#include "recording/frame_interval.h"
#include "recording/recording_control.h"
#include "ui/main_window.h"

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

// Adds a frame for this tick; true when the frame limit stopped the recording.
bool addFrame(AppContext& app, const Picture& snapshot, int mx, int my, int intervalMs)
{
    RecorderState& st = app.state;
    ScreenService& screen = *app.platform.screen;

    st.lastScreen = snapshot;  // shares the bytes; neither is written to
    st.lastMouseX = mx;
    st.lastMouseY = my;

    if (app.main.选择框_跟随鼠标->isChecked()) {
        st.captureRect.left = screen.mouseX();
        st.captureRect.top = screen.mouseY();
        // The area moves whole, so it is still an area for the next start.
        st.captureRect.right = st.captureRect.left + st.areaWidth;
        st.captureRect.bottom = st.captureRect.top + st.areaHeight;
    }

    Picture frame = assembleFrame(app, snapshot, mx, my);
    st.frameInfo.delay = encoderDelayCs(st.pendingDelay);
    st.pendingDelay = delayOfOneTickCs(intervalMs);
    st.gif->addFrame(st.frameInfo, frame);
    frame.clear();
    st.frameCount += 1;

    // A limit lowered below the count while recording stops at the next frame.
    if (st.stopByFramesOn == 1 && st.stopFrameCount > 0 && st.frameCount >= st.stopFrameCount) {
        stopRecording(app);
        return true;
    }
    return false;
}

} // namespace

void onRecordingTick(AppContext& app)
{
    RecorderState& st = app.state;
    MainWindow& m = app.main;
    ScreenService& screen = *app.platform.screen;
    const int intervalMs = frameIntervalMs(m);

    Picture snapshot = screen.snapshotScreen();
    const int mx = screen.mouseX();
    const int my = screen.mouseY();

    bool stopped = false;
    const bool changed = !sameBytes(snapshot, st.lastScreen) || mx != st.lastMouseX || my != st.lastMouseY;
    if (changed)
        stopped = addFrame(app, snapshot, mx, my, intervalMs);
    else
        st.pendingDelay = lengthenedDelayCs(st.pendingDelay, intervalMs);
    snapshot.clear();

    // Seconds on the monotonic clock: the wall clock's minute and second
    // wrap at the full hour, and the wall clock may be set while recording.
    st.elapsedSeconds = std::int32_t((app.platform.clock->monotonicMs() - st.startMonotonicMs) / 1000);

    // The first tick at or past the limit stops, so a late tick cannot skip it.
    if (!stopped && st.stopByTimeOn == 1 && st.stopSeconds > 0 && st.elapsedSeconds >= st.stopSeconds) {
        stopRecording(app);
        stopped = true;
    }

    m.状态条1->setPartText(1, QString::number(st.frameCount));
    m.状态条1->setPartText(3, QString::number(st.elapsedSeconds));
    if (!stopped)
        m.setStatusText(QStringLiteral("正在录制..."));
}
