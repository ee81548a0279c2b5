/*
 * Sweeps once over the sorted cuts and collects the gaps between them as kept spans, which
 * keptWithin later measures a stretch against.
 */
#include "gif/edit_time.h"

#include <algorithm>

namespace gif {

KeptTime::KeptTime(const GifEdit& edit, int totalCs)
{
    const int from = std::clamp(edit.fromCs, 0, totalCs);
    // A trim that ends before it starts becomes empty, not negative.
    const int to = edit.toCs < 0 ? totalCs : std::clamp(edit.toCs, from, totalCs);
    std::vector<TimeSpan> cuts = edit.cuts;
    std::sort(cuts.begin(), cuts.end(), [](const TimeSpan& a, const TimeSpan& b) { return a.startCs < b.startCs; });
    int at = from;
    for (const TimeSpan& cut : cuts) {
        // Skips empty cuts and those already passed: 0 to 100 with cuts 10-30 and 20-25 keeps 0-10
        // and 30-100, 80 in total.
        if (cut.endCs <= cut.startCs || cut.endCs <= at)
            continue;
        if (cut.startCs >= to)
            break;
        if (cut.startCs > at)
            spans_.push_back({at, cut.startCs});
        at = std::max(at, cut.endCs);
    }
    if (at < to)
        spans_.push_back({at, to});
    for (const TimeSpan& span : spans_)
        total_ += span.endCs - span.startCs;
}

int KeptTime::keptWithin(int startCs, int endCs) const
{
    int kept = 0;
    for (const TimeSpan& span : spans_) {
        if (span.startCs >= endCs)
            break;
        kept += std::max(0, std::min(endCs, span.endCs) - std::max(startCs, span.startCs));
    }
    return kept;
}

} // namespace gif
