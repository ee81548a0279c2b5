#include "recording/tray_indicator.h"

#include "core/app_context.h"
#include "recording/recorded_area.h"
#include "recording/recorded_time.h"
#include "recording/recording_control.h"
#include "recording/recording_texts.h"
#include "ui/program_assets.h"
#include "ui/recording_icon.h"

namespace {

// Sets the tip only when it changes: the watcher asks ten times a second.
void setTip(AppContext& app, const QString& tip)
{
    if (tip == app.trayTip)
        return;
    app.trayTip = tip;
    app.platform.tray->setTip(tip);
}

} // namespace

QString recordingTip(int frames, int seconds)
{
    return recording_text::kTrayTip.arg(frames).arg(seconds);
}

QString pausedTip(int frames, int seconds)
{
    return recording_text::kPausedTrayTip.arg(frames).arg(seconds);
}

void showRecordingInTray(AppContext& app)
{
    app.platform.tray->setIcon(recording_icon::withRedDot(assets::programIcon()));
    setTip(app, recordingTip(app.state.frameCount, recordedSeconds(app)));
}

void refreshRecordingTip(AppContext& app)
{
    if (!recordingRuns(app))
        return;
    const int seconds = recordedSeconds(app);
    const int frames = app.state.frameCount;
    setTip(app, app.state.clock.paused() ? pausedTip(frames, seconds) : recordingTip(frames, seconds));
    refreshRecordedArea(app, seconds);
}

// stopRecording zeroes the interval before calling this; otherwise a later refresh would put the
// recording tip back.
void showIdleTray(AppContext& app)
{
    app.platform.tray->setIcon(assets::programIcon());
    setTip(app, QStringLiteral("Tamrow"));
}
