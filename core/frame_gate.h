// Whether the recording's ticks take frames: not while a preview or save
// writes the frames taken so far (a count, as writes may nest), and whether
// a tick since the last frame taken let the screen's picture go unlooked at
// (the encoder had no room, or a write froze the frames): the stop, a pause
// or a write then looks, so that what follows starts from the screen's
// last picture.
#pragma once

#include <cstdint>

class FrameGate {
public:
    void freeze() { ++freezes_; }
    void thaw() { --freezes_; }
    bool frozen() const { return freezes_ > 0; }

    void missPicture() { missed_ = true; }
    // A frame was taken (or no picture is taken again): nothing missed.
    void pictureTaken() { missed_ = false; }
    // Whether a picture was missed; the question clears it.
    bool takeMissed();

private:
    std::int32_t freezes_ = 0;
    bool missed_ = false;
};
