// The tray icon shows a running recording: the program icon with a red dot
// and a tip with the frames and seconds so far (saying so while paused); back to the plain icon and
// "Tamrow" once it stops.
#pragma once

#include <QString>

struct AppContext;

void showRecordingInTray(AppContext& app);
// Brings the tip up to date while a recording runs; nothing otherwise.
// Called by the frame tick and by the 100 ms watcher, so that the tip keeps
// up with a long frame interval or a still screen.
void refreshRecordingTip(AppContext& app);
void showIdleTray(AppContext& app);

QString recordingTip(int frames, int seconds);
// The tip of a paused recording.
QString pausedTip(int frames, int seconds);
