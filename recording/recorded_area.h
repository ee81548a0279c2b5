// The outline of the area being recorded: shown from the start to the stop
// of a region or a window recording, with the seconds so far beside it (as
// the tray tip counts them). A full-screen recording has no outside to
// draw in, and a desktop that places no windows (Wayland) gets none.
#pragma once

struct AppContext;

void showRecordedArea(AppContext& app);
// Brings the seconds up to date; nothing while no outline is shown.
void refreshRecordedArea(AppContext& app, int seconds);
// Takes the outline away, whatever ended the recording.
void hideRecordedArea(AppContext& app);
