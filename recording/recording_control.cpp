#include "recording/recording_control.h"

#include "core/app_context.h"
#include "core/core_texts.h"
#include "core/failure_report.h"
#include "core/recording_hold.h"
#include "platform/allocator_tuning.h"
#include "platform/failure.h"
#include "recording/frame_tick.h"
#include "recording/held_frame.h"
#include "recording/own_window_mask.h"
#include "recording/recorded_area.h"
#include "recording/recorded_time.h"
#include "recording/recording_texts.h"
#include "recording/stop_reach.h"
#include "recording/tray_indicator.h"
#include "recording/watermark.h"
#include "ui/main_window.h"

#include <QCoreApplication>

namespace {

const QString& kTitle = core_text::kMessageTitle;

// Says that the encoder failed or refused a frame, and why.
void showEncoderFailure(AppContext& app)
{
    const Failure failure = app.state.gif->workFailure().value_or(Failure{Failure::Cause::FrameRefused, {}, -1, {}});
    showFailure(app.main, encoderFailureText(), failure);
}

// Why a recording ends: asked to (the stop command, a limit), the encoder
// refused or failed on a frame before, or the screen's pictures ended.
enum class EndCause { Asked, EncoderFailed, SourceEnded };

// The screen's pictures ended (the desktop refused or ended the screen
// cast, the stream broke): said in the status text, with the reason as its
// tool tip, and then in a message box. A recording that got no frame at all
// recorded nothing and leaves nothing to save.
Failure sourceEndedFailure(const QString& reason)
{
    return Failure{Failure::Cause::SourceEnded, {}, -1, reason};
}

void showSourceEnded(AppContext& app, const QString& reason)
{
    if (app.state.frameCount == 0)
        app.state.hasUnsavedRecording = 0;
    showFailure(app.main, sourceEndedText(), sourceEndedFailure(reason));
}

void boxSourceEnded(AppContext& app, const QString& reason)
{
    app.platform.dialogs->messageBox(
        QStringLiteral("%1\n%2").arg(sourceEndedText(), failureReason(sourceEndedFailure(reason))), kTitle,
        msgbox::Buttons::Ok);
}

// Ends the recording. The status text says why it ended when that was not
// asked for, and says that the encoder failed whenever the frame on the
// screen is refused now.
void endRecording(AppContext& app, EndCause cause, const QString& sourceReason = {})
{
    MainWindow& m = app.main;
    bool sourceEnded = false;
    {
        // The frames go to the encoder without waiting for it: however far
        // behind it is, the window comes back now.
        const RecordingEnding::Scope ending(app.state.ending);
        const std::int64_t nowCs = recordingCs(app);
        const std::int32_t framesBefore = app.state.frameCount;
        // A picture the ticks left untaken while the encoder lagged is taken
        // now, so the recording ends with what the screen showed.
        bool handedOver = cause != EndCause::Asked || takeMissedPicture(app, nowCs);
        // No picture is taken after the stop.
        app.state.frames.reset();
        app.state.gate.pictureTaken();
        // The frame on the screen stayed there until now.
        handedOver = handOverHeldFrame(app.state, nowCs) && handedOver;
        app.state.held.drop();
        app.state.gif->endFrames();

        m.showAtNormalPlace();
        m.时钟_录制->setIntervalMs(0);
        hideRecordedArea(app);
        stopMaskingOwnWindows(app);
        showIdleTray(app);
        // Let the window be drawn before going on.
        QCoreApplication::processEvents();
        // The frames kept, with the last one taken or refused now.
        if (app.state.frameCount != framesBefore)
            m.showFrameCount(app.state.frameCount);
        sourceEnded = handedOver && cause == EndCause::SourceEnded;
        if (!handedOver || cause == EndCause::EncoderFailed)
            showEncoderFailure(app);
        else if (sourceEnded)
            showSourceEnded(app, sourceReason);
        else
            m.setStatusText(recording_text::kFinished);
    }
    app.mainIntents.setRecordingControlsEnabled(false);
    // The decoded watermark image is only kept while frames are taken.
    app.state.watermarkImage.release();
    if (sourceEnded)
        boxSourceEnded(app, sourceReason);
}

} // namespace

int frameIntervalMs(const MainWindowIntents& main)
{
    bool ok = false;
    const int value = main.frameIntervalText().toInt(&ok);
    return ok ? value : 0;
}

