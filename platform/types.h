// Basic value types shared by every subsystem.
#pragma once

#include <cstdint>

// A platform window handle; 0 means none. X11 window ids fit in 32 bits.
using WindowHandle = std::uint32_t;

// A rectangle in screen pixels. Right and bottom are exclusive:
// width = right - left, height = bottom - top.
struct CaptureRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool operator==(const CaptureRect&) const = default;
};

// Colours are 0x00BBGGRR: red in the low byte (255 is pure red).
using Colour = std::int32_t;
