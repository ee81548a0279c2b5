// Building one frame from a screen snapshot: the arrow drawn in at the
// pointer, the capture area cut out, the watermarks stamped on.
#pragma once

#include "platform/picture.h"

struct AppContext;

// Cuts the capture area out of the snapshot into a new picture, draws the
// arrow and (on the main window's frame surface) the watermarks into it, and
// gives it. (mouseX, mouseY) is where the snapshot saw the pointer; the
// area's corner is read from captureRect.
Picture assembleFrame(AppContext& app, const Picture& snapshot, int mouseX, int mouseY);
