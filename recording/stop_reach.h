// Whether a recording can still be stopped once the main window is hidden:
// by the tray icon's menu or by the stop key.
#pragma once

#include <QString>

struct AppContext;
struct RecorderState;

bool stopReachableWhileHidden(const AppContext& app);

// The status text of a running recording: "正在录制...", or, when the start
// kept the main window shown because neither the tray icon nor the stop key
// is there, the reason (short enough for its part of the status bar).
QString runningStatusText(const RecorderState& state);
QString keptShownForStopText();
