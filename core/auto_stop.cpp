/*
 * Stores each count box's text together with its integer value, so both change in one call.
 */
#include "core/auto_stop.h"

#include "core/integer_value.h"

void AutoStop::setStopFrameCountText(const QString& text)
{
    stopFrameCountText = text;
    stopFrameCount = integerValue(text);
}

void AutoStop::setStopSecondsText(const QString& text)
{
    stopSecondsText = text;
    stopSeconds = integerValue(text);
}
