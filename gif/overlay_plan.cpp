#include "gif/overlay_plan.h"

#include <algorithm>
#include <cstring>
#include <span>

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

// A lead must leave the pixels the frame before and the overlay both show,
// even where the next frames change them: overlays then paint those again
// until a frame stays. A few are worth it (a moving thing often has pixels
// of the same colour in two places); more than 1/kLeftoverShare of the
// lead's pixels, and the frame stays instead.
constexpr qsizetype kLeftoverShare = 64;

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

// The rectangle of the pixels where `frame` differs from `canvas` within
// `changed`, leaving out the leftovers `frame` shows as they will be once
// painted again: where the change itself is. Leftovers far behind a moving
// thing do not make its change one spread thin.
PixelRect changeWithoutLeftovers(const RawFrame& frame, const RawFrame& canvas, const PixelRect& changed,
                                 const std::vector<OverlayPlanner::Leftover>& leftovers)
{
    if (leftovers.empty())
        return changed;
    std::vector<char> isLeftover(size_t(changed.area()), 0);
    for (const OverlayPlanner::Leftover& leftover : leftovers) {
        const int x = int(leftover.at % frame.width) - changed.x;
        const int y = int(leftover.at / frame.width) - changed.y;
        if (x >= 0 && y >= 0 && x < changed.width && y < changed.height
            && sameColour(frame.row(changed.y + y)[changed.x + x], leftover.value))
            isLeftover[size_t(y) * size_t(changed.width) + size_t(x)] = 1;
    }
    int left = changed.width, top = changed.height, right = -1, bottom = -1;
    for (int y = 0; y < changed.height; ++y) {
        const std::uint32_t* f = frame.row(changed.y + y) + changed.x;
        const std::uint32_t* c = canvas.row(changed.y + y) + changed.x;
        for (int x = 0; x < changed.width; ++x)
            if (!sameColour(f[x], c[x]) && !isLeftover[size_t(y) * size_t(changed.width) + size_t(x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    return {changed.x + left, changed.y + top, right - left + 1, bottom - top + 1};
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

// What writing `frame` as an overlay over `canvas` would cost and need,
// within `changed` (outside it the frame, the canvas and the canvas after
// an overlay agree); `next` holds the frames after it.
struct OverlayTrial {
    qsizetype nextIfKept = 0;    // pixels of the next frame that differ from this one
    qsizetype nextIfOverlay = 0; // and from what an overlay would leave
    qsizetype leadPixels = 0;
    qsizetype stuck = 0; // pixels the lead must leave that the next frames change
    // The lead's pixels over `changed`, and the rectangle it paints.
    std::vector<std::uint32_t> lead;
    PixelRect leadRect;
    // Where the frame is diffed against other values than the canvas': the
    // changed pixels the lead paints with the frame's own value (made equal,
    // so the overlay leaves them and they are coded once).
    struct Edit {
        qsizetype at;
        std::uint32_t value;
    };
    std::vector<Edit> edits;
    std::vector<OverlayPlanner::Leftover> leftovers;

    bool pays() const
    {
        return stuck * kLeftoverShare <= leadPixels
               && nextIfOverlay + leadPixels / kLeadPayback + kMinSaving < nextIfKept;
    }
};

OverlayTrial weighOverlay(const RawFrame& canvas, const RawFrame& frame, const PixelRect& changed,
                          std::span<const PlannedFrame> next, bool leadAllowed)
{
    OverlayTrial out;
    const RawFrame& following = next[0].frame;
    if (leadAllowed)
        out.lead.assign(size_t(changed.area()), 0);
    int left = changed.width, top = changed.height, right = -1, bottom = -1;
    for (int y = 0; y < changed.height; ++y) {
        const std::uint32_t* s = frame.row(changed.y + y) + changed.x;
        const std::uint32_t* c = canvas.row(changed.y + y) + changed.x;
        const std::uint32_t* n = following.row(changed.y + y) + changed.x;
        const std::uint32_t* later[OverlayPlanner::kLookahead];
        for (size_t j = 0; j < next.size(); ++j)
            later[j] = next[j].frame.row(changed.y + y) + changed.x;
        for (int x = 0; x < changed.width; ++x) {
            if (!sameColour(n[x], s[x]))
                ++out.nextIfKept;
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
            const qsizetype at = qsizetype(changed.y + y) * frame.width + changed.x + x;
            if (known && !sameColour(settled, c[x]) && sameColour(s[x], c[x])) {
                ++out.stuck;
                if (out.stuck * kLeftoverShare <= changed.area())
                    out.leftovers.push_back({at, settled});
            }
            if (known && !sameColour(settled, c[x]) && !sameColour(s[x], c[x])) {
                if (sameColour(s[x], settled))
                    out.edits.push_back({at, s[x]});
                after = settled;
                out.lead[size_t(y) * size_t(changed.width) + size_t(x)] = 0xFF000000u | (settled & kRgbMask);
                ++out.leadPixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (!sameColour(n[x], after))
                ++out.nextIfOverlay;
        }
    }
    if (out.leadPixels > 0)
        out.leadRect = {changed.x + left, changed.y + top, right - left + 1, bottom - top + 1};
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
    leftovers_.clear();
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
    const bool considered =
        !next.empty() && changed.area() * kOverlayShare <= screen
        && std::all_of(next.begin(), next.end(), [](const PlannedFrame& f) { return f.written; })
        && compact(current.frame, canvas_, changeWithoutLeftovers(current.frame, canvas_, changed, leftovers_))
        && compact(next[0].frame, current.frame, changedRect(next[0].frame, current.frame));
    if (!considered)
        return keep(out, current.frame);

    const bool leadAllowed = lastOverlay_.isNull() && current.leadFits && next.size() > 1;
    // While the picture beneath holds leftovers, every overlay paints them
    // again, on a rectangle that grows as the thing moves away from them.
    // A lead that leaves none, after this frame, ends that: the frame stays.
    if (!leftovers_.empty() && next.size() > 2 && next[0].leadFits) {
        const PixelRect nextChanged = changedRect(next[0].frame, current.frame);
        if (!nextChanged.isEmpty() && nextChanged.area() * kOverlayShare <= screen
            && compact(next[0].frame, current.frame, nextChanged)
            && compact(next[1].frame, next[0].frame, changedRect(next[1].frame, next[0].frame))) {
            const OverlayTrial clean = weighOverlay(current.frame, next[0].frame, nextChanged,
                                                    std::span<const PlannedFrame>(next).subspan(1), true);
            if (clean.stuck == 0 && clean.pays())
                return keep(out, current.frame);
        }
    }
    OverlayTrial trial = weighOverlay(canvas_, current.frame, changed, next, leadAllowed);
    if (!trial.pays())
        return keep(out, current.frame);
    out.overlay = true;
    lastOverlay_ = current.frame;
    leftovers_.insert(leftovers_.end(), trial.leftovers.begin(), trial.leftovers.end());
    if (trial.leadPixels == 0)
        return out;

    out.leadRect = trial.leadRect;
    out.lead.resize(size_t(out.leadRect.area()));
    RawFrame canvas = copyOf(canvas_);
    auto* pixels = reinterpret_cast<std::uint32_t*>(canvas.bytes.data());
    for (int y = 0; y < out.leadRect.height; ++y) {
        const std::uint32_t* from = trial.lead.data() + size_t(out.leadRect.y - changed.y + y) * size_t(changed.width)
                                    + size_t(out.leadRect.x - changed.x);
        std::memcpy(out.lead.data() + size_t(y) * size_t(out.leadRect.width), from,
                    size_t(out.leadRect.width) * sizeof(std::uint32_t));
        std::uint32_t* row = pixels + qsizetype(out.leadRect.y + y) * canvas.width + out.leadRect.x;
        for (int x = 0; x < out.leadRect.width; ++x)
            if (from[x] != 0)
                row[x] = from[x];
    }
    canvas_ = canvas;
    if (!trial.edits.empty()) {
        RawFrame reference = copyOf(out.reference);
        auto* ref = reinterpret_cast<std::uint32_t*>(reference.bytes.data());
        for (const OverlayTrial::Edit& edit : trial.edits)
            ref[edit.at] = edit.value;
        out.reference = reference;
    }
    return out;
}

} // namespace gif
