// The six commands' routing from hot keys and the tray icon, the About box
// and the closing sequence.
#pragma once

#include <QString>

struct AppContext;

void dispatchHotkey(AppContext& app, int hotkeyId, int extra);
void onTrayEvent(AppContext& app, int kind);
void showAbout(AppContext& app);
// The About text: ten lines joined by CR LF.
QString aboutText();
void onMainWindowClosing(AppContext& app);
