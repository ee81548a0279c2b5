// Finding what changed between two frames of the same size.
#pragma once

#include "gif/raw_frame.h"

namespace gif {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    qsizetype area() const { return qsizetype(width) * height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding every pixel whose colour differs between
// the two frames; empty when they show the same picture.
PixelRect changedRect(const RawFrame& current, const RawFrame& previous);

} // namespace gif
