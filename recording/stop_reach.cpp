#include "recording/stop_reach.h"

#include "core/app_context.h"
#include "platform/hotkeys.h"
#include "recording/recording_control.h"
#include "recording/recording_texts.h"
#include "ui/main_window_intents.h"

namespace {

constexpr std::size_t kStopKeyIndex = 1; // F2 in hotkeyIds

} // namespace

bool stopReachableWhileHidden(const AppContext& app)
{
    return app.platform.tray->available() || app.state.hotkeyIds[kStopKeyIndex] != hotkey::kFailedId;
}

void reconsiderStopReach(AppContext& app)
{
    MainWindowIntents& m = app.mainIntents;
    if (!recordingRuns(app))
        return;
    switch (app.state.windowKept.reconsider(stopReachableWhileHidden(app))) {
    case WindowKeptForStop::Change::Keep:
        m.showAtNormalPlace();
        m.setStatusText(keptShownForStopText());
        break;
    case WindowKeptForStop::Change::Release:
        m.setStatusText(runningStatusText(app.state));
        break;
    case WindowKeptForStop::Change::None:
        break;
    }
}

QString runningStatusText(const RecorderState& state)
{
    if (state.clock.paused())
        return recording_text::kPaused;
    return state.windowKept.kept() ? keptShownForStopText() : recording_text::kRecording;
}

QString keptShownForStopText()
{
    return recording_text::kKeptShownForStop;
}
