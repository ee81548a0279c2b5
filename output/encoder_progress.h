// Waiting for the encoder's background work with the window kept alive.
#pragma once

#include <QString>

class GifEncoder;

// When frames are still being encoded, shows a modal progress dialog with
// `label` and runs the event loop (timers, hot keys, repaints) until the
// encoder has caught up; returns at once otherwise. Writing the file after
// this only copies bytes, so a long save never looks frozen.
void waitForEncoder(GifEncoder& gif, const QString& label);
