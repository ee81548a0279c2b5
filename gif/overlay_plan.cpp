#include "gif/overlay_plan.h"

#include <algorithm>
#include <cstring>

namespace gif {
namespace {

// Only changes covering at most 1/8 of the screen are looked at: a larger
// one is seldom taken back, and the planner reads it on one thread.
constexpr qsizetype kOverlayShare = 8;

// A lead's pixels are painted once and save work over the frames after it:
// it must pay for itself within about this many frames.
constexpr qsizetype kLeadPayback = 3;

// An overlay may cost blocks of its own (a lead before it, one pixel after
// it when nothing else changes), of some 20 bytes each: it must save the
// next frame at least this many pixels.
constexpr qsizetype kMinSaving = 48;

// A change spread thin over its rectangle (pieces far apart, such as typing
// in one place and the pointer in another) is better written in parts, which
// may not follow an overlay: only compact changes become overlays.
constexpr qsizetype kSpread = 8;

qsizetype changedPixels(const RawFrame& a, const RawFrame& b, const PixelRect& r)
{
    qsizetype count = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* p = a.row(y);
        const std::uint32_t* q = b.row(y);
        for (int x = r.x; x < r.x + r.width; ++x)
            count += sameColour(p[x], q[x]) ? 0 : 1;
    }
    return count;
}

bool compact(const RawFrame& a, const RawFrame& b, const PixelRect& r)
{
    return r.isEmpty() || r.area() <= kSpread * changedPixels(a, b, r);
}

RawFrame copyOf(const RawFrame& frame)
{
    QByteArray bytes(reinterpret_cast<const char*>(frame.pixels), frame.byteCount());
    return rawFrameOver(bytes, 0, frame.width, frame.height);
}

// `reference` with the pixels where `overlay` differs from it and `current`
// does not made to differ, so that the frame's block paints them again.
RawFrame withOverlayRepainted(const RawFrame& reference, const RawFrame& overlay, const RawFrame& current)
{
    const PixelRect r = changedRect(overlay, reference);
    RawFrame out = copyOf(reference);
    auto* pixels = reinterpret_cast<std::uint32_t*>(out.bytes.data());
    for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint32_t* o = overlay.row(y);
        const std::uint32_t* c = current.row(y);
        std::uint32_t* p = pixels + qsizetype(y) * out.width;
        for (int x = r.x; x < r.x + r.width; ++x)
            if (!sameColour(o[x], p[x]) && sameColour(c[x], p[x]))
                p[x] ^= 1;
    }
    return out;
}

} // namespace

// Some decoders draw a block that follows a "restore to previous" block with
// "do not dispose" over the picture with that block still on it. So the
// frame that ends a run of overlays also paints what the last overlay
// covered, and the picture is the same in those decoders.
OverlayPlan OverlayPlanner::keep(OverlayPlan out, const RawFrame& frame)
{
    if (!lastOverlay_.isNull())
        out.reference = withOverlayRepainted(out.reference, lastOverlay_, frame);
    canvas_ = frame;
    lastOverlay_ = {};
    return out;
}

