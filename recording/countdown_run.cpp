#include "recording/countdown_run.h"

#include "core/app_context.h"
#include "core/recording_hold.h"
#include "recording/recording_control.h"
#include "recording/recording_texts.h"
#include "recording/stop_reach.h"
#include "ui/countdown_window.h"

namespace {

Countdown& countdownOf(AppContext& app)
{
    return app.state.countdown;
}

qint64 nowMs(AppContext& app)
{
    return app.platform.clock->monotonicMs();
}

// Esc reaches the countdown from wherever the keyboard is, and only while it
// shows: taken from the desktop for that time alone. A desktop where taking a
// key would ask the user (a portal) gets none; the stop command still
// cancels.
void takeEsc(AppContext& app)
{
    HotkeyService& hotkeys = *app.platform.hotkeys;
    if (!hotkeys.takesKeysForAMoment())
        return;
    countdownOf(app).escHotkeyId = hotkeys.registerHotkey(
        app.mainIntents.hotkeyOwner(), app.mainIntents.hotkeyReceiver(), hotkey::kModNone, hotkey::kVkEscape);
}

void giveBackEsc(AppContext& app)
{
    std::int32_t& id = countdownOf(app).escHotkeyId;
    if (id != hotkey::kFailedId)
        app.platform.hotkeys->unregisterHotkey(app.mainIntents.hotkeyOwner(), id);
    id = hotkey::kFailedId;
}

void destroyWindow(AppContext& app)
{
    CountdownWindow* window = app.countdownWindow;
    app.countdownWindow = nullptr;
    if (!window)
        return;
    window->时钟_倒计时->setIntervalMs(0);
    window->hide();
    window->deleteLater();
}

void showRemaining(AppContext& app, int seconds)
{
    if (app.countdownWindow && app.countdownWindow->seconds() != seconds)
        app.countdownWindow->setSeconds(seconds);
    const QString text = recording_text::kCountingDown.arg(seconds);
    if (app.mainIntents.statusText() != text)
        app.mainIntents.setStatusText(text);
}

// The count is over: the window leaves the screen first, and the recording
// begins once the screen no longer shows it, so no frame holds it.
void finishCountdown(AppContext& app)
{
    Countdown& countdown = countdownOf(app);
    countdown.phase = Countdown::Phase::Hiding;
    CountdownWindow* window = app.countdownWindow;
    window->时钟_倒计时->setIntervalMs(0);
    const auto handle = WindowHandle(window->winId());
    window->hide();
    const std::uint32_t generation = countdown.generation;
    AppContext* a = &app;
    app.platform.screen->awaitWindowGone(handle, [a, generation] {
        Countdown& c = countdownOf(*a);
        // Called off (or another begun) meanwhile.
        if (c.phase != Countdown::Phase::Hiding || c.generation != generation)
            return;
        c.phase = Countdown::Phase::Idle;
        giveBackEsc(*a);
        destroyWindow(*a);
        // A selection begun during the countdown would put its overlay into
        // the frames and its area back after the start.
        if (a->endSelection)
            a->endSelection();
        beginRecording(*a, c.intervalMs);
    });
}

} // namespace

bool countdownRuns(const AppContext& app)
{
    return app.state.countdown.runs();
}

void beginCountdown(AppContext& app, int intervalMs)
{
    Countdown& countdown = countdownOf(app);
    countdown.phase = Countdown::Phase::Counting;
    ++countdown.generation;
    countdown.intervalMs = intervalMs;
    countdown.endMs = nowMs(app) + qint64(countdown.seconds) * 1000;

    // The commands of a recording: Stop (which calls the countdown off) is
    // offered, Start is not.
    app.mainIntents.setRecordingControlsEnabled(true);
    // Out of the way as during the recording, unless its Stop button is the
    // only way to stop.
    if (stopReachableWhileHidden(app))
        app.mainIntents.hideWindow();

    const CaptureRect& r = app.state.captureRect;
    auto* window =
        new CountdownWindow(QRect(r.left, r.top, r.width(), r.height()), countdown.seconds, app.mainIntents.asOwner());
    app.countdownWindow = window;
    AppContext* a = &app;
    QObject::connect(window->时钟_倒计时, &IntervalTimer::tick, window, [a] { onCountdownTick(*a); });
    window->show();
    showRemaining(app, countdown.seconds);
    takeEsc(app);
}

void onCountdownTick(AppContext& app)
{
    const Countdown& countdown = countdownOf(app);
    if (countdown.phase != Countdown::Phase::Counting || !app.countdownWindow)
        return;
    const int remaining = countdown.remainingSeconds(nowMs(app));
    if (remaining > 0) {
        showRemaining(app, remaining);
        return;
    }
    // A save of the last recording that is still being written would lose
    // its frames to the new recording: the count waits at 0 until it is done.
    if (recordingHeld(app.state)) {
        showRemaining(app, 0);
        return;
    }
    finishCountdown(app);
}

void cancelCountdown(AppContext& app)
{
    Countdown& countdown = countdownOf(app);
    if (!countdown.runs())
        return;
    countdown.phase = Countdown::Phase::Idle;
    giveBackEsc(app);
    destroyWindow(app);
    app.mainIntents.showAtNormalPlace();
    app.mainIntents.setRecordingControlsEnabled(false);
    app.mainIntents.setStatusText(recording_text::kCountdownCancelled);
}

bool isCountdownEsc(const AppContext& app, int hotkeyId)
{
    return hotkeyId != hotkey::kFailedId && hotkeyId == app.state.countdown.escHotkeyId;
}
