// gif::editGif: a recorded GIF written again with a review's edits (trim,
// cuts, crop, scale, a quality step, a size limit). The recording's own file
// is only read: an edit never changes what was recorded.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace gif {

// A span of the recording's time line in hundredths of a second, counted
// from the start of its first frame: [startCs, endCs).
struct TimeSpan {
    int startCs = 0;
    int endCs = 0;

    bool operator==(const TimeSpan&) const = default;
};

// Quality steps: 0 writes the frames as the recording did; each higher step
// gives up fidelity for a smaller file.
constexpr int kQualitySteps = 4;

// The scales offered, in percent of the recorded size.
constexpr int kScalePercents[] = {100, 75, 50, 33};

struct GifEdit {
    int fromCs = 0;             // trim: the first time kept
    int toCs = -1;              // trim: the end of what is kept; -1: the recording's end
    std::vector<TimeSpan> cuts; // spans removed, their time with them
    QRect crop;                 // in the recording's pixels, clamped to the picture; null: the whole picture
    int scalePercent = 100;     // of the (cropped) size
    int quality = 0;            // 0 .. kQualitySteps - 1
    std::int64_t maxBytes = 0;  // > 0: the best quality (from `quality` on), then the largest scale (up to
                                // `scalePercent`), whose file fits

    bool operator==(const GifEdit&) const = default;
};

// Progress (0 to 1) is reported from the thread editGif runs on; `cancel`
// is read between frames.
struct EditControl {
    std::function<void(double)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

struct EditResult {
    bool ok = false;
    bool cancelled = false;
    QString error;          // why nothing was written, for the user
    std::int64_t bytes = 0; // the file's size (or the estimate's)
    int quality = 0;        // the step written (the one a size limit chose)
    int scalePercent = 100; // the scale written
};

// The frames of a recorded GIF as a time line.
struct GifTimeline {
    QSize size;
    std::vector<int> delaysCs; // one per frame
    QString error;             // not empty when the file could not be read
};

GifTimeline readTimeline(const QString& path);

// Writes `input` with `edit` to `output`, replacing it only once the whole
// file is written. `output` empty: nothing is written and `bytes` is the
// size the file would have (the estimate). Slow: run it off the GUI thread.
EditResult editGif(const QString& input, const GifEdit& edit, const QString& output, const EditControl& control = {});

} // namespace gif
