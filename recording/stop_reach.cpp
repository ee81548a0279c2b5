#include "recording/stop_reach.h"

#include "core/app_context.h"
#include "core/hotkey_table.h"
#include "platform/hotkeys.h"
#include "recording/recording_control.h"
#include "recording/recording_texts.h"
#include "ui/main_window_intents.h"

bool stopReachableWhileHidden(const AppContext& app)
{
    const HotkeyRow& stop = hotkeyRows()[hotkeyRowOf(Command::Stop)];
    return app.platform.tray->available() || stop.id(app.state) != hotkey::kFailedId;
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