void startRecording(AppContext& app)
{
    RecorderState& st = app.state;
    MainWindow& m = app.main;

    // Without a positive interval the timer would never tick. Refused before
    // the question below, which would otherwise be asked for nothing.
    const int intervalMs = frameIntervalMs(m);
    if (intervalMs <= 0) {
        app.platform.dialogs->messageBox(recording_text::kIntervalNotPositive, kTitle, msgbox::Buttons::Ok);
        return;
    }

    // An unsaved animation: offer to save it instead of starting.
    if (st.hasUnsavedRecording == 1) {
        const RecordingHold hold(app);
        const msgbox::Answer answer =
            app.platform.dialogs->messageBox(core_text::kSaveUnsavedQuestion, kTitle, msgbox::Buttons::YesNo);
        if (answer == msgbox::Answer::Yes) {
            app.saveCommand();
            return;
        }
    }

    // The area, stored before it is checked.
    st.areaWidth = st.captureRect.right - st.captureRect.left;
    st.areaHeight = st.captureRect.bottom - st.captureRect.top;
    if (st.areaWidth <= 0 || st.areaHeight <= 0) {
        app.platform.dialogs->messageBox(recording_text::kNoAreaChosen, kTitle, msgbox::Buttons::Ok);
        return;
    }

    // A screen that can give no pictures at all: nothing is started, so no
    // recording of black frames is left.
    if (const QString why = app.platform.screen->framesUnavailable(); !why.isEmpty()) {
        m.setStatusText(why);
        app.platform.dialogs->messageBox(why, kTitle, msgbox::Buttons::Ok);
        return;
    }

    keepLargeBlocksForReuse();

    // A new, empty animation of the area's size.
    st.gif->reset();
    st.gif->close();
    st.gifInfo.width = std::uint16_t(st.areaWidth);
    st.gifInfo.height = std::uint16_t(st.areaHeight);
    // The board holds the whole desktop, so an area anywhere on it is cut out.
    const CaptureRect desktop = app.platform.screen->desktopRect();
    m.画板1->setSurfaceSize(desktop.right, desktop.bottom);
    m.画板_目标->setSurfaceSize(st.areaWidth, st.areaHeight);
    st.gifInfo.loop = m.组合框_播放次数->currentIndex() == 0 ? 1 : 0;
    st.gifInfo.comment = QStringLiteral("by varnokel");
    st.gif->begin(st.gifInfo);
    // The review's edits were of the recording that this one replaces.
    app.reviewEdits.recordingStarted();

    // The counters; an empty last screen makes the first tick add a frame.
    st.frameCount = 0;
    st.held.drop(); // of a recording started afresh over this one
    st.gate.pictureTaken();
    st.pacer.reset();
    st.lastScreen = QByteArray();
    // The screen's pictures for this area (the source of a recording started
    // afresh over this one closed first).
    st.frames.reset();
    st.frames = app.platform.screen->openFrames(st.captureRect);
    st.startSecond = app.platform.clock->wallMinuteSecond();
    st.clock.start(app.platform.clock->monotonicMs());

    // Run: the timer at the interval, the window out of the frames.
    m.时钟_录制->setIntervalMs(intervalMs);
    // Without the tray icon and the stop key, the window's Stop button is the
    // only way to stop: the window stays shown and says why.
    const bool hide = stopReachableWhileHidden(app);
    st.windowKept.startWith(hide);
    m.setStatusText(hide ? recording_text::kStarted : keptShownForStopText());
    app.mainIntents.setRecordingControlsEnabled(true);
    if (hide)
        m.hide();
    st.hasUnsavedRecording = 1;
    showRecordingInTray(app);
    startMaskingOwnWindows(app);
    showRecordedArea(app);
}

void stopRecording(AppContext& app)
{
    endRecording(app, EndCause::Asked);
}

bool recordingRuns(const AppContext& app)
{
    return app.main.时钟_录制->intervalMs() > 0;
}

void stopRecordingAfterEncoderFailure(AppContext& app)
{
    endRecording(app, EndCause::EncoderFailed);
}

void stopRecordingAfterSourceEnded(AppContext& app, const QString& reason)
{
    endRecording(app, EndCause::SourceEnded, reason);
}

QString encoderFailureText()
{
    return recording_text::kEncoderFailed;
}

QString sourceEndedText()
{
    return recording_text::kSourceEnded;
}
