// The window pick where the desktop picks the window itself (a portal's
// dialog, on Wayland): a press on the picker asks it, and its answer is the
// window's area, or the reason none came.
#pragma once

struct AppContext;

// Asks the desktop for a window when it picks windows itself; false (and
// nothing done) where windows are picked under the pointer.
bool pickWindowThroughDesktop(AppContext& app);
