/*
 * Parses the interval box's text; a failed parse becomes 0, which startRecording turns down.
 */
#include "recording/frame_interval.h"

#include "ui/main_window.h"

int frameIntervalMs(const MainWindow& main)
{
    bool ok = false;
    const int value = main.编辑框_帧间隔->text().toInt(&ok);
    return ok ? value : 0;
}
