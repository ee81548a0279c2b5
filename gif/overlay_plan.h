// Planning frames whose change the viewer takes back by itself.
//
// A small thing moving over a still picture (a pointer, a ball) changes two
// places a frame: where it is now and where it was, which must be painted
// back. A frame written with the disposal "restore to previous" is taken off
// the screen by the viewer before the next frame is drawn, so the next frame
// need only paint the thing in its new place. Such an "overlay" frame leaves
// the picture beneath it as it was: the planner keeps that picture (the
// canvas, in the frames' own colours) and decides, one frame ahead, which
// frames are overlays.
//
// Before the first overlay, the canvas may still hold the thing where the
// frame before left it. The first overlay frame then gets a lead block
// (written ahead of it with "do not dispose", shown kMinDelayCs early) that
// paints the canvas beneath it with what the next frames show there once the
// thing has moved on (the last value it keeps for two frames running in the
// frames looked at). Only a frame after one that stays on screen may have a
// lead: a lead drawn right after an overlay would show the screen without
// the thing for that moment. For the same reason a lead never paints what
// the frame before and the overlay both show. Such pixels that the next
// frames change stay beneath the overlays as leftovers, which each overlay
// paints again until a frame stays: a lead leaving many of them is not
// written (the frame stays instead), and leftovers are given up (the frame
// stays) as soon as the next frame could start overlays with a lead that
// leaves none.
#pragma once

#include "gif/frame_diff.h"
#include "gif/raw_frame.h"

#include <cstdint>
#include <vector>

namespace gif {

// How one frame is written.
struct OverlayPlan {
    // What the frame is diffed against: what the viewer shows beneath it.
    // Null for the first frame.
    RawFrame reference;
    bool overlay = false;      // written with "restore to previous"
    bool afterOverlay = false; // the frame written before it is an overlay
    bool unchanged = false;    // same picture as the reference, and not forced
    // Unchanged against the reference, yet written (as one transparent
    // pixel, itself an overlay) so that the overlay before it is taken off
    // in time.
    bool forceBlock = false;
    // Pixels painted ahead of the frame beneath it, over `leadRect`: 0 where
    // the lead leaves the screen as it is, else 0xFF000000 | rgb.
    PixelRect leadRect;
    std::vector<std::uint32_t> lead;
};

// What the planner knows of one frame.
struct PlannedFrame {
    RawFrame frame;
    bool written = true;  // false for a frame the next one supersedes
    bool leadFits = true; // the frame written before can give up a lead's time
    // Written only while no frame follows it (a short last frame, which the
    // next frame added would supersede): planned as any frame, but the frames
    // after it are planned as if it were not there, since then it is not.
    bool provisional = false;
};

class OverlayPlanner {
public:
    // Frames the planner looks ahead of the one it plans.
    static constexpr int kLookahead = 4;

    // Plans `current`; `next` holds up to kLookahead frames after it (fewer
    // at the end of the recording, none for the last frame). Frames that are
    // not written are planned against the canvas and change nothing.
    OverlayPlan plan(const PlannedFrame& current, const std::vector<PlannedFrame>& next);

    // A pixel a lead left beneath the overlays that the next frames change:
    // where (y * width + x), and the value they give it.
    struct Leftover {
        qsizetype at;
        std::uint32_t value;
    };

private:
    // Plans `frame` as one that stays on the screen.
    OverlayPlan keep(OverlayPlan out, const RawFrame& frame);

    RawFrame canvas_;                 // beneath any overlay, in the frames' colours
    RawFrame lastOverlay_;            // the last frame written, when it is an overlay
    std::vector<Leftover> leftovers_; // since the last frame that stayed
};

} // namespace gif
