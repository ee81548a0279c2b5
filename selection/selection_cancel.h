// A selection in progress (a region on the overlay, a window pick) can be
// called off: Esc, or a right click on the overlay's board, ends it with the
// capture area, the thumbnail, the status text and the pending region report
// as they were when it began.
#pragma once

#include "core/selection_before.h"
#include "platform/types.h"

struct AppContext;

// Remembers what the selection may change and starts watching for Esc. A
// selection that begins while another runs keeps what the first found.
void beginCancellableSelection(AppContext& app, SelectionBefore::Way way);
// Sends the key presses to `window` (shown, ours) while the selection runs.
void holdSelectionKeys(AppContext& app, WindowHandle window);
// The selection ended the ordinary way: stops watching and lets the keys go.
void endCancellableSelection(AppContext& app);
