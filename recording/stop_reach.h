// Whether a recording can still be stopped once the main window is hidden:
// by the tray icon's menu or by the stop key.
#pragma once

#include <QString>

struct AppContext;

bool stopReachableWhileHidden(const AppContext& app);

// The status text of a recording that keeps the main window shown because
// neither the tray icon nor the stop key is there.
QString keptShownForStopText();
