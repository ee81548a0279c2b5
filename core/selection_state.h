// What the capture-area selection works on: the area chosen, the window
// under the pointer, the thumbnail and the region flags. Kept together so
// that a selection called off can put all of it back with one copy
// (core/selection_before.h), a field added here included.
#pragma once

#include "platform/picture.h"
#include "platform/types.h"

#include <cstdint>

struct SelectionState {
    WindowHandle hoveredWindow = 0;
    CaptureRect captureRect;
    WindowHandle lastHoveredWindow = 0;
    std::int32_t regionStatusPending = 0;
    CaptureRect thumbnailRect;
    Picture thumbnailPicture;
    std::int32_t dragging = 0;
};
