// How often a recording takes a frame while its encoder cannot follow the
// screen. Taking a frame whenever the encoder has room gives frames in
// bursts (its workers finish together) with pictures held long between
// them; instead the frames are spaced evenly, at the rate the encoder
// finished its last frames. A little faster than that rate, so that the
// encoder never runs dry and the spacing shrinks again as soon as it keeps
// up; the encoder's room still bounds what waits for it.
//
// The recording counts as overloaded from a tick that finds the encoder
// behind until a tick finds the screen still and the encoder caught up, or
// until no tick found it behind for kCalmCs: its frames are then encoded
// the cheap way and spaced as above, also in the moments the encoder has
// caught up with them (a full frame handed while the screen goes on
// changing would put it behind for long). The long calm lets a screen that
// changes all the time at little cost (a small video) go back to full
// frames, at the price of one full frame now and then on a screen that
// does not.
#pragma once

#include <array>
#include <cstdint>

class FramePacer {
public:
    // A new recording: nothing measured yet.
    void reset();
    // At a tick, `nowCs` into the recording: how many frames the encoder has
    // finished, and whether it still has frames to do.
    void observe(std::int64_t nowCs, int framesEncoded, bool encoderBehind);
    // Whether a frame may be taken at `nowCs`, after the one taken last.
    bool allows(std::int64_t nowCs) const;
    void taken(std::int64_t nowCs);
    // The least time between two frames now; 0 while not overloaded or
    // while the encoder has nothing to do, and a fixed guess while the
    // encoder has not yet finished two frames.
    std::int64_t spacingCs() const;
    bool overloaded() const { return overloaded_; }
    static constexpr std::int64_t kCalmCs = 1000;
    // A tick found the screen as it was: the overload ends once the encoder
    // caught up.
    void screenStill(bool encoderBehind);

private:
    // The encoder's last completions: when the count rose, and to what.
    struct Completion {
        std::int64_t atCs = 0;
        int count = 0;
    };
    static constexpr int kWindow = 8;
    std::array<Completion, kWindow> completions_{};
    int completionsSeen_ = 0;
    int lastCount_ = 0;
    bool overloaded_ = false;
    bool behind_ = false;
    std::int64_t lastBehindCs_ = 0;
    bool anyTaken_ = false;
    std::int64_t lastTakenCs_ = 0;
};
