// The program's global hot keys: one per row of the hot-key table
// (core/hotkey_table.h), on the keys the commands are bound to (F1..F5,
// Alt+A and Ctrl+F2 for pause unless the user chose others), all owned by
// the main window and reported to its hidden label.
#pragma once

struct AppContext;

// Registers the commands' keys in the table's order and stores each returned
// id (a failed registration leaves the service's failure value, and that key
// never fires) and how each went: a command without a key registers nothing,
// a key the system has not is unavailable, one it refuses is taken.
void registerProgramHotkeys(AppContext& app);
// Gives the registrations back in the table's order, leaving the failure
// value in their places. Both ask a running recording to decide again
// whether it can be stopped with the main window hidden.
void unregisterProgramHotkeys(AppContext& app);

// The keys in effect anew: the old registrations are given back first, so a
// command can take over the key another had.
void reapplyProgramHotkeys(AppContext& app);
// Gives the keys back for a moment (while a key field takes a combination,
// so that pressing one of ours reaches the field), without asking the
// recording to reconsider: reapplyProgramHotkeys follows.
void suspendProgramHotkeys(AppContext& app);
