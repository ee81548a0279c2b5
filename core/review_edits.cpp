/*
 * Collects the edits of a recording as one value and checks them against its frame times and
 * picture size, all times being in the Cs unit of the delays. Trims and cuts are tried on a copy,
 * which replaces the current edit only if some time is left. Crop, scale, quality and size limit
 * take no time away, so they are set directly. setRecording has to come first, since times and
 * crops are clamped to what it stored.
 */
#include "core/review_edits.h"

#include <algorithm>
#include <iterator>
#include <numeric>

void ReviewEdits::setRecording(QSize size, std::vector<int> delaysCs)
{
    size_ = size;
    delaysCs_ = std::move(delaysCs);
}

int ReviewEdits::durationCs() const
{
    return std::accumulate(delaysCs_.begin(), delaysCs_.end(), 0);
}

// Trimmed to 100..500 with a cut of [50, 150), only the 50 inside the trim are taken off, which
// leaves 350. A start beyond the end gives 0.
int ReviewEdits::keptCs(const gif::GifEdit& edit) const
{
    const int from = std::clamp(edit.fromCs, 0, durationCs());
    const int to = edit.toCs < 0 ? durationCs() : std::clamp(edit.toCs, 0, durationCs());
    int kept = std::max(0, to - from);
    // The cuts never overlap (cut() merges them), so each one's part inside
    // the trim is taken once.
    for (const gif::TimeSpan& span : edit.cuts)
        kept -= std::max(0, std::min(span.endCs, to) - std::max(span.startCs, from));
    return kept;
}

bool ReviewEdits::acceptIfTimeLeft(const gif::GifEdit& changed)
{
    if (keptCs(changed) <= 0)
        return false;
    edit_ = changed;
    return true;
}

bool ReviewEdits::setTrimStart(int cs)
{
    gif::GifEdit changed = edit_;
    changed.fromCs = std::clamp(cs, 0, durationCs());
    return acceptIfTimeLeft(changed);
}

bool ReviewEdits::setTrimEnd(int cs)
{
    gif::GifEdit changed = edit_;
    const int end = std::clamp(cs, 0, durationCs());
    // An end at the full duration is stored as -1, meaning "to the end", so it moves along when
    // setRecording later brings a longer recording.
    changed.toCs = end == durationCs() ? -1 : end;
    return acceptIfTimeLeft(changed);
}

bool ReviewEdits::cut(gif::TimeSpan span)
{
    span.startCs = std::clamp(span.startCs, 0, durationCs());
    span.endCs = std::clamp(span.endCs, 0, durationCs());
    // Checked after clamping, so a span wholly outside the recording is refused as well.
    if (span.endCs <= span.startCs)
        return false;
    gif::GifEdit changed = edit_;
    // Kept sorted and merged: a span that touches others takes them in.
    std::vector<gif::TimeSpan> merged;
    for (const gif::TimeSpan& other : changed.cuts) {
        // Strict comparisons let spans that merely touch merge: [10, 20) and a new [20, 30) become
        // [10, 30). The stored cuts are apart from each other, so growing the span over one cannot
        // make it reach another already passed.
        if (other.endCs < span.startCs || other.startCs > span.endCs) {
            merged.push_back(other);
        } else {
            span.startCs = std::min(span.startCs, other.startCs);
            span.endCs = std::max(span.endCs, other.endCs);
        }
    }
    merged.push_back(span);
    std::sort(merged.begin(), merged.end(),
              [](const gif::TimeSpan& a, const gif::TimeSpan& b) { return a.startCs < b.startCs; });
    changed.cuts = std::move(merged);
    return acceptIfTimeLeft(changed);
}

bool ReviewEdits::setCrop(const QRect& rect)
{
    // normalized() accepts a rectangle dragged up or to the left, whose width or height is
    // negative.
    const QRect inside = rect.normalized().intersected(QRect(QPoint(0, 0), size_));
    if (inside.isEmpty())
        return false;
    // The whole picture is no crop.
    edit_.crop = inside == QRect(QPoint(0, 0), size_) ? QRect() : inside;
    return true;
}

void ReviewEdits::setScalePercent(int percent)
{
    // A percentage that is not in the list is ignored and the earlier scale stays.
    if (std::find(std::begin(gif::kScalePercents), std::end(gif::kScalePercents), percent)
        != std::end(gif::kScalePercents))
        edit_.scalePercent = percent;
}

void ReviewEdits::setQuality(int step)
{
    edit_.quality = std::clamp(step, 0, gif::kQualitySteps - 1);
}

void ReviewEdits::setMaxBytes(std::int64_t bytes)
{
    // A negative limit becomes 0, which edited() counts as no limit set.
    edit_.maxBytes = std::max<std::int64_t>(0, bytes);
}

bool ReviewEdits::keeps(int cs) const
{
    // The end is exclusive, as it is for the cuts, so a time equal to the trim end is not kept.
    if (cs < edit_.fromCs || cs >= trimEndCs())
        return false;
    return std::none_of(edit_.cuts.begin(), edit_.cuts.end(),
                        [cs](const gif::TimeSpan& span) { return cs >= span.startCs && cs < span.endCs; });
}

bool ReviewEdits::edited() const
{
    const gif::GifEdit& e = edit_;
    return e.fromCs > 0 || e.toCs >= 0 || !e.cuts.empty() || !e.crop.isEmpty() || e.scalePercent != 100
           || e.quality != 0 || e.maxBytes > 0;
}

void ReviewEdits::recordingStarted()
{
    // The number is saved across the reset, which would put it back to 0 and make a new recording
    // look like an earlier one.
    const int next = recording_ + 1;
    *this = ReviewEdits{};
    recording_ = next;
}
