// Building one frame from a screen snapshot: the arrow drawn in at the
// pointer, the capture area cut out, the watermarks stamped on.
#pragma once

#include "platform/picture.h"

struct AppContext;

// Composes the frame on the main window's full-screen and frame surfaces
// and gives its picture. (mouseX, mouseY) is where the snapshot saw the
// pointer; the area's corner is read from captureRect.
Picture assembleFrame(AppContext& app, const Picture& snapshot, int mouseX, int mouseY);
