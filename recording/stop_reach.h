// Whether a recording can still be stopped once the main window is hidden:
// by the tray icon's menu or by the stop key.
#pragma once

#include <QString>

struct AppContext;
struct RecorderState;

bool stopReachableWhileHidden(const AppContext& app);

// Decides again while a recording runs, whenever the tray icon or the stop
// key came or went: once neither could stop it, the main window is shown
// again and its status says why; once one can again, the status is the
// running one (the window stays shown, not taken away from the user's
// pointer). Nothing between recordings.
void reconsiderStopReach(AppContext& app);

// The status text of a running recording: "已暂停" while it is paused,
// "正在录制...", or, when the recording keeps the main window shown because
// neither the tray icon nor the stop key is there, the reason (short enough
// for its part of the status bar).
QString runningStatusText(const RecorderState& state);
QString keptShownForStopText();