OverlayPlan OverlayPlanner::plan(const PlannedFrame& current, const std::vector<PlannedFrame>& next)
{
    if (current.provisional) {
        const OverlayPlanner before = *this;
        PlannedFrame lasting = current;
        lasting.provisional = false;
        OverlayPlan out = plan(lasting, next);
        *this = before;
        return out;
    }
    OverlayPlan out;
    out.reference = canvas_;
    out.afterOverlay = !lastOverlay_.isNull();
    if (!current.written)
        return out;
    if (canvas_.isNull()) {
        canvas_ = current.frame;
        return out;
    }
    const PixelRect changed = changedRect(current.frame, canvas_);
    if (changed.isEmpty()) {
        // After an overlay, one transparent pixel takes it off in time. It
        // is written with "restore to previous" too, so that every decoder
        // shows the picture beneath, and it leaves nothing to paint back.
        // The last frame is written to stay, and paints the overlay back.
        if (out.afterOverlay && next.empty())
            return keep(out, current.frame);
        out.forceBlock = out.afterOverlay;
        out.overlay = out.forceBlock;
        out.unchanged = !out.forceBlock;
        lastOverlay_ = {};
        return out;
    }

    const qsizetype screen = qsizetype(current.frame.width) * current.frame.height;
    const bool considered = !next.empty() && changed.area() * kOverlayShare <= screen
                            && std::all_of(next.begin(), next.end(), [](const PlannedFrame& f) { return f.written; })
                            && compact(current.frame, canvas_, changed)
                            && compact(next[0].frame, current.frame, changedRect(next[0].frame, current.frame));
    if (!considered)
        return keep(out, current.frame);

    // Within the changed rectangle (outside it the frame, the canvas and the
    // canvas after an overlay agree): how much of the next frame differs
    // from this one, and from what an overlay would leave.
    const RawFrame& following = next[0].frame;
    const bool leadAllowed = lastOverlay_.isNull() && current.leadFits && next.size() > 1;
    std::vector<std::uint32_t> lead;
    if (leadAllowed)
        lead.assign(size_t(changed.area()), 0);
    // Where the frame is diffed against other values than the canvas': the
    // changed pixels the lead paints with the frame's own value (made equal,
    // so the overlay leaves them and they are coded once).
    struct Edit {
        qsizetype at;
        std::uint32_t value;
    };
    std::vector<Edit> edits;
    qsizetype nextIfKept = 0;
    qsizetype nextIfOverlay = 0;
    qsizetype leadPixels = 0;
    qsizetype stuck = 0; // pixels the lead must leave that the next frames change
    int left = changed.width, top = changed.height, right = -1, bottom = -1;
    for (int y = 0; y < changed.height; ++y) {
        const std::uint32_t* s = current.frame.row(changed.y + y) + changed.x;
        const std::uint32_t* c = canvas_.row(changed.y + y) + changed.x;
        const std::uint32_t* n = following.row(changed.y + y) + changed.x;
        const std::uint32_t* later[kLookahead];
        for (size_t j = 0; j < next.size(); ++j)
            later[j] = next[j].frame.row(changed.y + y) + changed.x;
        for (int x = 0; x < changed.width; ++x) {
            if (!sameColour(n[x], s[x]))
                ++nextIfKept;
            std::uint32_t after = c[x];
            // A changed pixel whose next value holds for two frames is
            // painted beneath the overlay with that value (the overlay then
            // covers it). The lead is on the screen between the frame before
            // and this one, so it leaves alone what both of them show.
            std::uint32_t settled = 0;
            bool known = false;
            for (size_t j = next.size() - 1; leadAllowed && !known && j >= 1; --j)
                if (sameColour(later[j - 1][x], later[j][x])) {
                    settled = later[j - 1][x];
                    known = true;
                }
            if (known && !sameColour(settled, c[x]) && sameColour(s[x], c[x]))
                ++stuck;
            if (known && !sameColour(settled, c[x]) && !sameColour(s[x], c[x])) {
                if (sameColour(s[x], settled))
                    edits.push_back({qsizetype(changed.y + y) * current.frame.width + changed.x + x, s[x]});
                after = settled;
                lead[size_t(y) * size_t(changed.width) + size_t(x)] = 0xFF000000u | (settled & kRgbMask);
                ++leadPixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (!sameColour(n[x], after))
                ++nextIfOverlay;
        }
    }

    // A lead that must leave some of the picture beneath as it is would have
    // every overlay after it paint those pixels again, on a rectangle that
    // grows as the thing moves away from them: then the frame stays.
    if (stuck > 0 || nextIfOverlay + leadPixels / kLeadPayback + kMinSaving >= nextIfKept)
        return keep(out, current.frame);
    out.overlay = true;
    lastOverlay_ = current.frame;
    if (leadPixels == 0)
        return out;

    out.leadRect = {changed.x + left, changed.y + top, right - left + 1, bottom - top + 1};
    out.lead.resize(size_t(out.leadRect.area()));
    RawFrame canvas = copyOf(canvas_);
    auto* pixels = reinterpret_cast<std::uint32_t*>(canvas.bytes.data());
    for (int y = 0; y < out.leadRect.height; ++y) {
        const std::uint32_t* from = lead.data() + size_t(top + y) * size_t(changed.width) + size_t(left);
        std::memcpy(out.lead.data() + size_t(y) * size_t(out.leadRect.width), from,
                    size_t(out.leadRect.width) * sizeof(std::uint32_t));
        std::uint32_t* row = pixels + qsizetype(out.leadRect.y + y) * canvas.width + out.leadRect.x;
        for (int x = 0; x < out.leadRect.width; ++x)
            if (from[x] != 0)
                row[x] = from[x];
    }
    canvas_ = canvas;
    if (!edits.empty()) {
        RawFrame reference = copyOf(out.reference);
        auto* ref = reinterpret_cast<std::uint32_t*>(reference.bytes.data());
        for (const Edit& edit : edits)
            ref[edit.at] = edit.value;
        out.reference = reference;
    }
    return out;
}

} // namespace gif
