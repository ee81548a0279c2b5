// The review's edits of the last recording: trim, cuts, crop, scale, quality
// and size limit, kept until the next recording begins. They never change
// the recording itself: they only say how its file is written at a save.
#pragma once

#include "platform/review_encoding.h"

#include <QRect>
#include <QSize>
#include <vector>

class ReviewEdits {
public:
    // The recording as the review read it: its picture size and the time of
    // each frame. Edits made on an earlier look at the same recording stay:
    // one still running is only longer now, and an end trimmed at its end
    // then is its end now.
    void setRecording(QSize size, std::vector<int> delaysCs);
    QSize pictureSize() const { return size_; }
    const std::vector<int>& delaysCs() const { return delaysCs_; }
    int durationCs() const;

    // Each edit is refused (false, nothing changed) when it would leave no
    // time at all to save.
    bool setTrimStart(int cs);
    bool setTrimEnd(int cs);
    // Removes [startCs, endCs) with its time; an empty span is refused too.
    bool cut(gif::TimeSpan span);
    // Clamped to the picture; a rectangle of zero size or wholly outside it
    // is refused.
    bool setCrop(const QRect& rect);
    void clearCrop() { edit_.crop = QRect(); }
    void setScalePercent(int percent);
    void setQuality(int step);
    void setMaxBytes(std::int64_t bytes);

    const gif::GifEdit& edit() const { return edit_; }
    int trimEndCs() const { return edit_.toCs < 0 ? durationCs() : edit_.toCs; }
    // The time that a save keeps: the trimmed part without its cuts.
    int keptCs() const { return keptCs(edit_); }
    // Whether the time at `cs` is in what a save keeps.
    bool keeps(int cs) const;
    // Whether a save writes anything other than the recording as it is.
    bool edited() const;

    // "还原": the whole recording back, as it was recorded.
    void revert() { edit_ = gif::GifEdit{}; }
    // A new recording: the edits were of the one before.
    void recordingStarted();
    // Which recording the edits are of: a new recording counts on. A review
    // still open over an earlier recording edits nothing.
    int recording() const { return recording_; }

private:
    int keptCs(const gif::GifEdit& edit) const;
    bool acceptIfTimeLeft(const gif::GifEdit& changed);

    QSize size_;
    std::vector<int> delaysCs_;
    gif::GifEdit edit_;
    int recording_ = 0;
};
