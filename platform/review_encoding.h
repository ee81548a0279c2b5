// What the review asks of the encoder library: a recorded file's time line,
// and the file written again with the review's edits (also as an estimate,
// with no file written). Functions, so that the review's tests give fakes.
#pragma once

#include "gif/gif_edit.h"

#include <functional>

struct ReviewEncoding {
    std::function<gif::GifTimeline(const QString& path)> readTimeline;
    std::function<gif::EditResult(const QString& input, const gif::GifEdit& edit, const QString& output,
                                  const gif::EditControl& control)>
        edit;
};

// The encoder library's own.
ReviewEncoding libraryReviewEncoding();
