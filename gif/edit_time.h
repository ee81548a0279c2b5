// The time a review keeps of a recording: the trim less the cuts.
#pragma once

#include "gif/gif_edit.h"

#include <vector>

namespace gif {

class KeptTime {
public:
    // The spans of [fromCs, toCs) (toCs -1: the end, `totalCs`) left once
    // the cuts are taken out, in order and apart from each other.
    KeptTime(const GifEdit& edit, int totalCs);

    // How much of [startCs, endCs) is kept.
    int keptWithin(int startCs, int endCs) const;
    int totalCs() const { return total_; }
    const std::vector<TimeSpan>& spans() const { return spans_; }

private:
    std::vector<TimeSpan> spans_;
    int total_ = 0;
};

} // namespace gif
