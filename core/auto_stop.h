// When a recording stops by itself: after a number of frames, after a time,
// or both, with the two counts as the settings window's boxes hold them.
#pragma once

#include <QString>
#include <cstdint>

struct AutoStop {
    std::int32_t stopByFramesOn = 0;
    std::int32_t stopFrameCount = 0;
    std::int32_t stopByTimeOn = 0;
    std::int32_t stopSeconds = 0;
    // The texts of the two count boxes as typed; stopFrameCount and
    // stopSeconds are their integer values, set with them.
    QString stopFrameCountText;
    QString stopSecondsText;

    void setStopFrameCountText(const QString& text);
    void setStopSecondsText(const QString& text);
};
