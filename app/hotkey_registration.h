// The program's global hot keys: F1..F5 without modifier, Alt+A, then
// Ctrl+F2 (pause), all owned by the main window and reported to its hidden
// label.
#pragma once

struct AppContext;

// Registers the keys in order and stores each returned id (a failed
// registration leaves the service's failure value, and that key never fires).
void registerProgramHotkeys(AppContext& app);
// Gives the registrations back in the same order, leaving the failure
// value in their places. Both ask a running recording to decide again
// whether it can be stopped with the main window hidden.
void unregisterProgramHotkeys(AppContext& app);
