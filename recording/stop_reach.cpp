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
    RecorderState& st = app.state;
    MainWindowIntents& m = app.mainIntents;
    if (!recordingRuns(app))
        return;
    const bool reachable = stopReachableWhileHidden(app);
    if (!reachable && st.keepsWindowForStop == 0) {
        st.keepsWindowForStop = 1;
        m.showAtNormalPlace();
        m.setStatusText(keptShownForStopText());
    } else if (reachable && st.keepsWindowForStop == 1) {
        st.keepsWindowForStop = 0;
        m.setStatusText(runningStatusText(st));
    }
}

QString runningStatusText(const RecorderState& state)
{
    return state.keepsWindowForStop == 1 ? keptShownForStopText() : recording_text::kRecording;
}

QString keptShownForStopText()
{
    return recording_text::kKeptShownForStop;
}
