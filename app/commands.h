// The commands' routing from hot keys and the tray icon, the About box
// and the closing sequence.
#pragma once

#include "core/command.h"

#include <QString>

struct AppContext;

// Runs a command as the user gives it, by button, menu item or hot key.
// Start, preview and save are refused while the recording is held
// (app/recording_hold.h); stop, pause, settings and About always run.
void runCommand(AppContext& app, Command command);

// The save command with its file named (by the command line): no dialog;
// refused while the recording is held, as the save is. True when written.
bool runSaveTo(AppContext& app, const QString& filePath);

void dispatchHotkey(AppContext& app, int hotkeyId, int extra);
void onTrayEvent(AppContext& app, int kind);
void showAbout(AppContext& app);
// The About text: ten lines joined by CR LF.
QString aboutText();
// The closing sequence; refused (nothing happens but the status text) while
// the recording is held, so a save in progress is never cut short.
void onMainWindowClosing(AppContext& app);
