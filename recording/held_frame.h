// The newest frame of a recording, held back from the encoder until its time
// on the screen ends: at the next change or at the stop. A preview or save of
// a running recording hands over its time so far and goes on holding it; the
// rest of its time follows later as the same picture, which the encoder folds
// into the frame it already has.
//
// Changes that come faster than the encoder's shortest delay
// (gif::kMinDelayCs): a held frame is shown for at least that long, and the
// next frame starts after it; a frame replaced before its start came is never
// shown. A changing screen thus still gives one frame per shortest delay,
// each at most that late.
#pragma once

#include <cstdint>

struct AppContext;
struct RecorderState;

// Ends the held frame as a new frame comes at `nowCs`: the held one goes to
// the encoder with its time, and `nextStartCs` is where the new one starts
// (0 for the first frame: it stands for the screen since the start). False
// when the encoder refused the held frame.
bool endHeldFrame(RecorderState& st, std::int64_t nowCs, std::int64_t& nextStartCs);

// Hands the held frame's time up to `untilCs` to the encoder and goes on
// holding it. Never waits for the encoder: the ticks hold a change back
// while it has no room, and the frame that ends a recording or a write may
// go beyond its queue. False when the encoder refused the frame: the frame
// is then dropped and, unless it was handed over before, no longer counted.
bool handOverHeldFrame(RecorderState& st, std::int64_t untilCs);

// For a preview or save, for its lifetime: the frame on the screen goes to
// the encoder with its time so far (the screen's newest picture first, when
// ticks left it untaken), so the file ends with it, and the ticks
// take no new frame (the frame on the screen stays there longer), so the
// wait for the encoder to catch up ends however fast the screen changes. A
// refusal stops the recording.
class FramesFrozenForWrite {
public:
    explicit FramesFrozenForWrite(AppContext& app);
    ~FramesFrozenForWrite();
    FramesFrozenForWrite(const FramesFrozenForWrite&) = delete;
    FramesFrozenForWrite& operator=(const FramesFrozenForWrite&) = delete;

private:
    RecorderState& state_;
};
