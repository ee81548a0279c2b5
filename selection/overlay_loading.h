// Loading and destroying the selection overlay. It is built afresh for every
// selection, so that its set-up runs each time.
#pragma once

#include "platform/types.h"

struct AppContext;
class SelectionOverlay;

// Destroys a loaded overlay, then loads a new one (not modal): binds its
// events, runs its set-up to the end and shows it, unless the set-up
// destroyed it or the platform's opacity hook already showed or hid it.
void openSelectionOverlay(AppContext& app);

// Clears app.overlay at once, stops the follow timer and hides the window;
// the widget goes at the next turn of the event loop, so this may run inside
// one of the overlay's own handlers. Does nothing when none is loaded.
void destroySelectionOverlay(AppContext& app);

// The overlay's platform window, for the opacity calls.
WindowHandle overlayWindow(SelectionOverlay& overlay);
