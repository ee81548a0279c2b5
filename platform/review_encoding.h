// What the review asks of the encoder library: a recorded file's time line,
// its frames as they are shown, and the file written again with the review's
// edits (also as an estimate, with no file written). Functions, so that the
// review's tests give fakes.
#pragma once

#include "gif/gif_edit.h"

#include <QImage>

#include <functional>
#include <memory>

// A recorded file's frames, read one after another from the first, each as
// it is shown (the images before it composed).
class FrameCursor {
public:
    virtual ~FrameCursor() = default;
    // The next frame; false past the last one or when the file cannot be read.
    virtual bool next(QImage& frame) = 0;
};

struct ReviewEncoding {
    std::function<gif::GifTimeline(const QString& path)> readTimeline;
    std::function<gif::EditResult(const QString& input, const gif::GifEdit& edit, const QString& output,
                                  const gif::EditControl& control)>
        edit;
    // Called off the GUI thread; none when the file cannot be opened.
    std::function<std::unique_ptr<FrameCursor>(const QString& path)> openFrames;
};

// The encoder library's own.
ReviewEncoding libraryReviewEncoding();
