#include "core/frame_pacer.h"

#include <cstddef>

namespace {

// Frames are taken at 4/5 of the encoder's own spacing.
constexpr std::int64_t kFasterNumerator = 4;
constexpr std::int64_t kFasterDenominator = 5;

// Until the encoder has finished two frames its pace is unknown, and the
// first frame (whose palette every later one waits for) may take seconds on
// a large screen: frames then come at most this often, so that the few that
// fit in the encoder's room span that wait instead of filling the room in a
// few ticks and leaving one picture on for the rest of it.
constexpr std::int64_t kUnmeasuredSpacingCs = 70;

} // namespace

void FramePacer::reset()
{
    *this = FramePacer{};
}

void FramePacer::observe(std::int64_t nowCs, int framesEncoded, bool encoderBehind)
{
    if (framesEncoded < lastCount_)
        reset(); // the encoder began again (a new recording over a dropped one)
    behind_ = encoderBehind;
    if (encoderBehind) {
        overloaded_ = true;
        lastBehindCs_ = nowCs;
    } else if (overloaded_ && nowCs - lastBehindCs_ >= kCalmCs) {
        overloaded_ = false;
    }
    if (framesEncoded > lastCount_) {
        completions_[std::size_t(completionsSeen_ % kWindow)] = {nowCs, framesEncoded};
        ++completionsSeen_;
        lastCount_ = framesEncoded;
    }
}

void FramePacer::screenStill(bool encoderBehind)
{
    if (!encoderBehind)
        overloaded_ = false;
}

std::int64_t FramePacer::spacingCs() const
{
    if (!overloaded_ || !behind_)
        return 0;
    if (completionsSeen_ < 2)
        return kUnmeasuredSpacingCs;
    const int seen = completionsSeen_ < kWindow ? completionsSeen_ : kWindow;
    const Completion& newest = completions_[std::size_t((completionsSeen_ - 1) % kWindow)];
    const Completion& oldest = completions_[std::size_t((completionsSeen_ - seen) % kWindow)];
    const int frames = newest.count - oldest.count;
    if (frames <= 0)
        return 0;
    return (newest.atCs - oldest.atCs) * kFasterNumerator / (kFasterDenominator * frames);
}

bool FramePacer::allows(std::int64_t nowCs) const
{
    return !anyTaken_ || nowCs - lastTakenCs_ >= spacingCs();
}

void FramePacer::taken(std::int64_t nowCs)
{
    anyTaken_ = true;
    lastTakenCs_ = nowCs;
}
